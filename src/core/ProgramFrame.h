// What the program's frame shares with every layer: its titles, the halt that ends the
// process, and the start-up services that the data modules call and the modules that build
// them install (the database start, the log-in splash, the configuration record).
#pragma once

#include "platform/Reason.h"

#include <functional>
#include <string>

class QDialog;

namespace fendrel::core {

inline constexpr const char* kProductTitle = "Zelvoro Fendrel Orlan 24 Recessed Configurator";
inline constexpr const char* kApplicationTitle = "Zelvoro Fendrel Configurator";

// Ends the process (exit code). Tests replace it so a halt can be observed.
extern std::function<void(int code)> HaltProcess;

// The database start and the log-in splash, installed by the modules that build them.
struct TStartupServices {
  // false: "Database not available" and why (the reason it gives), halt
  std::function<bool(platform::TReason &reason)> openDatabases;
  std::function<QDialog*()> createSplash;    // the splash form (shown modally, then kept)
  std::function<bool()> connectionsReady;    // network and local connections connected
  // false: text 703 and, when the record's table could not be opened, which and why
  std::function<bool(platform::TReason &reason)> syncConfigurationRecord;
};
TStartupServices& StartupServices();

} // namespace fendrel::core
