// The aggregate's own rules, where no event formula decides: whether an attribute is enabled
// (its ONLYIF rule), whether an element is enabled (its up to five conditions), which light
// sources belong to an enabled element, and whether a value may be given to an attribute (its
// CONSTRAINTS entries), with the propagation that moves conditioning attributes so that a
// wanted value can be reached.
//
// Called by the generation loop and the value-availability pass, the summary, part list and
// description builders (the ...For variants) and the main window (CheckValueConstraints).
#pragma once

#include "config/ModelOperations.h"

#include <string>
#include <string_view>

namespace fendrel::config {

// Results of the value checks.
inline constexpr int kCheckAdmitted = 0;
inline constexpr int kCheckNotInList = 1;
inline constexpr int kCheckReached = 2;
inline constexpr int kCheckRefused = 3;
// Deepest propagation CheckValueConstraints follows.
inline constexpr int kMaxPropagationDepth = 64;

// Whether value is a word of the blank-separated list or lies in one of its lo..hi ranges.
bool ValueMatchesList(std::string_view value, std::string_view list);
// The value a propagation gives for a list: NESSUNO, NESSUNA or N_A when the list holds it
// (NESSUNO also for an empty list), else the list's first word, for a range its lower bound.
std::string ValueListFallback(std::string_view list);

// Evaluates and stores the attribute's enabled flag (False for an attribute outside the
// aggregate, nothing stored).
bool EvaluateAttributeEnabling(int attribute);
// The same with the conditioning attributes' values taken from the value numbers.
bool EvaluateAttributeEnablingFor(const TValueIndexes &indexes, int attribute);
// Evaluates and stores the element's enabled flag.
bool EvaluateElementEnabling(int element);
// The conditions of the element against the value numbers; nothing stored.
bool ElementEnabledFor(const TValueIndexes &indexes, int element);
// Condition slot 1..5 of the element; raises EConfigRangeError outside the tables.
bool GetInsertCondition(int element, int slot, int &attribute, std::string &values);
// Whether light source (1..300) belongs to the element and is on.
bool SourceActiveOnElement(int source, int element);

// The candidate against the attribute's constraints: 0 admitted, 1 not in the value list,
// 3 refused (conditioningAttribute names the refusing attribute; 0 for a formula).
int CheckValueCondition(int attribute, std::string_view candidate, int &valueNumber,
                        int &conditioningAttribute);
// As CheckValueCondition, but moves conditioning attributes to values that admit the
// candidate and regenerates: 0 admitted, 1 not in the list (or a propagation that would
// repeat itself), 2 admitted and the watched attribute holds the watched value afterwards.
int CheckValueConstraints(int attribute, std::string_view candidate, int watchedAttribute,
                          std::string_view watchedValue, int &valueNumber, int &conditioningAttribute);

} // namespace fendrel::config
