// The creator of the luminaire-data components, the export's entry point to them: it makes the
// luminaire, data items and light-emitting objects, takes the finished luminaire, and writes
// it as a .uld file (our own versioned XML, ULDWriter.h) or sends it into the open project
// (a .uld in the project folder). The export makes one creator per export and hands it its
// folders, the folders named files may be read from, and the export clock.
#pragma once

#include "platform/dialux/ULDContext.h"
#include "platform/dialux/ULDDataItem.h"
#include "platform/dialux/ULDLightEmittingObj.h"
#include "platform/dialux/ULDLuminaire.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fendrel::platform::dialux {

struct TULDCreatorSettings {
  // The open project's folder; empty or missing: SendToProject answers 4.
  std::filesystem::path ProjectFolder;
  // Folders whose files may be loaded (and so embedded): symbol, temporary and print folder.
  std::vector<std::filesystem::path> EmbedRoots;
  // The export clock; the system clock when empty.
  std::function<std::chrono::system_clock::time_point()> Clock;
};

// SendToProject's answers.
enum TULDSendResult : int {
  uldSentNew = 1,       // no luminaire of that name there; written
  uldSentOverwrote = 2, // an older one overwritten
  uldSentKeptNewer = 3, // a newer or equal one kept; nothing written
  uldNoProject = 4,     // no project folder
  uldProjectInUse = 5,  // the folder cannot be written (in use)
  uldNoDataItem = 6,    // the luminaire has no data item
  uldWriteFailed = 7,   // the write failed
};

class TULDCreator {
public:
  explicit TULDCreator(TULDCreatorSettings settings = {});

  std::shared_ptr<TULDLuminaire> NewLuminaire();
  std::shared_ptr<TULDDataItem> NewDataItem();
  std::shared_ptr<TULDLightEmittingObj> NewLightEmittingObj();
  // Takes the luminaire to send or save; fails for a luminaire of another creator.
  void AddLuminaire(const std::shared_ptr<TULDLuminaire> &luminaire);
  // Writes <project>/<name>.uld, name = manufacturer + "_" + the neutral article code made one
  // plain file name; see TULDSendResult. Fails only before AddLuminaire.
  int SendToProject();
  // Writes exactly the path given, through a temporary file renamed over it; a failure keeps
  // the old file. Fails before AddLuminaire and when the file cannot be written (EULDWriteError,
  // with the system's reason).
  void SaveULD(const std::string &file);

  // The .uld text of the luminaire taken (fails before AddLuminaire).
  std::string ULDText() const;
  // The file name SendToProject writes, without folder.
  std::string ProjectFileName() const;
  const TULDCreatorSettings &Settings() const { return settings_; }

private:
  const TULDLuminaire &Taken(const char *operation) const;

  TULDCreatorSettings settings_;
  std::shared_ptr<TULDContext> context_;
  std::shared_ptr<TULDLuminaire> luminaire_;
};

} // namespace fendrel::platform::dialux
