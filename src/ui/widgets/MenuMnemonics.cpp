#include "ui/widgets/MenuMnemonics.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleFactory>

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

// The application's style with the bar's Alt navigation switched on.
class TMenuBarStyle : public QProxyStyle {
public:
  TMenuBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
  int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *answer) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
};

} // namespace

QChar CaptionMnemonic(const QString &caption) {
  const TCaption parsed = ParseCaption(caption);
  return parsed.mnemonic < 0 ? QChar() : KeyOf(parsed.shown[parsed.mnemonic]);
}

QString ShownCaption(const QString &caption) { return ParseCaption(caption).shown; }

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
  auto *style = new TMenuBarStyle;
  style->setParent(bar);
  bar->setStyle(style);
  auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar);
  f10->setObjectName("F10");
  QObject::connect(f10, &QShortcut::activated, bar, [bar] {
    for (QAction *action : bar->actions())
      if (action->isVisible() && action->isEnabled()) {
        bar->setActiveAction(action);
        return;
      }
  });
}

} // namespace fendrel::ui
