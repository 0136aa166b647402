// The lamp and body description text tables LAMPADE and CORPI: fixed-column text files
// without extension in the aggregate folder, stored scrambled line by line (each printable
// byte shifted by a table parameter and the line number). The technical description asks
// them for a lamp or body description when the catalogue tables give none; the photometric
// module installs the two lookups as the configuration model's hooks.
#pragma once

#include <fstream>
#include <istream>
#include <string>
#include <string_view>

namespace fendrel::photometry {

// The shift parameters of the two stored tables (the demo build script uses the same).
inline constexpr int kLampTextTableParameter = 17;
inline constexpr int kBodyTextTableParameter = 41;
inline constexpr std::size_t kTextTableLineLength = 2047;

// Stored byte = 32 + ((b - 32 + parameter + line) mod 95) for printable bytes 32..126; other
// bytes stay. Line numbers are 1-based.
std::string ScrambleTextTableLine(std::string_view line, int parameter, int lineNumber);
std::string UnscrambleTextTableLine(std::string_view line, int parameter, int lineNumber);

// Field n of an unscrambled line (bytes of Windows-1252), trimmed and decoded to UTF-8;
// field 14 of a lamp line and field 2 of a body line is the description column of the
// aggregate-language index (0 Italian, 1 German, 2 English, 3 French, 4 Spanish; any other
// gives the empty text). Other field numbers give the empty text.
void LampTableField(int field, std::string_view line, std::string &text);
void BodyTableField(int field, std::string_view line, std::string &text);
void LampTableField(int field, std::string_view line, int languageIndex, std::string &text);
void BodyTableField(int field, std::string_view line, int languageIndex, std::string &text);

// The description of the code in the current aggregate language; empty when the file is
// missing or unreadable or the code is not found. The body lookup writes its match to the
// application log.
void LookupLampDescription(const std::string &code, std::string &description);
void LookupBodyDescription(const std::string &code, std::string &description);

// The scans behind the lookups, on any stream of stored (scrambled) lines.
void FindLampDescription(std::istream &in, const std::string &code, int languageIndex,
                         std::string &description);
void FindBodyDescription(std::istream &in, const std::string &code, int languageIndex,
                         std::string &description);

// Open the file of the aggregate folder ("LAMPADE" or "CORPI") for reading; true when it
// opened. Closing ignores errors.
bool OpenLampTextFile(std::ifstream &file);
bool OpenBodyTextFile(std::ifstream &file);
void CloseLampTextFile(std::ifstream &file);
void CloseBodyTextFile(std::ifstream &file);

} // namespace fendrel::photometry
