// The small word parsers with which the aggregate-description compiler, the settings-table
// readers, the part-list code and the DXF compiler take a text line apart: each consumes the
// next word or field from the front of the line. Numbers are read the same way whatever the
// process locale: "." is the decimal separator, a leading "+" or "-" is allowed, integers also
// take the hexadecimal prefixes "$", "x", "X" and "0x".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fendrel::geometry {

// a..z become A..Z; every other byte stays.
void UpperCaseAscii(std::string &text);

// The next blank-separated word; the line keeps the rest (see CutFirstWord).
void TakeWord(std::string &word, std::string &line, bool upper);

// The text up to the next separator (an empty separator or " " means a blank and trims the
// line first); field and the rest of the line are trimmed, so a line that begins with the
// separator gives an empty field.
void TakeField(std::string &field, std::string &line, std::string_view separator, bool upper);

// The next word as a number. The word is consumed also when it is not a number; the value
// written then is 0.
bool TakeDouble(std::string &line, double &value);
bool TakeSingle(std::string &line, float &value);
bool TakeInteger(std::string &line, std::int32_t &value);
// The low 8 bits of the next word's integer value (300 gives 44).
bool TakeByte(std::string &line, std::uint8_t &value);

// The conversions behind the Take functions, for callers that hold the word already.
bool TextToDouble(std::string_view word, double &value);
bool TextToSingle(std::string_view word, float &value);
bool TextToInteger(std::string_view word, std::int32_t &value);

} // namespace fendrel::geometry
