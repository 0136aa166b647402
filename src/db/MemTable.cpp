/*
 * Implements the in-memory table. Rows live in records_, in ascending id order, and each index
 * keeps its own sorted array of entries pointing at those rows. Browsing follows the current
 * index, or id order when there is none. That order is cut to a contiguous view [viewLo_, viewHi_)
 * by master values and ranges, and then filtered row by row by Passes. orderVersion_ and
 * viewDirty_ cache the view bounds and the cursor's position; every change to rows or to the index
 * choice bumps the version and invalidates the view. Editing copies a row into buffer_, and Post
 * moves it back and repositions it in the indexes whose key values changed.
 */
#include "db/MemTable.h"

#include "db/MemFilter.h"
#include "db/MemIndex.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace fendrel::db {

// Returned by GetValue when there is no current row, so callers always get a reference to a null
// value.
const TValue TMemTable::kNullValue{};

namespace {

// Upper limit on indexes made on demand for field names. SelectIndexFor evicts one before it adds
// past this count.
constexpr std::size_t kMaxMadeIndexes = 4;

std::string Upper(std::string_view s) { return platform::Utf8Upper(s); }

} // namespace

std::vector<std::string> SplitFieldNames(std::string_view names) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Using <= gives the text after the last ';' its own pass. Empty parts are dropped, e.g. " A ;
  // ;B" gives A and B, and "" gives nothing.
  while (start <= names.size()) {
    std::size_t end = names.find(';', start);
    if (end == std::string_view::npos) end = names.size();
    std::string_view part = names.substr(start, end - start);
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t'))
      part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t'))
      part.remove_suffix(1);
    if (!part.empty()) out.emplace_back(part);
    start = end + 1;
  }
  return out;
}

// ---- TMemIndex ------------------------------------------------------------------------------

std::uint64_t KeyDigest(const TValue &value, bool noCase) {
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  switch (value.GetKind()) {
  case TValue::Kind::Null:
    return 0;
  case TValue::Kind::Boolean:
    return value.Bool() ? 2 : 1;
  case TValue::Kind::Integer:
    // Flipping the sign bit maps signed order onto unsigned order: -1 becomes 0x7FFFFFFFFFFFFFFF
    // and 0 becomes 0x8000000000000000.
    return static_cast<std::uint64_t>(value.Int()) ^ kSign;
  case TValue::Kind::Float: {
    double d = value.Float();
    if (d == 0) d = 0; // -0 and +0 are equal
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // Negative doubles get every bit inverted and non-negative ones get the sign bit set, so
    // unsigned order of the results follows numeric order.
    return (bits & kSign) ? ~bits : (bits | kSign);
  }
  case TValue::Kind::Text: {
    const std::string &t = value.Text();
    // The first eight bytes of the text as it is compared: folded to lower case when case is
    // ignored (the comparison folds the same way).
    unsigned char b[8] = {};
    // Up to eight bytes are packed most significant first, with shorter texts padded with zero
    // bytes. So "ab" comes before "abc", just as a byte-wise comparison gives.
    std::size_t n = std::min<std::size_t>(8, t.size());
    bool ascii = true;
    for (std::size_t i = 0; i < n; ++i) {
      auto c = static_cast<unsigned char>(t[i]);
      if (c >= 0x80) ascii = false;
      b[i] = noCase && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
    }
    if (noCase && !ascii) {
      // Enough whole characters for eight folded bytes.
      std::size_t cut = std::min<std::size_t>(t.size(), 16);
      // Lowering can change byte lengths, so up to 16 bytes are taken. The cut is extended past
      // any UTF-8 continuation bytes (10xxxxxx) so that no character is split.
      while (cut < t.size() && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80)
        ++cut;
      std::string lower = platform::Utf8Lower(std::string_view(t).substr(0, cut));
      std::memset(b, 0, sizeof b);
      // NOLINTNEXTLINE(bugprone-not-null-terminated-result): eight key bytes, not a C string.
      std::memcpy(b, lower.data(), std::min<std::size_t>(8, lower.size()));
    }
    std::uint64_t d = 0;
    for (unsigned char c : b)
      d = (d << 8) | c;
    return d;
  }
  }
  return 0;
}

std::size_t TMemIndex::LowerBound(const TValue *key, std::size_t count) const {
  // Only the first key field has a digest. With count 0 every entry compares equal, so LowerBound
  // gives 0 and UpperBound gives Size(), which covers all rows.
  std::uint64_t digest = count > 0 ? KeyDigest(key[0], noCase[0] != 0) : 0;
  auto it = std::lower_bound(entries.begin(), entries.end(), 0, [&](const TIndexEntry &e, int) {
    return CompareEntryToKey(e, digest, key, count) < 0;
  });
  return static_cast<std::size_t>(it - entries.begin());
}

std::size_t TMemIndex::UpperBound(const TValue *key, std::size_t count) const {
  std::uint64_t digest = count > 0 ? KeyDigest(key[0], noCase[0] != 0) : 0;
  // std::upper_bound passes the searched value first and the element second, hence the argument
  // order here.
  auto it = std::upper_bound(entries.begin(), entries.end(), 0, [&](int, const TIndexEntry &e) {
    return CompareEntryToKey(e, digest, key, count) > 0;
  });
  return static_cast<std::size_t>(it - entries.begin());
}

std::size_t TMemIndex::PositionOf(TMemRecord *row) const {
  // Searches with the row's present values, so it finds the row only while those values still
  // equal the ones it was placed with. Callers treat a miss by marking the index dirty.
  TIndexEntry probe = EntryOf(row);
  auto it =
      std::lower_bound(entries.begin(), entries.end(), probe,
                       [&](const TIndexEntry &a, const TIndexEntry &b) { return CompareEntries(a, b) < 0; });
  // Because the full order ends in the row id, an equal-key run still gives one exact slot, and
  // the pointer check confirms it.
  if (it != entries.end() && it->row == row) return static_cast<std::size_t>(it - entries.begin());
  return entries.size();
}

void TMemIndex::Rebuild(const std::vector<std::unique_ptr<TMemRecord>> &records) {
  entries.clear();
  entries.reserve(records.size());
  for (const auto &r : records)
    entries.push_back(EntryOf(r.get()));
  // Rows with equal keys sort by id, which keeps the order in which they were added.
  std::sort(entries.begin(), entries.end(),
            [&](const TIndexEntry &a, const TIndexEntry &b) { return CompareEntries(a, b) < 0; });
  dirty = false;
}

void TMemIndex::Insert(TMemRecord *row) {
  TIndexEntry entry = EntryOf(row);
  auto it =
      std::lower_bound(entries.begin(), entries.end(), entry,
                       [&](const TIndexEntry &a, const TIndexEntry &b) { return CompareEntries(a, b) < 0; });
  // Insertion keeps the array sorted at the cost of shifting the later entries.
  entries.insert(it, entry);
}

bool TMemIndex::Remove(TMemRecord *row) {
  std::size_t pos = PositionOf(row);
  if (pos >= entries.size()) return false;
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(pos));
  return true;
}

// ---- TField ---------------------------------------------------------------------------------

const TFieldDef &TField::Def() const { return table_->FieldDefAt(index_); }
const TValue &TField::Value() const { return table_->GetValue(index_); }
std::string TField::AsString() const { return FieldValueText(Value(), DataType()); }

TDateTime TField::AsDateTime() const {
  const TValue &v = Value();
  if (v.IsText()) return TextToDateTime(v.Text()).value_or(0.0);
  return v.ToFloat();
}

void TField::SetValue(const TValue &value) { table_->SetValue(index_, value); }
void TField::SetReadOnly(bool readOnly) { table_->SetFieldReadOnly(index_, readOnly); }

// ---- Life cycle -----------------------------------------------------------------------------

TMemTable::TMemTable(std::string name) : name_(std::move(name)) {}

TMemTable::~TMemTable() {
  if (master_) {
    auto &d = master_->details_;
    // Unlinks from the master, and frees each detail so it no longer follows a table that is gone.
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  for (TMemTable *detail : details_) {
    detail->master_ = nullptr;
    detail->masterActive_ = false;
    detail->viewDirty_ = true;
  }
}

void TMemTable::CheckActive() const {
  if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TMemTable::Open() {
  if (Active()) return;
  DoBeforeOpen();
  InternalOpen();
  state_ = dsBrowse;
  DoAfterOpen();
  // InternalOpen clears cur_, so unless an AfterOpen hook moved the cursor it goes to the first
  // visible row, without scroll events.
  if (!cur_) MoveToFirstSilently();
  DataEvent(TDataEvent::DataSetChange);
  NotifyDetails();
}

void TMemTable::InternalOpen() {
  fields_ = fieldDefs_;
  ResolveFieldMap();
  records_.clear();
  nextId_ = 1;
  indexes_.clear();
  current_ = nullptr;
  // Building the indexes or binding the filter may raise. InternalClose then leaves the table
  // fully inactive before the error propagates.
  try {
    for (const TIndexDef &def : indexDefs_) {
      auto index = std::make_unique<TMemIndex>();
      index->name = def.name;
      index->options = def.options;
      index->defined = true;
      for (const std::string &name : SplitFieldNames(def.fields)) {
        int f = FieldIndex(name);
        if (f < 0) throw EDatabaseError("Field '" + name + "' not found");
        index->fields.push_back(f);
        bool text = StorageKindOf(fields_[static_cast<std::size_t>(f)].dataType) == TStorageKind::Text;
        // Letter case is ignored only for text fields of an index defined with ixCaseInsensitive.
        index->noCase.push_back(text && (def.options & ixCaseInsensitive) ? 1 : 0);
      }
      indexes_.push_back(std::move(index));
    }
    // Defined indexes come first in indexes_; indexes made for field names follow from
    // definedIndexCount_ on.
    definedIndexCount_ = indexes_.size();
    ChooseCurrentIndex();
    if (filter_) filter_->Bind(*this);
  } catch (...) {
    InternalClose();
    throw;
  }
  buffer_.assign(fields_.size(), TValue());
  modified_ = false;
  cur_ = nullptr;
  eof_ = bof_ = true;
  rangeActive_ = false;
  rangeStart_.clear();
  rangeEnd_.clear();
  ApplyMasterValues();
  orderVersion_++;
  InvalidateView();
}

void TMemTable::InternalClose() {
  records_.clear();
  indexes_.clear();
  definedIndexCount_ = 0;
  current_ = nullptr;
  fields_.clear();
  fieldMap_.clear();
  buffer_.clear();
  cur_ = nullptr;
  eof_ = bof_ = true;
  rangeActive_ = false;
  rangeStart_.clear();
  rangeEnd_.clear();
  masterActive_ = false;
  masterValues_.clear();
  bulkAppend_ = false;
  state_ = dsInactive;
  orderVersion_++;
  InvalidateView();
}

void TMemTable::Close() {
  if (!Active()) return;
  // A pending edit is dropped without Post and without the cancel hooks.
  if (state_ == dsEdit || state_ == dsInsert) {
    state_ = dsBrowse;
    modified_ = false;
  }
  DoBeforeClose();
  InternalClose();
  DoAfterClose();
  DataEvent(TDataEvent::DataSetChange);
  NotifyDetails();
}

void TMemTable::ResolveFieldMap() {
  fieldMap_.clear();
  // Keys are upper-cased, and emplace keeps the first of two fields whose names differ only in
  // case.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    fieldMap_.emplace(Upper(fields_[i].name), static_cast<int>(i));
}

// ---- Fields ---------------------------------------------------------------------------------

int TMemTable::FieldIndex(std::string_view name) const {
  if (fields_.empty()) return -1;
  // Most lookups use the name as the table defines it or in capitals.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == name) return static_cast<int>(i);
  // The fallback upper-cases the name, so "custno" finds a field named CustNo.
  auto it = fieldMap_.find(Upper(name));
  return it == fieldMap_.end() ? -1 : it->second;
}

TField TMemTable::FindField(std::string_view name) {
  int i = FieldIndex(name);
  return i < 0 ? TField() : TField(this, i);
}

TField TMemTable::FieldByName(std::string_view name) {
  int i = FieldIndex(name);
  if (i < 0)
    throw EDatabaseError(std::string(Name().empty() ? "" : Name() + ": ") + "Field '" + std::string(name) +
                         "' not found");
  return TField(this, i);
}

const TValue &TMemTable::GetValue(int field) const {
  if (field < 0 || field >= FieldCount()) throw EDatabaseError("Field index out of range");
  // During an OnFilterRecord call the record under test wins, then the edit buffer, then the
  // current row.
  if (filterRecord_) return filterRecord_->values[field];
  if (state_ == dsEdit || state_ == dsInsert) return buffer_[static_cast<std::size_t>(field)];
  if (!cur_) return kNullValue;
  return cur_->values[field];
}

void TMemTable::SetValue(int field, const TValue &value) {
  if (state_ != dsEdit && state_ != dsInsert) throw EDatabaseError("Dataset not in edit or insert mode");
  if (field < 0 || field >= FieldCount()) throw EDatabaseError("Field index out of range");
  const TFieldDef &def = fields_[static_cast<std::size_t>(field)];
  if (def.readOnly) throw EDatabaseError("Field '" + def.name + "' cannot be modified");
  TValue converted;
  // The value is converted to the field's type before it is stored, so the buffer always holds the
  // field's own representation.
  if (!ConvertToFieldType(value, def.dataType, converted))
    throw EDatabaseError("'" + value.ToText() + "' is not a valid value for field '" + def.name + "'");
  buffer_[static_cast<std::size_t>(field)] = std::move(converted);
  modified_ = true;
  DataEvent(TDataEvent::FieldChange);
}

void TMemTable::SetFieldReadOnly(int field, bool readOnly) {
  if (field < 0 || field >= FieldCount()) throw EDatabaseError("Field index out of range");
  fields_[static_cast<std::size_t>(field)].readOnly = readOnly;
}

void TMemTable::SetFieldDefault(int field, std::string text) {
  if (field < 0 || field >= FieldCount()) throw EDatabaseError("Field index out of range");
  fields_[static_cast<std::size_t>(field)].defaultExpression = std::move(text);
}

// A value whose kind already fits the field's storage kind is moved in without conversion, and
// text also fits a bytes field. Unlike SetValue, this ignores readOnly and sends no FieldChange
// event.
void TMemTable::LoadFieldValue(int field, TValue &&value) {
  if (state_ != dsEdit && state_ != dsInsert) throw EDatabaseError("Dataset not in edit or insert mode");
  if (field < 0 || field >= FieldCount()) throw EDatabaseError("Field index out of range");
  const TFieldDef &def = fields_[static_cast<std::size_t>(field)];
  TValue &slot = buffer_[static_cast<std::size_t>(field)];
  bool fits = false;
  switch (value.GetKind()) {
  case TValue::Kind::Null:
    fits = true;
    break;
  case TValue::Kind::Integer:
    fits = StorageKindOf(def.dataType) == TStorageKind::Integer;
    break;
  case TValue::Kind::Float:
    fits = StorageKindOf(def.dataType) == TStorageKind::Float;
    break;
  case TValue::Kind::Boolean:
    fits = StorageKindOf(def.dataType) == TStorageKind::Boolean;
    break;
  case TValue::Kind::Text:
    fits = StorageKindOf(def.dataType) == TStorageKind::Text ||
           StorageKindOf(def.dataType) == TStorageKind::Bytes;
    break;
  }
  if (fits) {
    slot = std::move(value);
  } else if (!ConvertToFieldType(value, def.dataType, slot)) {
    throw EDatabaseError("'" + value.ToText() + "' is not a valid value for field '" + def.name + "'");
  }
  modified_ = true;
}

// ---- Records --------------------------------------------------------------------------------

std::size_t TMemTable::RecordSlot(std::uint64_t id) const {
  // Binary search by id; it relies on records_ staying in ascending id order, which holds because
  // new rows get the next, larger id and are appended.
  auto it = std::lower_bound(records_.begin(), records_.end(), id,
                             [](const std::unique_ptr<TMemRecord> &r, std::uint64_t v) { return r->id < v; });
  return static_cast<std::size_t>(it - records_.begin());
}

TMemRecord *TMemTable::FindRecordById(std::uint64_t id) const {
  std::size_t slot = RecordSlot(id);
  if (slot < records_.size() && records_[slot]->id == id) return records_[slot].get();
  return nullptr;
}

std::unique_ptr<TMemRecord> TMemTable::NewRecord(TValues &&values) {
  auto record = std::make_unique<TMemRecord>();
  // Ids only grow while the table is open, so bookmarks never point at a reused id. InternalOpen
  // restarts them at 1.
  record->id = nextId_++;
  record->values = std::make_unique<TValue[]>(fields_.size());
  // values must hold at least one entry per field; its entries are moved out.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    record->values[i] = std::move(values[i]);
  return record;
}

TValues TMemTable::DefaultValues() const {
  TValues values(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const TFieldDef &def = fields_[i];
    if (def.defaultExpression.empty()) continue;
    TValue v;
    // The default text is converted to the field's type; a default that does not convert leaves
    // the field null without an error.
    if (ConvertToFieldType(TValue(def.defaultExpression), def.dataType, v)) values[i] = std::move(v);
  }
  return values;
}

// ---- Editing --------------------------------------------------------------------------------

void TMemTable::Append() {
  CheckActive();
  // A pending edit is posted if modified, otherwise cancelled, before the new row starts.
  CheckBrowseMode();
  DoBeforeInsert();
  buffer_ = DefaultValues();
  state_ = dsInsert;
  modified_ = false;
  DataEvent(TDataEvent::UpdateState);
  DoOnNewRecord();
  DoAfterInsert();
}

void TMemTable::Edit() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  // With no current row, Edit starts an append instead.
  if (!cur_) {
    Append();
    return;
  }
  DoBeforeEdit();
  for (std::size_t i = 0; i < fields_.size(); ++i)
    buffer_[i] = cur_->values[i];
  state_ = dsEdit;
  modified_ = false;
  DataEvent(TDataEvent::UpdateState);
  DoAfterEdit();
}

void TMemTable::Post() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) throw EDatabaseError("Dataset not in edit or insert mode");
  DoBeforePost();
  if (state_ != dsEdit && state_ != dsInsert) return; // a hook finished the edit itself
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].required && buffer_[i].IsNull())
      throw EDatabaseError("Field '" + fields_[i].name + "' must have a value");
  if (state_ == dsInsert) {
    // In bulk append, uniqueness is not checked, which spares the index rebuild that CheckUnique
    // would force.
    if (!bulkAppend_) CheckUnique(nullptr, buffer_.data());
    auto record = NewRecord(std::move(buffer_));
    TMemRecord *raw = record.get();
    records_.push_back(std::move(record));
    // The row is appended with the largest id, which keeps records_ sorted. It is then placed in
    // every clean index.
    IndexInsert(raw);
    cur_ = raw;
  } else {
    if (!bulkAppend_) CheckUnique(cur_, buffer_.data());
    // Rows move in the indexes whose key fields change.
    std::vector<TMemIndex *> moved;
    // Only clean indexes whose key fields change need moving. The comparison here ignores no
    // letter case, so a change of case alone also moves the row.
    for (auto &index : indexes_) {
      if (index->dirty) continue;
      for (int f : index->fields)
        if (CompareValues(cur_->values[f], buffer_[static_cast<std::size_t>(f)], false) != 0) {
          moved.push_back(index.get());
          break;
        }
    }
    for (TMemIndex *index : moved)
      if (!index->Remove(cur_)) index->dirty = true;
    for (std::size_t i = 0; i < fields_.size(); ++i)
      cur_->values[i] = std::move(buffer_[i]);
    for (TMemIndex *index : moved)
      if (!index->dirty) index->Insert(cur_);
  }
  // The buffer's values were moved out above, so it is reset to nulls.
  buffer_.assign(fields_.size(), TValue());
  state_ = dsBrowse;
  modified_ = false;
  eof_ = bof_ = false;
  orderVersion_++;
  InvalidateView();
  DataEvent(TDataEvent::DataSetChange);
  DoAfterPost();
  NotifyDetails();
}

void TMemTable::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  DoBeforeCancel();
  buffer_.assign(fields_.size(), TValue());
  state_ = dsBrowse;
  modified_ = false;
  DataEvent(TDataEvent::UpdateState);
  DoAfterCancel();
}

void TMemTable::CheckBrowseMode() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  if (modified_)
    Post();
  else
    Cancel();
}

void TMemTable::Delete() {
  CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (!cur_) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  DoBeforeDelete();
  if (state_ == dsEdit) {
    buffer_.assign(fields_.size(), TValue());
    state_ = dsBrowse;
    modified_ = false;
  }
  // The cursor goes to the next row shown, or to the previous one.
  UpdateView();
  std::size_t pos = CurrentPos();
  TMemRecord *neighbour = nullptr;
  // Looks forward from the position after the row, within the view, then backward. E.g. in a view
  // [0, 5), deleting the row at 4 finds nothing ahead and takes the first passing row at 3 or
  // below.
  for (std::size_t p = std::max(pos + 1, viewLo_); p < viewHi_ && !neighbour; ++p)
    if (Passes(OrderAt(p))) neighbour = OrderAt(p);
  // Starting at min(pos, viewHi_) keeps the backward search inside the view, and the cur_ check
  // skips the row being deleted.
  for (std::size_t p = std::min(pos, viewHi_); p > viewLo_ && !neighbour; --p)
    if (OrderAt(p - 1) != cur_ && Passes(OrderAt(p - 1))) neighbour = OrderAt(p - 1);
  TMemRecord *victim = cur_;
  IndexRemove(victim);
  // The slot is found after the indexes let go of the row, and cur_ is cleared before erasing,
  // because erasing frees the row.
  std::size_t slot = RecordSlot(victim->id);
  cur_ = nullptr;
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(slot));
  orderVersion_++;
  InvalidateView();
  if (neighbour) {
    cur_ = neighbour;
    eof_ = bof_ = false;
  } else {
    eof_ = bof_ = true;
  }
  DataEvent(TDataEvent::DataSetChange);
  DoAfterDelete();
  NotifyDetails();
}

void TMemTable::EmptyTable() {
  if (!Active()) return;
  if (state_ == dsEdit || state_ == dsInsert) {
    buffer_.assign(fields_.size(), TValue());
    state_ = dsBrowse;
    modified_ = false;
  }
  records_.clear();
  for (auto &index : indexes_) {
    index->entries.clear();
    // Emptied indexes count as clean, since an empty array is already correctly sorted.
    index->dirty = false;
  }
  cur_ = nullptr;
  eof_ = bof_ = true;
  orderVersion_++;
  InvalidateView();
  DataEvent(TDataEvent::DataSetChange);
  NotifyDetails();
}

void TMemTable::BeginBulkAppend() {
  bulkAppend_ = true;
  // Dirty indexes are skipped by IndexInsert, so each appended row costs no index work. The first
  // later use rebuilds each index once; EndBulkAppend leaves them dirty.
  MarkAllIndexesDirty();
}

void TMemTable::EndBulkAppend() { bulkAppend_ = false; }

// ---- Indexes --------------------------------------------------------------------------------

void TMemTable::MarkAllIndexesDirty() {
  for (auto &index : indexes_) {
    index->dirty = true;
    index->entries.clear();
  }
  orderVersion_++;
  InvalidateView();
}

void TMemTable::EnsureClean(TMemIndex &index) const {
  if (!index.dirty) return;
  // Const callers may still trigger the rebuild, since the index and the view cache are caches
  // rather than visible state.
  index.Rebuild(records_);
  // A rebuild can change every position, so the cached cursor position is made stale.
  orderVersion_++;
  viewDirty_ = true;
}

void TMemTable::IndexInsert(TMemRecord *record) {
  if (bulkAppend_) return;
  for (auto &index : indexes_)
    if (!index->dirty) index->Insert(record);
}

void TMemTable::IndexRemove(TMemRecord *record) {
  for (auto &index : indexes_)
    if (!index->dirty && !index->Remove(record)) index->dirty = true;
}

void TMemTable::CheckUnique(const TMemRecord *self, const TValue *values) const {
  // Only defined indexes are checked; made indexes never carry ixUnique.
  for (std::size_t i = 0; i < definedIndexCount_; ++i) {
    TMemIndex &index = *indexes_[i];
    if (!index.Unique()) continue;
    EnsureClean(index);
    TValues key;
    key.reserve(index.fields.size());
    for (int f : index.fields)
      key.push_back(values[f]);
    // Scans the run of rows with the same key. Any row there other than self, the row being
    // edited, is a duplicate. For an insert self is null, so any equal row raises.
    for (std::size_t p = index.LowerBound(key.data(), key.size()); p < index.Size(); ++p) {
      if (index.CompareKey(index.Row(p), key.data(), key.size()) != 0) break;
      if (index.Row(p) != self) throw EDatabaseError("Key violation");
    }
  }
}

TMemIndex *TMemTable::SelectIndexFor(const std::string &fieldNames, bool create) {
  std::vector<int> fields;
  for (const std::string &name : SplitFieldNames(fieldNames)) {
    int f = FieldIndex(name);
    if (f < 0) throw EDatabaseError("Field '" + name + "' not found");
    fields.push_back(f);
  }
  if (fields.empty()) return nullptr;
  TMemIndex *best = nullptr;
  for (auto &index : indexes_) {
    // A match needs exactly these fields in this order and ascending order. An index whose case
    // option equals caseInsensitiveKeys_ wins; otherwise the first match is used.
    if (index->fields != fields || index->Descending()) continue;
    bool noCase = (index->options & ixCaseInsensitive) != 0;
    if (!best || noCase == caseInsensitiveKeys_) best = index.get();
    if (noCase == caseInsensitiveKeys_) break;
  }
  if (best || !create) return best;
  // Made indexes are kept few: the oldest one not in use gives way.
  std::size_t made = indexes_.size() - definedIndexCount_;
  // E.g. with four made indexes, the first made one that is not current_ is erased before a new
  // one is added, so four remain.
  if (made >= kMaxMadeIndexes) {
    for (std::size_t i = definedIndexCount_; i < indexes_.size(); ++i)
      if (indexes_[i].get() != current_) {
        indexes_.erase(indexes_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  auto index = std::make_unique<TMemIndex>();
  index->fields = fields;
  index->options = caseInsensitiveKeys_ ? ixCaseInsensitive : 0;
  for (int f : fields)
    index->noCase.push_back(caseInsensitiveKeys_ &&
                                    StorageKindOf(fields_[static_cast<std::size_t>(f)].dataType) ==
                                        TStorageKind::Text
                                ? 1
                                : 0);
  // A new index stays dirty and is built on first use.
  index->dirty = true;
  indexes_.push_back(std::move(index));
  return indexes_.back().get();
}

void TMemTable::ChooseCurrentIndex() {
  current_ = nullptr;
  // Index field names take precedence over an index name.
  if (!indexFieldNames_.empty()) {
    current_ = SelectIndexFor(indexFieldNames_, true);
  } else if (!indexName_.empty()) {
    for (std::size_t i = 0; i < definedIndexCount_; ++i)
      if (platform::EqualsNoCase(indexes_[i]->name, indexName_)) {
        current_ = indexes_[i].get();
        break;
      }
    if (!current_) throw EDatabaseError("Index '" + indexName_ + "' not found");
  }
  orderVersion_++;
  InvalidateView();
}

void TMemTable::SetIndexFieldNames(const std::string &names) {
  // Setting field names clears the index name; clearing them falls back to the index name kept in
  // indexName_.
  SwitchIndex(names.empty() ? indexName_ : std::string(), names);
}

void TMemTable::SetIndexName(const std::string &name) { SwitchIndex(name, std::string()); }

// Makes the named index (or the index over the field names) current; an unknown index
// leaves the previous one in force and raises.
void TMemTable::SwitchIndex(std::string name, std::string fieldNames) {
  if (Active()) CheckBrowseMode();
  std::string previousName = indexName_;
  std::string previousFields = indexFieldNames_;
  indexName_ = std::move(name);
  indexFieldNames_ = std::move(fieldNames);
  if (!Active()) return;
  try {
    ChooseCurrentIndex();
  } catch (...) {
    indexName_ = previousName;
    indexFieldNames_ = previousFields;
    // Restores the previous choice and reselects it, so a failed switch leaves the earlier index
    // in force.
    ChooseCurrentIndex();
    throw;
  }
  // A range belongs to one index's key order, so it is dropped on every successful switch.
  rangeActive_ = false;
  rangeStart_.clear();
  rangeEnd_.clear();
  ApplyMasterValues();
  DataEvent(TDataEvent::DataSetChange);
}

std::vector<std::string> TMemTable::CurrentIndexFields() const {
  std::vector<std::string> names;
  if (current_)
    for (int f : current_->fields)
      names.push_back(fields_[static_cast<std::size_t>(f)].name);
  return names;
}

TValues TMemTable::ConvertKeys(const TMemIndex &index, const TValues &keys) const {
  TValues out;
  // Keys beyond the index's field count are ignored. Fewer keys form a partial key that matches as
  // a prefix of the index key.
  std::size_t count = std::min(keys.size(), index.fields.size());
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const TFieldDef &def = fields_[static_cast<std::size_t>(index.fields[i])];
    TValue v;
    if (!ConvertToFieldType(keys[i], def.dataType, v))
      throw EDatabaseError("'" + keys[i].ToText() + "' is not a valid value for field '" + def.name + "'");
    out.push_back(std::move(v));
  }
  return out;
}

// ---- Order, view and cursor -----------------------------------------------------------------

std::size_t TMemTable::OrderSize() const {
  if (current_) {
    EnsureClean(*current_);
    return current_->Size();
  }
  return records_.size();
}

TMemRecord *TMemTable::OrderAt(std::size_t pos) const {
  // Without an index the order is records_ in id order. Callers size the order first through
  // OrderSize or UpdateView, which rebuilds a dirty index.
  return current_ ? current_->Row(pos) : records_[pos].get();
}

std::size_t TMemTable::OrderPosOf(const TMemRecord *record) const {
  if (current_) {
    EnsureClean(*current_);
    return current_->PositionOf(const_cast<TMemRecord *>(record));
  }
  // Without an index, a row's position is its slot in records_.
  return RecordSlot(record->id);
}

void TMemTable::UpdateView() const {
  if (current_) EnsureClean(*current_);
  if (!viewDirty_) return;
  // Master values bound both ends as an exact prefix, a range start raises lo, and a range end
  // lowers hi. E.g. with an index on A and a range from 10 to 20, lo is the first row with A >= 10
  // and hi the first row with A > 20. Without a current index neither restriction applies here.
  std::size_t lo = 0, hi = OrderSize();
  if (current_) {
    if (masterActive_ && !masterValues_.empty()) {
      lo = std::max(lo, current_->LowerBound(masterValues_.data(), masterValues_.size()));
      hi = std::min(hi, current_->UpperBound(masterValues_.data(), masterValues_.size()));
    }
    if (rangeActive_) {
      if (!rangeStart_.empty())
        lo = std::max(lo, current_->LowerBound(rangeStart_.data(), rangeStart_.size()));
      if (!rangeEnd_.empty()) hi = std::min(hi, current_->UpperBound(rangeEnd_.data(), rangeEnd_.size()));
    }
  }
  // A range whose start lies after its end gives an empty view rather than crossed bounds.
  if (hi < lo) hi = lo;
  viewLo_ = lo;
  viewHi_ = hi;
  viewDirty_ = false;
}

bool TMemTable::Passes(TMemRecord *record) const {
  if (!filtered_) return true;
  if (filter_ && !filter_->Matches(record)) return false;
  if (events_.OnFilterRecord) {
    // While the handler runs, GetValue reads this record, so field access inside OnFilterRecord
    // sees the tested row. The pointer is reset on every exit, exceptions included.
    filterRecord_ = record;
    bool ok = false;
    try {
      ok = events_.OnFilterRecord(const_cast<TMemTable &>(*this));
    } catch (...) {
      filterRecord_ = nullptr;
      throw;
    }
    filterRecord_ = nullptr;
    return ok;
  }
  return true;
}

std::size_t TMemTable::CurrentPos() const {
  if (!cur_) return 0;
  // The position is looked up again only after the order changed; otherwise the cached pos_ is
  // used.
  if (posVersion_ != orderVersion_) {
    std::size_t p = OrderPosOf(cur_);
    pos_ = p;
    posVersion_ = orderVersion_;
  }
  return pos_;
}

void TMemTable::SetCursor(TMemRecord *record, std::size_t pos) {
  cur_ = record;
  pos_ = pos;
  posVersion_ = orderVersion_;
}

void TMemTable::ScrollTo(TMemRecord *record, std::size_t pos, bool bof, bool eof) {
  TMemRecord *before = cur_;
  SetCursor(record, pos);
  bof_ = bof;
  eof_ = eof;
  DataEvent(TDataEvent::DataSetScroll);
  DoAfterScroll();
  // Details are refreshed when the row changed, and also whenever details exist.
  if (before != cur_ || !details_.empty()) NotifyDetails();
}

void TMemTable::MoveToFirstSilently() {
  UpdateView();
  // Like First but with no hooks or events, for opening and cancelling a range.
  for (std::size_t p = viewLo_; p < viewHi_; ++p)
    if (Passes(OrderAt(p))) {
      SetCursor(OrderAt(p), p);
      bof_ = true;
      eof_ = false;
      return;
    }
  cur_ = nullptr;
  bof_ = eof_ = true;
}

void TMemTable::First() {
  CheckActive();
  CheckBrowseMode();
  DoBeforeScroll();
  UpdateView();
  for (std::size_t p = viewLo_; p < viewHi_; ++p)
    if (Passes(OrderAt(p))) {
      ScrollTo(OrderAt(p), p, true, false);
      return;
    }
  ScrollTo(nullptr, 0, true, true);
}

void TMemTable::Last() {
  CheckActive();
  CheckBrowseMode();
  DoBeforeScroll();
  UpdateView();
  for (std::size_t p = viewHi_; p > viewLo_; --p)
    if (Passes(OrderAt(p - 1))) {
      ScrollTo(OrderAt(p - 1), p - 1, false, true);
      return;
    }
  ScrollTo(nullptr, 0, true, true);
}

void TMemTable::Next() {
  CheckActive();
  CheckBrowseMode();
  if (eof_) return;
  DoBeforeScroll();
  UpdateView();
  // Starts after the current row, or at the view's start when there is no current row. With no
  // passing row ahead, only eof changes and the cursor stays.
  std::size_t start = cur_ ? CurrentPos() + 1 : viewLo_;
  for (std::size_t p = std::max(start, viewLo_); p < viewHi_; ++p)
    if (Passes(OrderAt(p))) {
      ScrollTo(OrderAt(p), p, false, false);
      return;
    }
  eof_ = true;
  DoAfterScroll();
}

void TMemTable::Prior() {
  CheckActive();
  CheckBrowseMode();
  if (bof_) return;
  DoBeforeScroll();
  UpdateView();
  // Clamping to viewHi_ keeps the backward scan inside the view.
  std::size_t start = cur_ ? std::min(CurrentPos(), viewHi_) : viewHi_;
  for (std::size_t p = start; p > viewLo_; --p)
    if (Passes(OrderAt(p - 1))) {
      ScrollTo(OrderAt(p - 1), p - 1, false, false);
      return;
    }
  bof_ = true;
  DoAfterScroll();
}

bool TMemTable::IsEmpty() const {
  if (!Active()) return true;
  UpdateView();
  // Without filtering, the view bounds alone decide, with no row tests.
  if (!filtered_) return viewLo_ == viewHi_;
  for (std::size_t p = viewLo_; p < viewHi_; ++p)
    if (Passes(OrderAt(p))) return false;
  return true;
}

int TMemTable::RecordCount() const {
  if (!Active()) return 0;
  UpdateView();
  if (!filtered_) return static_cast<int>(viewHi_ - viewLo_);
  int n = 0;
  for (std::size_t p = viewLo_; p < viewHi_; ++p)
    if (Passes(OrderAt(p))) ++n;
  return n;
}

int TMemTable::RecNo() const {
  if (!Active() || !cur_) return 0;
  UpdateView();
  std::size_t pos = CurrentPos();
  // A current row outside the view, e.g. after LocateKey or GotoBookmark, has record number 0.
  if (pos < viewLo_ || pos >= viewHi_) return 0;
  if (!filtered_) return static_cast<int>(pos - viewLo_ + 1);
  int n = 0;
  // Counts the passing rows up to and including pos. E.g. view rows at 2, 3 and 4 with row 3
  // failing give RecNo 2 at position 4.
  for (std::size_t p = viewLo_; p <= pos; ++p)
    if (Passes(OrderAt(p))) ++n;
  return n;
}

// ---- Search and ranges ----------------------------------------------------------------------

bool TMemTable::FindKey(const TValues &keys) {
  CheckActive();
  CheckBrowseMode();
  if (!current_) throw EDatabaseError("No index is active");
  TValues key = ConvertKeys(*current_, keys);
  UpdateView();
  // Takes the first passing row of the equal-key run inside the view. When none passes, the cursor
  // stays and no scroll hooks run.
  for (std::size_t p = std::max(current_->LowerBound(key.data(), key.size()), viewLo_); p < viewHi_; ++p) {
    TMemRecord *row = OrderAt(p);
    if (current_->CompareKey(row, key.data(), key.size()) != 0) break;
    if (Passes(row)) {
      DoBeforeScroll();
      ScrollTo(row, p, false, false);
      return true;
    }
  }
  return false;
}

bool TMemTable::FindNearest(const TValues &keys) {
  CheckActive();
  CheckBrowseMode();
  if (!current_) throw EDatabaseError("No index is active");
  TValues key = ConvertKeys(*current_, keys);
  UpdateView();
  DoBeforeScroll();
  // The first passing row at or after the key wins. Otherwise the cursor goes to the last passing
  // row with eof set, and the result is false.
  for (std::size_t p = std::max(current_->LowerBound(key.data(), key.size()), viewLo_); p < viewHi_; ++p)
    if (Passes(OrderAt(p))) {
      ScrollTo(OrderAt(p), p, false, false);
      return true;
    }
  for (std::size_t p = viewHi_; p > viewLo_; --p)
    if (Passes(OrderAt(p - 1))) {
      ScrollTo(OrderAt(p - 1), p - 1, false, true);
      return false;
    }
  ScrollTo(nullptr, 0, true, true);
  return false;
}

void TMemTable::SetRange(const TValues &start, const TValues &end) {
  CheckActive();
  CheckBrowseMode();
  if (!current_) throw EDatabaseError("No index is active");
  // Both bounds are converted before either is stored, so a failing conversion leaves the old
  // range in place.
  TValues s = ConvertKeys(*current_, start);
  TValues e = ConvertKeys(*current_, end);
  rangeStart_ = std::move(s);
  rangeEnd_ = std::move(e);
  rangeActive_ = true;
  InvalidateView();
  First();
}

void TMemTable::CancelRange() {
  if (!rangeActive_) return;
  rangeActive_ = false;
  rangeStart_.clear();
  rangeEnd_.clear();
  InvalidateView();
  // The current row is kept; only when there is none does the cursor go to the first row,
  // silently.
  if (Active() && !cur_)
    MoveToFirstSilently();
  else if (Active())
    eof_ = bof_ = false;
}

bool TMemTable::LocateKey(const std::string &fieldNames, const TValues &keys) {
  CheckActive();
  // Any index over these fields serves, and one is made if needed. The cursor moves without events
  // and without regard to the view or the filter.
  TMemIndex *index = SelectIndexFor(fieldNames, true);
  if (!index) return false;
  EnsureClean(*index);
  TValues key = ConvertKeys(*index, keys);
  std::size_t p = index->LowerBound(key.data(), key.size());
  if (p >= index->Size() || index->CompareKey(index->Row(p), key.data(), key.size()) != 0) return false;
  cur_ = index->Row(p);
  posVersion_ = 0; // place in the current order found when needed
  eof_ = bof_ = false;
  return true;
}

// ---- Filter ---------------------------------------------------------------------------------

void TMemTable::SetFilterText(const std::string &text) {
  std::unique_ptr<TMemFilter> parsed;
  // Parsing and binding come before any state changes, so an invalid text leaves the previous
  // filter in force.
  if (!text.empty()) {
    parsed = TMemFilter::Parse(text);
    parsed->SetCaseInsensitive(filterCaseInsensitive_);
    if (Active()) parsed->Bind(*this);
  }
  filterText_ = text;
  filter_ = std::move(parsed);
  InvalidateView();
  // The cursor moves to the first row that passes, if filtering is on.
  if (Active() && filtered_) First();
}

void TMemTable::SetFiltered(bool on) {
  if (filtered_ == on) return;
  filtered_ = on;
  InvalidateView();
  if (Active()) First();
}

void TMemTable::SetFilterCaseInsensitive(bool on) {
  filterCaseInsensitive_ = on;
  // Only later Matches calls use the new setting; the cursor is not moved.
  if (filter_) filter_->SetCaseInsensitive(on);
}

// ---- Master-detail --------------------------------------------------------------------------

void TMemTable::SetMasterSource(TMemTable *master) {
  if (master == master_) return;
  // Only a table naming itself as master is rejected here.
  if (master == this) throw EDatabaseError("Circular data link");
  if (master_) {
    auto &d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  master_ = master;
  if (master_) master_->details_.push_back(this);
  if (Active()) MasterChanged();
}

void TMemTable::SetMasterFields(const std::string &fields) {
  masterFields_ = fields;
  if (Active() && master_) MasterChanged();
}

void TMemTable::ApplyMasterValues() {
  masterActive_ = false;
  masterValues_.clear();
  InvalidateView();
  // Without an active master, master fields or a current index, no master restriction applies and
  // the detail shows all its rows.
  if (!master_ || !master_->Active() || masterFields_.empty() || !current_) return;
  std::vector<std::string> names = SplitFieldNames(masterFields_);
  // Master field names pair in order with the leading key fields of the current index; extra names
  // are ignored.
  std::size_t count = std::min(names.size(), current_->fields.size());
  for (std::size_t i = 0; i < count; ++i) {
    int mf = master_->FieldIndex(names[i]);
    TValue raw = mf >= 0 ? master_->GetValue(mf) : TValue();
    TValue v;
    // An unknown master field or a value that does not convert gives a null key value.
    if (!ConvertToFieldType(raw, fields_[static_cast<std::size_t>(current_->fields[i])].dataType, v))
      v = TValue();
    masterValues_.push_back(std::move(v));
  }
  masterActive_ = true;
}

void TMemTable::MasterChanged() {
  ApplyMasterValues();
  First();
}

void TMemTable::NotifyDetails() {
  // Disabled controls hold the detail tables too; enabling them catches up.
  if (details_.empty() || ControlsDisabled()) return;
  // The loop runs over a copy, so details linking or unlinking during MasterChanged do not disturb
  // it.
  std::vector<TMemTable *> details = details_;
  for (TMemTable *detail : details)
    if (detail->Active()) detail->MasterChanged();
}

// ---- Bookmarks and controls -----------------------------------------------------------------

TBookmark TMemTable::GetBookmark() const { return cur_ ? TBookmark{cur_->id} : TBookmark{}; }

bool TMemTable::BookmarkValid(const TBookmark &bookmark) const {
  // Validity only needs the row to still exist; view and filter are not consulted.
  return Active() && !bookmark.IsEmpty() && FindRecordById(bookmark.id) != nullptr;
}

bool TMemTable::GotoBookmark(const TBookmark &bookmark) {
  CheckActive();
  if (bookmark.IsEmpty()) return false;
  TMemRecord *record = FindRecordById(bookmark.id);
  if (!record) return false;
  CheckBrowseMode();
  DoBeforeScroll();
  // The target row may lie outside the view or fail the filter and is still made current.
  ScrollTo(record, OrderPosOf(record), false, false);
  return true;
}

void TMemTable::EnableControls() {
  // Disabling nests; only the enable that brings the count to zero sends the catch-up events.
  if (disableCount_ > 0 && --disableCount_ == 0) {
    DataEvent(TDataEvent::DataSetChange);
    if (Active()) NotifyDetails();
  }
}

void TMemTable::DataEvent(TDataEvent event) {
  // While controls are disabled, data events are dropped rather than queued.
  if (!ControlsDisabled() && events_.OnDataEvent) events_.OnDataEvent(*this, event);
}

} // namespace fendrel::db
