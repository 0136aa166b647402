#include "graphics/dxf/DxfGroupReader.h"

#include "core/Log.h"
#include "platform/TextCodec.h"
#include "platform/TextTrim.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <memory>
#include <new>

namespace fendrel::dxf {

namespace {

constexpr std::size_t MaxLineLength = 255;
// A UTF-8 value of 255 characters takes at most this many bytes.
constexpr std::size_t MaxLineBytes = 4 * MaxLineLength;
// A broken file can hold millions of lines that are not group codes; the log keeps the first.
constexpr int MaxBadCodeLines = 100;
// The window of the file that is read at a time; it stays in the processor's cache.
constexpr std::size_t ChunkSize = std::size_t{1} << 20;

struct TDxfReaderState {
  std::FILE *file = nullptr;
  std::unique_ptr<char[]> chunk; // ChunkSize bytes, kept from one source to the next
  std::string text;              // a source given as text
  const char *buf = nullptr;     // the window: bytes begin..end of buf are unread
  std::size_t begin = 0, end = 0;
  bool eof = true; // nothing more to read into the window
  std::string longLine;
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

// Moves the unread bytes to the start of the window and reads more behind them; false when
// nothing more came (the end of the file, or a read error, which counts as the end).
bool Refill(TDxfReaderState &r) {
  if (r.eof || !r.file) return false;
  char *chunk = r.chunk.get();
  const std::size_t rest = r.end - r.begin;
  if (r.begin > 0 && rest > 0) std::memmove(chunk, chunk + r.begin, rest);
  r.begin = 0;
  r.end = rest;
  const std::size_t n = std::fread(chunk + r.end, 1, ChunkSize - r.end, r.file);
  r.end += n;
  if (n == 0) r.eof = true;
  return n > 0;
}

bool AtEndOfSource(TDxfReaderState &r) {
  while (r.begin >= r.end)
    if (!Refill(r)) return true;
  return false;
}

void StartSource(TDxfReaderState &r) {
  r.pushedBack = false;
  r.lineCount = 0;
  r.byteCount = 0;
  r.badCodeLines = 0;
  r.encoding = TDxfTextEncoding::Cp1252;
  static constexpr std::string_view Bom = "\xEF\xBB\xBF";
  static constexpr std::string_view BinarySentinel = "AutoCAD Binary DXF";
  while (r.end - r.begin < BinarySentinel.size() && Refill(r)) {
  }
  const std::string_view head(r.buf + r.begin, r.end - r.begin);
  r.binary = head.substr(0, BinarySentinel.size()) == BinarySentinel;
  if (head.substr(0, Bom.size()) == Bom) r.begin += Bom.size();
}

std::string_view FinishLine(TDxfReaderState &r, const char *start, std::size_t length) {
  if (length > 0 && start[length - 1] == '\r') --length;
  std::string_view line(start, length);
  const std::size_t limit = r.encoding == TDxfTextEncoding::Cp1252 ? MaxLineLength : MaxLineBytes;
  if (line.size() > limit) line = line.substr(0, limit);
  r.byteCount += static_cast<std::int64_t>(std::min(line.size(), MaxLineLength)) + 2;
  return line;
}

// The next line of the file without its line end, cut to 255 bytes (UTF-8 values are cut to
// 255 characters when they are decoded); empty at the end. The line stays valid until the
// next line is read.
std::string_view NextRawLine(TDxfReaderState &r) {
  for (;;) {
    const char *start = r.buf + r.begin;
    const std::size_t avail = r.end - r.begin;
    const void *nl = avail ? std::memchr(start, '\n', avail) : nullptr;
    if (nl) {
      const std::size_t length = static_cast<std::size_t>(static_cast<const char *>(nl) - start);
      r.begin += length + 1;
      return FinishLine(r, start, length);
    }
    if (r.eof || !r.file) {
      r.begin = r.end;
      return FinishLine(r, start, avail);
    }
    if (avail < ChunkSize) {
      Refill(r);
      continue;
    }
    // One line fills the whole window: keep its head and pass over the rest of it.
    r.longLine.assign(start, MaxLineBytes);
    r.begin = r.end;
    while (Refill(r)) {
      const void *lineEnd = std::memchr(r.buf + r.begin, '\n', r.end - r.begin);
      if (lineEnd) {
        r.begin = static_cast<std::size_t>(static_cast<const char *>(lineEnd) - r.buf) + 1;
        break;
      }
      r.begin = r.end;
    }
    return FinishLine(r, r.longLine.data(), r.longLine.size());
  }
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
  const bool atEnd = AtEndOfSource(r);
  const std::string_view codeLine = NextRawLine(r);
  std::int32_t code = -1;
  const bool ok = DxfTextToInteger(codeLine, code);
  std::string badCodeLine;
  const bool report = !ok && !atEnd && r.badCodeLines < MaxBadCodeLines;
  if (report) badCodeLine.assign(DecodeValue(r, codeLine)); // the next line may move the window
  const std::string_view rawValue = NextRawLine(r);
  r.lineCount += 2;
  if (!ok) {
    code = -1;
    if (report) {
      ++r.badCodeLines;
      ReportDxfReadError(badCodeLine, -1, -1);
    }
  }
  value = DecodeValue(r, rawValue);
  return code;
}

} // namespace

bool OpenDxfSource(const std::filesystem::path &name) {
  CloseDxfSource();
  TDxfReaderState &r = g_reader;
  try {
    if (!r.chunk) r.chunk = std::make_unique_for_overwrite<char[]>(ChunkSize);
  } catch (const std::bad_alloc &) {
    return false;
  }
  r.file = std::fopen(name.c_str(), "rb");
  if (!r.file) return false;
  std::setvbuf(r.file, nullptr, _IONBF, 0); // the window is the buffer
  r.buf = r.chunk.get();
  r.begin = r.end = 0;
  r.eof = false;
  StartSource(r);
  return true;
}

void OpenDxfSourceText(std::string text) {
  CloseDxfSource();
  TDxfReaderState &r = g_reader;
  r.text = std::move(text);
  r.buf = r.text.data();
  r.begin = 0;
  r.end = r.text.size();
  r.eof = true;
  StartSource(r);
}

void CloseDxfSource() {
  TDxfReaderState &r = g_reader;
  if (r.file) std::fclose(r.file);
  r.file = nullptr;
  std::string().swap(r.text);
  r.buf = nullptr;
  r.begin = r.end = 0;
  r.eof = true;
  r.binary = false;
  r.pushedBack = false;
}

bool DxfSourceIsBinary() { return g_reader.binary; }

void SetDxfTextEncoding(TDxfTextEncoding encoding) { g_reader.encoding = encoding; }
TDxfTextEncoding DxfTextEncoding() { return g_reader.encoding; }

TDxfTextEncoding DxfEncodingForVersion(std::string_view acadVersion, std::string_view codePage) {
  acadVersion = platform::TrimView(acadVersion, platform::kCSpaces);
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

bool DxfAtEnd() { return !g_reader.pushedBack && AtEndOfSource(g_reader); }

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
  text = platform::TrimView(text, platform::kCSpaces);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool DxfTextToInteger(std::string_view text, std::int32_t &value) {
  text = platform::TrimView(text, platform::kCSpaces);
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
  core::LogLine(fmt::format("DXF: Errore lettura \"{}\" *** Codice {}::{} *** Riga n: {}", text, first, second,
                           g_reader.lineCount));
}

} // namespace fendrel::dxf
