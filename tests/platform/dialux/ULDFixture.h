// Shared set-up of the luminaire-data component tests: a symbol, a temporary and a print
// folder with real files in them, a creator on those folders with a fixed clock, and the
// small tree the golden .uld holds.
#pragma once

#include "platform/SafeFile.h"
#include "platform/dialux/ULDCreator.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace fendrel::test {

namespace fs = std::filesystem;

// 2026-12-14 08:00:00 UTC.
inline std::chrono::system_clock::time_point UldMoment(int secondsLater = 0) {
  // The moment is a fixed count of seconds from the system_clock epoch plus secondsLater. Tests
  // pass different offsets to make earlier and later luminaires.
  return std::chrono::system_clock::time_point(std::chrono::seconds(1797235200 + secondsLater));
}

// Each test gets a fresh TempDir holding the four folders.
class ULDFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // The project folder sits two levels deep, and create_directories makes its parents.
    for (const fs::path &folder : {symbols, temp, print, project})
      fs::create_directories(folder);
    // These model file names are the ones BuildSmallTree loads and the file-embedding test lists.
    ASSERT_TRUE(
        platform::WriteFileAtomically(symbols / "FN24BODY_1500_1000_1000.m3d", "m3d FN24BODY 1.5 1 1\n"));
    ASSERT_TRUE(platform::WriteFileAtomically(symbols / "DUMMY_1000_1000_1000.m3d", "m3d DUMMY\n"));
    std::string ldt;
    // The photometric file is copied from the test data into Temp, which is one of the embed
    // roots, so loading it from there is allowed.
    ASSERT_TRUE(platform::ReadWholeFile(fs::path(FENDREL_TEST_DATA_DIR) / "dialux/SMALL.LDT", ldt));
    ASSERT_TRUE(platform::WriteFileAtomically(temp / "SOURCE_1.LDT", ldt));
    // The picture is just 8 bytes, with the length given explicitly. Its size and digest are
    // compared with what the .uld embeds.
    ASSERT_TRUE(platform::WriteFileAtomically(print / "FN24.png", std::string("\x89PNG\r\n\x1a\n", 8)));
  }

  // Loads from outside the three embed roots fail with "lies outside". The clock returns the same
  // moment every time, so every file made with these settings records that moment.
  platform::dialux::TULDCreatorSettings Settings(int secondsLater = 0) const {
    platform::dialux::TULDCreatorSettings settings;
    settings.ProjectFolder = project;
    settings.EmbedRoots = {symbols, temp, print};
    settings.Clock = [secondsLater] { return UldMoment(secondsLater); };
    return settings;
  }

  // A luminaire with two LCIDs of texts, a picture, a level-1 item with a model, a level-2
  // item with a rotation range, a normal object with a spectrum and an emergency object
  // sharing its photometric file. The creator has taken it.
  std::shared_ptr<platform::dialux::TULDLuminaire>
  BuildSmallTree(platform::dialux::TULDCreator &creator) const {
    using namespace platform::dialux;
    auto luminaire = creator.NewLuminaire();
    luminaire->SetManufacturer("ZELVORO");
    luminaire->SetLuminaireId(123456789);
    luminaire->SetCreationDate("14/12/2026 08:00:00");
    luminaire->SetLuminaireFlag(1);
    luminaire->SetMountingFlags(16);
    luminaire->AddMounting(16, 1.0);
    for (int lcid : {0, 1040}) {
      const std::string lang = lcid == 0 ? "en" : "it";
      luminaire->SetName(lcid, "Fendrel 24 <" + lang + "> & \"body\"");
      luminaire->SetArticleCode(lcid, "FN24.1500");
      luminaire->SetMountingText(lcid, "Sospensione");
      luminaire->SetDescription(lcid, "Riga uno\nRiga due – è");
    }
    luminaire->SetTenderText(0, "This is the article tender text...");
    luminaire->SetPicture((print / "FN24.png").string(), 1);

    auto body = creator.NewDataItem();
    body->SetItemName("FN24BODY");
    body->SetItemFlag(1);
    body->PrepareItem();
    body->SetPosition({0, 0, 0});
    body->SetRotation({0, 0, 0});
    body->LoadModel3D((symbols / "FN24BODY_1500_1000_1000.m3d").string());
    luminaire->AddDataItem(body);

    auto arm = creator.NewDataItem();
    arm->SetItemName("dm_FN24ARM");
    arm->SetItemFlag(1);
    arm->PrepareItem();
    arm->LoadModel3D((symbols / "DUMMY_1000_1000_1000.m3d").string());
    // 0.1 + 0.2 is not exactly 0.3. The golden file therefore tests that the value is written as
    // "0.3".
    arm->SetPosition({0.75, -0.1, 0.1 + 0.2});
    arm->SetRotation({0, 90, -45.5});
    arm->EnableRotation(1);
    // The range fields follow the same order as in the components test: enabled, -30, 30, a step
    // of 1.0 and a start of -30.
    arm->SetRotationRangeZ({true, -30, 30, 1.0, -30});
    for (int lcid : {0, 1040})
      arm->SetItemNameLang(lcid, lcid == 0 ? "light source 1" : "sorgente luminosa 1");
    body->AddChild(arm);

    auto leo = creator.NewLightEmittingObj();
    leo->LoadFile((temp / "SOURCE_1.LDT").string());
    leo->SetLeoName("FN24.1500.840");
    leo->SetLeoMode(4);
    leo->SetLeoKind(3);
    leo->SetLeoCount(1);
    leo->SetRotation({0, 0, 90});
    auto lamp = leo->GetLamp(0);
    lamp->SetLampName(0, "L840_4000K");
    lamp->SetColourName(0, "4000K");
    lamp->SetTechnology(1);
    lamp->SetLampType("LED");
    lamp->SetSocket("-");
    lamp->SetColourTemperature(4000);
    lamp->SetColourRendering(85);
    lamp->SetLampCount(1);
    // The products 36, 39.75 and 4800 are computed, not literal, so the golden file also covers
    // written products.
    lamp->SetPower(24.0 * 1.5);
    lamp->SetSystemPower(26.5 * 1.5);
    lamp->SetFlux(3200 * 1.5);
    lamp->SetCoefficient(1);
    lamp->SetSpectrum({380, 385, 390}, {0.001, 1.0 / 3.0, 12.5});
    arm->AddLightEmittingObj(leo);

    auto emergency = creator.NewLightEmittingObj();
    // Both objects load the same photometric file. The .uld embeds it once, and both photometry
    // elements refer to it.
    emergency->LoadFile((temp / "SOURCE_1.LDT").string());
    emergency->SetLeoName("FN24.1500.840_emer");
    emergency->SetLeoMode(4);
    emergency->SetLeoKind(3);
    emergency->SetLeoCount(1);
    auto emergencyLamp = emergency->GetLamp(0);
    emergencyLamp->SetLampName(0, "L840");
    emergencyLamp->SetTechnology(2);
    emergencyLamp->SetEmergencyFactor(0.1);
    arm->AddEmergencyObj(emergency);

    // The luminaire is added last, after the tree is complete. Only from this point do SaveULD and
    // SendToProject accept the creator.
    creator.AddLuminaire(luminaire);
    return luminaire;
  }

  // Members are initialized in declaration order, so dir must stay ahead of the paths built from
  // it.
  TempDir dir;
  fs::path symbols = dir / "Symbols";
  fs::path temp = dir / "Temp";
  fs::path print = dir / "Out";
  fs::path project = dir / "DIALux" / "Project";
};

} // namespace fendrel::test
