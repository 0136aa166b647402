// Loading a photometry from the catalogue (or the user database) by its curve code into the
// catalogue form SectionedCurve and the working grid PhotometricRecord: LoadCurveByCode for
// both (the polar diagram, the EULUMDAT writer, the binary curve export), and
// LoadPhotometricRecord for the grid alone (the composition rebuild). Both apply the curve's
// stored filters on request, rotate and tilt it, and can correct the stored extremes of the
// section rows. Results are kept per code and load arguments, each caller getting its own
// copy; a written-back row and a reopened catalogue empty them.
#pragma once

#include "db/K9Table.h"
#include "db/Value.h"
#include "photometry/PhotometricData.h"

#include <memory>
#include <string>

namespace fendrel::photometry {

// Result codes of LoadCurveByCode.
enum TCurveLoadResult : int {
  clrLoaded = 1,
  clrTablesClosed = -1,
  clrCodeNotFound = -3,
  clrLuminaireType = -4,
  clrSymmetry = -5,
  clrSectionCount = -6,
  clrPlaneDistance = -7,
  clrPhotometryType = -8,
  clrSectionRows = -9,
  clrInvalidCurve = -10,
  clrDownwardFlux = -11,
  clrEfficiency = -12,
  clrCatalogueFlux = -18,
  clrTiltFailed = -21,
};

// The curve and section tables of the catalogue (fromNet) or of the user database, taken
// from the photometric data module; false when the module or the pair is missing.
struct TCurveTables {
  db::TK9Table *curve = nullptr;
  db::TK9Table *section = nullptr;
};
bool SelectCurveTables(bool fromNet, TCurveTables &tables);
// dbEste, when it exists and is open.
bool ExteriorCurveTable(db::TK9Table *&table);
// dbuFoto and dbuSezi; true when both are open.
bool UserCurveTables(db::TK9Table *&curves, db::TK9Table *&sections);
// dbFoto and dbSezi; true whenever the module exists (closed tables make the loaders answer
// -1).
bool NetCurveTables(db::TK9Table *&curves, db::TK9Table *&sections);

// curve and record are emptied first; on result 1 both hold new values owned by the caller.
// On a failure the curve stays empty and the record (when it was allocated) is the caller's.
// unusedFlag has no effect.
int LoadCurveByCode(const std::string &code, bool fromNet, bool applyFilters, bool rawValues, bool writeBack,
                    bool unusedFlag, double multiplier, double rotation, double tilt,
                    TSectionedCurveRef &curve, std::unique_ptr<PhotometricRecord> &record);

// Fills the caller's record; false when the curve cannot be read or the tilt fails.
bool LoadPhotometricRecord(const std::string &code, bool fromNet, bool applyFilters, bool writeBack,
                           bool rawValues, double multiplier, double rotation, double tilt,
                           PhotometricRecord &record);
// Whether LoadPhotometricRecord(code, fromNet, false, false, false, multiplier, rotation, tilt)
// loads: a curve read before answers from memory, without a record made and copied for it.
bool PhotometricRecordLoads(const std::string &code, bool fromNet, double multiplier, double rotation,
                            double tilt);

// Opens the table by name on the alias, finds the row by the keys and reads the field: as
// text (kinds 1 and 7), integer (2 to 4), Boolean (5), real (6) or date-time (9, 10); kinds
// 14 and 18 to 255 read nothing and succeed; any other kind fails. The table is closed
// afterwards.
bool LookupCatalogueField(const std::string &alias, const std::string &tableName,
                          const std::string &fieldName, db::TValue &result, int kind,
                          const db::TValues &keys);

// Forgets the loaded curves and the lookup tables the loaders keep open (the catalogue is
// reopened).
void ResetCurveLoadCaches();
// Forgets the loaded curves only (a section row was written back).
void ForgetLoadedCurves();
// Counts the times the loaded curves were forgotten, wholly or by a full cache starting again: a
// picture painted from curves loaded at one count is still right at the same count.
std::uint64_t LoadedCurvesGeneration();

// A deep copy of a curve (null for null).
TSectionedCurveRef CopySectionedCurve(const SectionedCurve *curve);

} // namespace fendrel::photometry
