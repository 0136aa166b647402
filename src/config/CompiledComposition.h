// The compiled aggregate cache `.cd`: the configuration arrays stored beside the aggregate
// description after every good compile, read back instead of parsing while the description
// has not changed. A second copy lives in the local folder "Lds/" beside the temporary
// folder and is preferred when it is identical to the shared one. Called by the aggregate
// compiler (AggregateCompiler.h).
//
// The file is little-endian, its records byte for byte in their fixed layouts, texts in
// Windows-1252 ("?" for other characters) with unused text bytes and reserved areas zero, so
// one aggregate always gives the same bytes. It is written to a temporary name and renamed:
// a failed write leaves the previous file. Reading rejects a file whose size differs from
// what its counts give, a text longer than its field, and any number that would name a record
// outside its table; a rejected file answers false and the description is compiled again.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace fendrel::config {

// Loads the aggregate from a current `.cd` of the description path (any extension); runs the
// composition initialisation. False when there is none or it is not valid.
bool ReadCompiledComposition(const std::filesystem::path &descriptionPath);
// Writes the shared `.cd` from the tables; true when it was written completely.
bool WriteCompiledComposition(const std::filesystem::path &descriptionPath);

// The byte form of the loaded tables, and back. DecodeCompiledComposition fills the tables
// only when the whole file is valid and leaves the run-time areas of the header cleared.
std::string EncodeCompiledComposition();
bool DecodeCompiledComposition(std::string_view bytes);

// The freshness tests on local modification times: same calendar year and seconds of the
// year at most 1 apart.
bool IsCurrentTime(std::time_t cd, std::time_t lds);
bool IsCurrentFile(const std::filesystem::path &cd, const std::filesystem::path &lds);
// Both files exist and the first one's time is at or after the second one's.
bool IsNotOlderFile(const std::filesystem::path &first, const std::filesystem::path &second);
// Both files exist with equal times and sizes.
bool AreIdenticalFiles(const std::filesystem::path &first, const std::filesystem::path &second);

// The local folder: "Lds" in the parent of the temporary folder setting, created when
// missing; empty when the setting is empty or the folder cannot be made.
std::filesystem::path LocalCompositionFolder();

// The modification time of from copied onto to; false when it could not be done.
bool CopyFileTime(const std::filesystem::path &from, const std::filesystem::path &to);

} // namespace fendrel::config
