// TBvCellMemoryManager: the pools that own all cells of one interpreter (the `CMM` of
// TBvLispCore), name lookup with its flag bits and naming rules, the environments of user
// functions, garbage marking and sweeping, and the reader's parse cache.
//
// Frees never pull cells from under a running evaluation: while any evaluation is active on
// this thread (TBvEvaluationScope), freed cells leave their pool at once (they are no longer
// found or counted) but are destroyed only when the outermost evaluation ends. Environments
// popped by returning user functions are the exception: they are destroyed at once, so
// built-ins that return a value across a pop copy it into the result pool first.
#pragma once

#include "lisp/Cell.h"
#include "lisp/CellPool.h"
#include "lisp/LispTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fendrel::lisp {

// One parse-cache record: the parsed tree of a canonical expression text and the text left
// over after parsing it (normally empty).
struct TTokenizerCache {
  TBvCell *tree = nullptr;
  std::string leftover;
};

// What the reader made of a whole program text, so that a text evaluated again skips reading:
// the parse trees of its expressions in order, each with the offset where its text ends. Valid
// only while the parse cache has not been dropped since (same generation).
struct TBvSourceCache {
  std::uint64_t generation = 0;
  std::vector<std::pair<TBvCell *, std::size_t>> forms;
};

class TBvCellMemoryManager {
public:
  explicit TBvCellMemoryManager(TBvLispCore *core);
  virtual ~TBvCellMemoryManager();
  TBvCellMemoryManager(const TBvCellMemoryManager &) = delete;
  TBvCellMemoryManager &operator=(const TBvCellMemoryManager &) = delete;

  // Empties every environment from the top down (the global one stays, emptied), the result
  // pools and the parse cache.
  virtual void Clear();

  TBvLispCore *Core() const { return core_; }

  // --- pools ---
  TBvCellPool &SubrPool() { return *subr_; }
  TBvCellPool &HostFunctionPool() { return *host_; }
  TBvCellPool &TypePool() { return *type_; }
  TBvCellPool &UserFunctionPool() { return *userFunctions_; }
  TBvCellPool &ExtCmdPool() { return *extCmd_; }
  TBvCellPool &ParseCachePool() { return *parseCache_; }
  TBvCellPool &ResultPool() { return *results_.back(); }
  TBvCellPool &GlobalEnvironment() { return *environments_.front(); }
  TBvCellPool &TopEnvironment() { return *environments_.back(); }
  // The pool with that id; null for -7 and unknown ids.
  TBvCellPool *PoolById(std::int32_t id);
  int EnvironmentCount() const { return static_cast<int>(environments_.size()); }
  int ResultPoolCount() const { return static_cast<int>(results_.size()); }
  TBvCellPool &Environment(int depth) { return *environments_[static_cast<std::size_t>(depth)]; }

  void PushEnvironment();
  // Frees the top environment with all its cells; with only the global environment left it
  // warns and raises ELispError "Errore PopHeap su CMM.".
  void PopEnvironment();
  // Pops until `count` environments are left (never the global one); used to unwind.
  void PopEnvironmentsTo(int count);
  void PushResultPool();

  // --- cell creation ---
  // SUBR, host-function, EXTCMD, user-function and TYPE cells in their pools; others in the
  // top environment.
  TBvCell *NewCell(TBvCellType type);
  // -6 to -1 the fixed pools; -7 a cell of no pool that lives as long as the result pool's
  // cells; 0 to 49999 the environment with that id; 50000 and above the result pool.
  TBvCell *NewCellIn(std::int32_t poolId, TBvCellType type);
  // SYM cells in the global environment, others as NewCell.
  TBvCell *NewGlobalCell(TBvCellType type);
  TBvCell *NewResultCell(TBvCellType type);
  TBvCell *NewParseCell(TBvCellType type);
  TBvCell *NewUserFunctionCell(TBvCellType type);

  // --- lookup ---
  // Finds a cell by name (letter case ignored) following the flag bits and naming rules.
  TBvCell *Lookup(std::string_view name, TBvTypeSet flags);
  // As Lookup, but symbols are searched in the top environment only and without naming rules.
  TBvCell *LookupLocal(std::string_view name, TBvTypeSet flags);
  // Lookup with the type's bit; when nothing is found and create is set, a new cell (a
  // variable for SYM, in the global environment) named exactly as passed.
  TBvCell *FindOrCreate(std::string_view name, TBvCellType type, bool create);
  // The same with LookupLocal; a new variable lands in the top environment.
  TBvCell *FindOrCreateLocal(std::string_view name, TBvCellType type, bool create);
  // A new unbound variable in the top environment (parameters and locals of a call).
  TBvCell *NewLocalVariable(std::string_view name);
  // The user function of that name (LAMBDAREF resolution); null when there is none.
  TBvCell *FindUserFunction(std::string_view name);

  // --- read watch ---
  // Whether a lookup (an evaluated symbol, a host reading by name, a setq) has found the
  // watched variable since the watch began: the host learns whether an evaluation looked at
  // one variable. Null ends the watch; read carries a finding over into a watch taken back.
  void WatchVariable(const TBvCell *variable, bool read = false) {
    watched_ = variable;
    watchedRead_ = read;
  }
  const TBvCell *WatchedVariable() const { return watched_; }
  bool WatchedVariableRead() const { return watchedRead_; }

  // --- freeing and collection ---
  void FreeCell(TBvCell *cell);
  // Marks a value tree of an environment or result pool; cells of the fixed pools never.
  void MarkGarbage(TBvCell *cell, std::int32_t mark);
  // Frees the garbage of every environment; outside an evaluation it then empties the top
  // result pool. Does nothing during a debug pause.
  void Sweep();
  void ClearParseCache();
  void ClearResultPool();
  // A new result-pool list whose elements are the named cells themselves of the SUBR,
  // host-function, TYPE, user-function and EXTCMD pools and of every environment.
  TBvCell *AllNamedCells();
  // Number of cells in every pool and their size in bytes (for `mem`).
  int CellCount() const;
  static constexpr int CellSize() { return static_cast<int>(sizeof(TBvCell)); }

  // --- definitions (names stored upper-cased) ---
  TBvCell *DefinePrimitive(std::string_view name, std::string_view help, TBvPrimitive fn, TBvLispCore *core);
  TBvCell *DefineHostFunction(std::string_view name, std::string_view help, TBvHostFunction fn);
  void ClearHostFunctions();
  TBvCell *DefineTypeConstant(std::string_view name, std::string_view help, std::uint8_t code);
  // The global variable of that name (found or made) gets `value` itself as its value cell.
  TBvCell *SetGlobalSymbol(std::string_view name, std::string_view help, TBvCell *value);
  // defun and lambda: replaces everything of that name by a new user function holding copies
  // of the parameter list and the body; drops the parse cache.
  TBvCell *DefineUserFunction(std::string_view name, std::string_view help, TBvCell *body, TBvCell *params);

  // --- parse cache ---
  bool ParseCacheEnabled() const { return parseCacheEnabled_; }
  const TTokenizerCache *FindParse(std::string_view text) const;
  void StoreParse(std::string_view text, TBvCell *tree, std::string_view leftover);
  std::size_t ParseCacheRecordCount() const { return parseCache_records_.size(); }
  // Counts the drops of the parse cache.
  std::uint64_t ParseCacheGeneration() const { return parseGeneration_; }
  // The reading of a program text when it is still valid, else null.
  const TBvSourceCache *FindSource(std::string_view text) const;
  void StoreSource(std::string_view text, TBvSourceCache entry);
  // Forgets stale readings; only where no evaluation is running.
  void TrimSourceCache();

  // --- deferred destruction (see the opening comment) ---
  // Takes a cell that has left its pool: destroyed now, or kept until the outermost
  // evaluation ends.
  void Dispose(std::unique_ptr<TBvCell> cell);
  bool HasDeferred() const { return !deferred_.empty(); }
  std::size_t DeferredCount() const { return deferred_.size(); }
  // Destroys what was kept; called when the outermost evaluation ends.
  void DestroyDeferred();
  // A cleared cell from the reuse list, or a new one.
  std::unique_ptr<TBvCell> AcquireCell(TBvCellType type);

private:
  std::unique_ptr<TBvCellPool> MakePool(std::int32_t id);
  TBvCell *LookupUpper(const std::string &upperName, TBvTypeSet flags, bool namingRules, bool topOnly);
  TBvCell *NewVariable(TBvCellPool &pool, std::string_view name);
  void DropDefinitionsOf(const std::string &upperName);

  TBvLispCore *core_;
  std::unique_ptr<TBvCellPool> subr_, host_, type_, userFunctions_, extCmd_, parseCache_;
  std::vector<std::unique_ptr<TBvCellPool>> results_;
  std::vector<std::unique_ptr<TBvCellPool>> environments_;
  std::vector<std::unique_ptr<TBvCellPool>> sparePools_;
  std::vector<std::unique_ptr<TBvCell>> loose_; // cells of pool id -7 made by NewCellIn
  std::unordered_map<std::string, TTokenizerCache, TBvNameHash, std::equal_to<>> parseCache_records_;
  bool parseCacheEnabled_ = true;
  std::uint64_t parseGeneration_ = 1;
  std::unordered_map<std::string, TBvSourceCache, TBvNameHash, std::equal_to<>> sources_;
  std::uint64_t sourcesGeneration_ = 1;
  std::vector<std::unique_ptr<TBvCell>> deferred_;
  std::vector<std::unique_ptr<TBvCell>> spare_;
  bool registeredPending_ = false;
  const TBvCell *watched_ = nullptr;
  bool watchedRead_ = false;
  bool disposeNow_ = false; // popping an environment destroys its cells at once

  friend class TBvEvaluationScope;
};

// Marks one entry into the interpreter (EvalString, LoadString, EvalCells). Entries nest across
// all interpreters of the thread; only the outermost one is a safe point, where the result pool
// may be emptied, environments popped, and freed cells destroyed.
class TBvEvaluationScope {
public:
  explicit TBvEvaluationScope(TBvCellMemoryManager &manager);
  ~TBvEvaluationScope();
  TBvEvaluationScope(const TBvEvaluationScope &) = delete;
  TBvEvaluationScope &operator=(const TBvEvaluationScope &) = delete;

  bool Outermost() const { return outermost_; }
  // Called with the entry's result before returning it: at the outermost entry, when freed
  // cells are waiting, the result is copied into the result pool first (it may be one of
  // them); then they are destroyed. Answers the result to return.
  TBvCell *Settle(TBvCell *result);

private:
  TBvCellMemoryManager &manager_;
  bool outermost_;
  bool settled_ = false;
};

// Number of interpreter entries active on this thread.
int EvaluationNesting();
// True while an evaluation runs: frees are deferred and the result pool stays.
inline bool InsideEvaluation() { return EvaluationNesting() > 0; }

// Upper-cases a name for lookup (ASCII fast path).
void UpperName(std::string_view name, std::string &out);

} // namespace fendrel::lisp
