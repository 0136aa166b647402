#include "ui/widgets/ControlLayout.h"

#include "core/Log.h"
#include "platform/IniFile.h"
#include "ui/widgets/K9Lb00.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

namespace fendrel::ui {

namespace {

constexpr const char *kSection = "User";
using TKeys = std::vector<std::pair<std::string, int>>;

std::string NameOf(const QWidget *w) { return w ? w->objectName().toStdString() : std::string(); }

std::string LabelKey(TK9Lb00 *label) { return NameOf(label->parentWidget()) + "_" + NameOf(label); }

void CollectLabelState(TK9Lb00 *label, TKeys &keys) {
  if (!label || !label->Glyph()) return;
  const int saved = label->SavedHeight();
  // A folded panel whose unfolded height was at most 25 pixels is not written.
  if (saved != 0 && saved <= 25) return;
  keys.emplace_back(LabelKey(label) + "_State", saved);
  keys.emplace_back(LabelKey(label) + "_SplitHeight", label->SavedSplitHeight());
}

int WindowStateNumber(const QWidget *form) {
  if (form->isMaximized()) return 2;
  if (form->isMinimized()) return 1;
  return 0;
}

// Reads an integer key; a value that is not a whole number counts as missing and is reported.
int ReadKey(const platform::TIniFile &ini, const std::string &key, int def, bool &damaged) {
  auto value = ini.ReadValue(kSection, key);
  if (!value) return def;
  auto number = platform::ParseInt(*value);
  if (!number) {
    damaged = true;
    return def;
  }
  return *number;
}

// The largest size a control can take: the screen's available area for a form, its parent's
// area for a control inside one (a larger one would only be cut off, and its drawing buffers
// made at that size).
QSize Room(const QWidget *control) {
  if (!control->isWindow() && control->parentWidget()) return control->parentWidget()->size();
  QScreen *screen = control->screen() ? control->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  return screen->availableGeometry().size();
}

} // namespace

void SaveLabelState(TK9Lb00 *label, platform::TIniFile &ini) {
  TKeys keys;
  CollectLabelState(label, keys);
  if (!keys.empty()) ini.WriteIntegers(kSection, keys);
}

void LoadLabelState(TK9Lb00 *label, platform::TIniFile &ini) {
  if (!label || !label->Glyph()) return;
  bool damaged = false;
  const int state = ReadKey(ini, LabelKey(label) + "_State", 0, damaged);
  const int split = ReadKey(ini, LabelKey(label) + "_SplitHeight", 0, damaged);
  if (damaged) {
    core::LogLine("Layout: a folded state in [User] is not a whole number; the panel keeps its design state");
    return;
  }
  label->SetSavedHeights(state, split);
  if (state > 0) {
    label->Glyph()->setText(TK9Lb00::kGlyphFolded);
    if (label->PanelSon) label->PanelSon->hide();
  }
}

void SaveControlLayout(const std::string &iniFileName, QWidget *form,
                       const std::vector<QWidget *> &controls) {
  if (iniFileName.empty()) return;
  const std::string formName = NameOf(form);
  TKeys keys;
  for (QWidget *control : controls) {
    if (!control) continue;
    if (auto *label = qobject_cast<TK9Lb00 *>(control)) {
      CollectLabelState(label, keys);
      continue;
    }
    const std::string key = formName + "_" + NameOf(control);
    if (control->isWindow()) {
      const bool maximised = control->isMaximized();
      keys.emplace_back(key + "_W", control->width());
      keys.emplace_back(key + "_H", control->height());
      keys.emplace_back(key + "_T", maximised ? 0 : control->y());
      keys.emplace_back(key + "_L", maximised ? 0 : control->x());
      keys.emplace_back(key + "_S", WindowStateNumber(control));
    } else {
      keys.emplace_back(key + "_W", control->width());
      keys.emplace_back(key + "_H", control->height());
      keys.emplace_back(key + "_T", control->y());
      keys.emplace_back(key + "_L", control->x());
    }
  }
  // A write not made is named, with why, by the ini file itself (platform/IniFile.h).
  platform::TIniFile(iniFileName).WriteIntegers(kSection, keys);
}

void LoadControlLayout(const std::string &iniFileName, QWidget *form,
                       const std::vector<QWidget *> &controls) {
  if (iniFileName.empty()) return;
  std::error_code ec;
  if (std::filesystem::exists(iniFileName, ec) && !std::ifstream(iniFileName).good()) {
    core::LogLine("Layout: " + iniFileName + " cannot be read; the windows keep their design layout");
    return;
  }
  platform::TIniFile ini(iniFileName);
  const std::string formName = NameOf(form);
  bool damaged = false;
  for (QWidget *control : controls) {
    if (!control) continue;
    const std::string key = formName + "_" + NameOf(control);
    bool bad = false;
    const int w = ReadKey(ini, key + "_W", 0, bad);
    const int h = ReadKey(ini, key + "_H", 0, bad);
    const int t = ReadKey(ini, key + "_T", -1, bad);
    const int l = ReadKey(ini, key + "_L", -1, bad);
    const int s = control->isWindow() ? ReadKey(ini, key + "_S", -1, bad) : -1;
    if (bad) {
      damaged = true;
    } else {
      // A size or position no screen can show is cut to the screen (a form) or to the parent
      // (a control): a huge value would make a window (and its drawing buffers) of that size.
      const QSize room = Room(control);
      const int width = w > 0 ? std::min(w, room.width()) : control->width();
      const int height = h > 0 ? std::min(h, room.height()) : control->height();
      if (w > 0 || h > 0) control->resize(width, height);
      if (t >= 0 || l >= 0)
        control->move(l >= 0 ? std::min(l, room.width()) : control->x(),
                      t >= 0 ? std::min(t, room.height()) : control->y());
      if (s >= 0 && control->isWindow()) {
        Qt::WindowStates state = Qt::WindowNoState;
        if (s == 1) state = Qt::WindowMinimized;
        if (s == 2) state = Qt::WindowMaximized;
        control->setWindowState(state);
      }
      if (control->isWindow()) {
        // Kept on the desktop: a monitor that is gone brings the form back to 0.
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
          const QRect desktop = screen->virtualGeometry();
          if (control->x() > desktop.right() - 5) control->move(0, control->y());
          if (control->y() > desktop.bottom() - 5) control->move(control->x(), 0);
        }
      }
    }
    if (auto *label = qobject_cast<TK9Lb00 *>(control)) LoadLabelState(label, ini);
  }
  if (damaged) core::LogLine("Layout: a size or position in [User] is not a whole number; it is ignored");
}

void LoadSplitterSizes(const std::string &iniFileName, QWidget *form,
                       const std::vector<QWidget *> &controls) {
  if (iniFileName.empty()) return;
  platform::TIniFile ini(iniFileName);
  const std::string formName = NameOf(form);
  struct TStored {
    QSplitter *splitter;
    QList<int> sizes;
    QList<int> stored; // 0: no stored extent
  };
  std::vector<TStored> splitters;
  for (QWidget *control : controls) {
    auto *splitter = control ? qobject_cast<QSplitter *>(control->parentWidget()) : nullptr;
    if (!splitter) continue;
    const int index = splitter->indexOf(control);
    const bool horizontal = splitter->orientation() == Qt::Horizontal;
    bool bad = false;
    const int extent = ReadKey(ini, formName + "_" + NameOf(control) + (horizontal ? "_W" : "_H"), 0, bad);
    if (bad || extent <= 0 || index < 0) continue;
    auto found = std::find_if(splitters.begin(), splitters.end(),
                              [&](const auto &s) { return s.splitter == splitter; });
    if (found == splitters.end())
      found =
          splitters.insert(splitters.end(), {splitter, splitter->sizes(), QList<int>(splitter->count(), 0)});
    if (index < found->sizes.size()) {
      found->stored[index] = extent;
      found->sizes[index] = std::min(extent, horizontal ? Room(control).width() : Room(control).height());
    }
  }
  for (auto &[splitter, sizes, stored] : splitters) {
    // With every shown child stored, the extents are the shares of the splitter at the close:
    // each child gets its share of the splitter's extent now, so a window closed small and
    // opened large (maximised) keeps its proportions rather than giving all the new room to
    // the child that stretches.
    const QList<int> current = splitter->sizes();
    long long storedTotal = 0, now = 0;
    bool whole = true;
    for (int i = 0; i < splitter->count(); ++i) {
      if (splitter->widget(i)->isHidden()) continue;
      whole = whole && stored[i] > 0;
      storedTotal += stored[i];
      now += current[i];
    }
    if (whole && storedTotal > 0 && now > 0)
      for (int i = 0; i < splitter->count(); ++i)
        sizes[i] = static_cast<int>(stored[i] * now / storedTotal);
    // Children without a stored extent keep theirs; the splitter fits the whole to its own extent.
    splitter->setSizes(sizes);
  }
}

} // namespace fendrel::ui
