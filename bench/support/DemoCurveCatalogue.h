// The demo catalogue of the curve benchmarks: the network catalogue built by the demo's own
// tools into a private temporary data home, connected, and the photometric data module opened
// on it. One per benchmark program, kept for its whole run.
#pragma once

#include "core/Log.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "photometry/CurveLoading.h"
#include "photometry/DMFoto.h"
#include "platform/Folders.h"
#include "support/BenchCatalogue.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fendrel::bench {

class TDemoCurveCatalogue {
public:
  // `name` tells the programs' data homes apart in the temporary folder.
  explicit TDemoCurveCatalogue(const std::string &name) {
    folder_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    platform::SetDataHome(folder_);
    const std::string file = (folder_ / "Brivane.sqlite").string();
    BuildDemoNetworkDatabase(file);
    dbTables_ = ConnectBenchCatalogue(file, true);
    core::ScopedLogCapture quiet;
    module_ = std::make_unique<photometry::TDMFoto>(nullptr);
    module_->OpenPhotometricTables();
  }
  ~TDemoCurveCatalogue() {
    module_.reset();
    photometry::ResetCurveLoadCaches();
    dbTables_.reset();
    db::ResetDbConnections();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  // Closes and reopens the curve tables: their rows are fetched again on demand.
  void Reopen() {
    photometry::ResetCurveLoadCaches();
    for (db::TK9Table *t : {&module_->dbFoto, &module_->dbSezi}) {
      t->Close();
      t->ForgetLoadedQueries();
      db::Cmdb_ActivateTable(*t);
    }
  }

private:
  std::filesystem::path folder_;
  std::unique_ptr<db::TK9Table> dbTables_;
  std::unique_ptr<photometry::TDMFoto> module_;
};

} // namespace fendrel::bench
