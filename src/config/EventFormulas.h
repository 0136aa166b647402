// The six event formulas of a rule-based aggregate: each handler finds the object's binding
// (the per-load cache of FormulaVariables.h), binds the event's input variables, evaluates the
// formula in the configurator's interpreter and reads its reply or its reply variables back
// into the configuration arrays.
//
// Called by the enabling rules and value checks (EnablingRules.h), and so by the generation
// loop, and by the photometry matching of the luminaire instances (RunFotomTupleEvent). No
// handler lets an error reach its caller; warnings go through the interpreter's warning path
// under the formula's name.
#pragma once

#include "config/AggregateRecords.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace fendrel::lisp {
class TBvCell;
}

namespace fendrel::config {

// Verdicts of the constraints event.
inline constexpr int kVerdictUndecided = -1;
inline constexpr int kVerdictAdmitted = 0;
inline constexpr int kVerdictRefused = 3;

// The enclosing groups first (a disabled group disables the attribute), then the attribute's
// own ON_ATTRIB_ONLYIF formula with VALUE$ = value. True when decided; enabled is then the
// answer. Stores nothing.
bool RunAttribOnlyIfEvent(int attribute, std::string_view value, bool &enabled);
// The ON_ATTRIB_CONSTRAINTS formula on a candidate value: verdict -1 (no formula), 0 or 3.
// True when the formula exists and ran. May set the attribute's current value, minimum,
// maximum and value descriptions as the reply variables ask.
bool RunAttribConstraintsEvent(int attribute, std::string_view candidate, int &verdict);
// While a TConstraintsSweepScope lives (one attribute's values checked one after another, and
// nothing else run between them), RunAttribConstraintsEvent does not run a constraints formula
// again for the next candidate when its last run never looked at VALUE$ and the configuration
// is the one that run saw: the reply variables that run left answer for every candidate
// alike. A list of many values (a length in steps of 50 mm) costs one run, not one per value.
// The last run is forgotten when the outermost scope ends.
class TConstraintsSweepScope {
public:
  TConstraintsSweepScope();
  ~TConstraintsSweepScope();
  TConstraintsSweepScope(const TConstraintsSweepScope &) = delete;
  TConstraintsSweepScope &operator=(const TConstraintsSweepScope &) = delete;
};
// An element's ON_INSERT_ONLYIF formula and, when it answers non-nil, its ON_INSERT_DRAW one:
// whether the element is on. Within a TSourceCalcMemoScope the formulas run once for what they
// see: asked again with the same configuration values and the element's record as the runs
// found or left it, the answer and the record's fields of those runs are given back. Runs that
// failed are not remembered.
bool RunElementFormulas(int element);
// ON_INSERT_ONLYIF: true when the formula exists and answers non-nil.
bool RunInsertOnlyIfEvent(int element);
// ON_INSERT_DRAW: true when the formula exists, answers non-nil and its reply was read.
bool RunInsertDrawEvent(int element);
// Reads a draw reply (a list of (KEY value ...) entries) into the element.
void ReadInsertDrawReply(lisp::TBvCell *reply, ElementRecord &element);
// Reads the rotation list (axis angle [cx [cy [cz]]]) into rotation record `rotation`
// (1..3); false when the record was left unchanged.
bool ReadRotationReply(int rotation, lisp::TBvCell *list,
                       std::array<RotationRecord, kElementRotations> &records);
// ON_SOURCE_CALC: whether the source is on. No binding: on; a binding without formula: off.
bool RunSourceCalcEvent(int source);
// Reads a source reply: T (on, unchanged) or (element x y z [dx [dy [dz [photometry]]]]).
bool ReadSourceCalcReply(lisp::TBvCell *reply, int source);
// Stores the number of the element of that name in the source record; false when none.
bool ConnectSourceToElement(int source, std::string_view elementName);
// ON_FOTOM_TUPLE for photometry and source: true when a tuple 1..500 was chosen; tuple gets
// the number and entry the file and factors of the reply.
bool RunFotomTupleEvent(int photometry, int source, int &tuple, PhotometryTuple &entry);
bool ReadFotomTupleReply(lisp::TBvCell *reply, int &tuple, PhotometryTuple &entry);

// Event formulas evaluated since the program started (for the generation loop's figures).
long EventFormulaRuns();

} // namespace fendrel::config
