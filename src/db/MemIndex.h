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

// Rows sorted by their key fields and then by row id, so that every row has one exact place
// and equal keys keep the order in which the rows came.
struct TMemIndex {
  std::string name;
  std::vector<int> fields;
  std::vector<std::uint8_t> noCase; // per key field: compare text without letter case
  TIndexOptions options = 0;
  bool defined = false; // from an index definition (else made for field names)
  bool dirty = true;    // rows must be rebuilt before use
  std::vector<TMemRecord *> rows;

  bool Descending() const { return (options & ixDescending) != 0; }
  bool Unique() const { return (options & ixUnique) != 0; }

  // Compares the first count key fields of a row with key (key[i] is key field i).
  int CompareKey(const TMemRecord *row, const TValue *key, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i) {
      int c = CompareValues(row->values[fields[i]], key[i], noCase[i] != 0);
      if (c != 0) return Descending() ? -c : c;
    }
    return 0;
  }
  int CompareRows(const TMemRecord *a, const TMemRecord *b) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      int c = CompareValues(a->values[fields[i]], b->values[fields[i]], noCase[i] != 0);
      if (c != 0) return Descending() ? -c : c;
    }
    return a->id < b->id ? -1 : (a->id > b->id ? 1 : 0);
  }
  // First row whose key is not before key; first row whose key is after key.
  std::size_t LowerBound(const TValue *key, std::size_t count) const;
  std::size_t UpperBound(const TValue *key, std::size_t count) const;
  // Place of a row (its values as they were when it was placed); rows.size() when absent.
  std::size_t PositionOf(const TMemRecord *row) const;
  void Rebuild(const std::vector<std::unique_ptr<TMemRecord>> &records);
  void Insert(TMemRecord *row);
  bool Remove(const TMemRecord *row);
};

} // namespace fendrel::db
