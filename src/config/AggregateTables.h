// The configuration arrays: the global 1-based tables of the loaded aggregate, their counts
// and the globals kept beside them. The calculation session allocates them once
// (AllocateAggregateTables) and frees them at its end; the aggregate compiler and the `.cd`
// reader fill them; the rule engine, host functions, part list, instances, scene, export and
// main window read and write them in place through Aggregate().
//
// Record access is range-checked: an index outside 1..maximum (or a table not allocated)
// throws EConfigRangeError. Allocation gives cleared records; a loader clears a record
// (ClearRecord) before filling it, so nothing of an earlier aggregate survives.
#pragma once

#include "config/AggregateRecords.h"

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fendrel::config {

// The model's exception: an index outside its table.
class EConfigRangeError : public std::out_of_range {
public:
  using std::out_of_range::out_of_range;
};

// Name → first record number, for the finders. Looked up without building a key string.
struct TNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using TNameIndex = std::unordered_map<std::string, int, TNameHash, std::equal_to<>>;

// An entry of a global angle acting on an element: the angle and entry numbers, the entry's
// rotation record (its angle changes at run time) and its factor.
struct TAngleAction {
  int angle = 0;
  int entry = 0;
  const RotationRecord *rotation = nullptr;
  double factor = 1;
};

// The generation loop as the value-constraint check runs it; null until the rule engine sets it.
using TGenerationHook = std::function<void()>;

class TAggregateTables {
public:
  TAggregateTables();
  ~TAggregateTables();
  TAggregateTables(const TAggregateTables &) = delete;
  TAggregateTables &operator=(const TAggregateTables &) = delete;

  bool Allocated() const { return header_ != nullptr; }

  // --- range-checked record access (1-based) ---
  AggregateHeader &Header();
  SourceRecord &Source(int n);
  HookRecord &Hook(int n);
  PhotometricTupleRecord &Photometry(int n);
  AttributeRecord &Attribute(int n);
  AttributeValueStateRecord &ValueState(int n);
  AttributeValueRecord &AttributeValue(int n);
  // Block n (1..350) of the block table; blocks are allocated one by one.
  ValueConstraintBlock &ConstraintBlock(int n);
  ElementRecord &Element(int n);
  InsertConditionRecord &Condition(int n);
  GlobalAngleRecord &Angle(int n);
  DrawingRecord &Drawing(int n);

  AggregateCounts counts;

  // --- globals of the aggregate ---
  std::string queryKey; // "QUERY_ITA" and so on, at most 9 characters
  std::string descrKey; // "DESCR_ITA" and so on
  std::uint8_t languageKeyIndex = 0;
  std::array<TLdsFotomAttiva, 101> Lds_fotom_attiva;
  std::array<TCatLato, 4> CAT_Lati;
  TGenerationHook GenerationHook;
  std::string partListLineValue;   // the part list's current line value
  std::string partListPictureName; // and its picture name
  // Set by the element-group scan: the lamp type (TIPOLAMP's value) and the group angle.
  std::string partListLampTypeValue;
  int partListGroupAngle = 0;

  // The limits a measure attribute was loaded with, noted when its constraints formula first
  // runs: each run starts from them, so a limit the formula leaves unset is the declared one,
  // not one an earlier configuration set (the event formulas keep it, by attribute number).
  struct TMeasureLimits {
    double minValue = 0, maxValue = 0;
  };
  std::unordered_map<int, TMeasureLimits> declaredLimits;

  // --- load support ---
  // The counts of a new load (each table count 1, the SYMBOL and blocks-used counts and the
  // header's drawing count 0); the name indexes start again.
  void ResetCounts();
  // After records were filled without the counts moving through them one by one (a `.cd`
  // read): the name, value and angle indexes are built again on their next use, and the
  // declared limits are noted again.
  void InvalidateIndexes();

  // --- indexes of the finders (kept in step with the counts) ---
  int FindAttributeIndexed(std::string_view code);
  int FindElementIndexed(std::string_view name);
  int FindPhotometryIndexed(std::string_view name);
  // Value number of text among the values of attribute a, -1 when none.
  int FindValueIndexed(int a, std::string_view text);
  // For element e: the angles' entries that act on it, in angle then entry order; built
  // again when the angle count moves or the indexes are invalidated.
  const std::vector<TAngleAction> &AngleActionsOf(int e);

private:
  friend bool AllocateAggregateTables();
  friend bool FreeAggregateTables();

  struct TFinderIndex {
    TNameIndex names;
    int coveredCount = 1; // records 1 .. coveredCount - 1 are in the index
  };
  template <class R, class NameOf>
  int FindIndexed(TFinderIndex &index, R *table, int count, std::string_view name, NameOf nameOf);

  struct TValueIndex {
    int firstValue = 0, valueCount = -1;
    std::uint64_t generation = 0;
    TNameIndex values;
  };

  std::unique_ptr<AggregateHeader> header_;
  std::unique_ptr<SourceRecord[]> sources_;
  std::unique_ptr<HookRecord[]> hooks_;
  std::unique_ptr<PhotometricTupleRecord[]> photometries_;
  std::unique_ptr<AttributeRecord[]> attributes_;
  std::unique_ptr<AttributeValueStateRecord[]> valueStates_;
  std::unique_ptr<AttributeValueRecord[]> values_;
  std::array<std::unique_ptr<ValueConstraintBlock>, kMaxConstraintBlocks> blocks_;
  std::unique_ptr<ElementRecord[]> elements_;
  std::unique_ptr<InsertConditionRecord[]> conditions_;
  std::unique_ptr<GlobalAngleRecord[]> angles_;
  std::unique_ptr<DrawingRecord[]> drawings_;

  std::uint64_t generation_ = 1;
  TFinderIndex attributeNames_, elementNames_, photometryNames_;
  std::vector<TValueIndex> valueIndexes_; // per attribute, [a]
  std::vector<std::vector<TAngleAction>> angleActions_;
  std::uint64_t anglePairsGeneration_ = 0;
  int anglePairsAngleCount_ = -1;
};

// The configuration arrays of the process.
TAggregateTables &Aggregate();
// Frees the tables and puts every global back to its starting state (tests).
void ResetAggregateTables();

// Clears the tables' pointers, allocates every table and the 350 constraint blocks with
// cleared records and writes the sizes to the application log. Always true. Takes the tables
// PrepareAggregateTables made, when there are.
bool AllocateAggregateTables();
// Starts making a set of cleared tables on a thread of its own (some 13 MB the start would
// otherwise clear on its own thread), for the next AllocateAggregateTables to take; nothing
// when a set is already on its way. Without a thread to spare, that allocation makes them.
void PrepareAggregateTables();
// Frees every table and block; a table not allocated is skipped. Always true.
bool FreeAggregateTables();

// Puts a record back to its cleared state.
template <class R> void ClearRecord(R &record) { record = R{}; }

// The header's rule-based flag; false while the tables are not allocated.
bool IsRuleBased();

} // namespace fendrel::config
