// The table-information registry of the Cmdb_ helpers: one Cmdb_TableInfo per open
// TK9Table, filled from the table's DB_TABLES row (key fields, base table, identity fields,
// policy, memory layout); and the helpers that choose a table's index by key field names,
// read its settings and open it.
//
// The registry is not reset with the program state: each record belongs to its table, which
// takes it out when it is closed or destroyed, and so when the connections' reset destroys the
// tables. Emptied on its own it would leave each open table pointing at a record that is gone.
#pragma once

#include "db/DbError.h"
#include "db/K9Table.h"

#include <memory>
#include <string>
#include <vector>

namespace fendrel::db {

struct Cmdb_TableInfo {
  TK9Table *table = nullptr;
  int position = 0;
  std::string keyFieldNames;        // ";"-separated
  std::vector<std::string> keyList; // the same names as a list
  std::string primaryKey;           // TAB_Primary, upper-cased
  std::string baseTable;            // TAB_BaseTable, upper-cased
  std::string identityField0;       // TAB_IdentityField0, upper-cased
  std::string identityField1;
  int findKeyMethod = 0;
  int bufferCount = 0;
  std::string policyName;
  std::string performanceName;
  // Cleared at each registration and not used otherwise.
  int unused1 = 0;
  int unused2 = 0;
  TValues lowKeys = TValues(6);
  TValues highKeys = TValues(6);
};

// The registry itself (tests look into it).
const std::vector<std::unique_ptr<Cmdb_TableInfo>> &Cmdb_TableInfoRegistry();

// The table's record, or null; keyFieldNames receives its key field names ("TAB_Tabella"
// for DB_TABLES itself, which is set first).
Cmdb_TableInfo *Cmdb_GetTableInfo(TK9Table &table, std::string &keyFieldNames);
// Finds or creates the table's record, clears the unused parts, stores the key field names
// and gives the record to the table. Null when it fails (error 1002, not raised).
Cmdb_TableInfo *Cmdb_PutTableInfo(TK9Table &table, const std::string &keyFieldNames);
// Takes the record from the table and removes every record of the table.
void Cmdb_RemoveTableInfo(TK9Table &table);

// The table's key field names: "TAB_Tabella" for DB_TABLES; else TAB_Primary when set; else,
// for tables of the aliases K9LOC, K9EXP and NELOLOC only, the fields of the primary index
// definition (the last one when several are primary); else empty.
std::string Cmdb_GetPrimaryKey(TK9Table &table);
// Sets the table's index by field names (upper-cased; empty: the primary key) and registers
// them as the table information's key. Nothing happens when they equal the current names.
// False when the names cannot be set (a field is missing).
bool Cmdb_SetIndex(TK9Table &table, const std::string &fieldNames);
void Cmdb_SplitKeyFields(const std::string &text, std::vector<std::string> &list);

// Registers the table information and fills it from the table's DB_TABLES row; makes the
// data module's DB_TABLES known as the source of change stamps. True when the row was found.
bool Cmdb_ReadTableSettings(TK9Table &table);
// (Re)opens a table, settles its index and table information and goes to its first row;
// an open error is logged, and given in failure when the caller asks for it. True when the
// table is active.
bool Cmdb_ActivateTable(TK9Table &table, TTableOpenFailure *failure = nullptr);

// The index definition text of a table in DB_TABLES.TAB_Indexes: stored when it differs;
// read back (the fixed text for DB_TABLES itself). False when DB_TABLES is not active, lacks
// TAB_Indexes or has no row for the table.
bool Cmdb_WriteTableIndexes(TK9Table &table, const std::string &text);
bool Cmdb_ReadTableIndexes(TK9Table &table, std::string &text);

} // namespace fendrel::db
