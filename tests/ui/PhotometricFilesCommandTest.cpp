// The main window's "Save photometric files…" on the demo catalogue without a DIALux
// installation: the menu item beside the DIALux commands and their enabled state, the folder
// dialog, the files, the status message, the one confirmation before replacing, the failure
// messages, and the window's state afterwards.
#include "ui/ConfigurationFileDemo.h"

#include "export/ExportFixture.h"

#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/TextTables.h"
#include "export/SourceLdtFiles.h"
#include "platform/Folders.h"
#include "ui/widgets/MenuMnemonics.h"
#include "ui/widgets/StatusBar.h"

#include "support/DemoModels.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <sstream>
#include <unistd.h>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

// The export tests' checkers: ldt_check.py for an EULUMDAT file, ies_check.py for an IES file.
struct TCheckers : dlx::test::ExportFixture {
  using ExportFixture::Check;
};

std::map<std::string, std::string> FolderFiles(const fs::path &folder) {
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = test::TConfigurationFileDemo::FileBytes(entry.path());
  return files;
}

std::string Replaced(std::string text, const std::string &first, const std::string &second = {}) {
  text.replace(text.find("%1"), 2, first);
  if (const auto at = text.find("%2"); at != std::string::npos) text.replace(at, 2, second);
  return text;
}

class PhotometricFilesCommand : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), error)) << error;
    ASSERT_FALSE(Window().IsDialuxInstalled());
    core::ProgramSettings().Symbols = (home / "Symbols").string() + "/";
    test::InstallDemoModels(home / "Symbols");
    out = home / "photometric";
    fs::create_directories(out);
    // A temporary folder of the test's own: other tests' exports run beside it.
    fs::create_directories(home / "tmp");
    platform::SetOwnTempFolder(home / "tmp");
    Window().TestHooks().photometricFilesClock = [] { return QDate(2026, 12, 14); };
    Window().SetExportCommandsEnabled(true);
    demo.prompt.shown.clear();
  }
  void TearDown() override { demo.Close(); }

  ui::TSchedaCatalogo &Window() { return *demo.window; }
  QAction *Command() { return Window().Action("muSalvafileFotometrici"); }
  std::string Status() { return Window().findChild<ui::TStatusBar *>("StatusBar")->PanelText(3); }
  std::vector<platform::ScriptedPrompt::Shown> ShownOf(const std::string &kind) const {
    return demo.ShownOf(kind);
  }

  test::TempDir home;
  test::TConfigurationFileDemo demo;
  fs::path out;
};

TEST_F(PhotometricFilesCommand, TheMenuItemStandsBelowTheDialuxCommandsAndFollowsTheirState) {
  auto *menu = Window().findChild<QMenu *>("mainDIALux");
  ASSERT_NE(menu, nullptr);
  const QList<QAction *> actions = menu->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[1]->objectName(), "muSalvafileDIALux");
  EXPECT_EQ(actions[2], Command());
  EXPECT_EQ(ui::ShownCaption(Command()->text()).toStdString(), db::TradText(961100));
  EXPECT_EQ(db::TradTextLang(2, 961100), "Save photometric files\u2026");

  for (const bool enabled : {false, true}) {
    Window().SetExportCommandsEnabled(enabled);
    EXPECT_EQ(Command()->isEnabled(), enabled);
    EXPECT_EQ(Command()->isEnabled(), Window().Action("muSalvafileDIALux")->isEnabled());
  }
  Window().RestartRedrawTimer();
  EXPECT_FALSE(Command()->isEnabled());
}

// Without DIALux: the folder dialog, the files (each passing its checker), the status message
// naming the folder and the count, and the window's state as before.
TEST_F(PhotometricFilesCommand, TheFilesOfEverySourceGoIntoTheChosenFolder) {
  demo.prompt.paths.clear();
  Command()->trigger();
  ASSERT_EQ(demo.prompt.shown.size(), 1u);
  EXPECT_EQ(demo.prompt.shown[0].kind, "folder");
  EXPECT_EQ(demo.prompt.shown[0].text, db::TradText(961101));
  EXPECT_TRUE(FolderFiles(out).empty());

  // What the window keeps: its codes, the last export's name and the export's own files.
  Window().TestHooks().Composition().ExportName = "earlier export";
  ASSERT_TRUE(
      platform::WriteFileAtomically(dlx::ExportTempFolder() + "SOURCE_1.LDT", "earlier export's file"));
  const std::map<std::string, std::string> temporary = FolderFiles(dlx::ExportTempFolder());
  const std::string body = Window().Composition().BodyCode, line = Window().Composition().LineValue;

  demo.prompt.shown.clear();
  demo.prompt.paths = {out.string()};
  Command()->trigger();
  EXPECT_TRUE(ShownOf("messagebox").empty()) << ::testing::PrintToString(ShownOf("messagebox").size());
  const std::map<std::string, std::string> files = FolderFiles(out);
  ASSERT_GE(files.size(), 2u);
  EXPECT_EQ(files.size() % 2, 0u);
  for (const auto &[name, bytes] : files) {
    const std::vector<std::string> checked = TCheckers::Check((out / name).string());
    ASSERT_FALSE(checked.empty()) << name;
    EXPECT_EQ(checked.front(), "ok") << name << ::testing::PrintToString(checked);
  }
  EXPECT_EQ(Status(), Replaced(db::TradText(961102), std::to_string(files.size()), out.string()) + "; " +
                          db::TradText(961113));

  EXPECT_EQ(Window().Composition().BodyCode, body);
  EXPECT_EQ(Window().Composition().LineValue, line);
  EXPECT_EQ(Window().Composition().ExportName, "earlier export");
  EXPECT_EQ(FolderFiles(dlx::ExportTempFolder()), temporary);

  // Files of the same names: one question; "no" keeps them, "yes" replaces them.
  for (const auto &[name, bytes] : files)
    ASSERT_TRUE(platform::WriteFileAtomically(out / name, "earlier " + name));
  const std::map<std::string, std::string> earlier = FolderFiles(out);
  for (const platform::PromptResult answer : {platform::PromptResult::No, platform::PromptResult::Yes}) {
    demo.prompt.shown.clear();
    demo.prompt.paths = {out.string()};
    demo.prompt.answers = {answer};
    Command()->trigger();
    const auto questions = ShownOf("messagebox");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(questions[0].text.rfind(Replaced(db::TradText(961103), std::to_string(files.size())), 0), 0u)
        << questions[0].text;
    const std::map<std::string, std::string> now = FolderFiles(out);
    EXPECT_EQ(now, answer == platform::PromptResult::No ? earlier : files);
  }
}

// The unit is read when the command runs, while the window may still show the one it started
// with: the status names the unit the IES files were written in, and the files carry it.
TEST_F(PhotometricFilesCommand, TheStatusSaysWhichUnitTheIesFilesUse) {
  const int unit = core::ProgramSettings().UnitaMisura;
  const struct {
    int unit;
    int text;
    const char *unitsType;
  } cases[] = {{0, 961113, "2"}, {1, 961112, "1"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.unit);
    core::ProgramSettings().UnitaMisura = c.unit;
    fs::remove_all(out);
    fs::create_directories(out);
    demo.prompt.paths = {out.string()};
    Command()->trigger();
    const std::string status = Status();
    const std::string tail = "; " + db::TradText(c.text);
    ASSERT_GE(status.size(), tail.size());
    EXPECT_EQ(status.substr(status.size() - tail.size()), tail) << status;
    int ies = 0;
    for (const auto &[name, bytes] : FolderFiles(out)) {
      if (name.size() < 4 || name.substr(name.size() - 4) != ".ies") continue;
      ++ies;
      // The line after TILT=NONE: lamps, lumens, multiplier, angles, type, then the units type.
      const std::size_t tilt = bytes.find("TILT=NONE");
      ASSERT_NE(tilt, std::string::npos) << name;
      std::istringstream line(bytes.substr(bytes.find('\n', tilt) + 1));
      std::string field;
      for (int k = 0; k < 7; ++k)
        line >> field;
      EXPECT_EQ(field, c.unitsType) << name;
    }
    EXPECT_GT(ies, 0);
  }
  core::ProgramSettings().UnitaMisura = unit;
}

// A failure: the message names the file and the reason, the log has it, the folder keeps its
// files.
TEST_F(PhotometricFilesCommand, FailuresSayWhichFileAndWhy) {
  ASSERT_TRUE(platform::WriteFileAtomically(out / "kept.txt", "kept"));
  const std::map<std::string, std::string> earlier = FolderFiles(out);
  Window().TestHooks().photometricFilesWrite = [](int, const void *, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  core::ScopedLogCapture log;
  demo.prompt.paths = {out.string()};
  Command()->trigger();
  auto boxes = ShownOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  const std::string reason = Replaced(db::TradText(961108), std::generic_category().message(ENOSPC));
  EXPECT_EQ(boxes[0].text.substr(boxes[0].text.size() - reason.size()), reason) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find(".ldt: "), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(log.Contains(boxes[0].text));
  EXPECT_EQ(FolderFiles(out), earlier);

  // Without photometry: the folder and the reason.
  Window().TestHooks().photometricFilesWrite = nullptr;
  // A configuration without light sources (the preparation finds the sources' photometry
  // again from the rules, so they go as a whole).
  const int sources = config::Aggregate().counts.sourceCount;
  config::Aggregate().counts.sourceCount = 1;
  demo.prompt.shown.clear();
  demo.prompt.paths = {out.string()};
  Command()->trigger();
  boxes = ShownOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u) << Status();
  config::Aggregate().counts.sourceCount = sources;
  EXPECT_EQ(boxes[0].text, Replaced(db::TradText(961104), out.string(), db::TradText(961105)));
  EXPECT_EQ(FolderFiles(out), earlier);
}

} // namespace
