/*
 * Each copier is a closure holding a reference to the record field it fills, so the record must
 * outlive the column list; CopyRowColumns looks every column up by name and runs its copier in
 * list order.
 */
#include "photometry/RowColumns.h"

#include "db/K9Table.h"
#include "platform/TextCodec.h"

namespace fendrel::photometry {

std::string RowText(const db::TField &field, std::size_t limit) {
  return platform::Utf8Left(field.IsNull() ? std::string() : field.AsString(), limit);
}

TColumnCopy CopyInteger(std::int32_t &to) {
  return [&to](const db::TField &f) { to = static_cast<std::int32_t>(f.AsInteger()); };
}

TColumnCopy CopyReal(double &to) {
  return [&to](const db::TField &f) { to = f.AsFloat(); };
}

TColumnCopy CopyText(std::string &to, std::size_t limit) {
  return [&to, limit](const db::TField &f) { to = RowText(f, limit); };
}

bool CopyRowColumns(db::TK9Table &table, std::span<const TRowColumn> columns) {
  for (const TRowColumn &column : columns) {
    db::TField field = table.FindField(column.name);
    if (!field) return false;
    column.copy(field);
  }
  return true;
}

} // namespace fendrel::photometry
