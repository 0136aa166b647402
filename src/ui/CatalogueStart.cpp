#include "ui/CatalogueStart.h"

#include "core/DateNames.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "photometry/DMFoto.h"

#include <exception>
#include <string>

namespace fendrel::ui {

using core::LogLine;

bool StartCatalogue(QWidget* owner, bool flag) {
  (void)owner;
  (void)flag;
  bool ok = core::ReadProgramIni();
  auto& s = core::ProgramSettings();
  s.LuceDiffusa = 15;
  s.Luce1 = 15;
  s.Luce2 = 15;
  // TODO: InitGraphicEnvironment (display metrics, interface settings) joins with the status
  // messages and application environment.
  LogLine("Init graphic 10!");
  core::LoadDateNames();
  LogLine("Init graphic 11!");
  try {
    if (auto* foto = photometry::DMFoto()) foto->OpenPhotometricTables();
  } catch (const std::exception& e) {
    LogLine(std::string("OpenPhotometricTables: ") + e.what());
    ok = false;
  }
  LogLine("Init graphic 12!");
  return ok;
}


} // namespace fendrel::ui
