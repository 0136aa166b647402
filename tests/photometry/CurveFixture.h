// A network catalogue holding the curve and section tables, the two lookup tables and the
// photometric data module with its tables open, and a writer of curves: each section's pairs
// come from a shape function, stored raw or compressed as the curve's build number says.
#pragma once

#include "db/K9Fixture.h"
#include "photometry/CurveLoading.h"
#include "photometry/DMFoto.h"
#include "photometry/PhotometricData.h"
#include "photometry/PhotometryBlob.h"

#include <zlib.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fendrel::photometry::test {

// One curve row and the recipe for its sections. The defaults give four sections 90 degrees apart,
// each with 181 pairs at a gamma step of 1 and intensity 100 + gamma + C/10 per 1000 lm, e.g. 119
// at C90, gamma 10. The build number only matters in SectionBlob, where it chooses between raw and
// compressed blobs.
struct TCurveSpec {
  int id = 1;
  std::string code = "C1";
  int sections = 4;
  double planeStep = 90; // "Distanza piani"
  std::string symmetry = "N";
  std::string letter;
  double flux = 2000;
  int filter = 0;
  std::int64_t build = 20240101;
  double gammaStep = 1;
  int valueCount = 181;
  std::function<double(double c, double gamma)> shape = [](double c, double g) { return 100 + g + c / 10; };
  // With "C90" the sections start at 270, so AddCurve lays four 90-degree sections at 270, 0, 90
  // and 180 after wrapping. Every other symmetry starts at 0.
  double FirstAngle() const { return symmetry == "C90" ? 270 : 0; }
};

// Builds section pairs (j * gammaStep, shape(c, gamma)) for the first valueCount pairs, at most
// kGammaValues; any later pairs keep their value-initialised zeros. The pairs are encoded into a
// fixed block. The bytes are returned as they are when build <= kLastRawBlobBuild, otherwise
// zlib-compressed at the best level.
inline std::string SectionBlob(const TCurveSpec &s, double c) {
  SectionValues values{};
  for (int j = 0; j < s.valueCount && j < kGammaValues; ++j) {
    const double g = j * s.gammaStep;
    values[static_cast<std::size_t>(j)] = {g, s.shape(c, g)};
  }
  TSectionValuesBlock block{};
  EncodeSectionValues(values, block);
  std::string raw(block.begin(), block.end());
  if (s.build <= kLastRawBlobBuild) return raw;
  // compressBound gives the worst-case output size. compress2 then overwrites size with the length
  // actually written, which is why the string is trimmed to it afterwards.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(raw.data()),
            static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

// Fixture shared by the curve loader tests: SetUpCurves builds the catalogue, AddCurve and
// AddSection write rows, OpenModule creates the data module, and Load calls the loader with the
// defaults most tests want.
class CurveFixture : public db::test::K9FixtureBase {
protected:
  // The engine is set up first, and nothing runs if that failed or was skipped. The two curve
  // tables are recreated on every run, the EU_TIPOA and EU_SIMME lookups get their codes (type 'L'
  // is 2, symmetry 'C0' is 2, 'R' is 1, and so on), and DB_TABLES gets the keys. The connection's
  // tables are registered again only after those rows exist, and then opened.
  void SetUpCurves(db::test::TTestEngine engine) {
    SetUpEngine(engine);
    if (HasFatalFailure() || IsSkipped()) return;
    // PostgreSQL has no BLOB type, so the section data column uses bytea there.
    const std::string blob = IsPostgres() ? "bytea" : "BLOB";
    RunNet({
        "DROP TABLE FOTOSEZI",
        "DROP TABLE FOTOMETR",
        "CREATE TABLE FOTOMETR (Id INTEGER NOT NULL PRIMARY KEY, \"Codice curva\" @TEXT(80) NOT NULL, "
        "\"Numero sezioni\" INTEGER, \"Tipo fotometrica\" INTEGER, \"Tipo apparecchio\" @TEXT(10), "
        "\"Indicatore simmetria\" @TEXT(10), Ribaltamento @TEXT(1), \"Flusso catalogo\" @REAL, "
        "\"Distanza piani\" @REAL, \"Flusso inferiore\" INTEGER, Rendimento @REAL, DDR1 @REAL, DDR2 @REAL, "
        "BuildNo INTEGER, Filtro INTEGER, FLDF001 @REAL)",
        "CREATE TABLE FOTOSEZI (ART_Id INTEGER NOT NULL, \"Numero sezione\" INTEGER NOT NULL, "
        "\"Numero valori\" INTEGER, Passo @REAL, \"Angolo sezione\" @REAL, Dati " +
            blob +
            ", Minimo @REAL, Massimo @REAL, Posminimo INTEGER, Posmassimo INTEGER, "
            "PRIMARY KEY (ART_Id, \"Numero sezione\"))",
        "CREATE TABLE EU_TIPOA (Codice @TEXT(10) NOT NULL PRIMARY KEY, \"Tipo apparecchio\" INTEGER)",
        "INSERT INTO EU_TIPOA VALUES ('P', 1), ('L', 2)",
        "CREATE TABLE EU_SIMME (Codice @TEXT(10) NOT NULL PRIMARY KEY, Simmetria INTEGER)",
        "INSERT INTO EU_SIMME VALUES ('N', 0), ('R', 1), ('C0', 2), ('C90', 3), ('C0C90', 4), ('X', 7)",
        "UPDATE DB_TABLES SET TAB_Primary = 'Codice curva' WHERE TAB_Tabella = 'FOTOMETR'",
        "UPDATE DB_TABLES SET TAB_Primary = 'ART_Id;Numero sezione' WHERE TAB_Tabella = 'FOTOSEZI'",
        "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, TAB_BufferCount) "
        "VALUES ('EU_TIPOA', 'Codice', 'EU_TIPOA', 0, 0), ('EU_SIMME', 'Codice', 'EU_SIMME', 0, 0)",
    });
    db::RegisterConnectionTables(db::DbConnections().BvHdbcNet, db::kCatalogNetwork);
    OpenDbTables();
  }

  // The data module is dropped before the base fixture tears down the connection it reads from.
  void TearDown() override {
    module.reset();
    K9FixtureBase::TearDown();
  }

  // Writes the curve; section k at C = first + (k - 1) planeStep.
  void AddCurve(const TCurveSpec &s) {
    // The columns that are not in TCurveSpec are fixed: photometry type 1, luminaire type 'L',
    // downward flux 70, efficiency 80 and DDR1 1.5, which the loading tests read back.
    db::ExecuteSql(db::DbConnections().BvHdbcNet,
                   "INSERT INTO FOTOMETR (Id, \"Codice curva\", \"Numero sezioni\", \"Tipo fotometrica\", "
                   "\"Tipo apparecchio\", \"Indicatore simmetria\", Ribaltamento, \"Flusso catalogo\", "
                   "\"Distanza piani\", \"Flusso inferiore\", Rendimento, DDR1, BuildNo, Filtro, FLDF001) "
                   "VALUES (?, ?, ?, 1, 'L', ?, ?, ?, ?, 70, 80, 1.5, ?, ?, 0)",
                   {{db::TValue(s.id), db::ftInteger},
                    {db::TValue(s.code), db::ftString},
                    {db::TValue(s.sections), db::ftInteger},
                    {db::TValue(s.symmetry), db::ftString},
                    {db::TValue(s.letter), db::ftString},
                    {db::TValue(s.flux), db::ftFloat},
                    {db::TValue(s.planeStep), db::ftFloat},
                    {db::TValue(static_cast<long long>(s.build)), db::ftInteger},
                    {db::TValue(s.filter), db::ftInteger}});
    // Sections are numbered from 1, and each angle is wrapped below 360. For example, section 3 of
    // a C90 curve at step 90 is 270 + 180 = 450, stored as 90.
    for (int k = 1; k <= s.sections; ++k) {
      double c = s.FirstAngle() + (k - 1) * s.planeStep;
      while (c >= 360)
        c -= 360;
      AddSection(s, k, c, SectionBlob(s, c));
    }
  }

  // Stored extremes and their positions are always written as 0, so a loader that finds the real
  // ones differs from the row. The blob is taken as given, so a caller may write pairs of its own.
  void AddSection(const TCurveSpec &s, int k, double c, const std::string &blob) {
    db::ExecuteSql(db::DbConnections().BvHdbcNet,
                   "INSERT INTO FOTOSEZI (ART_Id, \"Numero sezione\", \"Numero valori\", Passo, "
                   "\"Angolo sezione\", Dati, Minimo, Massimo, Posminimo, Posmassimo) "
                   "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 0)",
                   {{db::TValue(s.id), db::ftInteger},
                    {db::TValue(k), db::ftInteger},
                    {db::TValue(s.valueCount), db::ftInteger},
                    {db::TValue(s.gammaStep), db::ftFloat},
                    {db::TValue(c), db::ftFloat},
                    {db::TValue(blob), db::ftBlob}});
  }

  // The data module with its tables open (the tables this catalogue lacks are logged); opening
  // them forgets the curves loaded before.
  void OpenModule() {
    // The tables missing from this catalogue are logged on open; the capture keeps those messages
    // out of the output.
    core::ScopedLogCapture quiet;
    module = std::make_unique<TDMFoto>(nullptr);
    module->OpenPhotometricTables();
  }

  // Loads by code through the network tables, with multiplier 1, no rotation and no tilt. Only the
  // filter, raw-value and write-back switches are left to the caller.
  int Load(const std::string &code, TSectionedCurveRef &curve, std::unique_ptr<PhotometricRecord> &record,
           bool applyFilters = true, bool rawValues = false, bool writeBack = false) {
    return LoadCurveByCode(code, true, applyFilters, rawValues, writeBack, false, 1.0, 0, 0, curve, record);
  }

  // Created by OpenModule and released in TearDown; the tests reach its tables directly.
  std::unique_ptr<TDMFoto> module;
};

} // namespace fendrel::photometry::test
