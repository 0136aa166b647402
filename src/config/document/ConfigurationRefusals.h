// The reasons a configuration file is not opened, each a reason kind with its number in the
// text tables (platform/Reason.h). The reading (ConfSaveReader.h) and the main window's open
// command give a reason as data; the log says it in English and the window's box in the
// window's language with the same values. Qt-free; the main window (ui/SchedaCatalogoFiles.cpp)
// and the reading use it.
#pragma once

#include "platform/Reason.h"

namespace fendrel::config {

using platform::TReason;
using platform::TReasonKind;

// The box's own words around a reason: %1 the file, %2 the reason.
inline constexpr TReasonKind kFileNotOpenedReason{961140, "The configuration file %1 was not opened: %2"};
// A file's reasons (platform/Reason.h): missing, not a regular file, larger than the cap (with
// the file's size when it was checked before the reading), not readable.
using platform::kLargerThanReason;
using platform::kLargerThanSizeReason;
using platform::kMissingFileReason;
using platform::kNotRegularFileReason;
using platform::kUnreadableReason;
inline constexpr TReasonKind kNotConfigurationFileReason{961142,
                                                         "it is not a configuration file (.zvu or .zvl)"};
// %1 the most attribute values a model has.
inline constexpr TReasonKind kTooManyPairsReason{961147, "it holds more than %1 attribute values"};
// %1 the most characters a value holds.
inline constexpr TReasonKind kLineValueTooLongReason{961148, "its line value is longer than %1 characters"};
// %1 the attribute's code, %2 the most characters a value holds.
inline constexpr TReasonKind kValueTooLongReason{961149, "its value of %1 is longer than %2 characters"};
// %1 MODINI or MODINT, %2 the modules of its value.
inline constexpr TReasonKind kModuleListTooLongReason{
    961150, "its %1 check list holds more entries than the %2 modules of its value"};

} // namespace fendrel::config
