// The trims of the format readers (ini files, HTTP answers, EULUMDAT and IES texts, DXF groups,
// table settings, numbers typed or read from a table), for formats that say which characters
// are blanks; the texts of the system itself are trimmed by TrimView (TextCodec.h), which takes
// every byte up to a blank. The sets differ on purpose:
//   kBlanks        spaces and tabs: the blanks inside a line (numbers, words, HTTP's optional
//                  white space)
//   kLineEndBlanks those and the carriage return a Windows line end leaves at the end of a line
//                  split at '\n'
//   kLineBreaks    those and the line feed: a text that must stay on one line of its file
//   kCSpaces       C's isspace in the C locale, as DXF readers take a group's value
#pragma once

#include <string_view>

namespace fendrel::platform {

inline constexpr std::string_view kBlanks = " \t";
inline constexpr std::string_view kLineEndBlanks = " \t\r";
inline constexpr std::string_view kLineBreaks = " \t\r\n";
inline constexpr std::string_view kCSpaces = " \t\r\n\f\v";

// The text without the characters at both ends. A view into text.
std::string_view TrimView(std::string_view text, std::string_view characters);
// The text without leading characters of one set and trailing ones of another. A view into text.
std::string_view TrimView(std::string_view text, std::string_view leading, std::string_view trailing);
// A line split at '\n': blanks at both ends, and the carriage return of a Windows line end.
inline std::string_view TrimLineView(std::string_view line) {
  return TrimView(line, kBlanks, kLineEndBlanks);
}

} // namespace fendrel::platform
