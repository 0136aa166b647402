// The main window's code-list export (menu item and report button; an empty list writes no
// file) and the maker's web links
// (contact item, logo, product-line picture): the dialogs, the messages, the files and the
// addresses opened.
#include "ui/ConfigurationFileDemo.h"

#include "config/AggregateTables.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "db/TextTables.h"
#include "platform/SafeFile.h"
#include "platform/ShellOpen.h"
#include "ui/AttributeControls.h"
#include "ui/MakerWebLinks.h"

#include "support/FailingWrites.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

TEST(MakerWebLinks, PathsByLanguageAndPage) {
  const struct {
    int language;
    const char *contact, *home, *line, *duo;
  } cases[] = {
      {1, "it/contatti", "it/", "it/FN24", "it/varnel-duo"},
      {2, "contacts", "en/", "FN24", "varnel-duo"},
      {3, "de/kontakte", "de/", "de/FN24", "de/varnel-duo"},
      {4, "fr/contacts", "fr/", "fr/FN24", "fr/varnel-duo"},
      {5, "es/contactos", "es/", "es/FN24", "es/varnel-duo"},
      {0, "contacts", "en/", "FN24", "varnel-duo"},
      {6, "contacts", "en/", "FN24", "varnel-duo"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ui::ContactPath(c.language), c.contact) << c.language;
    EXPECT_EQ(ui::HomePath(c.language), c.home) << c.language;
    EXPECT_EQ(ui::ProductLinePath(c.language, "FN24"), c.line) << c.language;
    EXPECT_EQ(ui::ProductLinePath(c.language, "VKDA"), c.duo) << c.language;
    EXPECT_EQ(ui::ProductLinePath(c.language, "VKDB"), c.duo) << c.language;
  }
  EXPECT_EQ(ui::ProductLinePath(2, "A B/é?#"), "A%20B%2F%C3%A9%3F%23");
  EXPECT_EQ(ui::MakerSiteAddress("https://www.zelvoro.example/", "de/kontakte"),
            "https://www.zelvoro.example/de/kontakte");
  EXPECT_EQ(ui::MakerSiteAddress("https://www.zelvoro.example", "contacts"),
            "https://www.zelvoro.example/contacts");
  EXPECT_EQ(ui::MakerSiteAddress("", "contacts"), "");
}

class FileCommandsOnDemo : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), error)) << error;
  }
  void TearDown() override { demo.Close(); }

  ui::TSchedaCatalogo &Window() { return *demo.window; }

  static void Click(QWidget *widget) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
  }

  test::TempDir home;
  test::TConfigurationFileDemo demo;
};

TEST_F(FileCommandsOnDemo, TheMenuItemAndTheReportButtonWriteTheSameCodeList) {
  const std::string menuFile = (home / "menu").string(), buttonFile = (home / "button.csv").string();
  demo.prompt.paths = {menuFile, buttonFile};
  Window().Action("muExportlistcodesforSorbecsv")->trigger();
  Window().findChild<QToolButton *>("btExportSorbeCSV")->click();
  const auto &shown = demo.prompt.shown;
  ASSERT_EQ(shown.size(), 4u);
  for (std::size_t k : {0u, 2u}) {
    EXPECT_EQ(shown[k].kind, "save");
    EXPECT_EQ(shown[k].text, "Zelvoro code list for Sorbe(*.csv)|*.csv");
    EXPECT_EQ(shown[k].caption, ".csv");
  }
  EXPECT_EQ(shown[1].text, "Save file " + menuFile + ".csv complete");
  EXPECT_EQ(shown[3].text, "Save file " + buttonFile + " complete");
  const std::string menuBytes = test::TConfigurationFileDemo::FileBytes(menuFile + ".csv");
  EXPECT_EQ(menuBytes, test::TConfigurationFileDemo::FileBytes(buttonFile));
  ASSERT_NE(Window().PartList(), nullptr);
  ASSERT_NE(Window().PartListTexts(), nullptr);
  EXPECT_EQ(menuBytes.empty(), Window().PartList()->empty());
  // Cancelled: no file and no message.
  demo.prompt.shown.clear();
  Window().Action("muExportlistcodesforSorbecsv")->trigger();
  EXPECT_EQ(demo.prompt.shown.size(), 1u);
}

// A configuration that orders nothing asks for no file, writes none and says so.
TEST_F(FileCommandsOnDemo, AnEmptyCodeListWritesNoFileAndSaysSo) {
  config::TAggregateTables &t = config::Aggregate();
  for (int e = 1; e < t.counts.elementCount; ++e)
    t.Element(e).enabled = 0;
  const std::string file = (home / "empty.csv").string();
  demo.prompt.paths = {file};
  Window().btExportSorbeCSVClick();
  ASSERT_EQ(demo.prompt.shown.size(), 1u);
  EXPECT_EQ(demo.prompt.shown[0].kind, "message");
  EXPECT_FALSE(core::TradText(961200).empty());
  EXPECT_EQ(demo.prompt.shown[0].text, core::TradText(961200));
  EXPECT_FALSE(fs::exists(file));
}

// A code list that cannot be saved says so in the window's language, then the file and the
// system's reason, which the user needs to mend it (a full disk); it is logged once, the old
// file stays whole and nothing is reported complete.
TEST_F(FileCommandsOnDemo, AFileErrorShowsTheFileAndTheSystemsReasonAndKeepsTheOldFile) {
  fs::create_directories(home / "taken.csv/inside");
  const fs::path kept = home / "kept.csv";
  ASSERT_TRUE(platform::WriteFileAtomically(kept, "\"OLD\";;1\r\n"));
  const struct {
    const char *what;
    fs::path file;
    int error;
    bool fullDisk;
    int language;
  } cases[] = {{"a missing folder", home / "missing/list.csv", ENOENT, false, 1},
               {"a folder in the file's place", home / "taken.csv", EISDIR, false, 2},
               {"a full disk", kept, ENOSPC, true, 3}};
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto &entry : fs::directory_iterator(home.Path()))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<std::string> before = names();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Window().TestHooks().LanguageNumberCache() = c.language;
    demo.prompt.shown.clear();
    demo.prompt.paths = {c.file.string()};
    demo.prompt.answers = {platform::PromptResult::Yes}; // replace the old file
    if (c.fullDisk) test::FailWritesOf(c.file, c.error);
    core::ScopedLogCapture log;
    Window().btExportSorbeCSVClick();
    platform::FileWriteCall() = nullptr;
    ASSERT_FALSE(demo.prompt.shown.empty());
    const auto &box = demo.prompt.shown.back();
    EXPECT_EQ(box.kind, "messagebox");
    const std::string reason = c.file.string() + ": " + std::generic_category().message(c.error);
    EXPECT_EQ(box.text, db::TradTextLang(c.language, 961180) + "\n\n" + reason);
    EXPECT_NE(box.text.rfind("x", 0), 0u);
    EXPECT_EQ(test::LinesNaming(log.Lines(), c.file.string()), 1);
    EXPECT_TRUE(log.Contains("ExportCodeList: " + reason));
  }
  EXPECT_EQ(db::TradTextLang(3, 961180), "Die Codeliste wurde nicht gespeichert.");
  EXPECT_TRUE(fs::is_directory(home / "taken.csv/inside"));
  EXPECT_EQ(test::TConfigurationFileDemo::FileBytes(kept), "\"OLD\";;1\r\n");
  EXPECT_EQ(names(), before); // no temporary left
}

// A code list the user saves onto a link is written where the link leads; when that write fails,
// the box and the log name the link and its target, where the failure is, and both stay.
TEST_F(FileCommandsOnDemo, AFailedWriteThroughALinkNamesItsTarget) {
  fs::create_directories(home / "real");
  const fs::path target = fs::canonical(home / "real") / "list.csv", link = home / "list.csv";
  ASSERT_TRUE(platform::WriteFileAtomically(target, "\"OLD\";;1\r\n"));
  fs::create_symlink("real/list.csv", link);
  Window().TestHooks().LanguageNumberCache() = 3;
  demo.prompt.shown.clear();
  demo.prompt.paths = {link.string()};
  demo.prompt.answers = {platform::PromptResult::Yes}; // replace the old file
  test::FailWritesOf(link, ENOSPC);
  core::ScopedLogCapture log;
  Window().btExportSorbeCSVClick();
  platform::FileWriteCall() = nullptr;
  const std::string reason =
      link.string() + ": " + target.string() + ": " + std::generic_category().message(ENOSPC);
  ASSERT_FALSE(demo.prompt.shown.empty());
  EXPECT_EQ(demo.prompt.shown.back().text, "Die Codeliste wurde nicht gespeichert.\n\n" + reason);
  EXPECT_TRUE(log.Contains("ExportCodeList: " + reason));
  EXPECT_EQ(test::LinesNaming(log.Lines(), target.string()), 1);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::TConfigurationFileDemo::FileBytes(target), "\"OLD\";;1\r\n");
}

// The same window on a catalogue without the row of the code list's failure.
class FileCommandsWithoutTheirTexts : public FileCommandsOnDemo {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), error, {"DELETE FROM O7_TRAD WHERE Id = 961180"})) << error;
  }
};

// Without its text row the code list's failure is said in its English words, as the question
// and the refusals of the configuration file are, in the German window too: no text number.
TEST_F(FileCommandsWithoutTheirTexts, TheCodeListsFailureIsEnglish) {
  Window().TestHooks().LanguageNumberCache() = 3;
  const fs::path file = home / "missing/list.csv";
  demo.prompt.shown.clear();
  demo.prompt.paths = {file.string()};
  Window().btExportSorbeCSVClick();
  ASSERT_FALSE(demo.prompt.shown.empty());
  EXPECT_EQ(demo.prompt.shown.back().text, "The code list was not saved.\n\n" + file.string() + ": " +
                                               std::generic_category().message(ENOENT));
}

TEST_F(FileCommandsOnDemo, TheWebLinksOpenTheMakersPagesInTheWindowsLanguage) {
  platform::ScopedShellOpenRecorder shell;
  core::ProgramSettings().MakerSiteUrl = "https://www.zelvoro.example/";
  Window().TestHooks().LanguageNumberCache() = 3;
  Window().Action("muContatti")->trigger();
  Click(Window().findChild<QLabel *>("Image13"));
  Click(Window().AttributeControls()->LinePicture());
  config::Aggregate().partListLineValue = "VKDA";
  Window().imgGeneraliClick();
  Window().TestHooks().LanguageNumberCache() = 2;
  Window().muContattiClick();
  config::Aggregate().partListLineValue = "A B";
  Window().imgGeneraliClick();
  EXPECT_EQ(shell.opened, (std::vector<std::string>{
                              "https://www.zelvoro.example/de/kontakte",
                              "https://www.zelvoro.example/de/",
                              "https://www.zelvoro.example/de/FN24",
                              "https://www.zelvoro.example/de/varnel-duo",
                              "https://www.zelvoro.example/contacts",
                              "https://www.zelvoro.example/A%20B",
                          }));
}

TEST_F(FileCommandsOnDemo, AnEmptySiteRootOpensNothingAndSaysSoOnce) {
  platform::ScopedShellOpenRecorder shell;
  core::ProgramSettings().MakerSiteUrl.clear();
  core::ScopedLogCapture log;
  Window().muContattiClick();
  EXPECT_TRUE(shell.opened.empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("MakerSiteUrl"), std::string::npos);
}

} // namespace
