// Installs the program-state guard in every test executable that fendrel_test() builds, before
// main runs (with GoogleTest's own main as with ours).
#include "support/ProgramStateGuard.h"

namespace {
const bool kGuardInstalled = [] {
  fendrel::test::InstallProgramStateGuard();
  return true;
}();
} // namespace
