/*
 * Writes short texts into a form's status bars, found by object name among the owner's
 * descendants. Texts go to the self-closing prompt when no panel bar takes them, and a timed
 * variant clears them later.
 */
#include "graphics/painter/StatusMessages.h"

#include "core/TextLookup.h"
#include "graphics/kernel/GrState.h"

#include <QObject>
#include <QTimer>

namespace fendrel::graphics {

namespace {

IGrStatusBar *FindBar(QObject *owner, const char *name) {
  auto *object = owner->findChild<QObject *>(QString::fromLatin1(name));
  // Null when no child has that name or the child does not implement IGrStatusBar.
  return dynamic_cast<IGrStatusBar *>(object);
}

} // namespace

bool ShowStatus(QObject *owner, int n, const std::string &text) {
  if (!owner) return false;
  struct Attempt {
    const char *name;
    int panel;
  } attempts[] = {{"StatShort", -1}, {"StatusBar", n - 1}, {"StatusBar1", n - 2}};
  for (const auto &a : attempts) {
    try {
      IGrStatusBar *bar = FindBar(owner, a.name);
      if (!bar) continue;
      if (a.panel == -1) {
        bar->SetSimpleText(text);
        // The simple text never ends the search.
        continue;
      }
      if (bar->SetPanelText(a.panel, text)) return true;
    } catch (...) {
      // A failing attempt hands over to the next one.
    }
  }
  return false;
}

void ShowStatusMessage(QObject *owner, const std::string &text) {
  if (!ShowStatus(owner, 4, text)) core::ShowPromptMessage(text);
}

void ShowTimedStatusMessage(QObject *owner, const std::string &text, std::function<void(QTimer *)> handler) {
  if (!ShowStatus(owner, 4, text)) {
    core::ShowPromptMessage(text);
    return;
  }
  // Parented to owner, so it is deleted along with the owner; it repeats every interval until the
  // handler stops it.
  auto *timer = new QTimer(owner);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, handler = std::move(handler)] {
    try {
      if (handler) handler(timer);
    } catch (...) {
    }
  });
  timer->setInterval(StatusClearIntervalMs);
  timer->start();
}

void ClearStatusMessage(QTimer *timer, QObject *owner) {
  ShowStatus(owner, 4, "");
  if (timer) {
    timer->stop();
    // The timer may be the one whose handler runs now.
    timer->deleteLater();
  }
}

void ShowMainFormStatus(const std::string &text) {
  auto *s = GrCurrentState();
  if (!s || !s->mainWindowObject) return;
  QObject *form = s->mainWindowObject.data();
  // Climbs to the topmost ancestor, where the form's status bars are searched.
  while (form->parent())
    form = form->parent();
  ShowStatus(form, 4, text);
}

} // namespace fendrel::graphics
