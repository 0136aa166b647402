// The rule language's evaluation: a program text run by EvalString in a fresh interpreter per
// input. The file built-ins reach only the target's own temporary folder; dialogs are
// answered by a prompt that cancels. Errors are reported, never raised.
#include "FuzzSupport.h"

#include "lisp/LispCore.h"

using namespace fendrel::lisp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fendrel::fuzz::FuzzFolder();
  TBvLispCore core;
  core.OnError = [](const std::string &, TBvCell *) {};
  core.WarningSink = [](const std::string &) {};
  core.OnPrint = [](const std::string &) {};
  (void)core.EvalString(fendrel::fuzz::Bytes(data, size));
  (void)core.EvalString(fendrel::fuzz::Bytes(data, size), true);
  return 0;
}
