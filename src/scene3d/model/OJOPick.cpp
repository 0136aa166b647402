// The hit records, the stored hit list and its queries; the pick pass itself draws with
// OpenGL in the GUI half of the scene.
#include "platform/ProgramState.h"
#include "scene3d/model/OJO.h"

namespace fendrel::scene3d {

// One flag for the whole process, not one per TOJO, created on the first call.
bool &PickBusy() {
  static bool busy = false;
  return busy;
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kPickBusyReset{platform::TStateLayer::kScene3d, "scene3d.PickBusy",
                                           [] { PickBusy() = false; }};
} // namespace

// Positions are 1-based; a position out of range gives -1. A stored entry may itself be negative,
// which ends the list.
int TOJO::GetHitListEntry(int position) const {
  if (position < 1 || position > kHitListSize) return -1;
  return HitList[static_cast<std::size_t>(position - 1)];
}

const std::array<std::int32_t, kHitListSize> *TOJO::GetHitList() const {
  // Null until the first symbol has been added.
  return HasSymbols ? &HitList : nullptr;
}

int TOJO::GetHitListCount() const {
  // Counts the entries before the first negative one: {4, 2, -1, 7} gives 2.
  int n = 0;
  while (n < kHitListSize && HitList[static_cast<std::size_t>(n)] >= 0)
    ++n;
  return n;
}

// Record numbers run from 1 to kHitRecordCount, as AddHitRecord hands them out; AddHitRecord never
// fills slot 0.
bool TOJO::GetHitRecord(int number, tj_hit &record) const {
  if (number < 1 || number > kHitRecordCount) return false;
  record = HitRecords[static_cast<std::size_t>(number)];
  return true;
}

// Finds the symbol behind a hit by comparing pointers over all symbols in order. Hooks and markers
// go through their linked symbol; box and face hits go through the pointer they carry. No match,
// no link, or an unready scene (GetSymbol is null then) gives -1.
int TOJO::GetHitSymbolIndex(const tj_hit &hit) const {
  auto symbolIndex = [&](const tj_symbol *symbol) {
    if (!symbol) return -1;
    for (int i = 0; i < GetSymbolCount(); ++i)
      if (GetSymbol(i) == symbol) return i;
    return -1;
  };
  switch (hit.kind) {
  case kHitPointHook:
  case kHitLineHook:
  case kHitLineHookPoint:
  case kHitDirectionHook: {
    tj_hook *hook = nullptr;
    if (!GetHookRecord(hit.index, hook) || !hook) return -1;
    return symbolIndex(hook->linkedSymbol);
  }
  case kHitSourceMarker: {
    tj_source *marker = nullptr;
    if (!GetSourceMarkerRecord(hit.index, marker) || !marker) return -1;
    return symbolIndex(marker->linkedSymbol);
  }
  case kHitSymbolBox:
  case kHitSymbolFace:
    return symbolIndex(static_cast<const tj_symbol *>(hit.object));
  default:
    return -1;
  }
}

// Walks the list until an entry that names no record and returns the 1-based position of the last
// entry whose kind is in filter. With list {3, 1, -1}, where record 3 is a face and record 1 a
// hook, a hook filter gives 2; no match gives -1.
int TOJO::FindLastHitOfKinds(THitKindSet filter) const {
  if (!GetHitList()) return -1;
  int found = -1;
  for (int position = 1; position <= kHitListSize; ++position) {
    const int number = HitList[static_cast<std::size_t>(position - 1)];
    if (number < 1 || number > kHitRecordCount) break;
    const THitKind kind = HitRecords[static_cast<std::size_t>(number)].kind;
    if (HitKindSetHas(filter, kind)) found = position;
  }
  return found;
}

int TOJO::AddHitRecord(THitKind kind, const void *object, int index, int subIndex) {
  // The number returned is the record's, counting from 1; 0 means the table is full and nothing
  // was stored.
  if (HitCount >= kHitRecordCount) return 0;
  ++HitCount;
  tj_hit &hit = HitRecords[static_cast<std::size_t>(HitCount)];
  hit.kind = kind;
  hit.object = object;
  hit.index = index;
  hit.subIndex = subIndex;
  hit.x = hit.y = hit.z = 0;
  return HitCount;
}

// Reads h selection records (for h < 0, until the buffer ends) at a fixed stride of four words,
// taking word 3 as the name; this is the layout of an OpenGL hit record with one name. Names
// beyond kHitListSize are dropped but still counted in the result, and list entries past those
// written keep their old values.
int TOJO::ReadSelectionRecords(int h, std::array<std::int32_t, kHitListSize> &list) const {
  if (h == 0) return 0;
  int read = 0, written = 0;
  for (int k = 0; h < 0 || k < h; ++k) {
    // Stops before a record whose last word would fall past the buffer: with 16 words, k runs 0 to
    // 3.
    if (4 * k > kSelectionBufferSize - 4) break;
    const std::uint32_t name = SelectionBuffer[static_cast<std::size_t>(4 * k + 3)];
    if (written < kHitListSize) list[static_cast<std::size_t>(written++)] = static_cast<std::int32_t>(name);
    ++read;
  }
  return read;
}

// position must be 1..kHitListSize and is not checked. The cursor p is the position picked on the
// previous cycle, or -1. changed is true when something is picked now and nothing was before, when
// the pick is cleared, or when a different name sits at the old position; a cursor of 0 counts as
// none of these. Example: p = 2, fresh {5, 9}, position 1 gives c = 5, which differs from 9, so
// changed is true.
int TOJO::CompletePickCycle(const std::array<std::int32_t, kHitListSize> &fresh, int position,
                            bool &changed) {
  const int c = fresh[static_cast<std::size_t>(position - 1)];
  const int p = PickCycleCursor;
  int result = -1;
  if (c < 0) {
    changed = p > 0;
  } else {
    result = c;
    // Both entries come from the fresh list: a move between two items is no change.
    changed = p < 0 || (p > 0 && fresh[static_cast<std::size_t>(p - 1)] != c);
  }
  HitList = fresh;
  // The cursor keeps the position only when that entry names something.
  PickCycleCursor = HitList[static_cast<std::size_t>(position - 1)] >= 0 ? position : -1;
  return result;
}

} // namespace fendrel::scene3d
