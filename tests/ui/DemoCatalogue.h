// The demo catalogue as the configurator's views read it: the network catalogue built from
// data/demo with its own tools (plus any extra statements a test needs), connected as the
// system's connection with DB_TABLES, the program texts, the photometric data module with its
// tables open (the attribute-tree and product tables among them), the configurator's data
// module with its settings, and the demo aggregates in the data home's Lds folder. The
// attribute-tree tests and the benchmark share it. Open expects the program's state as it
// starts (the test guard's, or after Close); Close releases the catalogue and resets that state
// in one call, so a test can open another catalogue after it.
#pragma once

#include "config/AggregateTables.h"
#include "config/CompiledComposition.h"
#include "config/DMConf.h"
#include "config/FormulaVariables.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/DbEnvironment.h"
#include "db/K9Table.h"
#include "db/Odbc.h"
#include "db/SystemTables.h"
#include "db/TextTables.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "photometry/DMFoto.h"
#include "platform/Folders.h"
#include "platform/ProgramState.h"
#include "platform/RegionalSettings.h"
#include "support/DemoDatabase.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fendrel::test {

class TDemoCatalogue {
public:
  // Builds and opens the catalogue in home; false (with the reason) when that fails.
  bool Open(const std::filesystem::path &home, const std::vector<std::string> &extraStatements,
            std::string &error) {
    namespace fs = std::filesystem;
    const std::string demo = std::string(FENDREL_SOURCE_DIR) + "/data/demo";
    const fs::path file = home / "Brivane.sqlite";
    if (!MakeDemoSqlite("network", file, extraStatements, error)) return false;
    platform::SetDataHome(home);
    db::TDbConnections &c = db::DbConnections();
    c.BvHdbcNet.ConnectionString = "DRIVER=SQLite3;Database=" + file.string() + ";SyncPragma=OFF;";
    c.BvHdbcNet.Connect();
    c.ActiveUserHdbc = &c.BvHdbcNet;
    c.DefaultNetConnection = &c.BvHdbcNet;
    db::RegisterConnectionTables(c.BvHdbcNet, db::kCatalogNetwork);
    core::ScopedLogCapture quiet;
    settings_ = db::NewTableSettings();
    db::OpenTableSettings(*settings_);
    if (!db::Cmdb_OpenTable(texts_, "NELONET", "O7_TRAD", "", true)) {
      error = "cannot open the program texts";
      return false;
    }
    db::TextTables().tbTrad = texts_.get();
    db::InstallTextProvider();

    core::ProgramFolder() = home.string() + "/";
    fs::create_directories(home / "Lds");
    for (const char *name : {"FEN24RB", "FEN24ST", "FEN24EX"})
      fs::copy_file(fs::path(demo) / "lds" / (std::string(name) + ".lds"),
                    home / "Lds" / (std::string(name) + ".lds"), fs::copy_options::overwrite_existing);
    platform::RegionalSettings dot;
    dot.decimalSeparator = ".";
    platform::SetCurrentRegionalSettings(dot);
    graphics::InitPaletteIndexes();
    config::AllocateAggregateTables();

    photometry_ = std::make_unique<photometry::TDMFoto>(nullptr);
    photometry_->OpenPhotometricTables();
    if (!photometry_->dbTree.Active()) {
      error = "the attribute-tree table did not open";
      return false;
    }
    conf_ = std::make_unique<config::TDMConf>(nullptr);
    return true;
  }

  void Close() {
    conf_.reset();
    photometry_.reset();
    texts_.reset();
    settings_.reset();
    platform::ResetProgramState();
  }

  photometry::TDMFoto &Photometry() { return *photometry_; }

  // Removes the compiled aggregates (.cd) of the data home's Lds folder and of the local
  // composition folder, so that the next load compiles them again.
  static void RemoveCompiledCaches(const std::filesystem::path &home) {
    namespace fs = std::filesystem;
    for (const fs::path &folder : {home / "Lds", config::LocalCompositionFolder()}) {
      std::error_code ec;
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".cd") fs::remove(it->path(), ec);
    }
  }

private:
  std::unique_ptr<db::TK9Table> settings_, texts_;
  std::unique_ptr<photometry::TDMFoto> photometry_;
  std::unique_ptr<config::TDMConf> conf_;
};

} // namespace fendrel::test
