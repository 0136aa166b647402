// The catalogue product search of the instance calculation on the demo catalogue built by its
// own tools, in its worst case: eight items (seven candidate codes and the lamp) that no
// product matches, so that every arrangement of four, three and two of them (2072 codes) is
// looked up and every walk over a code's prefix runs. Cold: the product and lamp tables are
// opened afresh, so every code is asked of the server once; warm: the tables stay open, as
// between the sources of a preparation.
#include "photometry/CatalogueRecords.h"
#include "photometry/InstancePhotometry.h"
#include "photometry/ProductLampTables.h"

#include "support/DemoCurveCatalogue.h"

#include <benchmark/benchmark.h>

namespace fendrel::photometry {
namespace {

bench::TDemoCurveCatalogue &Catalogue() {
  static bench::TDemoCurveCatalogue catalogue("fendrel-bench-catalogue-search");
  return catalogue;
}

const std::vector<std::string> kCandidates{"QA01", "QB02", "QC03", "QD04", "QE05", "QF06", "QG07"};

void Search(benchmark::State &state) {
  TCatalogueTables t;
  if (!CachedProductLampTables(t.link, t.lamps, t.productData, true, t.products)) {
    state.SkipWithError("the product tables did not open");
    return;
  }
  std::vector<std::string> candidates = kCandidates;
  bool throughLamp = false, found = false;
  ProductRecord record;
  FindCatalogueProduct(true, t, throughLamp, found, record, "L840", "FN24O840", candidates);
  if (found) state.SkipWithError("a product was found");
}

void BM_FindCatalogueProduct_EightItemsNoMatch_Warm(benchmark::State &state) {
  Catalogue();
  Search(state);
  for (auto _ : state)
    Search(state);
}
BENCHMARK(BM_FindCatalogueProduct_EightItemsNoMatch_Warm)->Unit(benchmark::kMillisecond);

void BM_FindCatalogueProduct_EightItemsNoMatch_Cold(benchmark::State &state) {
  Catalogue();
  for (auto _ : state) {
    state.PauseTiming();
    CloseProductLampCountTables();
    state.ResumeTiming();
    Search(state);
  }
}
BENCHMARK(BM_FindCatalogueProduct_EightItemsNoMatch_Cold)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fendrel::photometry

BENCHMARK_MAIN();
