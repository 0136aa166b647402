// Whether a text holds a word standing alone: for the checks that a secret is nowhere in a log,
// whose lines also name the test's own folders ("fendrel-test-5581-1808417934" holds the digits
// of the demo password without holding the password).
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace fendrel::test {

// True when word occurs in text with neither a letter nor a digit right before or after it.
inline bool HasWord(std::string_view text, std::string_view word) {
  if (word.empty()) return false;
  const auto joins = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !joins(text[at - 1])) && (end == text.size() || !joins(text[end]))) return true;
  }
  return false;
}

} // namespace fendrel::test
