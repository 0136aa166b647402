#include "core/TextLookup.h"

#include "platform/ProgramState.h"
#include "platform/Prompt.h"

#include <exception>

namespace fendrel::core {

namespace {
TTextProvider g_provider;
}

void SetTextProvider(TTextProvider provider) { g_provider = std::move(provider); }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kTextProviderReset{platform::TStateLayer::kCore, "core.TextProvider",
                                               [] { g_provider = nullptr; }};
} // namespace

std::string TradText(int id) { return g_provider ? g_provider(id) : std::string(); }

std::string TradReason(const platform::TReason &reason) {
  return reason.Worded([](const platform::TReasonKind &kind) {
    std::string text;
    try {
      text = TradText(kind.textId);
    } catch (const std::exception &) {
      return std::string();
    }
    return text == "x" + std::to_string(kind.textId) ? std::string() : text;
  });
}

// TPromptDlg: captioned with text 508, it closes by itself after its delay (3 s by default)
// unless OK closes it first.
void ShowPromptMessage(const std::string &text, int delayMs) {
  platform::Prompt().TimedMessage(text, TradText(kPromptCaptionText), delayMs > 0 ? delayMs : kPromptDelayMs);
}

} // namespace fendrel::core
