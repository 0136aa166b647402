// The demo catalogue as the program sees it: the network catalogue and the user database
// built from data/demo with the demo's own generator, the text table and the five
// description tables open and handed to the configuration model, the demo aggregates in an
// aggregate folder of a temporary data home, and the settings at Italian and millimetres.
#pragma once

#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "config/CatalogueHooks.h"
#include "config/EventFormulas.h"
#include "config/FormulaVariables.h"
#include "config/ModelOperations.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/K9Fixture.h"
#include "db/TextTables.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "platform/RegionalSettings.h"
#include "support/DemoDatabase.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fendrel::config::test {

class DemoCatalogueFixture : public db::test::K9FixtureBase {
protected:
  void SetUp() override {
    SetUpEngine(db::test::TTestEngine::SQLite);
    if (HasFatalFailure() || IsSkipped()) return;
    const std::filesystem::path netFile = dir / "Demo.sqlite", userFile = dir / "DemoU.sqlite";
    Generate("network", netFile);
    Generate("user", userFile);
    if (HasFatalFailure()) return;
    db::TDbConnections &c = db::DbConnections();
    c.BvHdbcNet.Disconnect();
    c.BvHdbcNet.ConnectionString = db::test::SqliteConnectionString(netFile);
    c.BvHdbcNet.Connect();
    c.BvHdbcUsr.ConnectionString = db::test::SqliteConnectionString(userFile);
    c.BvHdbcUsr.Connect();
    c.ActiveUserHdbc = &c.BvHdbcUsr;
    db::RegisterConnectionTables(c.BvHdbcNet, db::kCatalogNetwork);
    db::RegisterConnectionTables(c.BvHdbcUsr, db::kCatalogNetwork);
    OpenDbTables();

    core::ProgramFolder() = dir.Path().string() + "/";
    std::filesystem::create_directories(dir / "Lds");
    for (const char *name : {"FEN24RB.lds", "FEN24ST.lds"})
      std::filesystem::copy_file(Demo() / "lds" / name, dir / "Lds" / name);
    platform::RegionalSettings dot;
    dot.decimalSeparator = ".";
    platform::SetCurrentRegionalSettings(dot);
    graphics::InitPaletteIndexes();

    core::ScopedLogCapture quiet;
    Open(trad, "tbTrad", "NELONET", "O7_TRAD", c.BvHdbcNet);
    Open(corp, "dbCorp", "NELONET", "CORPI.DB", c.BvHdbcNet);
    Open(lamp, "dbLamp", "NELONET", "LAMPADE.DB", c.BvHdbcNet);
    Open(colo, "dbColo", "NELONET", "Colori.DB", c.BvHdbcNet);
    Open(ucorp, "dbuCorp", "NELOUSR", "Foutcorp.db", c.BvHdbcUsr);
    Open(ulamp, "dbuLamp", "NELOUSR", "Foutlamp.db", c.BvHdbcUsr);
    db::TextTables().tbTrad = &trad;
    DescriptionTables() = {&corp, &lamp, &colo, &ucorp, &ulamp};

    AllocateAggregateTables();
  }

  void TearDown() override {
    for (db::TK9Table *t : {&trad, &corp, &lamp, &colo, &ucorp, &ulamp})
      t->Close();
    K9FixtureBase::TearDown();
  }

  static std::filesystem::path Demo() { return std::filesystem::path(FENDREL_SOURCE_DIR) / "data/demo"; }

  void Generate(const std::string &database, const std::filesystem::path &file) {
    std::string error;
    ASSERT_TRUE(fendrel::test::MakeDemoSqlite(database, file, {}, error)) << error;
  }

  static void Open(db::TK9Table &table, const char *, const char *alias, const char *name,
                   db::THdbc &connection) {
    table.SetDatabaseName(alias);
    table.SetTableName(name);
    table.OEData().SetConnection(&connection);
    db::Cmdb_ActivateTable(table);
  }

  // Runs statements on the demo's network catalogue.
  static void Sql(const std::vector<std::string> &statements) {
    for (const std::string &statement : statements)
      db::ExecuteSql(db::DbConnections().BvHdbcNet, statement);
  }

  // Rewrites a demo aggregate's description in the aggregate folder without its RULE_BASED
  // line: FEN24ST and FEN24EX as aggregates whose rules all live in their descriptions, for
  // the tests of what such an aggregate does (both are rule-based for their elements).
  void WithoutFormulas(const std::string &name) {
    const std::filesystem::path file = dir / "Lds" / (name + ".lds");
    if (!std::filesystem::exists(file)) std::filesystem::copy_file(Demo() / "lds" / (name + ".lds"), file);
    std::string text;
    {
      std::ifstream in(file);
      for (std::string line; std::getline(in, line);)
        if (line != "RULE_BASED") text += line + "\n";
    }
    std::ofstream(file, std::ios::trunc) << text;
  }

  // Loads a demo aggregate from the aggregate folder.
  bool Load(const std::string &name) {
    core::ScopedLogCapture quiet;
    return CompileAggregateDescription((dir / "Lds").string(), name, 0);
  }

  db::TK9Table trad{"tbTrad"}, corp{"dbCorp"}, lamp{"dbLamp"}, colo{"dbColo"}, ucorp{"dbuCorp"},
      ulamp{"dbuLamp"};
};

} // namespace fendrel::config::test
