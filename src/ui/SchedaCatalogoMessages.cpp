// The configurator message 1199 and what posts it: the report pages' steps before their
// previews (note sorting of report 1), the composition rebuild, the page changes of the main
// page control, the result tabs' click, and the window's small handlers and helpers (close
// button, status timer, list extent, the report symbols' highlight).
#include "config/AggregateRecords.h"
#include "core/FileHelpers.h"
#include "core/Guarded.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "db/TextTables.h"
#include "graphics/painter/StatusMessages.h"
#include "graphics/panels/DrawPanel.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/SymbolView.h"
#include "scene3d/model/OJO.h"
#include "ui/SchedaCatalogo.h"
#include "ui/WaitCursor.h"
#include "ui/WindowText.h"
#include "ui/report/Report.h"
#include "ui/report/ReportPreview.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kGeneralNotesText = 203893;      // "General notes"
constexpr int kInstallationNotesText = 203895; // "Installation notes"
constexpr int kMountingNotesText = 204285;     // "Mounting notes"
constexpr int kEndOfNotesText = 203915;        // "End of notes"

} // namespace

QEvent::Type TConfiguratorMessageEvent::Type() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void PostConfiguratorMessage(QObject *window, int code) {
  if (window) QCoreApplication::postEvent(window, new TConfiguratorMessageEvent(code));
}

bool TSchedaCatalogo::event(QEvent *e) {
  if (e->type() != TConfiguratorMessageEvent::Type()) return QMainWindow::event(e);
  core::Guarded("HandleConfiguratorMessage",
                [&] { HandleConfiguratorMessage(static_cast<TConfiguratorMessageEvent *>(e)->Code()); });
  return true;
}

void TSchedaCatalogo::HandleConfiguratorMessage(int code) {
  if (code == kCodeReport1) RunReport1Steps();
  if (code == kCodeDrawingReport) RunDrawingReportSteps();
  if (code == kCodeRebuild) {
    RebuildComposition();
    // The pictures belong to the body the rebuild has just chosen (a line change, an opened file).
    UpdateProductPictures();
  }
  // 201 follows tree selections and value changes and has no effect.
}

namespace {

std::string Remove(std::string text, const std::string &part) {
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
    text.erase(at, part.size());
  return text;
}

std::string Replace(std::string text, const std::string &from, const std::string &to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string JoinLines(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines)
    text += line + "\n";
  return text;
}

} // namespace

TReportNoteMarkers ReportNoteMarkers(int languageNumber) {
  const auto text = [languageNumber](int id) { return WindowText(id, TMissingText::Empty, languageNumber); };
  return {text(kGeneralNotesText), text(kInstallationNotesText), text(kMountingNotesText),
          text(kEndOfNotesText)};
}

void TSchedaCatalogo::SortReportNotes(const std::vector<std::string> &lines,
                                      const TReportNoteMarkers &markers, bool feet,
                                      std::vector<std::string> &a, std::vector<std::string> &b) {
  a.clear();
  b.clear();
  std::vector<std::string> *target = &a;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::string line = Remove(lines[i], "...");
    const std::string key = core::TrimText(Remove(line, ":"));
    if (key == markers.secondBlock || key == markers.secondBlockToo) target = &b;
    if (key == markers.noBlock)
      target = nullptr;
    else if (key == markers.firstBlock)
      target = &a;
    else if (key.find("Ramo1") != std::string::npos)
      break;
    if (feet) line = Replace(line, "(mm)", "(ft)");
    if (target) target->push_back(line);
  }
}

void TSchedaCatalogo::RunReport1Steps() {
  TWaitCursor hourglass;
  qrPageReportTot->Enabled = false;
  PanAnteprima->Stop();
  core::WaitMilliseconds(200);
  std::vector<std::string> lines, a, b;
  for (int i = 0; i < ltDescrizione->count(); ++i)
    lines.push_back(ltDescrizione->item(i)->text().toStdString());
  SortReportNotes(lines, ReportNoteMarkers(LanguageNumberCache()), core::ProgramSettings().UnitaMisura == 1,
                  a, b);
  edNoteTARSO->Caption = QString::fromStdString(JoinLines(a));
  edNoteTARSO2->Caption = QString::fromStdString(JoinLines(b));
  pnInfo->show();
  RepSistemaTARSO->OnPreview = [this](report::TReport &r) { RepSistemaTARSOPreview(r); };
  {
    const QSignalBlocker quiet(seVisZoom);
    seVisZoom->setValue(70);
  }
  seVisZoomChange();
  PanAnteprima->ZoomToWidth();
  RepSistemaTARSO->Preview();
}

void TSchedaCatalogo::RunDrawingReportSteps() {
  TWaitCursor hourglass;
  qrPageReportDrawTot->Enabled = false;
  PanAnteprima2->Stop();
  core::WaitMilliseconds(200);
  pnInfo2->show();
  RepRisultatiTARSODraw->OnPreview = [this](report::TReport &r) { RepRisultatiTARSODrawPreview(r); };
  PanAnteprima2->ZoomToWidth();
  RepRisultatiTARSODraw->Preview();
}

void TSchedaCatalogo::pc_zV_ConfChange() {
  QWidget *page = pc_zV_Conf->currentWidget();
  if (page == cfReport) {
    ntMain->setCurrentIndex(1);
    PostConfiguratorMessage(this, kCodeReport1);
  } else if (page == cfReportDraw) {
    ntMain2->setCurrentIndex(0);
    selectedBranch_ = 0;
    HighlightGroupSymbols(BvdSimb, GlTjSimb, 0);
    PostConfiguratorMessage(this, kCodeDrawingReport);
  } else if (page == pgMainConf) {
    selectedBranch_ = 1;
    PostConfiguratorMessage(this, kCodeFollowSelection);
    if (scene3d::TOJO *scene = GlTjSimb ? GlTjSimb->TJComp() : nullptr) scene->FitView();
  }
}

// Qt's tab widget steps its tabs with Ctrl+Tab only when the key reaches it, which a value list
// does not let happen (it takes every key with a text to choose by), and knows no Ctrl+PgDn;
// as shortcuts the keys come first wherever the focus is in the pages.
void TSchedaCatalogo::BindPageKeys() {
  const struct {
    QKeySequence key;
    int step;
  } keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
              {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
              {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
  for (const auto &k : keys) {
    auto *shortcut = new QShortcut(k.key, pc_zV_Conf);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, step = k.step] { StepPage(step); });
  }
}

// The next page in the step's direction whose tab shows and takes a click, round the end.
void TSchedaCatalogo::StepPage(int step) {
  const int count = pc_zV_Conf->count();
  const QTabBar *tabs = pc_zV_Conf->tabBar();
  for (int i = 1; i < count; ++i) {
    const int page = ((pc_zV_Conf->currentIndex() + step * i) % count + count) % count;
    if (tabs->isTabVisible(page) && tabs->isTabEnabled(page)) {
      pc_zV_Conf->setCurrentIndex(page);
      return;
    }
  }
}

void TSchedaCatalogo::tbMainClick() {
  QWidget *page = pc_zV_Conf->currentWidget();
  if (page == cfReport)
    PostConfiguratorMessage(this, kCodeReport1);
  else if (page == cfReportDraw)
    PostConfiguratorMessage(this, kCodeDrawingReport);
}

bool TSchedaCatalogo::tbMainChange(int /*newIndex*/) { return true; }

void TSchedaCatalogo::btAnnullaClick() { close(); }

void TSchedaCatalogo::trViewAttribDeletion(QTreeWidgetItem * /*node*/) {}

void TSchedaCatalogo::CataPanelResize() {}

void TSchedaCatalogo::StatusTimerElapsed(QTimer *timer) { graphics::ClearStatusMessage(timer, this); }

void TSchedaCatalogo::edNoteTARSOPrint(std::string & /*text*/) {}

bool HighlightGroupSymbols(graphics::TBvDrawPanel *drawPanel, scene3d::TBvDrivePanel *navPanel, int branch) {
  if (!drawPanel || !navPanel) return false;
  scene3d::TOJO *scene = navPanel->TJComp();
  if (!scene) return false;
  bool changed = false;
  for (int i = 0; i < scene->GetSymbolCount(); ++i) {
    // Every symbol of the list, whether or not the scene is ready to be shown.
    const scene3d::tj_symbol *symbol = scene->GetSymbolList().Get(i);
    if (!symbol || !symbol->elementRecord) continue;
    drawPanel->ApplyWorldWindow();
    // Branch 0 is no branch: it takes every highlight away, also from symbols whose element
    // belongs to no branch (HOLDER2 0).
    const bool flag = branch != 0 && symbol->elementRecord->holder2 == branch;
    if (scene->SetSymbolHighlight(symbol->id, flag)) changed = true;
  }
  return changed;
}

int FitListBoxHorizontalExtent(QListWidget *list) {
  if (!list) return 0;
  // The width of a text in a font never changes: a line measured before is not shaped again.
  static QString measuredFont;
  static QHash<QString, int> measured;
  const QString font = list->font().toString() + QLatin1Char('/') + QString::number(list->logicalDpiX());
  if (font != measuredFont || measured.size() > 4096) {
    measured.clear();
    measuredFont = font;
  }
  int widest = 0;
  const QFontMetrics metrics = list->fontMetrics();
  for (int i = 0; i < list->count(); ++i) {
    const QString text = list->item(i)->text();
    auto width = measured.constFind(text);
    if (width == measured.constEnd()) width = measured.insert(text, metrics.horizontalAdvance(text));
    widest = std::max(widest, *width);
  }
  const int extent = widest + 20;
  // The items' width is the list's scroll extent.
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setSizeHint(QSize(extent, metrics.height() + 2));
  return extent;
}

} // namespace fendrel::ui
