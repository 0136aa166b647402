/*
 * Converts between UTF-8, UTF-16 and Windows-1252, decodes text files, and changes letter case
 * within fixed code-point ranges. NextCodePoint is the shared reader: it decodes one valid UTF-8
 * sequence through SequenceLength or, failing that, takes one byte as Windows-1252, so any byte
 * string decodes. The length, offset, UTF-16, Windows-1252 and case routines walk text through it,
 * and AppendUtf8 writes each code point back.
 */
#include "platform/TextCodec.h"

namespace fendrel::platform {

namespace {

// Code points of Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined bytes.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Plain arithmetic on fixed ranges, with everything else returned unchanged; the two branches
// mirror each other, e.g. upper 0xE9 gives 0xE9-32 = 0xC9 and lower 0xC9 gives 0xE9, while 0xFF
// pairs with 0x178 outside those ranges.
char32_t CaseMap(char32_t c, bool upper) {
  if (c < 0x80) {
    if (upper && c >= 'a' && c <= 'z') return c - 32;
    if (!upper && c >= 'A' && c <= 'Z') return c + 32;
    return c;
  }
  if (upper) {
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    if (c == 0xFF) return 0x178;
    // Here the pairs sit side by side: even is upper and odd is lower, except in 0x139..0x148 and
    // 0x179..0x17E where odd is upper. So 0x101 gives 0x100 and 0x13A gives 0x139, while 0x130,
    // 0x131, 0x138 and 0x149 are kept.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
      bool oddUpperRange = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
      if (oddUpperRange) return (c % 2 == 0) ? c - 1 : c;
      return (c % 2 == 1) ? c - 1 : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    // This block sits 80 above its partners at 0x400..0x40F, not 32.
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
  }
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
    bool oddUpperRange = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpperRange) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// ASCII bytes are mapped in place; other bytes go through NextCodePoint and AppendUtf8, so an
// invalid byte comes out as the UTF-8 of its Windows-1252 reading.
std::string MapCase(std::string_view text, bool upper) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(CaseMap(b, upper)));
      ++pos;
      continue;
    }
    AppendUtf8(out, CaseMap(NextCodePoint(text, pos), upper));
  }
  return out;
}

} // namespace

// Inside 0x80..0x9F the table gives the code point, and a 0 entry falls back to the byte's own
// value.
char32_t Cp1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) {
    char32_t cp = kHigh[byte - 0x80];
    return cp ? cp : byte;
  }
  return byte;
}

bool CodePointToCp1252(char32_t cp, unsigned char& byte) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    byte = static_cast<unsigned char>(cp);
    return true;
  }
  // This undoes Cp1252ToCodePoint: a table entry, or an undefined byte's own value, maps back to
  // its slot's byte, so decoding and then encoding returns every byte unchanged.
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == cp || (kHigh[i] == 0 && cp == char32_t(0x80 + i))) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// Writes 1 to 4 bytes depending on the value; U+00E9 becomes 0xC0|(0xE9>>6) = 0xC3, then
// 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {
// Length of a valid UTF-8 sequence at pos, 0 when invalid.
std::size_t SequenceLength(std::string_view s, std::size_t pos, char32_t& cp) {
  // The lead byte fixes the length and its payload bits, and each continuation byte adds six bits:
  // C3 A9 gives (0x03<<6)|0x29 = 0xE9. A truncated sequence, a stray continuation byte or a lead
  // from F8 up returns 0. Requires pos < s.size().
  unsigned char b0 = static_cast<unsigned char>(s[pos]);
  std::size_t len;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (pos + len > s.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    unsigned char b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Reject overlong forms, surrogates and values past U+10FFFF.
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
      (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
    return 0;
  return len;
}
} // namespace

// Requires pos < text.size(). Invalid input consumes exactly one byte, so every caller's loop
// advances.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  char32_t cp = 0;
  std::size_t len = SequenceLength(text, pos, cp);
  if (len == 0) {
    cp = Cp1252ToCodePoint(static_cast<unsigned char>(text[pos]));
    len = 1;
  }
  pos += len;
  return cp;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  char32_t cp;
  while (pos < bytes.size()) {
    std::size_t len = SequenceLength(bytes, pos, cp);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

// Invalid bytes read as Windows-1252 map back through CodePointToCp1252 to the same byte, so they
// pass through unchanged.
std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++pos;
      continue;
    }
    char32_t cp = NextCodePoint(text, pos);
    unsigned char mapped;
    out.push_back(CodePointToCp1252(cp, mapped) ? static_cast<char>(mapped) : '?');
  }
  return out;
}

std::string DecodeTextLine(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

std::string DecodeTextBytes(std::string_view bytes) {
  // The mark FF FE means little-endian and FE FF big-endian.
  if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
    bool little = bytes[0] == '\xFF';
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Bytes after the mark are taken in pairs, and an odd last byte is dropped: FF FE 41 00 42
    // yields the single unit 0x0041.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      auto lo = static_cast<unsigned char>(bytes[i + (little ? 0 : 1)]);
      auto hi = static_cast<unsigned char>(bytes[i + (little ? 1 : 0)]);
      units.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    return Utf16ToUtf8(units);
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // A fully valid file is copied once, without being split.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  // Line by line, so that one line written on Windows does not turn the UTF-8 lines around
  // it into Windows-1252.
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 8);
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    // Each piece keeps its '\n', so the pieces join back with the file's line ends as they were.
    const std::size_t n = end == std::string_view::npos ? bytes.size() : end + 1;
    text += DecodeTextLine(bytes.substr(0, n));
    bytes.remove_prefix(n);
  }
  return text;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0, pos = 0;
  while (pos < text.size()) {
    NextCodePoint(text, pos);
    ++n;
  }
  return n;
}

// This counts characters the same way Utf8Length does, so Utf8Offset(t, Utf8Length(t)) equals
// t.size().
std::size_t Utf8Offset(std::string_view text, std::size_t n) {
  std::size_t pos = 0;
  while (n > 0 && pos < text.size()) {
    NextCodePoint(text, pos);
    --n;
  }
  return pos;
}

std::string Utf8Left(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, Utf8Offset(text, n)));
}

// From 0x10000 up a code point is split into a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
// giving 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = NextCodePoint(text, pos);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D<<10) +
    // 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::string_view TrimView(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
    text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
    text.remove_suffix(1);
  return text;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The fast path applies only when the byte lengths are equal and every byte is ASCII; the first
  // non-ASCII byte falls through to the code-point loop.
  if (a.size() == b.size()) {
    bool ascii = true;
    for (std::size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if ((x | y) & 0x80) {
        ascii = false;
        break;
      }
      if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
      if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
      if (x != y) return false;
    }
    if (ascii) return true;
  }
  // Character by character, as their upper-case texts would compare: each character maps to
  // one, so the first that differs decides without either text mapped whole.
  std::size_t pa = 0, pb = 0;
  // Different byte lengths can still match: a lone byte E9 reads as Windows-1252 0xE9 and maps to
  // 0xC9, and so does the UTF-8 pair C3 89.
  while (pa < a.size() && pb < b.size())
    if (CaseMap(NextCodePoint(a, pa), true) != CaseMap(NextCodePoint(b, pb), true)) return false;
  // Both texts must run out together, so "ab" against "abc" fails here.
  return pa == a.size() && pb == b.size();
}

std::string Utf8Upper(std::string_view text) { return MapCase(text, true); }
std::string Utf8Lower(std::string_view text) { return MapCase(text, false); }

} // namespace fendrel::platform
