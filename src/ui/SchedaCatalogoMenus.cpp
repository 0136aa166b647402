// The main window's menus, built from one table (object name, text id, handler, hidden and
// disabled flags), with the desktop's standard keys and a mnemonic for every caption; the
// captions and hints of the window in the user's language (one table of text ids and
// targets), and the language and unit menus, which change the setting and say so, without
// moving their creation-time check marks.
#include "core/Guarded.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/TextTables.h"
#include "platform/Prompt.h"
#include "platform/net/SoapClient.h"
#include "platform/qt/PlainText.h"
#include "ui/InstructionSheets.h"
#include "ui/SchedaCatalogo.h"
#include "ui/WindowText.h"
#include "ui/report/Report.h"
#include "ui/widgets/MenuMnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include <exception>
#include <string>

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kEffectAtNextStartText = 628; // "The change takes effect the next time the program starts."
// "The unit of measure applies from now on and stays for the next starts."
constexpr int kUnitInForceText = 961120;
// The drawing sheet's note on the unit of its dimensions: millimetres, feet.
constexpr int kDimensionsInMillimetresText = 204626;
constexpr int kDimensionsInFeetText = 961121;

using TMenuSlot = void (TSchedaCatalogo::*)();

struct TMenuRow {
  const char *menu; // the menu the item belongs to
  const char *name; // the item's object name; null for the menu itself
  const char *text; // the design text (replaced by the translated caption at creation)
  TMenuSlot slot;   // the handler, null for items a later part of the window connects
  bool hidden;
  bool disabled;
  bool checkable;
};

// Menus and items in the window's order.
const TMenuRow kMenuRows[] = {
    {"mainFile", nullptr, "File", nullptr, false, false, false},
    {"mainFile", "muOpen", "Open", &TSchedaCatalogo::muOpenClick, false, false, false},
    {"mainFile", "muSave", "Save", &TSchedaCatalogo::muSaveClick, false, false, false},
    {"mainFile", "muExit", "Exit", &TSchedaCatalogo::btAnnullaClick, false, false, false},
    {"mainDIALux", nullptr, "DIALux", nullptr, false, false, false},
    {"mainDIALux", "muUsainDIALux", "Use in DIALux", &TSchedaCatalogo::muUsainDIALuxClick, false, false,
     false},
    {"mainDIALux", "muSalvafileDIALux", "Save DIALux file", &TSchedaCatalogo::muSalvafileDIALuxClick, false,
     false, false},
    {"mainDIALux", "muSalvafileFotometrici", "Save photometric files…",
     &TSchedaCatalogo::muSalvafileFotometriciClick, false, false, false},
    {"mainLingua", nullptr, "Language", nullptr, false, false, false},
    {"mainLingua", "muIT", "Italiano", &TSchedaCatalogo::setITclick, false, false, true},
    {"mainLingua", "muEN", "English", &TSchedaCatalogo::setENclick, false, false, true},
    {"mainLingua", "muDE", "Deutsch", &TSchedaCatalogo::setDEclick, false, false, true},
    {"mainLingua", "muFR", "Français", &TSchedaCatalogo::setFRclick, false, false, true},
    {"mainLingua", "muES", "Español", &TSchedaCatalogo::setESclick, false, false, true},
    {"mainUnitaMisura", nullptr, "Unit of measure", nullptr, false, false, false},
    {"mainUnitaMisura", "muMetrico", "Metric", &TSchedaCatalogo::muMetricoClick, false, false, true},
    {"mainUnitaMisura", "muImperiale", "Imperial", &TSchedaCatalogo::muImperialeClick, false, false, true},
    {"mainSorbe", nullptr, "Sorbe", nullptr, false, false, false},
    {"mainSorbe", "muExportlistcodesforSorbecsv", "Export code list for Sorbe (csv)",
     &TSchedaCatalogo::muExportlistcodesforSorbecsvClick, false, false, false},
    {"mainDWFi", nullptr, "Download", nullptr, false, false, false},
    {"mainDWFi", "muDownLoadFI", "Instruction sheet", &TSchedaCatalogo::muDownLoadFIClick, false, false,
     false},
    {"mainAiuto", nullptr, "?", nullptr, false, false, false},
    {"mainAiuto", "muHelp", "Help", nullptr, true, false, false},
    {"mainAiuto", "muFeedback", "Feedback", nullptr, true, false, false},
    {"mainAiuto", "muContatti", "Contacts", &TSchedaCatalogo::muContattiClick, false, false, false},
    {"mainAiuto", "muConfiguratoreTarsoWeb", "Web configurator", nullptr, true, true, false},
    {"mainAiuto", "N2", "About", nullptr, true, false, false},
};

// The desktop's standard keys of the commands that have one (printing is the report pages'
// print buttons').
const struct {
  const char *name;
  QKeySequence::StandardKey key;
} kStandardKeys[] = {
    {"muOpen", QKeySequence::Open},
    {"muSave", QKeySequence::Save},
    {"muExit", QKeySequence::Quit},
};

enum class TTarget { Caption, Hint };

struct TCaptionRow {
  int id;
  bool user; // a user text (O7_TRAU)
  const char *target;
  TTarget kind;
};

constexpr TTarget C = TTarget::Caption;
constexpr TTarget H = TTarget::Hint;

// The captions and hints the window takes in the user's language at its creation.
const TCaptionRow kCaptionRows[] = {
    {90730, false, "pgMainConf", C},
    {91221, false, "cfReport", C},
    {204016, false, "cfReportDraw", C},
    {15110, false, "lbCodice", C},
    {70136, false, "Label6", C},
    {70137, false, "Label5", C},
    {3790, false, "lbSorgenti", C},
    {70138, false, "Label2", C},
    {80417, false, "lbPagina", C},
    {200875, false, "QRLabel1", C},
    {204007, false, "QRLabel2", C},
    {204013, false, "QRLabel7", C},
    {203914, false, "QRLabel21", C},
    {204012, false, "QRLabel4", C},
    {204298, false, "lbNota1", C},
    {204298, false, "lbNota11", C},
    {204299, false, "lbNota2", C},
    {204299, false, "lbNota22", C},
    {204300, false, "lbNota3", C},
    {204300, false, "lbNota33", C},
    {9148, false, "lbLoading", C},
    {91036, false, "mainFile", C},
    {28212, false, "mainLingua", C},
    {204020, false, "muOpen", C},
    {204021, false, "muSave", C},
    {4178, false, "muExit", C},
    {28202, false, "muIT", C},
    {28203, false, "muEN", C},
    {28205, false, "muDE", C},
    {28204, false, "muFR", C},
    {28206, false, "muES", C},
    {204325, false, "mainUnitaMisura", C},
    {204326, false, "muMetrico", C},
    {204327, false, "muImperiale", C},
    {204328, false, "muExportlistcodesforSorbecsv", C},
    {204328, false, "btExportSorbeCSV", H},
    {4130, false, "N2", C},
    {2810, false, "muHelp", C},
    {204017, false, "muFeedback", C},
    {204018, false, "muContatti", C},
    {204032, false, "muUsainDIALux", C},
    {204031, false, "muSalvafileDIALux", C},
    {961100, false, "muSalvafileFotometrici", C},
    {204033, false, "muConfiguratoreTarsoWeb", C},
    {204208, false, "mainDWFi", C},
    {204209, false, "muDownLoadFI", C},
    {800, false, "CataPanel", C},
    {800, false, "Panel10", C},
    {800, false, "Panel12", C},
    {800, false, "Panel6", C},
    {800, false, "Panel13", C},
    {800, false, "Panel8", C},
    {800, false, "Panel15", C},
    {800, false, "Panel2", C},
    {70139, false, "PannelloImmagine", C},
    {70140, false, "PannelloDisegno", C},
    // The boxes that load each picture say which one in the panel's own words.
    {70139, false, "CheckFotografia", C},
    {70140, false, "CheckDisegno", C},
    {70141, false, "v", C},
    {70143, false, "Panel7", C},
    {3826, false, "spExpandAttr", H},
    {91201, false, "SpeedButton1", H},
    {70145, false, "sbPunta", H},
    {8410, false, "sbVisFit", H},
    {8411, false, "sbVisPag", H},
    {8412, false, "sbAvvia", H},
    {8414, false, "sbImpPrint", H},
    {204009, false, "btPrintPDF", H},
    {70146, false, "btPtInserimento", C},
    {3862, false, "btGanci", C},
    {5, true, "btOk", C},
    {2, true, "btAnnulla", C},
    {3840, false, "btDisegna", C},
    {91217, false, "lbTitGraUp", C},
    {70001, false, "imAtt0", H},
    {70002, false, "imAtt1", H},
    {70003, false, "imAtt2", H},
    {2001, false, "imAtt3", H},
    {70005, false, "imAtt4", H},
    {3025, false, "imAtt5", H},
    {70007, false, "imAtt6", H},
    {70008, false, "imTVal0", H},
    {70009, false, "imTVal1", H},
    {70010, false, "imTVal2", H},
};

// Texts copied from another target once that one is set: (copy, source, kind).
struct TCopyRow {
  const char *copy;
  const char *source;
  TTarget kind;
};
const TCopyRow kCopyRows[] = {
    {"lbPagina2", "lbPagina", C},     {"QRLabel3", "QRLabel1", C}, {"QRLabel5", "QRLabel2", C},
    {"QRLabel22", "QRLabel2", C},     {"QRLabel6", "QRLabel4", C}, {"sbVisFit2", "sbVisFit", H},
    {"sbVisPag2", "sbVisPag", H},     {"sbAvvia2", "sbAvvia", H},  {"sbImpPrint2", "sbImpPrint", H},
    {"btPrintPDF2", "btPrintPDF", H},
};

} // namespace

QAction *TSchedaCatalogo::Action(const char *name) const { return findChild<QAction *>(QString(name)); }

void TSchedaCatalogo::BuildMenus() {
  muConfi = menuBar();
  muConfi->setObjectName("muConfi");
  QMenu *menu = nullptr;
  for (const TMenuRow &row : kMenuRows) {
    if (!row.name) {
      menu = muConfi->addMenu(QString::fromUtf8(row.text));
      menu->setObjectName(row.menu);
      continue;
    }
    QAction *action = menu->addAction(QString::fromUtf8(row.text));
    action->setObjectName(row.name);
    action->setCheckable(row.checkable);
    action->setVisible(!row.hidden);
    action->setEnabled(!row.disabled);
    // A click toggles a checkable item's mark: it goes back to the mark set at creation, which
    // no handler moves.
    if (row.checkable)
      connect(action, &QAction::triggered, action,
              [action] { action->setChecked(action->property("mark").toBool()); });
    if (row.slot) connect(action, &QAction::triggered, this, row.slot);
  }
  for (const auto &standard : kStandardKeys)
    Action(standard.name)->setShortcuts(standard.key);
  EnableMenuBarKeyboard(muConfi);
  AssignMenuMnemonics(muConfi);
}

namespace {

QObject *FindTarget(QObject *window, const char *name) {
  if (window->objectName() == name) return window;
  return window->findChild<QObject *>(QString(name));
}

void SetTargetText(QObject *target, const QString &text, TTarget kind, QTabWidget *pages) {
  if (kind == TTarget::Hint) {
    if (auto *action = qobject_cast<QAction *>(target))
      action->setToolTip(platform::PlainToolTip(text));
    else if (auto *widget = qobject_cast<QWidget *>(target))
      widget->setToolTip(platform::PlainToolTip(text));
    // A button that shows a picture is named by its hint.
    if (auto *button = qobject_cast<QAbstractButton *>(target)) button->setAccessibleName(text);
    return;
  }
  // Menus, buttons, group boxes, tabs and the labels that name a control (a buddy) take an "&"
  // for a mnemonic's marker: a catalogue text keeps its own, as the other labels show it.
  const QString caption = LiteralCaption(text);
  if (auto *action = qobject_cast<QAction *>(target))
    action->setText(caption);
  else if (auto *reportLabel = qobject_cast<report::TReportLabel *>(target))
    reportLabel->Caption = text;
  else if (auto *menu = qobject_cast<QMenu *>(target))
    menu->setTitle(caption);
  else if (auto *label = qobject_cast<QLabel *>(target))
    label->setText(label->buddy() ? caption : text);
  else if (auto *button = qobject_cast<QAbstractButton *>(target))
    button->setText(caption);
  else if (auto *box = qobject_cast<QGroupBox *>(target))
    box->setTitle(caption);
  else if (auto *page = qobject_cast<QWidget *>(target); page && pages->indexOf(page) >= 0)
    pages->setTabText(pages->indexOf(page), caption);
}

QString TargetText(QObject *target, TTarget kind, QTabWidget *pages) {
  if (kind == TTarget::Hint) {
    if (auto *action = qobject_cast<QAction *>(target)) return platform::PlainToolTipText(action->toolTip());
    if (auto *widget = qobject_cast<QWidget *>(target)) return platform::PlainToolTipText(widget->toolTip());
    return {};
  }
  if (auto *label = qobject_cast<QLabel *>(target))
    return label->buddy() ? ShownCaption(label->text()) : label->text();
  if (auto *reportLabel = qobject_cast<report::TReportLabel *>(target)) return reportLabel->Caption;
  if (auto *button = qobject_cast<QAbstractButton *>(target)) return ShownCaption(button->text());
  if (auto *page = qobject_cast<QWidget *>(target); page && pages->indexOf(page) >= 0)
    return ShownCaption(pages->tabText(pages->indexOf(page)));
  return {};
}

} // namespace

void TSchedaCatalogo::TranslateCaptions() {
  const int language = LanguageNumberCache();
  for (const TCaptionRow &row : kCaptionRows) {
    QObject *target = FindTarget(this, row.target);
    if (!target) continue;
    SetTargetText(target,
                  QString::fromStdString(row.user ? WindowUserText(row.id, TMissingText::Empty, language)
                                                  : WindowText(row.id, TMissingText::Empty, language)),
                  row.kind, pc_zV_Conf);
  }
  for (const TCopyRow &row : kCopyRows) {
    QObject *source = FindTarget(this, row.source);
    QObject *copy = FindTarget(this, row.copy);
    if (source && copy) SetTargetText(copy, TargetText(source, row.kind, pc_zV_Conf), row.kind, pc_zV_Conf);
  }
  ShowDimensionsNote();
  // The captions in the user's language get their mnemonics.
  AssignMenuMnemonics(muConfi);
}

// The drawing sheet's labels read in the unit of measure in force, and its note says which.
void TSchedaCatalogo::ShowDimensionsNote() {
  auto *note = findChild<report::TReportLabel *>(QStringLiteral("lbNota00"));
  if (!note) return;
  const bool feet = core::ProgramSettings().UnitaMisura == 1;
  note->Caption =
      QString::fromStdString(WindowText(feet ? kDimensionsInFeetText : kDimensionsInMillimetresText,
                                        TMissingText::Empty, LanguageNumberCache()));
}

void TSchedaCatalogo::CheckLanguageAndUnit() {
  static const char *const languages[] = {"muIT", "muEN", "muDE", "muFR", "muES"};
  static const char *const units[] = {"muMetrico", "muImperiale"};
  const auto &s = core::ProgramSettings();
  const auto mark = [this](const char *name) {
    QAction *action = Action(name);
    action->setProperty("mark", true);
    action->setChecked(true);
  };
  if (s.Lingua >= 0 && s.Lingua < 5) mark(languages[s.Lingua]);
  if (s.UnitaMisura >= 0 && s.UnitaMisura < 2) mark(units[s.UnitaMisura]);
}

namespace {

// The notice after a change of language or unit, in an information box with one OK button,
// also the default one.
void ShowChangeNotice(int textId, int languageNumber) {
  platform::Prompt().MessageBox(WindowText(textId, TMissingText::Empty, languageNumber), "",
                                platform::PromptButtons::Ok, platform::PromptIcon::Information);
}

} // namespace

void TSchedaCatalogo::ChangeLanguage(int language) {
  auto &s = core::ProgramSettings();
  if (s.Lingua == language) return;
  s.Lingua = language;
  // The window keeps the texts it took at its creation until the next start.
  ShowChangeNotice(kEffectAtNextStartText, language + 1);
}

void TSchedaCatalogo::ChangeUnit(int unit) {
  auto &s = core::ProgramSettings();
  if (s.UnitaMisura == unit) return;
  s.UnitaMisura = unit;
  // Every reader takes the unit at once: the entry check, the labels and the exports. What the
  // window shows was made in the old one (the controls with their captions and limits, the
  // element groups whose side lengths place the labels, the description), so it is made again
  // now, before the user types a length that would be read in one unit beside a caption in the
  // other.
  ShowDimensionsNote();
  RebuildComposition();
  if (QWidget *page = pc_zV_Conf->currentWidget(); page == cfReport)
    PostConfiguratorMessage(this, kCodeReport1);
  else if (page == cfReportDraw)
    PostConfiguratorMessage(this, kCodeDrawingReport);
  ShowChangeNotice(kUnitInForceText, s.Lingua + 1);
}

void TSchedaCatalogo::setITclick() { ChangeLanguage(0); }
void TSchedaCatalogo::setENclick() { ChangeLanguage(1); }
void TSchedaCatalogo::setDEclick() { ChangeLanguage(2); }
void TSchedaCatalogo::setFRclick() { ChangeLanguage(3); }
void TSchedaCatalogo::setESclick() { ChangeLanguage(4); }
void TSchedaCatalogo::muMetricoClick() { ChangeUnit(0); }
void TSchedaCatalogo::muImperialeClick() { ChangeUnit(1); }

void TSchedaCatalogo::muDownLoadFIClick() {
  core::Guarded("Error DownLoadFI", [&] {
    if (!htt1) htt1 = std::make_unique<platform::TSoapClient>();
    DownloadInstructionSheets(*htt1, webservices::InstructionSheetSettings(), LoadedFamilyCode());
  });
}

} // namespace fendrel::ui
