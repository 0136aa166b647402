// The exported luminaire's identifier. Its stable part comes from the luminaire-id table
// O7_HAFE, which maps the text describing the configuration (prefix, aggregate code and every
// attribute's current value) to the database's HASH_Id, so the same configuration gets the
// same base number in every export. The last six hexadecimal digits of a new GUID and a term
// that varies from export to export are added to it. The data-item tree's start of an export
// (InitLuminaireExport) asks for the identifier; the table and the prefix are the ones the
// export driver chose (ExportContext().IdTable, IdPrefix).
#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace fendrel::db {
class TK9Table;
}

namespace fendrel::dlx {

// A sum or a rounded value outside the signed 32-bit range.
class ELuminaireIdError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The identifier text of the loaded aggregate: prefix + " " + the aggregate code + " ", then
// "%" + code + current value of every attribute in table order.
std::string LuminaireIdText(const std::string &prefix);

// LuminaireHashValue of the identifier text, rounded to the nearest integer; raises
// ELuminaireIdError outside the signed 32-bit range.
std::int32_t LuminaireIdBase(const std::string &prefix);

// The sum of the text's UTF-16 code units.
double LuminaireTextSum(const std::string &text);

// HASH_Id of the text's row in the export's IdTable, appending the row when there is none; the
// sum itself when the table is closed or the append fails.
double LuminaireHashValue(const std::string &text);

// HASH_Id of the row of the table whose HASH_C1 is hash and whose HASH_CX equals text (letter
// case counts); -1 when there is none. The table's current index must be on HASH_C1: the search
// ranges on it (and cancels the range afterwards).
double LookupLuminaireHash(db::TK9Table &table, const std::string &text, double hash);

// Appends a row for the text with the next HASH_Progressivo among the rows of its hash and
// posts it; true when the database gave the row its HASH_Id. Any error cancels the row and
// answers false.
bool AppendLuminaireHash(db::TK9Table &table, const std::string &text, double hash);

// The last six hexadecimal digits of a new GUID (upper case), or the empty text.
std::string GuidSuffix();

// The clock whose time gives the per-export term; tests pin it.
extern std::function<QDateTime()> LuminaireIdClock;
// The per-export term: the clock's milliseconds since the epoch modulo 2^20, so that it
// changes from export to export and stays small beside the base.
std::int32_t LuminaireIdVaryingTerm(const QDateTime &now);

// base + GUID part (read as hexadecimal) + varying term, every sum checked against the 32-bit
// range. An error among these (an empty or unreadable GUID part, an overflow) makes it the
// base computed again plus the varying term alone; an error there reaches the caller as
// ELuminaireIdError.
std::int32_t ComputeLuminaireId(const std::string &prefix, const std::string &guidPart, std::int32_t varying);
// The same with a new GUID and the term of LuminaireIdClock's time.
std::int32_t ComputeLuminaireId(const std::string &prefix);

} // namespace fendrel::dlx
