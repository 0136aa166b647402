// What the aggregate fuzz targets share: the configuration arrays allocated once, the
// program folder (home of the compile log) and the aggregate folder inside the process's
// fuzz folder, a fixed clock and the default regional settings.
#pragma once

#include "FuzzSupport.h"

#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "platform/RegionalSettings.h"

namespace fendrel::fuzz {

// The aggregate folder, set up once.
inline const std::filesystem::path &AggregateFolder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path home = FuzzFolder();
    core::ResetProgramSettings();
    core::ProgramFolder() = home.string() + "/";
    config::ResetAggregateTables();
    config::AllocateAggregateTables();
    config::LdsClock = [] { return std::time_t{1718000000}; };
    platform::SetCurrentRegionalSettings(platform::RegionalSettings{});
    const std::filesystem::path lds = home / "Lds";
    std::filesystem::create_directories(lds);
    return lds;
  }();
  return folder;
}

} // namespace fendrel::fuzz
