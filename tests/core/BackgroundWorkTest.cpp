// Work handed to a thread of its own: done there when a thread can be made, else on the thread
// that asks for its result, with the same result.
#include "core/BackgroundWork.h"

#include "support/ThreadlessProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace fendrel::core {
namespace {

std::string Joined(const std::string &text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

TEST(BackgroundWork, RunsOnAThreadOfItsOwnWhenOneCanBeMade) {
  std::thread::id worker;
  auto work = StartBackgroundWork(
      [&worker](const std::string &text) {
        worker = std::this_thread::get_id();
        return Joined(text, 3);
      },
      std::string("ab"));
  EXPECT_EQ(work.get(), "ababab");
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(BackgroundWork, WithoutAThreadTheAskingThreadDoesTheWork) {
  if (!test::kAddressSpaceCanBeLimited) GTEST_SKIP() << "AddressSanitizer maps memory of its own";
  static std::future<std::string> work;
  static std::thread::id worker;
  const int result = test::RunWithoutRoomForAThread(
      [] {
        std::string text = "ab";
        work = StartBackgroundWork(
            [](const std::string &copy) {
              worker = std::this_thread::get_id();
              return Joined(copy, 3);
            },
            text);
        text = "changed"; // the work took its own copy
        return work.valid() ? 0 : 1;
      },
      [] {
        if (work.get() != "ababab") return 2;
        return worker == std::this_thread::get_id() ? 0 : 3;
      });
  EXPECT_EQ(result, 0) << "103: the start would end; 101/102: no child without room for a thread";
}

} // namespace
} // namespace fendrel::core
