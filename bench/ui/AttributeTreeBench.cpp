// The attribute tree on the demo catalogue: the whole build (it loads every visible
// aggregate) with the compiled `.cd` caches current (warm) and removed before each build
// (cold), and the value list of the light-source attribute SORG.
#include "config/ModelOperations.h"
#include "config/session/IconImageList.h"
#include "ui/AttributeTree.h"
#include "ui/ConfiguratorImages.h"
#include "support/SharedSetUp.h"
#include "ui/DemoCatalogue.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace fendrel;

// Shared set-up of both benchmarks: a private home under the temp folder named by the process id,
// the demo catalogue opened in it, the icon list loaded and the three tree widgets given the
// configurator images; ok stays false when the catalogue does not open.
struct TBenchCatalogue {
  fs::path home;
  test::TDemoCatalogue demo;
  QTreeWidget tree, values, angles;
  bool ok = false;

  TBenchCatalogue() {
    home = fs::temp_directory_path() / ("fendrel-tree-bench-" + std::to_string(::getpid()));
    fs::create_directories(home);
    core::LogProc = [](const core::TLogLines &) {};
    std::string error;
    ok = demo.Open(home, {}, error);
    // On failure the image lists are never set up, yet the destructor still clears the views,
    // closes the demo and removes the home.
    if (!ok) return;
    config::CreateIconImageList();
    config::LoadIconImageList();
    ui::InitConfiguratorImageLists(&tree, &values, &angles);
  }
  ~TBenchCatalogue() {
    // The views are cleared before the catalogue closes, and the home is removed last, once
    // nothing uses its files.
    ui::ClearConfiguratorViews(&tree, &values, &angles);
    demo.Close();
    std::error_code ec;
    fs::remove_all(home, ec);
  }

  void RemoveCompiledCaches() { test::TDemoCatalogue::RemoveCompiledCaches(home); }
};

// Made at the first benchmark's first use and shared by the others; main ends it through
// EndSharedSetUps while the application still exists.
TBenchCatalogue &Catalogue() {
  return bench::SharedSetUp<TBenchCatalogue>();
}

void BM_LoadAttributeTree(benchmark::State &state, bool warm) {
  TBenchCatalogue &c = Catalogue();
  if (!c.ok) {
    state.SkipWithError("demo catalogue not available");
    return;
  }
  // One build before the loop, outside the clock, so the warm case starts with its caches current.
  ui::LoadAttributeTree(1, "PROVE", &c.tree);
  for (auto _ : state) {
    if (!warm) {
      // Only the build is timed: removing the caches happens with the clock paused.
      state.PauseTiming();
      c.RemoveCompiledCaches();
      state.ResumeTiming();
    }
    ui::LoadAttributeTree(1, "PROVE", &c.tree);
  }
  // The node count is the top level of the last build.
  state.counters["nodes"] = static_cast<double>(c.tree.topLevelItemCount());
}

void BM_FillValueList(benchmark::State &state, const char *code) {
  TBenchCatalogue &c = Catalogue();
  if (!c.ok) {
    state.SkipWithError("demo catalogue not available");
    return;
  }
  ui::LoadAttributeTree(1, "PROVE", &c.tree);
  QTreeWidgetItem *aggregate = nullptr;
  // Visits the whole tree depth first; the last node in that order that matches FEN24RB with an
  // attribute below 1 wins.
  std::function<void(QTreeWidgetItem *)> find = [&](QTreeWidgetItem *item) {
    if (ui::TAttribFamiglie *d = ui::NodeData(item); d && d->attribute < 1 && d->aggregateCode == "FEN24RB")
      aggregate = item;
    for (int i = 0; i < item->childCount(); ++i)
      find(item->child(i));
  };
  for (int i = 0; i < c.tree.topLevelItemCount(); ++i)
    find(c.tree.topLevelItem(i));
  if (!aggregate || !ui::LoadNodeAggregate("FEN24RB", &c.values, &c.angles, aggregate, &c.tree)) {
    state.SkipWithError("FEN24RB not loaded");
    return;
  }
  QTreeWidgetItem *node = nullptr;
  const int a = config::FindAttribute(code);
  // Stops after the first child subtree that holds the attribute; within that subtree the last
  // match wins.
  for (int i = 0; i < aggregate->childCount() && !node; ++i) {
    std::function<void(QTreeWidgetItem *)> look = [&](QTreeWidgetItem *item) {
      if (ui::TAttribFamiglie *d = ui::NodeData(item); d && d->attribute == a) node = item;
      for (int j = 0; j < item->childCount(); ++j)
        look(item->child(j));
    };
    look(aggregate->child(i));
  }
  if (!node) {
    state.SkipWithError("attribute node not found");
    return;
  }
  for (auto _ : state)
    ui::FillValueList(node, &c.values);
  state.counters["items"] = static_cast<double>(c.values.topLevelItemCount());
}

BENCHMARK_CAPTURE(BM_LoadAttributeTree, warm, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAttributeTree, cold, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillValueList, SORG, "SORG")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  // Set before QApplication exists, so the offscreen platform is the one it loads.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  bench::EndSharedSetUps();
  benchmark::Shutdown();
  return 0;
}
