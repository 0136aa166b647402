// Copying a catalogue row into its record: each named column in the record's order, read as
// an integer, a real or a text cut to the record's length. The product and lamp readers list
// their columns with these and copy them in one call.
#pragma once

#include "db/MemTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace fendrel::db {
class TK9Table;
}

namespace fendrel::photometry {

// A column's text cut to limit characters (never inside a character); null reads as empty.
std::string RowText(const db::TField &field, std::size_t limit);

using TColumnCopy = std::function<void(const db::TField &)>;
struct TRowColumn {
  const char *name;
  TColumnCopy copy;
};

TColumnCopy CopyInteger(std::int32_t &to);
TColumnCopy CopyReal(double &to);
TColumnCopy CopyText(std::string &to, std::size_t limit);

// Copies the current row's columns in order; false at the first column the table lacks (the
// columns before it are copied).
bool CopyRowColumns(db::TK9Table &table, std::span<const TRowColumn> columns);

} // namespace fendrel::photometry
