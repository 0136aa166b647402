// The data-item tree on the demo aggregate FEN24ST with the real luminaire-data components:
// the start of an export, the level rules and their log lines, the light-emitting objects of
// an export slot (one per LED spectrum, the emergency object, the names), and the lamp data.
#include "ExportFixture.h"

#include "config/AggregateTables.h"
#include "core/ProgramSettings.h"
#include "db/DbEnvironment.h"
#include "export/DataItemTree.h"
#include "export/ElementGeometry.h"
#include "export/SourceLdtFiles.h"

#include <algorithm>
#include <cmath>

namespace fendrel::dlx::test {
namespace {

namespace fs = std::filesystem;
using platform::dialux::TULDLamp;

// The clock is fixed so the creation date can be predicted. The half day is noon, and 3723/86400
// of a day adds 1 h 2 min 3 s, which gives 13:02:03. Sleep does nothing, so no test waits.
class TFixedClock : public db::IDbClock {
public:
  db::TDateTime Now() const override { return 46005.5 + 3723.0 / 86400; } // 14/12/2025 13:02:03
  std::int64_t MillisecondsOfDay() const override { return 0; }
  void Sleep(int) override {}
};

// The fixture loads FEN24ST and writes placeholder models into a symbol folder. It picks element
// 1, which must have a display name, fixes the luminaire id at 4242, starts the export, clears the
// log and fills slot 1.
class DataItemTreeTest : public ExportFixture {
protected:
  void SetUp() override {
    ExportFixture::SetUp();
    // If the base fixture failed or skipped, the demo setup is not attempted.
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(Load("FEN24ST"));
    symbols = WritePlaceholderModels();
    // A failure while writing the models stops SetUp before the export starts.
    if (HasFailure()) return;
    element = 1;
    ElementDisplayName(element, display);
    ASSERT_FALSE(display.empty());

    // The luminaire id comes from a callable. Fixing it at 4242 makes the header's id known.
    ExportTree().luminaireId = [] { return 4242; };
    ASSERT_TRUE(InitLuminaireExport());
    // Lines from starting the export are cleared, so each test sees only its own.
    window.log.clear();
    FillSlot(1);
  }
  static config::TAggregateTables &T() { return config::Aggregate(); }
  static TExportTree &Tree() { return ExportTree(); }

  // Slot n: L840 with its photometric file written by the EULUMDAT writer.
  void FillSlot(int n) {
    // The photometric file is written for the L840 lamp. For any slot but 1 it is renamed to
    // SOURCE_n.LDT in the export temp folder. Slot 1 uses the file as written.
    const TWrite w = Write({"FN24"}, "FN24O840", "L840");
    ASSERT_EQ(w.result, ldtWritten);
    const std::string name = "SOURCE_" + std::to_string(n) + ".LDT";
    if (n != 1) fs::rename(w.path, fs::path(ExportTempFolder()) / name);
    SourceExportRecord &slot = ExportContext().SourceExports[static_cast<std::size_t>(n)];
    slot.photometricFileName = name;
    slot.lampCount = 2;
    // What the writer returns: two lamps of 24 W and their losses, times the slot's factor.
    slot.lengthFactor = 1.5;
    // The total power is 52 W times the slot factor 1.5, which is 78 W.
    slot.totalPower = 52 * 1.5;
    slot.photometricCoefficient = 0.92;
    slot.product.CodiceProdotto = "LR00012"; // two spectra: factors 60/50 and 40/50
    config::LampRecord &lamp = ExportContext().SourceLamps[static_cast<std::size_t>(n)];
    lamp.Lampada = "L840";
    lamp.Potenza = 24;
    lamp.Flusso = 3200;
    lamp.TemperaturaColore = 4000;
    lamp.IRC = 85;
    lamp.Attacco = "G5";
    lamp.Dummy1 = "LED";
    // The factor of the last source written: a slot's objects take their own.
    ExportContext().LengthFactor = 0.75;
  }

  // Add makes one item at the given level, with its model or with the placeholder when dummy is
  // set, and with no light sources.
  bool Add(int level, bool dummy = false) {
    return DoAddDialuxObject(true, false, false, dummy, level, element, 0, 0, item, normal, emergency);
  }
  // AddSources asks for the objects of the given slot, registered as source 7. Lamp data, making a
  // new item and the level are optional.
  bool AddSources(int slot, bool lampData = true, bool addItem = true, int level = 1) {
    return DoAddDialuxObject(addItem, true, lampData, false, level, element, slot, 7, item, normal,
                             emergency);
  }
  void SetEmergency(double coefficient) {
    // The emergency coefficient is rewritten, and the module is opened again so the export reads
    // the new value.
    Sql({"UPDATE O7_EMER SET EME_Coeff = " + std::to_string(coefficient)});
    OpenModule();
  }
  void NoEmergency() {
    // Emptying O7_EMER leaves the export with no emergency data.
    Sql({"DELETE FROM O7_EMER"});
    OpenModule();
  }

  fs::path symbols;
  int element = 0;
  std::string display;
  TDataItemRef item;
  TLeoRef normal, emergency;
};

TEST_F(DataItemTreeTest, StartOfAnExport) {
  // Level 4 is filled on purpose, to show that starting an export empties every level record.
  Tree().LevelRecords[4].item = Tree().creator->NewDataItem();
  Tree().LevelRecords[4].angleNumbers = {"3"};
  Tree().LastModelName = "kept";
  TFixedClock clock;
  // The pinned clock is used until the end of this scope.
  db::ScopedDbClock pinned(clock);
  ASSERT_TRUE(InitLuminaireExport());
  const TExportTree &tree = Tree();
  ASSERT_NE(tree.luminaire, nullptr);
  EXPECT_EQ(tree.luminaire->Manufacturer(), "ZELVORO");
  EXPECT_EQ(tree.luminaire->LuminaireId(), 4242);
  // The date of the pinned clock is written as day/month/year followed by the time.
  EXPECT_EQ(tree.luminaire->CreationDate(), "14/12/2025 13:02:03");
  EXPECT_EQ(tree.luminaire->LuminaireFlag(), 1);
  for (int level = 1; level <= kTreeLevels; ++level) {
    EXPECT_EQ(tree.LevelRecords[static_cast<std::size_t>(level)].item, nullptr);
    EXPECT_TRUE(tree.LevelRecords[static_cast<std::size_t>(level)].angleNumbers.empty());
  }
  EXPECT_EQ(tree.LastDataItem, nullptr);
  EXPECT_EQ(tree.LastLeo, nullptr);
  EXPECT_EQ(tree.LastEmergencyLeo, nullptr);
}

TEST_F(DataItemTreeTest, ItemsHangOnTheirLevels) {
  std::string model;
  ElementModelName(element, model);
  // A level-1 item takes the display name, flag 1 and the element's model file, and it hangs
  // directly under the luminaire.
  ASSERT_TRUE(Add(1));
  const TDataItemRef first = item;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ItemName(), display);
  EXPECT_EQ(first->ItemFlag(), 1);
  EXPECT_TRUE(first->Prepared());
  ASSERT_NE(first->Model(), nullptr);
  EXPECT_EQ(first->Model()->Name, model + ".m3d");
  EXPECT_EQ(Tree().LastModelName, model);
  EXPECT_EQ(Tree().luminaire->DataItems(), std::vector<TDataItemRef>{first});
  EXPECT_EQ(Tree().LevelRecords[1].item, first);
  EXPECT_EQ(Tree().LevelRecords[1].element, element);
  EXPECT_EQ(Tree().LastDataItem, first);

  // A dummy item has "dm_" before the display name and uses the placeholder model. It hangs under
  // the level-1 item.
  ASSERT_TRUE(Add(2, true));
  const TDataItemRef second = item;
  EXPECT_EQ(second->ItemName(), "dm_" + display);
  EXPECT_EQ(second->Model()->Name, "DUMMY_1000_1000_1000.m3d");
  EXPECT_EQ(Tree().LastModelName, ""); // the placeholder is no real model
  EXPECT_EQ(first->Children(), std::vector<TDataItemRef>{second});
  EXPECT_EQ(Tree().LevelRecords[2].dummyModel, 1);
  ASSERT_TRUE(Add(3));
  EXPECT_EQ(second->Children(), std::vector<TDataItemRef>{item});

  // A new level-1 item empties level 2: level 3 waits for a new level-2 item.
  ASSERT_TRUE(Add(1));
  EXPECT_EQ(Tree().LevelRecords[2].item, nullptr);
  // Level 3 now has no level-2 parent, so the call fails with one log line.
  EXPECT_FALSE(Add(3));
  EXPECT_EQ(window.log, std::vector<std::string>{"DoAddDialuxObject: parent level not found"});
  ASSERT_TRUE(Add(2));
  EXPECT_TRUE(Add(3));
  EXPECT_EQ(Tree().luminaire->DataItems().size(), 2u);
  // Items were made at levels 1, 2, 3, 1, 2 and 3, which is six in the list, the last at level 3.
  EXPECT_EQ(Tree().DataItemList.size(), 6u); // every item made is registered once
  EXPECT_EQ(Tree().DataItemList.back()->level, 3);

  // Without the add-item flag the call works on the level's current item.
  const TDataItemRef current = Tree().LevelRecords[2].item;
  EXPECT_TRUE(DoAddDialuxObject(false, false, false, false, 2, element, 0, 0, item, normal, emergency));
  EXPECT_EQ(item, current);
  // Nothing new is registered when no item is made.
  EXPECT_EQ(Tree().DataItemList.size(), 6u);
}

TEST_F(DataItemTreeTest, LevelErrorsChangeNothing) {
  ASSERT_TRUE(Add(1));
  // Each bad level fails with its one log line, marks the configuration invalid and leaves no
  // item. The tree stays as the single level-1 item left it.
  const struct {
    int level;
    const char *line;
  } cases[] = {
      {0, "DoAddDialuxObject: level zero"},
      {-3, "DoAddDialuxObject: level zero"},
      {11, "DoAddDialuxObject: too many levels"},
      {3, "DoAddDialuxObject: parent level not found"},
  };
  for (const auto &c : cases) {
    window.log.clear();
    Tree().InvalidConfiguration = false;
    EXPECT_FALSE(Add(c.level)) << c.level;
    EXPECT_EQ(window.log, std::vector<std::string>{c.line});
    EXPECT_TRUE(Tree().InvalidConfiguration);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(Tree().DataItemList.size(), 1u);
    EXPECT_EQ(Tree().luminaire->DataItems().size(), 1u);
    EXPECT_TRUE(Tree().LevelRecords[1].item->Children().empty());
    for (int level = 2; level <= kTreeLevels; ++level)
      EXPECT_EQ(Tree().LevelRecords[static_cast<std::size_t>(level)].item, nullptr);
  }
}

TEST_F(DataItemTreeTest, FailedLoadsAreLoggedWithTheirFiles) {
  std::string model;
  ElementModelName(element, model);
  // With the model file removed, the load fails. The log line ends in a blank and the full path.
  // Unlike the level errors, this leaves the configuration valid.
  fs::remove(symbols / (model + ".m3d"));
  EXPECT_FALSE(Add(1));
  ASSERT_EQ(window.log.size(), 1u);
  EXPECT_EQ(window.log[0].rfind("DLX_LoadModel3D: ", 0), 0u);
  const std::string file = (symbols / (model + ".m3d")).string();
  EXPECT_EQ(window.log[0].substr(window.log[0].size() - file.size() - 1), " " + file) << window.log[0];
  EXPECT_EQ(Tree().LevelRecords[1].item, nullptr);
  EXPECT_FALSE(Tree().InvalidConfiguration);

  // A drawing name that makes no plain file name fails as a missing model, naming the file.
  window.log.clear();
  const std::string drawing = T().Element(element).file;
  // A drive-relative name is refused even though a matching file exists, so the refusal is not
  // about a missing file. The drawing name is put back right after the call.
  T().Element(element).file = "C:evil.dxf";
  ElementModelName(element, model);
  ASSERT_TRUE(platform::WriteFileAtomically(symbols / "evil_1000_1000_1000.m3d", "model"));
  EXPECT_FALSE(Add(1));
  T().Element(element).file = drawing;
  ASSERT_EQ(window.log.size(), 1u);
  EXPECT_EQ(window.log[0], "DLX_LoadModel3D: not a plain file name in the symbol folder " +
                               (symbols / (model + ".m3d")).string());
  EXPECT_EQ(Tree().LevelRecords[1].item, nullptr);

  window.log.clear();
  ASSERT_TRUE(Add(1, true));
  // The slot now names a photometric file that is missing in the temp folder. The call logs the
  // load error with the full path and registers no object.
  ExportContext().SourceExports[1].photometricFileName = "SOURCE_9.LDT";
  EXPECT_FALSE(AddSources(1, true, false));
  ASSERT_EQ(window.log.size(), 1u);
  const std::string ldt = ExportTempFolder() + "SOURCE_9.LDT";
  EXPECT_EQ(window.log[0].rfind("DLX_LoadFileLEO: ", 0), 0u);
  EXPECT_EQ(window.log[0].substr(window.log[0].size() - ldt.size() - 1), " " + ldt) << window.log[0];
  EXPECT_TRUE(Tree().LeoList.empty());
}

TEST_F(DataItemTreeTest, SlotOutsideTheTableEndsSilently) {
  // For each of these slot numbers the item is still made and linked, but it gets no objects, no
  // log line and no invalid flag.
  for (int slot : {-1, 0, 101}) {
    window.log.clear();
    Tree().InvalidConfiguration = false;
    EXPECT_FALSE(AddSources(slot)) << slot;
    ASSERT_NE(item, nullptr); // made and linked
    EXPECT_EQ(Tree().luminaire->DataItems().back(), item);
    EXPECT_TRUE(item->LightEmittingObjs().empty());
    EXPECT_TRUE(item->EmergencyObjs().empty());
    EXPECT_TRUE(window.log.empty());
    EXPECT_FALSE(Tree().InvalidConfiguration);
  }
  EXPECT_TRUE(Tree().LeoList.empty());
}

TEST_F(DataItemTreeTest, SpectraAndEmergencyWithTheirLampData) {
  ASSERT_TRUE(AddSources(1));
  EXPECT_TRUE(window.log.empty());
  // k is the slot's factor, 1.5, not the 0.75 kept in the export context.
  const double k = 1.5;
  // One object per spectrum, named after the slot's catalogue source, then the emergency one.
  ASSERT_EQ(item->LightEmittingObjs().size(), 2u);
  ASSERT_EQ(item->EmergencyObjs().size(), 1u);
  // normal holds the last spectrum object, the second one.
  EXPECT_EQ(normal, item->LightEmittingObjs()[1]);
  EXPECT_EQ(emergency, item->EmergencyObjs()[0]);
  EXPECT_EQ(Tree().LastLeo, normal);
  EXPECT_EQ(Tree().LastEmergencyLeo, emergency);
  const struct {
    std::int32_t lcid;
    const char *text;
  } names[] = {{0, "Light source 1"},   {1040, "Sorgente luminosa 1"}, {2057, "Light source 1"},
               {1031, "Lichtquelle 1"}, {1036, "Source lumineuse 1"},  {1034, "Fuente de luz 1"}};
  for (const auto &n : names)
    EXPECT_EQ(item->ItemNames().Get(n.lcid), n.text) << n.lcid;

  // The share of flux of each spectrum is 0.6 and 0.4, while each takes half the power. So the
  // power is 24*0.5*1.5 = 18 W, the system power 52*0.5*1.5 = 39 W, and the flux 6400*0.6*1.5 =
  // 5760 and 6400*0.4*1.5 = 3840.
  const double colour[] = {0.6, 0.4};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto &object = *item->LightEmittingObjs()[i];
    EXPECT_EQ(object.LeoName(), "LR00012");
    EXPECT_EQ(object.LeoMode(), 4);
    EXPECT_EQ(object.LeoKind(), 3);
    EXPECT_EQ(object.LeoCount(), 1);
    ASSERT_NE(object.PhotometricFile(), nullptr);
    EXPECT_EQ(object.PhotometricFile()->Name, "SOURCE_1.LDT");
    const TULDLamp &lamp = object.Lamp();
    photometry::TSpectralValues values;
    // The reference spectrum of each object is read with the total flux of both lamps, 2*3200. Its
    // description, colour temperature and samples must match the lamp's.
    photometry::ReadSpectralValues(i == 0 ? "1-60-50" : "2-40-50", 2 * 3200.0, values);
    ASSERT_FALSE(values.description.empty());
    EXPECT_EQ(lamp.LampNames().Get(0), "L840_" + values.description);
    EXPECT_EQ(lamp.ColourNames().Get(0), values.description);
    EXPECT_EQ(lamp.Technology(), 1);
    EXPECT_EQ(lamp.LampType(), "LED");
    EXPECT_EQ(lamp.Socket(), "G5");
    EXPECT_EQ(lamp.ColourTemperature(), values.colourTemperature);
    EXPECT_EQ(lamp.ColourRendering(), 85);
    EXPECT_EQ(lamp.LampCount(), 2);
    EXPECT_DOUBLE_EQ(*lamp.Power(), 24 * 0.5 * k);
    EXPECT_DOUBLE_EQ(*lamp.SystemPower(), 52 * 0.5 * k); // the factor counted once
    EXPECT_DOUBLE_EQ(*lamp.Flux(), 2 * 3200.0 * colour[i] * k);
    EXPECT_DOUBLE_EQ(*lamp.Coefficient(), 0.92);
    EXPECT_FALSE(lamp.EmergencyFactor().has_value());
    ASSERT_EQ(lamp.SpectrumWavelengths().size(), std::size_t(photometry::kSpectrumValues));
    EXPECT_EQ(lamp.SpectrumWavelengths()[0], values.wavelengths[0]);
    EXPECT_DOUBLE_EQ(lamp.SpectrumIntensities()[10], values.intensities[10]);
  }
  EXPECT_EQ(item->LightEmittingObjs()[0]->Lamp().ColourTemperature(), 4000); // "Bianco neutro"

  // The emergency object has technology 2 and no colour name, temperature or spectrum. It takes
  // the whole power, 24*1.5 = 36 W, a system power of 78 W, a flux of 9600 and an emergency factor
  // of 0.5.
  const auto &object = *emergency;
  EXPECT_EQ(object.LeoName(), "LR00012_emer");
  EXPECT_EQ(object.LeoMode(), 4);
  const TULDLamp &lamp = object.Lamp();
  EXPECT_EQ(lamp.LampNames().Get(0), "L840");
  EXPECT_FALSE(lamp.ColourNames().Has(0));
  EXPECT_EQ(lamp.Technology(), 2);
  EXPECT_EQ(lamp.LampType(), "LED");
  EXPECT_EQ(lamp.Socket(), "G5");
  EXPECT_FALSE(lamp.ColourTemperature().has_value());
  EXPECT_EQ(lamp.ColourRendering(), 85);
  EXPECT_EQ(lamp.LampCount(), 2);
  EXPECT_DOUBLE_EQ(*lamp.Power(), 24 * k);
  EXPECT_DOUBLE_EQ(*lamp.SystemPower(), 52 * k); // the factor counted once
  EXPECT_DOUBLE_EQ(*lamp.Flux(), 2 * 3200.0 * k);
  EXPECT_DOUBLE_EQ(*lamp.Coefficient(), 0.92);
  EXPECT_DOUBLE_EQ(*lamp.EmergencyFactor(), 0.5);
  EXPECT_TRUE(lamp.SpectrumWavelengths().empty());

  // Every object is registered with its level and source number, from the identity matrix.
  ASSERT_EQ(Tree().LeoList.size(), 3u);
  for (const auto &entry : Tree().LeoList) {
    EXPECT_EQ(entry->level, 1);
    EXPECT_EQ(entry->source, 7);
    EXPECT_EQ(std::memcmp(&entry->matrix, &geometry::IdentityMatrix4, sizeof(entry->matrix)), 0);
  }
}

TEST_F(DataItemTreeTest, WithoutLampDataTheLampsStayEmpty) {
  // Without lamp data no object's lamp gets a power.
  ASSERT_TRUE(AddSources(1, false));
  ASSERT_EQ(item->LightEmittingObjs().size(), 2u);
  for (const auto &object : item->LightEmittingObjs())
    EXPECT_FALSE(object->Lamp().Power().has_value());
  EXPECT_FALSE(emergency->Lamp().Power().has_value());
}

TEST_F(DataItemTreeTest, NegativeEmergencyGivesOnlyTheEmergencyObject) {
  // A negative coefficient gives only the emergency object, whose factor is the size of the
  // coefficient, 0.75.
  SetEmergency(-0.75);
  ASSERT_TRUE(AddSources(1));
  EXPECT_TRUE(item->LightEmittingObjs().empty());
  ASSERT_EQ(item->EmergencyObjs().size(), 1u);
  EXPECT_EQ(normal, nullptr);
  EXPECT_EQ(emergency->LeoName(), "LR00012_emer");
  EXPECT_DOUBLE_EQ(*emergency->Lamp().EmergencyFactor(), 0.75);
  EXPECT_FALSE(item->ItemNames().Has(0)); // the source names come with a normal object only
}

TEST_F(DataItemTreeTest, FiveSpectraGiveOneObjectWithoutSpectrum) {
  NoEmergency();
  std::vector<std::string> statements;
  // Five spectra with ids 21 to 25 are linked to the product FIVE, each with the pair 20, 20.
  for (int id = 21; id <= 25; ++id) {
    statements.push_back("INSERT INTO SPETTRO (Id_Spettro, Spettro) VALUES (" + std::to_string(id) + ", 'S" +
                         std::to_string(id) + "')");
    statements.push_back("INSERT INTO SPETTRO_ASSOCIAZIONE VALUES ('FIVE', " + std::to_string(id) +
                         ", 20, 20)");
  }
  Sql(statements);
  std::vector<std::string> spectra;
  photometry::ReadLedSpectra("FIVE", "L840", spectra);
  ASSERT_EQ(spectra.size(), 5u);
  ExportContext().SourceExports[1].product.CodiceProdotto = "FIVE";
  // Five spectra give a single object with no spectrum, the lamp name alone, and the whole power
  // and flux. There is no emergency object, because O7_EMER was emptied.
  ASSERT_TRUE(AddSources(1));
  ASSERT_EQ(item->LightEmittingObjs().size(), 1u);
  EXPECT_TRUE(item->EmergencyObjs().empty());
  const TULDLamp &lamp = normal->Lamp();
  EXPECT_EQ(lamp.LampNames().Get(0), "L840");
  EXPECT_FALSE(lamp.ColourNames().Has(0));
  EXPECT_EQ(lamp.ColourTemperature(), 4000);
  EXPECT_DOUBLE_EQ(*lamp.Power(), 24 * 1.5);
  EXPECT_DOUBLE_EQ(*lamp.Flux(), 2 * 3200.0 * 1.5);
  EXPECT_TRUE(lamp.SpectrumWavelengths().empty());
}

TEST_F(DataItemTreeTest, NamesWithoutSourceOrDisplayName) {
  // A reused level item has no display name; without a catalogue source the normal object
  // takes the main window's product code, else "Source", and the emergency one "Source_emer".
  ASSERT_TRUE(Add(1));
  ExportContext().SourceExports[1].product.CodiceProdotto.clear();
  window.body = "FN24X";
  ASSERT_TRUE(AddSources(1, false, false));
  EXPECT_EQ(normal->LeoName(), "FN24X");
  EXPECT_EQ(emergency->LeoName(), "Source_emer_emer");
  window.body.clear();
  ASSERT_TRUE(AddSources(1, false, false));
  EXPECT_EQ(normal->LeoName(), "Source");
  EXPECT_EQ(emergency->LeoName(), "Source_emer_emer");
  // With a new item the display name comes first.
  ASSERT_TRUE(AddSources(1, false, true));
  EXPECT_EQ(normal->LeoName(), display);
  EXPECT_EQ(emergency->LeoName(), display + "_emer");
  EXPECT_TRUE(window.log.empty());
}

TEST_F(DataItemTreeTest, RegistrationLists) {
  const TDataItemRef a = Tree().creator->NewDataItem();
  // Registering the same item twice keeps one entry, with the later level.
  RegisterDataItem(a, 2);
  RegisterDataItem(a, 5);
  ASSERT_EQ(Tree().DataItemList.size(), 1u);
  EXPECT_EQ(Tree().DataItemList[0]->level, 5);

  const TLeoRef object = Tree().creator->NewLightEmittingObj();
  // An object that is not registered, and a null handle, both have no entry.
  EXPECT_EQ(FindLeoEntry(object), nullptr);
  EXPECT_EQ(FindLeoEntry(nullptr), nullptr);
  RegisterLightEmittingObj(object, 1, 3);
  TLeoEntry *entry = FindLeoEntry(object);
  ASSERT_NE(entry, nullptr);
  entry->matrix.m[0][1] = 0.5;
  RegisterLightEmittingObj(object, 4, 9); // level and source overwritten, the matrix kept
  EXPECT_EQ(FindLeoEntry(object), entry);
  EXPECT_EQ(entry->level, 4);
  EXPECT_EQ(entry->source, 9);
  EXPECT_EQ(entry->matrix.m[0][1], 0.5);
  // Freeing both lists removes every entry, so the object can no longer be found.
  FreeLeoList();
  FreeDataItemList();
  EXPECT_EQ(FindLeoEntry(object), nullptr);
  EXPECT_TRUE(Tree().DataItemList.empty());
}

} // namespace
} // namespace fendrel::dlx::test
