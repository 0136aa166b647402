// Saving a luminaire of FEN24RB's size as .uld: ten data items on three levels (body, caps,
// kit, arms, joint, second side), light-emitting objects with lamp data and spectra, two
// emergency objects, and two real EULUMDAT files of the demo (24 planes and 72 planes)
// embedded once each beside the models. The tree is built once; each iteration writes the
// whole file (XML, digests done at load, base64) through the atomic save.
#include "platform/dialux/ULDCreator.h"

#include "support/BenchFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace fendrel::platform::dialux {
namespace {

namespace fs = std::filesystem;

using bench::TBenchFolder;

// Writes the bytes unchanged in binary mode; the temporary stream closes at the end of the
// statement.
void Write(const fs::path &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void BM_SaveFen24RbUld(benchmark::State &state) {
  TBenchFolder folder("uld");
  fs::create_directories(folder.Path() / "Symbols");
  fs::create_directories(folder.Path() / "Temp");
  const fs::path goldens = fs::path(FENDREL_SOURCE_DIR) / "tests/export/golden";
  // The two golden EULUMDAT files become SOURCE_1.LDT and SOURCE_2.LDT, the names the source
  // lambda builds from its slot.
  fs::copy_file(goldens / "FN24_L840.LDT", folder.Path() / "Temp" / "SOURCE_1.LDT");
  fs::copy_file(goldens / "FN24_L940_IR.LDT", folder.Path() / "Temp" / "SOURCE_2.LDT");
  // The index order matters below: 0 first body, 1 cap, 2 kit, 3 arm, 4 joint, 5 second body.
  const char *models[] = {"FN24BODY_1500_1000_1000", "FN24CAP_1000_1000_1000", "FN24KS_1000_1000_1000",
                          "FN24ARM_1000_1000_1000",  "DUMMY_1000_1000_1000",   "FN24BODY_1000_1000_1000"};
  for (const char *model : models)
    Write(folder.Path() / "Symbols" / (std::string(model) + ".m3d"),
          std::string("zelvoro-m3d 1\nmodel ") + model);

  TULDCreatorSettings settings;
  settings.EmbedRoots = {folder.Path() / "Symbols", folder.Path() / "Temp"};
  TULDCreator creator(settings);
  auto luminaire = creator.NewLuminaire();
  luminaire->SetManufacturer("ZELVORO");
  luminaire->SetLuminaireId(1234567);
  luminaire->SetCreationDate("14/12/2026 08:00:00");
  luminaire->SetLuminaireFlag(1);
  luminaire->SetMountingFlags(16);
  luminaire->AddMounting(16, 1.0);
  // The same name, code, mounting text and 600-character description are set under each of the six
  // lcid values.
  for (int lcid : {0, 1040, 2057, 1031, 1036, 1034}) {
    luminaire->SetName(lcid, "Fendrel 24 - FN24 opale 840 36W");
    luminaire->SetArticleCode(lcid, "FN24.1800.840");
    luminaire->SetMountingText(lcid, "Sospensione");
    luminaire->SetDescription(lcid, std::string(600, 'd'));
  }
  luminaire->SetTenderText(0, "This is the article tender text...");

  // The fixed seed of 7 gives the same positions, powers, fluxes and spectra on every run, so file
  // sizes stay comparable between runs.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(0.0, 1000.0);
  auto item = [&](const char *name, const char *model) {
    auto made = creator.NewDataItem();
    made->SetItemName(name);
    made->SetItemFlag(1);
    made->PrepareItem();
    made->LoadModel3D((folder.Path() / "Symbols" / (std::string(model) + ".m3d")).string());
    // Each coordinate is drawn between 0 and 1 (value / 1000).
    made->SetPosition({value(random) / 1000, value(random) / 1000, value(random) / 1000});
    made->SetRotation({0, 0, 90});
    return made;
  };
  auto source = [&](const std::shared_ptr<TULDDataItem> &on, int slot, bool emergency) {
    auto leo = creator.NewLightEmittingObj();
    // The object reads SOURCE_<slot>.LDT from Temp, so slot must be 1 or 2.
    leo->LoadFile((folder.Path() / "Temp" / ("SOURCE_" + std::to_string(slot) + ".LDT")).string());
    leo->SetLeoName("FN24.1800.840");
    leo->SetLeoMode(4);
    leo->SetLeoKind(3);
    leo->SetLeoCount(1);
    auto lamp = leo->GetLamp(0);
    lamp->SetLampName(0, "L840_4000K");
    lamp->SetTechnology(1);
    lamp->SetLampType("LED");
    lamp->SetSocket("-");
    lamp->SetColourTemperature(4000);
    lamp->SetColourRendering(85);
    lamp->SetLampCount(1);
    lamp->SetPower(value(random));
    lamp->SetSystemPower(value(random));
    lamp->SetFlux(value(random));
    lamp->SetCoefficient(1);
    std::vector<double> wavelengths, intensities;
    // From 380 to 780 in steps of 5: 81 samples per spectrum.
    for (int w = 380; w <= 780; w += 5) {
      wavelengths.push_back(w);
      intensities.push_back(value(random));
    }
    lamp->SetSpectrum(wavelengths, intensities);
    // Emergency objects get the 0.1 factor and go to the item's emergency list; the others go to
    // its light-emitting list.
    if (emergency) {
      lamp->SetEmergencyFactor(0.1);
      on->AddEmergencyObj(leo);
    } else {
      on->AddLightEmittingObj(leo);
    }
  };

  // The tree: the first body holds two caps, a kit and the joint; the joint holds two arms, each
  // with a normal and an emergency object for its slot; the second body holds a cap and a kit, ten
  // items in all. Each body then gets one normal source.
  auto body = item("FN24BODY", models[0]);
  luminaire->AddDataItem(body);
  for (const char *cap : {"FN24CAP", "FN24CAP"})
    body->AddChild(item(cap, models[1]));
  body->AddChild(item("FN24KS", models[2]));
  auto joint = item("dm_DUMMY", models[4]);
  body->AddChild(joint);
  for (int slot : {1, 2}) {
    auto arm = item("FN24ARM", models[3]);
    arm->EnableRotation(1);
    arm->SetRotationRangeY({true, -30, 30, 1.0, 0});
    joint->AddChild(arm);
    source(arm, slot, false);
    source(arm, slot, true);
  }
  auto side = item("FN24BODY", models[5]);
  luminaire->AddDataItem(side);
  side->AddChild(item("FN24CAP", models[1]));
  side->AddChild(item("FN24KS", models[2]));
  source(body, 1, false);
  source(side, 2, false);
  creator.AddLuminaire(luminaire);

  const std::string file = (folder.Path() / "FEN24RB.uld").string();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Each iteration overwrites the same file, and reading its size is part of the timed work; the
    // last size gives file_kB.
    creator.SaveULD(file);
    bytes = fs::file_size(file);
  }
  state.counters["file_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_SaveFen24RbUld)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fendrel::platform::dialux

BENCHMARK_MAIN();
