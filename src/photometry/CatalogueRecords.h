// Catalogue readers the configuration model calls through its hooks: the lamp record of the
// lamp table (network LAMPADE or the user's FOUTLAMP) and the number of lamps of a product,
// searched by the product's exact code. The photometric module installs them, with the
// description text tables, when it is created (InstallCatalogueHooks).
#pragma once

#include "config/CatalogueHooks.h"

#include <string>
#include <vector>

namespace fendrel::db {
class TK9Table;
}

namespace fendrel::photometry {

using config::LampRecord;

// Copies the current row of a lamp table into the record in field order, stopping at the
// first missing field; true when the description of the program language was read. The
// lamp reader and the product reader's lamp slots share it.
bool CopyLampRow(db::TK9Table &table, LampRecord &record);

// Looks the lamp up by Id when id > 0, else by Lampada (false for an empty name), in the
// network or the user lamp table, and copies the fields in record order, stopping at the
// first missing one (LAM_A001..3 are optional). True only when the description column of the
// program language was read. The table is closed afterwards.
bool ReadLampRecord(int id, const std::string &lamp, bool fromNetwork, LampRecord &record);

// The lamp count of the first candidate product (by exact "Codice prodotto"; a withdrawn
// product, Stato 4, is never read) with the lamp: 1 found, -16 lamp not found, -17 no lamp
// count recorded, -1 when the product and lamp tables cannot be opened. The count starts at
// 1 and becomes the product-lamp row's "Numero lampade" (or the product's first linked
// row's). The tables stay open between calls.
int FindProductLampCount(const std::vector<std::string> &candidates, const std::string &lamp,
                         bool fromNetwork, bool &lampFound, bool &productFound, int &lampCount);
// Closes the tables FindProductLampCount keeps open.
void CloseProductLampCountTables();

// Installs the lookups above and the text-table lookups as the configuration model's hooks.
void InstallCatalogueHooks();

} // namespace fendrel::photometry
