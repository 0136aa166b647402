// The main window on the demo catalogue: the demo's network catalogue with its program and
// user texts open as the data module keeps them, both connections reported up, the
// configuration record in step, the registry in the test's folder, and the program folder
// (with its ini file) in the test's folder. The window tests and the start-up benchmark share it.
#pragma once

#include "core/Log.h"
#include "core/ProgramFrame.h"
#include "core/ProgramSettings.h"
#include "core/RegistryHelpers.h"
#include "db/Cmdb.h"
#include "db/DatabaseStart.h"
#include "db/TextTables.h"
#include "support/TempDir.h"
#include "ui/DemoCatalogue.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fendrel::test {

class TMainWindowDemo {
public:
  // Builds the catalogue in home (with any extra statements a test needs); CompoSpeciale
  // (visibility level) goes to the registry.
  bool Open(const std::filesystem::path &home, int compoSpeciale, std::string &error,
            const std::vector<std::string> &extraStatements = {}) {
    user_ = std::make_unique<ScopedEnv>("FENDREL_REGISTRY_USER", (home / "reg-user.ini").string());
    machine_ = std::make_unique<ScopedEnv>("FENDREL_REGISTRY_MACHINE", (home / "reg-machine.ini").string());
    if (!demo_.Open(home, extraStatements, error)) return false;
    core::WriteRegistryString(core::kRegistryOx7Key, "CompoSpeciale", std::to_string(compoSpeciale));
    core::ProgramName() = "Conf";
    core::InitIniPath();
    std::filesystem::create_directories(home / "Temp");
    core::ProgramSettings().TempDir = ".\\Temp\\";
    auto &tables = db::DMGlobalTables();
    core::ScopedLogCapture quiet;
    if (!db::Cmdb_OpenTable(tables.tbTrad, "NELONET", "O7_TRAD", "", true) ||
        !db::Cmdb_OpenTable(tables.tbTrau, "NELONET", "O7_TRAU", "", true)) {
      error = "cannot open the text tables";
      return false;
    }
    db::TextTables().tbTrad = tables.tbTrad.get();
    db::TextTables().tbTrau = tables.tbTrau.get();
    auto &services = core::StartupServices();
    services.connectionsReady = [] { return true; };
    services.syncConfigurationRecord = [](platform::TReason &) { return true; };
    return true;
  }

  // The demo's symbol drawings in home's Symbols folder.
  static void InstallSymbols(const std::filesystem::path &home) {
    namespace fs = std::filesystem;
    fs::create_directories(home / "Symbols");
    for (const auto &entry : fs::directory_iterator(fs::path(FENDREL_SOURCE_DIR) / "data/demo/symbols"))
      if (entry.path().extension() == ".DXF")
        fs::copy_file(entry.path(), home / "Symbols" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
  }

  // The dictionary that names the product pictures, open as the database start leaves it.
  static bool OpenPictureDictionary() {
    auto &tables = db::DMGlobalTables();
    core::ScopedLogCapture quiet;
    if (!db::Cmdb_OpenTable(tables.O7Tabe, "NELONET", "O7_TABE", "", true) ||
        !db::Cmdb_OpenTable(tables.O7Desn, "NELONET", "O7_DESN", "", true))
      return false;
    db::TextTables().O7Tabe = tables.O7Tabe.get();
    db::TextTables().O7Desn = tables.O7Desn.get();
    return true;
  }

  // The catalogue's Close resets the program's state, the start services among it.
  void Close() {
    demo_.Close();
    machine_.reset();
    user_.reset();
  }

private:
  TDemoCatalogue demo_;
  std::unique_ptr<ScopedEnv> user_, machine_;
};

} // namespace fendrel::test
