/*
 * Holds the process's single set of aggregate tables and hands out their records by 1-based
 * number, throwing EConfigRangeError on a bad number or an unallocated table.
 * PrepareAggregateTables can build a cleared set as background work; AllocateAggregateTables frees
 * the current tables, takes that prepared set (or builds one on the spot), moves it in and logs
 * the sizes. Name, value and angle lookups are built lazily and tied to a generation counter that
 * InvalidateIndexes bumps, so every reset, allocation and free makes them rebuild.
 * ResetAggregateTables swaps in a fresh instance and is registered as a test state reset.
 */
#include "config/AggregateTables.h"

#include "core/BackgroundWork.h"
#include "core/Log.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <future>
#include <mutex>
#include <string>

namespace fendrel::config {

void AssignText(std::string &field, std::string_view text, std::size_t limit) {
  field = platform::Utf8Left(text, limit);
}

namespace {

// A function-local static, so the tables exist on first use; the pointer is returned by reference
// so that ResetAggregateTables can replace the object Aggregate() returns.
std::unique_ptr<TAggregateTables> &Instance() {
  static std::unique_ptr<TAggregateTables> tables = std::make_unique<TAggregateTables>();
  return tables;
}

// Every accessor reports its failures the same way, for example Source(301) throws "Range check
// error: source record 301".
[[noreturn]] void RangeError(const char *table, int n) {
  throw EConfigRangeError(std::string("Range check error: ") + table + " record " + std::to_string(n));
}

// Records are numbered from 1: n=1 reads table[0] and n=maximum reads table[maximum-1]. A null
// table, before allocation or after FreeAggregateTables, throws instead of being dereferenced.
template <class R> R &At(const std::unique_ptr<R[]> &table, int n, int maximum, const char *name) {
  if (!table || n < 1 || n > maximum) RangeError(name, n);
  return table[static_cast<std::size_t>(n - 1)];
}

// make_unique of an array value-initialises every record, so each table starts with its records'
// default fields.
template <class R> std::unique_ptr<R[]> NewTable(int count) {
  return std::make_unique<R[]>(static_cast<std::size_t>(count));
}

// A full set of cleared tables, made apart from the process's tables.
struct TTableSet {
  std::unique_ptr<AggregateHeader> header;
  std::unique_ptr<SourceRecord[]> sources;
  std::unique_ptr<HookRecord[]> hooks;
  std::unique_ptr<PhotometricTupleRecord[]> photometries;
  std::unique_ptr<AttributeRecord[]> attributes;
  std::unique_ptr<AttributeValueRecord[]> values;
  // Each constraint block is its own allocation, so ConstraintBlock checks that block's pointer
  // rather than a whole table.
  std::array<std::unique_ptr<ValueConstraintBlock>, kMaxConstraintBlocks> blocks;
  std::unique_ptr<ElementRecord[]> elements;
  std::unique_ptr<InsertConditionRecord[]> conditions;
  std::unique_ptr<GlobalAngleRecord[]> angles;
  std::unique_ptr<DrawingRecord[]> drawings;
  std::unique_ptr<AttributeValueStateRecord[]> valueStates;
};

// Always allocates every table at its limit, whatever the aggregate's size. It runs either on the
// caller inside AllocateAggregateTables or as the background work started by
// PrepareAggregateTables; an allocation failure throws out of it.
TTableSet NewTableSet() {
  TTableSet set;
  set.header = std::make_unique<AggregateHeader>();
  set.sources = NewTable<SourceRecord>(kMaxSources);
  set.hooks = NewTable<HookRecord>(kMaxHooks);
  set.photometries = NewTable<PhotometricTupleRecord>(kMaxPhotometries);
  set.attributes = NewTable<AttributeRecord>(kMaxAttributes);
  set.values = NewTable<AttributeValueRecord>(kMaxAttributeValues);
  for (auto &block : set.blocks)
    block = std::make_unique<ValueConstraintBlock>();
  set.elements = NewTable<ElementRecord>(kMaxElements);
  set.conditions = NewTable<InsertConditionRecord>(kMaxConditions);
  set.angles = NewTable<GlobalAngleRecord>(kMaxAngles);
  set.drawings = NewTable<DrawingRecord>(kMaxDrawings);
  set.valueStates = NewTable<AttributeValueStateRecord>(kMaxAttributes);
  return set;
}

// The set PrepareAggregateTables is making; taken (and so emptied) by AllocateAggregateTables.
std::mutex g_preparedMutex;
// Valid only between a PrepareAggregateTables and the next AllocateAggregateTables; read and
// written only under g_preparedMutex.
std::future<TTableSet> g_prepared;

void LogSize(core::TLogLines &lines, const char *label, long long bytes) {
  lines.push_back(std::string(label) + std::to_string(bytes));
}

} // namespace

TAggregateTables::TAggregateTables() = default;
TAggregateTables::~TAggregateTables() = default;

// Returns the current instance; ResetAggregateTables destroys it, so references must not be kept
// across a reset.
TAggregateTables &Aggregate() { return *Instance(); }

void ResetAggregateTables() { Instance() = std::make_unique<TAggregateTables>(); }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kAggregateTablesReset{platform::TStateLayer::kConfig, "config.AggregateTables",
                                                  [] { ResetAggregateTables(); }};
} // namespace

AggregateHeader &TAggregateTables::Header() {
  if (!header_) RangeError("header", 1);
  return *header_;
}
SourceRecord &TAggregateTables::Source(int n) { return At(sources_, n, kMaxSources, "source"); }
HookRecord &TAggregateTables::Hook(int n) { return At(hooks_, n, kMaxHooks, "hook"); }
PhotometricTupleRecord &TAggregateTables::Photometry(int n) {
  return At(photometries_, n, kMaxPhotometries, "photometry");
}
AttributeRecord &TAggregateTables::Attribute(int n) {
  return At(attributes_, n, kMaxAttributes, "attribute");
}
AttributeValueStateRecord &TAggregateTables::ValueState(int n) {
  return At(valueStates_, n, kMaxAttributes, "value state");
}
AttributeValueRecord &TAggregateTables::AttributeValue(int n) {
  return At(values_, n, kMaxAttributeValues, "attribute value");
}
ValueConstraintBlock &TAggregateTables::ConstraintBlock(int n) {
  if (n < 1 || n > kMaxConstraintBlocks || !blocks_[static_cast<std::size_t>(n - 1)])
    RangeError("constraint block", n);
  return *blocks_[static_cast<std::size_t>(n - 1)];
}
ElementRecord &TAggregateTables::Element(int n) { return At(elements_, n, kMaxElements, "element"); }
InsertConditionRecord &TAggregateTables::Condition(int n) {
  return At(conditions_, n, kMaxConditions, "element condition");
}
GlobalAngleRecord &TAggregateTables::Angle(int n) { return At(angles_, n, kMaxAngles, "angle"); }
DrawingRecord &TAggregateTables::Drawing(int n) { return At(drawings_, n, kMaxDrawings, "drawing"); }

// Counts return to their defaults, next-free indexes of 1 with symbolCount and blocksUsed at 0.
// The header's drawing count follows only if a header is allocated.
void TAggregateTables::ResetCounts() {
  counts = AggregateCounts{};
  if (header_) header_->drawingCount = 0;
  InvalidateIndexes();
}

// The name indexes are emptied outright, while the value indexes and angle actions notice the new
// generation_ on their next use.
void TAggregateTables::InvalidateIndexes() {
  ++generation_;
  declaredLimits.clear();
  attributeNames_ = {};
  elementNames_ = {};
  photometryNames_ = {};
}

// Returns the 1-based number of the first record with that name among records before count (the
// next free index), or 0. Records are added from index.coveredCount up to count-1, so a count
// going from 3 to 5 adds records 3 and 4. A hit is checked against the record itself; if it was
// renamed, the index is rebuilt once and the lookup repeated.
template <class R, class NameOf>
int TAggregateTables::FindIndexed(TFinderIndex &index, R *table, int count, std::string_view name,
                                  NameOf nameOf) {
  if (!table) return 0;
  if (count < 1) return 0;
  // A record is findable once the count has moved past it; a count that went back (a new
  // load) starts the index again.
  auto extend = [&] {
    if (count < index.coveredCount) index = {};
    for (int n = index.coveredCount; n < count; ++n)
      index.names.emplace(nameOf(table[n - 1]), n); // the first record of a name wins
    index.coveredCount = count;
  };
  extend();
  auto it = index.names.find(name);
  if (it == index.names.end()) return 0;
  if (nameOf(table[it->second - 1]) == name) return it->second;
  // A record was renamed behind the index: build it again from the records.
  index = {};
  extend();
  it = index.names.find(name);
  return it == index.names.end() ? 0 : it->second;
}

int TAggregateTables::FindAttributeIndexed(std::string_view code) {
  // Clamped so a count beyond the table never reads past it: 351 covers records 1 to 350.
  const int count = std::min(counts.attributeCount, kMaxAttributes + 1);
  return FindIndexed(attributeNames_, attributes_.get(), count, code,
                     [](const AttributeRecord &r) -> const std::string & { return r.code; });
}

int TAggregateTables::FindElementIndexed(std::string_view name) {
  const int count = std::min(counts.elementCount, kMaxElements + 1);
  return FindIndexed(elementNames_, elements_.get(), count, name,
                     [](const ElementRecord &r) -> const std::string & { return r.name; });
}

int TAggregateTables::FindPhotometryIndexed(std::string_view name) {
  const int count = std::min(counts.photometryCount, kMaxPhotometries + 1);
  return FindIndexed(photometryNames_, photometries_.get(), count, name,
                     [](const PhotometricTupleRecord &r) -> const std::string & { return r.name; });
}

// Returns the value's position within attribute a (1 to valueCount), or -1 when it is absent or
// the attribute has no values. With firstValue 10, a text found third returns 3, which is
// AttributeValue(12). Attribute(a) throws before a bad a can index valueIndexes_.
int TAggregateTables::FindValueIndexed(int a, std::string_view text) {
  AttributeRecord &attribute = Attribute(a);
  const int first = attribute.firstValue;
  const int count = std::min(attribute.valueCount, kMaxValuesPerAttribute);
  if (first < 1 || count < 1) return -1;
  // Sized on first use to kMaxAttributes+1 so that a indexes it directly; slot 0 stays unused.
  if (valueIndexes_.empty()) valueIndexes_.resize(kMaxAttributes + 1);
  TValueIndex &index = valueIndexes_[static_cast<std::size_t>(a)];
  auto build = [&] {
    index.values.clear();
    index.firstValue = first;
    index.valueCount = count;
    index.generation = generation_;
    // Also stops at the end of the values table, so a firstValue near 5000 indexes only the values
    // that exist.
    for (int n = 1; n <= count && first + n - 1 <= kMaxAttributeValues; ++n)
      index.values.emplace(values_[static_cast<std::size_t>(first + n - 2)].value, n);
  };
  // Rebuilt when the attribute's value range moved or the tables changed generation.
  if (index.firstValue != first || index.valueCount != count || index.generation != generation_) build();
  auto it = index.values.find(text);
  if (it == index.values.end()) return -1;
  // The same check against renamed records as in FindIndexed, followed by one rebuild.
  if (AttributeValue(first + it->second - 1).value == text) return it->second;
  build();
  it = index.values.find(text);
  return it == index.values.end() ? -1 : it->second;
}

// Inverts the global angles into, for each element, the list of angle number, entry number,
// rotation and factor that act on it. The whole list is rebuilt when the generation or the angle
// count changes, and entries naming elements outside 1 to 600 are skipped. A bad e, or no angle
// table, gives a shared empty list.
const std::vector<TAngleAction> &TAggregateTables::AngleActionsOf(int e) {
  static const std::vector<TAngleAction> none;
  if (e < 1 || e > kMaxElements || !angles_) return none;
  const int angleCount = std::min(counts.angleCount, kMaxAngles + 1);
  if (anglePairsGeneration_ != generation_ || anglePairsAngleCount_ != angleCount) {
    angleActions_.assign(kMaxElements + 1, {});
    for (int g = 1; g < angleCount; ++g) {
      const GlobalAngleRecord &angle = angles_[static_cast<std::size_t>(g - 1)];
      const int entries = std::min(angle.entryCount, kAngleEntries + 1);
      for (int j = 1; j < entries; ++j) {
        const int element = angle.elements[static_cast<std::size_t>(j - 1)];
        if (element >= 1 && element <= kMaxElements)
          angleActions_[static_cast<std::size_t>(element)].push_back(
              {g, j, &angle.rotations[static_cast<std::size_t>(j - 1)],
               angle.factors[static_cast<std::size_t>(j - 1)]});
      }
    }
    anglePairsGeneration_ = generation_;
    anglePairsAngleCount_ = angleCount;
  }
  return angleActions_[static_cast<std::size_t>(e)];
}

// While one prepared set is waiting, further calls do nothing; the lock keeps two callers from
// starting two builds.
void PrepareAggregateTables() {
  const std::lock_guard lock(g_preparedMutex);
  if (!g_prepared.valid()) g_prepared = core::StartBackgroundWork(NewTableSet);
}

// Frees the old tables first, so they are released before the new set is taken. It returns true;
// failures come as exceptions.
bool AllocateAggregateTables() {
  TAggregateTables &t = Aggregate();
  FreeAggregateTables();
  TTableSet set;
  {
    std::future<TTableSet> prepared;
    {
      const std::lock_guard lock(g_preparedMutex);
      // Moving the future out leaves g_prepared invalid, so the next PrepareAggregateTables starts
      // a new build.
      prepared = std::move(g_prepared);
    }
    // A failed allocation there raises here, as it would have here.
    set = prepared.valid() ? prepared.get() : NewTableSet();
  }
  t.header_ = std::move(set.header);
  t.sources_ = std::move(set.sources);
  t.hooks_ = std::move(set.hooks);
  t.photometries_ = std::move(set.photometries);
  t.attributes_ = std::move(set.attributes);
  t.values_ = std::move(set.values);
  t.blocks_ = std::move(set.blocks);
  t.elements_ = std::move(set.elements);
  t.conditions_ = std::move(set.conditions);
  t.angles_ = std::move(set.angles);
  t.drawings_ = std::move(set.drawings);
  t.valueStates_ = std::move(set.valueStates);
  // The indexes described the previous tables, so they are invalidated after the move.
  t.InvalidateIndexes();

  // Sizes are the `.cd` layout's record bytes times the table limits, not the memory in use.
  // Sorgenti, for example, logs 260 * 300 = 78000.
  core::TLogLines lines{"Grandezze LDS  -----------------------------------"};
  LogSize(lines, "Testata     : ", kHeaderBytes);
  LogSize(lines, "Sorgenti    : ", 1LL * kSourceBytes * kMaxSources);
  LogSize(lines, "Ganci       : ", 1LL * kHookBytes * kMaxHooks);
  LogSize(lines, "Fotometriche: ", 1LL * kPhotometryBytes * kMaxPhotometries);
  LogSize(lines, "Attributi   : ", 1LL * kAttributeBytes * kMaxAttributes);
  LogSize(lines, "Attributi I : ", 1LL * kValueStateBytes * kMaxAttributes);
  LogSize(lines, "Valori attr : ", 1LL * kAttributeValueBytes * kMaxAttributeValues);
  LogSize(lines, "Valori_cond : ", 1LL * kConstraintBlockBytes * kMaxConstraintBlocks);
  LogSize(lines, "Inserimenti : ", 1LL * kElementBytes * kMaxElements);
  LogSize(lines, "Condins     : ", 1LL * kConditionBytes * kMaxConditions);
  LogSize(lines, "Angoli      : ", 1LL * kAngleBytes * kMaxAngles);
  LogSize(lines, "Disegni     : ", 1LL * kDrawingBytes * kMaxDrawings);
  LogSize(lines, "1 sorgente  : ", kSourceBytes);
  LogSize(lines, "1 gancio    : ", kHookBytes);
  LogSize(lines, "1 fotom     : ", kPhotometryBytes);
  LogSize(lines, "1 attrib    : ", kAttributeBytes);
  LogSize(lines, "1 valore at : ", kAttributeValueBytes);
  LogSize(lines, "1 inserim   : ", kElementBytes);
  LogSize(lines, "1 condins   : ", kConditionBytes);
  LogSize(lines, "1 angolo    : ", kAngleBytes);
  LogSize(lines, "1 tipocompo : ", 1);
  core::LogProc(lines);
  return true;
}

// Leaves every accessor throwing until the next allocation, and leaves counts untouched. The value
// indexes and angle actions are cleared as well, since the angle actions point into the freed
// angles.
bool FreeAggregateTables() {
  TAggregateTables &t = Aggregate();
  t.header_.reset();
  t.sources_.reset();
  t.hooks_.reset();
  t.photometries_.reset();
  t.attributes_.reset();
  t.values_.reset();
  for (auto &block : t.blocks_)
    block.reset();
  t.elements_.reset();
  t.conditions_.reset();
  t.angles_.reset();
  t.drawings_.reset();
  t.valueStates_.reset();
  t.valueIndexes_.clear();
  t.angleActions_.clear();
  t.InvalidateIndexes();
  return true;
}

// Allocated() is checked first, so Header() cannot throw here; with no tables the result is false.
bool IsRuleBased() {
  TAggregateTables &t = Aggregate();
  return t.Allocated() && t.Header().ruleBased != 0;
}

} // namespace fendrel::config
