// The main window's code-list export (menu item and report button; an empty list writes no
// file) and the maker's web links
// (contact item, logo, product-line picture): the dialogs, the messages, the files and the
// addresses opened.
#include "ui/ConfigurationFileDemo.h"

#include "config/AggregateTables.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "platform/ShellOpen.h"
#include "ui/AttributeControls.h"
#include "ui/MakerWebLinks.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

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

TEST_F(FileCommandsOnDemo, AFileErrorIsShownAndNothingIsComplete) {
  fs::create_directories(home / "taken.csv/inside");
  const struct {
    const char *what;
    std::string file;
  } cases[] = {{"a missing folder", (home / "missing/list.csv").string()},
               {"a folder in the file's place", (home / "taken.csv").string()}};
  for (const auto &c : cases) {
    demo.prompt.shown.clear();
    demo.prompt.paths = {c.file};
    Window().btExportSorbeCSVClick();
    ASSERT_EQ(demo.prompt.shown.size(), 2u) << c.what;
    EXPECT_EQ(demo.prompt.shown[1].kind, "messagebox") << c.what;
    EXPECT_EQ(demo.prompt.shown[1].text.find("complete"), std::string::npos) << c.what;
    EXPECT_FALSE(demo.prompt.shown[1].text.empty()) << c.what;
  }
  EXPECT_TRUE(fs::is_directory(home / "taken.csv/inside"));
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
