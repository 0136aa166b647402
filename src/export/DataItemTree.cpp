/*
 * Builds the exported luminaire as a tree of data items carrying light-emitting objects, keeping
 * all of its state in the process-wide TExportTree. InitLuminaireExport must run first: it empties
 * the level records and creates the creator and luminaire that DoAddDialuxObject calls on, and
 * without them DoAddDialuxObject fails on the null creator. Each DoAddDialuxObject call may create
 * one data item, load its model from the symbol folder and hang it under the item of the level
 * above. It may then create normal and emergency light-emitting objects for one export slot and
 * fill their lamp data from the export context. Created items and objects are also listed in
 * DataItemList and LeoList, which FreeDataItemList and FreeLeoList empty.
 */
#include "export/DataItemTree.h"
#include "export/LuminaireId.h"
#include "platform/ProgramState.h"

#include "core/FileHelpers.h"
#include "core/FormatDateTime.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "db/DateTimeFields.h"
#include "db/DbEnvironment.h"
#include "db/TextTables.h"
#include "export/ComponentWrappers.h"
#include "export/DialuxFolders.h"
#include "export/ElementGeometry.h"
#include "export/ExportContext.h"
#include "export/ExportLog.h"
#include "export/ExportWindow.h"
#include "export/SourceLdtFiles.h"
#include "photometry/CatalogueReaders.h"
#include "platform/RegionalSettings.h"
#include "platform/WinPath.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace fendrel::dlx {

namespace {

namespace fs = std::filesystem;
using platform::dialux::TULDLamp;

// The luminaire's languages: neutral (English texts), Italian, English, German, French,
// Spanish, with the text-table language number of each.
constexpr std::array<std::int32_t, 6> kLcids{0, 1040, 2057, 1031, 1036, 1034};
// Paired with kLcids by index, so entry 0 of each array describes the neutral language.
constexpr std::array<int, 6> kLcidLanguages{2, 1, 2, 3, 4, 5};

constexpr int kLightSourceText = 70353;
constexpr const char *kDummyModel = "DUMMY_1000_1000_1000";

// Resolved on every call, so a changed symbol setting takes effect at the next load.
fs::path SymbolFolder() { return fs::path(core::ResolveSettingPath(core::ProgramSettings().Symbols)); }

// Loads the model name + ".m3d" of the symbol folder; a name that is not one plain file name
// there fails as a load would, with the file named in the log line.
bool LoadModel(const TDataItemRef &item, const std::string &name) {
  const fs::path folder = SymbolFolder();
  const std::string file = name + ".m3d";
  // SafeJoin can still refuse the file, which gives the same log line and false.
  if (platform::IsPlainFileName(file))
    if (auto path = platform::SafeJoin(folder, file)) return DLX_LoadModel3D(item, path->string());
  AddExportLogLine("DLX_LoadModel3D: not a plain file name in the symbol folder " + (folder / file).string());
  return false;
}

std::string CreationDateText() {
  // The creation date is the current clock time, formatted with the current regional settings.
  return core::FormatDateTime("ddddd tt", db::DateTimeFields(db::DbEnvironment().Clock().Now()),
                              platform::CurrentRegionalSettings());
}

// A null link fails as a component call on nothing would.
template <class Link> auto &Object(const Link &link) {
  if (!link) throw std::runtime_error("no object");
  return *link;
}

// The lamp and totals of one export slot, and the length factor its file was written with.
// The slot's total power already holds the lamps, their watts and that factor.
struct TSlotLamp {
  const config::LampRecord &lamp;
  const SourceExportRecord &source;
  double k;
  // Only a lamp type of exactly "LED" after trimming gives technology 1; every other type gives 2.
  int Technology() const { return core::TrimText(lamp.Dummy1) == "LED" ? 1 : 2; }
  // Example: 3 lamps of 1200 lm give 3600 lm for the slot.
  double LampFlux() const { return source.lampCount * static_cast<double>(lamp.Flusso); }
};

// A lamp figure (watts, lumens) to the hundredth its EULUMDAT file writes, so that the
// luminaire file and the photometric file give the same figure.
double AsWritten(double value) { return std::round(value * 100) / 100; }

void SetNormalLampData(TULDLamp &l, const TSlotLamp &s, const photometry::TSpectralValues *spectrum) {
  // Without a spectrum the power and colour factors are 1, so only k scales the per-lamp figures.
  const double powerFactor = spectrum ? spectrum->powerFactor : 1.0;
  const double colourFactor = spectrum ? spectrum->colourFactor : 1.0;
  if (spectrum) {
    l.SetLampName(0, s.lamp.Lampada + "_" + spectrum->description);
    l.SetColourName(0, spectrum->description);
  } else {
    l.SetLampName(0, s.lamp.Lampada);
  }
  l.SetTechnology(s.Technology());
  l.SetLampType(s.lamp.Dummy1);
  l.SetSocket(s.lamp.Attacco);
  l.SetColourTemperature(spectrum ? spectrum->colourTemperature : s.lamp.TemperaturaColore);
  l.SetColourRendering(s.lamp.IRC);
  l.SetLampCount(s.source.lampCount);
  // Example: a 10 W lamp with power factor 0.9 and k 2 gives 18 W; the system power below is not
  // multiplied by k again.
  l.SetPower(AsWritten(s.lamp.Potenza * powerFactor * s.k));
  l.SetSystemPower(AsWritten(s.source.totalPower * powerFactor));
  l.SetFlux(AsWritten(s.LampFlux() * colourFactor * s.k));
  l.SetCoefficient(s.source.photometricCoefficient);
  if (spectrum)
    l.SetSpectrum(std::vector<double>(spectrum->wavelengths.begin(), spectrum->wavelengths.end()),
                  std::vector<double>(spectrum->intensities.begin(), spectrum->intensities.end()));
}

void SetEmergencyLampData(TULDLamp &l, const TSlotLamp &s, double coefficient) {
  l.SetLampName(0, s.lamp.Lampada);
  // Emergency objects always get technology 2, whatever the lamp type, and get no colour
  // temperature or spectrum.
  l.SetTechnology(2);
  l.SetLampType(s.lamp.Dummy1);
  l.SetSocket(s.lamp.Attacco);
  l.SetCoefficient(s.source.photometricCoefficient);
  l.SetColourRendering(s.lamp.IRC);
  l.SetLampCount(s.source.lampCount);
  l.SetPower(AsWritten(s.lamp.Potenza * s.k));
  l.SetSystemPower(AsWritten(s.source.totalPower));
  l.SetFlux(AsWritten(s.LampFlux() * s.k));
  // The coefficient may be negative, in which case no normal objects are made, so the factor takes
  // its magnitude.
  l.SetEmergencyFactor(std::fabs(coefficient));
}

// The new item checked against the levels and hung in the tree; false (logged, the
// configuration marked invalid, nothing changed) when the level does not allow it.
bool AddItemToTree(TExportTree &tree, const TDataItemRef &item, bool dummyModel, int level, int element) {
  const auto refuse = [&](const char *why) {
    tree.InvalidConfiguration = true;
    AddExportLogLine(std::string("DoAddDialuxObject: ") + why);
    return false;
  };
  if (level < 1) return refuse("level zero");
  if (level > kTreeLevels) return refuse("too many levels");
  // Every level above must already hold an item: adding at level 3 needs items on levels 1 and 2.
  for (int l = 1; l < level; ++l)
    if (!tree.LevelRecords[static_cast<std::size_t>(l)].item) return refuse("parent level not found");

  // Registered before linking, so the item is in DataItemList even when a link call below throws.
  RegisterDataItem(item, level);
  TLevelRecord &record = tree.LevelRecords[static_cast<std::size_t>(level)];
  // Level-1 items hang on the luminaire itself, and deeper ones on the current item of the level
  // above.
  if (level == 1)
    Object(tree.luminaire).AddDataItem(item);
  else
    tree.LevelRecords[static_cast<std::size_t>(level - 1)].item->AddChild(item);
  record.item = item;
  record.dummyModel = dummyModel ? 1 : 0;
  record.element = element;
  // A new level-1 item clears level 2, so a level-2 item must be added again before any level-3
  // item can hang; a deeper item clears its own angle numbers instead.
  if (level == 1)
    tree.LevelRecords[2].item.reset();
  else
    record.angleNumbers.clear();
  return true;
}

// The name of a light-emitting object: the slot's catalogue source name, else the element's
// display name, else fallback (empty: the main window's product code, then "Source").
std::string LeoName(const std::string &sourceName, const std::string &displayName, const char *fallback) {
  // Example: with no source name and display name "Spot" the result is "Spot"; with both empty and
  // no fallback it is the window's code, or "Source".
  if (!sourceName.empty()) return sourceName;
  if (!displayName.empty()) return displayName;
  if (fallback) return fallback;
  std::string body = ExportWindow() ? ExportWindow()->BodyCode() : std::string();
  return body.empty() ? "Source" : body;
}

} // namespace

TExportTree &ExportTree() {
  // One tree serves the whole process, and every function here works on this instance.
  static TExportTree tree;
  return tree;
}

void ResetExportTree() {
  TExportTree &tree = ExportTree();
  // The two hooks survive the reset; every other field returns to its default.
  auto creatorSettings = std::move(tree.creatorSettings);
  auto luminaireId = std::move(tree.luminaireId);
  tree = TExportTree{};
  tree.creatorSettings = std::move(creatorSettings);
  tree.luminaireId = std::move(luminaireId);
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h), the hooks a test
// installs as well: ResetExportTree keeps them for the running program's next export.
const platform::TStateReset kExportTreeReset{platform::TStateLayer::kExport, "export.ExportTree",
                                             [] { ExportTree() = TExportTree{}; }};
} // namespace

bool InitLuminaireExport() {
  std::string reason;
  return InitLuminaireExport(reason);
}

bool InitLuminaireExport(std::string &reason) {
  reason.clear();
  TExportTree &tree = ExportTree();
  // Index 0 is not a level and is left alone; DataItemList and LeoList are also kept, for the Free
  // functions.
  for (int level = 1; level <= kTreeLevels; ++level) {
    TLevelRecord &record = tree.LevelRecords[static_cast<std::size_t>(level)];
    record.item.reset();
    record.dummyModel = 0;
    record.angleNumbers.clear();
  }
  tree.LastLeo.reset();
  tree.LastEmergencyLeo.reset();
  tree.LastDataItem.reset();
  tree.ElementItems.clear();
  try {
    // Released before anything else, so a failure below leaves no luminaire from the earlier
    // export.
    tree.luminaire.reset();
    tree.creator = std::make_unique<platform::dialux::TULDCreator>(
        tree.creatorSettings ? tree.creatorSettings() : DialuxCreatorSettings());
    tree.luminaire = tree.creator->NewLuminaire();
    tree.luminaire->SetManufacturer("ZELVORO");
    tree.luminaire->SetLuminaireId(tree.luminaireId ? tree.luminaireId()
                                                    : ComputeLuminaireId(ExportContext().IdPrefix));
    tree.luminaire->SetCreationDate(CreationDateText());
    tree.luminaire->SetLuminaireFlag(1);
  } catch (const std::exception &e) {
    // On failure, reason holds the exception's message and the caller decides what to do.
    reason = e.what();
    return false;
  }
  return true;
}

void RegisterDataItem(const TDataItemRef &item, int level) {
  auto &list = ExportTree().DataItemList;
  for (auto &entry : list)
    if (entry->item == item) {
      entry->level = level;
      return;
    }
  list.push_back(std::make_unique<TDataItemEntry>(TDataItemEntry{item, level}));
}

void RegisterLightEmittingObj(const TLeoRef &object, int level, int source) {
  TLeoEntry *entry = FindLeoEntry(object);
  if (!entry) {
    auto &list = ExportTree().LeoList;
    list.push_back(std::make_unique<TLeoEntry>());
    entry = list.back().get();
    entry->object = object;
  }
  // Whether new or already listed, the entry takes the latest level and source number.
  entry->level = level;
  entry->source = source;
}

TLeoEntry *FindLeoEntry(const TLeoRef &object) {
  if (!object) return nullptr;
  for (auto &entry : ExportTree().LeoList)
    if (entry->object == object) return entry.get();
  return nullptr;
}

void FreeDataItemList() { ExportTree().DataItemList.clear(); }
void FreeLeoList() { ExportTree().LeoList.clear(); }

bool DoAddDialuxObject(bool addItem, bool addSources, bool addLampData, bool dummyModel, int level,
                       int element, int exportSlot, int sourceNumber, TDataItemRef &item, TLeoRef &normal,
                       TLeoRef &emergency) {
  TExportTree &tree = ExportTree();
  // The outputs and LastModelName are cleared first, so every early false leaves them empty.
  item.reset();
  normal.reset();
  emergency.reset();
  tree.LastModelName.clear();
  try {
    std::string displayName;
    if (addItem) {
      TDataItemRef added = Object(tree.creator).NewDataItem();
      std::string modelName;
      ElementModelName(element, modelName);
      ElementDisplayName(element, displayName);
      added->SetItemName(displayName);
      added->SetItemFlag(1);
      added->PrepareItem();
      // The results are not checked: a failure here is only logged, and the model load still runs.
      DLX_SetPositionDataItem(added, 0, 0, 0, 1, 1, 1);
      DLX_SetRotationDataItem(added, 0, 0, 0);
      // A dummy item is named "dm_" plus the display name and loads the fixed dummy model instead
      // of the element's model.
      if (dummyModel) {
        added->SetItemName("dm_" + displayName);
        // A failed load leaves the new item out of the tree.
        if (!LoadModel(added, kDummyModel)) return false;
      } else {
        if (!LoadModel(added, modelName)) return false;
        tree.LastModelName = modelName;
      }
      if (!AddItemToTree(tree, added, dummyModel, level, element)) return false;
    }
    // Without addItem this picks up the item already on the level, so sources can be added to an
    // earlier item; a level out of range gives a null item.
    if (level >= 1 && level <= kTreeLevels) item = tree.LevelRecords[static_cast<std::size_t>(level)].item;
    tree.LastDataItem = item;

    if (!addSources) return true;
    // An element exported outside every branch comes with slot -1: no objects, no log line.
    if (exportSlot < 1 || exportSlot > kExportSourceSlots) return false;
    const TExportContext &context = ExportContext();
    const std::size_t n = static_cast<std::size_t>(exportSlot);
    const TSlotLamp slot{context.SourceLamps[n], context.SourceExports[n],
                         context.SourceExports[n].lengthFactor};
    double coefficient = 1.0;
    // Normal objects are made unless the slot has an emergency coefficient below zero, and an
    // emergency object is made whenever the slot has one.
    const bool hasEmergency = ConfigurationEmergencyCoefficient(exportSlot, slot.lamp.Lampada, coefficient);
    const std::string temp = ExportTempFolder();
    if (temp.empty()) {
      AddExportLogLine("DoAddDialuxObject: no private temporary folder for the photometric files");
      return false;
    }
    const std::string photometricFile = temp + slot.source.photometricFileName;
    const std::string &sourceName = slot.source.product.CodiceProdotto;

    if (!hasEmergency || coefficient >= 0) {
      std::vector<std::string> spectra;
      photometry::ReadLedSpectra(sourceName, slot.lamp.Lampada, spectra);
      // Makes one object per spectrum for 1 to 4 spectra; no spectra, or more than 4, give one
      // object without spectral data.
      const bool perSpectrum = !spectra.empty() && spectra.size() <= 4;
      const std::size_t objects = perSpectrum ? spectra.size() : 1;
      for (std::size_t i = 0; i < objects; ++i) {
        TLeoRef object;
        try {
          object = Object(tree.creator).NewLightEmittingObj();
          // A load failure ends the whole call with false, skipping any objects still to be made
          // and the emergency object.
          if (!DLX_LoadFileLEO(object, photometricFile)) return false;
          const std::string name = LeoName(sourceName, displayName, nullptr);
          for (std::size_t l = 0; l < kLcids.size(); ++l)
            Object(item).SetItemNameLang(kLcids[l], db::TradTextLang(kLcidLanguages[l], kLightSourceText) +
                                                        " " + std::to_string(exportSlot));
          object->SetLeoName(name);
          object->SetLeoMode(4);
          object->SetLeoKind(3);
          object->SetLeoCount(1);
          item->AddLightEmittingObj(object);
          RegisterLightEmittingObj(object, level, sourceNumber);
        } catch (const std::exception &e) {
          AddExportLogLine(std::string("DoAddDialuxObject: ") + e.what());
          // The failed object is skipped and not kept as LastLeo or normal, though it may already
          // be attached to the item.
          continue;
        }
        if (addLampData) {
          std::optional<photometry::TSpectralValues> values;
          if (perSpectrum) {
            values.emplace();
            // Each spectrum's values are read against the slot's total flux.
            photometry::ReadSpectralValues(spectra[i], slot.LampFlux(), *values);
          }
          SetNormalLampData(*object->GetLamp(0), slot, values ? &*values : nullptr);
        }
        tree.LastLeo = object;
        // With several spectra, normal ends up as the last object made.
        normal = object;
      }
    }

    if (hasEmergency) {
      TLeoRef object;
      try {
        object = Object(tree.creator).NewLightEmittingObj();
        if (!DLX_LoadFileLEO(object, photometricFile)) return false;
        object->SetLeoName(LeoName(sourceName, displayName, "Source_emer") + "_emer");
        object->SetLeoMode(4);
        object->SetLeoKind(3);
        object->SetLeoCount(1);
        Object(item).AddEmergencyObj(object);
        RegisterLightEmittingObj(object, level, sourceNumber);
      } catch (const std::exception &e) {
        AddExportLogLine(std::string("DoAddDialuxObject: ") + e.what());
        // An emergency object that fails here is logged and the call still answers true, keeping
        // the normal objects.
        return true;
      }
      tree.LastEmergencyLeo = object;
      emergency = object;
      if (addLampData) SetEmergencyLampData(*object->GetLamp(0), slot, coefficient);
    }
  } catch (const std::exception &) {
    return false;
  }
  return true;
}

} // namespace fendrel::dlx
