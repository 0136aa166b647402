// The window's texts by number. Every form of the main window and its dialogs looks its texts
// up here, so a lookup that raises (a text table without the language's column, a database
// error) shows what the caller chose instead of ending the handler that wanted the text.
#pragma once

#include "core/TextHelpers.h"
#include "platform/Reason.h"

#include <optional>
#include <string>

namespace fendrel::ui {

// What a text that cannot be read shows.
enum class TMissingText {
  Empty,    // nothing: the caption or message reads without it
  IdMarker, // "x" + id, as the text table answers an id it lacks: the gap stays visible
};

// Program text id (tbTrad) in the language number given (1 Italian); without one, in the
// language of the program's settings through core::TradText (which tests may fake).
std::string WindowText(int id, TMissingText missing, std::optional<int> languageNumber = std::nullopt);
// The same text, or fallback where the text table has none (a catalogue older than the text,
// or no text table at all): a message that says why something failed keeps its words.
std::string WindowTextOr(int id, const std::string &fallback,
                         std::optional<int> languageNumber = std::nullopt);
// A reason (platform/Reason.h) in the language number given: each kind in the words of its text
// row, a kind without one in its English words.
std::string WindowReason(const platform::TReason &reason, std::optional<int> languageNumber = std::nullopt);
// User text id (tbTrau) in the language number given.
std::string WindowUserText(int id, TMissingText missing, int languageNumber);

// The text with its marks %1 and %2 replaced by the values (core/TextHelpers.h).
using core::FilledText;

} // namespace fendrel::ui
