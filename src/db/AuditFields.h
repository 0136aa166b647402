// The audit fields of a table row, stamped when an edited or new row is written to the server:
// who created and last changed it, when, and a new GUID for each write. A table gets them only
// when it has the four fields CreazioneUtente, CreazioneData, ModificaUtente and ModificaData;
// XMLGuid is optional. Used by the editing hooks of TK9Table.
#pragma once

#include "db/MemTable.h"

#include <string>

namespace fendrel::db {

// The upper-cased name of this computer and of the process's user; empty texts where the
// system cannot tell.
void GetComputerAndUserName(std::string &computer, std::string &user);

// A new random GUID in its text form with braces: "{8-4-4-4-12}" upper-case hexadecimal digits.
std::string NewGuidText();

// Whether the table has the four audit fields.
bool HasAuditFields(TMemTable &table);

// Stamps the audit fields of the row being edited or inserted (the table must be in edit or
// insert state): on insert the creator and the modifier are the current user at the current
// time; on edit the creator is kept (filled when empty) and the modifier is renewed; XMLGuid
// gets a new GUID either way. Read-only audit fields are written all the same. Nothing
// happens when the table lacks one of the four fields.
void StampAuditFields(TMemTable &table, bool inserting, TDateTime now);

} // namespace fendrel::db
