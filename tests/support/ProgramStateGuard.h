// The test guard of the program's global state: before and after every test of the executable,
// ResetProgramState() runs every reset that a linked module registered (platform/ProgramState.h),
// so each test starts from the same state whichever tests ran before it in the same process.
// The shared test mains install it, and ProgramStateGuard.cpp installs it in the executables
// that use GoogleTest's own main; installing twice adds one guard only.
#pragma once

#include "platform/ProgramState.h"

#include <gtest/gtest.h>

namespace fendrel::test {

class ProgramStateGuard : public ::testing::EmptyTestEventListener {
public:
  // Before the fixture is built: the state no earlier test of the process left behind.
  void OnTestStart(const ::testing::TestInfo &) override { platform::ResetProgramState(); }
  // After the fixture is destroyed: nothing it set outlives the test.
  void OnTestEnd(const ::testing::TestInfo &) override { platform::ResetProgramState(); }
};

inline void InstallProgramStateGuard() {
  static const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateGuard);
    return true;
  }();
  (void)installed;
}

} // namespace fendrel::test
