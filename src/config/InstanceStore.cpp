/*
 * Keeps the process's luminaire instances in one static store; records come from SafeGetMem, are
 * built by placement new and are released by TInstanceDeleter, which runs the destructor before
 * SafeFreeMem. Working instances have fixed negative numbers and their own slots; other numbers
 * index a vector grown on demand.
 */
#include "config/InstanceStore.h"

#include "graphics/kernel/GrState.h"

#include <new>

namespace fendrel::config {

namespace {

TInstanceStore g_store;

TInstanceRef NewInstance() {
  void *memory = nullptr;
  // A failed allocation throws instead of returning null.
  if (!graphics::SafeGetMem(memory, sizeof(TLuminaireInstance))) throw std::bad_alloc();
  return TInstanceRef(new (memory) TLuminaireInstance{});
}

} // namespace

void TInstanceDeleter::operator()(TLuminaireInstance *record) const {
  if (!record) return;
  record->~TLuminaireInstance();
  void *memory = record;
  graphics::SafeFreeMem(memory);
}

TInstanceStore &InstanceStore() { return g_store; }

// Assigning a fresh store frees every old record through the deleter.
void ResetInstanceStore() { g_store = TInstanceStore{}; }

bool InstAllocInstance(int n) {
  if (n == kWorkingInstance || n == kWorkingInstance2) {
    TInstanceRef &ref = n == kWorkingInstance ? g_store.working1 : g_store.working2;
    // An existing working instance is kept.
    if (!ref) ref = NewInstance();
    return true;
  }
  if (n < 0) return false;
  const auto index = static_cast<std::size_t>(n);
  if (g_store.instances.size() <= index) g_store.instances.resize(index + 1);
  // An existing record at n is replaced and freed.
  g_store.instances[index] = NewInstance();
  return true;
}

bool InstGetInstance(int n, TLuminaireInstance *&record) {
  record = nullptr;
  if (n == kWorkingInstance || n == kWorkingInstance2) {
    record = (n == kWorkingInstance ? g_store.working1 : g_store.working2).get();
    return true;
  }
  if (n < 0 || static_cast<std::size_t>(n) >= g_store.instances.size()) return false;
  record = g_store.instances[static_cast<std::size_t>(n)].get();
  // Slots created by growing are null and answer false.
  return record != nullptr;
}

} // namespace fendrel::config
