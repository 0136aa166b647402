// The in-memory table under every table of the system: typed nullable fields, several
// sorted indexes (unique, primary, descending, case-insensitive text), key search and nearest
// key, ranges, a filter, bookmarks, master-detail links, the data-set state machine
// (browse, edit, insert) with its before/after hooks, and saving and loading all rows for the
// table cache files. TK9Table and TK9Query derive from it; plain memory tables use it as is.
//
// Hooks: each Do... method is a slot that a derived table overrides; the base slot calls the
// matching handler of Events(), which owners may set. Errors raise EDatabaseError.
#pragma once

#include "db/DbError.h"
#include "db/FieldTypes.h"
#include "db/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fendrel::db {

struct TFieldDef {
  std::string name;
  TFieldType dataType = ftUnknown;
  int size = 0;
  bool required = false;
  bool readOnly = false;
  // Text of the value a new row starts with (converted to the field's type); empty: none.
  std::string defaultExpression;
};

enum TIndexOption : std::uint8_t {
  ixPrimary = 1,
  ixUnique = 2,
  ixDescending = 4,
  ixCaseInsensitive = 8,
};
using TIndexOptions = std::uint8_t;

struct TIndexDef {
  std::string name;
  std::string fields; // field names joined by ";"
  TIndexOptions options = 0;
};

enum TDataSetState : std::uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TMemTablePerformance : std::uint8_t { mtpfFast, mtpfBalanced, mtpfSmall };

// Notifications for data-aware controls.
enum class TDataEvent : std::uint8_t { FieldChange, RecordChange, DataSetChange, DataSetScroll, UpdateState };

// Identifies one row for as long as it stays in memory.
struct TBookmark {
  std::uint64_t id = 0;
  bool IsEmpty() const { return id == 0; }
  bool operator==(const TBookmark &) const = default;
};

class TMemTable;
class TMemFilter;
struct TMemIndex;
struct TMemRecord;

// A light handle on one field of an open table; reads the current row (or the edit buffer).
class TField {
public:
  TField() = default;
  TField(TMemTable *table, int index) : table_(table), index_(index) {}

  explicit operator bool() const { return table_ != nullptr; }
  int Index() const { return index_; }
  const TFieldDef &Def() const;
  const std::string &FieldName() const { return Def().name; }
  TFieldType DataType() const { return Def().dataType; }

  const TValue &Value() const;
  bool IsNull() const { return Value().IsNull(); }
  std::string AsString() const;
  std::int64_t AsInteger() const { return Value().ToInt(); }
  double AsFloat() const { return Value().ToFloat(); }
  bool AsBoolean() const { return Value().ToBool(); }
  TDateTime AsDateTime() const;

  // Only in edit or insert state; the value is converted to the field's type.
  void SetValue(const TValue &value);
  void SetAsString(std::string_view text) { SetValue(TValue(text)); }
  void Clear() { SetValue(TValue()); }

  bool ReadOnly() const { return Def().readOnly; }
  void SetReadOnly(bool readOnly);

private:
  TMemTable *table_ = nullptr;
  int index_ = -1;
};

struct TMemTableEvents {
  using THandler = std::function<void(TMemTable &)>;
  THandler BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  THandler BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
  THandler BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  THandler OnNewRecord;
  // Record filter: false hides the current row while Filtered is on.
  std::function<bool(TMemTable &)> OnFilterRecord;
  std::function<void(TMemTable &, TDataEvent)> OnDataEvent;
};

class TMemTable {
public:
  explicit TMemTable(std::string name = {});
  virtual ~TMemTable();
  TMemTable(const TMemTable &) = delete;
  TMemTable &operator=(const TMemTable &) = delete;

  const std::string &Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Structure, set while closed (the open builds the fields and indexes from it).
  std::vector<TFieldDef> &FieldDefs() { return fieldDefs_; }
  const std::vector<TFieldDef> &FieldDefs() const { return fieldDefs_; }
  std::vector<TIndexDef> &IndexDefs() { return indexDefs_; }
  const std::vector<TIndexDef> &IndexDefs() const { return indexDefs_; }
  TMemTablePerformance Performance() const { return performance_; }
  void SetPerformance(TMemTablePerformance p) { performance_ = p; }
  // Indexes made for index field names without a matching definition compare text without
  // regard to case when this is set.
  bool CaseInsensitiveKeys() const { return caseInsensitiveKeys_; }
  void SetCaseInsensitiveKeys(bool on) { caseInsensitiveKeys_ = on; }

  // Life cycle.
  void Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }
  TDataSetState State() const { return state_; }

  // Fields of the open table. Names are matched without regard to case.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const TFieldDef &FieldDefAt(int index) const { return fields_[static_cast<std::size_t>(index)]; }
  int FieldIndex(std::string_view name) const;
  TField FindField(std::string_view name);
  TField FieldByName(std::string_view name); // raises "Field 'X' not found"
  TField Fields(int index) { return TField(this, index); }
  const TValue &GetValue(int field) const;
  void SetValue(int field, const TValue &value);
  void SetFieldReadOnly(int field, bool readOnly);
  // The default of a field of the open table (its text, converted when a row starts).
  void SetFieldDefault(int field, std::string text);
  // For loaders: stores a value in the edit buffer without the read-only check, moving it
  // when it already has the field's kind. Raises when it does not convert.
  void LoadFieldValue(int field, TValue &&value);
  bool Modified() const { return modified_; }

  // Navigation over the rows in the current order, restricted by range, master and filter.
  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const;
  int RecordCount() const;
  int RecNo() const; // 1-based; 0 without a current row
  bool HasCurrentRecord() const { return cur_ != nullptr; }
  // Every row in memory, whatever the range, master link and filter.
  int TotalRecordCount() const { return static_cast<int>(records_.size()); }

  // Editing.
  void Append();
  void Insert() { Append(); }
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  // Posts a modified edit, cancels an unmodified one.
  void CheckBrowseMode();
  virtual void EmptyTable();

  // Current index: by field names (";"-separated) or by the name of a definition.
  const std::string &IndexFieldNames() const { return indexFieldNames_; }
  virtual void SetIndexFieldNames(const std::string &names);
  const std::string &IndexName() const { return indexName_; }
  void SetIndexName(const std::string &name);
  // Field names of the current index (empty without one).
  std::vector<std::string> CurrentIndexFields() const;

  // Key search on the current index: FindKey needs an equal row (a partial key matches its
  // leading fields); FindNearest goes to the first row at or after the key, or to the last
  // row. Key values are converted to the fields' types; one that cannot be raises.
  virtual bool FindKey(const TValues &keys);
  virtual bool FindNearest(const TValues &keys);
  // Range on the current index, both ends included; partial keys allowed.
  virtual void SetRange(const TValues &start, const TValues &end);
  void CancelRange();
  bool RangeActive() const { return rangeActive_; }
  const TValues &RangeStart() const { return rangeStart_; }
  const TValues &RangeEnd() const { return rangeEnd_; }

  // Filter: a condition text (comparisons, AND, OR, NOT, IS NULL, LIKE, IN) and a switch.
  const std::string &Filter() const { return filterText_; }
  virtual void SetFilterText(const std::string &text);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);
  bool FilterCaseInsensitive() const { return filterCaseInsensitive_; }
  void SetFilterCaseInsensitive(bool on);

  // Master-detail: the rows shown are those whose leading index fields equal the master's
  // MasterFields values.
  void SetMasterSource(TMemTable *master);
  TMemTable *MasterSource() const { return master_; }
  const std::string &MasterFields() const { return masterFields_; }
  void SetMasterFields(const std::string &fields);

  TBookmark GetBookmark() const;
  bool BookmarkValid(const TBookmark &bookmark) const;
  // False (cursor unchanged) when the row is no longer in memory.
  bool GotoBookmark(const TBookmark &bookmark);

  void DisableControls() { ++disableCount_; }
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  TMemTableEvents &Events() { return events_; }

  // Loading rows: while a bulk append runs, appended rows skip index upkeep and unique checks;
  // the indexes are rebuilt when next needed.
  void BeginBulkAppend();
  void EndBulkAppend();
  bool InBulkAppend() const { return bulkAppend_; }
  // Puts the cursor on the row whose fields (";"-separated names) equal keys, through an
  // index on those fields, without changing the current index or calling hooks.
  bool LocateKey(const std::string &fieldNames, const TValues &keys);

  // All field definitions and rows in our versioned binary form (checksummed).
  std::string SaveToBinary() const;
  // Replaces the rows by those of the bytes. The bytes' fields must match the open table's
  // fields by name and type. False, with a reason and the table unchanged, for bytes that are
  // damaged or do not fit.
  bool LoadFromBinary(std::string_view bytes, std::string &error);

protected:
  // Slots of the data-set layer; the base ones call the handlers of Events().
  virtual void DoBeforeOpen() { Fire(events_.BeforeOpen); }
  virtual void DoAfterOpen() { Fire(events_.AfterOpen); }
  virtual void DoBeforeClose() { Fire(events_.BeforeClose); }
  virtual void DoAfterClose() { Fire(events_.AfterClose); }
  virtual void DoBeforeInsert() { Fire(events_.BeforeInsert); }
  virtual void DoAfterInsert() { Fire(events_.AfterInsert); }
  virtual void DoBeforeEdit() { Fire(events_.BeforeEdit); }
  virtual void DoAfterEdit() { Fire(events_.AfterEdit); }
  virtual void DoBeforePost() { Fire(events_.BeforePost); }
  virtual void DoAfterPost() { Fire(events_.AfterPost); }
  virtual void DoBeforeCancel() { Fire(events_.BeforeCancel); }
  virtual void DoAfterCancel() { Fire(events_.AfterCancel); }
  virtual void DoBeforeDelete() { Fire(events_.BeforeDelete); }
  virtual void DoAfterDelete() { Fire(events_.AfterDelete); }
  virtual void DoBeforeScroll() { Fire(events_.BeforeScroll); }
  virtual void DoAfterScroll() { Fire(events_.AfterScroll); }
  virtual void DoOnNewRecord() { Fire(events_.OnNewRecord); }
  // The master's current row changed (or it opened or closed).
  virtual void MasterChanged();
  virtual void DataEvent(TDataEvent event);

private:
  friend class TField;
  friend class TMemFilter;

  void Fire(const TMemTableEvents::THandler &h) {
    if (h) h(*this);
  }
  void CheckActive() const;
  void InternalOpen();
  void InternalClose();
  void ResolveFieldMap();
  TMemIndex *SelectIndexFor(const std::string &fieldNames, bool create);
  void ChooseCurrentIndex();
  void SwitchIndex(std::string name, std::string fieldNames);
  void EnsureClean(TMemIndex &index) const;
  void MarkAllIndexesDirty();
  void IndexInsert(TMemRecord *record);
  void IndexRemove(TMemRecord *record);
  void CheckUnique(const TMemRecord *self, const TValue *values) const;
  TValues ConvertKeys(const TMemIndex &index, const TValues &keys) const;

  // Order and view.
  std::size_t OrderSize() const;
  TMemRecord *OrderAt(std::size_t pos) const;
  std::size_t OrderPosOf(const TMemRecord *record) const;
  void InvalidateView() { viewDirty_ = true; }
  void UpdateView() const;
  bool Passes(TMemRecord *record) const;
  void MoveToFirstSilently();
  TValues DefaultValues() const;
  std::size_t CurrentPos() const;
  void SetCursor(TMemRecord *record, std::size_t pos);
  void ScrollTo(TMemRecord *record, std::size_t pos, bool bof, bool eof);
  void NotifyDetails();
  void ApplyMasterValues();
  std::size_t RecordSlot(std::uint64_t id) const;
  TMemRecord *FindRecordById(std::uint64_t id) const;
  std::unique_ptr<TMemRecord> NewRecord(TValues &&values);

  std::string name_;
  std::vector<TFieldDef> fieldDefs_;
  std::vector<TIndexDef> indexDefs_;
  TMemTablePerformance performance_ = mtpfFast;
  bool caseInsensitiveKeys_ = false;

  TDataSetState state_ = dsInactive;
  std::vector<TFieldDef> fields_;
  std::unordered_map<std::string, int> fieldMap_; // upper-cased name -> index

  std::vector<std::unique_ptr<TMemRecord>> records_; // ascending ids
  std::uint64_t nextId_ = 1;
  std::vector<std::unique_ptr<TMemIndex>> indexes_; // definitions first, then made ones
  std::size_t definedIndexCount_ = 0;
  TMemIndex *current_ = nullptr;
  std::string indexFieldNames_;
  std::string indexName_;

  // Cursor.
  TMemRecord *cur_ = nullptr;
  mutable std::size_t pos_ = 0;
  mutable std::uint64_t posVersion_ = 0;
  mutable std::uint64_t orderVersion_ = 1;
  mutable TMemRecord *filterRecord_ = nullptr;
  bool eof_ = true;
  bool bof_ = true;

  // Edit buffer.
  TValues buffer_;
  bool modified_ = false;

  // Range and master restriction on the current index.
  bool rangeActive_ = false;
  TValues rangeStart_, rangeEnd_;
  bool masterActive_ = false;
  TValues masterValues_;
  mutable bool viewDirty_ = true;
  mutable std::size_t viewLo_ = 0, viewHi_ = 0;

  // Filter.
  std::string filterText_;
  bool filtered_ = false;
  bool filterCaseInsensitive_ = false;
  std::unique_ptr<TMemFilter> filter_;

  // Master-detail.
  TMemTable *master_ = nullptr;
  std::string masterFields_;
  std::vector<TMemTable *> details_;

  int disableCount_ = 0;
  bool bulkAppend_ = false;
  TMemTableEvents events_;
  static const TValue kNullValue;
};

// Splits a ";"-separated list of names; parts are trimmed, empty parts dropped.
std::vector<std::string> SplitFieldNames(std::string_view names);

} // namespace fendrel::db
