// Translated texts by number. Every subsystem calls TradText; the texts themselves live in
// the catalogue's text table, which the database start binds through SetTextProvider. Until
// then (and when the table is missing or closed) a lookup gives the empty text.
#pragma once

#include <functional>
#include <string>

namespace fendrel::core {

// Answers TradText(id) in the current language; installed by the database start.
using TTextProvider = std::function<std::string(int id)>;
void SetTextProvider(TTextProvider provider);

std::string TradText(int id);

// The self-closing prompt (TPromptDlg) with a text, captioned with text 508: delay in
// milliseconds (3000 when 0 or less).
inline constexpr int kPromptCaptionText = 508;
inline constexpr int kPromptDelayMs = 3000;
void ShowPromptMessage(const std::string &text, int delayMs = 0);

} // namespace fendrel::core
