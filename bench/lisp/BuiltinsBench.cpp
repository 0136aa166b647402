// Speed of the built-ins that rule formulas use on every pick: arithmetic and comparison on
// attribute values, lookups in small tables held as lists, and loops over them. Run by hand
// from a Release build (the main is in LispBench.cpp).
#include "lisp/Cell.h"
#include "lisp/LispCore.h"

#include <benchmark/benchmark.h>

namespace {

using namespace fendrel::lisp;

void Evaluate(benchmark::State &state, const char *setup, const char *formula) {
  TBvLispCore core;
  core.EvalString(setup);
  if (core.EvalString(formula) == VoidCell()) {
    state.SkipWithError("the formula reports an error");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(core.EvalString(formula));
}

constexpr const char *kLengths = "(setq LUNG 2350 PASSO 600 MARGINE 12.5)";

void BM_NumericFormula(benchmark::State &state) {
  Evaluate(state, kLengths,
           "(if (and (> LUNG 1000) (<= LUNG 6000)) (+ (* (fix (/ LUNG PASSO)) PASSO) MARGINE) "
           "(max LUNG 500))");
}
BENCHMARK(BM_NumericFormula);

constexpr const char *kTable =
    "(setq TAB (list (list \"A\" 10) (list \"B\" 20) (list \"C\" 30) (list \"D\" 40) "
    "(list \"E\" 50) (list \"F\" 60) (list \"G\" 70) (list \"H\" 80)) COD \"G\")";

void BM_TableLookup(benchmark::State &state) { Evaluate(state, kTable, "(cadr (assoc COD TAB))"); }
BENCHMARK(BM_TableLookup);

void BM_ForeachSum(benchmark::State &state) {
  Evaluate(state, kTable, "(setq S 0) (foreach R TAB (setq S (+ S (cadr R)))) S");
}
BENCHMARK(BM_ForeachSum);

void BM_Mapcar(benchmark::State &state) {
  Evaluate(state, "(setq L (list 1 2 3 4 5 6 7 8))", "(mapcar 1+ L)");
}
BENCHMARK(BM_Mapcar);

} // namespace
