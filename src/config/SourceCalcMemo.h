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
//
// RunSourceCalcEvent and RunElementFormulas (EventFormulas.h) go through the memory with the
// two functions below.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fendrel::config {

class TSourceCalcMemoScope {
public:
  TSourceCalcMemoScope();
  ~TSourceCalcMemoScope();
  TSourceCalcMemoScope(const TSourceCalcMemoScope &) = delete;
  TSourceCalcMemoScope &operator=(const TSourceCalcMemoScope &) = delete;
};

// The formulas of the element, or the light-source formula of the source, through the memory:
// outside a scope, or when the run remembered saw something else, run(remember) runs them and
// says in remember whether its run may be remembered; else the answer and the record fields of
// the run remembered.
bool RememberedElementFormulas(int element, const std::function<bool(bool &remember)> &run);
bool RememberedSourceCalc(int source, const std::function<bool(bool &remember)> &run);

// The configuration's values, each ended by a zero byte: what a remembered run saw. The
// constraint formulas' sweep (EventFormulas.cpp) keeps it too.
std::string ConfigurationValues();
// Whether ConfigurationValues() would give values now, without building it: the memories ask
// this of every run they might answer.
bool ConfigurationValuesAre(std::string_view values);

} // namespace fendrel::config
