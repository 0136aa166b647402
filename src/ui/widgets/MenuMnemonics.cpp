#include "ui/widgets/MenuMnemonics.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace fendrel::ui {

namespace {

// A caption as shown (every "&&" one "&") and where its mnemonic is.
struct TCaption {
  QString shown;
  qsizetype mnemonic = -1;
};

TCaption ParseCaption(const QString &caption) {
  TCaption parsed;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const QChar c = caption[i];
    if (c != QLatin1Char('&')) {
      parsed.shown += c;
      continue;
    }
    const QChar next = i + 1 < caption.size() ? caption[i + 1] : QChar();
    if (next == QLatin1Char('&')) {
      parsed.shown += c;
      ++i;
    } else if (!next.isNull() && !next.isSpace()) {
      // A second marker names no key: Qt takes the first one.
      if (parsed.mnemonic < 0) parsed.mnemonic = parsed.shown.size();
    } else {
      parsed.shown += c;
    }
  }
  return parsed;
}

QString FormatCaption(const TCaption &caption) {
  QString text;
  for (qsizetype i = 0; i < caption.shown.size(); ++i) {
    if (i == caption.mnemonic) text += QLatin1Char('&');
    if (caption.shown[i] == QLatin1Char('&')) text += QLatin1Char('&');
    text += caption.shown[i];
  }
  return text;
}

QChar KeyOf(QChar c) { return c.toCaseFolded(); }

// The caption's characters in the order they are tried.
std::vector<qsizetype> Candidates(const QString &shown) {
  std::vector<qsizetype> order;
  const auto add = [&](qsizetype i) {
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  };
  if (!shown.isEmpty() && shown[0].isLetterOrNumber()) add(0);
  for (qsizetype i = 0; i < shown.size(); ++i)
    if (shown[i].isLetterOrNumber() && (i == 0 || !shown[i - 1].isLetterOrNumber())) add(i);
  for (qsizetype i = 0; i < shown.size(); ++i)
    if (shown[i].isLetterOrNumber()) add(i);
  for (qsizetype i = 0; i < shown.size(); ++i)
    if (!shown[i].isSpace() && shown[i] != QLatin1Char('&')) add(i);
  return order;
}

// What the last assignment made of an action's caption, so that a later one starts from the
// caption as it was given.
constexpr const char *kGivenProperty = "fendrelGivenCaption";
constexpr const char *kAssignedProperty = "fendrelAssignedCaption";

void AssignAmong(const QList<QAction *> &actions) {
  std::vector<QAction *> entries;
  QStringList captions;
  for (QAction *action : actions) {
    if (action->isSeparator()) continue;
    const QVariant assigned = action->property(kAssignedProperty);
    const bool unchanged = assigned.isValid() && assigned.toString() == action->text();
    entries.push_back(action);
    captions << (unchanged ? action->property(kGivenProperty).toString() : action->text());
  }
  const QStringList result = AssignMnemonics(captions);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const qsizetype n = static_cast<qsizetype>(i);
    entries[i]->setProperty(kGivenProperty, captions[n]);
    entries[i]->setProperty(kAssignedProperty, result[n]);
    entries[i]->setText(result[n]);
    if (QMenu *menu = entries[i]->menu()) AssignAmong(menu->actions());
  }
}

void OpenFirstMenu(QMenuBar *bar) {
  for (QAction *action : bar->actions())
    if (action->isVisible() && action->isEnabled()) {
      bar->setActiveAction(action);
      return;
    }
}

// Alt pressed and released with no other key between opens the bar's first menu. Qt's own Alt
// navigation only makes the first title current, which Fusion does not draw until a menu
// opens: Alt seemed to do nothing.
class TMenuBarAltKey : public QObject {
public:
  explicit TMenuBarAltKey(QMenuBar *bar) : QObject(bar), bar_(bar) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    switch (event->type()) {
    case QEvent::KeyPress: {
      const auto *key = static_cast<QKeyEvent *>(event);
      // The same press reaches the window and then each widget that passes it on.
      if (key->key() != Qt::Key_Alt) {
        armed_ = false;
      } else if (!key->isAutoRepeat()) {
        armed_ = InBarsWindow(watched) && !(key->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)) &&
                 !QApplication::activePopupWidget();
      }
      break;
    }
    case QEvent::KeyRelease: {
      const auto *key = static_cast<QKeyEvent *>(event);
      if (key->key() != Qt::Key_Alt || !armed_ || key->isAutoRepeat()) break;
      armed_ = false;
      // Qt's own Alt navigation may have made the first title current by now: that the
      // styles of the desktop (Fusion) do not draw as selected until its menu opens.
      if (bar_->isVisible() && bar_->window()->isActiveWindow() && !QApplication::activePopupWidget())
        OpenFirstMenu(bar_);
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
      armed_ = false;
      break;
    default:
      break;
    }
    return false;
  }

private:
  bool InBarsWindow(QObject *watched) const {
    if (auto *widget = qobject_cast<QWidget *>(watched)) return widget->window() == bar_->window();
    if (auto *window = qobject_cast<QWindow *>(watched)) return window == bar_->window()->windowHandle();
    return false;
  }

  QMenuBar *bar_;
  bool armed_ = false;
};

} // namespace

QChar CaptionMnemonic(const QString &caption) {
  const TCaption parsed = ParseCaption(caption);
  return parsed.mnemonic < 0 ? QChar() : KeyOf(parsed.shown[parsed.mnemonic]);
}

QString ShownCaption(const QString &caption) { return ParseCaption(caption).shown; }

QString LiteralCaption(const QString &text) {
  QString caption = text;
  return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QStringList AssignMnemonics(const QStringList &captions) {
  std::vector<TCaption> parsed;
  std::vector<QChar> taken;
  const auto isTaken = [&](QChar key) { return std::find(taken.begin(), taken.end(), key) != taken.end(); };
  for (const QString &caption : captions) {
    TCaption c = ParseCaption(caption);
    if (c.mnemonic >= 0) {
      const QChar key = KeyOf(c.shown[c.mnemonic]);
      if (isTaken(key))
        c.mnemonic = -1;
      else
        taken.push_back(key);
    }
    parsed.push_back(c);
  }
  QStringList result;
  for (TCaption &c : parsed) {
    if (c.mnemonic < 0) {
      for (qsizetype i : Candidates(c.shown)) {
        const QChar key = KeyOf(c.shown[i]);
        if (isTaken(key)) continue;
        c.mnemonic = i;
        taken.push_back(key);
        break;
      }
    }
    result << FormatCaption(c);
  }
  return result;
}

void AssignMenuMnemonics(QMenuBar *bar) {
  if (bar) AssignAmong(bar->actions());
}

void EnableMenuBarKeyboard(QMenuBar *bar) {
  if (!bar) return;
  qApp->installEventFilter(new TMenuBarAltKey(bar));
  auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar);
  f10->setObjectName("F10");
  QObject::connect(f10, &QShortcut::activated, bar, [bar] { OpenFirstMenu(bar); });
}

} // namespace fendrel::ui
