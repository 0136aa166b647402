/*
 * Keeps one process-wide TInstanceStore and the list operations on it. Records are taken from the
 * graphics kernel's SafeGetMem, built in place and handed back through TRecordDeleter, so each
 * list owns its records through unique_ptr. The generic list helpers are instantiated here for the
 * six record types. The angle and attribute accessors check each 1-based number against both the
 * fixed 300-entry arrays and the aggregate's counts. Preparing a working instance needs the
 * instance, the current luminaire type and an allocated aggregate, and builds the light sources
 * last.
 */
#include "photometry/InstanceStore.h"

#include "config/AggregateTables.h"
#include "config/ModelOperations.h"
#include "core/Log.h"
#include "core/TextLookup.h"
#include "graphics/kernel/GrState.h"
#include "photometry/InstanceGeometry.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <new>

namespace fendrel::photometry {

namespace {

// Prompt texts by number: 3691 when a new list record cannot be allocated, 9531 when an angle
// number is refused.
constexpr int kNewRecordFailedText = 3691;
constexpr int kAngleRefusedText = 9531;

// InstanceStore hands out this object; ResetInstanceStore replaces it with a fresh one, and every
// record it held is freed through its deleter.
TInstanceStore g_store;

// The memory comes from SafeGetMem and is value-initialised with placement new, which matches
// TRecordDeleter's explicit destructor call and SafeFreeMem. A failed SafeGetMem raises
// std::bad_alloc: NewListRecord catches it, while InstAllocInstance and AllocProjectListRecord
// pass it on.
template <class T> TRecordRef<T> NewRecord() {
  void *memory = nullptr;
  if (!graphics::SafeGetMem(memory, sizeof(T))) throw std::bad_alloc();
  return TRecordRef<T>(new (memory) T{});
}

// A 1-based number of the angle or attribute-value arrays, and an aggregate whose count
// (records 1 .. count - 1) fits them.
bool WithinBounds(int n, int count) { return n >= 1 && n <= kInstanceValues && count - 1 <= kInstanceValues; }

// Without an allocated aggregate both counts are 1, so WithinBounds' count test passes (1 - 1 = 0
// <= 300) and only the number itself is checked.
int AngleCount() {
  config::TAggregateTables &t = config::Aggregate();
  return t.Allocated() ? t.counts.angleCount : 1;
}
int AttributeCount() {
  config::TAggregateTables &t = config::Aggregate();
  return t.Allocated() ? t.counts.attributeCount : 1;
}

// n is the first empty slot, else the list's end, so freed slots are reused before the list grows.
// AllocProjectListRecord refuses only negative indexes, which FirstFreeListIndex does not give, so
// this failure path is in practice reached through std::bad_alloc.
template <class T> bool NewListRecord(TProjectList<T> &list, int &n) {
  n = FirstFreeListIndex(list);
  try {
    if (AllocProjectListRecord(n, list)) return true;
  } catch (const std::bad_alloc &) {
  }
  core::ShowPromptMessage(core::TradText(kNewRecordFailedText));
  n = -1;
  return false;
}

// Returns silently at the first missing piece. Otherwise it resets the position and rotations,
// sets the placement from the header and optionally copies two header integers. It then stores the
// attribute values and the angles before building the sources with the calculation switched on
// (true).
void PrepareWorkInstance(int number, bool copyHeaderIntegers) {
  TLuminaireInstance *instance = nullptr;
  LuminaireTypeRecord *type = nullptr;
  // InstGetInstance answers true with a null record for a working instance that was never
  // allocated, hence the null test.
  if (!InstGetInstance(number, instance) || !instance) return;
  if (!InstGetLuminaireType(g_store.currentLuminaireType, type)) return;
  if (!config::Aggregate().Allocated()) return;
  instance->luminaireType = g_store.currentLuminaireType;
  instance->position = {};
  instance->rotationZ = instance->rotationY = instance->rotationX = 0;
  instance->placement = PlacementOfHeader();
  if (copyHeaderIntegers) {
    const config::AggregateHeader &header = config::Aggregate().Header();
    instance->headerIntegers = {header.descriptionTextId, header.runTimeFlags};
  }
  InstStoreAttributeValues(*instance);
  InstSetAnglesToCurrent(*instance);
  InstBuildSources(*instance, true);
}

} // namespace

// The reverse of NewRecord: the record is destroyed in place first, then its memory goes back to
// the kernel.
template <class T> void TRecordDeleter<T>::operator()(T *record) const {
  if (!record) return;
  record->~T();
  void *memory = record;
  graphics::SafeFreeMem(memory);
}

template <class T> bool GetProjectListRecord(int index, const TProjectList<T> &list, T *&record) {
  record = nullptr;
  if (index < 0 || static_cast<std::size_t>(index) >= list.records.size()) return false;
  record = list.records[static_cast<std::size_t>(index)].get();
  return record != nullptr;
}

// A filled slot is kept untouched. The record is made before the resize, so a failed NewRecord
// leaves the list as it was. Example: index 5 on a two-slot list grows it to six slots, and slots
// 2 to 4 stay empty.
template <class T> bool AllocProjectListRecord(int index, TProjectList<T> &list) {
  if (index < 0) return false;
  const auto i = static_cast<std::size_t>(index);
  if (i < list.records.size() && list.records[i]) return true;
  TRecordRef<T> record = NewRecord<T>();
  if (list.records.size() <= i) list.records.resize(i + 1);
  list.records[i] = std::move(record);
  return true;
}

// Resetting the slot destroys the record but keeps the slot, so the other records' indexes stay
// valid; the list never shrinks here.
template <class T> bool FreeProjectListRecord(int index, TProjectList<T> &list) {
  if (index < 0) return false;
  if (static_cast<std::size_t>(index) < list.records.size())
    list.records[static_cast<std::size_t>(index)].reset();
  return true;
}

// Example: slots [A, empty, B] give 1; slots [A, B] give 2.
template <class T> int FirstFreeListIndex(const TProjectList<T> &list) {
  for (std::size_t i = 0; i < list.records.size(); ++i)
    if (!list.records[i]) return static_cast<int>(i);
  return static_cast<int>(list.records.size());
}

// NOLINTBEGIN(bugprone-macro-parentheses): T is a template argument, where parentheses cannot go.
#define FENDREL_PROJECT_LIST(T)                                                                              \
  template struct TRecordDeleter<T>;                                                                         \
  template bool GetProjectListRecord<T>(int, const TProjectList<T> &, T *&);                                 \
  template bool AllocProjectListRecord<T>(int, TProjectList<T> &);                                           \
  template bool FreeProjectListRecord<T>(int, TProjectList<T> &);                                            \
  template int FirstFreeListIndex<T>(const TProjectList<T> &);
// NOLINTEND(bugprone-macro-parentheses)
FENDREL_PROJECT_LIST(TLuminaireInstance)
FENDREL_PROJECT_LIST(LuminaireTypeRecord)
FENDREL_PROJECT_LIST(PhotometryEntryRecord)
FENDREL_PROJECT_LIST(ProjectArea)
FENDREL_PROJECT_LIST(AreaGeometry)
FENDREL_PROJECT_LIST(ProjectItem)
#undef FENDREL_PROJECT_LIST

TInstanceStore &InstanceStore() { return g_store; }

// Assigning a fresh store also frees both working instances.
void ResetInstanceStore() { g_store = TInstanceStore{}; }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kInstanceStoreReset{platform::TStateLayer::kPhotometry,
                                                "photometry.InstanceStore", [] { ResetInstanceStore(); }};
} // namespace

// Working instances are separate references, not list slots; a filled one answers false and is not
// replaced. Any other negative n is refused.
bool InstAllocInstance(int n) {
  if (n == kWorkingInstance || n == kWorkingInstance2) {
    TInstanceRef &ref = n == kWorkingInstance ? g_store.working1 : g_store.working2;
    if (ref) return false;
    ref = NewRecord<TLuminaireInstance>();
    return true;
  }
  if (n < 0) return false;
  return AllocProjectListRecord(n, g_store.instances);
}

// For a working instance the answer is true even when its record is null, so callers must test the
// pointer.
bool InstGetInstance(int n, TLuminaireInstance *&record) {
  record = nullptr;
  if (n == kWorkingInstance || n == kWorkingInstance2) {
    record = (n == kWorkingInstance ? g_store.working1 : g_store.working2).get();
    return true;
  }
  return GetProjectListRecord(n, g_store.instances, record);
}

// Freeing a working instance always answers true, whether or not it was allocated.
bool InstFreeInstance(int n) {
  if (n == kWorkingInstance || n == kWorkingInstance2) {
    (n == kWorkingInstance ? g_store.working1 : g_store.working2).reset();
    return true;
  }
  return FreeProjectListRecord(n, g_store.instances);
}

bool InstGetLuminaireType(int n, LuminaireTypeRecord *&record) {
  return GetProjectListRecord(n, g_store.luminaireTypes, record);
}
bool InstAllocLuminaireType(int n) { return AllocProjectListRecord(n, g_store.luminaireTypes); }
bool InstGetPhotometryEntry(int n, PhotometryEntryRecord *&record) {
  return GetProjectListRecord(n, g_store.photometryEntries, record);
}
bool InstAllocPhotometryEntry(int n) { return AllocProjectListRecord(n, g_store.photometryEntries); }
bool InstNewLuminaireType(int &n) { return NewListRecord(g_store.luminaireTypes, n); }
bool InstNewPhotometryEntry(int &n) { return NewListRecord(g_store.photometryEntries, n); }
bool GetProjectArea(int n, ProjectArea *&record) { return GetProjectListRecord(n, g_store.areas, record); }
bool GetAreaGeometry(int n, AreaGeometry *&record) {
  return GetProjectListRecord(n, g_store.areaGeometries, record);
}
bool GetProjectItem(int n, ProjectItem *&record) { return GetProjectListRecord(n, g_store.items, record); }
bool GetAreaUserSurface(const AreaGeometry &geometry, int n, UserSurfaceRecord *&record) {
  record = nullptr;
  if (n < 0 || static_cast<std::size_t>(n) >= geometry.userSurfaces.size()) return false;
  record = geometry.userSurfaces[static_cast<std::size_t>(n)].get();
  return record != nullptr;
}

void ClearInstanceList() { ClearProjectList(g_store.instances); }
void ClearLuminaireTypeList() { ClearProjectList(g_store.luminaireTypes); }
void ClearPhotometryEntryList() { ClearProjectList(g_store.photometryEntries); }
void ClearAreaList() { ClearProjectList(g_store.areas); }
void ClearAreaGeometryList() {
  for (auto &geometry : g_store.areaGeometries.records)
    if (geometry) geometry->userSurfaces.clear();
  ClearProjectList(g_store.areaGeometries);
}
void ClearProjectItemList() { ClearProjectList(g_store.items); }

// Angle n lives at index n - 1 (angle 1 at angles[0]). Each refused call logs and shows its prompt
// again.
double InstGetAngolo(int n, const TLuminaireInstance &instance) {
  if (!WithinBounds(n, AngleCount())) {
    core::LogLine("InstGetAngolo: errore !! Richiesto angolo " + std::to_string(n));
    core::ShowPromptMessage(core::TradText(kAngleRefusedText));
    return 0;
  }
  return instance.angles[static_cast<std::size_t>(n - 1)];
}

void InstPutAngolo(int n, TLuminaireInstance &instance, double value) {
  if (!WithinBounds(n, AngleCount())) {
    core::LogLine("InstPutAngolo: errore !! Richiesto angolo " + std::to_string(n));
    core::ShowPromptMessage(core::TradText(kAngleRefusedText));
    return;
  }
  instance.angles[static_cast<std::size_t>(n - 1)] = value;
}

// A refused number still answers true; callers tell it apart by the index -1 and the empty text.
bool InstGetAttributeValue(int a, const TLuminaireInstance &instance, std::int32_t &index,
                           std::string &text) {
  index = -1;
  text.clear();
  if (!WithinBounds(a, AttributeCount())) return true;
  index = instance.valueIndexes[static_cast<std::size_t>(a - 1)];
  text = instance.valueTexts[static_cast<std::size_t>(a - 1)];
  return true;
}

// platform::Utf8Left limits the stored text to 255.
void InstPutAttributeValue(int a, TLuminaireInstance &instance, std::int32_t index, const std::string &text) {
  if (!WithinBounds(a, AttributeCount())) return;
  instance.valueIndexes[static_cast<std::size_t>(a - 1)] = index;
  instance.valueTexts[static_cast<std::size_t>(a - 1)] = platform::Utf8Left(text, 255);
}

// Runs over attributes 1 .. count - 1, so record 0 is never stored; with a count of 4, attributes
// 1, 2 and 3 are stored. Each index is looked up from the current value's text.
void InstStoreAttributeValues(TLuminaireInstance &instance) {
  config::TAggregateTables &t = config::Aggregate();
  if (!t.Allocated()) return;
  for (int a = 1; a < t.counts.attributeCount; ++a) {
    const std::string text = t.Attribute(a).currentValue;
    InstPutAttributeValue(a, instance, config::FindAttributeValueIndex(a, text), text);
  }
}

// Each angle takes the angle of its first rotation entry.
void InstSetAnglesToCurrent(TLuminaireInstance &instance) {
  config::TAggregateTables &t = config::Aggregate();
  if (!t.Allocated()) return;
  for (int i = 1; i < t.counts.angleCount; ++i)
    InstPutAngolo(i, instance, t.Angle(i).rotations[0].angle);
}

void InstSetAnglesToDefault(TLuminaireInstance &instance) {
  config::TAggregateTables &t = config::Aggregate();
  if (!t.Allocated()) return;
  for (int i = 1; i < t.counts.angleCount; ++i)
    InstPutAngolo(i, instance, t.Angle(i).defaultValue);
}

// The value returned is the aggregate's text at the stored index, not the instance's stored text.
// An attribute resolves only if it is a source-kind attribute with a stored index of 1 or more
// whose value lookup succeeds. The scan after the given attribute may test it a second time.
bool InstFindLampValue(const TLuminaireInstance &instance, int attribute, int &found, std::string &text) {
  found = -1;
  text.clear();
  config::TAggregateTables &t = config::Aggregate();
  if (!t.Allocated()) return false;
  const auto resolves = [&](int a) {
    if (a < 1 || a >= t.counts.attributeCount || t.Attribute(a).kind != config::akSorgente) return false;
    std::int32_t index = -1;
    std::string stored;
    InstGetAttributeValue(a, instance, index, stored);
    std::uint8_t selectable = 0;
    std::string value;
    if (index < 1 || !config::GetAttributeValue(a, index, value, selectable)) return false;
    found = a;
    text = value;
    return true;
  };
  if (resolves(attribute)) return true;
  for (int a = 1; a < t.counts.attributeCount; ++a)
    if (resolves(a)) return true;
  return false;
}

// Example: with no aggregate, or an all-zero header block, the result is the identity matrix; any
// nonzero entry keeps the header's matrix unchanged.
TMatrix4 PlacementOfHeader() {
  TMatrix4 m{};
  if (config::Aggregate().Allocated()) m = config::Aggregate().Header().transform;
  bool zero = true;
  for (const auto &row : m.m)
    for (const double v : row)
      zero = zero && v == 0;
  if (zero)
    for (int i = 0; i < 4; ++i)
      m.m[i][i] = 1;
  return m;
}

// Both working instances copy the header integers.
void InstPreparePrimaryWorkInstance() { PrepareWorkInstance(kWorkingInstance, true); }
void InstPrepareSecondaryWorkInstance() { PrepareWorkInstance(kWorkingInstance2, true); }

// Acts directly on the caller's record without a store lookup: luminaire type 0, default angles
// instead of current ones, and sources built with the calculation switched off (false).
void InstInitFromAggregate(TLuminaireInstance &instance) {
  if (!config::Aggregate().Allocated()) return;
  instance.luminaireType = 0;
  instance.position = {};
  instance.rotationZ = instance.rotationY = instance.rotationX = 0;
  instance.placement = PlacementOfHeader();
  InstStoreAttributeValues(instance);
  InstSetAnglesToDefault(instance);
  InstBuildSources(instance, false);
}

} // namespace fendrel::photometry
