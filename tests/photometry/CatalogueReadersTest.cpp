// The catalogue record readers on the demo catalogue: decimal-comma numbers, article codes,
// product records with their lamp slots, mounting codes, LED spectra and spectral values,
// and the curve files of six-byte reals.
#include "DemoPhotometryFixture.h"

#include "photometry/CatalogueReaders.h"
#include "photometry/CurveFile.h"
#include "photometry/CurveInterpolation.h"
#include "photometry/CurveLoading.h"
#include "photometry/SixByteReal.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fendrel::photometry {
namespace {

// Joins the captured log lines with newlines so one find can search the whole log.
std::string Joined(const core::ScopedLogCapture &log) {
  std::string text;
  for (const std::string &line : log.Lines())
    text += line + "\n";
  return text;
}

TEST(StrToFloatComma, ReadsCommaAndDot) {
  const struct {
    const char *text;
    double value;
  } cases[] = {{"1,5", 1.5}, {"1.5", 1.5}, {"-2,25", -2.25}, {"abc", 0}, {"", 0}, {"1,5,0", 0}, {"nan", 0}};
  for (const auto &c : cases)
    EXPECT_EQ(StrToFloatComma(c.text), c.value) << c.text;
}

TEST(FormatArticleCode, InsertsPointsIntoLongCodes) {
  const struct {
    const char *code, *formatted;
  } cases[] = {
      {"FN24", "FN24"},
      {"12345678", "12345678"},           // 8 characters: unchanged
      {"123456789", "1234.5678.1"},       // 9 characters, a whole number after no point
      {"12345678X.25", "1234.5678.1.25"}, // numeric extension: the 9th character becomes 1
      {"12345678X.AB", "1234.5678. .AB"}, // otherwise a blank
  };
  for (const auto &c : cases)
    EXPECT_EQ(FormatArticleCode(c.code), c.formatted) << c.code;
}

class CatalogueReadersTest : public test::DemoPhotometryFixture {};

TEST_F(CatalogueReadersTest, ProductRecords) {
  ProductRecord r;
  // FN24 has one lamp in use, so only slot 0 is filled.
  ASSERT_TRUE(ReadProductRecord(nullptr, nullptr, nullptr, true, r, "FN24", nullptr));
  EXPECT_EQ(r.ProdottoId, 1);
  EXPECT_EQ(r.CodiceProdotto, "FN24");
  EXPECT_EQ(r.NomeApparecchio, "Fendrel Orlan 24 opale 840");
  EXPECT_EQ(r.NomeFile, "FN24O840");
  EXPECT_EQ(r.LunghezzaDiametro, 1200);
  EXPECT_EQ(r.Lampade, 1);
  EXPECT_FALSE(r.lamps[0].Lampada.empty());
  EXPECT_EQ(r.quantities[0].NumeroLampade, 1);
  EXPECT_DOUBLE_EQ(r.quantities[0].Perdite, 2.5);
  EXPECT_TRUE(r.lamps[1].Lampada.empty()); // only the slots in use

  ASSERT_TRUE(ReadProductRecord(nullptr, nullptr, nullptr, true, r, "FN24T5", nullptr));
  EXPECT_EQ(r.lamps[0].Lampada, "T528");
  EXPECT_EQ(r.quantities[0].NumeroLampade, 2);

  EXPECT_FALSE(ReadProductRecord(nullptr, nullptr, nullptr, true, r, "FN24X", nullptr)); // Stato 4
  EXPECT_FALSE(ReadProductRecord(nullptr, nullptr, nullptr, true, r, "KS24", nullptr));
  // The apostrophe in the code is not an error; the lookup simply finds no product.
  EXPECT_FALSE(ReadProductRecord(nullptr, nullptr, nullptr, true, r, "O'Brien", nullptr));
}

TEST_F(CatalogueReadersTest, ProductLampSlotsStopAtTwenty) {
  // 21 slots is one more than the reader fills.
  Sql({"UPDATE PRODOTTI SET Lampade = 21 WHERE \"Codice prodotto\" = 'FN24T5'"});
  for (int id = 1; id <= 6; ++id)
    if (id != 4) Sql({"INSERT INTO PRODLAMP VALUES (4, " + std::to_string(id) + ", 1, 1.0)"});
  ProductRecord r;
  core::ScopedLogCapture log;
  ASSERT_TRUE(ReadProductRecord(nullptr, nullptr, nullptr, true, r, "FN24T5", nullptr));
  EXPECT_EQ(r.Lampade, 21);
  EXPECT_EQ(r.lamps[5].Lampada.empty(), false); // six rows, six slots
  EXPECT_TRUE(r.lamps[6].Lampada.empty());
  // The record keeps Lampade = 21, while the slots stop at the six rows found. The oversized count
  // is reported in the log.
  EXPECT_NE(Joined(log).find("21 lamp slots"), std::string::npos) << Joined(log);
}

TEST_F(CatalogueReadersTest, MountingCodesBindTheArticle) {
  std::int32_t dialux = 0, relux = 0;
  std::vector<std::string> descriptions;
  ASSERT_TRUE(ReadMountingCodes("FN24", dialux, relux, descriptions));
  // The demo links FN24 to two mountings. Their DIALux codes are ORed together, while relux keeps
  // whichever row came last, so either 3 or 5 is accepted.
  EXPECT_EQ(dialux, 8 | 16);
  EXPECT_TRUE(relux == 3 || relux == 5);
  EXPECT_EQ(descriptions.size(), 2u);
  // Reset so the failing calls below can be seen to leave the codes at 0.
  dialux = relux = 0;
  EXPECT_FALSE(ReadMountingCodes("KS24", dialux, relux, descriptions));
  EXPECT_FALSE(ReadMountingCodes("FN24' OR '1'='1", dialux, relux, descriptions));
  EXPECT_EQ(dialux, 0);
  EXPECT_TRUE(descriptions.empty());
}

TEST_F(CatalogueReadersTest, LedSpectra) {
  const struct {
    const char *code, *lamp;
    std::vector<std::string> spectra;
  } cases[] = {
      {"", "L840", {"1-60-50", "2-40-50"}},    // by the lamp's LEDs: their own factors
      {"LR00012", "", {"1-60-50", "2-40-50"}}, // by association code: the association's
      {"FN24+L940", "L840", {"1-100-100"}},    // by association code first
      {"NOPE", "LAMB", {"3-100-100"}},         // an unknown code falls back to the lamp
      {"", "L830", {}},
      {"", "L'840", {}},
      {"", "", {}},
  };
  for (const auto &c : cases) {
    std::vector<std::string> spectra;
    ReadLedSpectra(c.code, c.lamp, spectra);
    EXPECT_EQ(spectra, c.spectra) << c.code << " " << c.lamp;
  }
}

TEST_F(CatalogueReadersTest, LedSpectraWithAZeroFactor) {
  // A lamp whose name carries an apostrophe is looked up as it stands.
  Sql({"INSERT INTO LAMPADE (Id, Lampada) VALUES (9, 'L''AMB')",
       "INSERT INTO LAMPADE_LED VALUES (9, 13, 0, 100, 590)",
       "UPDATE SPETTRO_ASSOCIAZIONE SET Kcolore = 0 WHERE \"Codice associazione\" = 'LR00013'",
       "UPDATE SPETTRO_ASSOCIAZIONE SET Kpotenza = 0 WHERE \"Codice associazione\" = 'LR00012' AND "
       "Id_Spettro = 2"});
  std::vector<std::string> spectra;
  ReadLedSpectra("", "L'AMB", spectra);
  EXPECT_EQ(spectra, std::vector<std::string>{"3-100-100"}); // one row: the 0 reads as 100
  spectra.clear();
  ReadLedSpectra("LR00013", "", spectra);
  EXPECT_EQ(spectra, std::vector<std::string>{"3-100-100"});
  // The output is pre-filled to show that a reader which finds nothing still leaves it empty.
  spectra = {"old"};
  ReadLedSpectra("LR00012", "", spectra);
  EXPECT_TRUE(spectra.empty()); // two rows, one with a 0: nothing
}

TEST_F(CatalogueReadersTest, SpectralValues) {
  TSpectralValues v;
  // The entry gives factors 60/100 = 0.6 and 50/100 = 0.5, and the flux passed in is 3200.
  ReadSpectralValues("1-60-50", 3200, v);
  EXPECT_EQ(v.description, "Bianco neutro");
  EXPECT_EQ(v.ratedColourTemperature, "4000 K");
  EXPECT_EQ(v.ratedColourRendering, "85");
  EXPECT_EQ(v.colourTemperature, 4000);
  EXPECT_DOUBLE_EQ(v.colourFactor, 0.6);
  EXPECT_DOUBLE_EQ(v.powerFactor, 0.5);
  EXPECT_EQ(v.wavelengths[0], 380);
  // Index 80 is 380 + 80 × 5 = 780 nm, and index 44 is 600 nm.
  EXPECT_EQ(v.wavelengths[80], 780);
  // The expected intensity scales the raw value by 3200/1000 and by the colour factor 0.6. The
  // power factor is not applied.
  EXPECT_NEAR(v.intensities[0], 0.0003 * 3200 / 1000 * 0.6, 1e-12);
  EXPECT_NEAR(v.intensities[44], 1.0 * 3200 / 1000 * 0.6, 1e-12); // 600 nm

  ReadSpectralValues("3-100-100", 400, v);
  EXPECT_EQ(v.description, "Ambra");
}

TEST_F(CatalogueReadersTest, SpectrumWithoutPhotopicFluxKeepsZeros) {
  // Spectrum 4 has photopic flux 0 and spectrum 5 has NULL. Each has SPETTRO_VALORI rows that must
  // still be ignored.
  Sql({"INSERT INTO SPETTRO VALUES (4, 'ZERO', '', 'Senza flusso', '3000 K', '80', 3000, 0)",
       "INSERT INTO SPETTRO VALUES (5, 'NULL', '', '', '', '', 0, NULL)",
       "INSERT INTO SPETTRO_VALORI VALUES (4, 380, 0.5), (4, 385, 0.6), (5, 380, 0.5)"});
  for (const char *entry : {"4-100-100", "5-100-100"}) {
    TSpectralValues v;
    core::ScopedLogCapture log;
    ReadSpectralValues(entry, 3200, v);
    // The power factor from "100" is still set to 1.0 even though no values are read.
    EXPECT_EQ(v.powerFactor, 1.0);
    for (int i = 0; i < kSpectrumValues; ++i) {
      EXPECT_EQ(v.intensities[static_cast<std::size_t>(i)], 0.0) << entry;
      EXPECT_EQ(v.wavelengths[static_cast<std::size_t>(i)], 0) << entry;
    }
    EXPECT_NE(Joined(log).find("no photopic flux"), std::string::npos) << Joined(log);
  }
  TSpectralValues v;
  ReadSpectralValues("4-100-100", 3200, v);
  EXPECT_EQ(v.description, "Senza flusso");
  ReadSpectralValues("5-100-100", 3200, v);
  // Spectrum 5 has no description, so the spectrum's name (the text NULL) is used.
  EXPECT_EQ(v.description, "NULL");
}

std::string ReadBytes(const std::filesystem::path &path) {
  // Binary mode, so the six-byte records come back byte for byte.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Record n starts at byte (n - 1) × 6. For example, record 21, the first intensity, covers bytes
// 120 to 125.
double Record(const std::string &bytes, int n) { // 1-based
  std::array<std::uint8_t, kSixByteRealSize> b{};
  for (int i = 0; i < kSixByteRealSize; ++i)
    b[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(bytes[static_cast<std::size_t>((n - 1) * 6 + i)]);
  return DecodeSixByteReal(b);
}

TEST_F(CatalogueReadersTest, CurveFileOfTheMainCurve) {
  const std::string folder = (dir / "curves").string() + "/";
  std::filesystem::create_directories(folder);
  ASSERT_EQ(ExportCurveBinary("FN24O840", folder, true, false), 1);
  const std::string bytes = ReadBytes(folder + "FN24O840");
  // The file has 20 head records and then 24 planes × 181 gammas (0..180°). That makes 4364
  // records of 6 bytes, or 26184 bytes.
  ASSERT_EQ(bytes.size(), (20u + 24u * 181u) * 6u);
  EXPECT_EQ(Record(bytes, 1), 24);
  EXPECT_EQ(Record(bytes, 2), 1);
  EXPECT_EQ(Record(bytes, 3), 0);
  EXPECT_EQ(Record(bytes, 4), 181);
  EXPECT_EQ(Record(bytes, 5), 1);
  EXPECT_EQ(Record(bytes, 16), 1);
  EXPECT_EQ(Record(bytes, 18), 3200);
  EXPECT_EQ(Record(bytes, 19), 0);
  // Record 18 is the 3200 lm flux, and record 20 is 0.82 × 3200 = 2624.
  EXPECT_NEAR(Record(bytes, 20), 0.82 * 3200, 1e-6);

  TSectionedCurveRef curve;
  std::unique_ptr<PhotometricRecord> record;
  ASSERT_EQ(LoadCurveByCode("FN24O840", true, true, true, false, false, 1, 0, 0, curve, record), 1);
  for (const auto &[plane, gamma] : {std::pair{0, 0}, {1, 30}, {6, 45}, {23, 89}}) {
    // Plane p lies at p × 15° (360/24). Its gamma g is record 21 + p × 181 + g; for plane 6 and
    // gamma 45 that is 1152. The scaled file multiplies each value by 3200/1000 = 3.2.
    const double expected = SectionIntensityAt(*curve, plane * 15.0, gamma, 0) * 3.2;
    EXPECT_NEAR(Record(bytes, 21 + plane * 181 + gamma), expected, 1e-6 * (1 + expected))
        << plane << " " << gamma;
  }

  // The raw export is written with the same name over the scaled file, so its first intensity is
  // compared unscaled.
  ASSERT_EQ(ExportCurveBinary("FN24O840", folder, true, true), 1); // raw: per 1000 lm
  const std::string raw = ReadBytes(folder + "FN24O840");
  EXPECT_NEAR(Record(raw, 21), SectionIntensityAt(*curve, 0, 0, 0), 1e-6 * Record(raw, 21));
}

// Writes the demo curves' files with what an independent reader should find in them: the
// curve head as the catalogue gives it and every intensity as the interpolation reads it.
// curve_file_test.py runs this test with FENDREL_CURVE_FILE_DIR set and checks the files.
TEST_F(CatalogueReadersTest, CurveFilesForTheIndependentReader) {
  const char *out = std::getenv("FENDREL_CURVE_FILE_DIR");
  // If the variable is unset or empty, the files go to a folder under the test directory.
  const std::filesystem::path folder = out && *out ? std::filesystem::path(out) : dir / "independent";
  std::filesystem::create_directories(folder);
  for (const char *code : {"FN24O840", "FN24O830", "FN24D840_I", "FN24UD840", "FN24IR840", "DL_FOTOM01"}) {
    for (const bool raw : {false, true}) {
      const std::filesystem::path sub = folder / (raw ? "raw" : "scaled");
      std::filesystem::create_directories(sub);
      ASSERT_EQ(ExportCurveBinary(code, sub.string() + "/", true, raw), 1) << code;
      TSectionedCurveRef curve;
      std::unique_ptr<PhotometricRecord> record;
      ASSERT_EQ(LoadCurveByCode(code, true, true, true, false, false, 1, 0, 0, curve, record), 1) << code;
      // A regular curve gives its planes from sectionCount and is read through SectionIntensityAt.
      // Any other curve uses the record's planeCount and IntensityAtDegrees, with the plane step
      // rounded from 360/planes.
      const bool regular = curve->curveState == 0;
      const int planes = regular ? curve->sectionCount : record->planeCount;
      // The scaled files use the rounded catalogue flux over 1000 lm, matching the exported
      // values.
      const double scale = raw ? 1.0 : std::round(curve->catalogueFlux) / 1000;
      std::ofstream expected(sub / (std::string(code) + ".expected"));
      // 17 significant digits are enough for a double to be read back exactly.
      expected.precision(17);
      expected << planes << " " << int(curve->photometryType) << " " << int(curve->sectionCount) << " "
               << int(curve->symmetry) << " " << curve->catalogueFlux << " " << curve->downwardFlux << " "
               << curve->efficiency << "\n";
      for (int j = 0; j < planes; ++j)
        for (int g = 0; g <= 180; ++g) {
          const double value =
              regular
                  ? SectionIntensityAt(
                        *curve, curve->fullPlaneCount <= 1 ? 0.0 : j * (360.0 / curve->fullPlaneCount), g, 0)
                  : IntensityAtDegrees(record->planeCount, j * std::round(360.0 / planes), g, 0,
                                       record->intensity);
          expected << value * scale << "\n";
        }
    }
  }
}

TEST_F(CatalogueReadersTest, CurveFileFailuresLeaveNoFile) {
  const std::filesystem::path folder = dir / "curves";
  std::filesystem::create_directories(folder / "sub");
  // An unknown code gives clrCodeNotFound. Codes that could name another folder, and an empty
  // code, give kCurveFileError.
  EXPECT_EQ(ExportCurveBinary("NOPE", folder.string(), true, false), clrCodeNotFound);
  for (const char *code : {"../FN24O840", "sub/FN24O840", "..", "", "a\\b"})
    EXPECT_EQ(ExportCurveBinary(code, folder.string(), true, false), kCurveFileError) << code;
  EXPECT_EQ(ExportCurveBinary("FN24O840", (folder / "missing").string(), true, false), kCurveFileError);
  // None of the failed exports leaves a file behind, whether in the test directory, the sub folder
  // or the curves folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "FN24O840"));
  EXPECT_FALSE(std::filesystem::exists(folder / "sub" / "FN24O840"));
  EXPECT_FALSE(std::filesystem::exists(folder / "NOPE"));
}

TEST(CurveFileHead, OutOfRangeHeadsAreRefused) {
  SectionedCurve curve;
  curve.photometryType = 1;
  curve.sectionCount = 1;
  curve.symmetry = 1;
  curve.catalogueFlux = 1000;
  curve.downwardFlux = 100;
  curve.efficiency = 80;
  auto record = NewPhotometricRecord();
  // bytes is reused across cases. The check that it is empty after each refusal shows the encoder
  // clears what the previous success wrote.
  std::string bytes;
  struct Case {
    int type;
    double downward, efficiency;
    int result;
  } cases[] = {
      {1, 100, 80, 1},  {3, 0, 150, 1},    {0, 100, 80, -4}, {4, 100, 80, -4},  {1, 101, 80, -11},
      {1, -1, 80, -11}, {1, 100.4, 80, 1}, {1, 50, -1, -12}, {1, NAN, 80, -11}, {1, 50, -0.4, 1},
  };
  for (const Case &c : cases) {
    curve.photometryType = static_cast<std::uint8_t>(c.type);
    curve.downwardFlux = c.downward;
    curve.efficiency = c.efficiency;
    EXPECT_EQ(EncodeCurveFile(curve, *record, false, bytes), c.result) << c.type << " " << c.downward;
    EXPECT_EQ(bytes.empty(), c.result != 1);
  }
  // Efficiency is limited to 100.
  curve.photometryType = 1;
  curve.downwardFlux = 0;
  curve.efficiency = 150;
  ASSERT_EQ(EncodeCurveFile(curve, *record, false, bytes), 1);
  EXPECT_EQ(Record(bytes, 19), 1000);
  // Record 20 equals the full 1000 lm, so an efficiency of 150 counts as 100 before scaling.
  EXPECT_EQ(Record(bytes, 20), 1000);
}

} // namespace
} // namespace fendrel::photometry
