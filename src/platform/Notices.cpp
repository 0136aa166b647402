#include "platform/Notices.h"

#include "platform/ProgramState.h"

#include <deque>
#include <utility>

namespace fendrel::platform {

namespace {

constexpr std::size_t kMaxWaiting = 64;

TNoticeSink g_sink;
std::deque<std::string> g_waiting;

} // namespace

void Notice(std::string line) {
  if (g_sink) {
    g_sink(line);
    return;
  }
  if (g_waiting.size() >= kMaxWaiting) g_waiting.pop_front();
  g_waiting.push_back(std::move(line));
}

TNoticeSink SetNoticeSink(TNoticeSink sink) {
  TNoticeSink previous = std::exchange(g_sink, std::move(sink));
  if (g_sink) {
    std::deque<std::string> waiting = std::exchange(g_waiting, {});
    for (const std::string& line : waiting)
      g_sink(line);
  }
  return previous;
}

namespace {
// The program's start sends notices to its log; a test's sink, and the notices waiting for one,
// stay with that test.
const TStateReset kNoticesReset{TStateLayer::kPlatform, "platform.Notices", [] {
                                  g_sink = nullptr;
                                  g_waiting.clear();
                                }};
} // namespace

} // namespace fendrel::platform
