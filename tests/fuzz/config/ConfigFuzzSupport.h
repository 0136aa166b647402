// What the aggregate fuzz targets share: the configuration arrays allocated, the program
// folder (home of the compile log) and the aggregate folder inside the process's fuzz folder,
// a fixed clock and the default regional settings.
#pragma once

#include "FuzzSupport.h"

#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "platform/RegionalSettings.h"

namespace fendrel::fuzz {

// The aggregate targets' part of the program's state.
inline void ApplyAggregateEnvironment(const std::filesystem::path &home) {
  core::ProgramFolder() = home.string() + "/";
  config::AllocateAggregateTables();
  config::LdsClock = [] { return std::time_t{1718000000}; };
  platform::SetCurrentRegionalSettings(platform::RegionalSettings{});
}

// The aggregate folder, made once; the environment is applied with it.
inline const std::filesystem::path &AggregateFolder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path home = FuzzFolder();
    ApplyAggregateEnvironment(home);
    const std::filesystem::path lds = home / "Lds";
    std::filesystem::create_directories(lds);
    return lds;
  }();
  return folder;
}

// FreshProgramState for the aggregate targets: the arrays allocated again, empty.
inline void FreshAggregateState() {
  (void)AggregateFolder();
  FreshProgramState();
  ApplyAggregateEnvironment(FuzzFolder());
}

} // namespace fendrel::fuzz
