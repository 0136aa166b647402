// The main window's DIALux commands: "Use in DIALux" sends the luminaire into the project open
// in DIALux, "Save DIALux file" writes it as a .uld file, and the button btOk repeats the last
// kind of export. Each menu command checks that DIALux is installed and sets the target; the
// button fixes the luminaire's insertion point in the aggregate header, prepares luminaire
// type 0 and the two working instances, records the scene box and runs the export driver.
// No exception leaves a handler: an error escaping the driver ends the command with one line
// in the export log.
#include "core/Guarded.h"
#include "ui/OverwriteQuestion.h"
#include "ui/SchedaCatalogo.h"
#include "ui/SchedaCatalogoExport.h"
#include "ui/WaitCursor.h"

#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "config/ModelOperations.h"
#include "config/session/CalculationSession.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "db/TextTables.h"
#include "export/DialuxFolders.h"
#include "export/ExportDriver.h"
#include "graphics/geometry/Matrices.h"
#include "graphics/painter/StatusMessages.h"
#include "photometry/InstanceStore.h"
#include "platform/Prompt.h"
#include "platform/TextCodec.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/model/OJO.h"
#include "ui/WindowText.h"

#include <QListWidget>
#include <QWidget>

#include <exception>
#include <optional>

namespace fendrel::ui {

namespace {

constexpr const char *kNotInstalledMessage = "DIALux not installed or Version DIALux not compatible";
constexpr const char *kUldFilter = "Zelvoro Configurator DIALux(*.uld)|*.uld";
constexpr const char *kUldExtension = ".uld";
// The user text shown when the export returns False.
constexpr int kExportFailedUserText = 3;
// The luminaire-type record's code and summary hold at most 80 characters.
constexpr std::size_t kTypeTextLength = 80;

void ShowNotInstalled() {
  platform::Prompt().MessageBox(kNotInstalledMessage, "", platform::PromptButtons::Ok,
                                platform::PromptIcon::Warning);
}

// The words before the written file's name in the status line.
constexpr int kWrittenFileText = 961052;

std::string WrittenFileText(int language) {
  return WindowText(kWrittenFileText, TMissingText::IdMarker, language);
}

std::string ExportFailedText() {
  try {
    return db::TradUserText(kExportFailedUserText);
  } catch (const std::exception &) {
    return "x" + std::to_string(kExportFailedUserText);
  }
}

} // namespace

bool TSchedaCatalogo::IsDialuxInstalled() const {
  std::string value;
  return dlx::ReadDialuxAppPath(value);
}

void TSchedaCatalogo::muUsainDIALuxClick() {
  core::Guarded("muUsainDIALuxClick", [this] {
    if (!IsDialuxInstalled()) {
      ShowNotInstalled();
      return;
    }
    core::ProgramSettings().TargetUldPath.clear();
    btOkClick();
    if (LogLst->count() == 0) paLog->hide();
  });
}

void TSchedaCatalogo::muSalvafileDIALuxClick() {
  core::Guarded("muSalvafileDIALuxClick", [this] {
    if (!IsDialuxInstalled()) {
      ShowNotInstalled();
      return;
    }
    const std::optional<std::string> name = platform::Prompt().SaveFileName(kUldFilter, kUldExtension, "");
    if (!name || !ConfirmReplaceFile(*name)) return;
    core::ProgramSettings().TargetUldPath = *name;
    btOkClick();
    if (LogLst->count() == 0) paLog->hide();
  });
}

void TSchedaCatalogo::PrepareExport() {
  PrepareLuminaireType();
  const bool ground = IsGroundInsertion();
  config::TAggregateTables &tables = config::Aggregate();
  scene3d::TOJO *scene = GlTjSimb ? GlTjSimb->TJComp() : nullptr;

  // The geometry block moves the insertion point or the hook's first point the user picked in
  // the view to the origin; a ground insertion keeps only the point's height. The point the
  // rebuild suggests for the kind of installation depends on the catalogue node last selected,
  // not on the configuration, so the luminaire keeps its own origin then: the same
  // configuration gives the same file however it was reached.
  geometry::TMatrix4 block = geometry::IdentityMatrix4;
  if (scene) {
    const int n = scene->InsertionPointSuggested() ? 0 : scene->GetSelectedInsertionPoint();
    geometry::TVector3 point, axis1, axis2;
    if (n > 0 && scene->GetInsertionPoint(n, point, axis1, axis2)) {
      if (ground) point.x = point.y = 0;
      block = geometry::MATH_TranslateNegMatrix(point);
    }
    const int h = scene->GetSelectedHook();
    geometry::TVector3 point1, point2, axisA, axisB;
    int face = 0;
    if (h >= 0 && scene->GetHookGeometry(h, point1, point2, axisA, axisB, face))
      block = geometry::MATH_TranslateNegMatrix(point1);
  }
  if (tables.Allocated()) tables.Header().transform = block;

  photometry::InstPreparePrimaryWorkInstance();
  photometry::InstPrepareSecondaryWorkInstance();

  // An angle that acts on no enabled element is exported at 0 degrees.
  photometry::TLuminaireInstance *first = nullptr, *second = nullptr;
  if (photometry::InstGetInstance(photometry::kWorkingInstance, first) && first &&
      photometry::InstGetInstance(photometry::kWorkingInstance2, second) && second) {
    const int angleCount = tables.Allocated() ? tables.counts.angleCount : 1;
    for (int a = 1; a <= photometry::kInstanceValues; ++a) {
      if (a > angleCount - 1 || composition_.AngleInUse[static_cast<std::size_t>(a - 1)] == 0) {
        photometry::InstPutAngolo(a, *first, 0.0);
        photometry::InstPutAngolo(a, *second, 0.0);
      }
    }
  }

  composition_.SceneBoxValid = 0;
  if (scene)
    composition_.SceneBoxValid =
        scene->GetSceneExtents(composition_.SceneBox[0], composition_.SceneBox[1], composition_.SceneBox[2],
                               composition_.SceneBox[3], composition_.SceneBox[4], composition_.SceneBox[5])
            ? 1
            : 0;
}

void TSchedaCatalogo::btOkClick() {
  try {
    PrepareExport();
    bool exported = false;
    {
      TWaitCursor hourglass;
      exported = dlx::ExportToDialux(composition_.ExportName);
    }
    if (exported) {
      config::PostExportToHost(composition_.ExportName);
      // The log shows problems only: the status line tells where the luminaire went.
      if (!dlx::WrittenLuminaireFile().empty())
        graphics::ShowTimedStatusMessage(
            this, WrittenFileText(LanguageNumberCache()) + " " + dlx::WrittenLuminaireFile(),
            [this](QTimer *timer) { StatusTimerElapsed(timer); });
    } else {
      std::string text = ExportFailedText();
      // A luminaire file that could not be written: the file and the system's words, which the
      // user needs to mend it (a full disk).
      const dlx::TLuminaireFileFailure &failure = dlx::LuminaireFileFailure();
      if (!failure.File.empty()) {
        const std::string reason = failure.File + ": " + failure.Reason;
        core::LogLine("btOkClick: " + reason);
        text += "\n\n" + reason;
      }
      platform::Prompt().MessageBox(text, "", platform::PromptButtons::Ok, platform::PromptIcon::Error);
    }
  } catch (const std::exception &e) {
    if (exportWindow_) exportWindow_->AppendLogLine(std::string("btOkClick: ") + e.what());
    core::LogLine(std::string("btOkClick: ") + e.what());
  } catch (...) {
    if (exportWindow_) exportWindow_->AppendLogLine("btOkClick: unknown error");
    core::LogLine("btOkClick: unknown error");
  }
}

bool TSchedaCatalogo::PrepareLuminaireType() {
  int index = 0;
  photometry::LuminaireTypeRecord *record = nullptr;
  if (!photometry::InstGetLuminaireType(0, record)) photometry::InstNewLuminaireType(index);
  if (photometry::InstGetLuminaireType(index, record)) {
    config::TAggregateTables &tables = config::Aggregate();
    record->aggregateCode =
        tables.Allocated() ? platform::Utf8Left(tables.Header().name, kTypeTextLength) : "";
    record->aggregateDate = tables.Allocated() ? tables.Header().date : 0.0;
    record->reserved = 0;
    std::string summary;
    if (tables.Allocated()) {
      config::TValueIndexes indexes{};
      config::GetAttributeValueIndexes(indexes);
      config::ConfigurationSummaryText(indexes, summary);
    }
    record->summary = platform::Utf8Left(summary, kTypeTextLength);
    photometry::InstanceStore().currentLuminaireType = index;
  }
  return true;
}

} // namespace fendrel::ui
