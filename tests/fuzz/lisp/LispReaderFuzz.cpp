// The rule language's reader: a program text cut into expressions and parsed into cells, in
// a fresh interpreter per input. Reader errors are raised (EvalString reports them).
#include "FuzzSupport.h"

#include "lisp/LispCore.h"
#include "lisp/Reader.h"

#include <stdexcept>

using namespace fendrel::lisp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fendrel::fuzz::FuzzFolder();
  TBvLispCore core;
  std::string_view source = fendrel::fuzz::Bytes(data, size);
  std::string expression;
  try {
    for (;;) {
      ReadExpression(source, expression);
      if (expression.empty()) break;
      std::string_view canonical = expression;
      (void)ParseExpression(core.CMM(), canonical);
    }
  } catch (const std::exception &) {
  }
  std::string_view whole = fendrel::fuzz::Bytes(data, size);
  try {
    (void)BuildCellTree(core.CMM(), whole);
  } catch (const std::exception &) {
  }
  std::string_view tokens = fendrel::fuzz::Bytes(data, size);
  std::string_view token;
  try {
    while (NextToken(tokens, token)) {
      double value = 0;
      (void)ReadNumber(token, value);
    }
  } catch (const std::exception &) {
  }
  return 0;
}
