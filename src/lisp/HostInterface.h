// The contract between the interpreter and the code that extends it (the built-ins and the
// configurator's host functions): argument and operand checks with their messages, result
// lists and pairs, and equality. A host function receives the unevaluated argument list,
// evaluates each argument with Eval (Eval.h), checks it, and answers a cell of the result pool,
// an existing cell, or null for nil; results live until the next evaluation.
//
// Reading a variable: CMM().Lookup(name, kLookupSym) gives the binding, BoundValue() its value.
// Setting one: CMM().FindOrCreate(name, TBvCellType::Sym, true)->AssignValue(value). Names that
// begin or end with "$" are always global.
//
// Registering: TBvLispCore::RegisterHostFunction (names found without regard to letter case; of
// two cells of one name the first registered is found). A host function may evaluate texts
// itself: an EvalString inside an evaluation neither empties the result pool nor pops the
// environments of the evaluation that called it. Cells a host function holds on to are valid
// only as long as the rules above say: result cells until the next outermost evaluation or
// collection, variable values until the variable is rebound or its environment popped.
#pragma once

#include "lisp/Cell.h"
#include "lisp/LispTypes.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::lisp {

// Type sets used by the built-ins.
constexpr TBvTypeSet kNumberTypes = TypeBit(TBvCellType::Int) | TypeBit(TBvCellType::Real); // 0x18
constexpr TBvTypeSet kStringTypes = TypeBit(TBvCellType::Str);                              // 0x20
constexpr TBvTypeSet kListTypes = TypeBit(TBvCellType::List) | TypeBit(TBvCellType::ListChain) |
                                  TypeBit(TBvCellType::UserFunction); // 0x7000

// Whether the set admits the operand (the any bit admits everything, the nil bit also null).
bool OperandAdmitted(const TBvCell *operand, TBvTypeSet types);

// Each check formats its message, warns through the current core and raises ELispError.
// Fewer than n arguments: "%s:argomenti "%s" insufficienti."; more: "%s:Troppi argomenti "%s"";
// the argument list is the error's cell.
void CheckArgCount(std::string_view name, const TBvCell *args, int n);
// A count outside the allowed ones: "%s:numero di argomenti errato : "%s"" (cell: the list).
void CheckArgCountIn(std::string_view name, const TBvCell *args, std::initializer_list<int> allowed);
// The operand's type against the set, with the context (argument list or symbol) in the message.
void CheckOperandType(std::string_view name, const TBvCell *operand, const TBvCell *context,
                      TBvTypeSet types);
// "%s:Operando %s non valido".
void CheckOperand(std::string_view name, const TBvCell *operand, TBvTypeSet types);
// Count first ("%s:numero di argomenti errato"), then the operand ("%s:Operando %s non valido in %s").
void CheckArgCountAndOperand(std::string_view name, const TBvCell *operand, const TBvCell *args,
                             std::initializer_list<int> allowed, TBvTypeSet types);

// A new result-pool list with one element per cell, each a shallow copy; null for none.
TBvCell *MakeList(TBvCellMemoryManager &manager, const std::vector<const TBvCell *> &cells);
// Builds a new list in the result pool link by link, keeping its last link so that each addition
// costs the same however long the list grows.
class TBvListBuilder {
public:
  explicit TBvListBuilder(TBvCellMemoryManager &manager) : manager_(manager) {}
  // Adds a link whose element is a new cell holding a deep copy of the value (a nil cell for
  // null), so the list stays valid when the value's owner goes.
  void Add(const TBvCell *value);
  // Adds a link whose element is the cell itself (null leaves the element empty).
  void AddShared(TBvCell *element);
  // The list made so far; null when nothing was added.
  TBvCell *Head() const { return head_; }
  // The list made so far, or a new empty LIST when nothing was added.
  TBvCell *HeadOrEmpty();

private:
  TBvCellMemoryManager &manager_;
  TBvCell *head_ = nullptr;
  TBvCell *last_ = nullptr;
};

// A new result-pool pair of deep copies of a and b.
TBvCell *MakePair(TBvCellMemoryManager &manager, const TBvCell *a, const TBvCell *b);
// Equality of eq, equal, assoc, member and subst; with a precision numbers compare within it and
// texts ignore letter case.
bool CellsEqual(TBvCellMemoryManager *manager, const TBvCell *a, const TBvCell *b, const TBvCell *precision);
bool ListsEqual(TBvCellMemoryManager *manager, const TBvCell *a, const TBvCell *b, const TBvCell *precision);

// The quoted printed form of a STR (its text, wrapped in double quotes unless it begins with
// one) compared without building it.
int CompareQuotedText(const TBvCell &a, const TBvCell &b);

// The n-th argument as written (0-based); null when missing.
TBvCell *ArgAt(const TBvCell *args, int n);

} // namespace fendrel::lisp
