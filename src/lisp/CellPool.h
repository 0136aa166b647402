// TBvCellPool: one pool of cells of an interpreter (the built-ins, the host functions, the
// user functions, one environment, the results of an evaluation, the reader's cells). The pool
// owns its cells; it gives them a slot, a name index for lookup and a unit of release. Only
// TBvCellMemoryManager creates pools; built-ins reach them through the manager.
#pragma once

#include "lisp/Cell.h"
#include "lisp/LispTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fendrel::lisp {

// Hash that accepts std::string_view without building a std::string.
struct TBvNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

class TBvCellPool {
public:
  TBvCellPool(TBvCellMemoryManager *manager, std::int32_t id);
  ~TBvCellPool();
  TBvCellPool(const TBvCellPool &) = delete;
  TBvCellPool &operator=(const TBvCellPool &) = delete;

  std::int32_t Id() const { return id_; }
  TBvCellMemoryManager *Manager() const { return manager_; }
  // A permanent pool is searched through its index only, never scanned.
  bool Permanent() const { return permanent_; }
  void SetPermanent(bool permanent) { permanent_ = permanent; }
  bool IsEnvironment() const { return id_ >= 0 && id_ < kPoolResultBase; }
  bool IsResultPool() const { return id_ >= kPoolResultBase; }

  // +1 for every cell created, -1 for every cell freed.
  std::int32_t LiveCount() const { return liveCount_; }
  void SetLiveCount(std::int32_t n) { liveCount_ = n; }
  // +1 for every cell garbage-marked through this pool; 0 after a sweep.
  std::int32_t GarbageCount() const { return garbageCount_; }
  void SetGarbageCount(std::int32_t n) { garbageCount_ = n; }

  int SlotCount() const { return static_cast<int>(slots_.size()); }
  // The cell in slot i; null for an empty slot or out of range.
  TBvCell *CellAt(int i) const;

  // A new cell in the first empty slot (or a new slot at the end).
  TBvCell *NewCell(TBvCellType type);
  // Finds a cell by upper-cased name among the cells whose type is in the set: the index first,
  // then (for pools that are not permanent) the slots from the last to the first.
  TBvCell *Find(std::string_view upperName, TBvTypeSet types, bool scan = true);
  // Frees every cell of the pool.
  void Clear();
  // Frees the cell and the list links, elements, parameter list and body under it that belong
  // to this pool; cells of other pools are left alone.
  void FreeCellTree(TBvCell *cell);
  // Marks the cell and the list cells under it that belong to this pool; marking with -1 counts
  // each cell as garbage of this pool.
  void MarkTree(TBvCell *cell, std::int32_t mark);

  // Negative-lookup list of the user-function pool.
  void ForgetAbsentName(const TBvCell *cell);
  void ForgetAbsentName(std::string_view upperName);
  bool IsAbsentName(std::string_view upperName) const;

  // Index maintenance. Entries are keyed by the upper-cased name.
  void AddIndexEntry(TBvCell *cell);
  // Enters the cell unless its name already has an entry (the first definition stays found).
  bool IndexIfAbsent(TBvCell *cell);
  TBvCell *FindIndexEntry(std::string_view upperName) const;
  void DeleteIndexEntry(std::string_view upperName);
  // Removes the entry of the cell's name when it is this cell.
  void RemoveIndexEntries(const TBvCell *cell);
  void ClearIndexes();

  // Sweep of an environment pool: frees garbage that no variable of the pool reaches, nameless
  // variables with their values and nameless references; then compacts the slots. Answers
  // true when a cell that lookups could find was freed.
  bool SweepEnvironment();

  void ForEachCell(const std::function<void(TBvCell &)> &fn) const;

private:
  friend class TBvCellMemoryManager;
  friend class TBvCell;
  // Whether a lookup of this pool may find the cell by name.
  bool IsFindable(const TBvCell &cell) const;
  // Takes the cell out of the pool (index, slot, counters) and hands it to the manager.
  void Release(TBvCell *cell);
  void Compact();
  void Reopen(std::int32_t id);
  bool ReindexAll();

  using TIndex = std::unordered_map<std::string, TBvCell *, TBvNameHash, std::equal_to<>>;

  TBvCellMemoryManager *manager_;
  std::vector<std::unique_ptr<TBvCell>> slots_;
  std::size_t firstFree_ = 0;
  TIndex index_;
  std::unordered_set<std::string, TBvNameHash, std::equal_to<>> absent_;
  std::int32_t liveCount_ = 0;
  std::int32_t garbageCount_ = 0;
  std::int32_t id_;
  bool permanent_ = false;
  // Set when a findable cell may be missing from the index (created or renamed outside the
  // manager, or a duplicate name); cleared by a full re-index.
  bool mayHaveUnindexed_ = false;
};

} // namespace fendrel::lisp
