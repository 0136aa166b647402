/*
 * Runs one export of the current aggregate to a lighting-design luminaire. ExportToDialux resets
 * the shared context, chooses the luminaire-id table, checks the private work folder, then calls
 * the product, geometry and rotation steps in a fixed order before SendOrSaveLuminaire. That
 * function names the luminaire in six languages and either sends it to the open project or saves
 * it to the configured target path. The file it wrote, or the write failure it hit, is kept in
 * function-local statics that callers read afterwards and test resets clear. TProductExportScope
 * frees the export's objects on every exit, and the work-file helpers remove leftovers of this run
 * and of earlier ones.
 */
#include "export/ExportDriver.h"

#include "config/AggregateTables.h"
#include "config/CatalogueDescriptions.h"
#include "config/TechnicalDescriptions.h"
#include "core/FileHelpers.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "db/Cmdb.h"
#include "db/DatabaseStart.h"
#include "db/TextTables.h"
#include "export/DataItemTree.h"
#include "export/ElementExport.h"
#include "export/ExportContext.h"
#include "export/ExportLog.h"
#include "export/ExportWindow.h"
#include "export/GeometryPass.h"
#include "export/PhotometricFiles.h"
#include "export/ProductExport.h"
#include "export/SourceLdtFiles.h"
#include "photometry/DMFoto.h"
#include "platform/Folders.h"
#include "platform/Leftovers.h"
#include "platform/ProgramState.h"
#include "platform/Prompt.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"
#include "platform/dialux/ULDCreator.h"
#include "platform/dialux/ULDError.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace fendrel::dlx {

namespace {

// The luminaire's languages: neutral (English texts), Italian, English, German, French,
// Spanish, with the language number (1..5) of each.
constexpr std::array<std::int32_t, 6> kLcids{0, 1040, 2057, 1031, 1036, 1034};
// Each language number is 1-based into the five name and description slots; the neutral entry
// takes English texts (language 2, slot 1).
constexpr std::array<int, 6> kLcidLanguages{2, 1, 2, 3, 4, 5};

// The user texts that word SendToProject's answers 4..7.
constexpr int kFirstSendAnswerText = 6;

// Releases the export's context and objects when the export ends, however it ends.
class TProductExportScope {
public:
  TProductExportScope() = default;
  // The destructor runs on every return and on an exception from a step, so FreeProductExport is
  // always called once the scope exists.
  ~TProductExportScope() { FreeProductExport(); }
  // Copying is deleted so only one object can call FreeProductExport.
  TProductExportScope(const TProductExportScope &) = delete;
  TProductExportScope &operator=(const TProductExportScope &) = delete;
};

} // namespace

std::array<std::string, 5> ExportLuminaireNames(bool withPower) {
  const TExportContext &c = ExportContext();
  // With PowerText "36" the suffix is " 36W". Without power, or with an empty power text, nothing
  // is appended.
  const std::string suffix = !withPower || c.PowerText.empty() ? std::string() : " " + c.PowerText + "W";
  std::array<std::string, 5> names;
  config::TAggregateTables &t = config::Aggregate();
  if (config::IsRuleBased()) {
    std::array<std::string, 6> texts;
    // Only attribute 2 names a rule-based luminaire; with two or fewer attributes its value is
    // empty. Only the first five of the six language texts are used.
    const std::string value = t.counts.attributeCount > 2 ? t.Attribute(2).currentValue : std::string();
    config::AttributeValueDescriptionAllLanguages(2, value, texts);
    for (std::size_t k = 0; k < 5; ++k)
      names[k] = texts[k] + suffix;
    return names;
  }
  const config::AggregateHeader &header = t.Header();
  const std::string body = core::TrimText(ExportWindow() ? ExportWindow()->BodyCode() : std::string());
  for (std::size_t k = 0; k < 5; ++k) {
    const int language = static_cast<int>(k) + 1;
    const std::string tail =
        !c.NameTexts[k].empty() ? c.NameTexts[k] : config::BodyDescription(body, language) + suffix;
    names[k] =
        config::TextByIdOrDefault(header.description, header.descriptionTextId, language) + " - " + tail;
  }
  return names;
}

namespace {
// Function-local statics keep the written file and the failure across calls until the next export
// or a test reset clears them.
std::string &WrittenFile() {
  static std::string file;
  return file;
}

TLuminaireFileFailure &FileFailure() {
  static TLuminaireFileFailure failure;
  return failure;
}

// Restores the state above for the next test (platform/ProgramState.h): no file written and no
// failed luminaire file from an export of an earlier test.
const platform::TStateReset kWrittenFileReset{platform::TStateLayer::kExport, "export.WrittenLuminaireFile",
                                              [] {
                                                WrittenFile().clear();
                                                FileFailure() = {};
                                              }};

// Answers 2..7 of SendToProject in the log; true when the luminaire is in the project.
bool ReportSendAnswer(int answer) {
  switch (answer) {
  case platform::dialux::uldSentOverwrote:
    AddExportLogLine("Older lum of the same type overwritten with different timestamp");
    return true;
  case platform::dialux::uldSentKeptNewer:
    AddExportLogLine("Newer or equal was already there - luminaire not added");
    return true;
  case platform::dialux::uldNoProject:
  case platform::dialux::uldProjectInUse:
  case platform::dialux::uldNoDataItem:
  case platform::dialux::uldWriteFailed: {
    const int language = ExportWindow() ? ExportWindow()->LanguageNumber() : 1;
    AddExportLogLine(
        db::TradUserTextLang(language, kFirstSendAnswerText + answer - platform::dialux::uldNoProject));
    return false;
  }
  default:
    // Any other answer, uldSentNew among them, counts as reached and is not logged.
    return true;
  }
}

// The copy in the temporary folder: ExportName must be one plain file name there.
void SaveSideCopy(platform::dialux::TULDCreator &creator) {
  const std::string name = ExportContext().ExportName + ".uld";
  const std::string folder = ExportTempFolder();
  // Without a plain name or a work folder no path is built, and the copy is only logged as
  // skipped.
  const std::optional<std::filesystem::path> path =
      platform::IsPlainFileName(name) && !folder.empty() ? platform::SafeJoin(folder, name) : std::nullopt;
  if (!path) {
    AddExportLogLine("dlx_M_ULD.SaveULD: not a plain file name in the temporary folder: " + name);
    return;
  }
  try {
    // The path is registered before saving, so DeleteExportWorkFiles also removes a file that a
    // failed save left behind. Save errors are only logged and do not change the result.
    ExportWorkFiles().insert(path->string());
    creator.SaveULD(path->string());
  } catch (const std::exception &e) {
    AddExportLogLine(std::string("dlx_M_ULD.SaveULD: ") + e.what());
  }
}

// Steps a to i of the hand-over; raises for an error before the luminaire is handed over.
bool HandOverLuminaire() {
  TExportTree &tree = ExportTree();
  const TExportContext &c = ExportContext();
  // This exception is caught by SendOrSaveLuminaire and turns into false.
  if (!tree.creator || !tree.luminaire) throw std::runtime_error("no luminaire object");
  platform::dialux::TULDLuminaire &luminaire = *tree.luminaire;

  const std::array<std::string, 5> names = ExportLuminaireNames();
  for (std::size_t i = 0; i < kLcids.size(); ++i) {
    // For LCID 1031, language 3 picks slot 2 of the names and descriptions.
    const std::size_t k = static_cast<std::size_t>(kLcidLanguages[i] - 1);
    luminaire.SetName(kLcids[i], names[k]);
    luminaire.SetArticleCode(kLcids[i], c.ArticleCode);
    luminaire.SetMountingText(kLcids[i], c.MountingText);
    luminaire.SetDescription(kLcids[i], c.DescriptionTexts[k]);
  }
  luminaire.SetTenderText(0, "This is the article tender text...");
  if (!c.PictureFile.empty()) {
    try {
      // A failed picture is ignored.
      luminaire.SetPicture(c.PictureFile, 1);
    } catch (const std::exception &) {
      // A luminaire without picture is still a luminaire.
    }
  }
  // The luminaire must be added to the creator before it is sent or saved.
  tree.creator->AddLuminaire(tree.luminaire);

  const std::string &target = core::ProgramSettings().TargetUldPath;
  bool reached = true;
  if (target.empty()) {
    try {
      const int answer = tree.creator->SendToProject();
      reached = ReportSendAnswer(answer);
      // uldSentKeptNewer also reports success, but no file is recorded because nothing was
      // written.
      if (answer == platform::dialux::uldSentNew || answer == platform::dialux::uldSentOverwrote)
        WrittenFile() = (tree.creator->Settings().ProjectFolder / tree.creator->ProjectFileName()).string();
    } catch (const std::exception &e) {
      AddExportLogLine(std::string("dlx_M_ULD.SendToProject: ") + e.what());
      reached = false;
    }
  }
  if (!target.empty()) {
    try {
      tree.creator->SaveULD(target);
      WrittenFile() = target;
    } catch (const platform::dialux::EULDWriteError &e) {
      AddExportLogLine(std::string("dlx_M_ULD.SaveULD: ") + e.what());
      FileFailure() = {e.File(), e.Reason()};
      reached = false;
    } catch (const std::exception &e) {
      AddExportLogLine(std::string("dlx_M_ULD.SaveULD: ") + e.what());
      reached = false;
    }
  } else if (core::ProgramSettings().CheckSpeciali == 1) {
    SaveSideCopy(*tree.creator);
  }
  return reached;
}

} // namespace

bool SendOrSaveLuminaire() {
  TExportTree &tree = ExportTree();
  if (tree.InvalidConfiguration) {
    AddExportLogLine("SendToProject:  invalid configuration: abort sending");
    return false;
  }
  // A copied furniture model counts as success without any hand-over; the user only sees the
  // message.
  if (tree.FurnitureModelCopied) {
    platform::Prompt().ShowMessage(db::TradText(kFurnitureCopiedText));
    return true;
  }
  try {
    return HandOverLuminaire();
  } catch (const std::exception &) {
    return false;
  }
}

const std::string &WrittenLuminaireFile() { return WrittenFile(); }

const TLuminaireFileFailure &LuminaireFileFailure() { return FileFailure(); }

void DeleteExportWorkFiles() {
  for (const std::string &file : ExportWorkFiles()) {
    const std::filesystem::path path(file);
    const std::string name = path.filename().string();
    // Each name as its own mask: one that holds a wildcard would reach other files.
    if (name.find_first_of("*?[") == std::string::npos) core::DeleteFiles(path.parent_path().string(), name);
  }
  ExportWorkFiles().clear();
  // This run's own work folder goes too once nothing else is left in it.
  const std::filesystem::path temp = platform::OwnTempFolder();
  // rmdir removes the folder only when it is empty; otherwise it stays without any message. The
  // folder name is the prefix followed by this process id.
  if (!temp.empty()) ::rmdir((temp / (kExportWorkFolderPrefix + std::to_string(::getpid()))).c_str());
}

std::vector<std::string> RemoveStaleExportWorkFolders() {
  const std::filesystem::path temp = platform::OwnTempFolder();
  if (temp.empty()) return {};
  // Folders of both prefixes are removed, and their names are turned into full paths under the
  // temporary folder.
  std::vector<std::string> removed = platform::RemoveStaleWorkFolders(temp, kExportWorkFolderPrefix);
  for (std::string &name : platform::RemoveStaleWorkFolders(temp, kPhotometricWorkFolderPrefix))
    removed.push_back(std::move(name));
  for (std::string &name : removed)
    name = (temp / name).string();
  return removed;
}

bool ExportToDialux(std::string &exportName) {
  // These are cleared before anything can fail, so an early return never reports an earlier run's
  // file or failure.
  WrittenFile().clear();
  FileFailure() = {};
  ResetExportContext();
  TExportContext &c = ExportContext();
  // Whatever happens from here on, the context's lists and the components go at the end.
  const TProductExportScope scope;
  c.ExportName = exportName;
  c.ExportResult = false;
  c.LengthFactor = 1.0;
  ClearExportLog();

  photometry::TDMFoto *module = photometry::DMFoto();
  // A configuration code of "default", in any case and with surrounding spaces trimmed, uses the
  // local id table. Otherwise the module's table is used, which is null without a module.
  if (platform::AsciiUpper(core::TrimText(core::ProgramSettings().ConfCode)) == "DEFAULT") {
    c.IdPrefix = "PROD_LOC_";
    c.IdTable = db::DMGlobalTables().O7Hafe.get();
  } else {
    c.IdPrefix = "PROD_";
    c.IdTable = module ? &module->O7Hafe : nullptr;
  }
  if (module) db::Cmdb_SetIndex(module->dbLamp, "Lampada");

  // Without a private folder for the work files (photometric files, the side copy) the export
  // does not start: they would otherwise land in the current folder.
  if (ExportTempFolder().empty()) {
    AddExportLogLine("ExportToDialux: no private temporary folder for the work files");
    return false;
  }
  std::string reason;
  if (!InitLuminaireExport(reason)) {
    AddExportLogLine("InitLuminaireExport: " + reason);
    return false;
  }
  // The steps read what the earlier ones left in the context, so their order is fixed. An
  // EConvertError from ApplyGlobalRotation leaves this function uncaught, after the scope has
  // freed the export.
  InitProductExport();
  BuildDescriptions();
  BuildExportNames();
  FindPictureFiles();
  ExportProductData();
  BuildGeometry();
  CheckFurnitureProduct();
  CopyPictureFiles();
  ApplyGlobalRotation();
  const bool reached = SendOrSaveLuminaire();

  bool result = c.ExportResult;
  // Any non-empty export name or at least one exported source makes the result true, but an
  // invalid configuration or a failed hand-over still overrides it: with the name "Lum", no
  // sources and a reached hand-over, the result is true.
  if (!c.ExportName.empty()) result = true;
  if (c.SourceCount >= 1) result = true;
  if (ExportTree().InvalidConfiguration) result = false;
  if (!reached) result = false;
  // The caller gets back the name as the steps left it in the context.
  exportName = c.ExportName;
  return result;
}

} // namespace fendrel::dlx
