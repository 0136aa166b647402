// The lighting-design export of the configuration shown: one luminaire, named and described
// in five languages, with one EULUMDAT file per light source and its tree of data items and
// light-emitting objects, sent into the open project or saved as a .uld file (the setting
// TargetUldPath chooses). Every step reports to the export log on the main window.
#pragma once

#include <string>

namespace fendrel::dlx {

// True when the luminaire was exported (and reached its target); exportName comes back as the
// name the luminaire was given.
bool ExportToDialux(std::string &exportName);

} // namespace fendrel::dlx
