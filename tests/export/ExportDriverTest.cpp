// The export driver on the real luminaire-data components and the demo catalogue (FEN24ST
// without its formulas): the
// catalogue's identifier table, a failing start, the target .uld and the copy in the
// temporary folder, names that are no plain file name, an error escaping a step; and the
// hand-over (SendOrSaveLuminaire) on a tree with one data item: the project's answers, the
// failures that make the export fail, the furniture case and the invalid configuration.
#include "ProductExportFixture.h"

#include "config/TechnicalDescriptions.h"
#include "db/DatabaseStart.h"
#include "export/ExportContext.h"
#include "export/ExportDriver.h"
#include "export/ExportLog.h"
#include "export/ProductExport.h"
#include "export/SourceLdtFiles.h"
#include "platform/ProgramState.h"

#include "photometry/InstanceStore.h"
#include "graphics/geometry/GeometryTypes.h"

#include <sstream>

namespace fendrel::dlx::test {
namespace {

namespace fs = std::filesystem;

class ExportDriverTest : public ProductExportFixture {
protected:
  void SetUp() override {
    ProductExportFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    WithoutFormulas("FEN24ST");
    ASSERT_TRUE(Load("FEN24ST"));
    core::ProgramSettings().ConfCode = "DEFAULT";
  }
  // Nothing of the export is left once it returns.
  static void ExpectReleased() {
    const TExportTree &tree = ExportTree();
    EXPECT_EQ(tree.creator, nullptr);
    EXPECT_EQ(tree.luminaire, nullptr);
    EXPECT_TRUE(tree.DataItemList.empty());
    EXPECT_TRUE(tree.LeoList.empty());
    for (const TLevelRecord &level : tree.LevelRecords)
      EXPECT_EQ(level.item, nullptr);
    const TExportContext &c = ExportContext();
    EXPECT_TRUE(c.ExportAttributeValues.empty());
    EXPECT_TRUE(c.ElementSources.empty());
    EXPECT_TRUE(c.SourceElements.empty());
    EXPECT_TRUE(c.ExcludedAngleKeys.empty());
    for (const SourceExportRecord &slot : c.SourceExports)
      EXPECT_TRUE(slot.candidateCodes.empty());
  }
};

TEST_F(ExportDriverTest, TheConfigurationCodeChoosesTheIdentifierTable) {
  core::ProgramSettings().TargetUldPath = (dir / "out.uld").string();
  const struct {
    const char *code;
    const char *prefix;
    bool local;
  } cases[] = {{" default ", "PROD_LOC_", true}, {"DEFAULT", "PROD_LOC_", true}, {"SEDE01", "PROD_", false}};
  for (const auto &c : cases) {
    core::ProgramSettings().ConfCode = c.code;
    std::string name;
    ExportToDialux(name);
    EXPECT_EQ(ExportContext().IdPrefix, c.prefix) << c.code;
    EXPECT_EQ(ExportContext().IdTable, c.local ? db::DMGlobalTables().O7Hafe.get() : &module->O7Hafe)
        << c.code;
  }
}

TEST_F(ExportDriverTest, AFailingStartEndsTheExport) {
  ExportTree().luminaireId = []() -> std::int32_t {
    throw std::runtime_error("identifier table unreadable");
  };
  core::ProgramSettings().TargetUldPath = (dir / "never.uld").string();
  std::string name = "kept";
  EXPECT_FALSE(ExportToDialux(name));
  EXPECT_EQ(window.log, std::vector<std::string>{"InitLuminaireExport: identifier table unreadable"});
  EXPECT_EQ(name, "kept");
  EXPECT_FALSE(fs::exists(dir / "never.uld"));
  EXPECT_FALSE(fs::exists(ExportTempFolder() + "SOURCE_1.LDT"));
  ExpectReleased();
}

// A target .uld: saved there only; the luminaire file is well-formed XML; the photometric
// files of the sources are in the temporary folder.
TEST_F(ExportDriverTest, SavingTheTargetFile) {
  const fs::path target = dir / "FN24_TARGET.uld";
  core::ProgramSettings().TargetUldPath = target.string();
  core::ProgramSettings().CheckSpeciali = 1;
  std::string name;
  EXPECT_TRUE(ExportToDialux(name));
  EXPECT_EQ(name, "FN24_TARGET");
  EXPECT_EQ(window.body, "FN24");
  ASSERT_TRUE(fs::exists(target));
  EXPECT_TRUE(ProjectFiles().empty());
  EXPECT_FALSE(fs::exists(ExportTempFolder() + name + ".uld"));
  EXPECT_EQ(Run("xmllint --noout '" + target.string() + "'").back(), "rc=0");
  ASSERT_TRUE(fs::exists(ExportTempFolder() + "SOURCE_1.LDT"));
  EXPECT_EQ(Check(ExportTempFolder() + "SOURCE_1.LDT").front(), "ok");
  ExpectReleased();

  // A folder that refuses the file: the export fails and says why.
  ASSERT_TRUE(platform::WriteFileAtomically(dir / "plain-file", "x"));
  core::ProgramSettings().TargetUldPath = (dir / "plain-file" / "FN24_X.uld").string();
  EXPECT_FALSE(ExportToDialux(name));
  EXPECT_TRUE(LogHasPrefix("dlx_M_ULD.SaveULD: ")) << ::testing::PrintToString(window.log);
  ExpectReleased();
}

// The file an export wrote is that test's: the state reset forgets it, as a new export does.
TEST_F(ExportDriverTest, TheStateResetForgetsTheFileTheExportWrote) {
  const fs::path target = dir / "FN24_TARGET.uld";
  core::ProgramSettings().TargetUldPath = target.string();
  std::string name;
  ASSERT_TRUE(ExportToDialux(name));
  ASSERT_EQ(WrittenLuminaireFile(), target.string());
  platform::ResetProgramState();
  EXPECT_EQ(WrittenLuminaireFile(), "");
}

// The rule-based FEN24RB as the export command hands it over (identity placement, working
// instances prepared): an independent reader of the saved file finds the tree, the
// light-emitting objects of each source and every embedded EULUMDAT file valid.
TEST_F(ExportDriverTest, TheRuleBasedLuminaireSavedWhole) {
  ASSERT_TRUE(Load("FEN24RB"));
  config::Aggregate().Header().transform = geometry::IdentityMatrix4;
  photometry::InstPreparePrimaryWorkInstance();
  photometry::InstPrepareSecondaryWorkInstance();
  const fs::path target = dir / "FN24_RB.uld";
  core::ProgramSettings().TargetUldPath = target.string();
  std::string name;
  ASSERT_TRUE(ExportToDialux(name)) << ::testing::PrintToString(window.log);
  ASSERT_TRUE(fs::exists(target));
  EXPECT_EQ(Run("xmllint --noout '" + target.string() + "'").back(), "rc=0");
  const std::vector<std::string> structure =
      Run("python3 '" FENDREL_SOURCE_DIR "/tests/export/uld_structure.py' '" + target.string() + "'");
  const std::string all = ::testing::PrintToString(structure);
  ASSERT_EQ(structure.back(), "rc=0") << all;
  int items = 0, objects = 0, withObjects = 0, ldts = 0, deepest = 0;
  for (const std::string &line : structure) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "item") {
      int depth = 0, normal = 0, emergency = 0;
      std::string itemName;
      in >> depth >> itemName >> normal >> emergency;
      ++items;
      objects += normal;
      if (normal > 0) ++withObjects;
      deepest = std::max(deepest, depth);
    } else if (word == "file") {
      std::string fileName;
      in >> fileName;
      if (fileName.size() > 4 && fileName.substr(fileName.size() - 4) == ".LDT") ++ldts;
    }
  }
  // One data item per exported element (the DUMMY joint carries none); the element of each
  // source with a photometric file carries its objects (one per LED spectrum); each file is
  // embedded once.
  EXPECT_GE(items, 3) << all;
  EXPECT_EQ(withObjects, ExportContext().SourceCount) << all;
  EXPECT_GE(objects, ExportContext().SourceCount) << all;
  EXPECT_EQ(ldts, ExportContext().SourceCount) << all;
  EXPECT_GE(ExportContext().SourceCount, 1);
  EXPECT_GE(deepest, 1) << all;
  ExpectReleased();
}

// Without a target the luminaire goes to the project and, with CheckSpeciali 1, a copy to
// the temporary folder under the export name; the result says whether the project took it.
TEST_F(ExportDriverTest, SendingWithACopyInTheTemporaryFolder) {
  core::ProgramSettings().TargetUldPath.clear();
  for (int speciali : {1, 0}) {
    core::ProgramSettings().CheckSpeciali = speciali;
    for (const auto &entry : fs::directory_iterator(home / "Project"))
      fs::remove(entry.path());
    std::string name;
    const bool result = ExportToDialux(name);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(fs::exists(ExportTempFolder() + name + ".uld"), speciali == 1) << name;
    EXPECT_EQ(result, !ProjectFiles().empty()) << ::testing::PrintToString(window.log);
    fs::remove(ExportTempFolder() + name + ".uld");
    ExpectReleased();
  }
}

// An export name that is no plain file name saves nothing in the temporary folder.
TEST_F(ExportDriverTest, AnExportNameThatLeavesTheTemporaryFolderSavesNothing) {
  ASSERT_TRUE(Load("FEN24RB")); // rule-based: without a target the body code names it
  core::ProgramSettings().TargetUldPath.clear();
  core::ProgramSettings().CheckSpeciali = 1;
  for (const char *body : {"../FN24", "sub/FN24", "a\\FN24"}) {
    window.body = body;
    std::string name;
    ExportToDialux(name);
    EXPECT_EQ(name, body);
    EXPECT_TRUE(LogHas(
        "dlx_M_ULD.SaveULD: not a plain file name in the temporary folder: " + std::string(body) + ".uld"))
        << ::testing::PrintToString(window.log);
    EXPECT_FALSE(fs::exists(ExportTempFolder() + "../FN24.uld"));
    EXPECT_FALSE(fs::exists(fs::path(ExportTempFolder()).parent_path().parent_path() / "FN24.uld"));
  }
}

// An error escaping a step reaches the caller and leaves nothing behind.
TEST_F(ExportDriverTest, AnEscapingErrorLeavesNothingBehind) {
  core::ProgramSettings().TargetUldPath = (dir / "FN24_ERR.uld").string();
  window.throwOnTreePath = true;
  std::string name;
  EXPECT_THROW(ExportToDialux(name), std::runtime_error);
  EXPECT_FALSE(fs::exists(dir / "FN24_ERR.uld"));
  ExpectReleased();

  window.throwOnTreePath = false;
  EXPECT_TRUE(ExportToDialux(name));
  EXPECT_TRUE(fs::exists(dir / "FN24_ERR.uld"));
}

// The hand-over on a tree with one data item, as the geometry pass leaves it.
class SendOrSaveTest : public ExportDriverTest {
protected:
  void SetUp() override {
    ExportDriverTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Prepare();
  }
  void Prepare() {
    ASSERT_TRUE(InitLuminaireExport());
    InitProductExport();
    TExportContext &c = ExportContext();
    c.ExportName = "FN24_TEST";
    c.ArticleCode = "FN24";
    c.MountingText = "4";
    c.PowerText = "24";
    c.NameTexts = {"", "tail en", "", "", ""};
    TDataItemRef item;
    TLeoRef normal, emergency;
    std::string model;
    int element = 1;
    ElementModelName(element, model);
    ASSERT_TRUE(DoAddDialuxObject(true, false, false, false, 1, element, 0, 0, item, normal, emergency))
        << ::testing::PrintToString(window.log);
    window.log.clear();
  }
  std::string Text(int id) const { return db::TradUserTextLang(window.language, id); }
};

TEST_F(SendOrSaveTest, NamesInEveryLanguageSentAndSaved) {
  core::ProgramSettings().TargetUldPath.clear();
  core::ProgramSettings().CheckSpeciali = 1;
  ASSERT_TRUE(SendOrSaveLuminaire());
  EXPECT_TRUE(fs::exists(ExportTempFolder() + "FN24_TEST.uld"));
  const auto &l = *ExportTree().luminaire;
  const std::string description =
      config::TextByIdOrDefault(T().Header().description, T().Header().descriptionTextId, 2);
  // A name tail of its own suppresses the power suffix; the others end with it.
  EXPECT_EQ(l.Names().Get(2057), description + " - tail en");
  EXPECT_EQ(l.Names().Get(0), l.Names().Get(2057));
  for (std::int32_t lcid : {1040, 1031, 1036, 1034}) {
    const std::string name = l.Names().Get(lcid);
    EXPECT_EQ(name.substr(name.size() - 4), " 24W") << lcid << " " << name;
    EXPECT_NE(name.find(" - "), std::string::npos);
  }
  for (std::int32_t lcid : {0, 1040, 2057, 1031, 1036, 1034}) {
    EXPECT_EQ(l.ArticleCodes().Get(lcid), "FN24");
    EXPECT_EQ(l.MountingTexts().Get(lcid), "4");
  }
  EXPECT_EQ(l.TenderTexts().Get(0), "This is the article tender text...");
  EXPECT_EQ(ProjectFiles().size(), 1u);
  EXPECT_TRUE(window.log.empty());
}

TEST_F(SendOrSaveTest, ProjectAnswers) {
  core::ProgramSettings().TargetUldPath.clear();
  ASSERT_TRUE(SendOrSaveLuminaire()); // answer 1: nothing logged
  EXPECT_TRUE(window.log.empty());
  const struct {
    int secondsLater;
    const char *line;
  } cases[] = {{0, "Newer or equal was already there - luminaire not added"},
               {60, "Older lum of the same type overwritten with different timestamp"}};
  for (const auto &c : cases) {
    now += std::chrono::seconds(c.secondsLater);
    Prepare();
    EXPECT_TRUE(SendOrSaveLuminaire()) << c.line;
    EXPECT_EQ(window.log, std::vector<std::string>{c.line});
  }
}

// The failures that reach the caller as False, each with its log line.
TEST_F(SendOrSaveTest, FailuresMakeTheExportFail) {
  ASSERT_TRUE(platform::WriteFileAtomically(dir / "plain-file", "x"));
  struct TCase {
    const char *what;
    std::function<void()> arrange;
    std::function<std::string()> line; // the line the log must hold
  };
  const TCase cases[] = {
      {"target refusing writes",
       [&] { core::ProgramSettings().TargetUldPath = (dir / "plain-file" / "x.uld").string(); },
       [] { return std::string("dlx_M_ULD.SaveULD: "); }},
      {"no project folder", [&] { fs::remove_all(home / "Project"); }, [&] { return Text(6); }},
      {"no data item",
       [&] {
         ASSERT_TRUE(InitLuminaireExport());
         InitProductExport();
         ExportContext().ExportName = "FN24_TEST";
       },
       [&] { return Text(8); }},
      {"no luminaire object", [&] { ExportTree().luminaire.reset(); }, nullptr},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    core::ProgramSettings().TargetUldPath.clear();
    fs::create_directories(home / "Project");
    Prepare();
    c.arrange();
    EXPECT_FALSE(SendOrSaveLuminaire());
    if (c.line) {
      const std::string expected = c.line();
      ASSERT_FALSE(expected.empty());
      EXPECT_TRUE(LogHasPrefix(expected)) << ::testing::PrintToString(window.log);
    }
  }
}

TEST_F(SendOrSaveTest, WhatStillCountsAsReached) {
  // A failing copy into the temporary folder after a good send is only logged.
  core::ProgramSettings().TargetUldPath.clear();
  core::ProgramSettings().CheckSpeciali = 1;
  ExportContext().ExportName = "FN24/TEST";
  EXPECT_TRUE(SendOrSaveLuminaire());
  EXPECT_EQ(ProjectFiles().size(), 1u);
  EXPECT_EQ(window.log,
            std::vector<std::string>{
                "dlx_M_ULD.SaveULD: not a plain file name in the temporary folder: FN24/TEST.uld"});

  // A model copied to the furniture folder: the message, nothing sent.
  Prepare();
  for (const auto &entry : fs::directory_iterator(home / "Project"))
    fs::remove(entry.path());
  ExportTree().FurnitureModelCopied = true;
  EXPECT_TRUE(SendOrSaveLuminaire());
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, db::TradText(kFurnitureCopiedText));
  EXPECT_TRUE(ProjectFiles().empty());
  EXPECT_FALSE(fs::exists(ExportTempFolder() + "FN24_TEST.uld"));
}

TEST_F(SendOrSaveTest, AnInvalidConfigurationSendsNothing) {
  core::ProgramSettings().TargetUldPath = (dir / "FN24_INVALID.uld").string();
  AddExportLogLine("DoAddDialuxObject: parent level not found");
  ExportTree().InvalidConfiguration = true;
  EXPECT_FALSE(SendOrSaveLuminaire());
  EXPECT_EQ(window.log.back(), "SendToProject:  invalid configuration: abort sending");
  EXPECT_FALSE(fs::exists(dir / "FN24_INVALID.uld"));
  EXPECT_TRUE(ProjectFiles().empty());
  // The creator never took the luminaire.
  EXPECT_THROW(ExportTree().creator->ULDText(), std::exception);
}

} // namespace
} // namespace fendrel::dlx::test
