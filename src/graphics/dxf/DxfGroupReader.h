// The lowest layer of the DXF compiler: an ASCII DXF file read as a sequence of groups (a
// group-code line and a value line) with one group of push-back, typed values, the line and
// byte counters and the error line that every reader of the compiler writes. One source at a
// time (module state); the compile driver opens it, the section and entity readers consume it.
//
// The whole file is held in one buffer and cut into lines in place: reading a group allocates
// nothing. Values reach the callers as UTF-8: a drawing of AutoCAD 2007 (AC1021) or later is
// UTF-8 whatever its $DWGCODEPAGE says; older drawings are Windows-1252, the only ANSI code
// page the program knows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fendrel::dxf {

// How the value lines of the source are decoded.
enum class TDxfTextEncoding { Cp1252, Utf8 };

// Loads the file as the source (a UTF-8 byte-order mark is skipped); false when it cannot be
// read. The counters and the push-back are cleared, the encoding starts as Windows-1252.
bool OpenDxfSource(const std::filesystem::path &name);
// The same from text in memory (tests, benchmarks).
void OpenDxfSourceText(std::string text);
void CloseDxfSource();
// True when the open source is a DXF file in the binary encoding, which the compiler does
// not read.
bool DxfSourceIsBinary();

void SetDxfTextEncoding(TDxfTextEncoding encoding);
TDxfTextEncoding DxfTextEncoding();
// The encoding that the header values $ACADVER and $DWGCODEPAGE ask for.
TDxfTextEncoding DxfEncodingForVersion(std::string_view acadVersion, std::string_view codePage);

// Lines consumed, 2 per group read from the file.
std::int32_t &DxfLineCount();
// Characters consumed, each line's length + 2.
std::int64_t &DxfByteCount();
// Clears the push-back and the line counter (the compiler tables' set-up does it).
void ResetDxfReader();

// True at the end of the source, unless a group is waiting to be read again.
bool DxfAtEnd();
// One line, cut to 255 characters; empty at the end of the source.
void ReadDxfLine(std::string &line);

// Reads a group; the value stays valid until the next read of any kind. A code line that is
// not an integer gives code -1 and one error line; the end of the source gives code -1 and
// an empty value.
std::int32_t ReadGroupView(std::string_view &value);
// The same with the value copied.
std::int32_t leggi_gruppo(std::string &value);
// A group whose value is converted to a real or an integer; a value that does not convert
// gives 0 (no message).
std::int32_t leggi_float(double &value);
std::int32_t leggi_intero(std::int32_t &value);
void PushBackGroup(std::int32_t code, std::string_view value);

// Reads groups up to the next code 0, which is pushed back, or the end of the source, and
// hands each to handle(code, value): the loop of the entity and table-entry readers.
template <typename F> void ForEachGroup(F &&handle) {
  std::string_view v;
  while (!DxfAtEnd()) {
    const std::int32_t code = ReadGroupView(v);
    if (code == 0) {
      PushBackGroup(code, v);
      return;
    }
    handle(code, v);
  }
}

// For the readers' lists of codes they pass over.
inline bool IsOneOf(std::int32_t code, std::initializer_list<std::int32_t> codes) {
  for (const std::int32_t c : codes)
    if (c == code) return true;
  return false;
}

void ReadFloatPair(double &x, double &y);
void ReadFloatTriple(double &x, double &y, double &z);
// Reads groups until the end of the source or a group whose value contains "}".
void SkipToClosingBrace();

// The value conversions of the readers: blanks around the number are allowed, "." is the
// decimal separator, infinities and NaN do not convert.
bool DxfTextToDouble(std::string_view text, double &value);
bool DxfTextToInteger(std::string_view text, std::int32_t &value);
double DxfDouble(std::string_view text);
std::int32_t DxfInteger(std::string_view text);

// "DXF: Errore lettura "text" *** Codice first::second *** Riga n: DxfLineCount" through
// the log hook.
void ReportDxfReadError(std::string_view text, std::int32_t first, std::int32_t second);

} // namespace fendrel::dxf
