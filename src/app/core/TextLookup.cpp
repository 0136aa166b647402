/*
 * Holds the single text provider that TradText calls, and shows timed prompt messages.
 */
#include "app/core/TextLookup.h"

#include "platform/Prompt.h"

namespace fendrel::app {

namespace {
TTextProvider g_provider;
}

void SetTextProvider(TTextProvider provider) { g_provider = std::move(provider); }

// Without a provider, every id yields an empty text.
std::string TradText(int id) { return g_provider ? g_provider(id) : std::string(); }

void ShowPromptMessage(const std::string& text, int delayMs) {
  // A delay of zero or less becomes 3000 ms.
  platform::Prompt().TimedMessage(text, "", delayMs > 0 ? delayMs : 3000);
}

} // namespace fendrel::app
