/*
 * Reads program and user texts by number through the text lookups and turns any std::exception
 * they raise into what the caller chose: an empty text, or "x" followed by the id. WindowTextOr
 * treats both an empty text and that marker as absent, and WindowReason words each kind of a
 * reason through it.
 */
#include "ui/WindowText.h"

#include "core/TextLookup.h"
#include "db/TextTables.h"

#include <exception>

namespace fendrel::ui {

namespace {

template <class Lookup> std::string Read(int id, TMissingText missing, Lookup &&lookup) {
  try {
    return lookup();
  } catch (const std::exception &) {
    return missing == TMissingText::IdMarker ? "x" + std::to_string(id) : std::string();
  }
}

} // namespace

std::string WindowText(int id, TMissingText missing, std::optional<int> languageNumber) {
  return Read(id, missing,
              [&] { return languageNumber ? db::TradTextLang(*languageNumber, id) : core::TradText(id); });
}

std::string WindowTextOr(int id, const std::string &fallback, std::optional<int> languageNumber) {
  const std::string text = WindowText(id, TMissingText::Empty, languageNumber);
  // The marker can come from the table itself or from Read. For example, a missing id 12 reads as
  // "x12", which gives the fallback.
  return text.empty() || text == "x" + std::to_string(id) ? fallback : text;
}

std::string WindowReason(const platform::TReason &reason, std::optional<int> languageNumber) {
  return reason.Worded([languageNumber](const platform::TReasonKind &kind) {
    return WindowTextOr(kind.textId, std::string(kind.english), languageNumber);
  });
}

std::string WindowUserText(int id, TMissingText missing, int languageNumber) {
  return Read(id, missing, [&] { return db::TradUserTextLang(languageNumber, id); });
}

} // namespace fendrel::ui
