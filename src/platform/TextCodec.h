// Text conversions shared by every module: UTF-8 inside the program, Windows-1252 for the
// files whose byte layout the system fixes, and the decoding rule for text files written on
// Windows (byte-order mark, else UTF-8, else Windows-1252).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fendrel::platform {

// Windows-1252 byte to its Unicode code point (undefined bytes map to themselves).
char32_t Cp1252ToCodePoint(unsigned char byte);
// Code point to its Windows-1252 byte; returns false when the code page has no such character.
bool CodePointToCp1252(char32_t cp, unsigned char &byte);

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters outside Windows-1252 become '?'. Invalid UTF-8 bytes are taken as Windows-1252.
std::string Utf8ToCp1252(std::string_view text);

bool IsValidUtf8(std::string_view bytes);

// Decodes the bytes of a text file: a UTF-16 byte-order mark (LE or BE) decides for the whole
// file; otherwise a UTF-8 mark is dropped and each line is UTF-8 when valid, else
// Windows-1252.
std::string DecodeTextBytes(std::string_view bytes);
// One line without a byte-order mark: UTF-8 when valid, else Windows-1252.
std::string DecodeTextLine(std::string_view bytes);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string &out, char32_t cp);
// Decodes one code point at pos and advances pos; an invalid byte is read as Windows-1252.
char32_t NextCodePoint(std::string_view text, std::size_t &pos);

// Number of Unicode characters.
std::size_t Utf8Length(std::string_view text);
// The first n characters, never splitting a character.
std::string Utf8Left(std::string_view text, std::size_t n);
// Byte offset of character index n (text size when past the end).
std::size_t Utf8Offset(std::string_view text, std::size_t n);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The text without leading and trailing blanks and control characters (every byte up to
// U+0020), as the system trims its texts; bytes of multi-byte UTF-8 characters are never
// touched. A view into text.
std::string_view TrimView(std::string_view text);

// The value of a hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(char c);

// ASCII-only case helpers (locale-free).
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Unicode-aware upper/lower case for the Latin ranges the catalogue uses (Latin-1, Latin
// Extended-A, Greek and Cyrillic basics); other characters are kept.
std::string Utf8Upper(std::string_view text);
std::string Utf8Lower(std::string_view text);

} // namespace fendrel::platform
