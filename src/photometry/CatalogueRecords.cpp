/*
 * Reads one lamp row of the network LAMPADE table or the user FOUTLAMP table into a LampRecord,
 * closes the product-lamp tables the photometric data module caches, and puts these readers into
 * the configuration model's hook table. ReadLampRecord opens the table on the key it needs, finds
 * the row and hands it to CopyLampRow. CopyLampRow copies the fixed columns, then the optional
 * LAM_A columns, then the description in the program language.
 */
#include "photometry/CatalogueRecords.h"

#include "core/ProgramSettings.h"
#include "db/Cmdb.h"
#include "photometry/DMFoto.h"
#include "photometry/DescriptionTextTables.h"
#include "photometry/InstancePhotometry.h"
#include "photometry/ProductLampTables.h"
#include "photometry/RowColumns.h"
#include "platform/TextCodec.h"

#include <exception>
#include <memory>

namespace fendrel::photometry {

namespace {

// Indexed by the program language 0..4, so the order has to follow the Lingua values.
constexpr const char *kDescriptionColumns[] = {"Descrizione italiano", "Descrizione inglese",
                                               "Descrizione tedesco", "Descrizione francese",
                                               "Descrizione spagnolo"};

// The description column of the program language; American English reads the English one.
const char *DescriptionColumn() {
  const int lingua = core::ProgramSettings().Lingua;
  if (lingua == 5) return kDescriptionColumns[1];
  // Lingua 5 reads the English column; any value outside 0..5 gives null, which makes CopyLampRow
  // return false.
  return lingua >= 0 && lingua <= 4 ? kDescriptionColumns[lingua] : nullptr;
}

} // namespace

bool CopyLampRow(db::TK9Table &table, LampRecord &r) {
  const TRowColumn columns[] = {
      {"Id", CopyInteger(r.Id)},
      {"Lampada", CopyText(r.Lampada, 10)},
      {"Potenza", [&r](const db::TField &f) { r.Potenza = f.AsFloat(); }},
      {"Flusso", [&r](const db::TField &f) { r.Flusso = static_cast<float>(f.AsFloat()); }},
      {"Efficienza", CopyInteger(r.Efficienza)},
      {"Temperatura colore", CopyInteger(r.TemperaturaColore)},
      {"IRC", CopyInteger(r.IRC)},
      {"Durata", CopyInteger(r.Durata)},
      {"Attacco", CopyText(r.Attacco, 10)},
      {"Tipo", CopyInteger(r.Tipo)},
      {"Dummy1", CopyText(r.Dummy1, 10)},
      {"Dummy2", CopyText(r.Dummy2, 10)},
      {"Dummy3", CopyText(r.Dummy3, 10)},
      {"Dummy4", CopyText(r.Dummy4, 10)},
  };
  // A false from the column copy stops here, before the optional columns and the description are
  // read.
  if (!CopyRowColumns(table, columns)) return false;
  std::string *optional[] = {&r.LAM_A001, &r.LAM_A002, &r.LAM_A003};
  const char *optionalNames[] = {"LAM_A001", "LAM_A002", "LAM_A003"};
  // An absent optional column leaves its field as the caller had it.
  for (std::size_t k = 0; k < 3; ++k)
    if (db::TField field = table.FindField(optionalNames[k])) *optional[k] = RowText(field, 50);
  const char *column = DescriptionColumn();
  db::TField description = column ? table.FindField(column) : db::TField();
  // The result rests on the description alone: a row without that column returns false with the
  // other fields already copied.
  if (!description) return false;
  r.description = RowText(description, 100);
  return true;
}

bool ReadLampRecord(int id, const std::string &lamp, bool fromNetwork, LampRecord &record) {
  // Reset first, so a failed lookup leaves an empty record.
  record = LampRecord{};
  if (id <= 0 && lamp.empty()) return false;
  std::unique_ptr<db::TK9Table> table;
  // Id 0 with a name searches by Lampada; id 7 searches by Id whatever the name.
  const std::string key = id > 0 ? "Id" : "Lampada";
  // Only the user table is checked for existence before it is opened.
  if (!fromNetwork && !UserTableExists("FOUTLAMP.DB")) return false;
  if (!db::Cmdb_OpenTable(table, fromNetwork ? "NELONET" : "NELOUSR", fromNetwork ? "LAMPADE" : "FOUTLAMP",
                          key, false))
    return false;
  bool read = false;
  try {
    if (db::Cmdb_FindKey(*table, {id > 0 ? db::TValue(id) : db::TValue(lamp)}))
      read = CopyLampRow(*table, record);
  } catch (const std::exception &) {
    // Fields copied before the throw stay in the record; only the result becomes false.
    read = false;
  }
  // Closed on every path once it is open, whether the row was found or not.
  db::Cmdb_CloseTable(table);
  return read;
}

void CloseProductLampCountTables() {
  TDMFoto *module = DMFoto();
  if (!module) return;
  for (const bool fromNet : {true, false})
    CloseCachedProductLampTables(module->ProductLampTables(fromNet));
}

void InstallCatalogueHooks() {
  config::TCatalogueHooks &hooks = config::CatalogueHooks();
  hooks.FindProductLampCount = &photometry::FindProductLampCount;
  hooks.LookupLampDescription = &photometry::LookupLampDescription;
  hooks.LookupBodyDescription = &photometry::LookupBodyDescription;
  hooks.ReadLampRecord = &photometry::ReadLampRecord;
}

} // namespace fendrel::photometry
