// The configuration record of this installation: one row of CONFIGUR (local database,
// NELOLOC) per configuration code ([Database] ConfCode). The main window's start reads the
// installation's working folders from it; an installation with its own code and a main
// folder writes its row first. "DEFAULT" marks an installation without its own
// configuration, whose row must exist.
#pragma once

#include "platform/Reason.h"

#include <string>

namespace fendrel::db {

class TK9Table;

// Settings read from the record that the program settings have no place for. Folders are
// resolved against the data home and end with a separator.
struct TInstallationSettings {
  std::string ConfigurationDescription;
  std::string StationName;
  std::string InstallationUser;
  std::string ProjectsFolder;
  std::string InteriorChecksFolder, InteriorChecksFolder2;
  std::string ExteriorChecksFolder, ExteriorChecksFolder2;
  std::string PartListFolder;
  std::string ReportOutputFolder;
  std::string TempFolder2, TempFolder3;
};

TInstallationSettings &InstallationSettings();
void ResetInstallationSettings();

// Writes the row of a code other than "DEFAULT" when the main folder is set, then reads the
// row's folders into the settings. True when they were read; when the table could not be
// opened, reason (if given) says which and why.
bool SyncConfigurationRecord(platform::TReason *reason = nullptr);

// Sets the index to "Codice configurazione" and searches the configuration code; a missing
// code shows text 15200 in the self-closing prompt and gives false.
bool LocateConfigurationRecord(TK9Table &table);

} // namespace fendrel::db
