/*
 * Provides helpers for built-ins and host functions. There are checks of argument counts and
 * operand types that raise Lisp errors with formatted messages, and builders of lists and pairs in
 * the result pool. There is also structural equality of cells. CellsEqual and ListsEqual call each
 * other for nested lists, and a thread-local depth counter bounds that recursion.
 */
#include "lisp/HostInterface.h"

#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/printf.h>

namespace fendrel::lisp {

namespace {

// Per-thread depth of nested ListsEqual calls.
thread_local int g_equalDepth = 0;

class TEqualNesting {
public:
  TEqualNesting() {
    // The counter is put back before raising, since a throwing constructor never reaches the
    // destructor.
    if (++g_equalDepth > kMaxNesting) {
      --g_equalDepth;
      RaiseLispError(msg::kException);
    }
  }
  ~TEqualNesting() { --g_equalDepth; }
  TEqualNesting(const TEqualNesting &) = delete;
  TEqualNesting &operator=(const TEqualNesting &) = delete;
};

bool Allowed(int count, std::initializer_list<int> allowed) {
  return std::find(allowed.begin(), allowed.end(), count) != allowed.end();
}

// The quoted form of a STR as up to three pieces.
struct TQuoted {
  std::string_view text;
  bool wrapped;
  // When wrapped, the text reads as if a quote stood before and after it: the text ab gives size 4
  // and the characters ", a, b, ".
  std::size_t size() const { return text.size() + (wrapped ? 2 : 0); }
  char at(std::size_t i) const {
    if (!wrapped) return text[i];
    if (i == 0 || i == text.size() + 1) return '"';
    return text[i - 1];
  }
};

// Text that already starts with a quote is taken as is. Anything else is wrapped, the empty text
// included, so empty text reads as two quotes.
TQuoted QuotedOf(const TBvCell &c) { return {c.Text, c.Text.empty() || c.Text.front() != '"'}; }

} // namespace

// kAnyType admits everything, null included; otherwise null counts as nil.
bool OperandAdmitted(const TBvCell *operand, TBvTypeSet types) {
  if (types & kAnyType) return true;
  if (!operand) return (types & TypeBit(TBvCellType::Nil)) != 0;
  return (types & TypeBit(operand->Type())) != 0;
}

// The count must be exact: fewer raises the too-few message and more raises the too-many one, both
// quoting the argument list.
void CheckArgCount(std::string_view name, const TBvCell *args, int n) {
  const int count = CellListLength(args);
  if (count < n)
    RaiseLispError(fmt::sprintf(msg::kArgsTooFew, std::string(name), ToQuotedString(args)), args);
  if (count > n)
    RaiseLispError(fmt::sprintf(msg::kArgsTooMany, std::string(name), ToQuotedString(args)), args);
}

void CheckArgCountIn(std::string_view name, const TBvCell *args, std::initializer_list<int> allowed) {
  if (!Allowed(CellListLength(args), allowed))
    RaiseLispError(fmt::sprintf(msg::kArgCountIn, std::string(name), ToQuotedString(args)), args);
}

void CheckOperandType(std::string_view name, const TBvCell *operand, const TBvCell *context,
                      TBvTypeSet types) {
  if (OperandAdmitted(operand, types)) return;
  std::string message;
  // For a symbol context, the message also shows the symbol's current value, so the symbol is
  // evaluated while the error is built.
  if (context && context->Type() == TBvCellType::Sym)
    message = fmt::sprintf(msg::kOperandInValue, std::string(name), ToQuotedString(operand),
                           ToQuotedString(context), ToQuotedString(Eval(const_cast<TBvCell *>(context))));
  else if (context)
    message =
        fmt::sprintf(msg::kOperandIn, std::string(name), ToQuotedString(operand), ToQuotedString(context));
  else
    message = fmt::sprintf(msg::kOperand, std::string(name), ToQuotedString(operand));
  RaiseLispError(message);
}

void CheckOperand(std::string_view name, const TBvCell *operand, TBvTypeSet types) {
  if (!OperandAdmitted(operand, types))
    RaiseLispError(fmt::sprintf(msg::kOperand, std::string(name), ToQuotedString(operand)));
}

void CheckArgCountAndOperand(std::string_view name, const TBvCell *operand, const TBvCell *args,
                             std::initializer_list<int> allowed, TBvTypeSet types) {
  // The count is checked before the operand, so a wrong count reports only the count.
  if (!Allowed(CellListLength(args), allowed))
    RaiseLispError(fmt::sprintf(msg::kArgCount, std::string(name)));
  if (!OperandAdmitted(operand, types))
    RaiseLispError(
        fmt::sprintf(msg::kOperandIn, std::string(name), ToQuotedString(operand), ToQuotedString(args)));
}

// Each element is a new result cell filled by AssignFrom. The first link is a List and the rest
// are ListChain cells, and an empty vector returns null.
TBvCell *MakeList(TBvCellMemoryManager &manager, const std::vector<const TBvCell *> &cells) {
  TBvCell *head = nullptr;
  TBvCell *last = nullptr;
  for (const TBvCell *c : cells) {
    TBvCell *link = manager.NewResultCell(head ? TBvCellType::ListChain : TBvCellType::List);
    TBvCell *element = manager.NewResultCell(TBvCellType::Nil);
    element->AssignFrom(c);
    link->SetCar(element);
    if (last)
      last->SetCdr(link);
    else
      head = link;
    last = link;
  }
  return head;
}

// Links the element itself without copying, so the list shares it with the caller.
void TBvListBuilder::AddShared(TBvCell *element) {
  TBvCell *link = manager_.NewResultCell(head_ ? TBvCellType::ListChain : TBvCellType::List);
  link->SetCar(element);
  if (last_)
    last_->SetCdr(link);
  else
    head_ = link;
  last_ = link;
}

void TBvListBuilder::Add(const TBvCell *value) {
  TBvCell *element = manager_.NewResultCell(TBvCellType::Nil);
  CopyCellTree(&manager_, value, element);
  AddShared(element);
}

// An empty builder answers a lone List cell instead of null.
TBvCell *TBvListBuilder::HeadOrEmpty() {
  if (!head_) head_ = last_ = manager_.NewResultCell(TBvCellType::List);
  return head_;
}

// Each side is deep-copied into its own result cell, and a null side is left unset.
TBvCell *MakePair(TBvCellMemoryManager &manager, const TBvCell *a, const TBvCell *b) {
  TBvCell *pair = manager.NewResultCell(TBvCellType::Pair);
  if (a) {
    TBvCell *car = manager.NewResultCell(TBvCellType::Nil);
    CopyCellTree(&manager, a, car);
    pair->SetCar(car);
  }
  if (b) {
    TBvCell *cdr = manager.NewResultCell(TBvCellType::Nil);
    CopyCellTree(&manager, b, cdr);
    pair->SetCdr(cdr);
  }
  return pair;
}

// Compares the quoted forms byte by byte as unsigned chars, and when one is a prefix of the other
// the shorter is less. Example: the text "ab against "abc gives -1.
int CompareQuotedText(const TBvCell &a, const TBvCell &b) {
  TQuoted x = QuotedOf(a), y = QuotedOf(b);
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto cx = static_cast<unsigned char>(x.at(i)), cy = static_cast<unsigned char>(y.at(i));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

bool ListsEqual(TBvCellMemoryManager *manager, const TBvCell *a, const TBvCell *b, const TBvCell *precision) {
  if (!a && !b) return true;
  if (!a || !b) return false;
  // Lists of unequal length fail before any element is compared.
  if (CellListLength(a) != CellListLength(b)) return false;
  TEqualNesting nesting;
  for (; a && b; a = a->Cdr(), b = b->Cdr())
    if (!CellsEqual(manager, a->Car(), b->Car(), precision)) return false;
  return true;
}

bool CellsEqual(TBvCellMemoryManager *manager, const TBvCell *a, const TBvCell *b, const TBvCell *precision) {
  // Two nulls are equal; a single null is compared as nil.
  if (!a && !b) return true;
  if (!a) a = NilCell();
  if (!b) b = NilCell();
  const TBvCellType t = a->Type();
  // With a precision, the Int and Real cases read b through AsInteger or AsReal whatever b's type.
  // Example: 5 and 7 with precision 2 are equal, since 2 <= 2. Strings compare case-insensitively.
  if (precision) {
    CheckOperand("EQUAL", precision, kNumberTypes);
    switch (t) {
    case TBvCellType::Nil:
    case TBvCellType::T:
      return b->Type() == t;
    case TBvCellType::Int:
      return std::llabs(static_cast<long long>(a->AsInteger()) - b->AsInteger()) <= precision->AsInteger();
    case TBvCellType::Real:
      return std::fabs(a->AsReal() - b->AsReal()) <= precision->AsReal();
    case TBvCellType::Str:
      return platform::EqualsNoCase(a->ToQuotedString(), b->ToQuotedString());
    case TBvCellType::Ref:
      return b->Type() == TBvCellType::Ref && a->ValueIdentity() == b->ValueIdentity();
    case TBvCellType::Pair:
    case TBvCellType::Type:
      return a->AsString() == b->AsString();
    case TBvCellType::List:
    case TBvCellType::ListChain:
      return ListsEqual(manager, a, b, precision);
    default:
      return false;
    }
  }
  // Without a precision the types must match exactly, so Int 1 and Real 1.0 differ.
  if (b->Type() != t) return false;
  switch (t) {
  case TBvCellType::Nil:
  case TBvCellType::T:
    return true;
  case TBvCellType::Int:
    return a->IntValue() == b->IntValue();
  case TBvCellType::Real:
    return a->RealValue() == b->RealValue();
  case TBvCellType::Str:
    return CompareQuotedText(*a, *b) == 0;
  case TBvCellType::Pair:
    return a->ToQuotedString() == b->ToQuotedString();
  case TBvCellType::Ref:
    return a->ValueIdentity() == b->ValueIdentity();
  case TBvCellType::List:
  case TBvCellType::ListChain:
    return ListsEqual(manager, a, b, nullptr);
  case TBvCellType::Type:
    return a->AsString() == b->AsString();
  default:
    return false;
  }
}

// The index is zero-based, so n = 0 is the first argument. Past the end, or for a null list, the
// answer is null.
TBvCell *ArgAt(const TBvCell *args, int n) {
  for (; args && n > 0; --n)
    args = args->Cdr();
  return args ? args->Car() : nullptr;
}

} // namespace fendrel::lisp
