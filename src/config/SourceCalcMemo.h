// While a TSourceCalcMemoScope lives, the light-source formula (ON_SOURCE_CALC) of a source
// runs once for what it sees: asked again for the same source with the same configuration
// values, the same element codes bound and the source record as the run left it (or as the run
// found it), RunSourceCalcEvent gives the answer and the record fields of that run instead of
// evaluating the formula again. A composition rebuild asks every source's formula once per
// photometric tuple, twice over, and once more while it places the scene: with modules as light
// sources that is hundreds of runs of the same formulas per change. The memory goes when the
// outermost scope ends, so the next rebuild runs the formulas again. Runs that failed (no reply,
// or one that could not be read, which warns) are not remembered: asked again, they run again.
// The formulas that switch an element on and give its code and lamp (RunElementFormulas) are
// remembered the same way while the scope lives: the rebuild asks them per photometric tuple
// and again while it places the scene.
#pragma once

namespace fendrel::config {

class TSourceCalcMemoScope {
public:
  TSourceCalcMemoScope();
  ~TSourceCalcMemoScope();
  TSourceCalcMemoScope(const TSourceCalcMemoScope &) = delete;
  TSourceCalcMemoScope &operator=(const TSourceCalcMemoScope &) = delete;
};

} // namespace fendrel::config
