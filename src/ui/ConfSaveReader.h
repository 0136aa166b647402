// Reading a configuration file back: its bytes to text (the byte-order mark decides), the text
// to its configuration string (the last `conf_save` of the document, read without a DTD),
// and the string to its line value and attribute pairs. Only Qt Core: the main window's open
// command (through ConfigurationFile.h) and the fuzz target call it.
#pragma once

#include "config/AggregateRecords.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fendrel::ui {

// A configuration file is a few kilobytes and holds at most one pair per attribute of its
// model: anything beyond is refused before it is read or split whole.
inline constexpr std::uintmax_t kMaxConfigurationFileBytes = 1024 * 1024;
inline constexpr std::size_t kMaxConfigurationPairs = config::kMaxAttributes;

// Why the file cannot be a configuration file before a byte of it is read (not a regular file,
// larger than the cap); empty when it may be read. A file that cannot be examined gives
// empty: reading it then fails as before.
std::string ConfigurationFileRefusal(const std::filesystem::path &file);
// Why a configuration string cannot be one: more pairs than a model has attributes; empty
// when it may be split. Counts separators only, and stops at the first beyond the limit.
std::string ConfigurationStringRefusal(std::string_view configuration);

// The text of a file's bytes: the byte-order mark decides (UTF-16LE, UTF-16BE, UTF-8);
// without one, the shared text decoder.
std::string DecodeConfigurationFile(std::string_view bytes);

// Why a document could not be read: the parser's message and where it stopped (line and
// column counted from 1, columns in characters).
struct TConfSaveError {
  std::string message;
  std::int64_t line = 0;
  std::int64_t column = 0;
};

// The last conf_save child of the document element. False with the parser's message when the
// text is no well-formed XML document or holds a DTD; the string is then empty.
bool ReadConfSaveText(const std::string &text, std::string &confSave, TConfSaveError &error);
bool ReadConfSaveText(const std::string &text, std::string &confSave, std::string &error);

// The pairs (code, value) of a configuration string "AGG[LINE[CODE[VALUE[...", trimmed, to
// the end of the string; lineValue receives the trimmed line value. The aggregate's code
// before the first "[" is dropped. Linear in the string's length.
std::vector<std::pair<std::string, std::string>> SplitConfigurationString(const std::string &text,
                                                                          std::string &lineValue);

} // namespace fendrel::ui
