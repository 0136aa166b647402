// What a TK9Table learns at open: the probe ("SELECT TOP 1" with up to six tries), the field
// definitions (copied from the probe's columns, with the catalogue's identity, wide-memo and
// default information) and the index definitions (from the catalogue for tables, from the
// stored TAB_Indexes text for views).
#include "core/Log.h"
#include "db/CmdbTableInfo.h"
#include "db/DbEnvironment.h"
#include "db/DbError.h"
#include "db/IndexDefinitionText.h"
#include "db/K9Table.h"
#include "db/Odbc.h"
#include "db/OdbcCatalog.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace fendrel::db {

namespace {

// Six tries with a 100 ms pause between them; there is no pause after the last try.
constexpr int kOpenTries = 6;
constexpr int kOpenRetryPauseMs = 100;
// Only the first columns carry their server default into memory.
constexpr std::size_t kMaxDefaultColumns = 256;

// The type name is compared in upper case, so "int identity" counts as well.
bool IsIdentityTypeName(std::string_view typeName) {
  std::string t = platform::AsciiUpper(typeName);
  return t == "COUNTER" || t == "INT IDENTITY";
}

// The server's default as the table keeps it: without "(", ")", "'" and '"'.
std::string StripDefault(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '(' && c != ')' && c != '\'' && c != '"') out += c;
  return out;
}

// Matches column names without regard to case; a missing description gives nullptr.
const TColumnDescription *FindColumn(const TTableDescription *d, std::string_view name) {
  if (!d) return nullptr;
  for (const auto &c : d->columns)
    if (platform::EqualsNoCase(c.name, name)) return &c;
  return nullptr;
}

bool HasDef(const std::vector<TFieldDef> &defs, std::string_view name) {
  return std::any_of(defs.begin(), defs.end(),
                     [&](const TFieldDef &d) { return platform::EqualsNoCase(d.name, name); });
}

} // namespace

// The catalogue description is read once and kept across tries; only an empty description is read
// again. The probe's "SELECT TOP 1" leaves the result open for BuildFieldDefs to read the columns.
void TK9Table::OpenProbe(std::optional<TTableDescription> &description) {
  // The table's name is checked against the connection's catalogue before it goes into any
  // statement; a table the catalogue does not list counts as a refused try.
  TTableOpenFailure last;
  for (int attempt = 1; attempt <= kOpenTries; ++attempt) {
    last = {};
    try {
      THdbc *connection = oeData_.Connection();
      if (!connection) throw EDatabaseError("No connection");
      if (!connection->Connected())
        throw EDatabaseError("The connection " + connection->Name() + " is not connected");
      if (!description) {
        description = ReadTableDescription(*connection, SqlTableName());
        if (!description) {
          // A reason from the catalogue means the table could not be read; an empty reason means
          // it is missing, which sets tableMissing.
          last.driverWords = CatalogueFailureReason(*connection);
          if (!last.driverWords.empty())
            throw EDatabaseError("Table " + SqlTableName() + " cannot be read: " + last.driverWords);
          last.tableMissing = true;
          throw EDatabaseError("Table " + SqlTableName() + " does not exist");
        }
      }
      serverTableName_ = description->name;
      oeData_.SetSql(SelectFrom("SELECT TOP 1 * FROM "));
      oeData_.Execute();
      return;
    } catch (const std::exception &e) {
      last.message = e.what();
      // Driver words are kept only for ODBC errors; other failures carry only their message.
      if (dynamic_cast<const EOdbcError *>(&e)) last.driverWords = e.what();
      oeData_.Close();
      if (attempt < kOpenTries) DbEnvironment().Clock().Sleep(kOpenRetryPauseMs);
    }
  }
  // Only the failure of the last try is reported to the caller.
  throw ETableNotOpened(std::move(last));
}

// Field definitions come from ownFieldDefs_ when it is set; otherwise each probe column becomes
// one definition. Both paths set hasAutoIncFields_ and hasBlobFields_, which are never reset here.
void TK9Table::BuildFieldDefs(const TTableDescription *description) {
  columnDefaults_.clear();
  serverColumns_.clear();
  identityColumns_.clear();
  for (int i = 0; i < oeData_.FieldCount(); ++i)
    serverColumns_.push_back(oeData_.Field(i));
  // Columns count as identity by the catalogue's flag or by an identity type name.
  if (description)
    for (const auto &c : description->columns)
      if (c.identity || IsIdentityTypeName(c.typeName)) identityColumns_.push_back(c.name);
  // Given definitions are used as they are; only the auto-increment and large-object flags are
  // worked out from them.
  if (!ownFieldDefs_.empty()) {
    FieldDefs() = ownFieldDefs_;
    for (const TFieldDef &def : ownFieldDefs_)
      if (def.dataType == ftAutoInc) hasAutoIncFields_ = true;
    if (description)
      for (const auto &c : description->columns)
        if (IsIdentityTypeName(c.typeName)) hasAutoIncFields_ = true;
    for (const TFieldDef &def : ownFieldDefs_)
      if (IsLargeObjectType(def.dataType)) hasBlobFields_ = true;
    return;
  }
  std::vector<TFieldDef> &defs = FieldDefs();
  defs.clear();
  try {
    for (int i = 0; i < oeData_.FieldCount(); ++i) {
      const TOdbcColumn &column = oeData_.Field(i);
      TFieldDef def;
      def.name = column.name;
      def.dataType = column.fieldType;
      // The column size is capped at 2^30 so that it fits in an int.
      def.size = static_cast<int>(std::min<SQLULEN>(column.size, 1u << 30));
      const TColumnDescription *c = FindColumn(description, column.name);
      if (c && IsIdentityTypeName(c->typeName)) {
        def.dataType = ftAutoInc;
        hasAutoIncFields_ = true;
      }
      if (c && platform::AsciiUpper(c->typeName) == "NTEXT") def.dataType = ftWideMemo;
      if (IsLargeObjectType(def.dataType)) hasBlobFields_ = true;
      // Only columns at positions below 256 keep their server default.
      if (c && c->hasDefault && static_cast<std::size_t>(i) < kMaxDefaultColumns)
        columnDefaults_.emplace_back(column.name, StripDefault(c->defaultText));
      defs.push_back(std::move(def));
    }
  } catch (const std::exception &e) {
    core::LogLine(SqlTableName() + ": field definitions incomplete: " + e.what());
  }
}

void TK9Table::BuildIndexDefs(const TTableDescription *description) {
  std::vector<TIndexDef> &indexDefs = IndexDefs();
  indexDefs.clear();
  if (!description) return;
  const std::vector<TFieldDef> &memory = FieldDefs();
  // A column counts only when it is both in the probe's result and among the memory field
  // definitions.
  auto known = [&](std::string_view name) { return oeData_.FieldIndex(name) >= 0 && HasDef(memory, name); };
  try {
    if (description->type == "SYSTEM TABLE") return;
    // A view's indexes come from the stored index text. An entry is skipped if it has no field
    // names or names any unknown column, and it is descending if the entry or any of its columns
    // says so.
    if (description->type == "VIEW") {
      std::string text;
      if (!Cmdb_ReadTableIndexes(*this, text)) return;
      for (const TIndexTextEntry &e : ParseIndexText(text)) {
        if (e.indexFieldNames.empty()) continue;
        bool descending = e.descending;
        bool missing = false;
        for (const std::string &column : e.columns) {
          bool des = false;
          std::string name = CutColumnDirection(column, des);
          descending = descending || des;
          if (!known(name)) missing = true;
        }
        for (const std::string &name : SplitFieldNames(e.indexFieldNames))
          if (!known(name)) missing = true;
        if (missing) continue;
        TIndexOptions options = ixCaseInsensitive;
        if (e.primary) options |= ixPrimary;
        if (e.unique) options |= ixUnique;
        if (descending) options |= ixDescending;
        indexDefs.push_back({e.name, e.indexFieldNames, options});
      }
      return;
    }
    std::vector<TIndexTextEntry> entries;
    for (const TIndexDescription &index : description->indexes) {
      TIndexTextEntry entry;
      entry.name = index.name;
      entry.unique = index.unique;
      std::vector<std::string> names;
      bool descending = false;
      bool defined = true;
      for (const TIndexColumnDescription &column : index.columns) {
        // The catalogue's column text carries the direction: "Name ASC" or "Name DES".
        std::string written = column.name + (column.descending ? " DES" : " ASC");
        bool des = false;
        std::string name = CutColumnDirection(written, des);
        descending = descending || des;
        if (!known(name)) defined = false;
        names.push_back(name);
        entry.columns.push_back(written);
      }
      // With given field definitions, an index that names an unknown column is still recorded, but
      // with no columns.
      if (!ownFieldDefs_.empty() && !defined) {
        names.clear();
        entry.columns.clear();
      }
      // A unique index is primary only when its columns are the first memory fields in order.
      // Example: with fields ID, Name, a unique index on ID is primary and one on Name is not.
      bool primary = index.unique && !names.empty() && names.size() <= memory.size();
      for (std::size_t j = 0; primary && j < names.size(); ++j)
        primary = platform::EqualsNoCase(names[j], memory[j].name);
      entry.primary = primary;
      entry.descending = descending;
      std::string fields;
      for (const std::string &n : names)
        fields += (fields.empty() ? "" : ";") + n;
      entry.indexFieldNames = fields;
      // Every catalogue index goes into the stored text; only indexes whose columns are all known,
      // and which have at least one column, become memory index definitions.
      entries.push_back(entry);
      if (!defined || names.empty()) continue;
      TIndexOptions options = ixCaseInsensitive;
      if (entry.unique) options |= ixUnique;
      if (entry.primary) options |= ixPrimary;
      if (entry.descending) options |= ixDescending;
      indexDefs.push_back({entry.name, fields, options});
    }
    std::string text = BuildIndexText(entries);
    std::string stored;
    // The stored text is written only when it cannot be read or differs from the text just built.
    if (!Cmdb_ReadTableIndexes(*this, stored) || stored != text) Cmdb_WriteTableIndexes(*this, text);
  } catch (const std::exception &e) {
    core::LogLine(SqlTableName() + ": index definitions incomplete: " + e.what());
  }
}

} // namespace fendrel::db
