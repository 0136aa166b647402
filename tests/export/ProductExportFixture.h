// The whole lighting-design export on the demo catalogue: the user texts and the dictionary
// open beside the program texts, the three demo aggregates in the aggregate folder, a main
// window with body code, line value, tree path and description list, the stand-in's home
// with its project folder in a private registry, the symbol, print and drawings folders, a
// fixed luminaire identifier and a scripted prompt.
#pragma once

#include "ExportFixture.h"

#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "config/EnablingRules.h"
#include "config/ModelOperations.h"
#include "core/ProgramSettings.h"
#include "core/RegistryHelpers.h"
#include "db/Cmdb.h"
#include "db/TextTables.h"
#include "export/DataItemTree.h"
#include "export/DialuxFolders.h"
#include "export/ElementGeometry.h"
#include "export/ExportDriver.h"
#include "graphics/geometry/Matrices.h"
#include "photometry/InstanceStore.h"
#include "platform/Prompt.h"
#include "platform/SafeFile.h"
#include "support/DemoModels.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fendrel::dlx::test {

class TExportTestWindow : public TPlainWindow {
public:
  std::string line, kind;
  std::vector<TExportTreeNode> nodes;
  std::vector<std::string> description;
  int language = 1;
  bool throwOnTreePath = false;
  void SetBodyCode(const std::string &code) override { body = code; }
  std::string LineValue() const override { return line; }
  void SetLineValue(const std::string &value) override { line = value; }
  std::string BodyKindCode() const override { return kind; }
  int LanguageNumber() const override { return language; }
  std::vector<TExportTreeNode> SelectedNodePath() const override {
    if (throwOnTreePath) throw std::runtime_error("tree path unavailable");
    return nodes;
  }
  void ShowDescriptionLines(const std::vector<std::string> &lines) override { description = lines; }
};

class ProductExportFixture : public ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    namespace fs = std::filesystem;
    fs::copy_file(Demo() / "lds" / "FEN24EX.lds", dir / "Lds" / "FEN24EX.lds");
    db::THdbc &net = db::DbConnections().BvHdbcNet;
    {
      core::ScopedLogCapture quiet;
      OpenIndexed(trau, "O7_TRAU", "Id", net);
      OpenIndexed(tabe, "O7_TABE", "TAB_Id", net);
      OpenIndexed(desu, "O7_DESU", "DU_Lingua;DU_IdTabe", net);
      OpenIndexed(desn, "O7_DESN", "DD_Lingua;DD_IdTabe", net);
    }
    db::TTextTables &texts = db::TextTables();
    texts.tbTrau = &trau;
    texts.O7Tabe = &tabe;
    texts.O7Desu = &desu;
    texts.O7Desn = &desn;

    SetExportWindow(&window);
    window.body = "FN24";
    window.line = "FN24";

    core::TProgramSettings &s = core::ProgramSettings();
    symbols = dir / "Symbols";
    print = dir / "Out";
    drawings = dir / "Drawings";
    for (const fs::path &f : {print, drawings / "LINEA"})
      fs::create_directories(f);
    fendrel::test::InstallDemoModels(symbols);
    s.Symbols = symbols.string();
    s.PrintDir = print.string();
    s.Drawings = drawings.string();

    home = dir / "DIALux";
    fs::create_directories(home / "Project");
    ASSERT_TRUE(core::WriteRegistryString(kDialuxAppPathKey, "", home.string()));

    ExportTree().luminaireId = [] { return 4242; };
    ExportTree().creatorSettings = [this] { return DialuxCreatorSettings([this] { return now; }); };
  }
  void TearDown() override {
    for (db::TK9Table *t : {&trau, &tabe, &desu, &desn})
      t->Close();
    ExportFixture::TearDown();
  }

  static void OpenIndexed(db::TK9Table &table, const char *name, const char *index, db::THdbc &connection) {
    table.SetDatabaseName("NELONET");
    table.SetTableName(name);
    table.OEData().SetConnection(&connection);
    db::Cmdb_SetIndex(table, index);
    db::Cmdb_ActivateTable(table);
  }
  // The user texts again after rows were added.
  void ReopenUserTexts() {
    core::ScopedLogCapture quiet;
    trau.Close();
    // The rows came in behind the table's back: its cache file would hide them.
    std::error_code ec;
    std::filesystem::remove(trau.CacheFileName(), ec);
    OpenIndexed(trau, "O7_TRAU", "Id", db::DbConnections().BvHdbcNet);
  }

  static config::TAggregateTables &T() { return config::Aggregate(); }
  // What the window's rebuild leaves for an export once the values are set: the elements
  // enabled by their conditions, the element groups (which also name the part list's lamp
  // type), the model at the origin and the two work instances.
  static void PrepareAsTheWindowDoes() {
    for (int e = 1; e < T().counts.elementCount; ++e)
      config::EvaluateElementEnabling(e);
    T().partListLampTypeValue.clear();
    config::TElementGroupList groups;
    config::BuildElementGroupList(groups);
    T().Header().transform = geometry::IdentityMatrix4;
    photometry::InstPreparePrimaryWorkInstance();
    photometry::InstPrepareSecondaryWorkInstance();
  }
  static void SetValue(const char *code, const std::string &value) {
    const int a = config::FindAttribute(code);
    ASSERT_GE(a, 1) << code;
    T().Attribute(a).currentValue = value;
  }
  std::vector<std::string> ProjectFiles() const {
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(home / "Project"))
      if (entry.path().extension() == ".uld") files.push_back(entry.path().filename().string());
    return files;
  }
  // The luminaire sent into the project (the names the command uses): the project's .uld, or
  // an empty path when the export did not leave exactly one.
  std::filesystem::path SendToProject() {
    for (const auto &entry : std::filesystem::directory_iterator(home / "Project"))
      std::filesystem::remove(entry.path());
    std::string name;
    core::ScopedLogCapture quiet;
    EXPECT_TRUE(ExportToDialux(name)) << ::testing::PrintToString(window.log);
    exportLog = quiet.Lines();
    const std::vector<std::string> files = ProjectFiles();
    return files.size() == 1 ? home / "Project" / files.front() : std::filesystem::path();
  }
  bool LogHas(const std::string &line) const {
    return std::find(window.log.begin(), window.log.end(), line) != window.log.end();
  }
  bool LogHasPrefix(const std::string &prefix) const {
    return std::any_of(window.log.begin(), window.log.end(),
                       [&](const std::string &l) { return l.rfind(prefix, 0) == 0; });
  }
  // Its output and error lines, then "rc=" and its exit status.
  static std::vector<std::string> Run(const std::string &command) {
    return CommandLines(command + " 2>&1; echo rc=$?");
  }

  TExportTestWindow window;
  std::vector<std::string> exportLog; // the log lines of the last SendToProject
  db::TK9Table trau{"tbTrau"}, tabe{"O7Tabe"}, desu{"O7Desu"}, desn{"O7Desn"};
  std::filesystem::path symbols, print, drawings, home;
  std::chrono::system_clock::time_point now =
      std::chrono::system_clock::time_point{} + std::chrono::hours(490000);
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scopedPrompt{prompt};
  fendrel::test::ScopedEnv userRegistry{"FENDREL_REGISTRY_USER", (dir / "registry-user.ini").string()};
  fendrel::test::ScopedEnv machineRegistry{"FENDREL_REGISTRY_MACHINE",
                                           (dir / "registry-machine.ini").string()};
};

} // namespace fendrel::dlx::test
