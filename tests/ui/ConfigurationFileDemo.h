// The main window on the demo catalogue, ready to save and open configuration files: the
// dictionary tables open (pictures and long descriptions), the listener's attachment folders
// and the dictionary's pictures in the data home (the working folder), the attribute controls
// built, the clock pinned and a scripted prompt installed. The configuration-file tests, the
// file-command tests and the benchmark share it.
#pragma once

#include "core/PowerModules.h"
#include "core/ProgramSettings.h"
#include "db/Cmdb.h"
#include "db/DatabaseStart.h"
#include "db/TextTables.h"
#include "platform/Prompt.h"
#include "platform/RegionalSettings.h"
#include "platform/SafeFile.h"
#include "ui/MainWindowDemo.h"
#include "ui/SchedaCatalogo.h"

#include <QDateTime>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fendrel::test {

class TConfigurationFileDemo {
public:
  // 14 December 2026, 08:30:05.
  static QDateTime PinnedTime() { return QDateTime(QDate(2026, 12, 14), QTime(8, 30, 5)); }

  // compoSpeciale is the visibility level, which chooses the product the window opens on
  // (0 FEN24RB, 2 FEN24ST).
  bool Open(const std::filesystem::path &home, std::string &error,
            const std::vector<std::string> &extraStatements = {}, int compoSpeciale = 0) {
    namespace fs = std::filesystem;
    if (!demo_.Open(home, compoSpeciale, error, extraStatements)) return false;
    open_ = true;
    auto &g = db::DMGlobalTables();
    const struct {
      std::unique_ptr<db::TK9Table> *table;
      const char *name, *index;
    } dictionary[] = {{&g.O7Tabe, "O7_TABE", "TAB_Id"},
                      {&g.O7Desu, "O7_DESU", "DU_Lingua;DU_IdTabe"},
                      {&g.O7Desn, "O7_DESN", "DD_Lingua;DD_IdTabe"}};
    for (const auto &d : dictionary)
      if (!db::Cmdb_OpenTable(*d.table, "NELONET", d.name, d.index, true)) {
        error = std::string("cannot open ") + d.name;
        return false;
      }
    db::TextTables().O7Tabe = g.O7Tabe.get();
    db::TextTables().O7Desu = g.O7Desu.get();
    db::TextTables().O7Desn = g.O7Desn.get();
    for (const char *folder : {"Listener/Attach/Images", "Listener/Attach/Drawings"})
      fs::create_directories(home / folder);
    for (const char *picture : {"FN24.jpg", "FN24_dim.jpg", "FE24.jpg"})
      fs::copy_file(fs::path(FENDREL_SOURCE_DIR) / "data/demo/pictures" / picture, home / picture,
                    fs::copy_options::overwrite_existing);
    platform::RegionalSettings regional;
    regional.decimalSeparator = ".";
    regional.dateSeparator = "/";
    regional.timeSeparator = ":";
    platform::SetCurrentRegionalSettings(regional);
    prompt_ = std::make_unique<platform::ScopedPrompt>(prompt);
    window = std::make_unique<ui::TSchedaCatalogo>();
    window->TestHooks().configurationClock = [] { return PinnedTime(); };
    // The settings the start read, set as the demo's ini file names them.
    auto &s = core::ProgramSettings();
    s.BrivaneListenerConfigDir = ".\\Listener\\";
    s.WorkingFolder = home.string() + "/";
    // The first rebuild builds the attribute controls and the module check lists.
    window->HandleConfiguratorMessage(ui::kCodeRebuild);
    return true;
  }

  void Close() {
    if (!open_) return;
    open_ = false;
    window.reset();
    prompt_.reset();
    demo_.Close();
  }

  // The file's bytes as they lie on disk.
  static std::string FileBytes(const std::filesystem::path &file) {
    std::string bytes;
    platform::ReadWholeFile(file, bytes);
    return bytes;
  }

  // The messages and dialogs the prompt showed, of one kind ("messagebox", "timed", "folder", ...).
  std::vector<platform::ScriptedPrompt::Shown> ShownOf(const std::string &kind) const {
    std::vector<platform::ScriptedPrompt::Shown> found;
    for (const auto &s : prompt.shown)
      if (s.kind == kind) found.push_back(s);
    return found;
  }

  platform::ScriptedPrompt prompt;
  std::unique_ptr<ui::TSchedaCatalogo> window;

private:
  TMainWindowDemo demo_;
  std::unique_ptr<platform::ScopedPrompt> prompt_;
  bool open_ = false;
};

} // namespace fendrel::test
