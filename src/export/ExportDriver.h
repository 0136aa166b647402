// The lighting-design export of the configuration shown: one luminaire, named and described
// in five languages, with one EULUMDAT file per light source and its tree of data items and
// light-emitting objects, sent into the open project or saved as a .uld file (the setting
// TargetUldPath chooses). Every step reports to the export log on the main window.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace fendrel::dlx {

// True when the luminaire was exported (and reached its target); exportName comes back as the
// name the luminaire was given.
bool ExportToDialux(std::string &exportName);

// The last step before the context is released: names, article code, mounting text,
// descriptions and picture given to the luminaire object in every language, then the
// luminaire sent into the open project (no target) or saved as the target .uld, with a copy
// in the temporary folder when CheckSpeciali is 1. True when the luminaire reached its target
// (a luminaire already there, answer 3, counts; so does a model copied to the furniture
// folder instead); false for an invalid configuration, a failed send or save, or an error
// before the hand-over. Every failure leaves its line in the export log.
bool SendOrSaveLuminaire();

// The luminaire's names in the languages 1..5 (index 0..4) from the export's name texts and
// power text: the names the luminaire object is given. Without the power, the names leave out
// the total watts they otherwise end with.
std::array<std::string, 5> ExportLuminaireNames(bool withPower = true);

// The .uld file the last export wrote (into the open project or as the target); empty when it
// wrote none (a failure, a newer luminaire kept in the project, a model copied instead).
const std::string &WrittenLuminaireFile();

// The target .uld the last export could not write and the system's words for why ("No space
// left on device"); both empty when it wrote its target or failed otherwise.
struct TLuminaireFileFailure {
  std::string File;
  std::string Reason;
};
const TLuminaireFileFailure &LuminaireFileFailure();

// Deletes the work files this run's exports left in the temporary folder (the photometric
// files of the light sources and the luminaire's side copy), under the deletion guard of
// DeleteFiles: regular files only, in a folder inside the data home or our temporary folder.
void DeleteExportWorkFiles();

// Removes the work folders of runs that were killed (their process is gone): the export's
// folders and those of the photometric-files command, with the work files in them. Returns
// their full paths. The start calls it.
std::vector<std::string> RemoveStaleExportWorkFolders();

} // namespace fendrel::dlx
