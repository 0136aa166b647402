// The basic vocabulary of the rule-language interpreter: cell type codes, the type-set bits
// used by lookups and operand checks, the pool ids, and the function-pointer types that
// built-ins, host functions and external commands are stored as. Every other lisp header
// includes this one.
#pragma once

#include <cstdint>

namespace fendrel::lisp {

class TBvCell;
class TBvCellPool;
class TBvCellMemoryManager;
class TBvLispCore;

// Cell type codes; the numbers are the system's own (formulas see them through `type`).
enum class TBvCellType : std::uint8_t {
  Void = 0,
  Nil = 1,
  T = 2,
  Int = 3,
  Real = 4,
  Str = 5,
  Sym = 6,
  Ref = 7,
  Subr = 8,
  HostFunction = 9,
  ExtCmd = 10,
  Pair = 11,
  List = 12,
  ListChain = 13,
  UserFunction = 14,
  LambdaRef = 15,
  Type = 16,
  File = 21,
  ErrorMarker = 22,
};

constexpr int TypeCode(TBvCellType t) { return static_cast<int>(t); }

// Type sets: bit n admits cell type n. Bit 17 admits anything; bit 1 (nil) also admits a null
// operand in the operand checks.
using TBvTypeSet = std::uint32_t;
constexpr TBvTypeSet TypeBit(TBvCellType t) { return TBvTypeSet{1} << static_cast<unsigned>(t); }
constexpr TBvTypeSet kAnyType = 0x20000;

// Lookup flags (the same bit layout): where TBvCellMemoryManager::Lookup searches.
constexpr TBvTypeSet kLookupSym = 0x40;
constexpr TBvTypeSet kLookupRef = 0x80;
constexpr TBvTypeSet kLookupSubr = 0x100;
constexpr TBvTypeSet kLookupHost = 0x200;
constexpr TBvTypeSet kLookupExtCmd = 0x400;
constexpr TBvTypeSet kLookupUserFunction = 0x4000;
constexpr TBvTypeSet kLookupLambdaRef = 0x8000;
constexpr TBvTypeSet kLookupType = 0x10000;
constexpr TBvTypeSet kLookupAny = kAnyType;
// What the reader resolves an atom against.
constexpr TBvTypeSet kLookupAtom = 0x147C0;

// Pool ids.
constexpr std::int32_t kPoolUserFunctions = -1;
constexpr std::int32_t kPoolHostFunctions = -2;
constexpr std::int32_t kPoolSubr = -3;
constexpr std::int32_t kPoolType = -4;
constexpr std::int32_t kPoolExtCmd = -5;
constexpr std::int32_t kPoolParseCache = -6;
constexpr std::int32_t kPoolNone = -7;
constexpr std::int32_t kPoolGlobalEnvironment = 0;
constexpr std::int32_t kPoolResultBase = 50000;

// A built-in: receives the unevaluated argument list (the link after the call's head, null
// when there are no arguments) and answers a cell (null for nil).
using TBvPrimitive = TBvCell *(*)(TBvLispCore &core, TBvCell *args);
// A host function registered by the configurator: the same contract without the core.
using TBvHostFunction = TBvCell *(*)(TBvCell *args);
// An external command: a method (code and object) called with a null argument.
using TBvExtCommand = void (*)(void *object, TBvCell *arg);

// Nesting limit of every walk over data that would otherwise recurse without bound
// (evaluation, reading nested lists, printing and comparing nested lists).
constexpr int kMaxNesting = 2000;

} // namespace fendrel::lisp
