// TBvCell: the one value object of the rule-language interpreter. Numbers, strings, symbols
// and their bindings, list links, dotted pairs, built-ins, host functions, user functions,
// type constants, open files and the markers for no value and error are all cells. Cells are
// owned by the pools of TBvCellMemoryManager (CellMemory.h); links between cells are
// non-owning pointers. Built-ins and host functions read, convert and build cells through
// this header.
#pragma once

#include "lisp/LispTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::lisp {

// The open-file state of a FILE cell; the file built-ins derive their own. Copies of a FILE
// cell share the state, so it lives as long as any of them.
class TBvFileState {
public:
  virtual ~TBvFileState() = default;
};

class TBvCell {
public:
  explicit TBvCell(TBvCellType type = TBvCellType::Void);
  ~TBvCell();
  TBvCell(const TBvCell &) = delete;
  TBvCell &operator=(const TBvCell &) = delete;

  // A cell that belongs to no pool (pool id -7); its owner frees it.
  static std::unique_ptr<TBvCell> Create(TBvCellType type);

  // Name of a symbol, reference, function, type constant or file; the text of a STR cell.
  std::string Text;

  // --- type and membership ---
  TBvCellType Type() const { return type_; }
  int TypeCode() const { return static_cast<int>(type_); }
  bool IsType(TBvCellType t) const { return type_ == t; }
  // Overwrites the type tag alone (the value area is left as it is).
  void SetType(TBvCellType t) { type_ = t; }
  bool IsAtom() const;
  bool IsList() const { return type_ == TBvCellType::List || type_ == TBvCellType::ListChain; }
  std::int32_t PoolIndex() const { return poolIndex_; }
  std::int32_t PoolId() const { return poolId_; }
  TBvCellPool *Pool() const { return pool_; }
  // The manager of the pool the cell was made in (kept while a freed cell waits for the end of
  // the evaluation); null for pool-less cells.
  TBvCellMemoryManager *Manager() const { return manager_; }
  std::int32_t GcMark() const { return gcMark_; }
  std::uint8_t FileMode() const { return fileMode_; }
  void SetFileMode(std::uint8_t mode) { fileMode_ = mode; }
  const std::string &Help() const;
  void SetHelp(std::string_view help);
  void SetText(std::string_view text) { Text.assign(text); }
  // True for a symbol that owns its value cell: a variable made by the memory manager or a
  // symbol that received a value through AssignValue. Only such symbols are found by name in
  // the environments; copies of symbols inside lists are plain data.
  bool IsBinding() const { return binding_; }

  // --- value area ---
  // First and second word of PAIR, LIST, LISTCHAIN and user-function cells (parameter list and
  // body); null for every other type. The setters do nothing for other types.
  TBvCell *Car() const;
  TBvCell *Cdr() const;
  void SetCar(TBvCell *cell);
  void SetCdr(TBvCell *cell);

  std::int32_t IntValue() const { return value_.integer; }
  double RealValue() const { return value_.real; }
  // Each setter overwrites the type tag and does not release what the value area referred to.
  void SetInteger(std::int32_t v);
  void SetReal(double v);
  void SetString(std::string_view text);
  void SetNil();
  void SetT();

  // The value cell of a variable (SYM or REF); null when unbound. For a symbol that is no
  // binding (a copy) the word is kept only as an identity and must not be followed; see OwnValue.
  TBvCell *BoundValue() const { return binding_ ? value_.link.first : nullptr; }
  // The REF/SYM value word as an identity (compared by `=` and `equal`, never dereferenced).
  const void *ValueIdentity() const { return value_.link.first; }
  // Makes `value` the symbol's value cell without copying (global constants at start-up).
  void SetBoundValue(TBvCell *value);
  // The value a symbol carries itself (conversions of a SYM): its own value cell for a binding,
  // the current binding of its name for a copy that shared one, else null.
  const TBvCell *OwnValue() const;

  TBvPrimitive Primitive() const { return type_ == TBvCellType::Subr ? value_.subr.fn : nullptr; }
  TBvLispCore *PrimitiveCore() const { return type_ == TBvCellType::Subr ? value_.subr.core : nullptr; }
  void SetPrimitive(TBvPrimitive fn, TBvLispCore *core);
  TBvHostFunction HostFunction() const { return type_ == TBvCellType::HostFunction ? value_.host : nullptr; }
  void SetHostFunction(TBvHostFunction fn);
  void SetExtCommand(TBvExtCommand fn, void *object);
  void RunExtCommand(TBvCell *arg);
  // TYPE cells: the type code they stand for.
  std::uint8_t TypeConstantCode() const { return value_.typeCode; }
  void SetTypeConstantCode(std::uint8_t code) { value_.typeCode = code; }
  // LAMBDAREF cells: the user function they name. A function replaced or freed since the link
  // was made is found again by name (the cell's Text) in the user-function pool.
  TBvCell *LambdaTarget() const;
  void SetLambdaTarget(TBvCell *fn);
  // FILE cells.
  TBvFileState *FileState() const;
  std::shared_ptr<TBvFileState> SharedFileState() const;
  void SetFileState(std::shared_ptr<TBvFileState> state);

  // --- conversions ---
  double AsReal() const;
  std::int32_t AsInteger() const;
  bool IsTrue() const;
  std::string AsString() const;
  std::string ToQuotedString() const;
  std::string ListAsString() const;
  // Printing through the current core's print event.
  void Princ() const;
  void PrintQuoted() const;

  // --- arithmetic in place (operand INT or REAL) ---
  void AddCell(const TBvCell &x);
  void SubtractCell(const TBvCell &x);
  void MultiplyCell(const TBvCell &x);
  void DivideCell(const TBvCell &x);
  void Increment();

  // --- copying and binding ---
  // Shallow copy of another cell's value (elements are shared).
  void AssignFrom(const TBvCell *source);
  // Appends a deep copy of x as the last element of this list (a nil cell becomes a LIST).
  void Append(const TBvCell *x);
  // Binds a value to this symbol: in place for a value of the same kind, else a deep copy in
  // this cell's pool (the old value is garbage-marked).
  void AssignValue(TBvCell *value);

  // Copies type, value area and file mode in one move.
  void CopyWholeValue(const TBvCell &source);

  // Pool-less cells created on this cell's behalf (copies made without a manager) are owned by
  // it and freed with it.
  TBvCell *NewOwnedCell(TBvCellType type);

private:
  friend class TBvCellPool;
  friend class TBvCellMemoryManager;
  friend void CopyCellTree(TBvCellMemoryManager *manager, const TBvCell *source, TBvCell *destination);
  // Changes the type tag; a cell that stops being a user function invalidates LAMBDAREF links.
  void ChangeType(TBvCellType type);
  void MarkBinding();

  struct TExtras {
    std::string help;
    std::shared_ptr<TBvFileState> file;
    std::vector<std::unique_ptr<TBvCell>> owned;
  };
  TExtras &Extras();
  // Returns the cell to its just-created state (the memory manager reuses cells).
  void Reset(TBvCellType type);

  union TValue {
    struct {
      TBvCell *first;
      TBvCell *second;
    } link;
    std::int32_t integer;
    double real;
    struct {
      TBvPrimitive fn;
      TBvLispCore *core;
    } subr;
    TBvHostFunction host;
    struct {
      TBvExtCommand fn;
      void *object;
    } ext;
    struct {
      TBvCell *target;
      std::uint64_t epoch;
    } lambda;
    std::uint8_t typeCode;
  };

  TValue value_{};
  TBvCellPool *pool_ = nullptr;
  TBvCellMemoryManager *manager_ = nullptr;
  std::unique_ptr<TExtras> extras_;
  std::int32_t poolIndex_ = -1;
  std::int32_t poolId_ = kPoolNone;
  std::int32_t gcMark_ = 0;
  TBvCellType type_ = TBvCellType::Void;
  std::uint8_t fileMode_ = 0;
  bool binding_ = false;
  bool indexed_ = false; // the cell is the entry of its name in its pool's index
  bool reached_ = false; // transient mark of the sweep
};

// --- null-safe helpers (a null reference means nil) ---
bool IsNil(const TBvCell *cell);
bool IsAtom(const TBvCell *cell);
// Cells reached by following Cdr from the cell (REF 1; a user function itself plus its body
// links); 0 for null and other types.
int CellListLength(const TBvCell *cell);
const char *CellTypeName(int code);
double SnapToZero(double x);
double AsReal(const TBvCell *cell);
std::int32_t AsInteger(const TBvCell *cell);
bool IsTrue(const TBvCell *cell);
std::string AsString(const TBvCell *cell);
std::string ToQuotedString(const TBvCell *cell);
// Prints a REAL: 15 significant digits, fixed or exponent form, the regional decimal separator.
std::string FormatReal(double value);
// Rounds to the nearest integer, ties to even; range error outside the signed 32-bit range.
std::int32_t RoundToInt32(double value);

// Deep copy of source into destination; new cells go to the destination's pool (cells owned by
// the destination when there is no manager). Walks lists without recursion on the cdr side.
void CopyCellTree(TBvCellMemoryManager *manager, const TBvCell *source, TBvCell *destination);

// The four singletons, in no pool and never freed.
TBvCell *VoidCell();
TBvCell *NilCell();
TBvCell *TCell();
TBvCell *ErrorMarkerCell();
bool IsSingleton(const TBvCell *cell);

// Invalidates every LAMBDAREF link made so far (they are then resolved by name again). The
// epoch only moves on, also across the program state's reset: set back, a link made before it
// could count as current again.
void BumpUserFunctionEpoch();

} // namespace fendrel::lisp
