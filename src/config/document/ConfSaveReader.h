// Reading a configuration file back: its bytes to text (the byte-order mark decides), the text
// to its configuration string (the last `conf_save` of the document, read without a DTD),
// and the string to its line value and attribute pairs, each step within the limits of what
// the writer (ConfigurationFile.h) can make. Only Qt Core: the main window's open command,
// the restore (ConfigurationRestore.h) and the conf_save fuzz target call it.
#pragma once

#include "config/AggregateRecords.h"
#include "platform/Reason.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fendrel::config {

// The longest entries the configuration writer makes, in characters, with every text at the
// limit of its field (codes 20 characters; values, folder settings and the catalogue's text
// columns 255; a number written out in full 320; the long description, a memo without a
// width, counted at four columns):
// - an attribute: its element (code, property name, type, five descriptions, default, current
//   value, minimum, maximum, status, markup: 2,756) and its pair in the configuration string
//   (code, value: 277);
// - a value: its element (code, value, picture path, flags, five descriptions, markup: 2,020)
//   and what a price-list value adds (colour, picture, drawing, long description: 1,717).
inline constexpr std::uintmax_t kLongestAttributeEntryChars = 2756 + 277;
inline constexpr std::uintmax_t kLongestValueEntryChars = 2020 + 1717;
// The document around the entries: its header, the group elements and the module lists of
// MODINI and MODINT (a 255-character value names 64 modules at most, 1,536 characters each).
inline constexpr std::uintmax_t kConfigurationFrameChars = 16 * 1024 + 2 * 64 * 1536;
// A file holds what the writer makes of the largest model (350 attributes, 5,000 values):
// two bytes a character in UTF-16, doubled for the escaping of quotes and ampersands and for
// characters beyond the basic plane; some 76 MB. A larger file, or one that is no regular
// file, is refused before a byte of it is read; one pair per attribute of the model at most.
inline constexpr std::uintmax_t kMaxConfigurationFileBytes =
    std::uintmax_t{2} * 2 *
    (kConfigurationFrameChars + kMaxAttributes * kLongestAttributeEntryChars +
     kMaxAttributeValues * kLongestValueEntryChars);
inline constexpr std::size_t kMaxConfigurationPairs = kMaxAttributes;

// The module attributes, whose value in a configuration string carries the check list of
// their modules after a "%" ("12W-600 18W-900%12W1-18W0").
inline bool IsModuleAttribute(std::string_view code) { return code == "MODINI" || code == "MODINT"; }

// Why the file cannot be a configuration file before a byte of it is read (not a regular file,
// larger than the cap); empty when it may be read. A file that cannot be examined gives
// empty: reading it then fails as before.
platform::TReason ConfigurationFileRefusal(const std::filesystem::path &file);
// Why a reading stopped at an interruption request.
inline constexpr const char *kReadingInterrupted = "the reading was interrupted";

// Reads the file's bytes as far as the cap allows (a file that grew or was replaced since the
// check is not read whole): empty when they were read, otherwise why not, as
// ConfigurationFileRefusal gives it, with the system's words when it cannot be read, or the
// text kReadingInterrupted when an interruption stopped it (platform/Interruption.h).
platform::TReason ReadConfigurationFileBytes(const std::filesystem::path &file, std::string &bytes);

// The longest value an attribute holds, in characters: the writer writes none longer.
inline constexpr std::size_t kMaxValueChars = 255;

// Why a configuration string cannot be one: more pairs than a model has attributes, a value
// (or the line value) longer than an attribute holds, or a module check list (MODINI, MODINT)
// of more entries than its value has modules; empty when it may be split. One linear pass
// that stops at the first excess.
platform::TReason ConfigurationStringRefusal(std::string_view configuration);

// The text of a file's bytes: the byte-order mark decides (UTF-16LE, UTF-16BE, UTF-8);
// without one, the shared text decoder.
std::string DecodeConfigurationFile(std::string_view bytes);

// Why a document could not be read: the parser's message and where it stopped (line and
// column counted from 1, columns in characters).
struct TConfSaveError {
  std::string message;
  std::int64_t line = 0;
  std::int64_t column = 0;
  // The reading stopped at an interruption request (platform/Interruption.h), not at a fault
  // of the document.
  bool interrupted = false;
};

// The last conf_save child of the document element. False with the parser's message when the
// text is no well-formed XML document or holds a DTD, or when an interruption is requested
// while it reads; the string is then empty.
bool ReadConfSaveText(const std::string &text, std::string &confSave, TConfSaveError &error);
bool ReadConfSaveText(const std::string &text, std::string &confSave, std::string &error);

// The luminaire a configuration string was saved for: its aggregate code, the text before its
// first "[" (the whole string when it has none), trimmed; empty when the string names none.
std::string ConfigurationStringAggregate(std::string_view configuration);
// Whether two aggregate codes name the same luminaire: trimmed, letter case aside.
bool SameAggregateCode(std::string_view first, std::string_view second);

// The pairs (code, value) of a configuration string "AGG[LINE[CODE[VALUE[...", trimmed, to
// the end of the string; lineValue receives the trimmed line value. The aggregate's code
// before the first "[" is dropped: the open command compares it with the loaded aggregate
// before it applies anything. Linear in the string's length.
std::vector<std::pair<std::string, std::string>> SplitConfigurationString(const std::string &text,
                                                                          std::string &lineValue);

} // namespace fendrel::config
