// The EULUMDAT writer on the demo catalogue: every file read back by the independent checker,
// the file-name rule, the curve fallbacks and checks, the dimensions and their orientation,
// the lamp lines, the number formats (also under a comma locale) and the atomic write.
#include "ExportFixture.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace fendrel::dlx::test {
namespace {

using LdtWriterTest = ExportFixture;

TEST(LdtFileName, Sanitised) {
  const struct {
    const char *in, *out;
  } cases[] = {
      {"src 1/\xC3\xA4", "SRC_1__"},      {"a.b-c", "A.B-C"},
      {"x[\\]^_`z", "X[\\]^_`Z"},         {"\xE2\x82\xAC{|}~", "_____"},
      {"SOURCE_12.LDT", "SOURCE_12.LDT"},
  };
  for (const auto &c : cases) {
    std::string name = c.in;
    EXPECT_TRUE(SanitizeLdtFileName(name)) << c.in;
    EXPECT_EQ(name, c.out) << c.in;
  }
  std::string empty;
  EXPECT_FALSE(SanitizeLdtFileName(empty));
  EXPECT_EQ(empty, "");
}

TEST(LdtIntensity, DecimalsByValue) {
  const struct {
    double v;
    const char *text;
  } cases[] = {{9.99994, "9.9999"}, {9.99995, "10.0000"}, {10.0, "10.000"},   {99.5, "99.500"},
               {999.994, "999.99"}, {1000, "1000.0"},     {12345.6, "12346"}, {0, "0.0000"}};
  for (const auto &c : cases)
    EXPECT_EQ(LdtIntensityText(c.v), c.text) << c.v;
}

TEST_F(LdtWriterTest, CatalogueProductFile) {
  const TWrite w = Write({"FN24"}, "FN24O840", "L840");
  ASSERT_EQ(w.result, ldtWritten);
  const auto lines = Lines(w.path);
  ASSERT_GT(lines.size(), 40u);
  EXPECT_EQ(lines[0], std::string(kLdtCompanyLine) + "/Lab/1.0/EULUMDAT");
  EXPECT_EQ(lines[1], "2");
  EXPECT_EQ(lines[3], "24");
  EXPECT_EQ(lines[4], "15.0");
  EXPECT_EQ(lines[7], "ZLV-LAB 24/031");
  EXPECT_EQ(lines[9], "FN24.1200.840");
  EXPECT_EQ(lines[10], "SOURCE_1.LDT");
  EXPECT_EQ(lines[11], "15/03/2024 10:00:00/Laboratorio Zelvoro");
  EXPECT_EQ(lines[12], "1200");
  EXPECT_EQ(lines[13], "35");
  EXPECT_EQ(lines[kLineLampCount - 1], "1");
  EXPECT_EQ(lines[kLineLampType - 1], "LED 24W");
  EXPECT_EQ(lines[kLineFlux - 1], "3200");
  EXPECT_EQ(lines[kLineColour - 1], "nw/4000"); // "Cromaticita" NW counts only without a temperature
  EXPECT_EQ(lines[kLineRendering - 1], "1B/85");
  EXPECT_EQ(lines[kLineWatts - 1], "26.50");
  EXPECT_EQ(w.count, 1);
  EXPECT_EQ(w.product.CodiceProdotto, "FN24");
  EXPECT_EQ(w.product.Lampade, 1);
  EXPECT_DOUBLE_EQ(w.power, 26.5);
  EXPECT_DOUBLE_EQ(w.flux, 3200);
  EXPECT_EQ(Check(w.path).front(), "ok");
}

// The values of the block, expanded to full C planes by the checker, are the loaded curve's
// section values at the true angles, for every symmetry the demo and the fixtures hold.
TEST_F(LdtWriterTest, BlockReadsAsTheCurve) {
  // An Isym 3 curve over all 24 planes (stored from C270), the main curve's data under a new id.
  Sql({"INSERT INTO FOTOMETR SELECT 90, 'TSYM3', \"Numero sezioni\", \"Tipo fotometrica\", \"Tipo "
       "apparecchio\", "
       "'C90', Ribaltamento, \"Flusso catalogo\", \"Distanza piani\", \"Flusso inferiore\", Rendimento, "
       "DDR1, "
       "DDR2, DDR3, DDR4, DDR5, DDR6, DDR7, DDR8, DDR9, DDR10, BuildNo, Filtro, FLDF001 FROM FOTOMETR WHERE "
       "Id = 1",
       "INSERT INTO FOTOSEZI SELECT 90, \"Numero sezione\", \"Numero valori\", Passo, "
       "(\"Angolo sezione\" + 270) % 360, Dati, Minimo, Massimo, Posminimo, Posmassimo FROM FOTOSEZI "
       "WHERE ART_Id = 1",
       // Irregular gamma steps (one section says 2 degrees): written section by section, Dc 0.
       "INSERT INTO FOTOMETR SELECT 91, 'TIRREG', \"Numero sezioni\", \"Tipo fotometrica\", \"Tipo "
       "apparecchio\", "
       "'N', Ribaltamento, \"Flusso catalogo\", \"Distanza piani\", \"Flusso inferiore\", Rendimento, DDR1, "
       "DDR2, DDR3, DDR4, DDR5, DDR6, DDR7, DDR8, DDR9, DDR10, BuildNo, Filtro, FLDF001 FROM FOTOMETR WHERE "
       "Id = 1",
       "INSERT INTO FOTOSEZI SELECT 91, \"Numero sezione\", \"Numero valori\", CASE WHEN \"Numero sezione\" "
       "= 2 "
       "THEN 2 ELSE Passo END, \"Angolo sezione\", Dati, Minimo, Massimo, Posminimo, Posmassimo FROM "
       "FOTOSEZI "
       "WHERE ART_Id = 1"});
  OpenModule();
  const struct {
    const char *curve;
    int isym;
  } cases[] = {{"FN24O840", 0}, {"FN24O830", 4}, {"FN24UD840", 2},
               {"FN24D840", 1}, {"TSYM3", 3},    {"TIRREG", 0}};
  for (const auto &c : cases) {
    const TWrite w = Write({"ZZ99"}, c.curve, "L840");
    ASSERT_EQ(w.result, ldtWritten) << c.curve;
    photometry::TSectionedCurveRef curve;
    std::unique_ptr<photometry::PhotometricRecord> record;
    int loaded = photometry::LoadCurveByCode(c.curve, true, true, true, false, false, 1, 0, 0, curve, record);
    if (loaded != photometry::clrLoaded)
      loaded = photometry::LoadCurveByCode(std::string(c.curve) + "_I", true, true, true, false, false, 1, 0,
                                           0, curve, record);
    ASSERT_EQ(loaded, photometry::clrLoaded) << c.curve;
    if (curve->curveState != 0) {
      EXPECT_EQ(Lines(w.path)[4], "0.0") << c.curve;
    }
    EXPECT_EQ(curve->curveState != 0, std::string(c.curve) == "TIRREG") << c.curve;
    std::vector<std::string> queries;
    std::vector<double> want;
    for (int k = 1; k <= curve->sectionCount; ++k) {
      const photometry::CurveSection *s = curve->Section(k);
      for (int j : {0, 30, 60, 85}) {
        if (j >= s->valueCount) continue;
        queries.push_back(fmt::format("{}:{}", s->planeAngle, s->values[static_cast<std::size_t>(j)].gamma));
        want.push_back(s->values[static_cast<std::size_t>(j)].intensity);
      }
    }
    const auto out = Check(w.path, queries);
    ASSERT_EQ(out.size(), 2 + want.size()) << c.curve << ": " << (out.empty() ? "" : out.front());
    EXPECT_EQ(out[0], "ok") << c.curve;
    EXPECT_NE(out[1].find(fmt::format("isym {}", c.isym)), std::string::npos) << c.curve << ": " << out[1];
    for (std::size_t q = 0; q < want.size(); ++q) {
      const double got = std::stod(out[2 + q].substr(out[2 + q].rfind(' ') + 1));
      EXPECT_NEAR(got, want[q], 5e-4 * (1 + want[q])) << c.curve << " at " << queries[q];
    }
  }
}

TEST_F(LdtWriterTest, CurveCodes) {
  // FN24D840 exists only as FN24D840_I; its one section writes Isym 1.
  TWrite w = Write({"ZZ99"}, "FN24D840", "L840");
  ASSERT_EQ(w.result, ldtWritten);
  auto lines = Lines(w.path);
  EXPECT_EQ(lines[2], "1");
  EXPECT_EQ(lines[3], "1");
  EXPECT_EQ(lines[4], "0.0");
  EXPECT_EQ(lines[7], "FN24D840"); // the code given, not the one found
  EXPECT_EQ(Check(w.path).front(), "ok");

  // The curve of irregular planes, as the loader brings it onto its regular planes.
  w = Write({"ZZ99"}, "FN24IR840", "L840");
  ASSERT_EQ(w.result, ldtWritten);
  EXPECT_EQ(Check(w.path).front(), "ok");

  // None of the three codes exists: the loader's -3, and no file.
  w = Write({"ZZ99"}, "NOCURVE", "L840");
  EXPECT_EQ(w.result, photometry::clrCodeNotFound);
  EXPECT_FALSE(std::filesystem::exists(w.path));
}

TEST_F(LdtWriterTest, FileNameText) {
  TWrite w = Write({"ZZ99"}, "FN24O840", "L840", "src 1/\xC3\xA4");
  ASSERT_EQ(w.result, ldtWritten);
  auto lines = Lines(w.path);
  EXPECT_EQ(lines[9], "SRC_1__");
  EXPECT_EQ(lines[10], "SRC_1__");
  // An empty text: -2, and the file of the earlier export is gone.
  ASSERT_TRUE(std::filesystem::exists(w.path));
  w = Write({"ZZ99"}, "FN24O840", "L840", "");
  EXPECT_EQ(w.result, ldtWriteFailed);
  EXPECT_FALSE(std::filesystem::exists(w.path));
}

// A write the system refuses gives -2 and leaves nothing at the path.
TEST_F(LdtWriterTest, RefusedWrite) {
  std::vector<std::string> candidates{"ZZ99"};
  double power = 0, flux = 0;
  int count = 0;
  photometry::ProductRecord product;
  const std::string missing = (folder / "no-such-folder" / "SOURCE_1.LDT").string();
  core::ScopedLogCapture quiet;
  EXPECT_EQ(
      WriteLdtFile(candidates, "FN24O840", "X", missing, "L840", 1, 1, 0, 0, power, flux, count, product),
      ldtWriteFailed);
  EXPECT_FALSE(std::filesystem::exists(missing));
  std::filesystem::create_directories(folder / "taken");
  const std::string taken = (folder / "taken").string();
  EXPECT_EQ(WriteLdtFile(candidates, "FN24O840", "X", taken, "L840", 1, 1, 0, 0, power, flux, count, product),
            ldtWriteFailed);
  EXPECT_TRUE(std::filesystem::is_directory(taken)); // a folder is never erased
  EXPECT_TRUE(std::filesystem::is_empty(taken));
}

TEST_F(LdtWriterTest, SceneSizesWithoutProduct) {
  window.box = {-700, -200, -300, 700, 200, 100};
  TWrite w = Write({"ZZ99"}, "FN24O840", "L840");
  ASSERT_EQ(w.result, ldtWritten);
  auto lines = Lines(w.path);
  // Wider in X than in Y and not turned: the smaller becomes the length.
  const std::vector<std::string> across{"400", "1400", "0", "400", "1400", "0", "0", "0", "0"};
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.begin() + 21), across);
  EXPECT_DOUBLE_EQ(SceneSizes().SceneSizeZ, 400);
  // Turned by 90 degrees the X-wide scene keeps Y as length and X as width.
  Turned90() = true;
  w = Write({"ZZ99"}, "FN24O840", "L840");
  lines = Lines(w.path);
  EXPECT_EQ(lines[12], "400");
  EXPECT_EQ(lines[13], "1400");
  Turned90() = false;
  window.box = {-200, -700, 0, 200, 700, 0};
  w = Write({"ZZ99"}, "FN24O840", "L840");
  lines = Lines(w.path);
  const std::vector<std::string> along{"1400", "400", "0", "1400", "400", "0", "0", "0", "0"};
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.begin() + 21), along);
  // DL_FOTOM01 writes zeros.
  w = Write({"ZZ99"}, "DL_FOTOM01", "L840");
  ASSERT_EQ(w.result, ldtWritten);
  lines = Lines(w.path);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.begin() + 21),
            std::vector<std::string>(9, "0"));
  // Without a window the sizes stay as they were.
  SetExportWindow(nullptr);
  SceneSizes() = {1, 2, 3};
  ComputeSceneSizes();
  EXPECT_DOUBLE_EQ(SceneSizes().SceneSizeY, 2);
}

TEST_F(LdtWriterTest, ProductDimensionsAndOrientation) {
  Sql({"INSERT INTO PRODOTTI (\"Prodotto id\", \"Codice prodotto\", Produttore, Stato, Famiglia, "
       "Fotometrica, "
       "Lunghezza_diametro, Larghezza, Altezza, \"Lunghezza s_ emittente\", \"Larghezza s_ emittente\", "
       "Lampade, "
       "\"Coefficiente fotometrica\") VALUES (40, 'TD01', 1, 1, 1, 1, 100, 600, 50, 90, 590, 1, 1.0), "
       "(41, 'TD02', 1, 1, 1, 1, 600, 100, 50, 590, 90, 1, 1.0), (42, 'TD03', 1, 1, 1, 1, 600, 100, 50, 500, "
       "0, "
       "1, 1.0)"});
  OpenModule();
  window.box = {-700, -200, 0, 700, 200, 0}; // wider in X
  const struct {
    const char *code;
    std::vector<std::string> dims; // lines 13 to 17
  } cases[] = {
      {"TD01", {"100", "600", "50", "90", "590"}},
      {"TD02", {"100", "600", "50", "90", "590"}}, // exchanged
      {"TD03", {"600", "100", "50", "500", "0"}},  // a line-like area: nothing is exchanged
  };
  for (const auto &c : cases) {
    const TWrite w = Write({c.code}, "FN24O840", "L840");
    ASSERT_EQ(w.result, ldtWritten) << c.code;
    EXPECT_EQ(w.product.CodiceProdotto, c.code);
    const auto lines = Lines(w.path);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.begin() + 17), c.dims) << c.code;
    EXPECT_EQ(lines[0], std::string(kLdtCompanyLine) + "/Lab") << c.code; // no version
  }
}

// A loose file keeps the luminaire's length along C0: the product's dimensions as its row
// gives them whatever the scene's orientation, and without a product the scene's longer side.
TEST_F(LdtWriterTest, LooseFilesKeepTheLengthAlongC0) {
  Sql({"INSERT INTO PRODOTTI (\"Prodotto id\", \"Codice prodotto\", Produttore, Stato, Famiglia, "
       "Fotometrica, Lunghezza_diametro, Larghezza, Altezza, \"Lunghezza s_ emittente\", "
       "\"Larghezza s_ emittente\", Lampade, \"Coefficiente fotometrica\") VALUES "
       "(41, 'TD02', 1, 1, 1, 1, 600, 100, 50, 590, 90, 1, 1.0)"});
  OpenModule();
  const struct {
    const char *code;
    std::array<double, 6> box;
    std::vector<std::string> uld, loose; // lines 13 to 17
  } cases[] = {
      {"TD02",
       {-700, -200, 0, 700, 200, 0},
       {"100", "600", "50", "90", "590"},
       {"600", "100", "50", "590", "90"}},
      {"TD02",
       {-200, -700, 0, 200, 700, 0},
       {"600", "100", "50", "590", "90"},
       {"600", "100", "50", "590", "90"}},
      {"ZZ99",
       {-700, -20, 0, 700, 20, 0},
       {"40", "1400", "0", "40", "1400"},
       {"1400", "40", "0", "1400", "40"}},
      {"ZZ99",
       {-20, -700, 0, 20, 700, 0},
       {"1400", "40", "0", "1400", "40"},
       {"1400", "40", "0", "1400", "40"}},
  };
  for (const auto &c : cases) {
    window.box = c.box;
    for (const bool loose : {false, true}) {
      SCOPED_TRACE(std::string(c.code) + (loose ? " loose" : " .uld") + " box x " + std::to_string(c.box[3]));
      const TWrite w =
          Write({c.code}, "FN24O840", "L840", "SOURCE_1.LDT", 1.0, 1.0, 0, TLdtLayout{loose, false});
      ASSERT_EQ(w.result, ldtWritten);
      const auto lines = Lines(w.path);
      EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.begin() + 17), loose ? c.loose : c.uld);
    }
  }
}

// An upward source's loose file is the curve turned over about the C90-C270 axis: its value at
// (180 - C, 180 - gamma) is the upright file's at (C, gamma) for every symmetry and for
// irregular planes and gamma angles; the light output ratio stays and the downward share is
// the upright file's upward one.
TEST_F(LdtWriterTest, AnUpwardSourceIsTurnedOver) {
  window.box = {-600, -17.5, -35, 600, 17.5, 35};
  // The answers "C GAMMA VALUE" of the checker, keyed by the angles as queried.
  const auto answers = [](const std::vector<std::string> &lines) {
    std::map<std::pair<double, double>, double> values;
    for (const std::string &line : lines) {
      std::istringstream in(line);
      double c = 0, g = 0, v = 0;
      if (in >> c >> g >> v) values[{c, g}] = v;
    }
    return values;
  };
  std::string turnedNg; // line 6 of the last turned-over file
  const auto expectTurnedOver = [&](const char *curve) {
    SCOPED_TRACE(curve);
    const TWrite upright = Write({"FN24"}, curve, "L840", "SOURCE_1.LDT");
    EXPECT_EQ(upright.result, ldtWritten);
    const std::string uprightPath = (folder / "UPRIGHT.LDT").string();
    std::filesystem::rename(upright.path, uprightPath);
    const TWrite turned = Write({"FN24"}, curve, "L840", "SOURCE_1.LDT", 1.0, 1.0, 0, TLdtLayout{true, true});
    ASSERT_EQ(turned.result, ldtWritten);
    const auto a = Lines(uprightPath), b = Lines(turned.path);
    ASSERT_GT(a.size(), 42u);
    ASSERT_GT(b.size(), 42u);
    turnedNg = b[5];
    EXPECT_EQ(b[22], a[22]) << "LORL";
    EXPECT_NEAR(std::stod(b[21]), 100 - std::stod(a[21]), 1.0) << "DFF";
    for (int line : {2, 3, 25, 26, 27, 28, 31})
      EXPECT_EQ(b[static_cast<std::size_t>(line)], a[static_cast<std::size_t>(line)]) << "line " << line + 1;

    // The upright file's own grid, and each point's image on the turned one.
    const int mc = std::stoi(a[3]), ng = std::stoi(a[5]);
    const std::size_t first = 42;
    std::vector<std::string> queries, images;
    for (int i = 0; i < mc; ++i)
      for (int j = 0; j < ng; j += 3) {
        const double c = std::stod(a[first + static_cast<std::size_t>(i)]);
        const double g = std::stod(a[first + static_cast<std::size_t>(mc + j)]);
        queries.push_back(fmt::format("{}:{}", c, g));
        images.push_back(fmt::format("{}:{}", std::fmod(540.0 - c, 360.0), 180.0 - g));
      }
    const auto want = answers(Check(uprightPath, queries));
    const auto got = answers(Check(turned.path, images));
    ASSERT_EQ(want.size(), queries.size());
    ASSERT_EQ(got.size(), images.size());
    int differing = 0;
    for (std::size_t q = 0; q < queries.size(); ++q) {
      double c = 0, g = 0, ci = 0, gi = 0;
      std::sscanf(queries[q].c_str(), "%lf:%lf", &c, &g);
      std::sscanf(images[q].c_str(), "%lf:%lf", &ci, &gi);
      const double expected = want.at({c, g}), value = got.at({ci, gi});
      if (std::fabs(expected - value) > 1e-3 * expected + 1e-4 && ++differing <= 5)
        ADD_FAILURE() << "upright (" << c << ", " << g << ") " << expected << ", turned (" << ci << ", " << gi
                      << ") " << value;
    }
  };
  for (const char *curve : {"FN24EXT", "FN24IR840", "FN24O830", "FN24UD840", "FN24O840"})
    expectTurnedOver(curve);

  // A regular curve that stops at 90 degrees is written up to 180 when turned over.
  Sql({"UPDATE FOTOSEZI SET \"Numero valori\" = 91 WHERE ART_Id = 8"});
  OpenModule();
  expectTurnedOver("FN24EXT");
  EXPECT_EQ(turnedNg, "181");
}

TEST_F(LdtWriterTest, LampLines) {
  Sql({"INSERT INTO LAMPADE (Id, Lampada, Potenza, Flusso, \"Temperatura colore\", IRC, Attacco, Dummy1, "
       "Cromaticita) VALUES "
       "(30, 'TC3300', 10, 1000, 3300, 59, '', 'LED', ''), (31, 'TC5000', 10, 1000, 5000, 90, 'G5', '', ''), "
       "(32, 'TC5001', 10, 1000, 5001, 80, '', '', ''), (33, 'TCM1', 10, 1000, -1, 70, '', '', ''), "
       "(34, 'TCM2', 10, 1000, -2, 70, '', '', ''), (35, 'TIRC5', 10, 1000, 4000, -5, '', '', ''), "
       "(36, 'TNOW', 0, 1000, 4000, 39, '', 'LED', ''), (37, 'TNOFLUX', 10, 0, 4000, 80, '', '', ''), "
       "(38, 'TWAT', 30, 1000, 4000, 80, '', 'LED', ''), (39, 'TP', 12.345, 1234.567, 2700, 60, '', '', "
       "NULL)",
       "INSERT INTO PRODOTTI (\"Prodotto id\", \"Codice prodotto\", Produttore, Stato, Famiglia, "
       "Fotometrica, "
       "Lampade, \"Coefficiente fotometrica\") VALUES (43, 'TLOSS', 1, 1, 1, 1, 1, 1.0)",
       "INSERT INTO PRODLAMP (\"Prodotto id\", \"Lampada id\", \"Numero lampade\", Perdite) VALUES (43, 38, "
       "1, -50)"});
  OpenModule();
  const struct {
    const char *candidate, *lamp;
    int result;
    const char *type, *colour, *rendering, *watts;
  } cases[] = {
      {"ZZ99", "TC3300", 1, "LED 10W", "nw/3300", "3/59", "10.00"},
      {"ZZ99", "TC5000", 1, "G5 10W", "nw/5000", "1A/90", "10.00"},
      {"ZZ99", "TC5001", 1, "10W", "tw/5001", "1B/80", "10.00"},
      {"ZZ99", "TCM1", 1, "10W", "-", "2A/70", "10.00"},
      {"ZZ99", "LAMB", 1, "LED 10W", "590", "4/0", "10.00"},
      {"ZZ99", "TNOW", 1, "LED ", "nw/4000", "4/39", "0.00"},
      {"ZZ99", "TP", 1, "12.35W", "ww/2700", "2B/60", "12.35"},
      {"TLOSS", "TWAT", 1, "LED 30W", "nw/4000", "1B/80", "0.00"},
      {"ZZ99", "TCM2", -19, "", "", "", ""},
      {"ZZ99", "TIRC5", -20, "", "", "", ""},
      {"ZZ99", "TNOFLUX", -18, "", "", "", ""},
      {"ZZ99", "NOSUCH", -16, "", "", "", ""},
  };
  for (const auto &c : cases) {
    const TWrite w = Write({c.candidate}, "FN24O840", c.lamp);
    ASSERT_EQ(w.result, c.result) << c.lamp;
    if (c.result < 0) {
      EXPECT_FALSE(std::filesystem::exists(w.path)) << c.lamp;
      continue;
    }
    const auto lines = Lines(w.path);
    EXPECT_EQ(lines[kLineLampType - 1], c.type) << c.lamp;
    EXPECT_EQ(lines[kLineColour - 1], c.colour) << c.lamp;
    EXPECT_EQ(lines[kLineRendering - 1], c.rendering) << c.lamp;
    EXPECT_EQ(lines[kLineWatts - 1], c.watts) << c.lamp;
    EXPECT_EQ(Check(w.path).front(), "ok") << c.lamp;
  }
  // The losses of -50 bring the total power of 30 below zero: 0.
  const TWrite w = Write({"TLOSS"}, "FN24O840", "TWAT");
  EXPECT_DOUBLE_EQ(w.power, 0);
  const TWrite p = Write({"ZZ99"}, "FN24O840", "TP");
  EXPECT_EQ(Lines(p.path)[kLineFlux - 1], "1234.57");
}

// Under a comma locale the lamp type keeps the user's separator; the total flux, a number
// readers parse, and every other number use ".".
TEST_F(LdtWriterTest, CommaLocale) {
  platform::RegionalSettings italian;
  ASSERT_TRUE(platform::ReadRegionalSettingsOf("it_IT.UTF-8", italian)) << "it_IT.UTF-8 is not installed";
  ASSERT_EQ(italian.decimalSeparator, ",");
  platform::SetCurrentRegionalSettings(italian);
  Sql({"INSERT INTO LAMPADE (Id, Lampada, Potenza, Flusso, \"Temperatura colore\", IRC, Attacco, Dummy1) "
       "VALUES (39, 'TP', 12.345, 1234.567, 2700, 60, '', 'LED')"});
  OpenModule();
  const TWrite w = Write({"ZZ99"}, "FN24O840", "TP");
  ASSERT_EQ(w.result, ldtWritten);
  const auto lines = Lines(w.path);
  EXPECT_EQ(lines[kLineLampType - 1], "LED 12,35W");
  EXPECT_EQ(lines[kLineFlux - 1], "1234.57");
  EXPECT_EQ(lines[kLineWatts - 1], "12.35");
  EXPECT_EQ(Check(w.path).front(), "ok");
}

// A conversion factor the catalogue leaves empty or at 0 is written 1.00: a reader multiplies
// every intensity by it.
TEST_F(LdtWriterTest, ConversionFactor) {
  Sql({"INSERT INTO PRODOTTI (\"Prodotto id\", \"Codice prodotto\", Produttore, Stato, Famiglia, "
       "Fotometrica, Lampade, \"Coefficiente fotometrica\", \"Fattore di scala\") VALUES "
       "(44, 'TFZERO', 1, 1, 1, 1, 1, 1.0, 0), (45, 'TFNULL', 1, 1, 1, 1, 1, 1.0, NULL), "
       "(46, 'TFTWO', 1, 1, 1, 1, 1, 1.0, 2.5)"});
  OpenModule();
  const struct {
    const char *code, *factor;
  } cases[] = {{"TFZERO", "1.00"}, {"TFNULL", "1.00"}, {"TFTWO", "2.50"}, {"FN24", "1.00"}};
  for (const auto &c : cases) {
    const TWrite w = Write({c.code}, "FN24O840", "L840");
    ASSERT_EQ(w.result, ldtWritten) << c.code;
    EXPECT_EQ(w.product.CodiceProdotto, c.code);
    EXPECT_EQ(Lines(w.path)[23], c.factor) << c.code;
  }
}

// 32 planes of 11.25 degrees: Dc and the C angles keep the decimals they need, so that Mc
// times Dc is 360 and C angle i is i times Dc for the strict reader.
TEST_F(LdtWriterTest, PlaneDistancesBeyondOneDecimal) {
  std::vector<std::string> sql{
      "INSERT INTO FOTOMETR SELECT 92, 'T32', 32, \"Tipo fotometrica\", \"Tipo apparecchio\", "
      "\"Indicatore simmetria\", Ribaltamento, \"Flusso catalogo\", 11.25, \"Flusso inferiore\", "
      "Rendimento, DDR1, DDR2, DDR3, DDR4, DDR5, DDR6, DDR7, DDR8, DDR9, DDR10, BuildNo, Filtro, FLDF001 "
      "FROM FOTOMETR WHERE Id = 1"};
  for (int k = 1; k <= 32; ++k)
    sql.push_back(fmt::format("INSERT INTO FOTOSEZI SELECT 92, {}, \"Numero valori\", Passo, {}, Dati, "
                              "Minimo, Massimo, Posminimo, Posmassimo FROM FOTOSEZI WHERE ART_Id = 1 AND "
                              "\"Numero sezione\" = {}",
                              k, (k - 1) * 11.25, (k - 1) % 24 + 1));
  Sql(sql);
  OpenModule();
  const TWrite w = Write({"ZZ99"}, "T32", "L840");
  ASSERT_EQ(w.result, ldtWritten);
  const auto lines = Lines(w.path);
  EXPECT_EQ(lines[3], "32");
  EXPECT_EQ(lines[4], "11.25");
  EXPECT_EQ(lines[6], "1.0");
  const std::size_t firstC = kLineFirstDr - 1 + 10;
  EXPECT_EQ(lines[firstC], "0.0");
  EXPECT_EQ(lines[firstC + 1], "11.25");
  EXPECT_EQ(lines[firstC + 3], "33.75");
  EXPECT_EQ(lines[firstC + 8], "90.0");
  EXPECT_EQ(lines[firstC + 32], "0.0"); // the first gamma angle
  EXPECT_EQ(Check(w.path).front(), "ok");
}

// The file is Windows-1252: an "é" of the catalogue is the byte E9, a character outside the
// code page a "?".
TEST_F(LdtWriterTest, TextsInWindows1252) {
  Sql({"INSERT INTO PRODOTTI (\"Prodotto id\", \"Codice prodotto\", Produttore, Stato, Famiglia, "
       "Fotometrica, Lampade, \"Coefficiente fotometrica\", \"Fattore di scala\", \"Nome apparecchio\") "
       "VALUES (47, 'TCP', 1, 1, 1, 1, 1, 1.0, 1.0, 'Lampe \xC3\xA9 \xCE\xA9')"});
  OpenModule();
  const TWrite w = Write({"TCP"}, "FN24O840", "L840");
  ASSERT_EQ(w.result, ldtWritten);
  EXPECT_EQ(Lines(w.path)[8], "Lampe \xE9 ?");
}

// With the classification's factors the DR lines show no value below 1e-5 other than 0.
TEST_F(LdtWriterTest, UtilisationFactors) {
  for (const char *curve : {"FN24O840", "FN24UD840", "DL_FOTOM01"}) {
    const TWrite w = Write({"ZZ99"}, curve, "L840");
    ASSERT_EQ(w.result, ldtWritten) << curve;
    const auto lines = Lines(w.path);
    for (int i = 0; i < 10; ++i) {
      const std::string &text = lines[static_cast<std::size_t>(kLineFirstDr - 1 + i)];
      EXPECT_EQ(text.size(), 8u) << curve << " " << text; // 7 wide, 6 decimals
      const double v = std::stod(text);
      EXPECT_TRUE(v == 0 || v >= 1e-5) << curve << " " << text;
    }
  }
}

// Three demo sources written byte for byte as reviewed.
TEST_F(LdtWriterTest, GoldenFiles) {
  window.box = {-600, -17.5, -35, 600, 17.5, 35};
  const struct {
    std::vector<std::string> candidates;
    const char *curve, *lamp, *golden;
  } cases[] = {
      {{"FN24"}, "FN24O840", "L840", "FN24_L840.LDT"},
      {{"FN24"}, "FN24IR840", "L940", "FN24_L940_IR.LDT"},
      {{"ZZ99"}, "FN24D840", "LAMB", "SCENE_LAMB.LDT"},
  };
  const std::filesystem::path goldens = std::filesystem::path(FENDREL_SOURCE_DIR) / "tests/export/golden";
  for (const auto &c : cases) {
    const TWrite w = Write(c.candidates, c.curve, c.lamp);
    ASSERT_EQ(w.result, ldtWritten) << c.golden;
    std::string got, want;
    ASSERT_TRUE(platform::ReadWholeFile(w.path, got));
    if (std::getenv("FENDREL_UPDATE_GOLDEN")) {
      std::ofstream(goldens / c.golden, std::ios::binary) << got;
      continue;
    }
    ASSERT_TRUE(platform::ReadWholeFile(goldens / c.golden, want)) << c.golden;
    EXPECT_EQ(got, want) << c.golden;
    EXPECT_EQ(Check(w.path).front(), "ok") << c.golden;
  }
}

} // namespace
} // namespace fendrel::dlx::test
