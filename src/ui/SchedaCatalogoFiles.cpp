// The main window's ways out and back in: saving and opening configuration files (from the
// menu and, for opening, from the command line), the code list for the Sorbe tool (menu item
// and report button) and the maker's web pages (contact item, logo, product-line picture).
// The document itself is built, read and restored in config/document/, the addresses in
// MakerWebLinks.cpp; here are its dialogs, messages and the module check lists on the screen.
// No exception leaves a handler.
#include "core/Guarded.h"
#include "ui/AttributeControls.h"
#include "ui/MakerWebLinks.h"
#include "ui/OverwriteQuestion.h"
#include "ui/SchedaCatalogo.h"
#include "ui/WaitCursor.h"

#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/GenerationLoop.h"
#include "config/PartList.h"
#include "config/document/ConfSaveReader.h"
#include "config/document/ConfigurationFile.h"
#include "config/document/ConfigurationRefusals.h"
#include "config/document/ConfigurationRestore.h"
#include "core/CommandLineFile.h"
#include "core/Log.h"
#include "core/PowerModules.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "db/TextTables.h"
#include "platform/IniFile.h"
#include "platform/Interruption.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "platform/ShellOpen.h"
#include "platform/TextCodec.h"
#include "ui/WindowText.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <exception>
#include <filesystem>
#include <utility>

namespace fendrel::ui {

namespace {

// Texts by number.
constexpr int kNotSavedText = 9425; // the configuration file could not be saved
// The user's settings store that the start did not read: %1 the file, %2 the reason (one of a
// file's reasons, platform/Reason.h).
constexpr platform::TReasonKind kSettingsStoreNotReadReason{
    961151, "The settings file %1 was not read: %2. It is left as it is, and the settings of this session "
            "are not saved in it."};
// A settings file a write of which was not made: %1 the file, %2 the reason (past the bound, or
// the system's refusal: platform/IniFile.h), %3 the settings it did not keep.
constexpr platform::TReasonKind kSettingsFileNotWrittenReason{
    961160, "The settings file %1 was not written: %2. It is left as it is, and these settings are not "
            "kept in it: %3."};

// The configuration dialogs' filter and default extension. A name without extension gets
// .zvu, so both dialogs list .zvu beside the older .zvl: the open dialog shows what the save
// dialog wrote. The command line and a second start's hand-over open both as well.
constexpr const char *kConfigurationFilter =
    "Fendrel Orlan 24 Recessed Configuration (*.zvu *.zvl)|*.zvu;*.zvl";
constexpr const char *kConfigurationExtension = ".zvu";
constexpr const char *kCodeListFilter = "Zelvoro code list for Sorbe(*.csv)|*.csv";
constexpr const char *kCodeListExtension = ".csv";
// "The code list is empty: no file was written."
constexpr int kEmptyCodeListText = 961200;
// Above the file and the system's reason; a catalogue without the row says it in English.
constexpr int kCodeListNotSavedText = 961180;
constexpr const char *kCodeListNotSavedWords = "The code list was not saved.";
// The words "line" and "column" of the reason a configuration file could not be read.
constexpr int kLineWordText = 961050;
constexpr int kColumnWordText = 961051;
// A file saved for another luminaire: which luminaire the file and the window are for, and
// whether to apply it all the same; a catalogue without these rows asks in English.
constexpr platform::TReasonKind kOtherLuminaireFileText{
    961130, "The configuration file %1 was saved for the luminaire %2."};
constexpr platform::TReasonKind kWindowLuminaireText{961131, "This window configures the luminaire %1."};
constexpr platform::TReasonKind kApplyAllTheSameText{
    961132, "Apply its values all the same? Only the values both luminaires share would be taken over; No "
            "leaves the configuration as it is."};
// The most of a file's luminaire code that a message or the log quotes.
constexpr std::size_t kQuotedCodeCharacters = 80;

// A picture that acts as a button: a left click calls the handler.
class TClickFilter : public QObject {
public:
  TClickFilter(QObject *parent, std::function<void()> onClick)
      : QObject(parent), onClick_(std::move(onClick)) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonRelease && onClick_) onClick_();
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> onClick_;
};

// The module check lists of the attribute controls, filled from an opened configuration. While
// it lives the controls know a configuration is being applied: a checked list then only notes
// the power filter and leaves the generation to the open command.
class TScreenModuleCheckLists : public config::TModuleCheckLists {
public:
  explicit TScreenModuleCheckLists(TAttributeControls &controls) : controls_(controls) {
    controls_.ApplyingConfiguration = true;
  }
  ~TScreenModuleCheckLists() override { controls_.ApplyingConfiguration = false; }
  TScreenModuleCheckLists(const TScreenModuleCheckLists &) = delete;
  TScreenModuleCheckLists &operator=(const TScreenModuleCheckLists &) = delete;

  void Restore(const std::string &code, const std::vector<config::TModuleCheck> &entries) override {
    QListWidget *list = nullptr;
    for (const TAttributeControlRecord &record : controls_.Records())
      if (record.CheckList && record.CheckList->objectName().toStdString() == code) {
        list = record.CheckList;
        break;
      }
    if (!list) return;
    {
      const QSignalBlocker quiet(list);
      list->clear();
      for (const config::TModuleCheck &entry : entries) {
        auto *listItem = new QListWidgetItem(QString::fromStdString(entry.item), list);
        listItem->setFlags(listItem->flags() | Qt::ItemIsUserCheckable);
        listItem->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
      }
    }
    controls_.CheckListClickCheck(list, nullptr);
  }

private:
  TAttributeControls &controls_;
};

// Whether the configuration string may be applied to the loaded luminaire: always when it names
// none or the loaded one. A file saved for another luminaire would set only the values the two
// happen to share and order a product nobody configured: the user is told which luminaire each
// is, and nothing is applied unless the user answers Yes (Enter, Esc and closing the box answer
// No). Yes keeps the way open for a file of a renamed or related luminaire.
bool ApplyToLoadedLuminaire(const std::string &fileName, const std::string &configuration,
                            int languageNumber) {
  const std::string fileCode = config::ConfigurationStringAggregate(configuration);
  if (fileCode.empty() || !config::Aggregate().Allocated()) return true;
  const std::string &loadedCode = config::Aggregate().Header().name;
  if (config::SameAggregateCode(fileCode, loadedCode)) return true;
  std::string quoted = platform::Utf8Left(fileCode, kQuotedCodeCharacters);
  if (quoted.size() < fileCode.size()) quoted += "\u2026";
  const auto text = [languageNumber](const platform::TReasonKind &kind,
                                     std::vector<platform::TReason> values) {
    return WindowReason(platform::TReason(kind, std::move(values)), languageNumber);
  };
  const std::string question = text(kOtherLuminaireFileText, {fileName, quoted}) + "\n" +
                               text(kWindowLuminaireText, {loadedCode}) + "\n\n" +
                               text(kApplyAllTheSameText, {});
  bool apply = false;
  {
    // The question is the user's to answer: the arrow, not the hourglass of the open command.
    const TOverrideCursor arrow(Qt::ArrowCursor);
    apply = platform::Prompt().MessageBox(question, "", platform::PromptButtons::YesNoDefaultNo,
                                          platform::PromptIcon::Warning) == platform::PromptResult::Yes;
  }
  core::LogLine("OpenConfigurationFile: " + fileName + " was saved for " + quoted + ", not for " +
                loadedCode + (apply ? ": applied on the user's word" : ": not applied"));
  return apply;
}

} // namespace

void TSchedaCatalogo::ConnectFileCommands() {
  if (auto *button = findChild<QToolButton *>("btExportSorbeCSV"))
    connect(button, &QToolButton::clicked, this, &TSchedaCatalogo::btExportSorbeCSVClick);
  Image13->installEventFilter(new TClickFilter(Image13, [this] { Image13Click(); }));
  if (attributeControls_ && attributeControls_->LinePicture()) {
    QLabel *picture = attributeControls_->LinePicture();
    picture->installEventFilter(new TClickFilter(picture, [this] { imgGeneraliClick(); }));
  }
}

// ---- configuration file

void TSchedaCatalogo::muSaveClick() {
  core::Guarded("muSaveClick", [this] {
    const std::optional<std::string> name =
        platform::Prompt().SaveFileName(kConfigurationFilter, kConfigurationExtension, "");
    if (!name || !ConfirmReplaceFile(*name)) return;
    TWaitCursor hourglass;
    WriteConfigurationFile(*name);
  });
}

void TSchedaCatalogo::muOpenClick() {
  core::Guarded("muOpenClick", [this] {
    const std::optional<std::string> name =
        platform::Prompt().OpenFileName(kConfigurationFilter, kConfigurationExtension);
    if (name) OpenConfigurationFile(*name);
  });
}

bool TSchedaCatalogo::WriteConfigurationFile(const std::string &fileName) {
  TWaitCursor hourglass;
  languageNumberCache_ = config::LanguageNumber();
  bool saved = false;
  // The system's words for a write that failed (a full disk), which the user needs to mend it.
  std::string reason;
  try {
    const QDateTime when =
        testHooks_.configurationClock ? testHooks_.configurationClock() : QDateTime::currentDateTime();
    const std::string document = config::BuildConfigurationDocument(
        config::CurrentConfigurationWriteContext(LanguageNumberCache(), when));
    saved = !document.empty() && config::SaveConfigurationFile(fileName, document, reason);
  } catch (const std::exception &e) {
    core::LogLine("WriteConfigurationFile: " + fileName + ": " + e.what());
  }
  if (!saved) {
    std::string text = WindowText(kNotSavedText, TMissingText::IdMarker, LanguageNumberCache());
    if (!reason.empty()) {
      core::LogLine("WriteConfigurationFile: " + fileName + ": " + reason);
      text += "\n\n" + fileName + ": " + reason;
    }
    platform::Prompt().MessageBox(text, "", platform::PromptButtons::Ok, platform::PromptIcon::Error);
  }
  return saved;
}

bool TSchedaCatalogo::ReadConfSave(const std::string &text, std::string &configuration,
                                   const std::string &fileName) {
  config::TConfSaveError error;
  if (config::ReadConfSaveText(text, configuration, error)) return true;
  if (error.interrupted) {
    core::LogLine("OpenConfigurationFile: " + fileName + ": " + error.message);
    return false;
  }
  // The reason first, where the user sees it; the document, which may be long, goes into
  // the message's details.
  std::string reason = "ERRORE CARICO XML: ";
  if (!fileName.empty()) reason += fileName + ", ";
  reason += WindowText(kLineWordText, TMissingText::IdMarker, LanguageNumberCache()) + " " +
            std::to_string(error.line) + ", " +
            WindowText(kColumnWordText, TMissingText::IdMarker, LanguageNumberCache()) + " " +
            std::to_string(error.column) + ": " + error.message;
  core::LogLine(reason);
  platform::Prompt().ShowDetailedMessage(reason, text);
  return true;
}

bool TSchedaCatalogo::ApplyConfigurationString(const std::string &configuration, std::string &lineValue) {
  if (!attributeControls_) return config::ApplyConfigurationText(configuration, lineValue, nullptr);
  TScreenModuleCheckLists checkLists(*attributeControls_);
  return config::ApplyConfigurationText(configuration, lineValue, &checkLists);
}

void TSchedaCatalogo::OpenConfigurationFile(const std::string &fileName) {
  if (testHooks_.openConfigurationFile) {
    testHooks_.openConfigurationFile(fileName);
    return;
  }
  core::Guarded("OpenConfigurationFile", [&] {
    TWaitCursor hourglass;
    if (commandLineOpen_) IntControlCreate();
    // A hostile file is refused before it is read or split whole, with its name and why.
    const auto refuse = [&](const platform::TReason &why) { RefuseConfigurationFile(fileName, why); };
    // A termination signal stops a long read; the loop then closes the program, and no box
    // stands in its way.
    const auto interrupted = [&] {
      if (!platform::InterruptionRequested()) return false;
      core::LogLine("OpenConfigurationFile: " + fileName + ": " + config::kReadingInterrupted);
      return true;
    };
    if (const platform::TReason why = config::ConfigurationFileRefusal(fileName); !why.Empty())
      return refuse(why);
    std::string bytes;
    if (const platform::TReason why = config::ReadConfigurationFileBytes(fileName, bytes); !why.Empty())
      return interrupted() ? void() : refuse(why);
    std::string configuration;
    const std::string text = config::DecodeConfigurationFile(bytes);
    bytes = std::string();
    if (interrupted() || !ReadConfSave(text, configuration, fileName)) return;
    if (const platform::TReason why = config::ConfigurationStringRefusal(configuration); !why.Empty())
      return refuse(why);
    if (interrupted() || !ApplyToLoadedLuminaire(fileName, configuration, LanguageNumberCache())) return;
    std::string lineValue;
    ApplyConfigurationString(configuration, lineValue);
    if (config::Aggregate().Allocated()) {
      config::RunGenerationLoop();
      if (core::PowerModules().PowerFilterActive) config::RunGenerationLoop();
    }
    selectedBranch_ = 1;
    PostConfiguratorMessage(this, kCodeRebuild);
    PostConfiguratorMessage(this, kCodeFollowSelection);
    if (commandLineOpen_ || !attributeControls_) return;
    QTreeWidget *branches = attributeControls_->Tree(1);
    if (branches->topLevelItemCount() > 0) branches->setCurrentItem(branches->topLevelItem(0));
    attributeControls_->TT1MouseDown(branches, branches->currentItem());
    QTreeWidget *elements = attributeControls_->Tree(2);
    attributeControls_->TT1MouseDown(elements, elements->currentItem());
  });
}

void TSchedaCatalogo::RefuseConfigurationFile(const std::string &fileName, const platform::TReason &why) {
  const platform::TReason refusal(config::kFileNotOpenedReason, {fileName, why});
  core::LogLine("OpenConfigurationFile: " + refusal.English());
  platform::Prompt().MessageBox(WindowReason(refusal, LanguageNumberCache()), "", platform::PromptButtons::Ok,
                                platform::PromptIcon::Error);
}

void TSchedaCatalogo::SayUnreadSettingsStore() {
  // The start went on without the user's settings store, which the log named: the user is told
  // too, as the settings chosen in this session will not be there at the next start.
  const std::filesystem::path store = platform::RegistryFile(platform::RegistryRoot::CurrentUser);
  const platform::TReason why = platform::TIniFile(store).Refusal();
  if (why.Empty()) return;
  platform::Prompt().MessageBox(
      WindowReason(platform::TReason(kSettingsStoreNotReadReason, {store.string(), why}),
                   LanguageNumberCache()),
      "", platform::PromptButtons::Ok, platform::PromptIcon::Warning);
}

void TSchedaCatalogo::WatchUnwrittenSettingsFiles() {
  watchingUnwrittenSettings_ = true;
  // A write may come inside any command, on any thread: the box waits for the window's next
  // turn.
  platform::SetUnwrittenSettingsSink([window = QPointer<TSchedaCatalogo>(this)] {
    if (window)
      QMetaObject::invokeMethod(
          window.data(),
          [window] {
            if (window) window->SayUnwrittenSettingsFiles();
          },
          Qt::QueuedConnection);
  });
  // Those of the start, before the window showed.
  SayUnwrittenSettingsFiles();
}

void TSchedaCatalogo::SayUnwrittenSettingsFiles() {
  // A close that a termination signal asked for has nobody to answer a box; the log has named
  // each file.
  if (platform::InterruptionRequested()) {
    platform::TakeUnsaidUnwrittenSettingsFiles();
    return;
  }
  // Not inside another box or dialog, whose question it would stand in front of: once the
  // window takes commands again.
  if (QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1) {
    QTimer::singleShot(200, this, &TSchedaCatalogo::SayUnwrittenSettingsFiles);
    return;
  }
  const int language = LanguageNumberCache();
  const auto worded = [language](const platform::TReason &reason) { return WindowReason(reason, language); };
  // A file is named once in the session, at its first refusal; the close names what no box
  // has named yet, its own settings and those of later refusals in the session.
  const std::vector<platform::TUnwrittenSettingsFile> unsaid =
      closed_ ? platform::TakeUnsaidUnwrittenSettingsFiles() : platform::TakeNewlyUnwrittenSettingsFiles();
  for (const platform::TUnwrittenSettingsFile &unwritten : unsaid) {
    const std::string settings = platform::SettingNames(unwritten.settings, worded);
    platform::Prompt().MessageBox(
        worded(platform::TReason(kSettingsFileNotWrittenReason,
                                 {unwritten.file.string(), unwritten.why, settings})),
        "", platform::PromptButtons::Ok, platform::PromptIcon::Warning);
  }
}

void TSchedaCatalogo::OpenNamedConfigurationFile(const std::string &fileName) {
  core::Guarded("OpenNamedConfigurationFile", [&] {
    // The dialog offers only existing configuration files; a name from outside is checked for
    // both, and the user told which it is not.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(fileName), ec))
      return RefuseConfigurationFile(fileName, platform::TReason(config::kMissingFileReason));
    if (!core::IsConfigurationFileName(fileName))
      return RefuseConfigurationFile(fileName, platform::TReason(config::kNotConfigurationFileReason));
    OpenConfigurationFile(fileName);
  });
}

void TSchedaCatalogo::OpenHandedOverFile(const std::string &fileName) {
  handedOverFiles_.push_back(fileName);
  if (!handOverTimer_) {
    handOverTimer_ = new QTimer(this);
    handOverTimer_->setObjectName("tmHandOver");
    handOverTimer_->setInterval(50);
    connect(handOverTimer_, &QTimer::timeout, this, &TSchedaCatalogo::OpenHandedOverFilesWhenIdle);
  }
  handOverTimer_->start();
}

void TSchedaCatalogo::OpenHandedOverFilesWhenIdle() {
  // File > Open is chosen only where the window takes commands: not before its first show, not
  // while a box or dialog waits for the user, not inside a wait that turns the loop.
  if (!shownOnce_ || QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1) return;
  handOverTimer_->stop();
  const std::vector<std::string> files = std::exchange(handedOverFiles_, {});
  for (const std::string &name : files)
    OpenNamedConfigurationFile(name);
}

// ---- code list

void TSchedaCatalogo::ExportCodeListCommand() {
  if (!partList_) partList_ = std::make_unique<config::TPartList>();
  if (!partListTexts_) partListTexts_ = std::make_unique<std::vector<std::string>>();
  config::FreePartList(partList_, false);
  partListTexts_->clear();
  config::BuildPartList(*partList_, false);
  if (!config::CodeListHasLines(*partList_)) {
    platform::Prompt().ShowMessage(core::TradText(kEmptyCodeListText));
    return;
  }
  const std::optional<std::string> name =
      platform::Prompt().SaveFileName(kCodeListFilter, kCodeListExtension, "");
  if (!name || !ConfirmReplaceFile(*name)) return;
  try {
    config::ExportCodeList(*partList_, std::filesystem::path(*name));
  } catch (const std::filesystem::filesystem_error &e) {
    // The file (and a link's target, where the write failed) and the system's words, which the
    // user needs to mend it (a full disk).
    std::string reason = e.path1().string() + ": ";
    if (!e.path2().empty()) reason += e.path2().string() + ": ";
    reason += e.code().message();
    core::LogLine("ExportCodeList: " + reason);
    platform::Prompt().MessageBox(
        WindowTextOr(kCodeListNotSavedText, kCodeListNotSavedWords, LanguageNumberCache()) + "\n\n" + reason,
        "", platform::PromptButtons::Ok, platform::PromptIcon::Error);
    return;
  }
  platform::Prompt().ShowMessage("Save file " + *name + " complete");
}

void TSchedaCatalogo::muExportlistcodesforSorbecsvClick() {
  core::Guarded("muExportlistcodesforSorbecsvClick", [this] { ExportCodeListCommand(); });
}

void TSchedaCatalogo::btExportSorbeCSVClick() {
  core::Guarded("btExportSorbeCSVClick", [this] { ExportCodeListCommand(); });
}

// ---- web links

void TSchedaCatalogo::OpenMakerPage(const std::string &path) {
  const std::string address = MakerSiteAddress(core::ProgramSettings().MakerSiteUrl, path);
  if (address.empty()) {
    core::LogLine("[WebServices] MakerSiteUrl is empty: the page " + path + " is not opened");
    return;
  }
  // Shell errors (no browser, no network) are not reported.
  platform::ShellOpen(address);
}

void TSchedaCatalogo::muContattiClick() {
  core::Guarded("muContattiClick", [this] { OpenMakerPage(ContactPath(LanguageNumberCache())); });
}

void TSchedaCatalogo::Image13Click() {
  core::Guarded("Image13Click", [this] { OpenMakerPage(HomePath(LanguageNumberCache())); });
}

void TSchedaCatalogo::imgGeneraliClick() {
  core::Guarded("imgGeneraliClick", [this] {
    const std::string line =
        config::Aggregate().Allocated() ? config::Aggregate().partListLineValue : std::string();
    OpenMakerPage(ProductLinePath(LanguageNumberCache(), line));
  });
}

} // namespace fendrel::ui
