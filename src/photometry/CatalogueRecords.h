// Catalogue readers the configuration model calls through its hooks: the lamp record of the
// lamp table (network LAMPADE or the user's FOUTLAMP) and the number of lamps of a product
// (the catalogue search of InstancePhotometry.h). The photometric module installs them, with the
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

// Closes the product and lamp tables the photometric data module keeps for the catalogue
// searches (FindProductLampCount, InstancePhotometry.h); the next search opens them again.
void CloseProductLampCountTables();

// Installs the lookups above and the text-table lookups as the configuration model's hooks.
void InstallCatalogueHooks();

} // namespace fendrel::photometry
