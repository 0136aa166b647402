#include "photometry/CatalogueRecords.h"

#include "core/ProgramSettings.h"
#include "db/Cmdb.h"
#include "photometry/DMFoto.h"
#include "photometry/DescriptionTextTables.h"
#include "photometry/InstancePhotometry.h"
#include "photometry/ProductLampTables.h"
#include "platform/TextCodec.h"

#include <exception>
#include <functional>
#include <memory>

namespace fendrel::photometry {

namespace {

constexpr const char *kDescriptionColumns[] = {"Descrizione italiano", "Descrizione inglese",
                                               "Descrizione tedesco", "Descrizione francese",
                                               "Descrizione spagnolo"};

std::string Text(const db::TField &field, std::size_t limit) {
  return platform::Utf8Left(field.IsNull() ? std::string() : field.AsString(), limit);
}

// The description column of the program language; American English reads the English one.
const char *DescriptionColumn() {
  const int lingua = core::ProgramSettings().Lingua;
  if (lingua == 5) return kDescriptionColumns[1];
  return lingua >= 0 && lingua <= 4 ? kDescriptionColumns[lingua] : nullptr;
}

} // namespace

bool CopyLampRow(db::TK9Table &table, LampRecord &r) {
  using TCopy = std::function<void(const db::TField &)>;
  const auto integer = [](std::int32_t &to) {
    return TCopy([&to](const db::TField &f) { to = static_cast<std::int32_t>(f.AsInteger()); });
  };
  const auto text = [](std::string &to, std::size_t limit) {
    return TCopy([&to, limit](const db::TField &f) { to = Text(f, limit); });
  };
  const struct {
    const char *name;
    TCopy copy;
  } fields[] = {
      {"Id", integer(r.Id)},
      {"Lampada", text(r.Lampada, 10)},
      {"Potenza", [&r](const db::TField &f) { r.Potenza = f.AsFloat(); }},
      {"Flusso", [&r](const db::TField &f) { r.Flusso = static_cast<float>(f.AsFloat()); }},
      {"Efficienza", integer(r.Efficienza)},
      {"Temperatura colore", integer(r.TemperaturaColore)},
      {"IRC", integer(r.IRC)},
      {"Durata", integer(r.Durata)},
      {"Attacco", text(r.Attacco, 10)},
      {"Tipo", integer(r.Tipo)},
      {"Dummy1", text(r.Dummy1, 10)},
      {"Dummy2", text(r.Dummy2, 10)},
      {"Dummy3", text(r.Dummy3, 10)},
      {"Dummy4", text(r.Dummy4, 10)},
  };
  for (const auto &f : fields) {
    db::TField field = table.FindField(f.name);
    if (!field) return false;
    f.copy(field);
  }
  std::string *optional[] = {&r.LAM_A001, &r.LAM_A002, &r.LAM_A003};
  const char *optionalNames[] = {"LAM_A001", "LAM_A002", "LAM_A003"};
  for (std::size_t k = 0; k < 3; ++k)
    if (db::TField field = table.FindField(optionalNames[k])) *optional[k] = Text(field, 50);
  const char *column = DescriptionColumn();
  db::TField description = column ? table.FindField(column) : db::TField();
  if (!description) return false;
  r.description = Text(description, 100);
  return true;
}

bool ReadLampRecord(int id, const std::string &lamp, bool fromNetwork, LampRecord &record) {
  record = LampRecord{};
  if (id <= 0 && lamp.empty()) return false;
  std::unique_ptr<db::TK9Table> table;
  const std::string key = id > 0 ? "Id" : "Lampada";
  if (!fromNetwork && !UserTableExists("FOUTLAMP.DB")) return false;
  if (!db::Cmdb_OpenTable(table, fromNetwork ? "NELONET" : "NELOUSR", fromNetwork ? "LAMPADE" : "FOUTLAMP",
                          key, false))
    return false;
  bool read = false;
  try {
    if (db::Cmdb_FindKey(*table, {id > 0 ? db::TValue(id) : db::TValue(lamp)}))
      read = CopyLampRow(*table, record);
  } catch (const std::exception &) {
    read = false;
  }
  db::Cmdb_CloseTable(table);
  return read;
}

void CloseProductLampCountTables() {
  TDMFoto *module = DMFoto();
  if (!module) return;
  for (const bool fromNet : {true, false}) {
    TProductLampTables &t = module->ProductLampTables(fromNet);
    CloseProductLampTables(t.link, t.lamps, t.productData, t.products);
  }
}

void InstallCatalogueHooks() {
  config::TCatalogueHooks &hooks = config::CatalogueHooks();
  hooks.FindProductLampCount = &photometry::FindProductLampCount;
  hooks.LookupLampDescription = &photometry::LookupLampDescription;
  hooks.LookupBodyDescription = &photometry::LookupBodyDescription;
  hooks.ReadLampRecord = &photometry::ReadLampRecord;
}

} // namespace fendrel::photometry
