#include "graphics/dxf/DxfGroupReader.h"

#include "app/core/Log.h"
#include "platform/TextCodec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <vector>

namespace fendrel::dxf {

namespace {

constexpr std::size_t MaxLineLength = 255;
// A broken file can hold millions of lines that are not group codes; the log keeps the first.
constexpr int MaxBadCodeLines = 100;

struct TDxfReaderState {
  std::vector<char> data;
  std::size_t pos = 0;
  bool binary = false;
  TDxfTextEncoding encoding = TDxfTextEncoding::Cp1252;
  std::string decoded; // a value line with non-ASCII bytes, as UTF-8
  bool pushedBack = false;
  std::int32_t pushedCode = 0;
  std::string pushedValue;
  std::int32_t lineCount = 0;
  std::int64_t byteCount = 0;
  int badCodeLines = 0;
};

TDxfReaderState g_reader;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

bool IsAscii(std::string_view s) {
  const char *p = s.data();
  std::size_t n = s.size();
  while (n >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if (w & 0x8080808080808080ull) return false;
    p += 8;
    n -= 8;
  }
  while (n--)
    if (static_cast<unsigned char>(*p++) & 0x80) return false;
  return true;
}

void StartSource(TDxfReaderState &r) {
  r.pos = 0;
  r.pushedBack = false;
  r.lineCount = 0;
  r.byteCount = 0;
  r.badCodeLines = 0;
  r.encoding = TDxfTextEncoding::Cp1252;
  static constexpr std::string_view Bom = "\xEF\xBB\xBF";
  static constexpr std::string_view BinarySentinel = "AutoCAD Binary DXF";
  const std::string_view all(r.data.data(), r.data.size());
  r.binary = all.substr(0, BinarySentinel.size()) == BinarySentinel;
  if (all.substr(0, Bom.size()) == Bom) r.pos = Bom.size();
}

// The next line of the file without its line end, cut to 255 bytes (the character cut of
// UTF-8 values is done when they are decoded); empty at the end.
std::string_view NextRawLine(TDxfReaderState &r) {
  const std::size_t size = r.data.size();
  if (r.pos >= size) return {};
  const char *start = r.data.data() + r.pos;
  const void *nl = std::memchr(start, '\n', size - r.pos);
  std::size_t length = nl ? static_cast<std::size_t>(static_cast<const char *>(nl) - start) : size - r.pos;
  r.pos += nl ? length + 1 : length;
  if (length > 0 && start[length - 1] == '\r') --length;
  std::string_view line(start, length);
  if (r.encoding == TDxfTextEncoding::Cp1252 && line.size() > MaxLineLength)
    line = line.substr(0, MaxLineLength);
  r.byteCount += static_cast<std::int64_t>(std::min(line.size(), MaxLineLength)) + 2;
  return line;
}

// A value line as UTF-8, at most 255 characters.
std::string_view DecodeValue(TDxfReaderState &r, std::string_view raw) {
  if (IsAscii(raw)) return raw.size() > MaxLineLength ? raw.substr(0, MaxLineLength) : raw;
  r.decoded.clear();
  if (r.encoding == TDxfTextEncoding::Cp1252) {
    r.decoded = platform::Cp1252ToUtf8(raw);
    return r.decoded;
  }
  // UTF-8, with a stray byte read as Windows-1252.
  std::size_t at = 0, characters = 0;
  while (at < raw.size() && characters < MaxLineLength) {
    platform::AppendUtf8(r.decoded, platform::NextCodePoint(raw, at));
    ++characters;
  }
  return r.decoded;
}

// Reads the code and value lines of the next group from the file.
std::int32_t ReadFileGroup(TDxfReaderState &r, std::string_view &value) {
  const bool atEnd = r.pos >= r.data.size();
  const std::string_view codeLine = NextRawLine(r);
  std::int32_t code = -1;
  const bool ok = DxfTextToInteger(codeLine, code);
  const std::string_view rawValue = NextRawLine(r);
  r.lineCount += 2;
  if (!ok) {
    code = -1;
    if (!atEnd && r.badCodeLines < MaxBadCodeLines) {
      ++r.badCodeLines;
      ReportDxfReadError(std::string(DecodeValue(r, codeLine)), -1, -1);
    }
  }
  value = DecodeValue(r, rawValue);
  return code;
}

} // namespace

bool OpenDxfSource(const std::filesystem::path &name) {
  CloseDxfSource();
  std::FILE *f = std::fopen(name.c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    try {
      g_reader.data.resize(static_cast<std::size_t>(size));
      ok = size == 0 || std::fread(g_reader.data.data(), 1, g_reader.data.size(), f) == g_reader.data.size();
    } catch (const std::bad_alloc &) {
      ok = false;
    }
  }
  std::fclose(f);
  if (!ok) {
    CloseDxfSource();
    return false;
  }
  StartSource(g_reader);
  return true;
}

void OpenDxfSourceText(std::string text) {
  CloseDxfSource();
  g_reader.data.assign(text.begin(), text.end());
  StartSource(g_reader);
}

void CloseDxfSource() {
  std::vector<char>().swap(g_reader.data);
  g_reader.pos = 0;
  g_reader.binary = false;
  g_reader.pushedBack = false;
}

bool DxfSourceIsBinary() { return g_reader.binary; }

void SetDxfTextEncoding(TDxfTextEncoding encoding) { g_reader.encoding = encoding; }
TDxfTextEncoding DxfTextEncoding() { return g_reader.encoding; }

TDxfTextEncoding DxfEncodingForVersion(std::string_view acadVersion, std::string_view codePage) {
  acadVersion = TrimBlanks(acadVersion);
  int number = 0;
  if (acadVersion.size() > 2 && (acadVersion[0] == 'A' || acadVersion[0] == 'a') &&
      (acadVersion[1] == 'C' || acadVersion[1] == 'c')) {
    const std::string_view digits = acadVersion.substr(2);
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (res.ec != std::errc()) number = 0;
  }
  if (number >= 1021) return TDxfTextEncoding::Utf8;
  // Windows-1252 is the only ANSI code page the program can decode: every code page is read
  // with it.
  (void)codePage;
  return TDxfTextEncoding::Cp1252;
}

std::int32_t &DxfLineCount() { return g_reader.lineCount; }
std::int64_t &DxfByteCount() { return g_reader.byteCount; }

void ResetDxfReader() {
  g_reader.pushedBack = false;
  g_reader.pushedValue.clear();
  g_reader.lineCount = 0;
  g_reader.badCodeLines = 0;
}

bool DxfAtEnd() { return !g_reader.pushedBack && g_reader.pos >= g_reader.data.size(); }

void ReadDxfLine(std::string &line) { line.assign(DecodeValue(g_reader, NextRawLine(g_reader))); }

std::int32_t ReadGroupView(std::string_view &value) {
  TDxfReaderState &r = g_reader;
  if (r.pushedBack) {
    r.pushedBack = false;
    value = r.pushedValue;
    return r.pushedCode;
  }
  return ReadFileGroup(r, value);
}

std::int32_t leggi_gruppo(std::string &value) {
  std::string_view v;
  const std::int32_t code = ReadGroupView(v);
  value.assign(v);
  return code;
}

std::int32_t leggi_float(double &value) {
  std::string_view v;
  const std::int32_t code = ReadGroupView(v);
  value = DxfDouble(v);
  return code;
}

std::int32_t leggi_intero(std::int32_t &value) {
  std::string_view v;
  const std::int32_t code = ReadGroupView(v);
  value = DxfInteger(v);
  return code;
}

void PushBackGroup(std::int32_t code, std::string_view value) {
  TDxfReaderState &r = g_reader;
  if (value.data() != r.pushedValue.data()) r.pushedValue.assign(value);
  r.pushedCode = code;
  r.pushedBack = true;
}

void ReadFloatPair(double &x, double &y) {
  leggi_float(x);
  leggi_float(y);
}

void ReadFloatTriple(double &x, double &y, double &z) {
  leggi_float(x);
  leggi_float(y);
  leggi_float(z);
}

void SkipToClosingBrace() {
  while (!DxfAtEnd()) {
    std::string_view v;
    ReadGroupView(v);
    if (v.find('}') != std::string_view::npos) return;
  }
}

bool DxfTextToDouble(std::string_view text, double &value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool DxfTextToInteger(std::string_view text, std::int32_t &value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  std::int32_t v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

double DxfDouble(std::string_view text) {
  double v = 0;
  return DxfTextToDouble(text, v) ? v : 0.0;
}

std::int32_t DxfInteger(std::string_view text) {
  std::int32_t v = 0;
  return DxfTextToInteger(text, v) ? v : 0;
}

void ReportDxfReadError(std::string_view text, std::int32_t first, std::int32_t second) {
  app::LogLine(fmt::format("DXF: Errore lettura \"{}\" *** Codice {}::{} *** Riga n: {}", text, first, second,
                           g_reader.lineCount));
}

} // namespace fendrel::dxf
