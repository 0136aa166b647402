// The bridge between the configuration arrays and the configurator's interpreter for a
// rule-based aggregate: texts to Lisp values and back, one global variable per attribute (and
// its OLD_ copy), the shared variables COMPOSITION$, CONF_ERROR$, UNITA_MISURA$ and
// GEN_LOOP_ENGINE$, the binding step that marks which attributes, elements, sources and
// photometries have an event formula, and the composition's initialisation formulas.
//
// Called by the aggregate compiler and the `.cd` reader after a load (InitCompositionRules),
// by the attribute value setter (UpdateOldValueVariables), and by the event formulas and the
// generation loop. For an aggregate that is not rule-based the aggregate-level entries do
// nothing.
#pragma once

#include "lisp/Cell.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::config {

// Type codes of a text turned into a Lisp value.
inline constexpr int kLispNil = 1;
inline constexpr int kLispInteger = 3;
inline constexpr int kLispReal = 4;
inline constexpr int kLispString = 5;

// Event names of the settings table.
inline constexpr const char *kOnAttribOnlyIf = "ON_ATTRIB_ONLYIF";
inline constexpr const char *kOnAttribConstraints = "ON_ATTRIB_CONSTRAINTS";
inline constexpr const char *kOnInsertDraw = "ON_INSERT_DRAW";
inline constexpr const char *kOnInsertOnlyIf = "ON_INSERT_ONLYIF";
inline constexpr const char *kOnSourceCalc = "ON_SOURCE_CALC";
inline constexpr const char *kOnFotomTuple = "ON_FOTOM_TUPLE";

// A new cell of no pool holding text as a value of that type: "nil" and "t" (any case) give
// nil and T; 3 a rounded integer, 4 a real ("," read as "."), 5 a string; a number that does
// not parse gives nil.
std::unique_ptr<lisp::TBvCell> MakeCellFromText(int type, std::string_view text);
// Updates the symbol's value in place when it already is a cell of that type (see the .cpp);
// false when it could not.
bool AssignCellFromText(lisp::TBvCell *symbol, int type, std::string_view text);
// Finds or creates the global symbol and gives it the value of text; the symbol (null without
// an interpreter).
lisp::TBvCell *SetLispVariable(int type, std::string_view name, std::string_view text);
// The same for an attribute's variable: the name upper-cased, the text "nil" read as empty.
lisp::TBvCell *SetAttributeVariable(int type, std::string_view name, std::string_view text);
// Reads the variable: false for no symbol, no value, nil and values that are no data; T sets
// isT; numbers set number and their printed form; a string its text; a list its printed form
// without quotes and parentheses, " ." as " " and "," as ".".
bool GetLispVariable(std::string_view name, bool &isT, std::string &text, double &number);
// The printed forms of the elements of the variable's list, trimmed; true when any.
bool ReadLispList(std::string_view name, std::vector<std::string> &list);
// Evaluates a formula text under its name; the value of the last form.
lisp::TBvCell *EvalFormulaText(const std::string &formulaName, std::string_view formulaText);

// For a rule-based aggregate whose attribute value changes: OLD_<code> := old value, then
// <code> := new value.
void UpdateOldValueVariables(int attribute, std::string_view oldValue, std::string_view newValue);
// The binding step after a load.
void BindCompositionVariables();
// The initialisation formulas, then the binding step.
void InitCompositionRules();
// Runs the composition's formulas listed under the setting type name, in order, with the
// interpreter's defun lock set; true when the list was found.
bool RunInitFormulas(std::string_view name);
// CONF_ERROR$ has a value other than nil and T.
bool ConfErrorRaised();
// GEN_LOOP_ENGINE$ is T.
bool GenLoopRequested();

// An object's event binding as the binding step found it.
struct TEventBinding {
  bool bound = false;      // a binding record names a formula
  bool hasFormula = false; // and that formula's record exists
  std::string formulaName;
  std::string formulaText;
};
// The binding of event for the named object, as looked up by the last binding step (none
// before it or for an aggregate that is not rule-based).
const TEventBinding &EventBinding(std::string_view event, std::string_view objectName);
// Forgets the bindings of the last load (the loaders call it before a new load; tests).
void ClearEventBindings();

} // namespace fendrel::config
