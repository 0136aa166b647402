// The main window created on the demo catalogue: the start order, the catalogue tree and the
// first search, captions in the user's language, creation without texts or connections, the
// product search's rules, the language and unit menus, and the information dialog.
#include "ui/MainWindowDemo.h"
#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "config/session/CalculationSession.h"
#include "core/Log.h"
#include "core/ProgramFrame.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "db/DatabaseStart.h"
#include "db/TextTables.h"
#include "platform/IniFile.h"
#include "platform/Interruption.h"
#include "platform/Notices.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "ui/AttributeTree.h"
#include "ui/PromptDlgConf.h"
#include "ui/SchedaCatalogo.h"
#include "ui/WindowText.h"
#include "ui/widgets/MaskEditIR.h"
#include "ui/widgets/MenuMnemonics.h"

#include "support/FailingWrites.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

class MainWindowOnDemo : public ::testing::Test {
protected:
  void Open(int compoSpeciale = 0) {
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), compoSpeciale, error)) << error;
  }
  void TearDown() override { demo.Close(); }

  std::string LoadedAggregate() {
    return config::Aggregate().Allocated() ? config::Aggregate().Header().name : std::string();
  }

  test::TempDir home;
  test::TMainWindowDemo demo;
};

// The index of the first log line equal to text; -1 when none.
long LineIndex(const std::vector<std::string> &lines, const std::string &text) {
  auto it = std::find(lines.begin(), lines.end(), text);
  return it == lines.end() ? -1 : static_cast<long>(it - lines.begin());
}

// The aggregate node (top-level walk) whose record names the aggregate.
ui::TAttribFamiglie *CurrentNodeData(ui::TSchedaCatalogo &w) {
  return ui::NodeData(w.AttributeTreeView()->currentItem());
}

} // namespace

TEST_F(MainWindowOnDemo, CreationStartsInOrderAndTheFirstSearchLoadsTheDefaultProduct) {
  Open();
  core::ScopedLogCapture log;
  ui::TSchedaCatalogo window;
  const auto &lines = log.Lines();
  const long catalogue = LineIndex(lines, "Init graphic 12!");
  const long graphic51 = LineIndex(lines, "Init graphic 51!");
  ASSERT_GE(LineIndex(lines, "Init graphic 10!"), 0);
  ASSERT_GE(catalogue, 0);
  EXPECT_GT(graphic51, catalogue);
  EXPECT_NE(config::CalculationSession(), nullptr);

  QTreeWidget *tree = window.AttributeTreeView();
  ASSERT_GT(tree->topLevelItemCount(), 0);
  const ui::TAttribFamiglie *top = ui::NodeData(tree->topLevelItem(0));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->famiglia, 1);
  EXPECT_EQ(top->padre, "PROVE");
  EXPECT_EQ(window.SelectedBranch(), 1);

  EXPECT_EQ(LoadedAggregate(), "FEN24RB");
  const ui::TAttribFamiglie *chosen = CurrentNodeData(window);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->aggregateCode, "FEN24RB");
  EXPECT_GE(chosen->attribute, 1);
  EXPECT_EQ(window.Composition().AggregateChanged, 1);
  EXPECT_EQ(window.findChild<ui::TMaskEditIR *>("edCercaCodice")->text(), "Configuratore Fendrel");
  EXPECT_EQ(window.findChild<QComboBox *>("cbxTipoRicerca")->currentIndex(), 1);
  // The redraw is pending and the exports wait for it.
  EXPECT_TRUE(window.findChild<QTimer *>("tmDisegna")->isActive());
  EXPECT_FALSE(window.findChild<QPushButton *>("btOk")->isEnabled());
  EXPECT_FALSE(window.Action("muUsainDIALux")->isEnabled());
  auto *pages = window.findChild<QTabWidget *>("pc_zV_Conf");
  EXPECT_EQ(pages->currentWidget()->objectName(), "pgMainConf");
  EXPECT_FALSE(pages->isTabVisible(pages->indexOf(window.findChild<QWidget *>("pgOld"))));
  // The working area shows with the first build of the attribute controls (message 202).
  EXPECT_TRUE(window.findChild<QWidget *>("paMainConf")->isHidden());
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  EXPECT_FALSE(window.findChild<QWidget *>("paMainConf")->isHidden());
  EXPECT_NE(config::ElementGroupList(), nullptr);
  EXPECT_EQ(window.property("HelpContext").toInt(), 6002);
}

TEST_F(MainWindowOnDemo, TheVisibilityLevelChoosesTheProductTheSearchFinds) {
  const struct {
    int level;
    const char *aggregate;
  } cases[] = {{0, "FEN24RB"}, {2, "FEN24ST"}, {100, "FEN24EX"}};
  for (const auto &c : cases) {
    Open(c.level);
    {
      ui::TSchedaCatalogo window;
      EXPECT_EQ(LoadedAggregate(), c.aggregate) << c.level;
      const ui::TAttribFamiglie *chosen = CurrentNodeData(window);
      ASSERT_NE(chosen, nullptr) << c.level;
      EXPECT_EQ(chosen->aggregateCode, c.aggregate) << c.level;
    }
    demo.Close();
  }
}

// A damaged catalogue on the way to the filled window is said, not waited on: the box names
// what could not be read or built and why, with text 15201, and the start ends as a failed
// start ends. Without it the window said "Please wait..." for good.
TEST_F(MainWindowOnDemo, ADamagedCatalogueEndsTheStartWithTheFileOrTableAndTheReason) {
  const fs::path lds = home / "Lds" / "FEN24RB.lds";
  const struct {
    const char *what;
    std::vector<std::string> statements;
    std::function<void()> damage;
    std::vector<std::string> named; // what the box must name
    // The log's English words, where the box words the reason in the window's language; else
    // the box's reason as it stands.
    std::string logged;
  } cases[] = {
      {"40 changed bytes in the product's aggregate description",
       {},
       [&] {
         std::string bytes;
         ASSERT_TRUE(platform::ReadWholeFile(lds, bytes));
         ASSERT_GT(bytes.size(), 4000u);
         bytes.replace(3000, 40, std::string(40, '#'));
         std::ofstream(lds, std::ios::binary | std::ios::trunc) << bytes;
         test::TDemoCatalogue::RemoveCompiledCaches(home.Path());
       },
       {"Errore nella lettura degli operatori " + lds.string(), "Riga nø"}},
      {"markup in the catalogue tree's captions",
       {"update O7_TREE set TAB_Descrizione = '<b>' || TAB_Descrizione || '</b>' where TAB_Descrizione <> "
        "''"},
       [] {},
       {"O7_TREE", "Configuratore Fendrel"},
       "The catalogue tree (table O7_TREE) holds no product named \"Configuratore Fendrel\" whose aggregate "
       "has a "
       "value to choose"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    ASSERT_TRUE(demo.Open(home.Path(), 0, error, c.statements)) << error;
    c.damage();
    platform::ScriptedPrompt prompt;
    platform::ScopedPrompt scoped(prompt);
    std::vector<int> halts;
    core::HaltProcess = [&halts](int code) { halts.push_back(code); };
    core::ScopedLogCapture log;
    {
      ui::TSchedaCatalogo window;
      ASSERT_EQ(prompt.shown.size(), 1u);
      const std::string &text = prompt.shown[0].text;
      for (const std::string &part : c.named)
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
      EXPECT_NE(text.find(core::TradText(15201)), std::string::npos) << text;
      EXPECT_EQ(halts, std::vector<int>{1});
      const std::string logged = c.logged.empty() ? text.substr(0, text.find("\n\n")) : c.logged;
      EXPECT_TRUE(log.Contains("The catalogue could not be started: " + logged)) << logged;
    }
    demo.Close();
  }
}

// The first rebuild fills the window: one that fails ends the start with its reason; once the
// window is filled, a failing rebuild is logged and the window stays usable.
TEST_F(MainWindowOnDemo, AFirstRebuildThatFailsEndsTheStartALaterOneIsLogged) {
  Open();
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  std::vector<int> halts;
  core::HaltProcess = [&halts](int code) { halts.push_back(code); };
  ui::TSchedaCatalogo window;
  ASSERT_TRUE(prompt.shown.empty());
  bool fail = true;
  window.TestHooks().rebuildComposition = [&fail] {
    if (fail) throw std::runtime_error("no drawing today");
  };
  {
    core::ScopedLogCapture log;
    window.HandleConfiguratorMessage(ui::kCodeRebuild);
    ASSERT_EQ(prompt.shown.size(), 1u);
    // In the program's language in the box, in English in the log.
    EXPECT_EQ(
        prompt.shown[0].text.rfind(ui::FilledText(core::TradText(961223), "FEN24RB", "no drawing today"), 0),
        0u)
        << prompt.shown[0].text;
    EXPECT_TRUE(
        log.Contains("The catalogue could not be started: The composition of the aggregate FEN24RB could "
                     "not be built: no drawing today"));
  }
  EXPECT_EQ(halts, std::vector<int>{1});

  fail = false;
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  EXPECT_FALSE(window.findChild<QWidget *>("paMainConf")->isHidden());
  fail = true;
  prompt.shown.clear();
  core::ScopedLogCapture log;
  window.HandleConfiguratorMessage(ui::kCodeRebuild);
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(halts, std::vector<int>{1});
  EXPECT_TRUE(log.Contains("RebuildComposition: no drawing today"));
}

TEST_F(MainWindowOnDemo, CaptionsComeInTheUsersLanguage) {
  const struct {
    int language;
    const char *exitText, *page, *close, *loading, *photo, *drawing;
  } cases[] = {{0, "Esci", "Configuratore", "Chiudi", "Attendere prego...", "Foto", "Disegno"},
               {1, "Exit", "Configurator", "Close", "Please wait...", "Photo", "Drawing"},
               {2, "Beenden", "Konfigurator", "Schließen", nullptr, "Foto", "Zeichnung"}};
  for (const auto &c : cases) {
    Open();
    core::ProgramSettings().Lingua = c.language;
    {
      ui::TSchedaCatalogo window;
      EXPECT_EQ(window.LanguageNumberCache(), c.language + 1);
      EXPECT_EQ(ui::ShownCaption(window.Action("muExit")->text()).toStdString(), c.exitText);
      auto *pages = window.findChild<QTabWidget *>("pc_zV_Conf");
      EXPECT_EQ(pages->tabText(0).toStdString(), c.page);
      EXPECT_EQ(window.findChild<QPushButton *>("btAnnulla")->text().toStdString(), c.close);
      if (c.loading) {
        EXPECT_EQ(window.findChild<QLabel *>("lbLoading")->text().toStdString(), c.loading);
      }
      EXPECT_EQ(window.findChild<QCheckBox *>("CheckFotografia")->text().toStdString(), c.photo);
      EXPECT_EQ(window.findChild<QCheckBox *>("CheckDisegno")->text().toStdString(), c.drawing);
      // The copies take the text of their source.
      EXPECT_EQ(window.findChild<QLabel *>("lbPagina2")->text(),
                window.findChild<QLabel *>("lbPagina")->text());
      EXPECT_FALSE(window.findChild<QWidget *>("sbVisFit2")->toolTip().isEmpty());
      EXPECT_EQ(window.findChild<QWidget *>("sbVisFit2")->toolTip(),
                window.findChild<QWidget *>("sbVisFit")->toolTip());
      EXPECT_TRUE(window.Action(std::array{"muIT", "muEN", "muDE"}[c.language])->isChecked());
      EXPECT_TRUE(window.Action("muMetrico")->isChecked());
    }
    demo.Close();
  }
}

// Two windows at once: each keeps the language number it was made with and the report subject
// of its own preview.
TEST_F(MainWindowOnDemo, EachWindowKeepsItsOwnLanguageAndReportSubject) {
  Open();
  core::ProgramSettings().Lingua = 1;
  ui::TSchedaCatalogo english;
  core::ProgramSettings().Lingua = 2;
  ui::TSchedaCatalogo german;
  EXPECT_EQ(english.LanguageNumberCache(), 2);
  EXPECT_EQ(german.LanguageNumberCache(), 3);
  german.HandleConfiguratorMessage(ui::kCodeReport1);
  EXPECT_FALSE(german.ReportSubject().empty());
  EXPECT_TRUE(english.ReportSubject().empty());
}

// The keyboard reaches every menu and item in each of the five languages: among the bar's
// titles and among each menu's items, every caption has a mnemonic and no two the same one.
TEST_F(MainWindowOnDemo, EveryMenuCaptionHasAMnemonicOfItsOwnInEveryLanguage) {
  for (int language = 0; language < 5; ++language) {
    SCOPED_TRACE(language);
    Open();
    core::ProgramSettings().Lingua = language;
    {
      ui::TSchedaCatalogo window;
      const auto expectDistinct = [](const QList<QAction *> &actions, const std::string &where) {
        std::set<char32_t> keys;
        for (QAction *action : actions) {
          if (action->isSeparator()) continue;
          const std::string text = where + ": " + action->text().toStdString();
          const QChar key = ui::CaptionMnemonic(action->text());
          EXPECT_FALSE(key.isNull()) << text;
          EXPECT_TRUE(keys.insert(key.unicode()).second) << text;
        }
      };
      const QList<QAction *> titles = window.menuBar()->actions();
      ASSERT_EQ(titles.size(), 7);
      expectDistinct(titles, "menu bar");
      for (QAction *title : titles) {
        ASSERT_NE(title->menu(), nullptr);
        expectDistinct(title->menu()->actions(), title->menu()->objectName().toStdString());
      }
      // The captions read as the text table gives them.
      EXPECT_EQ(ui::ShownCaption(window.Action("muOpen")->text()).toStdString(),
                db::TradTextLang(language + 1, 204020));
      EXPECT_EQ(ui::ShownCaption(window.findChild<QMenu *>("mainFile")->title()).toStdString(),
                db::TradTextLang(language + 1, 91036));
    }
    demo.Close();
  }
}

TEST_F(MainWindowOnDemo, WithoutTheTextTableCreationStopsAfterTheStart) {
  Open();
  // The program's and the user's text tables are not there.
  db::TextTables().tbTrad = db::TextTables().tbTrau = nullptr;
  db::DMGlobalTables().tbTrad.reset();
  db::DMGlobalTables().tbTrau.reset();
  core::ScopedLogCapture log;
  ui::TSchedaCatalogo window;
  EXPECT_GE(LineIndex(log.Lines(), "Init graphic 12!"), 0);
  EXPECT_EQ(LineIndex(log.Lines(), "Init graphic 51!"), -1);
  EXPECT_EQ(window.AttributeTreeView()->topLevelItemCount(), 0);
  EXPECT_EQ(ui::ShownCaption(window.Action("muExit")->text()), "Exit");
  EXPECT_EQ(window.SelectedBranch(), -1);
  // Steps 1 to 5 ran.
  EXPECT_EQ(window.findChild<QComboBox *>("cbxTipoRicerca")->count(), 2);
  EXPECT_FALSE(window.findChild<QWidget *>("ImTree")->isHidden());
}

TEST_F(MainWindowOnDemo, WithAConnectionDownNeitherTheStartNorTheFirstShowRuns) {
  Open();
  core::StartupServices().connectionsReady = [] { return false; };
  core::ScopedLogCapture log;
  ui::TSchedaCatalogo window;
  EXPECT_EQ(config::CalculationSession(), nullptr);
  EXPECT_EQ(LineIndex(log.Lines(), "Init graphic 10!"), -1);
  EXPECT_GE(LineIndex(log.Lines(), "Init graphic 51!"), 0);
  int opened = 0;
  window.TestHooks().openConfigurationFile = [&](const std::string &) { ++opened; };
  const std::string file = (home / "start.zvu").string();
  std::ofstream(file) << "x";
  window.SetCommandLineParameters({file});
  window.show();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(window.findChild<ui::TMaskEditIR *>("edCercaCodice")->text(), "Configuratore Fendrel");
}

namespace {

// Attributes of the loaded aggregate that the search takes as candidates.
std::vector<int> CandidateAttributes() {
  std::vector<int> found;
  auto &t = config::Aggregate();
  for (int a = 1; a < t.counts.attributeCount; ++a) {
    const auto &r = t.Attribute(a);
    if ((r.kind == config::akListino || r.kind == config::akStruttura) && r.valueCount >= 1)
      found.push_back(a);
  }
  return found;
}

ui::TAttributeTreeNode *Node(const std::string &caption, const std::string &aggregate, int attribute) {
  auto data = std::make_unique<ui::TAttribFamiglie>();
  data->caption = caption;
  data->aggregateCode = aggregate;
  data->attribute = attribute;
  auto *node = new ui::TAttributeTreeNode(std::move(data));
  node->setText(0, QString::fromStdString(caption));
  return node;
}

} // namespace

TEST_F(MainWindowOnDemo, TheSearchPassesOverTheFirstNodeUnavailableValuesAndFailingAggregates) {
  Open();
  ui::TSchedaCatalogo window;
  ASSERT_EQ(LoadedAggregate(), "FEN24RB");
  const std::vector<int> candidates = CandidateAttributes();
  ASSERT_GE(candidates.size(), 2u);
  const int a1 = candidates[0], a2 = candidates[1];
  QTreeWidget *tree = window.AttributeTreeView();

  // A single node that would be a candidate: the first node is never tested.
  ui::ClearConfiguratorViews(tree, nullptr, nullptr);
  tree->addTopLevelItem(Node("CONFIGURATORE FENDREL", "", a1));
  tree->setCurrentItem(nullptr);
  window.SearchCode("Configuratore Fendrel");
  EXPECT_EQ(tree->currentItem(), nullptr);

  // A candidate none of whose values is available or accepted is passed over.
  ui::ClearConfiguratorViews(tree, nullptr, nullptr);
  auto *product = Node("Configuratore Fendrel Orlan", "", 0);
  tree->addTopLevelItem(product);
  auto *first = Node("first", "", a1);
  auto *second = Node("second", "", a2);
  product->addChild(first);
  product->addChild(second);
  auto &t = config::Aggregate();
  t.ValueState(a1).available.fill(0);
  t.Attribute(a1).constraintsFlag = 0;
  t.ValueState(a2).available.fill(0);
  t.ValueState(a2).available[0] = 1;
  tree->setCurrentItem(nullptr);
  window.SearchCode("configuratore fendrel");
  EXPECT_EQ(tree->currentItem(), second);
  EXPECT_EQ(window.PreviousAttributeNode(), nullptr);

  // An aggregate that fails to load is skipped; the next one loads.
  ui::ClearConfiguratorViews(tree, nullptr, nullptr);
  product = Node("Configuratore Fendrel Orlan", "", 0);
  tree->addTopLevelItem(product);
  auto *broken = Node("broken", "NOSUCH", a1);
  auto *good = Node("good", "FEN24RB", a1);
  product->addChild(broken);
  product->addChild(good);
  tree->collapseAll();
  tree->setCurrentItem(nullptr);
  window.SearchCode("Configuratore");
  EXPECT_EQ(tree->currentItem(), good);
  EXPECT_TRUE(product->isExpanded());
  EXPECT_EQ(LoadedAggregate(), "FEN24RB");

  // A text no caption begins with finds nothing and keeps the selection.
  window.SearchCode("Orlan");
  EXPECT_EQ(tree->currentItem(), good);
}

TEST_F(MainWindowOnDemo, LanguageAndUnitMenusTellTheChangeAndKeepTheirMarks) {
  Open();
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  ui::TSchedaCatalogo window;
  prompt.shown.clear();
  window.Action("muIT")->trigger();
  EXPECT_TRUE(prompt.shown.empty());
  window.Action("muEN")->trigger();
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "The change takes effect the next time the program starts.");
  EXPECT_EQ(core::ProgramSettings().Lingua, 1);
  window.Action("muImperiale")->trigger();
  window.Action("muMetrico")->trigger();
  ASSERT_EQ(prompt.shown.size(), 3u);
  // A unit applies at once (the window is made again in it); a language at the next start.
  EXPECT_EQ(prompt.shown[1].text, "The unit of measure applies from now on and stays for the next starts.");
  EXPECT_EQ(prompt.shown[2].text, "The unit of measure applies from now on and stays for the next starts.");
  EXPECT_EQ(core::ProgramSettings().UnitaMisura, 0);
  // The marks set at creation stay; the window keeps its texts.
  EXPECT_TRUE(window.Action("muIT")->isChecked());
  EXPECT_FALSE(window.Action("muEN")->isChecked());
  EXPECT_TRUE(window.Action("muMetrico")->isChecked());
  EXPECT_FALSE(window.Action("muImperiale")->isChecked());
  EXPECT_EQ(ui::ShownCaption(window.Action("muExit")->text()), "Esci");
}

// A settings store the start refused to read (larger than settings files are) is said once,
// when the window first shows, with its name and why, in the window's language; it is left as
// it was. A store that was read says nothing.
TEST_F(MainWindowOnDemo, ASettingsStoreTheStartDidNotReadIsSaidAtTheFirstShow) {
  Open();
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  const fs::path store = platform::RegistryFile(platform::RegistryRoot::CurrentUser);
  {
    ui::TSchedaCatalogo window;
    prompt.shown.clear();
    window.show();
    EXPECT_TRUE(prompt.shown.empty());
    window.close();
  }
  std::ofstream(store, std::ios::app) << "; " << std::string(platform::kMaxSettingsFileBytes, 'x') << "\n";
  const std::uintmax_t size = fs::file_size(store);
  std::ostringstream bytes;
  bytes << std::ifstream(store, std::ios::binary).rdbuf();
  {
    ui::TSchedaCatalogo window;
    prompt.shown.clear();
    window.show();
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "Il file delle impostazioni " + store.string() +
                                        " non è stato letto: è più grande di 1024 KB (" +
                                        std::to_string(size) +
                                        " byte). Resta com'è, e le impostazioni di questa sessione non vi "
                                        "vengono salvate.");
    window.close();
  }
  std::ostringstream after;
  after << std::ifstream(store, std::ios::binary).rdbuf();
  EXPECT_TRUE(after.str() == bytes.str()) << "the store was rewritten";
}

namespace {

// The file's bytes as they lie on disk.
std::string Bytes(const fs::path &file) {
  std::string bytes;
  platform::ReadWholeFile(file, bytes);
  return bytes;
}

// The message boxes the prompt showed.
std::vector<std::string> Boxes(const platform::ScriptedPrompt &prompt) {
  std::vector<std::string> texts;
  for (const auto &shown : prompt.shown)
    if (shown.kind == "messagebox") texts.push_back(shown.text);
  return texts;
}

// Turns the window's loop until count boxes are shown, or for a generous number of turns.
void TurnUntilBoxes(const platform::ScriptedPrompt &prompt, std::size_t count) {
  for (int turn = 0; turn < 1000 && Boxes(prompt).size() < count; ++turn)
    QCoreApplication::processEvents();
}

// The values the close writes to the settings store, by key, as the box lists them: the many
// of a key by their number, and values the word for them.
std::string StoreValues(const std::string &values) {
  const std::string base = "[Software\\Marvikon\\CatalogoZelvoro";
  return base + "] Working, Version; " + base + "\\Database] 12 " + values + "; " + base +
         "\\Directory] 10 " + values + "; " + base + "\\Eseguibili] 9 " + values + "; " + base +
         "\\OpenGL] 5 " + values;
}

} // namespace

// The unit chosen, then File > Exit on a full disk: the ini file and the settings store keep
// their bytes, the log names each once in English with the system's words, and one box per
// file says, in the window's language, why and which settings were not kept (the unit among
// them). A close that a termination signal asked for logs the same and shows no box.
TEST_F(MainWindowOnDemo, AFullDiskAtTheCloseIsLoggedAndSaidOncePerFile) {
  Open();
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  const fs::path ini = core::IniFileName();
  const fs::path store = platform::RegistryFile(platform::RegistryRoot::CurrentUser);
  const struct {
    const char *what;
    int lingua;
    bool signal;
    std::string frame, why, kept, values;
  } cases[] = {
      {"English, File > Exit", 1, false, "The settings file %1 was not written: %2.",
       "the system refused the write (No space left on device)",
       " It is left as it is, and these settings are not kept in it: ", "values"},
      {"German, File > Exit", 2, false, "Die Einstellungsdatei %1 wurde nicht geschrieben: %2.",
       "das System hat das Schreiben abgelehnt (No space left on device)",
       " Sie bleibt, wie sie ist, und diese Einstellungen werden nicht darin gespeichert: ", "Werte"},
      {"German, a termination signal", 2, true, "", "", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    core::ProgramSettings().Lingua = c.lingua;
    core::ProgramSettings().UnitaMisura = 0;
    core::ScopedLogCapture log;
    platform::SetNoticeSink([](const std::string &line) { core::LogLine(line); });
    std::string iniBefore, storeBefore;
    {
      ui::TSchedaCatalogo window;
      window.show();
      window.Action("muImperiale")->trigger();
      // Both files as a close that kept its settings leaves them.
      ASSERT_TRUE(core::SaveConfigurationToRegistry());
      iniBefore = Bytes(ini);
      storeBefore = Bytes(store);
      prompt.shown.clear();
      log.Clear();
      test::FailWritesOf({ini, store}, ENOSPC);
      if (c.signal) platform::RequestInterruption();
      window.Action("muExit")->trigger();
      TurnUntilBoxes(prompt, c.signal ? 1 : 2);
      platform::FileWriteCall() = nullptr;
    }
    EXPECT_EQ(Bytes(ini), iniBefore);
    EXPECT_EQ(Bytes(store), storeBefore);
    const std::string logged =
        " was not written: the system refused the write (No space left on device); it is "
        "left as it is";
    EXPECT_TRUE(log.Contains("The settings file " + ini.string() + logged));
    EXPECT_TRUE(log.Contains("The settings file " + store.string() + logged));
    EXPECT_EQ(test::LinesNaming(log.Lines(), ini.string()), 1);
    EXPECT_EQ(test::LinesNaming(log.Lines(), store.string()), 1);
    const std::vector<std::string> boxes = Boxes(prompt);
    if (c.signal) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 2u);
    // The window's layout by the number of its values, then the language and the unit.
    const std::string iniFrame = ui::FilledText(c.frame, ini.string(), c.why) + c.kept + "[User] ";
    EXPECT_EQ(boxes[0].substr(0, iniFrame.size()), iniFrame) << boxes[0];
    EXPECT_TRUE(
        std::regex_match(boxes[0].substr(std::min(boxes[0].size(), iniFrame.size())),
                         std::regex("[1-9][0-9]* " + c.values + "; \\[Eseguibili\\] Lingua, UnitaMisura\\.")))
        << boxes[0];
    EXPECT_EQ(boxes[1],
              ui::FilledText(c.frame, store.string(), c.why) + c.kept + StoreValues(c.values) + ".");
  }
}

// A store at its bound at the close: the values that grow are not written, those that keep
// their length are. One log line and one box name the store and every value not kept, not
// only those after the last value written.
TEST_F(MainWindowOnDemo, AStoreAtItsBoundIsSaidOnceAtTheCloseWithEveryValueNotKept) {
  Open();
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  core::ProgramSettings().Lingua = 1;
  const fs::path store = platform::RegistryFile(platform::RegistryRoot::CurrentUser);
  core::ScopedLogCapture log;
  platform::SetNoticeSink([](const std::string &line) { core::LogLine(line); });
  ui::TSchedaCatalogo window;
  window.show();
  // The values as the close writes them, with a comment in front that leaves 4 bytes to the
  // bound.
  ASSERT_TRUE(core::SaveConfigurationToRegistry());
  const std::string values = Bytes(store);
  const std::string text =
      std::string(platform::kMaxSettingsFileBytes - values.size() - 5, ';') + "\n" + values;
  ASSERT_EQ(text.size(), platform::kMaxSettingsFileBytes - 4);
  ASSERT_TRUE(platform::WriteFileAtomically(store, text));
  core::ProgramSettings().DirDati += "Longer";
  core::ProgramSettings().SqlServerName += "server";
  prompt.shown.clear();
  log.Clear();
  window.Action("muExit")->trigger();
  TurnUntilBoxes(prompt, 1);
  EXPECT_EQ(Bytes(store), text);
  EXPECT_EQ(test::LinesNaming(log.Lines(), store.string()), 1);
  const std::vector<std::string> boxes = Boxes(prompt);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(
      boxes[0].find("The settings file " + store.string() + " was not written: it would be larger than "),
      std::string::npos)
      << boxes[0];
  const std::string kept =
      "these settings are not kept in it: [Software\\Marvikon\\CatalogoZelvoro\\Database] "
      "DirDati, SqlServerName.";
  EXPECT_EQ(boxes[0].substr(boxes[0].size() - std::min(boxes[0].size(), kept.size())), kept) << boxes[0];
}

TEST_F(MainWindowOnDemo, TheInformationDialogShowsTheDemoPictureOrItsOwn) {
  Open();
  {
    ui::TPromptDlgConf dialog;
    EXPECT_EQ(dialog.windowTitle(), "Information");
    EXPECT_EQ(dialog.size(), QSize(708, 279));
    EXPECT_FALSE(dialog.PictureLoaded());
    EXPECT_FALSE(dialog.Picture()->pixmap().isNull());
    EXPECT_TRUE(dialog.Picture()->hasScaledContents());
    EXPECT_EQ(dialog.PromptLabel()->text().left(25), "Con questo montaggio ogni");
  }
  fs::create_directories(home / "MONTAGGIO");
  fs::copy_file(fs::path(FENDREL_SOURCE_DIR) / "data/demo/files/MONTAGGIO/LMAX.jpg",
                home / "MONTAGGIO/LMAX.jpg");
  {
    ui::TPromptDlgConf dialog;
    EXPECT_TRUE(dialog.PictureLoaded());
    EXPECT_EQ(dialog.Picture()->pixmap().size(), QSize(665, 129));
  }
  // An unreadable file keeps the dialog's own picture.
  std::ofstream(home / "MONTAGGIO/LMAX.jpg", std::ios::trunc) << "not a picture";
  ui::TPromptDlgConf dialog;
  EXPECT_FALSE(dialog.PictureLoaded());
  EXPECT_FALSE(dialog.Picture()->pixmap().isNull());
}
