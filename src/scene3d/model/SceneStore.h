// The scene's record lists: owned records at stable indexes, empty slots kept and told apart
// from records. TOJO keeps its symbols, hooks and light-source markers in them.
#pragma once

#include <memory>
#include <vector>

namespace fendrel::scene3d {

template <class T> class TRecordStore {
public:
  int Count() const { return static_cast<int>(slots_.size()); }

  // The record at index, nil for a negative index, one beyond the list or an empty slot.
  T *Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return slots_[static_cast<std::size_t>(index)].get();
  }

  // Makes sure a default record exists at index: the list grows to index + 1 entries (new
  // slots empty) and is never shortened; an existing record stays as it is. Nil for a
  // negative index.
  T *Ensure(int index) {
    if (index < 0) return nullptr;
    if (index >= Count()) slots_.resize(static_cast<std::size_t>(index) + 1);
    auto &slot = slots_[static_cast<std::size_t>(index)];
    if (!slot) slot = std::make_unique<T>();
    return slot.get();
  }

  // Frees every record and empties the list.
  void Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
  }

  // Index of a record of this list, -1 when it is not one.
  int IndexOf(const T *record) const {
    if (!record) return -1;
    for (int i = 0; i < Count(); ++i)
      if (slots_[static_cast<std::size_t>(i)].get() == record) return i;
    return -1;
  }

  template <class F> void ForEach(F &&f) const {
    for (const auto &slot : slots_)
      if (slot) f(*slot);
  }

private:
  std::vector<std::unique_ptr<T>> slots_;
};

} // namespace fendrel::scene3d
