// Copying cells and binding values to symbols: AssignFrom, CopyCellTree, Append, AssignValue.
#include "lisp/Cell.h"

#include "lisp/CellMemory.h"
#include "lisp/CellPool.h"
#include "lisp/Eval.h"

#include <cmath>
#include <vector>

namespace fendrel::lisp {

// Copies cells and binds values to variables. AssignFrom gives a cell another cell's type and
// value and shares its child links. When the source is a SYM, the cell instead becomes that symbol
// and binds a value through AssignValue. CopyCellTree makes a deep copy using an explicit stack.
// Append and AssignValue both use it, so lists and variables hold copies rather than the caller's
// cells.
void TBvCell::ChangeType(TBvCellType type) {
  if (type_ == TBvCellType::UserFunction && type != TBvCellType::UserFunction) BumpUserFunctionEpoch();
  type_ = type;
  binding_ = false;
}

// Only an unindexed SYM in an environment pool also flags that pool as possibly holding unindexed
// bindings.
void TBvCell::MarkBinding() {
  binding_ = true;
  if (pool_ && pool_->IsEnvironment() && !indexed_ && type_ == TBvCellType::Sym)
    pool_->mayHaveUnindexed_ = true;
}

void TBvCell::AssignFrom(const TBvCell *source) {
  if (!source) return;
  const TBvCellType t = source->type_;
  // This case comes before the self check, so assigning a symbol to itself still rebinds it.
  if (t == TBvCellType::Sym) {
    // This cell becomes that symbol and binds the value found for it.
    if (type_ != TBvCellType::Sym || !binding_) {
      ChangeType(TBvCellType::Sym);
      value_.link.first = nullptr;
    }
    if (this != source) Text = source->Text;
    AssignValue(const_cast<TBvCell *>(source));
    return;
  }
  if (this == source) return;
  ChangeType(t);
  Text = source->Text;
  switch (t) {
  case TBvCellType::Nil:
    SetNil();
    break;
  case TBvCellType::T:
    SetT();
    break;
  case TBvCellType::Int:
    value_.integer = source->value_.integer;
    break;
  case TBvCellType::HostFunction:
    value_.host = source->value_.host;
    break;
  case TBvCellType::Real:
  case TBvCellType::Subr:
  case TBvCellType::UserFunction:
  case TBvCellType::LambdaRef:
  case TBvCellType::Ref:
  case TBvCellType::Pair:
  case TBvCellType::List:
  case TBvCellType::ListChain:
    // This is a plain union copy: the linked kinds end up sharing the source's car and cdr cells.
    value_ = source->value_;
    break;
  case TBvCellType::Type:
    value_.typeCode = source->value_.typeCode;
    break;
  case TBvCellType::File:
    // Every copy of a FILE cell shares the one open file.
    fileMode_ = source->fileMode_;
    SetFileState(source->SharedFileState());
    break;
  // Other types, such as Str, carry their contents in Text, which was already copied.
  default:
    break;
  }
}

// When a manager is given, copies go into the destination's pool; otherwise the destination owns
// them. Each job pairs a source cell with a fresh Nil cell to fill. The LIFO stack fills a cdr
// before its car, and tree depth never grows the call stack.
void CopyCellTree(TBvCellMemoryManager *manager, const TBvCell *source, TBvCell *destination) {
  if (!source || !destination) return;
  TBvCellPool *pool = manager ? destination->Pool() : nullptr;
  auto newCell = [&](TBvCellType type) {
    return pool ? pool->NewCell(type) : destination->NewOwnedCell(type);
  };
  struct TJob {
    const TBvCell *from;
    TBvCell *to;
  };
  std::vector<TJob> jobs;
  const TBvCell *from = source;
  TBvCell *to = destination;
  for (;;) {
    if (to != from) to->Text = from->Text;
    switch (from->type_) {
    case TBvCellType::Pair:
    case TBvCellType::List:
    case TBvCellType::ListChain:
    case TBvCellType::UserFunction: {
      TBvCell *car = from->value_.link.first;
      TBvCell *cdr = from->value_.link.second;
      // Copying a cell onto itself stops here: its links stay as they are and its children are not
      // visited.
      if (to == from) break;
      to->ChangeType(from->type_);
      // Links are reset first, so a missing car or cdr becomes null instead of keeping the
      // destination's old link.
      to->value_.link.first = nullptr;
      to->value_.link.second = nullptr;
      if (car) {
        to->value_.link.first = newCell(TBvCellType::Nil);
        jobs.push_back({car, to->value_.link.first});
      }
      if (cdr) {
        to->value_.link.second = newCell(TBvCellType::Nil);
        jobs.push_back({cdr, to->value_.link.second});
      }
      break;
    }
    default:
      if (to != from) to->CopyWholeValue(*from);
      break;
    }
    if (jobs.empty()) break;
    from = jobs.back().from;
    to = jobs.back().to;
    jobs.pop_back();
  }
}

// A Nil cell becomes an empty List; any other non-list is ignored. An empty list takes the element
// in its own car. Otherwise a new ListChain link follows the last one, so appending B to (A) gives
// (A B), with B copied.
void TBvCell::Append(const TBvCell *x) {
  if (type_ == TBvCellType::Nil) {
    ChangeType(TBvCellType::List);
    value_.link.first = nullptr;
    value_.link.second = nullptr;
  }
  if (!IsList()) return;
  TBvCell *last = this;
  if (type_ == TBvCellType::List)
    while (last->Cdr())
      last = last->Cdr();
  auto newCell = [&](TBvCellType type) { return pool_ ? pool_->NewCell(type) : NewOwnedCell(type); };
  TBvCell *link = last;
  if (last->Car()) {
    link = newCell(TBvCellType::ListChain);
    last->SetCdr(link);
  }
  if (x) {
    TBvCell *element = newCell(TBvCellType::Nil);
    CopyCellTree(Manager(), x, element);
    link->SetCar(element);
  }
}

// Only SYM and REF cells take values. For a SYM, Eval resolves the current value, and a SYM value
// is resolved to its own value.
void TBvCell::AssignValue(TBvCell *value) {
  if (type_ != TBvCellType::Sym && type_ != TBvCellType::Ref) return;
  TBvCellMemoryManager *manager = Manager();
  if (type_ == TBvCellType::Sym) {
    TBvCell *old = lisp::Eval(this);
    TBvCell *now = value && value->type_ == TBvCellType::Sym ? lisp::Eval(value) : value;
    TBvCell *own = BoundValue();
    // The same kind of value is written into the value cell in place, when that cell is the one
    // found for the name.
    if (old && now && old->type_ == now->type_ && (old == own || old->type_ == TBvCellType::Nil)) {
      switch (old->type_) {
      case TBvCellType::Nil:
        return;
      case TBvCellType::Int:
        if (own->value_.integer != now->value_.integer) own->value_.integer = now->value_.integer;
        return;
      case TBvCellType::Real:
        // Differences of 1e-6 or less are ignored: assigning 1.0000005 to a variable holding 1.0
        // leaves 1.0.
        if (std::fabs(own->value_.real - now->value_.real) > 1e-6) own->value_.real = now->value_.real;
        return;
      case TBvCellType::Str:
        if (own->Text != now->Text) own->Text = now->Text;
        return;
      default:
        break;
      }
    }
  }
  // The old tree is unlinked and marked with -1 for collection before the new copy is made.
  TBvCell *current = BoundValue();
  value_.link.first = nullptr;
  try {
    if (current && manager) manager->MarkGarbage(current, -1);
    if (value) {
      TBvCell *copy = pool_ ? pool_->NewCell(TBvCellType::Nil) : NewOwnedCell(TBvCellType::Nil);
      CopyCellTree(manager, value, copy);
      // A copied symbol is stored as a REF.
      if (value->type_ == TBvCellType::Sym) copy->type_ = TBvCellType::Ref;
      value_.link.first = copy;
      MarkBinding();
    }
  } catch (...) {
    value_.link.first = nullptr;
  }
}

} // namespace fendrel::lisp
