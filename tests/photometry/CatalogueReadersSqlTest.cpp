// The catalogue readers that query with SQL of their own (mounting codes, LED spectra by
// association code and by lamp, spectral values) on SQLite and on PostgreSQL: the engine's
// own spelling of the statements, and values pasted by the user or the catalogue bound as
// parameters (names with apostrophes, an article that would end the statement).
#include "db/K9Fixture.h"
#include "photometry/CatalogueReaders.h"

#include <gtest/gtest.h>

namespace fendrel::photometry {
namespace {

// Each test runs once per engine from db::test::AllEngines(), on a schema built here rather than
// on the demo catalogue. Several keys hold an apostrophe: 'L''AMB', 'FN''24' and 'O''FN' store
// L'AMB, FN'24 and O'FN. A reader that pastes these values into its SQL text instead of binding
// them would fail to find them.
class CatalogueReadersSqlTest : public db::test::K9FixtureBase,
                                public ::testing::WithParamInterface<db::test::TTestEngine> {
protected:
  void SetUp() override {
    SetUpEngine(GetParam());
    // A fatal failure or a skip in SetUpEngine leaves no engine to run statements on, so the rest
    // of SetUp must not run.
    if (HasFatalFailure() || IsSkipped()) return;
    RunNet({
        "CREATE TABLE LAMPADE (Id INTEGER NOT NULL PRIMARY KEY, Lampada @TEXT(10) NOT NULL)",
        "INSERT INTO LAMPADE VALUES (2, 'L840'), (5, 'L''AMB')",
        "CREATE TABLE LAMPADE_LED (\"Id Lampada\" INTEGER NOT NULL, \"Id LED\" INTEGER NOT NULL, "
        "\"Spettro Kcolore\" INTEGER, \"Spettro Kpotenza\" INTEGER, PRIMARY KEY (\"Id Lampada\", \"Id "
        "LED\"))",
        "INSERT INTO LAMPADE_LED VALUES (2, 12, 100, 100), (5, 13, 0, 100)",
        "CREATE TABLE SPETTRO (Id_Spettro INTEGER NOT NULL PRIMARY KEY, Spettro @TEXT(40), Cromaticita "
        "@TEXT(10), Descrizione @TEXT(80), \"CCT rated\" @TEXT(20), \"CRI rated\" @TEXT(20), CCT INTEGER, "
        "\"Flusso fotopico\" @REAL)",
        "INSERT INTO SPETTRO VALUES (1, 'NW-A', 'NW', '', '4000 K', '85', 4000, 1000), "
        "(2, 'NW-B', '', 'Bianco B', '4100 K', '85', 4100, 500), (3, 'AMB', '', '', '', '', 0, 0)",
        "CREATE TABLE SPETTRO_ASSOCIAZIONE (\"Codice associazione\" @TEXT(40) NOT NULL, Id_Spettro INTEGER "
        "NOT NULL, Kcolore INTEGER, Kpotenza INTEGER, PRIMARY KEY (\"Codice associazione\", Id_Spettro))",
        "INSERT INTO SPETTRO_ASSOCIAZIONE VALUES ('LR00012', 1, 60, 50), ('LR00012', 2, 40, 50), "
        "('LR00013', 3, 100, 100), ('FN''24', 2, 100, 0), ('DUE', 1, 50, 0), ('DUE', 2, 50, 100)",
        "CREATE TABLE SPETTRO_VALORI (Id_Spettro INTEGER NOT NULL, \"Lunghezza onda\" INTEGER NOT NULL, "
        "Intensita @REAL, PRIMARY KEY (Id_Spettro, \"Lunghezza onda\"))",
        "INSERT INTO SPETTRO_VALORI VALUES (1, 375, 9), (1, 380, 0.5), (1, 382, 9), (1, 385, 1), (1, 780, "
        "0.25), "
        "(1, 785, 9), (3, 380, 1)",
        "CREATE TABLE LED_ANAG (Tipo @TEXT(10) NOT NULL, Valore @TEXT(20) NOT NULL, Descrizione @TEXT(80), "
        "PRIMARY KEY (Tipo, Valore))",
        "INSERT INTO LED_ANAG VALUES ('COLO', 'NW', 'Bianco neutro')",
        "CREATE TABLE MONTAGGI_ARTICOLI (Articolo @TEXT(20) NOT NULL, Montaggio @TEXT(10) NOT NULL, "
        "PRIMARY KEY (Articolo, Montaggio))",
        "INSERT INTO MONTAGGI_ARTICOLI VALUES ('FN24', 'INC'), ('O''FN', 'SOSP')",
        "CREATE TABLE MONTAGGI_ANAG_NORDA (COD_MONT @TEXT(10) NOT NULL PRIMARY KEY, DESCRIZIONE @TEXT(80), "
        "MONT_DIALUX INTEGER, MONT_RELUX INTEGER)",
        "INSERT INTO MONTAGGI_ANAG_NORDA VALUES ('INC', 'Incasso', 8, 3), ('SOSP', 'Sospensione', 16, 5)",
        "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, TAB_BufferCount) "
        "VALUES ('SPETTRO', 'Id_Spettro', 'SPETTRO', 0, 0), ('LED_ANAG', 'Tipo;Valore', 'LED_ANAG', 0, 0)",
    });
    // The tables are registered and opened only after every CREATE and INSERT has run, including
    // the DB_TABLES rows that give SPETTRO and LED_ANAG their primary keys.
    db::RegisterConnectionTables(db::DbConnections().BvHdbcNet, db::kCatalogNetwork);
    OpenDbTables();
  }
};

TEST_P(CatalogueReadersSqlTest, MountingCodes) {
  std::int32_t dialux = 0, relux = 0;
  std::vector<std::string> descriptions;
  EXPECT_TRUE(ReadMountingCodes("FN24", dialux, relux, descriptions));
  EXPECT_EQ(dialux, 8);
  EXPECT_EQ(relux, 3);
  EXPECT_EQ(descriptions, std::vector<std::string>{"Incasso"});
  EXPECT_TRUE(ReadMountingCodes("O'FN", dialux, relux, descriptions));
  // dialux is not reset between calls. FN24's 8 stays and O'FN's SOSP adds 16, giving 24, while
  // relux is simply overwritten with SOSP's 5.
  EXPECT_EQ(dialux, 8 | 16);
  EXPECT_EQ(relux, 5);
  // The quoted text matches no article when bound as a value. The call fails and leaves
  // descriptions empty, although the previous call had filled it.
  EXPECT_FALSE(ReadMountingCodes("x' OR 'a'='a", dialux, relux, descriptions));
  EXPECT_TRUE(descriptions.empty());
}

// Each entry reads "spectrum-colour-power". LR00012's rows (1,60,50) and (2,40,50) give "1-60-50"
// and "2-40-50". A lookup by lamp instead takes that lamp's LED factors, 100 and 100.
TEST_P(CatalogueReadersSqlTest, LedSpectra) {
  const struct {
    const char *code, *lamp;
    std::vector<std::string> spectra;
  } cases[] = {
      {"LR00012", "", {"1-60-50", "2-40-50"}},
      {"", "L840", {"1-100-100", "2-100-100"}}, // LED 12 gives "LR00012"
      {"", "L'AMB", {"3-100-100"}},             // one row: its colour 0 reads as 100
      {"FN'24", "", {"2-100-100"}},
      {"DUE", "", {}}, // two rows, one with a power factor of 0: nothing
      {"NOPE", "L840", {"1-100-100", "2-100-100"}},
      {"", "L' OR ''='", {}},
  };
  for (const auto &c : cases) {
    // A fresh vector per case, so an empty expectation really means the reader added nothing.
    std::vector<std::string> spectra;
    ReadLedSpectra(c.code, c.lamp, spectra);
    EXPECT_EQ(spectra, c.spectra) << c.code << " " << c.lamp;
  }
}

TEST_P(CatalogueReadersSqlTest, SpectralValues) {
  TSpectralValues v;
  // The entry asks for spectrum 1 with colour factor 50. The flux is 2000, and chromaticity NW
  // finds 'Bianco neutro' in LED_ANAG.
  ReadSpectralValues("1-50-100", 2000, v);
  EXPECT_EQ(v.description, "Bianco neutro");
  EXPECT_EQ(v.colourTemperature, 4000);
  // 380 .. 780 nm in steps of 5 only.
  EXPECT_EQ(v.wavelengths[0], 380);
  // 375 and 785 lie outside 380..780 and 382 is not a multiple of 5, so those rows are dropped.
  // The rest are packed at the front, and the first unused slot reads 0.
  EXPECT_EQ(v.wavelengths[1], 385);
  EXPECT_EQ(v.wavelengths[2], 780);
  EXPECT_EQ(v.wavelengths[3], 0);
  // The raw intensity 0.5 at 380 nm is multiplied by 2000/1000 and by the colour factor 50/100.
  // That gives 0.5 × 2 × 0.5 = 0.5.
  EXPECT_DOUBLE_EQ(v.intensities[0], 0.5 * 2000 / 1000 * 0.5);
  EXPECT_DOUBLE_EQ(v.intensities[2], 0.25 * 2000 / 1000 * 0.5);
  // Spectrum 2 has no chromaticity, so its Descrizione is used. It has no SPETTRO_VALORI rows, so
  // no wavelength is filled.
  ReadSpectralValues("2-100-100", 2000, v);
  EXPECT_EQ(v.description, "Bianco B");
  EXPECT_EQ(v.wavelengths[0], 0);
  // v still holds spectrum 2's data here. The zeros checked below show that each read clears the
  // previous values. The row (3, 380, 1) is ignored because the photopic flux is 0, and with no
  // description or chromaticity the spectrum's own name is used.
  ReadSpectralValues("3-100-100", 2000, v); // photopic flux 0: no values
  EXPECT_EQ(v.description, "AMB");
  EXPECT_EQ(v.intensities[0], 0.0);
  EXPECT_EQ(v.wavelengths[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, CatalogueReadersSqlTest, db::test::AllEngines(),
                         db::test::EngineParamName());

} // namespace
} // namespace fendrel::photometry
