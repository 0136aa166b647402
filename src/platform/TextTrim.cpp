/*
 * Strips caller-chosen character sets from the ends of a view without copying.
 */
#include "platform/TextTrim.h"

namespace fendrel::platform {

std::string_view TrimView(std::string_view text, std::string_view characters) {
  return TrimView(text, characters, characters);
}

std::string_view TrimView(std::string_view text, std::string_view leading, std::string_view trailing) {
  const std::size_t first = text.find_first_not_of(leading);
  text.remove_prefix(first == std::string_view::npos ? text.size() : first);
  const std::size_t last = text.find_last_not_of(trailing);
  // If leading strips everything, the view is empty, find_last_not_of returns npos, and an empty
  // view is returned.
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

} // namespace fendrel::platform
