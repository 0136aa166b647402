/*
 * Keeps a pool's cells in a vector of owning slots, puts each new cell in the first empty slot and
 * hands freed cells to the memory manager when there is one. A name index maps upper-cased names
 * to findable cells. Cells can be named or renamed after they are created, so mayHaveUnindexed_
 * tells Find when the index may be stale; Find then re-indexes and, if names collide, scans the
 * slots. Tree release, garbage marking and the environment sweep share the reached_ flag, gcMark_
 * and garbageCount_. The sweep ends by compacting the slots, so each cell's poolIndex_ again
 * equals its slot.
 */
#include "lisp/CellPool.h"

#include "lisp/CellMemory.h"

#include <algorithm>

namespace fendrel::lisp {

namespace {

// Any cell passes when the set holds kAnyType; otherwise the bit of the cell's own type must be in
// the set.
bool Admits(TBvTypeSet types, const TBvCell &cell) {
  return (types & kAnyType) != 0 || (types & TypeBit(cell.Type())) != 0;
}

// These are the cell types whose value_.link first and second cells the tree walks below follow.
bool IsLink(const TBvCell &c) {
  return c.Type() == TBvCellType::Pair || c.Type() == TBvCellType::List || c.Type() == TBvCellType::ListChain;
}

} // namespace

TBvCellPool::TBvCellPool(TBvCellMemoryManager *manager, std::int32_t id) : manager_(manager), id_(id) {}

TBvCellPool::~TBvCellPool() = default;

// A negative or too-large index yields null instead of reaching into the vector.
TBvCell *TBvCellPool::CellAt(int i) const {
  if (i < 0 || i >= SlotCount()) return nullptr;
  return slots_[static_cast<std::size_t>(i)].get();
}

// Environment pools find only bound symbols, and each of the five listed pools finds only its own
// type. Any other id finds nothing.
bool TBvCellPool::IsFindable(const TBvCell &cell) const {
  if (IsEnvironment()) return cell.binding_ && cell.type_ == TBvCellType::Sym;
  switch (id_) {
  case kPoolUserFunctions:
    return cell.type_ == TBvCellType::UserFunction;
  case kPoolHostFunctions:
    return cell.type_ == TBvCellType::HostFunction;
  case kPoolSubr:
    return cell.type_ == TBvCellType::Subr;
  case kPoolType:
    return cell.type_ == TBvCellType::Type;
  case kPoolExtCmd:
    return cell.type_ == TBvCellType::ExtCmd;
  default:
    return false;
  }
}

// The cell comes from the manager, or is built here when the pool has none. It is then stamped
// with pool, manager, id and slot, so that Release can find its slot again.
TBvCell *TBvCellPool::NewCell(TBvCellType type) {
  std::unique_ptr<TBvCell> cell = manager_ ? manager_->AcquireCell(type) : std::make_unique<TBvCell>(type);
  // Every slot before firstFree_ is occupied. Example: with slots [a, empty, b] and firstFree_ 0,
  // the loop stops at 1, the cell goes there and firstFree_ becomes 2.
  while (firstFree_ < slots_.size() && slots_[firstFree_])
    ++firstFree_;
  std::size_t slot = firstFree_;
  if (slot == slots_.size()) slots_.emplace_back();
  cell->pool_ = this;
  cell->manager_ = manager_;
  cell->poolId_ = id_;
  cell->poolIndex_ = static_cast<std::int32_t>(slot);
  TBvCell *raw = cell.get();
  slots_[slot] = std::move(cell);
  ++firstFree_;
  ++liveCount_;
  // A cell of the pool's own kind gets its name afterwards; until the manager indexes it, a
  // lookup has to look at the slots.
  if (!IsEnvironment() && IsFindable(*raw)) mayHaveUnindexed_ = true;
  return raw;
}

bool TBvCellPool::ReindexAll() {
  bool duplicates = false;
  std::string key;
  // The walk runs from the last slot down, so when two unindexed cells share a name, the one in
  // the higher slot gets the entry. Cells that are already indexed keep their entries and are
  // skipped.
  for (std::size_t i = slots_.size(); i-- > 0;) {
    TBvCell *c = slots_[i].get();
    if (!c || c->indexed_ || c->Text.empty() || !IsFindable(*c)) continue;
    UpperName(c->Text, key);
    // try_emplace leaves an existing entry untouched. The losing cell stays unindexed, and the
    // duplicates flag keeps mayHaveUnindexed_ set.
    auto [it, inserted] = index_.try_emplace(key, c);
    if (inserted)
      c->indexed_ = true;
    else
      duplicates = true;
  }
  mayHaveUnindexed_ = duplicates;
  return duplicates;
}

TBvCell *TBvCellPool::Find(std::string_view upperName, TBvTypeSet types, bool scan) {
  if (slots_.empty() || upperName.empty()) return nullptr;
  // An index hit of the wrong type, or one that is no longer findable, is dropped so the scan
  // below can look for a better match. In the user-function pool the entry survives.
  if (auto it = index_.find(upperName); it != index_.end()) {
    TBvCell *c = it->second;
    if (Admits(types, *c) && IsFindable(*c)) return c;
    if (id_ != kPoolUserFunctions) {
      c->indexed_ = false;
      index_.erase(it);
      mayHaveUnindexed_ = true;
    }
  }
  // The absent_ negative cache is read and filled only for pure user-function lookups; other type
  // sets never record or skip a name.
  const bool userFunctionsOnly = types == kLookupUserFunction;
  if (userFunctionsOnly && absent_.find(upperName) != absent_.end()) return nullptr;
  // Permanent pools rely on the index alone. A miss there ends the lookup with no scan and no
  // negative-cache entry.
  if (permanent_) return nullptr;
  if (scan && mayHaveUnindexed_) {
    bool duplicates = ReindexAll();
    if (auto it = index_.find(upperName); it != index_.end() && Admits(types, *it->second)) return it->second;
    // With colliding names the index holds one cell per name, so a slot walk from last to first
    // finds an admitted cell that the index could not hold.
    if (duplicates) {
      std::string key;
      for (std::size_t i = slots_.size(); i-- > 0;) {
        TBvCell *c = slots_[i].get();
        if (!c || c->Text.empty() || !IsFindable(*c) || !Admits(types, *c)) continue;
        UpperName(c->Text, key);
        if (key == upperName) return c;
      }
    }
  }
  // The name stays marked absent until ForgetAbsentName or Clear removes it, so the next
  // user-function lookup of this name returns at once.
  if (userFunctionsOnly) absent_.emplace(upperName);
  return nullptr;
}

// The slot vector is swapped into a local first, so the pool is already empty while each cell is
// detached and disposed.
void TBvCellPool::Clear() {
  index_.clear();
  absent_.clear();
  std::vector<std::unique_ptr<TBvCell>> cells;
  cells.swap(slots_);
  firstFree_ = 0;
  liveCount_ = 0;
  mayHaveUnindexed_ = false;
  for (auto &c : cells) {
    if (!c) continue;
    c->indexed_ = false;
    c->pool_ = nullptr;
    // Without a manager the cells stay in the local vector and are destroyed when it is cleared
    // below.
    if (manager_) manager_->Dispose(std::move(c));
  }
  // The slots keep their room for the cells the pool takes next.
  if (slots_.empty()) {
    cells.clear();
    slots_.swap(cells);
  }
}

// The cell must belong to this pool, because its poolIndex_ picks the slot. The slot is left null
// and becomes a candidate for the next NewCell through firstFree_.
void TBvCellPool::Release(TBvCell *cell) {
  if (cell->indexed_) {
    RemoveIndexEntries(cell);
    // Another cell of the same name may have been waiting behind this one.
    mayHaveUnindexed_ = true;
  }
  --liveCount_;
  auto slot = static_cast<std::size_t>(cell->poolIndex_);
  // The slot vector is not shrunk here; only Compact does that.
  std::unique_ptr<TBvCell> owned = std::move(slots_[slot]);
  firstFree_ = std::min(firstFree_, slot);
  owned->pool_ = nullptr;
  owned->poolIndex_ = -1;
  // With no manager, the cell is destroyed when owned goes out of scope.
  if (manager_) manager_->Dispose(std::move(owned));
}

void TBvCellPool::FreeCellTree(TBvCell *cell) {
  if (!cell || IsSingleton(cell) || cell->pool_ != this) return;
  // This is an iterative walk with an explicit stack, so deep lists do not grow the call stack.
  // reached_ keeps a shared or cyclic cell from being taken twice.
  std::vector<TBvCell *> todo{cell};
  std::vector<TBvCell *> doomed;
  while (!todo.empty()) {
    TBvCell *c = todo.back();
    todo.pop_back();
    if (!c || IsSingleton(c) || c->pool_ != this || c->reached_) continue;
    c->reached_ = true;
    doomed.push_back(c);
    if (IsLink(*c)) {
      // Second is pushed before first, so the first branch is taken next.
      todo.push_back(c->value_.link.second);
      todo.push_back(c->value_.link.first);
    } else if (c->type_ == TBvCellType::UserFunction) {
      // A body that carries a name is shared with another function (setq of a function).
      TBvCell *params = c->value_.link.first;
      TBvCell *body = c->value_.link.second;
      // The parameter list and the body are both walked only when the body is nameless; otherwise
      // neither is freed.
      if (body && body->Text.empty()) {
        todo.push_back(body);
        todo.push_back(params);
      }
    }
  }
  // Cells are released only after the walk, so the walk never reads a cell already handed back.
  // Garbage-marked cells are taken off garbageCount_ as they go.
  for (TBvCell *c : doomed) {
    c->reached_ = false;
    if (c->gcMark_ == -1) --garbageCount_;
    Release(c);
  }
}

// User-function cells are neither marked nor entered. A cell that already carries this mark stops
// the walk there, which also ends cycles.
void TBvCellPool::MarkTree(TBvCell *cell, std::int32_t mark) {
  std::vector<TBvCell *> todo{cell};
  while (!todo.empty()) {
    TBvCell *c = todo.back();
    todo.pop_back();
    if (!c || IsSingleton(c) || c->pool_ != this || c->type_ == TBvCellType::UserFunction) continue;
    if (c->gcMark_ == mark) continue;
    c->gcMark_ = mark;
    // Only a fresh -1 mark counts, so marking the same tree twice with -1 adds each cell once.
    if (mark == -1) ++garbageCount_;
    if (IsLink(*c)) {
      todo.push_back(c->value_.link.second);
      todo.push_back(c->value_.link.first);
    }
  }
}

// Upper-cases the name to match the keys of absent_, and returns at once when the cache is empty.
void TBvCellPool::ForgetAbsentName(const TBvCell *cell) {
  if (!cell || absent_.empty()) return;
  std::string key;
  UpperName(cell->Text, key);
  absent_.erase(key);
}

void TBvCellPool::ForgetAbsentName(std::string_view upperName) {
  if (auto it = absent_.find(upperName); it != absent_.end()) absent_.erase(it);
}

bool TBvCellPool::IsAbsentName(std::string_view upperName) const {
  return absent_.find(upperName) != absent_.end();
}

// Replaces any entry under the same name. The displaced cell is flagged unindexed and the pool is
// marked stale, so a later scan can re-index it.
void TBvCellPool::AddIndexEntry(TBvCell *cell) {
  if (!cell || cell->Text.empty()) return;
  std::string key;
  UpperName(cell->Text, key);
  if (auto it = index_.find(key); it != index_.end()) {
    if (it->second != cell) {
      it->second->indexed_ = false;
      mayHaveUnindexed_ = true;
    }
    it->second = cell;
  } else {
    index_.emplace(std::move(key), cell);
  }
  cell->indexed_ = true;
}

bool TBvCellPool::IndexIfAbsent(TBvCell *cell) {
  if (!cell || cell->Text.empty()) return false;
  std::string key;
  UpperName(cell->Text, key);
  // An existing entry for another cell wins. The new cell stays unindexed, and the pool is marked
  // stale so that a scanning Find can still reach it.
  auto [it, inserted] = index_.try_emplace(std::move(key), cell);
  if (inserted) {
    cell->indexed_ = true;
  } else if (it->second != cell) {
    mayHaveUnindexed_ = true;
  }
  return inserted;
}

TBvCell *TBvCellPool::FindIndexEntry(std::string_view upperName) const {
  auto it = index_.find(upperName);
  return it == index_.end() ? nullptr : it->second;
}

// The pool is marked stale because a cell of that name may still sit in the slots.
void TBvCellPool::DeleteIndexEntry(std::string_view upperName) {
  if (auto it = index_.find(upperName); it != index_.end()) {
    it->second->indexed_ = false;
    index_.erase(it);
    mayHaveUnindexed_ = true;
  }
}

void TBvCellPool::RemoveIndexEntries(const TBvCell *cell) {
  // The cell's current name is tried first. When that entry belongs to another cell, one full pass
  // over the index erases every entry that points at this cell.
  if (!cell->indexed_) return;
  std::string key;
  UpperName(cell->Text, key);
  if (auto it = index_.find(key); it != index_.end() && it->second == cell) {
    index_.erase(it);
  } else {
    // Renamed since it was indexed: drop whatever entry still points at it.
    for (auto i = index_.begin(); i != index_.end();)
      i = i->second == cell ? index_.erase(i) : std::next(i);
  }
  const_cast<TBvCell *>(cell)->indexed_ = false;
}

// Every indexed cell is unmarked and the pool is flagged stale, so the next scanning Find rebuilds
// the index from the slots.
void TBvCellPool::ClearIndexes() {
  for (auto &[name, cell] : index_)
    cell->indexed_ = false;
  index_.clear();
  mayHaveUnindexed_ = true;
}

bool TBvCellPool::SweepEnvironment() {
  garbageCount_ = 0;
  // Everything a named variable of the pool reaches stays, whatever its mark says.
  std::vector<TBvCell *> todo;
  for (auto &slot : slots_) {
    TBvCell *c = slot.get();
    // Only the value in link.first of a named binding is a root; the binding cell itself is not
    // set reached_ here.
    if (c && c->binding_ && !c->Text.empty()) todo.push_back(c->value_.link.first);
  }
  while (!todo.empty()) {
    TBvCell *c = todo.back();
    todo.pop_back();
    if (!c || IsSingleton(c) || c->pool_ != this || c->reached_) continue;
    c->reached_ = true;
    // Unlike MarkTree, this walk also enters user functions, so their parameters and bodies
    // survive.
    if (IsLink(*c) || c->type_ == TBvCellType::UserFunction) {
      todo.push_back(c->value_.link.second);
      todo.push_back(c->value_.link.first);
    }
  }
  bool freedFindable = false;
  // Release leaves slots null, and FreeCellTree may empty later slots too, so each slot is re-read
  // and null ones are skipped.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    TBvCell *c = slots_[i].get();
    if (!c) continue;
    if (c->reached_) {
      if (c->gcMark_ == -1) c->gcMark_ = 0;
      continue;
    }
    const bool nameless = c->Text.empty();
    if (c->type_ == TBvCellType::Sym && nameless) {
      if (c->binding_) {
        TBvCell *value = c->value_.link.first;
        // The value link is cut before the tree is freed, so the symbol holds no pointer into
        // released cells when it is released itself.
        c->value_.link.first = nullptr;
        FreeCellTree(value);
      }
      Release(c);
    } else if (c->gcMark_ == -1 || c->type_ == TBvCellType::Void ||
               (c->type_ == TBvCellType::Ref && nameless)) {
      // Only a named findable cell counts, since lookups key on names.
      if (IsFindable(*c) && !nameless) freedFindable = true;
      Release(c);
    }
  }
  for (auto &slot : slots_)
    if (slot) slot->reached_ = false;
  // FreeCellTree decrements garbageCount_ for garbage-marked cells it frees during the sweep, so
  // the count is zeroed again here.
  garbageCount_ = 0;
  Compact();
  return freedFindable;
}

// Slides occupied slots down in order and rewrites each poolIndex_, leaving no empty slot.
// Example: [a, empty, b] becomes [a, b], with b at index 1 and firstFree_ 2.
void TBvCellPool::Compact() {
  std::size_t out = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i]) continue;
    if (out != i) slots_[out] = std::move(slots_[i]);
    slots_[out]->poolIndex_ = static_cast<std::int32_t>(out);
    ++out;
  }
  slots_.resize(out);
  firstFree_ = out;
}

// Resets the id, the permanence and the counters; slots, index and negative cache are left as they
// are.
void TBvCellPool::Reopen(std::int32_t id) {
  id_ = id;
  permanent_ = false;
  liveCount_ = 0;
  garbageCount_ = 0;
  mayHaveUnindexed_ = false;
  firstFree_ = 0;
}

void TBvCellPool::ForEachCell(const std::function<void(TBvCell &)> &fn) const {
  for (const auto &slot : slots_)
    if (slot) fn(*slot);
}

} // namespace fendrel::lisp
