// Reading a configuration file back: its bytes to text (the byte-order mark decides), the text
// to its configuration string (the last `conf_save` of the document, read without a DTD),
// and the string to its line value and attribute pairs. Only Qt Core: the main window's open
// command (through ConfigurationFile.h) and the fuzz target call it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fendrel::ui {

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
// before the first "[" is dropped.
std::vector<std::pair<std::string, std::string>> SplitConfigurationString(const std::string &text,
                                                                          std::string &lineValue);

} // namespace fendrel::ui
