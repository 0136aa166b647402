// List access, construction and search built-ins.
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "lisp/builtins/Primitives.h"

#include <new>
#include <string_view>

namespace fendrel::lisp::builtins {

namespace {

constexpr TBvTypeSet kNil = TypeBit(TBvCellType::Nil);
constexpr TBvTypeSet kSym = TypeBit(TBvCellType::Sym);
constexpr TBvTypeSet kRef = TypeBit(TBvCellType::Ref);
constexpr TBvTypeSet kInt = TypeBit(TBvCellType::Int);
// The cell types that carry car and cdr links; ASSOC requires every entry of its list to be one of
// these.
constexpr TBvTypeSet kLinks =
    TypeBit(TBvCellType::Pair) | TypeBit(TBvCellType::List) | TypeBit(TBvCellType::ListChain);

// Cells whose Car and Cdr the car/cdr family may read: pairs, list heads and chain links, and user
// functions. Null gives false, so walks on nil stop.
bool HasLinks(const TBvCell *c) {
  return c && (c->Type() == TBvCellType::Pair || c->IsList() || c->Type() == TBvCellType::UserFunction);
}

// Unlike HasLinks, a pair is not a list value, so cons, reverse and assoc treat it as an atom.
bool IsListValue(const TBvCell *c) { return c && (c->IsList() || c->Type() == TBvCellType::UserFunction); }

// With no argument list there is nothing to evaluate, and the value is null.
TBvCell *FirstValue(TBvCell *args) { return args ? Eval(args->Car()) : nullptr; }

// car and cdr steps read right to left from the letters between c and r ("ad" of cadr).
TBvCell *Walk(TBvCell *args, std::string_view steps) {
  // For cadr, "ad" is read from its end: 'd' first takes the cdr, then 'a' takes the car of that,
  // giving the second element.
  TBvCell *value = FirstValue(args);
  for (auto it = steps.rbegin(); it != steps.rend() && value; ++it) {
    // An atom met part way ends the walk with nil rather than an error, as car and cdr do.
    if (!HasLinks(value)) return nullptr;
    value = *it == 'a' ? value->Car() : value->Cdr();
  }
  return value;
}

// A new result cell holding a deep copy of the value; a copy that fails leaves a nil cell and a
// warning naming the value.
TBvCell *CopyOf(TBvLispCore &core, const TBvCell *value) {
  // Made as a nil cell first, so that a failed copy can be reset to nil.
  TBvCell *copy = core.CMM().NewResultCell(TBvCellType::Nil);
  try {
    CopyCellTree(&core.CMM(), value, copy);
  } catch (const std::bad_alloc &) {
    // The copy may have been left half filled when the allocation failed.
    copy->SetNil();
    core.Warning(std::string(msg::kCopyListPrefix) + (value ? value->Text : std::string()) +
                 msg::kCopyListSuffix);
  }
  return copy;
}

// A deep copy of a whole list as a chain link (its head becomes a LISTCHAIN).
TBvCell *CopyAsChain(TBvLispCore &core, const TBvCell *list) {
  // Used by cons and append for a copy that follows another link.
  TBvCell *copy = core.CMM().NewResultCell(TBvCellType::Nil);
  CopyCellTree(&core.CMM(), list, copy);
  if (copy->Type() == TBvCellType::List) copy->SetType(TBvCellType::ListChain);
  return copy;
}

// The list must not be null. A list of one link is its own last link.
TBvCell *LastLink(TBvCell *list) {
  while (list->Cdr())
    list = list->Cdr();
  return list;
}

// The rule of cons for a value put in front of a list value.
TBvCell *ConsValues(TBvLispCore &core, TBvCell *first, TBvCell *rest) {
  // Examples: (cons 1 nil) gives (1); (cons 1 2) gives a pair; (cons 1 '(2 3)) gives a new head
  // holding a copy of 1 whose cdr is a chained copy of (2 3).
  TBvCellMemoryManager &cmm = core.CMM();
  if (IsNil(rest)) {
    // A one-element list of a shallow copy, as MakeList makes it.
    TBvCell *element = cmm.NewResultCell(TBvCellType::Nil);
    element->AssignFrom(first);
    TBvCell *list = cmm.NewResultCell(TBvCellType::List);
    list->SetCar(element);
    return list;
  }
  if (!IsListValue(rest)) return MakePair(cmm, first, rest);
  // A list head, or a chain of other than one link, gets a fresh head so that the result starts
  // with a LIST cell whatever rest was.
  if (rest->Type() == TBvCellType::List || CellListLength(rest) != 1) {
    TBvCell *list = cmm.NewResultCell(TBvCellType::List);
    list->SetCar(CopyOf(core, first));
    list->SetCdr(CopyAsChain(core, rest));
    return list;
  }
  // A single chain link (or a function without body) pairs with its element.
  return MakePair(cmm, first, rest->Car());
}

} // namespace

// Any value without links, nil included, gives nil instead of an error.
TBvCell *Car(TBvLispCore &, TBvCell *args) {
  TBvCell *value = FirstValue(args);
  return HasLinks(value) ? value->Car() : nullptr;
}

TBvCell *Cdr(TBvLispCore &, TBvCell *args) {
  TBvCell *value = FirstValue(args);
  return HasLinks(value) ? value->Cdr() : nullptr;
}

TBvCell *Caar(TBvLispCore &, TBvCell *args) { return Walk(args, "aa"); }
TBvCell *Cadr(TBvLispCore &, TBvCell *args) { return Walk(args, "ad"); }
TBvCell *Cdar(TBvLispCore &, TBvCell *args) { return Walk(args, "da"); }
TBvCell *Cddr(TBvLispCore &, TBvCell *args) { return Walk(args, "dd"); }
TBvCell *Caaar(TBvLispCore &, TBvCell *args) { return Walk(args, "aaa"); }
TBvCell *Caadr(TBvLispCore &, TBvCell *args) { return Walk(args, "aad"); }
TBvCell *Cadar(TBvLispCore &, TBvCell *args) { return Walk(args, "ada"); }
TBvCell *Cdaar(TBvLispCore &, TBvCell *args) { return Walk(args, "daa"); }
TBvCell *Caddr(TBvLispCore &, TBvCell *args) { return Walk(args, "add"); }
TBvCell *Cdadr(TBvLispCore &, TBvCell *args) { return Walk(args, "dad"); }
TBvCell *Cddar(TBvLispCore &, TBvCell *args) { return Walk(args, "dda"); }
TBvCell *Cdddr(TBvLispCore &, TBvCell *args) { return Walk(args, "ddd"); }

TBvCell *Last(TBvLispCore &, TBvCell *args) {
  TBvCell *value = FirstValue(args);
  // A nil argument is answered before the type check. For the empty list the last link has no
  // element, so the result is null.
  if (!value) return nullptr;
  CheckOperandType("LAST", value, args, kNil | kListTypes);
  return LastLink(value)->Car();
}

TBvCell *Length(TBvLispCore &core, TBvCell *args) {
  TBvCell *argument = args ? args->Car() : nullptr;
  // The type is checked on the argument as written, before evaluation, so a symbol or reference
  // argument passes and is then evaluated.
  CheckOperandType("LENGTH", argument, args, kNil | kSym | kRef | kListTypes);
  TBvCell *result = core.CMM().NewResultCell(TBvCellType::Int);
  result->SetInteger(CellListLength(Eval(argument)));
  return result;
}

TBvCell *Nth(TBvLispCore &, TBvCell *args) {
  CheckArgCount("NTH", args, 2);
  TBvCell *index = Eval(args->Car());
  CheckOperandType("NTH", index, args, kInt);
  TBvCell *list = Eval(args->Cdr()->Car());
  CheckOperandType("NTH", list, args, kListTypes);
  // The index counts from zero: with 1 and (A B C), one cdr step reaches the link of B.
  const int n = index->IntValue();
  if (n >= CellListLength(list)) {
    // The error shows the index as an INT cell that lives only for this call.
    TBvCell shown(TBvCellType::Int);
    shown.SetInteger(n);
    RaiseLispError(msg::kNthRange, &shown);
  }
  TBvCell *link = list;
  for (int i = 0; i < n; ++i)
    link = link->Cdr();
  return link->Car();
}

TBvCell *List(TBvLispCore &core, TBvCell *args) {
  TBvListBuilder list(core.CMM());
  for (TBvCell *link = args; link; link = link->Cdr())
    list.AddShared(CopyOf(core, Eval(link->Car())));
  return list.HeadOrEmpty();
}

TBvCell *Quote(TBvLispCore &core, TBvCell *args) {
  TBvCell *argument = args ? args->Car() : nullptr;
  // An atom or a missing argument comes back as written, unevaluated.
  if (!argument || !argument->IsList()) return argument;
  // A copy in which every symbol element is a reference of the same name.
  TBvCellMemoryManager &cmm = core.CMM();
  TBvListBuilder list(cmm);
  for (const TBvCell *link = argument; link; link = link->Cdr()) {
    const TBvCell *element = link->Car();
    if (!element) {
      // A link without an element (the empty list) keeps its null element.
      list.AddShared(nullptr);
    } else if (element->Type() == TBvCellType::Sym) {
      TBvCell *ref = cmm.NewResultCell(TBvCellType::Ref);
      ref->Text = element->Text;
      list.AddShared(ref);
    } else {
      list.Add(element);
    }
  }
  return list.Head();
}

TBvCell *Append(TBvLispCore &core, TBvCell *args) {
  TBvCell *head = nullptr;
  TBvCell *last = nullptr;
  for (TBvCell *link = args; link; link = link->Cdr()) {
    TBvCell *argument = link->Car();
    // Nil arguments are skipped as written, before evaluation. When every argument is skipped, the
    // result is null.
    if (!argument || argument->Type() == TBvCellType::Nil) continue;
    TBvCell *list = Eval(argument);
    CheckOperand("APPEND", list, kListTypes);
    if (!head) {
      head = core.CMM().NewResultCell(TBvCellType::Nil);
      CopyCellTree(&core.CMM(), list, head);
      // The first list may itself be a chain link, yet the result must begin with a list head.
      if (head->Type() == TBvCellType::ListChain) head->SetType(TBvCellType::List);
      last = LastLink(head);
    } else {
      // Later lists are copied as chains and hung on the last link so far, and the last link then
      // moves to the end of that copy.
      TBvCell *chain = CopyAsChain(core, list);
      last->SetCdr(chain);
      last = LastLink(chain);
    }
  }
  return head;
}

TBvCell *Cons(TBvLispCore &core, TBvCell *args) {
  CheckArgCount("CONS", args, 2);
  TBvCell *first = Eval(args->Car());
  TBvCell *rest = Eval(args->Cdr()->Car());
  return ConsValues(core, first, rest);
}

TBvCell *Reverse(TBvLispCore &core, TBvCell *args) {
  if (!args) return nullptr;
  // As in LENGTH, the operand type is checked on the argument as written.
  CheckArgCountAndOperand("REVERSE", args->Car(), args, {1}, kNil | kSym | kListTypes);
  TBvCell *list = Eval(args->Car());
  // Each element is put in front of the copies made so far, as cons would.
  TBvCellMemoryManager &cmm = core.CMM();
  TBvCell *head = cmm.NewResultCell(TBvCellType::List);
  // A value that is not a list, such as nil, gives the empty list.
  if (!IsListValue(list)) return head;
  if (list->Car()) head->SetCar(CopyOf(core, list->Car()));
  // With (A B C) the loop builds [B]->[A], then [C]->[B]->[A]. Each head that gets a new front is
  // retyped to a chain link, so only the final head is a LIST cell.
  for (TBvCell *link = list->Cdr(); link; link = link->Cdr()) {
    TBvCell *front = cmm.NewResultCell(TBvCellType::List);
    front->SetCar(CopyOf(core, link->Car()));
    front->SetCdr(head);
    head->SetType(TBvCellType::ListChain);
    head = front;
  }
  return head;
}

TBvCell *Subst(TBvLispCore &core, TBvCell *args) {
  CheckArgCount("SUBST", args, 3);
  TBvCell *replacement = Eval(args->Car());
  TBvCell *old = Eval(args->Cdr()->Car());
  TBvCell *list = Eval(args->Cdr()->Cdr()->Car());
  CheckOperandType("SUBST", list, args, kRef | kListTypes);
  TBvCellMemoryManager &cmm = core.CMM();
  TBvListBuilder result(cmm);
  // Only top-level elements are compared; matching elements nested in sublists stay unchanged.
  for (TBvCell *link = list; link; link = link->Cdr()) {
    TBvCell *element = link->Car();
    if (!element) continue; // the empty list has no elements
    result.Add(CellsEqual(&cmm, element, old, nullptr) ? replacement : element);
  }
  return result.HeadOrEmpty();
}

TBvCell *Assoc(TBvLispCore &core, TBvCell *args) {
  CheckArgCount("ASSOC", args, 2);
  TBvCell *key = Eval(args->Car());
  TBvCell *list = Eval(args->Cdr()->Car());
  // A value that is not a list, nil included, gives nil without an error.
  if (!IsListValue(list)) return nullptr;
  for (TBvCell *link = list; link; link = link->Cdr()) {
    TBvCell *entry = link->Car();
    if (!entry) continue; // the empty list has no entries
    // Errors about a bad entry show the list argument as written.
    CheckOperandType("ASSOC", entry, args->Cdr()->Car(), kLinks);
    // The first entry whose car equals the key is returned as it is, not as a copy.
    if (CellsEqual(&core.CMM(), entry->Car(), key, nullptr)) return entry;
  }
  return nullptr;
}

TBvCell *Member(TBvLispCore &core, TBvCell *args) {
  CheckArgCount("MEMBER", args, 2);
  TBvCell *value = Eval(args->Car());
  TBvCell *list = Eval(args->Cdr()->Car());
  CheckOperandType("MEMBER", list, args, kListTypes);
  for (TBvCell *link = list; link; link = link->Cdr())
    if (link->Car() && CellsEqual(&core.CMM(), link->Car(), value, nullptr)) return link;
  return nullptr;
}

} // namespace fendrel::lisp::builtins
