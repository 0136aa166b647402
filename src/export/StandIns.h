// Stand-ins for services other parts of the program are finishing: each is replaced by the
// real one when those parts land (the export then includes their headers instead).
#pragma once

#include "config/PartList.h"
#include "db/Cmdb.h"
#include "photometry/DMFoto.h"

#include <string>

namespace fendrel::dlx {

// The emergency coefficient of a product code, lamp and number from the photometric data
// module's emergency table O7Emer: the row of the lamp, else the row of lamp "*". The code key
// is the code's first part, joined with "+" to its second part unless that is empty or
// "0000". Without the table, with an empty first part or without a row: 1.0 and false; with an
// empty lamp: 0.0 and false.
inline bool LookupEmergencyCoefficient(const std::string &productCode, int number, const std::string &lamp,
                                       double &coefficient) {
  coefficient = 1.0;
  photometry::TDMFoto *module = photometry::DMFoto();
  if (!module || !module->O7Emer.Active()) return false;
  db::TK9Table &table = module->O7Emer;
  std::string first, second, third;
  config::SplitCompositeCode(productCode, first, second, third);
  if (first.empty()) return false;
  const std::string key = !second.empty() && second != "0000" ? first + "+" + second : first;
  if (lamp.empty()) {
    coefficient = 0.0;
    return false;
  }
  if (!db::Cmdb_FindKey(table, {db::TValue(key), db::TValue(lamp), db::TValue(number)}) &&
      !db::Cmdb_FindKey(table, {db::TValue(key), db::TValue("*"), db::TValue(number)}))
    return false;
  coefficient = table.FieldByName("EME_Coeff").AsFloat();
  return true;
}

} // namespace fendrel::dlx
