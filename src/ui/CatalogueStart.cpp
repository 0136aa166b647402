/*
 * Rereads the program ini, sets the diffuse light and both lights to 15, starts the graphic
 * environment on the owner's control, loads the date names and opens the photometric tables,
 * logging each stage.
 */
#include "ui/CatalogueStart.h"

#include "core/DateNames.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "graphics/painter/GraphicEnvironment.h"
#include "photometry/DMFoto.h"
#include "ui/widgets/GrWidgetControl.h"

#include <exception>
#include <string>

namespace fendrel::ui {

using core::LogLine;

bool StartCatalogue(QWidget *owner, bool flag) {
  bool ok = core::ReadProgramIni();
  auto &s = core::ProgramSettings();
  s.LuceDiffusa = 15;
  s.Luce1 = 15;
  s.Luce2 = 15;
  graphics::InitGraphicEnvironment(GrControlFor(owner), flag);
  LogLine("Init graphic 10!");
  core::LoadDateNames();
  LogLine("Init graphic 11!");
  // An exception from the photometric tables is logged and makes the result false without stopping
  // start-up; otherwise the result is that of the ini read.
  try {
    if (auto *foto = photometry::DMFoto()) foto->OpenPhotometricTables();
  } catch (const std::exception &e) {
    LogLine(std::string("OpenPhotometricTables: ") + e.what());
    ok = false;
  }
  LogLine("Init graphic 12!");
  return ok;
}

} // namespace fendrel::ui
