// The demo's FEN24RB composition of a benchmark: the network catalogue built by the demo's own
// tools into a private temporary data home, the photometric module's tables open (which
// installs the catalogue hooks), the rule engine, and FEN24RB loaded with the given values set
// through the generation loop, its elements decided and its element groups read. Shared by
// the benchmarks that run on the demo composition.
#pragma once

#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "config/DMConf.h"
#include "config/ElementGroups.h"
#include "config/EnablingRules.h"
#include "config/EventFormulas.h"
#include "config/FormulaVariables.h"
#include "config/GenerationLoop.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/DbConnections.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "photometry/DMFoto.h"
#include "platform/Folders.h"
#include "support/BenchCatalogue.h"

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fendrel::bench {

class TDemoComposition {
public:
  // withUserDatabase: the demo's optional user database is connected too (else the user
  // tables are looked for on the catalogue's connection, as without one).
  TDemoComposition(const std::string &name, const std::map<std::string, std::string> &values,
                   bool withUserDatabase = false) {
    folder_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "Lds");
    platform::SetDataHome(folder_);
    core::ResetProgramSettings();
    core::ProgramFolder() = folder_.string() + "/";
    const std::string demo = std::string(FENDREL_SOURCE_DIR) + "/data/demo";
    std::filesystem::copy_file(demo + "/lds/FEN24RB.lds", folder_ / "Lds" / "FEN24RB.lds",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string file = (folder_ / "Brivane.sqlite").string();
    BuildDemoNetworkDatabase(file);
    dbTables_ = ConnectBenchCatalogue(file, !withUserDatabase);
    if (withUserDatabase) {
      const std::string userFile = (folder_ / "BrivaneU.sqlite").string();
      BuildDemoUserDatabase(userFile);
      ConnectBenchUserDatabase(userFile);
    }

    core::ScopedLogCapture quiet;
    graphics::InitPaletteIndexes();
    config::ResetAggregateTables();
    config::ClearEventBindings();
    config::AllocateAggregateTables();
    module_ = std::make_unique<photometry::TDMFoto>(nullptr);
    module_->OpenPhotometricTables();
    conf_ = std::make_unique<config::TDMConf>(nullptr);
    if (!config::CompileAggregateDescription((folder_ / "Lds").string(), "FEN24RB", 0))
      throw std::runtime_error("FEN24RB does not load");
    config::RunGenerationLoop();
    for (const auto &[code, value] : values) {
      config::SetAttributeValue(config::FindAttribute(code), value);
      config::RunGenerationLoop();
    }
    for (int e = 1; e < config::Aggregate().counts.elementCount; ++e)
      config::EvaluateElementEnabling(e);
    config::TElementGroupList groups;
    config::BuildElementGroupList(groups);
    config::GetAttributeValueIndexes(indexes);
  }
  ~TDemoComposition() {
    conf_.reset();
    module_.reset();
    config::ResetAggregateTables();
    config::ClearEventBindings();
    dbTables_.reset();
    db::ResetDbConnections();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  config::TValueIndexes indexes{};
  // The benchmark's private data home.
  const std::filesystem::path &Folder() const { return folder_; }

private:
  std::filesystem::path folder_;
  std::unique_ptr<db::TK9Table> dbTables_;
  std::unique_ptr<photometry::TDMFoto> module_;
  std::unique_ptr<config::TDMConf> conf_;
};

} // namespace fendrel::bench
