// Speed of the interpreter on the configurator's hot path: a typical rule formula evaluated
// with the parse cache warm and cold, and the rebinding of the 350 attribute variables before
// the formulas of a pick run. Run by hand from a Release build.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/LispCore.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace fendrel::lisp;

constexpr const char* kFormula =
    "(cond ((= TIPO \"A\") (strcat \"X\" COL)) ((= TIPO \"B\") \"Y\") ((= TIPO \"C\") \"Z\"))";

void SetUpFormula(TBvLispCore& core) { core.EvalString("(setq TIPO \"C\" COL \"16\")"); }

void BM_EvalFormulaWarm(benchmark::State& state) {
  TBvLispCore core;
  SetUpFormula(core);
  core.EvalString(kFormula);
  for (auto _ : state) benchmark::DoNotOptimize(core.EvalString(kFormula));
}
BENCHMARK(BM_EvalFormulaWarm);

void BM_EvalFormulaStrcatBranchWarm(benchmark::State& state) {
  TBvLispCore core;
  core.EvalString("(setq TIPO \"A\" COL \"16\")");
  for (auto _ : state) benchmark::DoNotOptimize(core.EvalString(kFormula));
}
BENCHMARK(BM_EvalFormulaStrcatBranchWarm);

void BM_EvalFormulaCold(benchmark::State& state) {
  TBvLispCore core;
  SetUpFormula(core);
  for (auto _ : state) {
    core.CMM().ClearParseCache();
    benchmark::DoNotOptimize(core.EvalString(kFormula));
  }
}
BENCHMARK(BM_EvalFormulaCold);

std::vector<std::string> AttributeNames() {
  std::vector<std::string> names;
  for (int i = 0; i < 350; ++i) names.push_back("ATTR" + std::to_string(i));
  return names;
}

// The host path: find or create each variable and bind a value (in place for the same kind).
void BM_Rebind350Attributes(benchmark::State& state) {
  TBvLispCore core;
  const auto names = AttributeNames();
  auto a = TBvCell::Create(TBvCellType::Str);
  auto b = TBvCell::Create(TBvCellType::Str);
  a->SetString("0100");
  b->SetString("0200");
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    for (const auto& name : names)
      core.CMM().FindOrCreate(name, TBvCellType::Sym, true)->AssignValue(flip ? a.get() : b.get());
  }
  state.SetItemsProcessed(state.iterations() * 350);
}
BENCHMARK(BM_Rebind350Attributes);

// The same through formula texts (SETQ name "value"), as a host without the cell API would do.
void BM_Rebind350AttributesBySetq(benchmark::State& state) {
  TBvLispCore core;
  std::vector<std::string> texts[2];
  for (const auto& name : AttributeNames()) {
    texts[0].push_back("(SETQ " + name + " \"0100\" )");
    texts[1].push_back("(SETQ " + name + " \"0200\" )");
  }
  int flip = 0;
  for (auto _ : state) {
    flip ^= 1;
    for (const auto& text : texts[flip]) benchmark::DoNotOptimize(core.EvalString(text));
  }
  state.SetItemsProcessed(state.iterations() * 350);
}
BENCHMARK(BM_Rebind350AttributesBySetq);

} // namespace

BENCHMARK_MAIN();
