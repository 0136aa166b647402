// The whole lighting-design export of the demo's FEN24RB into a .uld file: the working
// instances prepared, the luminaire identifier, names and descriptions, mounting, one EULUMDAT
// file per source, the data-item tree and its placement, and the save. Goal (Release build):
// under 200 ms per export. And the photometric-files command's work on the same luminaire:
// every source's EULUMDAT and IES file into a folder. Goal: at most 20 ms per source.
#include "db/Cmdb.h"
#include "db/TextTables.h"
#include "export/DataItemTree.h"
#include "export/ExportDriver.h"
#include "export/ExportWindow.h"
#include "export/PhotometricFiles.h"
#include "photometry/InstanceStore.h"
#include "platform/Folders.h"

#include "support/DemoComposition.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fendrel::dlx {
namespace {

namespace fs = std::filesystem;

class TBenchWindow : public IExportWindow {
public:
  std::string body = "FN24";
  std::array<double, 6> SceneBox() const override { return {-600, -40, -30, 600, 40, 0}; }
  std::string BodyCode() const override { return body; }
  void SetBodyCode(const std::string &code) override { body = code; }
  void ClearLog() override {}
  void AppendLogLine(const std::string &) override {}
  void AdjustLogExtent() override {}
};

// What an export needs beyond the demo composition: the translated-text tables, the working
// instances and the window; all given back when the benchmark ends.
struct TExportSession {
  TExportSession() {
    db::Cmdb_OpenTable(trad, "NELONET", "O7_TRAD", "Id", true);
    db::Cmdb_OpenTable(trau, "NELONET", "O7_TRAU", "Id", true);
    db::TextTables().tbTrad = trad.get();
    db::TextTables().tbTrau = trau.get();
    photometry::InstPreparePrimaryWorkInstance();
    photometry::InstPrepareSecondaryWorkInstance();
    SetExportWindow(&window);
  }
  ~TExportSession() {
    SetExportWindow(nullptr);
    db::ResetTextTables();
  }
  TExportSession(const TExportSession &) = delete;
  TExportSession &operator=(const TExportSession &) = delete;

  std::unique_ptr<db::TK9Table> trad, trau;
  TBenchWindow window;
};

void BM_ExportToDialux(benchmark::State &state) {
  bench::TDemoComposition demo{"fendrel-bench-export", {}};
  const fs::path home = demo.Folder();
  for (const char *folder : {"tmp", "Symbols", "Out", "Drawings"})
    fs::create_directories(home / folder);
  platform::SetOwnTempFolder(home / "tmp");
  for (const auto &entry : fs::directory_iterator(std::string(FENDREL_SOURCE_DIR) + "/data/demo/symbols"))
    if (entry.path().extension() == ".m3d")
      fs::copy_file(entry.path(), home / "Symbols" / entry.path().filename());
  core::TProgramSettings &settings = core::ProgramSettings();
  settings.Symbols = (home / "Symbols").string();
  settings.PrintDir = (home / "Out").string();
  settings.Drawings = (home / "Drawings").string();
  settings.ConfCode = "SEDE01";
  settings.TargetUldPath = (home / "FN24_BENCH.uld").string();

  TExportSession session;
  TBenchWindow &window = session.window;
  for (auto _ : state) {
    window.body = "FN24";
    std::string name;
    if (!ExportToDialux(name)) state.SkipWithError("the luminaire was not saved");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(home / "FN24_BENCH.uld"));
  platform::SetOwnTempFolder({});
}

void BM_SavePhotometricFiles(benchmark::State &state) {
  bench::TDemoComposition demo{"fendrel-bench-photometric", {}};
  const fs::path home = demo.Folder();
  for (const char *folder : {"tmp", "Out", "Photometric"})
    fs::create_directories(home / folder);
  platform::SetOwnTempFolder(home / "tmp");
  core::TProgramSettings &settings = core::ProgramSettings();
  settings.PrintDir = (home / "Out").string();
  settings.ConfCode = "SEDE01";

  TExportSession session;
  TPhotometricFilesRequest request;
  request.folder = (home / "Photometric").string();
  request.issueDate = "2026-12-14";
  request.confirmReplace = [](const std::vector<std::string> &) { return true; };
  std::size_t files = 0;
  for (auto _ : state) {
    const TPhotometricFilesResult result = SavePhotometricFiles(request);
    if (result.status != TPhotometricFilesStatus::Saved) state.SkipWithError("the files were not saved");
    files = result.files.size();
  }
  // Each source has its .ldt and its .ies.
  state.counters["sources"] = static_cast<double>(files / 2);
  state.counters["seconds_per_source"] =
      benchmark::Counter(static_cast<double>(files / 2),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  platform::SetOwnTempFolder({});
}

BENCHMARK(BM_ExportToDialux)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePhotometricFiles)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fendrel::dlx

BENCHMARK_MAIN();
