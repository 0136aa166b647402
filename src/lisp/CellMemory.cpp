/*
 * Owns every cell of one interpreter through several pools. There are fixed pools for built-ins,
 * user functions and the parse cache. There is also a stack of environments whose index is the
 * pool id, a stack of result pools, and loose cells that share the result pool's lifetime. Name
 * lookup walks the fixed pools, then the environments from the top down. A cell leaving a pool
 * goes through Dispose, which recycles it into a capped spare list or defers it during an
 * evaluation; a thread-wide record of nesting and pending managers lets the outermost
 * TBvEvaluationScope settle its result and then recycle them.
 */
#include "lisp/CellMemory.h"

#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "platform/AddressSanitizer.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace fendrel::lisp {

namespace {

// Reused cells would hide reads of freed cells from the sanitizer (also clang's, the fuzz build).
constexpr std::size_t kMaxSpareCells = platform::kAddressSanitizerBuild ? 0 : 4096;
// Popped environment pools beyond this many are destroyed instead of kept for PushEnvironment.
constexpr std::size_t kMaxSparePools = 64;

// Shared by every manager on the thread: the scope nesting depth, and the managers to settle when
// that depth returns to zero.
struct TEvaluationState {
  int nesting = 0;
  std::vector<TBvCellMemoryManager *> pending; // managers holding deferred cells
};
thread_local TEvaluationState g_evaluation;

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

int EvaluationNesting() { return g_evaluation.nesting; }

// For ASCII it writes into out in place, upper-casing only a to z, so "car" gives "CAR". The first
// byte of 0x80 or above discards that work and replaces out with Utf8Upper of the whole name.
void UpperName(std::string_view name, std::string &out) {
  out.resize(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      out = platform::Utf8Upper(name);
      return;
    }
    out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
}

// --- evaluation scope ---

TBvEvaluationScope::TBvEvaluationScope(TBvCellMemoryManager &manager)
    : manager_(manager), outermost_(g_evaluation.nesting == 0) {
  // outermost_ was taken from the depth before this increment.
  ++g_evaluation.nesting;
}

// Settling with no result restores the nesting count even when a scope ends without calling
// Settle, as on an exception.
TBvEvaluationScope::~TBvEvaluationScope() { Settle(nullptr); }

TBvCell *TBvEvaluationScope::Settle(TBvCell *result) {
  // Repeated calls return the result unchanged and decrement the depth only once.
  if (settled_) return result;
  settled_ = true;
  --g_evaluation.nesting;
  // Inner scopes only leave the depth; deferred cells wait for the outermost scope to end.
  if (!outermost_ || g_evaluation.pending.empty()) return result;
  std::vector<TBvCellMemoryManager *> pending;
  // The list is taken first, which leaves the thread's record empty for later scopes.
  pending.swap(g_evaluation.pending);
  if (result && !IsSingleton(result)) {
    // The result may be (or hold) one of the cells about to be destroyed.
    TBvCell *copy = manager_.NewResultCell(TBvCellType::Nil);
    CopyCellTree(&manager_, result, copy);
    result = copy;
  }
  for (TBvCellMemoryManager *m : pending) {
    // Cleared so the next deferred Dispose registers this manager again.
    m->registeredPending_ = false;
    m->DestroyDeferred();
  }
  return result;
}

// --- manager ---

TBvCellMemoryManager::TBvCellMemoryManager(TBvLispCore *core) : core_(core) {
  subr_ = MakePool(kPoolSubr);
  host_ = MakePool(kPoolHostFunctions);
  type_ = MakePool(kPoolType);
  userFunctions_ = MakePool(kPoolUserFunctions);
  extCmd_ = MakePool(kPoolExtCmd);
  parseCache_ = MakePool(kPoolParseCache);
  environments_.push_back(MakePool(kPoolGlobalEnvironment));
  PushResultPool();
}

TBvCellMemoryManager::~TBvCellMemoryManager() {
  auto &pending = g_evaluation.pending;
  // A manager being destroyed removes itself from the pending list, so an outer Settle never
  // reaches it.
  pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
  // Cells are destroyed with their pools; the manager no longer takes them back.
  disposeNow_ = true;
  spare_.clear();
  parseCache_records_.clear();
  loose_.clear();
  results_.clear();
  // Environments are released from the top down.
  while (!environments_.empty())
    environments_.pop_back();
  sparePools_.clear();
  subr_.reset();
  host_.reset();
  type_.reset();
  userFunctions_.reset();
  extCmd_.reset();
  parseCache_.reset();
  deferred_.clear();
}

std::unique_ptr<TBvCellPool> TBvCellMemoryManager::MakePool(std::int32_t id) {
  return std::make_unique<TBvCellPool>(this, id);
}

void TBvCellMemoryManager::Clear() {
  PopEnvironmentsTo(1);
  GlobalEnvironment().Clear();
  for (auto &pool : results_)
    pool->Clear();
  std::vector<std::unique_ptr<TBvCell>> loose;
  loose.swap(loose_);
  for (auto &c : loose)
    Dispose(std::move(c));
  ClearParseCache();
}

// Fixed ids are matched first. Ids from kPoolResultBase up map to a result-pool index, and other
// non-negative ids to an environment index. An index past the end answers null.
TBvCellPool *TBvCellMemoryManager::PoolById(std::int32_t id) {
  switch (id) {
  case kPoolUserFunctions:
    return userFunctions_.get();
  case kPoolHostFunctions:
    return host_.get();
  case kPoolSubr:
    return subr_.get();
  case kPoolType:
    return type_.get();
  case kPoolExtCmd:
    return extCmd_.get();
  case kPoolParseCache:
    return parseCache_.get();
  default:
    break;
  }
  if (id >= kPoolResultBase) {
    auto n = static_cast<std::size_t>(id - kPoolResultBase);
    return n < results_.size() ? results_[n].get() : nullptr;
  }
  if (id >= 0 && static_cast<std::size_t>(id) < environments_.size()) return environments_[id].get();
  return nullptr;
}

void TBvCellMemoryManager::PushEnvironment() {
  // The new environment's id is its depth; a spare pool is reopened under that id instead of a new
  // one being made.
  const auto id = static_cast<std::int32_t>(environments_.size());
  if (!sparePools_.empty()) {
    environments_.push_back(std::move(sparePools_.back()));
    sparePools_.pop_back();
    environments_.back()->Reopen(id);
  } else {
    environments_.push_back(MakePool(id));
  }
}

void TBvCellMemoryManager::PopEnvironment() {
  if (environments_.size() <= 1) RaiseLispError(msg::kPopHeap);
  std::unique_ptr<TBvCellPool> top = std::move(environments_.back());
  environments_.pop_back();
  disposeNow_ = true;
  top->Clear();
  disposeNow_ = false;
  // A pool past the spare cap is destroyed when top goes out of scope.
  if (sparePools_.size() < kMaxSparePools) sparePools_.push_back(std::move(top));
}

void TBvCellMemoryManager::PopEnvironmentsTo(int count) {
  // Counts below one are raised to one, so the global environment stays.
  count = std::max(count, 1);
  while (static_cast<int>(environments_.size()) > count)
    PopEnvironment();
}

void TBvCellMemoryManager::PushResultPool() {
  // The id is kPoolResultBase plus the index, which is the mapping PoolById reads back.
  results_.push_back(MakePool(kPoolResultBase + static_cast<std::int32_t>(results_.size())));
}

// --- cells ---

std::unique_ptr<TBvCell> TBvCellMemoryManager::AcquireCell(TBvCellType type) {
  // Spare cells are reused last in, first out, after a Reset.
  if (spare_.empty()) return std::make_unique<TBvCell>(type);
  std::unique_ptr<TBvCell> cell = std::move(spare_.back());
  spare_.pop_back();
  cell->Reset(type);
  return cell;
}

void TBvCellMemoryManager::Dispose(std::unique_ptr<TBvCell> cell) {
  if (!cell) return;
  // Disposing a user function bumps the epoch, as ChangeType does when one changes type.
  if (cell->type_ == TBvCellType::UserFunction) BumpUserFunctionEpoch();
  cell->pool_ = nullptr;
  cell->indexed_ = false;
  // A cell is deferred only inside an evaluation and outside a pop, and the manager joins the
  // thread's pending list once until settled. Otherwise the cell is reset into spare_, or
  // destroyed here when spare_ is full. In a sanitizer build, where the cap is 0, it is always
  // destroyed.
  if (!disposeNow_ && InsideEvaluation()) {
    deferred_.push_back(std::move(cell));
    if (!registeredPending_) {
      registeredPending_ = true;
      g_evaluation.pending.push_back(this);
    }
    return;
  }
  if (spare_.size() < kMaxSpareCells) {
    cell->Reset(TBvCellType::Void);
    spare_.push_back(std::move(cell));
  }
}

void TBvCellMemoryManager::DestroyDeferred() {
  std::vector<std::unique_ptr<TBvCell>> doomed;
  doomed.swap(deferred_);
  for (auto &c : doomed) {
    // Cells past the spare cap are destroyed when doomed goes out of scope.
    if (spare_.size() >= kMaxSpareCells) break;
    c->Reset(TBvCellType::Void);
    spare_.push_back(std::move(c));
  }
}

TBvCell *TBvCellMemoryManager::NewCell(TBvCellType type) {
  switch (type) {
  case TBvCellType::Subr:
    return subr_->NewCell(type);
  case TBvCellType::HostFunction:
    return host_->NewCell(type);
  case TBvCellType::ExtCmd:
    return extCmd_->NewCell(type);
  case TBvCellType::UserFunction:
    return userFunctions_->NewCell(type);
  case TBvCellType::Type:
    return type_->NewCell(type);
  default:
    return TopEnvironment().NewCell(type);
  }
}

TBvCell *TBvCellMemoryManager::NewCellIn(std::int32_t poolId, TBvCellType type) {
  // Loose cells belong to no pool, so they are given the manager pointer.
  if (poolId == kPoolNone) {
    loose_.push_back(AcquireCell(type));
    loose_.back()->manager_ = this;
    return loose_.back().get();
  }
  // Any id from kPoolResultBase up goes to the current result pool, whatever index it names.
  if (poolId >= kPoolResultBase) return ResultPool().NewCell(type);
  if (poolId >= 0) {
    auto n = static_cast<std::size_t>(poolId);
    // An environment id past the top falls back to the top environment.
    return n < environments_.size() ? environments_[n]->NewCell(type) : TopEnvironment().NewCell(type);
  }
  TBvCellPool *pool = PoolById(poolId);
  // Unknown negative ids answer null.
  return pool ? pool->NewCell(type) : nullptr;
}

TBvCell *TBvCellMemoryManager::NewGlobalCell(TBvCellType type) {
  return type == TBvCellType::Sym ? GlobalEnvironment().NewCell(type) : NewCell(type);
}
TBvCell *TBvCellMemoryManager::NewResultCell(TBvCellType type) { return ResultPool().NewCell(type); }
TBvCell *TBvCellMemoryManager::NewParseCell(TBvCellType type) { return parseCache_->NewCell(type); }
TBvCell *TBvCellMemoryManager::NewUserFunctionCell(TBvCellType type) { return userFunctions_->NewCell(type); }

TBvCell *TBvCellMemoryManager::NewVariable(TBvCellPool &pool, std::string_view name) {
  TBvCell *c = pool.NewCell(TBvCellType::Sym);
  c->Text.assign(name);
  // Marked bound directly, without MarkBinding's pool flag.
  c->binding_ = true;
  pool.IndexIfAbsent(c);
  return c;
}

TBvCell *TBvCellMemoryManager::NewLocalVariable(std::string_view name) {
  return NewVariable(TopEnvironment(), name);
}

// --- lookup ---

TBvCell *TBvCellMemoryManager::LookupUpper(const std::string &key, TBvTypeSet flags, bool namingRules,
                                           bool topOnly) {
  // Under the naming rules, an empty name, NIL and T are never found. A name starting with a digit
  // answers null unless it is 1+ or 1-, so 2X is not found. A name starting or ending with $ is
  // looked up only as a global symbol.
  if (namingRules) {
    if (key.empty() || key == "NIL" || key == "T") return nullptr;
    if (IsAsciiDigit(key.front()) && key != "1+" && key != "1-") return nullptr;
    if (key.front() == '$' || key.back() == '$') return GlobalEnvironment().Find(key, kLookupSym);
  }
  TBvCell *c = nullptr;
  // The order is SUBR, host function, TYPE, user function, EXTCMD, then symbols, so when the flags
  // allow both, a built-in hides a variable of the same name.
  if ((flags & (kLookupSubr | kLookupAny)) && (c = subr_->Find(key, TypeBit(TBvCellType::Subr)))) return c;
  // Under the naming rules, a signed name such as -X that is no SUBR answers null; a lone + or -
  // goes on.
  if (namingRules && key.size() > 1 && (key.front() == '+' || key.front() == '-')) return nullptr;
  if ((flags & (kLookupHost | kLookupAny)) && (c = host_->Find(key, TypeBit(TBvCellType::HostFunction))))
    return c;
  if ((flags & (kLookupType | kLookupAny)) && (c = type_->Find(key, TypeBit(TBvCellType::Type)))) return c;
  // The LambdaRef flag also searches the user functions.
  if ((flags & (kLookupUserFunction | kLookupLambdaRef | kLookupAny)) &&
      (c = userFunctions_->Find(key, kLookupUserFunction)))
    return c;
  if ((flags & (kLookupExtCmd | kLookupAny)) && (c = extCmd_->Find(key, TypeBit(TBvCellType::ExtCmd))))
    return c;
  if (flags & (kLookupSym | kLookupRef | kLookupAny)) {
    if (topOnly) return TopEnvironment().Find(key, flags);
    // Environments are searched from the top, so an inner variable hides an outer one.
    for (auto it = environments_.rbegin(); it != environments_.rend(); ++it)
      if ((c = (*it)->Find(key, flags))) return c;
  }
  return nullptr;
}

TBvCell *TBvCellMemoryManager::Lookup(std::string_view name, TBvTypeSet flags) {
  // The upper-case buffer is per thread and reused; LookupUpper only reads it.
  thread_local std::string key;
  UpperName(name, key);
  TBvCell *c = LookupUpper(key, flags, true, false);
  if (c && c == watched_) watchedRead_ = true;
  return c;
}

TBvCell *TBvCellMemoryManager::LookupLocal(std::string_view name, TBvTypeSet flags) {
  thread_local std::string key;
  UpperName(name, key);
  TBvCell *c = LookupUpper(key, flags, false, true);
  if (c && c == watched_) watchedRead_ = true;
  return c;
}

TBvCell *TBvCellMemoryManager::FindOrCreate(std::string_view name, TBvCellType type, bool create) {
  TBvCell *c = Lookup(name, TypeBit(type));
  if (c || !create) return c;
  // A new cell keeps the name as passed and is indexed only when its pool counts it findable.
  if (type == TBvCellType::Sym) return NewVariable(GlobalEnvironment(), name);
  c = NewGlobalCell(type);
  c->Text.assign(name);
  if (c->pool_->IsFindable(*c)) c->pool_->IndexIfAbsent(c);
  return c;
}

TBvCell *TBvCellMemoryManager::FindOrCreateLocal(std::string_view name, TBvCellType type, bool create) {
  TBvCell *c = LookupLocal(name, TypeBit(type));
  if (c || !create) return c;
  if (type == TBvCellType::Sym) return NewVariable(TopEnvironment(), name);
  c = NewCell(type);
  c->Text.assign(name);
  if (c->pool_->IsFindable(*c)) c->pool_->IndexIfAbsent(c);
  return c;
}

TBvCell *TBvCellMemoryManager::FindUserFunction(std::string_view name) {
  thread_local std::string key;
  UpperName(name, key);
  return userFunctions_->Find(key, kLookupUserFunction);
}

// --- freeing and collection ---

void TBvCellMemoryManager::FreeCell(TBvCell *cell) {
  // Singletons and cells of no pool are left alone.
  if (!cell || IsSingleton(cell) || !cell->pool_) return;
  TBvCellPool *pool = cell->pool_;
  // Findability is read before the cell is freed, because it decides whether the parse cache is
  // dropped.
  const bool findable = pool->IsFindable(*cell);
  // A variable's value tree has no other owner.
  if (cell->binding_ && cell->value_.link.first) {
    MarkGarbage(cell->value_.link.first, -1);
    cell->value_.link.first = nullptr;
  }
  pool->FreeCellTree(cell);
  // Parse trees share the cells lookups find.
  if (findable && pool != parseCache_.get()) ClearParseCache();
}

void TBvCellMemoryManager::MarkGarbage(TBvCell *cell, std::int32_t mark) {
  if (!cell || IsSingleton(cell) || !cell->pool_) return;
  TBvCellPool *pool = cell->pool_;
  // Cells of other pools are left unmarked.
  if (pool->IsEnvironment() || pool->IsResultPool()) pool->MarkTree(cell, mark);
}

void TBvCellMemoryManager::Sweep() {
  if (DebugPauseActive()) return;
  try {
    bool freedFindable = false;
    for (auto &env : environments_)
      freedFindable = env->SweepEnvironment() || freedFindable;
    // Inside an evaluation the result pool keeps its cells.
    if (!InsideEvaluation()) ClearResultPool();
    if (freedFindable) ClearParseCache();
  } catch (...) {
  }
}

void TBvCellMemoryManager::ClearParseCache() {
  // The generation moves first, so readings cached for FindSource go stale even if clearing the
  // pool fails.
  ++parseGeneration_;
  try {
    parseCache_->Clear();
    parseCache_->SetLiveCount(0);
    parseCache_records_.clear();
  } catch (...) {
  }
}

void TBvCellMemoryManager::ClearResultPool() {
  // Only the current result pool is emptied; loose cells are disposed along with it.
  ResultPool().Clear();
  std::vector<std::unique_ptr<TBvCell>> loose;
  loose.swap(loose_);
  for (auto &c : loose)
    Dispose(std::move(c));
}

TBvCell *TBvCellMemoryManager::AllNamedCells() {
  // The first named cell goes into the head's car, and later ones into new ListChain links. With
  // no named cells the list has a null car. Cells with empty Text are skipped.
  TBvCell *list = NewResultCell(TBvCellType::List);
  TBvCell *last = nullptr;
  auto add = [&](TBvCell &c) {
    if (c.Text.empty()) return;
    if (!last) {
      list->SetCar(&c);
      last = list;
      return;
    }
    TBvCell *link = NewResultCell(TBvCellType::ListChain);
    link->SetCar(&c);
    last->SetCdr(link);
    last = link;
  };
  for (TBvCellPool *pool : {subr_.get(), host_.get(), type_.get(), userFunctions_.get(), extCmd_.get()})
    pool->ForEachCell(add);
  for (auto &env : environments_)
    env->ForEachCell(add);
  return list;
}

int TBvCellMemoryManager::CellCount() const {
  // Loose cells are counted too.
  int n = static_cast<int>(loose_.size());
  auto count = [&](const TBvCellPool &pool) { pool.ForEachCell([&](TBvCell &) { ++n; }); };
  for (const auto &pool : results_)
    count(*pool);
  for (const TBvCellPool *pool :
       {subr_.get(), host_.get(), type_.get(), userFunctions_.get(), extCmd_.get(), parseCache_.get()})
    count(*pool);
  for (const auto &env : environments_)
    count(*env);
  return n;
}

// --- definitions ---

TBvCell *TBvCellMemoryManager::DefinePrimitive(std::string_view name, std::string_view help, TBvPrimitive fn,
                                               TBvLispCore *core) {
  TBvCell *c = subr_->NewCell(TBvCellType::Subr);
  // The stored name is upper-cased.
  UpperName(name, c->Text);
  c->SetHelp(help);
  c->SetPrimitive(fn, core);
  subr_->IndexIfAbsent(c);
  return c;
}

TBvCell *TBvCellMemoryManager::DefineHostFunction(std::string_view name, std::string_view help,
                                                  TBvHostFunction fn) {
  TBvCell *c = host_->NewCell(TBvCellType::HostFunction);
  UpperName(name, c->Text);
  c->SetHelp(help);
  c->SetHostFunction(fn);
  host_->IndexIfAbsent(c);
  return c;
}

void TBvCellMemoryManager::ClearHostFunctions() {
  host_->Clear();
  // Cached parse trees may hold the cells just freed.
  ClearParseCache();
}

TBvCell *TBvCellMemoryManager::DefineTypeConstant(std::string_view name, std::string_view help,
                                                  std::uint8_t code) {
  TBvCell *c = FindOrCreate(name, TBvCellType::Type, true);
  c->SetHelp(help);
  c->SetTypeConstantCode(code);
  return c;
}

TBvCell *TBvCellMemoryManager::SetGlobalSymbol(std::string_view name, std::string_view help, TBvCell *value) {
  // Lookup searches the environments from the top, so an existing variable at any depth is
  // rebound. A missing one is made in the top environment, which is the global one only when no
  // environment is pushed.
  TBvCell *c = Lookup(name, kLookupSym);
  if (!c) {
    std::string upper;
    UpperName(name, upper);
    c = NewVariable(TopEnvironment(), upper);
  }
  c->SetHelp(help);
  c->SetBoundValue(value);
  return c;
}

void TBvCellMemoryManager::DropDefinitionsOf(const std::string &upperName) {
  try {
    // Frees whatever the name finds, of any kind, until lookup finds nothing or finds a cell of no
    // pool. The guard bounds the number of rounds, and any error ends the loop silently.
    for (int guard = 0; guard < 100000; ++guard) {
      TBvCell *c = LookupUpper(upperName, kLookupAny, true, false);
      if (!c || !c->pool_) break;
      FreeCell(c);
    }
  } catch (...) {
  }
}

TBvCell *TBvCellMemoryManager::DefineUserFunction(std::string_view name, std::string_view help, TBvCell *body,
                                                  TBvCell *params) {
  std::string key;
  UpperName(name, key);
  // With the lock set, an existing definition is answered as it is and the new one is ignored.
  if (core_ && core_->RedefineDefunLock)
    if (TBvCell *existing = userFunctions_->Find(key, kLookupUserFunction)) return existing;
  // Anything lookup finds under that name, variables and built-ins included, is freed first.
  DropDefinitionsOf(key);
  TBvCell *fn = userFunctions_->NewCell(TBvCellType::UserFunction);
  fn->Text = key;
  fn->SetHelp(help);
  userFunctions_->ForgetAbsentName(key);
  userFunctions_->AddIndexEntry(fn);
  if (!IsNil(params)) {
    TBvCell *copy = userFunctions_->NewCell(TBvCellType::Nil);
    CopyCellTree(this, params, copy);
    // The parameters go in the car and the body in the cdr, each as a copy.
    fn->SetCar(copy);
  }
  if (!IsNil(body)) {
    TBvCell *copy = userFunctions_->NewCell(TBvCellType::Nil);
    CopyCellTree(this, body, copy);
    fn->SetCdr(copy);
  }
  try {
    ClearParseCache();
    for (auto &pool : results_) {
      pool->ForEachCell([&](TBvCell &c) {
        // Result-pool cells naming the function are compared with the name as passed, and matching
        // ones become LambdaRefs to the new cell.
        if ((c.type_ == TBvCellType::LambdaRef || c.type_ == TBvCellType::UserFunction) && c.Text == name) {
          c.ChangeType(TBvCellType::LambdaRef);
          c.SetLambdaTarget(fn);
          c.Text = fn->Text;
        }
      });
    }
  } catch (...) {
  }
  return fn;
}

// --- parse cache ---

const TBvSourceCache *TBvCellMemoryManager::FindSource(std::string_view text) const {
  if (!parseCacheEnabled_) return nullptr;
  auto it = sources_.find(text);
  // An entry stored before the last cache drop answers null.
  return it != sources_.end() && it->second.generation == parseGeneration_ ? &it->second : nullptr;
}

void TBvCellMemoryManager::StoreSource(std::string_view text, TBvSourceCache entry) {
  // An entry built under an older generation is not stored at all.
  if (!parseCacheEnabled_ || entry.generation != parseGeneration_) return;
  if (auto it = sources_.find(text); it != sources_.end()) {
    // An evaluation may still walk the old entry: it is replaced only when stale.
    if (it->second.generation != parseGeneration_) it->second = std::move(entry);
  } else {
    sources_.emplace(std::string(text), std::move(entry));
  }
}

void TBvCellMemoryManager::TrimSourceCache() {
  constexpr std::size_t kMaxSources = 20000;
  // The whole map is cleared when the generation has moved or the map holds more than 20000
  // readings.
  if (sourcesGeneration_ != parseGeneration_ || sources_.size() > kMaxSources) {
    sources_.clear();
    sourcesGeneration_ = parseGeneration_;
  }
}

const TTokenizerCache *TBvCellMemoryManager::FindParse(std::string_view text) const {
  if (!parseCacheEnabled_) return nullptr;
  auto it = parseCache_records_.find(text);
  return it == parseCache_records_.end() ? nullptr : &it->second;
}

void TBvCellMemoryManager::StoreParse(std::string_view text, TBvCell *tree, std::string_view leftover) {
  if (!parseCacheEnabled_) return;
  TTokenizerCache record{tree, std::string(leftover)};
  // A record for the same text is replaced.
  if (auto it = parseCache_records_.find(text); it != parseCache_records_.end())
    it->second = std::move(record);
  else
    parseCache_records_.emplace(std::string(text), std::move(record));
}

} // namespace fendrel::lisp
