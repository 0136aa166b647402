// The test guard of the program's global state: before and after every test of the executable,
// ResetProgramState() runs every reset that a linked module registered (platform/ProgramState.h),
// so each test starts from the same state whichever tests ran before it in the same process.
// The shared test mains install it, and ProgramStateGuard.cpp installs it in the executables
// that use GoogleTest's own main; installing twice adds one guard only.
//
// The current folder is the process's too: whatever a test or the program under test made
// current (a temporary data home, removed with the fixture) is left again for the folder the
// executable was started in, so later tests' relative names and shell calls find a folder.
#pragma once

#include "platform/ProgramState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace fendrel::test {

class ProgramStateGuard : public ::testing::EmptyTestEventListener {
public:
  ProgramStateGuard() : startFolder_(std::filesystem::current_path(startError_)) {}

  // Before the fixture is built: the state no earlier test of the process left behind.
  void OnTestStart(const ::testing::TestInfo &) override { Reset(); }
  // After the fixture is destroyed: nothing it set outlives the test.
  void OnTestEnd(const ::testing::TestInfo &) override { Reset(); }

private:
  void Reset() {
    platform::ResetProgramState();
    std::error_code ec;
    if (!startError_) std::filesystem::current_path(startFolder_, ec);
  }

  std::error_code startError_;
  std::filesystem::path startFolder_;
};

inline void InstallProgramStateGuard() {
  static const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateGuard);
    return true;
  }();
  (void)installed;
}

} // namespace fendrel::test
