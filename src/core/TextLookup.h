// Translated texts by number. Every subsystem calls TradText; the texts themselves live in
// the catalogue's text table, which the database start binds through SetTextProvider. Until
// then (and when the table is missing or closed) a lookup gives the empty text.
#pragma once

#include "platform/Reason.h"

#include <functional>
#include <string>

namespace fendrel::core {

// Answers TradText(id) in the current language; installed by the database start.
using TTextProvider = std::function<std::string(int id)>;
void SetTextProvider(TTextProvider provider);

std::string TradText(int id);
// A reason (platform/Reason.h) in the program's language: each kind in the words of its text
// row, a kind whose row is missing or cannot be read (the start that failed before the text
// table opened) in its English words.
std::string TradReason(const platform::TReason &reason);

// The self-closing prompt (TPromptDlg) with a text, captioned with text 508: delay in
// milliseconds (3000 when 0 or less).
inline constexpr int kPromptCaptionText = 508;
inline constexpr int kPromptDelayMs = 3000;
void ShowPromptMessage(const std::string &text, int delayMs = 0);

} // namespace fendrel::core
