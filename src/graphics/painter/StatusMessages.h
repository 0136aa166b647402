// Short status messages in a form's status bars, with a fallback to the self-closing prompt
// and an optional clear after five seconds. Every window and the table layer's status hook
// call them. The bars are found by object name on the owner ("StatShort", a single simple
// text; "StatusBar" and "StatusBar1", bars with panels) and reached through IGrStatusBar,
// which the GUI's status bar implements. No exception leaves these functions.
#pragma once

#include <functional>
#include <string>

class QObject;
class QTimer;

namespace fendrel::graphics {

class IGrStatusBar {
public:
  virtual ~IGrStatusBar() = default;
  virtual void SetSimpleText(const std::string &text) = 0;
  // False when the bar has no panel of that index.
  virtual bool SetPanelText(int index, const std::string &text) = 0;
};

inline constexpr int StatusClearIntervalMs = 5000;

// Panel number n (2..4) of the owner's bars; false when no bar took the text (StatShort's
// simple text does not count).
bool ShowStatus(QObject *owner, int n, const std::string &text);
// Panel 4, or the self-closing prompt.
void ShowStatusMessage(QObject *owner, const std::string &text);
// Panel 4 and a timer owned by owner that calls handler (which calls ClearStatusMessage)
// after five seconds; the prompt when no bar took the text.
void ShowTimedStatusMessage(QObject *owner, const std::string &text, std::function<void(QTimer *)> handler);
// Clears panel 4 and frees the timer.
void ClearStatusMessage(QTimer *timer, QObject *owner);
// Panel 4 of the application's main form (the window holding the main control).
void ShowMainFormStatus(const std::string &text);

} // namespace fendrel::graphics
