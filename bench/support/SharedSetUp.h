// A benchmark's set-up shared by its runs: made at its first use and ended by EndSharedSetUps(),
// which main calls when the benchmarks have run. A function-local static would end at the
// process's exit, after the application object and after module state first used later than
// it, which its teardown (a catalogue's Close resets the program's state) still reaches.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace fendrel::bench {

inline std::vector<std::function<void()>> &SharedSetUpEnds() {
  static std::vector<std::function<void()>> ends;
  return ends;
}

template <class T> T &SharedSetUp() {
  static T *made = [] {
    auto setUp = std::make_shared<T>();
    SharedSetUpEnds().push_back([setUp]() mutable { setUp.reset(); });
    return setUp.get();
  }();
  return *made;
}

// Ends the set-ups, the last made first.
inline void EndSharedSetUps() {
  auto &ends = SharedSetUpEnds();
  while (!ends.empty()) {
    auto end = std::move(ends.back());
    ends.pop_back();
    end();
  }
}

} // namespace fendrel::bench
