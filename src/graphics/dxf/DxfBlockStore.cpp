/*
 * Keeps the DXF compiler's block records in one process-wide store and hands out their entity and
 * ATTDEF records by index. Each list holds owned pointers, so a record keeps its address while its
 * list grows. A name map points at the first block registered under each name, and FreeBlockStore
 * clears the slots and the map together.
 */
#include "graphics/dxf/DxfBlockStore.h"

#include "core/Log.h"
#include "platform/TextCodec.h"

#include <new>

namespace fendrel::dxf {

void TDxfEntityRecord::Reset() {
  // The name is moved out and back so its buffer survives while every other field returns to its
  // default.
  std::string keep = std::move(name);
  *this = TDxfEntityRecord{};
  keep.clear();
  name = std::move(keep);
}

TDxfBlockStore &DxfBlocks() {
  static TDxfBlockStore store;
  return store;
}

std::unique_ptr<TDxfBlockRecord> NewBlockRecord() {
  try {
    return std::make_unique<TDxfBlockRecord>();
  } catch (const std::bad_alloc &) {
    core::LogLine("Mancanza di memoria: Disegno troncato");
    return nullptr;
  }
}

void RegisterBlockName(TDxfBlockRecord &block) { DxfBlocks().firstByName.try_emplace(block.name, &block); }

TDxfEntityRecord *GetOrCreateEntityRecord(TDxfBlockRecord &block, std::int32_t index) {
  if (index < 0) return nullptr;
  try {
    // Index 5 on an empty list grows it to 6 slots; slots 0 to 4 stay empty until they are asked
    // for.
    if (block.entities.size() < static_cast<std::size_t>(index) + 1) block.entities.resize(index + 1);
    auto &slot = block.entities[index];
    // An existing record is reused: only owner, index and name are set here, and its other fields
    // keep their values.
    if (!slot) slot = std::make_unique<TDxfEntityRecord>();
    slot->owner = &block;
    slot->index = index;
    slot->name.clear();
    return slot.get();
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

TDxfAttDefRecord *GetOrCreateAttDefRecord(TDxfBlockRecord &block, std::int32_t index) {
  if (index < 0) return nullptr;
  try {
    if (block.attDefs.size() < static_cast<std::size_t>(index) + 1) block.attDefs.resize(index + 1);
    auto &slot = block.attDefs[index];
    if (!slot) slot = std::make_unique<TDxfAttDefRecord>();
    return slot.get();
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

const TDxfEntityRecord *GetEntityRecord(const TDxfBlockRecord &block, std::int32_t index) {
  // An in-range slot whose record was never created also gives nullptr.
  if (index < 0 || static_cast<std::size_t>(index) >= block.entities.size()) return nullptr;
  return block.entities[index].get();
}

const TDxfAttDefRecord *GetAttDefRecord(const TDxfBlockRecord &block, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= block.attDefs.size()) return nullptr;
  return block.attDefs[index].get();
}

void FreeBlockRecord(std::unique_ptr<TDxfBlockRecord> &block) {
  if (!block) return;
  while (!block->entities.empty())
    block->entities.pop_back();
  block->attDefs.clear();
  block.reset();
}

void FreeBlockStore() {
  TDxfBlockStore &store = DxfBlocks();
  for (auto &slot : store.slots)
    FreeBlockRecord(slot);
  store.firstByName.clear();
  store.count = 0;
}

const TDxfBlockRecord *FindBlockByName(std::string_view name) {
  const TDxfBlockStore &store = DxfBlocks();
  // The key is cut the same way as stored names, to 30 characters.
  const auto it = store.firstByName.find(std::string(CutName(name)));
  return it == store.firstByName.end() ? nullptr : it->second;
}

std::string_view CutName(std::string_view text, std::size_t n) {
  // The size counts bytes, so a text of at most n bytes has at most n characters and is returned
  // whole.
  if (text.size() <= n) return text;
  return text.substr(0, platform::Utf8Offset(text, n));
}

} // namespace fendrel::dxf
