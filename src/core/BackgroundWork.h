// Work the start hands to a thread of its own so that it is ready when asked for (the cleared
// configuration arrays, the 3-D view's outline glyphs). A machine that cannot make another
// thread (a process or memory limit reached) must not end the start: the work is then done on
// the calling thread when its result is asked for, as it would be without the thread.
#pragma once

#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace fendrel::core {

// std::async(std::launch::async, ...) when a thread can be made, else the same call deferred
// to the thread that asks for the result. The arguments are copied, as std::async copies them.
template <class TFunction, class... TArgs>
std::future<std::invoke_result_t<std::decay_t<TFunction>, std::decay_t<TArgs>...>>
StartBackgroundWork(TFunction &&function, TArgs &&...args) {
  try {
    return std::async(std::launch::async, function, args...);
  } catch (const std::system_error &) {
    return std::async(std::launch::deferred, std::forward<TFunction>(function), std::forward<TArgs>(args)...);
  }
}

} // namespace fendrel::core
