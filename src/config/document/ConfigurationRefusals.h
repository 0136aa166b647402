// The reasons a configuration file is not opened, each with its number in the text tables. The
// reading (ConfSaveReader.h) and the main window's open command give a reason in English, as the
// log keeps it; the window's box finds the reason and its values again in that text and shows
// the reason's text in the window's language with the same values. Qt-free; the main window
// (ui/SchedaCatalogoFiles.cpp) and the reading call it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fendrel::config {

struct TRefusalReason {
  int textId;
  // The English words, with %1 and %2 where the values go (%1 first).
  std::string_view english;
};

// The box's own words around a reason: %1 the file, %2 the reason.
inline constexpr TRefusalReason kFileNotOpenedReason{961140, "The configuration file %1 was not opened: %2"};
inline constexpr TRefusalReason kMissingFileReason{961141, "it does not exist"};
inline constexpr TRefusalReason kNotConfigurationFileReason{961142,
                                                            "it is not a configuration file (.zvu or .zvl)"};
inline constexpr TRefusalReason kNotRegularFileReason{961143, "it is not a regular file"};
// %1 the cap in KB, %2 the file's size in bytes.
inline constexpr TRefusalReason kLargerThanCapSizeReason{961144, "it is larger than %1 KB (%2 bytes)"};
// A file that grew beyond the cap after its size was checked: %1 the cap in KB.
inline constexpr TRefusalReason kLargerThanCapReason{961145, "it is larger than %1 KB"};
// %1 the system's words.
inline constexpr TRefusalReason kUnreadableReason{961146, "it cannot be read (%1)"};
// %1 the most attribute values a model has.
inline constexpr TRefusalReason kTooManyPairsReason{961147, "it holds more than %1 attribute values"};
// %1 the most characters a value holds.
inline constexpr TRefusalReason kLineValueTooLongReason{961148,
                                                        "its line value is longer than %1 characters"};
// %1 the attribute's code, %2 the most characters a value holds.
inline constexpr TRefusalReason kValueTooLongReason{961149, "its value of %1 is longer than %2 characters"};
// %1 MODINI or MODINT, %2 the modules of its value.
inline constexpr TRefusalReason kModuleListTooLongReason{
    961150, "its %1 check list holds more entries than the %2 modules of its value"};

// The text with its marks %1 and %2 replaced by the values (a value's own "%" stays).
std::string RefusalText(std::string_view text, const std::string &first = {}, const std::string &second = {});
inline std::string RefusalText(const TRefusalReason &reason, const std::string &first = {},
                               const std::string &second = {}) {
  return RefusalText(reason.english, first, second);
}

// The reason (one of the file's reasons above, not the box's words) whose English words, with
// their values, make this text, and those values; nullopt when none does.
struct TRefusalWords {
  const TRefusalReason *reason = nullptr;
  std::string first, second;
};
std::optional<TRefusalWords> RefusalWords(std::string_view text);

} // namespace fendrel::config
