// The demo catalogue with the photometric data module open, a temporary folder for the
// export's files, a plain main window with a scene box, the date pinned to day-month-year, and
// helpers that read a written EULUMDAT file back: as lines, and through the independent
// checker ldt_check.py. Every EULUMDAT file Write makes, and every .LDT and .uld file a test
// leaves in its folder, must pass the strict readers (support/ExportFileCheck.h).
#pragma once

#include "config/DemoCatalogueFixture.h"

#include "config/DMConf.h"
#include "export/ElementGeometry.h"
#include "export/ExportContext.h"
#include "export/ExportWindow.h"
#include "export/LdtWriter.h"
#include "export/SourceLdtFiles.h"
#include "photometry/CurveLoading.h"
#include "photometry/DMFoto.h"
#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "support/ExportFileCheck.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fendrel::dlx::test {

class TPlainWindow : public IExportWindow {
public:
  std::array<double, 6> box{};
  std::string body;
  std::array<double, 6> SceneBox() const override { return box; }
  std::string BodyCode() const override { return body; }
  std::vector<std::string> log;
  bool logShown = false;
  void ClearLog() override {
    log.clear();
    logShown = false;
  }
  void AppendLogLine(const std::string &line) override {
    log.push_back(line);
    logShown = true;
  }
  void AdjustLogExtent() override {}
};

class ExportFixture : public config::test::DemoCatalogueFixture {
protected:
  void SetUp() override {
    DemoCatalogueFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    platform::RegionalSettings regional;
    regional.decimalSeparator = ".";
    regional.shortDateFormat = "dd/mm/yyyy";
    regional.longTimeFormat = "hh:nn:ss";
    platform::SetCurrentRegionalSettings(regional);
    folder = dir / "export-tmp";
    std::filesystem::create_directories(folder);
    platform::SetOwnTempFolder(folder);
    OpenModule();
    SetExportWindow(&window);
  }
  void TearDown() override {
    for (const std::string &fault : fendrel::test::ExportFileFaults(dir.Path()))
      ADD_FAILURE() << "a file the program wrote fails the strict reader: " << fault;
    rules.reset();
    module.reset();
    DemoCatalogueFixture::TearDown();
  }

  // (Re)creates the data module so that rows added by a test are seen: opening its tables
  // forgets the curves loaded before.
  void OpenModule() {
    core::ScopedLogCapture quiet;
    rules.reset();
    module.reset();
    module = std::make_unique<photometry::TDMFoto>(nullptr);
    module->OpenPhotometricTables();
    rules = std::make_unique<config::TDMConf>(nullptr);
  }

  struct TWrite {
    int result = 0;
    double power = 0, flux = 0;
    int count = 0;
    photometry::ProductRecord product;
    std::string path;
  };

  TWrite Write(std::vector<std::string> candidates, const std::string &curve, const std::string &lamp,
               const std::string &name = "SOURCE_1.LDT", double c = 1.0, double k = 1.0, double tilt = 0,
               const TLdtLayout &layout = {}) {
    TWrite w;
    w.path = ExportTempFolder() + "SOURCE_1.LDT"; // where the export's own step writes it
    core::ScopedLogCapture quiet;
    w.result = WriteLdtFile(candidates, curve, name, w.path, lamp, c, k, 0, tilt, w.power, w.flux, w.count,
                            w.product, layout);
    if (w.result == ldtWritten) {
      const auto checked = Check(w.path);
      EXPECT_TRUE(!checked.empty() && checked.front() == "ok")
          << curve << " " << lamp << ": " << (checked.empty() ? "no answer" : checked.front());
    }
    return w;
  }

  // The file's lines without their CR LF.
  static std::vector<std::string> Lines(const std::string &path) {
    std::string bytes;
    std::vector<std::string> lines;
    if (!platform::ReadWholeFile(path, bytes)) return lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", pos);
      if (end == std::string::npos) {
        lines.push_back(bytes.substr(pos));
        break;
      }
      lines.push_back(bytes.substr(pos, end - pos));
      pos = end + 2;
    }
    return lines;
  }

  // A placeholder 3-D model for "DUMMY" and every element of the loaded aggregate, in a
  // Symbols folder of the test's own that the settings name; returns the folder.
  std::filesystem::path WritePlaceholderModels() {
    const std::filesystem::path folder = dir / "Symbols";
    std::filesystem::create_directories(folder);
    core::ProgramSettings().Symbols = folder.string();
    EXPECT_TRUE(platform::WriteFileAtomically(folder / "DUMMY_1000_1000_1000.m3d", "dummy"));
    for (int e = 1; e < config::Aggregate().counts.elementCount; ++e) {
      std::string model;
      ElementModelName(e, model);
      EXPECT_TRUE(platform::WriteFileAtomically(folder / (model + ".m3d"), "model " + model));
    }
    return folder;
  }

  // The checker's output for the file and the (C, gamma) queries; its first line is "ok" when
  // the file passes the strict reading.
  static std::vector<std::string> Check(const std::string &path,
                                        const std::vector<std::string> &queries = {}) {
    if (IsIesFile(path)) return CheckIes(path, queries);
    return fendrel::test::CheckLdtFile(path, queries);
  }

  // An IES file goes to the LM-63-2002 checker ies_check.py instead, with the same queries.
  static bool IsIesFile(const std::string &path) {
    return path.size() > 4 && platform::AsciiLower(path.substr(path.size() - 4)) == ".ies";
  }
  static std::vector<std::string> CheckIes(const std::string &path, const std::vector<std::string> &queries) {
    std::string command =
        "/usr/bin/python3 " + std::string(FENDREL_SOURCE_DIR) + "/tests/export/ies_check.py '" + path + "'";
    for (const std::string &q : queries)
      command += " " + q;
    return CommandLines(command);
  }

  // The lines a shell command writes to its standard output.
  static std::vector<std::string> CommandLines(const std::string &command) {
    return fendrel::test::CommandLines(command);
  }

  std::filesystem::path folder;
  TPlainWindow window;
  std::unique_ptr<photometry::TDMFoto> module;
  std::unique_ptr<config::TDMConf> rules;
};

// Line numbers of the layout with one lamp set (1-based, as the format counts them).
inline constexpr int kLineLampCount = 27, kLineLampType = 28, kLineFlux = 29, kLineColour = 30,
                     kLineRendering = 31, kLineWatts = 32, kLineFirstDr = 33;

} // namespace fendrel::dlx::test
