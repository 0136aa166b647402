// Inside the memory table: a row and one sorted index over the rows. Not part of the
// library's interface; MemTable.cpp, MemTableStream.cpp and MemFilter.cpp use it.
#pragma once

#include "db/MemTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fendrel::db {

struct TMemRecord {
  std::uint64_t id = 0;
  std::unique_ptr<TValue[]> values;
};

// An order-keeping 64-bit digest of a key value: when the digests of two values differ,
// the values compare the same way. Searches compare digests first, so a binary search reads
// the index's own array and touches a row only when the digests are equal.
std::uint64_t KeyDigest(const TValue &value, bool noCase);

struct TIndexEntry {
  std::uint64_t digest; // of the first key field
  TMemRecord *row;
};

// Rows sorted by their key fields and then by row id, so that every row has one exact place
// and equal keys keep the order in which the rows came.
struct TMemIndex {
  std::string name;
  std::vector<int> fields;
  std::vector<std::uint8_t> noCase; // per key field: compare text without letter case
  TIndexOptions options = 0;
  bool defined = false; // from an index definition (else made for field names)
  bool dirty = true;    // entries must be rebuilt before use
  std::vector<TIndexEntry> entries;

  bool Descending() const { return (options & ixDescending) != 0; }
  bool Unique() const { return (options & ixUnique) != 0; }
  std::size_t Size() const { return entries.size(); }
  TMemRecord *Row(std::size_t pos) const { return entries[pos].row; }
  TIndexEntry EntryOf(TMemRecord *row) const {
    return {fields.empty() ? 0 : KeyDigest(row->values[fields[0]], noCase[0] != 0), row};
  }

  // Compares the first count key fields of a row with key (key[i] is key field i).
  int CompareKey(const TMemRecord *row, const TValue *key, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i) {
      int c = CompareValues(row->values[fields[i]], key[i], noCase[i] != 0);
      if (c != 0) return Descending() ? -c : c;
    }
    return 0;
  }
  int CompareEntryToKey(const TIndexEntry &e, std::uint64_t keyDigest, const TValue *key,
                        std::size_t count) const {
    if (count > 0 && e.digest != keyDigest) return (e.digest < keyDigest) != Descending() ? -1 : 1;
    return CompareKey(e.row, key, count);
  }
  int CompareEntries(const TIndexEntry &a, const TIndexEntry &b) const {
    if (!fields.empty() && a.digest != b.digest) return (a.digest < b.digest) != Descending() ? -1 : 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      int c = CompareValues(a.row->values[fields[i]], b.row->values[fields[i]], noCase[i] != 0);
      if (c != 0) return Descending() ? -c : c;
    }
    return a.row->id < b.row->id ? -1 : (a.row->id > b.row->id ? 1 : 0);
  }
  // First row whose key is not before key; first row whose key is after key.
  std::size_t LowerBound(const TValue *key, std::size_t count) const;
  std::size_t UpperBound(const TValue *key, std::size_t count) const;
  // Place of a row (its values as they were when it was placed); Size() when absent.
  std::size_t PositionOf(TMemRecord *row) const;
  void Rebuild(const std::vector<std::unique_ptr<TMemRecord>> &records);
  void Insert(TMemRecord *row);
  bool Remove(TMemRecord *row);
};

} // namespace fendrel::db
