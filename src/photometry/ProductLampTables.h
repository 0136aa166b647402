// The lamp and product tables of the catalogue database (NELONET) and of the user database
// (NELOUSR): the product-lamp links (PRODLAMP, FOUTPLAM), the lamps (LAMPADE, FOUTLAMP), the
// product data (PRODUTTO, FOUTPROU) and the products (PRODOTTI, FOUTPROD). The catalogue
// product search, the part list's lamp count, the EULUMDAT writer and the lamp record reader
// open them here, either as tables of their own or as the references the photometric data
// module keeps open for each database.
#pragma once

#include "db/K9Table.h"

#include <memory>
#include <string>

namespace fendrel::photometry {

struct TProductLampTables;

// Whether a user table exists under NELOUSR, through the photometric data module's memory of
// the tables found missing (a plain catalogue look-up without the module).
bool UserTableExists(const std::string &physicalName);

// Opens LAMPADE.DB on NELONET (fromNet) or FOUTLAMP.DB on NELOUSR into table; true when it
// opened (on a failure the table is empty and the table layer has logged why).
bool OpenLampTable(std::unique_ptr<db::TK9Table> &table, bool fromNet);

// Opens the four tables of the chosen database in the order link, lamps, product data,
// products; stops at the first that does not open (the ones opened before it stay in their
// variables, the rest are left as they were). True only when all four opened.
bool OpenProductLampTables(std::unique_ptr<db::TK9Table> &link, std::unique_ptr<db::TK9Table> &lamps,
                           std::unique_ptr<db::TK9Table> &productData, bool fromNet,
                           std::unique_ptr<db::TK9Table> &products);

// The four references the photometric data module keeps for the chosen database, each opened
// first while it is still empty; they stay open until the catalogue is reopened. False at the
// first one that cannot be opened (that one and the later ones are then null), and without
// the module. Opening one forgets the searches made in the others.
bool CachedProductLampTables(db::TK9Table *&link, db::TK9Table *&lamps, db::TK9Table *&productData,
                             bool fromNet, db::TK9Table *&products);

// Closes the four tables and empties the variables.
void CloseProductLampTables(std::unique_ptr<db::TK9Table> &link, std::unique_ptr<db::TK9Table> &lamps,
                            std::unique_ptr<db::TK9Table> &productData,
                            std::unique_ptr<db::TK9Table> &products);

// Closes the module's four tables of one database and forgets the searches made in them.
void CloseCachedProductLampTables(TProductLampTables &cache);

} // namespace fendrel::photometry
