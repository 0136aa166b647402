/*
 * Implements the header's services: the emergency coefficient is read from the photometric data
 * module's emergency table, the instance angles are handed straight back, the world box query does
 * nothing, and the display lookup table and its buffer are freed together.
 */
#include "scene3d/model/ViewServices.h"

#include "config/PartList.h"
#include "db/Cmdb.h"
#include "photometry/DMFoto.h"
#include "photometry/SurfaceNames.h"

namespace fendrel::scene3d {

namespace {

// The sizes the display lookup table and its buffer are allocated with.
constexpr int kDisplayLutSize = 8192;

} // namespace

bool LookupEmergencyCoefficient(const std::string &productCode, int number, const std::string &lamp,
                                double &coefficient) {
  // Preset so that every false return before the lamp test leaves 1.0 for callers.
  coefficient = 1.0;
  photometry::TDMFoto *module = photometry::DMFoto();
  if (!module || !module->O7Emer.Active()) return false;
  db::TK9Table &table = module->O7Emer;

  std::string first, second, third;
  config::SplitCompositeCode(productCode, first, second, third);
  if (first.empty()) return false;
  // Example: parts "A12" and "0003" give the key "A12+0003"; "A12" with "0000" or an empty second
  // part gives "A12".
  const std::string key = !second.empty() && second != "0000" ? first + "+" + second : first;

  if (lamp.empty()) {
    coefficient = 0.0;
    return false;
  }
  // The exact lamp row is tried before the wildcard row, and both use the same key and number.
  if (!db::Cmdb_FindKey(table, {db::TValue(key), db::TValue(lamp), db::TValue(number)}) &&
      !db::Cmdb_FindKey(table, {db::TValue(key), db::TValue("*"), db::TValue(number)}))
    return false;
  coefficient = table.FieldByName("EME_Coeff").AsFloat();
  return true;
}

bool GetInstanceViewAngles(int, double &o1, double &o2, double i1, double i2, double i3, double i4, double i5,
                           double i6, double i7, double &o3, double &o4, double &o5, double &o6, double &o7) {
  o1 = i1;
  o2 = i2;
  o3 = i3;
  o4 = i4;
  o5 = i5;
  o6 = i6;
  o7 = i7;
  return false;
}

void VI_RitrovaMondoPareti(int, double &, double &, double &) {}

void FreeDisplayLookupTables() {
  photometry::TDisplayLut &lut = photometry::DisplayLut();
  // An empty table means nothing is allocated, so a second call does nothing.
  if (lut.table.empty()) return;
  photometry::FreeDisplayLut(kDisplayLutSize);
  photometry::FreeDisplayLutBuffer();
}

} // namespace fendrel::scene3d
