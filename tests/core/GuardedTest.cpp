// Guarded at the boundaries Qt and C libraries call: whatever the body throws stays inside and
// becomes one log line named after the handler.
#include "core/Guarded.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fendrel::core {
namespace {

TEST(Guarded, EveryExceptionBecomesOneLogLine) {
  struct Case {
    const char *what;
    std::function<void()> body;
    std::vector<std::string> logged;
  };
  const Case cases[] = {
      {"nothing thrown", [] {}, {}},
      {"standard exception", [] { throw std::runtime_error("table closed"); }, {"FormShow: table closed"}},
      {"other exception", [] { throw 42; }, {"FormShow: unknown error"}},
  };
  for (const Case &c : cases) {
    ScopedLogCapture capture;
    Guarded("FormShow", c.body);
    EXPECT_EQ(capture.Lines(), c.logged) << c.what;
  }
}

} // namespace
} // namespace fendrel::core
