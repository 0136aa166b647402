/*
 * Implements TBvCell: construction and reuse, typed access to the value union, conversions to
 * numbers, truth and text, list printing, and in-place arithmetic. The union's active member
 * follows type_, so each setter writes the tag and its matching member together, and readers such
 * as Car or Primitive check the tag before reading. LAMBDAREF links cache their target together
 * with a global user-function epoch; a cell that stops being a user function (destroyed, reset,
 * overwritten by another kind) bumps the epoch, and LambdaTarget then looks the function up by
 * name again. Printing limits nesting with a thread-local depth counter and an internal exception
 * the printers catch.
 */
#include "lisp/Cell.h"

#include "lisp/CellMemory.h"
#include "lisp/CellPool.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "platform/RegionalSettings.h"
#include "platform/TextCodec.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace fendrel::lisp {

namespace {

// Bumped whenever a user-function cell stops being that function (freed, replaced, or turned
// into a LAMBDAREF): LAMBDAREF links made before are then resolved again by name.
std::uint64_t g_userFunctionEpoch = 1;

// Nesting of the list printer (lists built at run time can nest without bound); deeper
// elements print as nil.
thread_local int g_printDepth = 0;
// Beyond this many nested printer entries on one thread the printer stops descending.
constexpr int kMaxPrintNesting = 256;

// Thrown only by the depth guard in ListAsString and caught by the printers, which then print a
// shortened result.
struct TPrintFailure {};

bool IsLinkType(TBvCellType t) {
  return t == TBvCellType::Pair || t == TBvCellType::List || t == TBvCellType::ListChain;
}

// User functions keep parameter list and body in the same two link words, so Car and Cdr serve
// them too.
bool HasTwoWords(TBvCellType t) { return IsLinkType(t) || t == TBvCellType::UserFunction; }

// Drops any trailing byte up to the space, control bytes included; used to remove the separator
// after a list's last element.
void TrimRight(std::string &s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
    s.pop_back();
}

std::string Upper(std::string_view s) {
  std::string out;
  UpperName(s, out);
  return out;
}

// Error markers count as numbers: their value sits in the integer member, just as AsReal and
// AsInteger read it.
bool NumericOperand(const TBvCell &x) {
  return x.Type() == TBvCellType::Int || x.Type() == TBvCellType::Real ||
         x.Type() == TBvCellType::ErrorMarker;
}

// Anything that is not REAL is read through the integer member, which holds for INT and the error
// marker that NumericOperand admits.
double ValueOf(const TBvCell &x) {
  return x.Type() == TBvCellType::Real ? x.RealValue() : static_cast<double>(x.IntValue());
}

// Turns a non-finite result into a float error: NaN into invalid operation, plus or minus infinity
// into overflow; e.g. 1e308 times 10 throws overflow.
double CheckedReal(double r) {
  if (std::isnan(r)) throw EBvFloatError(msg::kInvalidOp);
  if (std::isinf(r)) throw EBvFloatError(msg::kFloatOverflow);
  return r;
}

} // namespace

void BumpUserFunctionEpoch() { ++g_userFunctionEpoch; }

// --- singletons ---

TBvCell *VoidCell() {
  // Function-local statics are built on first call and live to program end, so address comparisons
  // such as IsSingleton identify them.
  static TBvCell cell(TBvCellType::Void);
  return &cell;
}
TBvCell *NilCell() {
  static TBvCell cell(TBvCellType::Nil);
  return &cell;
}
TBvCell *TCell() {
  static TBvCell cell(TBvCellType::T);
  return &cell;
}
TBvCell *ErrorMarkerCell() {
  static TBvCell cell(TBvCellType::ErrorMarker);
  return &cell;
}
bool IsSingleton(const TBvCell *cell) {
  return cell == VoidCell() || cell == NilCell() || cell == TCell() || cell == ErrorMarkerCell();
}

// --- construction ---

TBvCell::TBvCell(TBvCellType type) : type_(type) {
  // A TYPE cell starts with type code 1, which CellTypeName prints as nil; Reset sets the same
  // code.
  if (type == TBvCellType::Type) value_.typeCode = 1;
}

TBvCell::~TBvCell() {
  // A destroyed user function may be the cached target of LAMBDAREF links; bumping the epoch makes
  // those links resolve by name instead of following the old pointer.
  if (type_ == TBvCellType::UserFunction) BumpUserFunctionEpoch();
}

std::unique_ptr<TBvCell> TBvCell::Create(TBvCellType type) { return std::make_unique<TBvCell>(type); }

void TBvCell::Reset(TBvCellType type) {
  if (type_ == TBvCellType::UserFunction) BumpUserFunctionEpoch();
  // A buffer with capacity over 256 bytes is released by swapping with an empty string; a smaller
  // one is cleared and kept for the reused cell.
  if (Text.capacity() > 256)
    std::string().swap(Text);
  else
    Text.clear();
  // Help, file state and owned cells go with the extras; a shared file state lives on while other
  // FILE cells still hold it.
  extras_.reset();
  value_ = TValue{};
  pool_ = nullptr;
  manager_ = nullptr;
  poolIndex_ = -1;
  poolId_ = kPoolNone;
  gcMark_ = 0;
  type_ = type;
  fileMode_ = 0;
  binding_ = false;
  indexed_ = false;
  reached_ = false;
  if (type == TBvCellType::Type) value_.typeCode = 1;
}

TBvCell::TExtras &TBvCell::Extras() {
  // Extras are allocated on first need, so a cell without help, file or owned cells carries only a
  // null pointer.
  if (!extras_) extras_ = std::make_unique<TExtras>();
  return *extras_;
}

const std::string &TBvCell::Help() const {
  static const std::string empty;
  return extras_ ? extras_->help : empty;
}

void TBvCell::SetHelp(std::string_view help) {
  // Clearing help on a cell that has no extras allocates nothing.
  if (help.empty() && !extras_) return;
  Extras().help.assign(help);
}

TBvCell *TBvCell::NewOwnedCell(TBvCellType type) {
  // The new cell lives in this cell's extras and is destroyed with it or at Reset; the returned
  // pointer does not own it.
  Extras().owned.push_back(std::make_unique<TBvCell>(type));
  return Extras().owned.back().get();
}

bool TBvCell::IsAtom() const {
  switch (type_) {
  case TBvCellType::Nil:
  case TBvCellType::T:
  case TBvCellType::Int:
  case TBvCellType::Real:
  case TBvCellType::Str:
  case TBvCellType::Sym:
  case TBvCellType::Ref:
  case TBvCellType::Subr:
  case TBvCellType::HostFunction:
    return true;
  // Every type not listed, among them lists, pairs, void, error markers, external commands, user
  // functions, lambda links, files and type constants, is not an atom.
  default:
    return false;
  }
}

// --- value area ---

TBvCell *TBvCell::Car() const { return HasTwoWords(type_) ? value_.link.first : nullptr; }
TBvCell *TBvCell::Cdr() const { return HasTwoWords(type_) ? value_.link.second : nullptr; }
void TBvCell::SetCar(TBvCell *cell) {
  // For other types the write is ignored rather than overwriting an integer, real or function
  // member with a link.
  if (HasTwoWords(type_)) value_.link.first = cell;
}
void TBvCell::SetCdr(TBvCell *cell) {
  if (HasTwoWords(type_)) value_.link.second = cell;
}

void TBvCell::SetInteger(std::int32_t v) {
  // The binding flag is dropped because the cell now holds plain data and no value cell that
  // BoundValue could return.
  binding_ = false;
  type_ = TBvCellType::Int;
  value_.integer = v;
}
void TBvCell::SetReal(double v) {
  binding_ = false;
  type_ = TBvCellType::Real;
  value_.real = v;
}
void TBvCell::SetString(std::string_view text) {
  binding_ = false;
  type_ = TBvCellType::Str;
  Text.assign(text);
}
void TBvCell::SetNil() {
  binding_ = false;
  type_ = TBvCellType::Nil;
  // Clears the first word so no pointer from an earlier type stays in the value area.
  value_.link.first = nullptr;
}
void TBvCell::SetT() {
  binding_ = false;
  type_ = TBvCellType::T;
  value_.link.first = nullptr;
}

void TBvCell::SetBoundValue(TBvCell *value) {
  // Only SYM and REF cells can hold a value cell; for other types the call does nothing.
  if (type_ != TBvCellType::Sym && type_ != TBvCellType::Ref) return;
  value_.link.first = value;
  binding_ = true;
}

const TBvCell *TBvCell::OwnValue() const {
  if (type_ != TBvCellType::Sym) return nullptr;
  if (binding_) return value_.link.first;
  // A non-binding symbol whose word is null never shared a value.
  if (!value_.link.first) return nullptr;
  // A copy of a symbol shared the value its original had; that cell may be gone, so the
  // current binding of the name stands for it.
  TBvCellMemoryManager *m = Manager();
  // Pool-less cells have no manager; the current core's memory manager stands in, and without a
  // core there is no value.
  if (!m && CurrentCore()) m = &CurrentCore()->CMM();
  if (!m) return nullptr;
  // E.g. a copied symbol X inside a list yields whatever X is bound to now, not the cell it was
  // copied with.
  TBvCell *b = m->Lookup(Text, kLookupSym);
  return b ? b->BoundValue() : nullptr;
}

void TBvCell::SetPrimitive(TBvPrimitive fn, TBvLispCore *core) {
  binding_ = false;
  type_ = TBvCellType::Subr;
  value_.subr.fn = fn;
  value_.subr.core = core;
}

void TBvCell::SetHostFunction(TBvHostFunction fn) {
  binding_ = false;
  type_ = TBvCellType::HostFunction;
  // The second pointer word is cleared before the function pointer is stored, so no link from an
  // earlier type stays beside it.
  value_.link.second = nullptr;
  value_.host = fn;
}

void TBvCell::SetExtCommand(TBvExtCommand fn, void *object) {
  binding_ = false;
  type_ = TBvCellType::ExtCmd;
  value_.ext.fn = fn;
  value_.ext.object = object;
}

void TBvCell::RunExtCommand(TBvCell *arg) {
  // Does nothing unless the cell is an external command with a non-null function.
  if (type_ == TBvCellType::ExtCmd && value_.ext.fn) value_.ext.fn(value_.ext.object, arg);
}

TBvCell *TBvCell::LambdaTarget() const {
  if (type_ != TBvCellType::LambdaRef || !value_.lambda.target) return nullptr;
  // Fast path: no user function has changed since the link was made or last resolved, so the
  // cached pointer is still valid.
  if (value_.lambda.epoch == g_userFunctionEpoch) return value_.lambda.target;
  TBvCellMemoryManager *m = Manager();
  if (!m && CurrentCore()) m = &CurrentCore()->CMM();
  // Resolution by the name in Text; a miss stores null, and later calls then return null at the
  // first check without another lookup.
  TBvCell *fn = m ? m->FindUserFunction(Text) : nullptr;
  // The cache refresh does not change the observable result, so the const method writes through a
  // cast.
  auto *self = const_cast<TBvCell *>(this);
  self->value_.lambda.target = fn;
  self->value_.lambda.epoch = g_userFunctionEpoch;
  return fn;
}

void TBvCell::SetLambdaTarget(TBvCell *fn) {
  binding_ = false;
  type_ = TBvCellType::LambdaRef;
  value_.lambda.target = fn;
  // Stamping the current epoch marks fn as valid until the next bump.
  value_.lambda.epoch = g_userFunctionEpoch;
}

TBvFileState *TBvCell::FileState() const { return extras_ ? extras_->file.get() : nullptr; }
std::shared_ptr<TBvFileState> TBvCell::SharedFileState() const { return extras_ ? extras_->file : nullptr; }
void TBvCell::SetFileState(std::shared_ptr<TBvFileState> state) {
  // Setting no state on a cell without extras allocates nothing.
  if (!state && !extras_) return;
  Extras().file = std::move(state);
}

void TBvCell::CopyWholeValue(const TBvCell &source) {
  // Only a change from user function to another kind bumps here; one user function copied over
  // another keeps the epoch.
  if (type_ == TBvCellType::UserFunction && source.type_ != TBvCellType::UserFunction)
    BumpUserFunctionEpoch();
  type_ = source.type_;
  value_ = source.value_;
  fileMode_ = source.fileMode_;
  // The copy is plain data even when the source was a binding.
  binding_ = false;
  // A FILE source shares its state with this cell; a cell that had state takes whatever the source
  // holds, null when it has none, releasing its own reference.
  if (source.type_ == TBvCellType::File || FileState()) SetFileState(source.SharedFileState());
}

// --- helpers ---

bool IsNil(const TBvCell *cell) { return !cell || cell->Type() == TBvCellType::Nil; }
bool IsAtom(const TBvCell *cell) { return cell && cell->IsAtom(); }

int CellListLength(const TBvCell *cell) {
  if (!cell) return 0;
  switch (cell->Type()) {
  case TBvCellType::Ref:
  case TBvCellType::List:
  case TBvCellType::ListChain:
  case TBvCellType::UserFunction:
    break;
  default:
    return 0;
  }
  int n = 0;
  // Counts cells along Cdr, the start included: a REF counts 1 because Cdr is null for it, a list
  // of three links counts 3.
  for (const TBvCell *c = cell; c; c = c->Cdr())
    ++n;
  return n;
}

const char *CellTypeName(int code) {
  switch (code) {
  case 1:
    return "nil";
  case 2:
  case 6:
  case 7:
    return "SYM";
  case 3:
    return "INT";
  case 4:
    return "REAL";
  case 5:
    return "STR";
  case 8:
  case 14:
    return "SUBR";
  case 10:
    return "EXTCMD";
  case 11:
  case 12:
  case 13:
    return "LIST";
  case 16:
    return "TYPE";
  // Codes without a case give the placeholder text.
  default:
    return "<...>";
  }
}

// Values within 1e-14 of zero become exactly 0: 3e-15 gives 0, 1e-13 is kept.
double SnapToZero(double x) { return std::fabs(x) < 1e-14 ? 0.0 : x; }

std::int32_t RoundToInt32(double value) {
  // nearbyint follows the current rounding mode, ties to even by default: 2.5 gives 2, 3.5 gives
  // 4.
  double r = std::nearbyint(value);
  // The negated range test also fails for NaN, which then raises the range error.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw EBvIntError(msg::kRangeError);
  return static_cast<std::int32_t>(r);
}

std::string FormatReal(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  char buf[64];
  // Scientific form with 14 digits after the point gives 15 significant digits, e.g. 1234.5
  // becomes 1.23450000000000e+03.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  auto e = sci.find('e');
  std::string digits;
  // The mantissa digits without the point, then trailing zeros dropped: 123450000000000 becomes
  // 12345.
  for (char c : sci.substr(0, e))
    if (c != '.') digits.push_back(c);
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
  int exponent = 0;
  std::string_view expText = sci.substr(e + 1);
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
  // The value is 0.d1d2... times ten to the power x.
  const int x = exponent + 1;
  const std::string &sep = platform::CurrentRegionalSettings().decimalSeparator;
  std::string out = negative ? "-" : "";
  const int n = static_cast<int>(digits.size());
  // Exponent form when more than 15 digits stand before the separator or more than three zeros
  // after it: 1e15 gives 1E15, 1e-5 gives 1E-5, while 0.0001 stays fixed.
  if (x > 15 || x < -3) {
    out += digits[0];
    if (n > 1) {
      out += sep;
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (x <= 0) {
    out += '0';
    out += sep;
    out.append(static_cast<std::size_t>(-x), '0');
    out += digits;
  } else if (x >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(x - n), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(x));
    out += sep;
    out.append(digits, static_cast<std::size_t>(x));
  }
  return out;
}

// --- conversions ---

double TBvCell::AsReal() const {
  switch (type_) {
  case TBvCellType::T:
    return 1;
  case TBvCellType::Int:
  case TBvCellType::ErrorMarker:
    return value_.integer;
  case TBvCellType::Real:
    return value_.real;
  case TBvCellType::Sym: {
    const TBvCell *v = OwnValue();
    // Only one level of symbol value is followed; a symbol bound to another symbol reads as 0, so
    // chains of symbols never recurse.
    return v && v->type_ != TBvCellType::Sym ? v->AsReal() : 0;
  }
  default:
    return 0;
  }
}

std::int32_t TBvCell::AsInteger() const {
  switch (type_) {
  case TBvCellType::T:
    return 1;
  case TBvCellType::Int:
  case TBvCellType::ErrorMarker:
    return value_.integer;
  case TBvCellType::Real:
    // A REAL outside the signed 32-bit range throws the range error from RoundToInt32.
    return RoundToInt32(value_.real);
  case TBvCellType::Sym: {
    const TBvCell *v = OwnValue();
    return v && v->type_ != TBvCellType::Sym ? v->AsInteger() : 0;
  }
  default:
    return 0;
  }
}

bool TBvCell::IsTrue() const {
  switch (type_) {
  case TBvCellType::T:
    return true;
  case TBvCellType::Int:
  case TBvCellType::ErrorMarker:
    return value_.integer != 0;
  case TBvCellType::Real:
    return value_.real != 0;
  case TBvCellType::Str:
  case TBvCellType::Subr:
  case TBvCellType::ExtCmd:
  case TBvCellType::UserFunction:
    // These kinds are true when their text is non-empty, so the empty string is false.
    return !Text.empty();
  case TBvCellType::Sym: {
    const TBvCell *v = OwnValue();
    return v && v->type_ != TBvCellType::Sym && v->IsTrue();
  }
  case TBvCellType::List:
  case TBvCellType::ListChain:
    // A list cell always counts itself, so any LIST or LISTCHAIN is true; nil has its own type and
    // falls to the default.
    return CellListLength(this) > 0;
  default:
    return false;
  }
}

double AsReal(const TBvCell *cell) { return cell ? cell->AsReal() : 0; }
std::int32_t AsInteger(const TBvCell *cell) { return cell ? cell->AsInteger() : 0; }
bool IsTrue(const TBvCell *cell) { return cell && cell->IsTrue(); }

std::string TBvCell::AsString() const {
  // Any exception during conversion, such as a pair nested past the print limit or a failed
  // allocation, makes the result nil.
  try {
    switch (type_) {
    case TBvCellType::Void:
      return {};
    case TBvCellType::Nil:
      return "nil";
    case TBvCellType::T:
      return "T";
    case TBvCellType::Int:
    case TBvCellType::ErrorMarker:
      return std::to_string(value_.integer);
    case TBvCellType::Real:
      return FormatReal(value_.real);
    case TBvCellType::Str:
    case TBvCellType::Subr:
    case TBvCellType::HostFunction:
    case TBvCellType::ExtCmd:
    case TBvCellType::UserFunction:
      return Text;
    case TBvCellType::Sym:
    case TBvCellType::Ref:
    case TBvCellType::File:
      // Names are shown upper-cased; the stored Text keeps its case.
      return Upper(Text);
    case TBvCellType::Pair:
    case TBvCellType::List:
    case TBvCellType::ListChain:
      return ListAsString();
    case TBvCellType::LambdaRef: {
      const TBvCell *fn = LambdaTarget();
      // A link prints the name of the function it currently resolves to, falling back to its own
      // Text when none is found.
      return Upper(fn ? fn->Text : Text);
    }
    case TBvCellType::Type:
      return CellTypeName(value_.typeCode);
    default:
      return msg::kUnknownCellType;
    }
  } catch (...) {
    return "nil";
  }
}

std::string AsString(const TBvCell *cell) { return cell ? cell->AsString() : "nil"; }

std::string TBvCell::ToQuotedString() const {
  try {
    if (type_ == TBvCellType::Nil) return "nil";
    if (type_ == TBvCellType::Str) {
      // Text that already begins with a quote is returned untouched, so it is not wrapped twice.
      if (!Text.empty() && Text.front() == '"') return Text;
      std::string out;
      out.reserve(Text.size() + 2);
      out += '"';
      out += Text;
      out += '"';
      return out;
    }
    std::string s = AsString();
    // Void converts to empty text, which prints as nil here.
    return s.empty() ? "nil" : s;
  } catch (...) {
    return "nil";
  }
}

std::string ToQuotedString(const TBvCell *cell) { return cell ? cell->ToQuotedString() : "nil"; }

std::string TBvCell::ListAsString() const {
  // Each level increments the thread-local depth; entering past kMaxPrintNesting undoes its own
  // increment and throws, and the destructor restores the count on every exit.
  struct TDepthGuard {
    TDepthGuard() {
      if (++g_printDepth > kMaxPrintNesting) {
        --g_printDepth;
        throw TPrintFailure{};
      }
    }
    ~TDepthGuard() { --g_printDepth; }
  };
  // A pair prints as (a . b); a depth failure here propagates to the caller's handler, which
  // prints nil.
  if (type_ == TBvCellType::Pair) {
    TDepthGuard guard;
    return "(" + lisp::ToQuotedString(value_.link.first) + " . " + lisp::ToQuotedString(value_.link.second) +
           ")";
  }
  std::string out = "(";
  // When the guard refuses to enter, only the opening parenthesis is in out, so a list nested too
  // deep prints as ().
  try {
    TDepthGuard guard;
    bool first = true;
    // The cdr chain is walked iteratively, so only nesting through elements raises the depth.
    for (const TBvCell *link = this; link; link = link->Cdr()) {
      const TBvCell *element = link->Car();
      if (!element) {
        // A null element prints as nil only in first place; later null elements are skipped, so a
        // lone cell with no element prints as (nil).
        if (first) out += "nil ";
      } else {
        out += element->ToQuotedString();
        out += ' ';
      }
      first = false;
    }
  } catch (...) {
  }
  // Removes the space after the last element before closing.
  TrimRight(out);
  out += ')';
  return out;
}

void TBvCell::Princ() const {
  // Without a current core nothing is printed.
  if (TBvLispCore *core = CurrentCore()) core->Print(AsString());
}

void TBvCell::PrintQuoted() const {
  if (TBvLispCore *core = CurrentCore()) core->Print("\"" + AsString() + "\"\\n");
}

// --- arithmetic ---

void TBvCell::AddCell(const TBvCell &x) {
  // A non-numeric operand leaves the cell unchanged; so does a non-numeric target, which matches
  // neither branch.
  if (!NumericOperand(x)) return;
  if (type_ == TBvCellType::Int || type_ == TBvCellType::ErrorMarker) {
    if (x.type_ == TBvCellType::Real) {
      // Mixed operands turn the cell into REAL: INT 2 plus REAL 0.5 gives REAL 2.5.
      SetReal(CheckedReal(static_cast<double>(value_.integer) + x.value_.real));
    } else {
      std::int32_t r;
      // Integer sums are checked: 2147483647 plus 1 throws the overflow error and leaves the value
      // as it was.
      if (__builtin_add_overflow(value_.integer, x.value_.integer, &r)) throw EBvIntError(msg::kIntOverflow);
      value_.integer = r;
    }
  } else if (type_ == TBvCellType::Real) {
    value_.real = CheckedReal(value_.real + ValueOf(x));
  }
}

void TBvCell::SubtractCell(const TBvCell &x) {
  if (!NumericOperand(x)) return;
  if (type_ == TBvCellType::Int || type_ == TBvCellType::ErrorMarker) {
    if (x.type_ == TBvCellType::Real) {
      SetReal(CheckedReal(static_cast<double>(value_.integer) - x.value_.real));
    } else {
      std::int32_t r;
      if (__builtin_sub_overflow(value_.integer, x.value_.integer, &r)) throw EBvIntError(msg::kIntOverflow);
      value_.integer = r;
    }
  } else if (type_ == TBvCellType::Real) {
    value_.real = CheckedReal(value_.real - ValueOf(x));
  }
}

void TBvCell::MultiplyCell(const TBvCell &x) {
  if (!NumericOperand(x)) return;
  // Multiplication always yields REAL, even for two integers: INT 3 times INT 4 becomes REAL 12.
  if (type_ == TBvCellType::Int || type_ == TBvCellType::ErrorMarker) SetReal(value_.integer);
  if (type_ == TBvCellType::Real) value_.real = CheckedReal(value_.real * ValueOf(x));
}

void TBvCell::DivideCell(const TBvCell &x) {
  if (!NumericOperand(x)) return;
  // Division also converts first: INT 7 divided by INT 2 becomes REAL 3.5.
  if (type_ == TBvCellType::Int || type_ == TBvCellType::ErrorMarker) SetReal(value_.integer);
  if (type_ != TBvCellType::Real) return;
  double d = ValueOf(x);
  // The cell is already REAL when this throws; 0 or NaN divided by zero reports an invalid
  // operation, any other dividend a zero divide.
  if (d == 0)
    throw EBvFloatError(value_.real == 0 || std::isnan(value_.real) ? msg::kInvalidOp : msg::kZeroDivide);
  value_.real = CheckedReal(value_.real / d);
}

void TBvCell::Increment() {
  // Only INT and REAL cells change; INT throws overflow at the 32-bit maximum instead of wrapping.
  if (type_ == TBvCellType::Int) {
    if (value_.integer == std::numeric_limits<std::int32_t>::max()) throw EBvIntError(msg::kIntOverflow);
    ++value_.integer;
  } else if (type_ == TBvCellType::Real) {
    value_.real += 1.0;
  }
}

} // namespace fendrel::lisp
