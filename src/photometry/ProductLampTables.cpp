/*
 * Maps each database to its alias and four physical table names, then opens those tables either
 * into references the caller owns or into the photometric data module's cache for that database. A
 * user table is first checked for existence, through the module when there is one. The cached path
 * opens only the references still empty and clears the kept searches when any of the four was
 * empty on entry. Closing resets each reference whether or not the table layer closed it.
 */
#include "photometry/ProductLampTables.h"

#include "db/Cmdb.h"
#include "photometry/DMFoto.h"

#include <string_view>

namespace fendrel::photometry {

namespace {

struct TPhysicalNames {
  const char *alias;
  const char *link;
  const char *lamps;
  const char *productData;
  const char *products;
};

// The names in each entry follow the field order of TPhysicalNames: alias, link, lamps, product
// data, products.
constexpr TPhysicalNames kNet{"NELONET", "PRODLAMP.DB", "LAMPADE.DB", "PRODUTTO.DB", "PRODOTTI.DB"};
constexpr TPhysicalNames kUser{"NELOUSR", "FOUTPLAM.DB", "FOUTLAMP.DB", "FOUTPROU.DB", "FOUTPROD.DB"};

const TPhysicalNames &NamesOf(bool fromNet) { return fromNet ? kNet : kUser; }

} // namespace

bool UserTableExists(const std::string &physicalName) {
  if (TDMFoto *module = DMFoto()) return module->UserTableExists(physicalName);
  return db::Cmdb_TableExists(physicalName, "NELOUSR");
}

namespace {

bool Open(std::unique_ptr<db::TK9Table> &table, const char *alias, const char *tableName) {
  // Only user tables are checked first, so a missing user table fails without an open attempt;
  // catalogue tables go straight to Cmdb_OpenTable.
  if (std::string_view(alias) == kUser.alias && !UserTableExists(tableName)) return false;
  return db::Cmdb_OpenTable(table, alias, tableName, "", false);
}

// Opens the reference when it is still empty; true when it is open afterwards.
bool OpenWhenEmpty(std::unique_ptr<db::TK9Table> &table, const char *alias, const char *tableName) {
  if (table) return true;
  return Open(table, alias, tableName);
}

} // namespace

bool OpenLampTable(std::unique_ptr<db::TK9Table> &table, bool fromNet) {
  const TPhysicalNames &n = NamesOf(fromNet);
  return Open(table, n.alias, n.lamps);
}

bool OpenProductLampTables(std::unique_ptr<db::TK9Table> &link, std::unique_ptr<db::TK9Table> &lamps,
                           std::unique_ptr<db::TK9Table> &productData, bool fromNet,
                           std::unique_ptr<db::TK9Table> &products) {
  const TPhysicalNames &n = NamesOf(fromNet);
  return Open(link, n.alias, n.link) && Open(lamps, n.alias, n.lamps) &&
         Open(productData, n.alias, n.productData) && Open(products, n.alias, n.products);
}

bool CachedProductLampTables(db::TK9Table *&link, db::TK9Table *&lamps, db::TK9Table *&productData,
                             bool fromNet, db::TK9Table *&products) {
  link = lamps = productData = products = nullptr;
  TDMFoto *module = DMFoto();
  if (!module) return false;
  TProductLampTables &cache = module->ProductLampTables(fromNet);
  const TPhysicalNames &n = NamesOf(fromNet);
  // An empty reference means tables are about to be reopened, so the kept searches are forgotten
  // before the first open.
  if (!cache.link || !cache.lamps || !cache.productData || !cache.products) cache.searches.Clear();
  // Each output pointer is set only after its table is open, so on a failure that one and the
  // later ones stay null from the reset above.
  if (!OpenWhenEmpty(cache.link, n.alias, n.link)) return false;
  link = cache.link.get();
  if (!OpenWhenEmpty(cache.lamps, n.alias, n.lamps)) return false;
  lamps = cache.lamps.get();
  if (!OpenWhenEmpty(cache.productData, n.alias, n.productData)) return false;
  productData = cache.productData.get();
  if (!OpenWhenEmpty(cache.products, n.alias, n.products)) return false;
  products = cache.products.get();
  return true;
}

void CloseProductLampTables(std::unique_ptr<db::TK9Table> &link, std::unique_ptr<db::TK9Table> &lamps,
                            std::unique_ptr<db::TK9Table> &productData,
                            std::unique_ptr<db::TK9Table> &products) {
  // Cmdb_CloseTable keeps a table whose close failed; it is emptied all the same.
  for (std::unique_ptr<db::TK9Table> *table : {&link, &lamps, &productData, &products}) {
    db::Cmdb_CloseTable(*table);
    table->reset();
  }
}

void CloseCachedProductLampTables(TProductLampTables &cache) {
  cache.searches.Clear();
  CloseProductLampTables(cache.link, cache.lamps, cache.productData, cache.products);
}

} // namespace fendrel::photometry
