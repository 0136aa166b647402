// The catalogue product search of the instance calculation on SQLite and on PostgreSQL: the
// combinations, the walks over a code's prefix, the user tables, and the statements the
// product table sends (a walk ends at its prefix; a repeated search asks the server nothing).
#include "core/ProgramSettings.h"
#include "db/K9Fixture.h"
#include "photometry/CatalogueRecords.h"
#include "photometry/DMFoto.h"
#include "photometry/InstancePhotometry.h"
#include "photometry/ProductLampTables.h"

#include <gtest/gtest.h>

namespace fendrel::photometry {
namespace {

// Runs every test once per database engine, with the catalogue tables built and filled by SQL in
// SetUp rather than taken from the demo catalogue.
class InstancePhotometrySqlTest : public db::test::K9FixtureBase,
                                  public ::testing::WithParamInterface<db::test::TTestEngine> {
protected:
  void SetUp() override {
    SetUpEngine(GetParam());
    if (HasFatalFailure() || IsSkipped()) return;
    std::vector<std::string> statements;
    // Two passes build the same four tables twice: the empty prefix gives the network catalogue
    // names, "U" gives the user names (FOUTPROD, FOUTPLAM, FOUTLAMP, FOUTPROU), and both get the
    // same four lamps.
    for (const char *prefix : {"", "U"}) {
      const std::string products = *prefix ? "FOUTPROD" : "PRODOTTI",
                        links = *prefix ? "FOUTPLAM" : "PRODLAMP", lamps = *prefix ? "FOUTLAMP" : "LAMPADE",
                        data = *prefix ? "FOUTPROU" : "PRODUTTO";
      statements.push_back(
          "CREATE TABLE " + products +
          " (\"Prodotto id\" INTEGER NOT NULL PRIMARY KEY, \"Codice prodotto\" @TEXT(40) NOT "
          "NULL, Produttore INTEGER, Stato INTEGER, Fotometrica INTEGER, Lampade INTEGER, "
          "\"Coefficiente fotometrica\" @REAL)");
      statements.push_back(
          "CREATE TABLE " + links +
          " (\"Prodotto id\" INTEGER NOT NULL, \"Lampada id\" INTEGER NOT NULL, \"Numero "
          "lampade\" INTEGER, Perdite @REAL, PRIMARY KEY (\"Prodotto id\", \"Lampada id\"))");
      statements.push_back(
          "CREATE TABLE " + lamps +
          " (Id INTEGER NOT NULL PRIMARY KEY, Lampada @TEXT(10) NOT NULL, Potenza @REAL, Flusso "
          "@REAL, Efficienza INTEGER, \"Temperatura colore\" INTEGER, IRC INTEGER, Durata "
          "INTEGER, Attacco @TEXT(10), Tipo INTEGER, Dummy1 @TEXT(10), Dummy2 @TEXT(10), Dummy3 "
          "@TEXT(10), Dummy4 @TEXT(10), \"Descrizione italiano\" @TEXT(100))");
      statements.push_back("CREATE TABLE " + data +
                           " (Produttore INTEGER NOT NULL PRIMARY KEY, Descrizione @TEXT(80))");
      // Registers the tables with the table layer: the link table's key is its two columns joined
      // by ';'; products, links and lamps are queried on demand, while the producer table is held
      // in memory.
      statements.push_back(
          "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, "
          "TAB_BufferCount, TAB_Policy) VALUES ('" +
          products + "', 'Codice prodotto', '" + products + "', 0, 0, 'toco_query_on_demand'), ('" + links +
          "', 'Prodotto id;Lampada id', '" + links + "', 0, 0, 'toco_query_on_demand'), ('" + lamps +
          "', 'Lampada', '" + lamps + "', 0, 0, 'toco_query_on_demand'), ('" + data + "', 'Produttore', '" +
          data + "', 0, 0, 'toco_memory')");
      // Lamp 4, written L'X with its quote doubled for SQL, has zero flux; the Searches case that
      // names it expects -18.
      statements.push_back(
          "INSERT INTO " + lamps +
          " VALUES (1, 'L840', 24, 3200, 133, 4000, 85, 50000, '', 1, '', '', '', '', 'LED'), "
          "(2, 'L940', 24, 3100, 129, 4000, 92, 50000, '', 1, '', '', '', '', 'LED'), "
          "(3, 'L830', 24, 3000, 125, 3000, 85, 50000, '', 1, '', '', '', '', 'LED'), "
          "(4, 'L''X', 10, 0, 0, 0, 0, 0, '', 1, '', '', '', '', 'LED')");
    }
    // FN24B has Stato 4, which the Searches case treats as withdrawn; FN25 lies just past the FN24
    // codes, so a walk that reads it has passed its prefix.
    statements.push_back(
        "INSERT INTO PRODOTTI VALUES (1, 'FN24', 1, 1, 1, 1, 1.0), (2, 'FN24+L940', 1, 1, 1, "
        "1, 0.98), (3, 'FN24A1', 1, 1, 7, 1, 0.9), (4, 'FN24B', 1, 4, 1, 1, 1.0), (5, "
        "'FN25', 1, 1, 1, 1, 1.0), (6, 'FN24A2', 1, 1, 8, 1, 0.8)");
    // Links are product id, lamp id, lamp count, losses: FN24A1 (id 3) carries two L840 lamps,
    // which is where the count of 2 in the walk cases comes from.
    statements.push_back(
        "INSERT INTO PRODLAMP VALUES (1, 1, 1, 2.5), (2, 2, 1, 2.5), (3, 1, 2, 4.0), (6, 1, 1, 0), "
        "(5, 1, 1, 0)");
    // US24 exists only in the user tables, linked to lamp 3 (L830) with three lamps and losses of
    // 1.5.
    statements.push_back("INSERT INTO FOUTPROD VALUES (9, 'US24', 1, 1, 1, 1, 0.7)");
    statements.push_back("INSERT INTO FOUTPLAM VALUES (9, 3, 3, 1.5)");
    RunNet(statements);
    // The tables are registered on the network connection and opened before the photometric module
    // is made.
    db::RegisterConnectionTables(db::DbConnections().BvHdbcNet, db::kCatalogNetwork);
    OpenDbTables();
    core::ProgramSettings().Lingua = 0;
    module = std::make_unique<TDMFoto>(nullptr);
  }
  void TearDown() override {
    module.reset();
    K9FixtureBase::TearDown();
  }

  // The candidate list is taken by value, so any candidates the search adds to it stay inside this
  // call; the log is captured to keep the output quiet.
  int Search(std::vector<std::string> candidates, const std::string &lamp, TProductLampData &data,
             bool fromNetwork = true) {
    core::ScopedLogCapture quiet;
    return FindProductLampData(candidates, "", lamp, data, fromNetwork);
  }

  std::unique_ptr<TDMFoto> module;
};

// Each case gives the candidates, lamp, network or user side, and the expected result, product
// code (empty when none is found), photometric coefficient and lamp count.
TEST_P(InstancePhotometrySqlTest, Searches) {
  const struct {
    std::vector<std::string> candidates;
    const char *lamp;
    bool fromNetwork;
    int result;
    const char *product;
    double coefficient;
    int count;
  } cases[] = {
      {{"FN24"}, "L940", true, 1, "FN24+L940", 0.98, 1}, // a combination
      {{"L940", "FN24"}, "L830", true, 1, "FN24+L940", 1.0, 1},
      {{"FN24A"}, "L840", true, 1, "FN24A1", 0.9, 2}, // the walk with a lamp link
      {{"FN24A"}, "L830", true, 1, "FN24A1", 1.0, 2}, // the lamp-less walk: not through the lamp
      {{"FN24B"}, "L830", true, 1, "FN24", 1.0, 1},   // withdrawn: its four characters
      {{"ZZ99"}, "L840", true, 1, "", 1.0, 1},
      {{"FN24"}, "L'X", true, -18, "FN24", 1.0, 1}, // a lamp without flux
      {{"FN24"}, "NONE", true, -16, "FN24", 1.0, 1},
      {{"US24"}, "L830", true, 1, "", 1.0, 1},      // the network lacks it
      {{"US24"}, "L830", false, 1, "US24", 0.7, 3}, // the user's own product
  };
  for (const auto &c : cases) {
    TProductLampData data;
    EXPECT_EQ(Search(c.candidates, c.lamp, data, c.fromNetwork), c.result)
        << c.candidates[0] << " " << c.lamp;
    // The code is checked only when a product is found; otherwise the field is compared with
    // itself.
    EXPECT_EQ(data.product.CodiceProdotto, data.productFound ? c.product : data.product.CodiceProdotto);
    EXPECT_EQ(data.productFound, *c.product != 0) << c.candidates[0] << " " << c.lamp;
    EXPECT_DOUBLE_EQ(data.photometricCoefficient, c.coefficient) << c.candidates[0] << " " << c.lamp;
    EXPECT_EQ(data.lampCount, c.count) << c.candidates[0] << " " << c.lamp;
  }
}

// With the curve known, the walk takes the first linked product of that curve.
TEST_P(InstancePhotometrySqlTest, WalkWithCurve) {
  TCatalogueTables t;
  // Loads the cached link, lamp, producer and product tables of the network side into one set for
  // the walk.
  ASSERT_TRUE(CachedProductLampTables(t.link, t.lamps, t.productData, true, t.products));
  bool throughLamp = false, found = false;
  ProductRecord record;
  std::vector<std::string> candidates{"FN24A"};
  core::ScopedLogCapture quiet;
  FindCatalogueProduct(true, t, throughLamp, found, record, "L840", "", candidates);
  EXPECT_TRUE(found);
  EXPECT_TRUE(throughLamp);
  EXPECT_EQ(record.CodiceProdotto, "FN24A1");
  // The walk adds the four-character prefix FN24 after the candidate it started from.
  EXPECT_EQ(candidates, (std::vector<std::string>{"FN24A", "FN24"}));
}

TEST_P(InstancePhotometrySqlTest, WalkEndsAtItsPrefixAndRepeatsAskNothing) {
  TProductLampData data;
  // Load every product first, so that the walk over FN24A has rows past its prefix in memory.
  EXPECT_EQ(Search({"FN2"}, "L830", data), 1);
  // Clearing the trace leaves only the statements the FN24A walk sends.
  trace->Clear();
  EXPECT_EQ(Search({"FN24A"}, "L840", data), 1);
  EXPECT_EQ(data.product.CodiceProdotto, "FN24A1");
  // No parameter may name a code that sorts after the FN24A prefix, such as FN24B or FN25.
  for (const std::vector<std::string> &params : trace->Params())
    for (const std::string &param : params) {
      EXPECT_NE(param, "FN25") << "the walk went past its prefix";
      EXPECT_NE(param, "FN24B");
    }
  trace->Clear();
  EXPECT_EQ(Search({"FN24A"}, "L840", data), 1);
  // The second identical search is answered without any statement on the product table.
  EXPECT_EQ(StatementsOn(Folded("PRODOTTI")), std::vector<std::string>{});
}

TEST_P(InstancePhotometrySqlTest, LampCountThroughTheHook) {
  bool lampFound = false, productFound = false;
  int count = 0;
  core::ScopedLogCapture quiet;
  // FN24A1 carries two L840 lamps, so the count is 2.
  EXPECT_EQ(config::FindProductLampCount({"FN24A1"}, "L840", true, lampFound, productFound, count), 1);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(productFound);
  // L'X is found as a lamp even though it has no flux; this call still returns 1, where the full
  // search above gives -18.
  EXPECT_EQ(config::FindProductLampCount({"FN24"}, "L'X", true, lampFound, productFound, count), 1);
  EXPECT_TRUE(lampFound);
}

// One instance of the suite for each engine in AllEngines, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, InstancePhotometrySqlTest, db::test::AllEngines(),
                         db::test::EngineParamName());

} // namespace
} // namespace fendrel::photometry
