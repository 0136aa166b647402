// The product record reader on SQLite and on PostgreSQL, with the demo catalogue's own
// definitions of the products, products-lamps, producers and lamps tables: the fields in
// record order, a withdrawn product (Stato 4) not read, and a product that claims 21 lamp
// slots read up to the rows it has, with one log line.
#include "db/K9Fixture.h"
#include "photometry/CatalogueReaders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

namespace fendrel::photometry {
namespace {

// The demo schema's CREATE TABLE statement of a table, in the fixtures' neutral SQL.
std::string DemoTableDefinition(const std::string &table) {
  // Reads the whole schema file into one string. If the file cannot be opened the string is empty,
  // so the search below fails and SetUp's assertion names the table.
  std::ifstream in(std::string(FENDREL_SOURCE_DIR) + "/data/demo/schema/network.sql");
  const std::string schema{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The search includes " (" after the name, so a table whose name merely begins with the wanted
  // one is not taken.
  const std::size_t start = schema.find("CREATE TABLE " + table + " (");
  if (start == std::string::npos) return {};
  // The statement ends at the first newline followed by ");" after its start.
  const std::size_t end = schema.find("\n);", start);
  if (end == std::string::npos) return {};
  // The length end + 2 - start keeps characters up to the ")" and leaves the ";" out. "@INT" is
  // the fixtures' neutral integer type; \b stops a longer word starting with "@INT" from being
  // rewritten.
  return std::regex_replace(schema.substr(start, end + 2 - start), std::regex("@INT\\b"), "INTEGER");
}

// Runs once for each engine that AllEngines yields, with SetUp building the same tables and rows
// on each.
class ProductRecordSqlTest : public db::test::K9FixtureBase,
                             public ::testing::WithParamInterface<db::test::TTestEngine> {
protected:
  void SetUp() override {
    // SetUpEngine may fail or skip the test, and then nothing else is built.
    SetUpEngine(GetParam());
    if (HasFatalFailure() || IsSkipped()) return;
    std::vector<std::string> statements;
    for (const char *table : {"PRODOTTI", "PRODLAMP", "PRODUTTO", "LAMPADE"}) {
      statements.push_back(DemoTableDefinition(table));
      // An empty definition means the table was not found in the schema, so SetUp stops here with
      // that table's name.
      ASSERT_FALSE(statements.back().empty()) << table;
    }
    // Product 1 has one slot, pointing to lamp 2, whose name has a doubled quote, with 2.5 in the
    // last column. Product 2 has Stato 4. Product 3 claims 21 slots but has only six PRODLAMP
    // rows. The DB_TABLES rows give each table its key columns, with ';' between the two columns
    // of PRODLAMP's key.
    statements.insert(
        statements.end(),
        {"INSERT INTO PRODUTTO VALUES (1, 'Fendrel')",
         "INSERT INTO LAMPADE (Id, Lampada, Potenza, Flusso) VALUES (1, 'L840', 24, 3200), (2, 'L''830', 24, "
         "3000), (3, 'T528', 28, 2600), (4, 'T535', 35, 3300), (5, 'T549', 49, 4300), (6, 'T554', 54, 4450)",
         "INSERT INTO PRODOTTI (\"Prodotto id\", \"Codice prodotto\", Produttore, Stato, \"Nome "
         "apparecchio\", "
         "\"Nome file\", Lunghezza_diametro, \"Fattore di scala\", Inclinazione, Lampade) VALUES "
         "(1, 'FN24', 1, 1, 'Fendrel Orlan 24', 'FN24O840', 1200, 1.5, 0, 1), "
         "(2, 'FN24X', 1, 4, 'Ritirato', 'FN24X', 1200, 1, 0, 1), "
         "(3, 'FN21', 1, 1, 'Ventuno', 'FN21', 600, 1, 0, 21)",
         "INSERT INTO PRODLAMP VALUES (1, 2, 1, 2.5), (3, 1, 1, 1), (3, 2, 1, 1), (3, 3, 2, 1), (3, 4, 1, "
         "1), "
         "(3, 5, 1, 1), (3, 6, 1, 1)",
         "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, "
         "TAB_BufferCount) "
         "VALUES ('PRODOTTI', 'Codice prodotto', 'PRODOTTI', 0, 0), ('PRODLAMP', 'Prodotto id;Lampada id', "
         "'PRODLAMP', 0, 0), ('PRODUTTO', 'Produttore', 'PRODUTTO', 0, 0), ('LAMPADE', 'Lampada', 'LAMPADE', "
         "0, 0)"});
    // The tables and their DB_TABLES rows exist before the connection's tables are registered and
    // opened.
    RunNet(statements);
    db::RegisterConnectionTables(db::DbConnections().BvHdbcNet, db::kCatalogNetwork);
    OpenDbTables();
  }
};

TEST_P(ProductRecordSqlTest, ProductsWithTheirLampSlots) {
  ProductRecord r;
  ASSERT_TRUE(ReadProductRecord(nullptr, nullptr, nullptr, true, r, "FN24", nullptr));
  EXPECT_EQ(r.ProdottoId, 1);
  EXPECT_EQ(r.NomeApparecchio, "Fendrel Orlan 24");
  EXPECT_EQ(r.NomeFile, "FN24O840");
  EXPECT_EQ(r.LunghezzaDiametro, 1200);
  EXPECT_DOUBLE_EQ(r.FattoreDiScala, 1.5);
  EXPECT_EQ(r.Lampade, 1);
  // The PRODLAMP row (1, 2, 1, 2.5) puts lamp 2 in slot 0, and its doubled quote in the INSERT
  // reads back as one apostrophe.
  EXPECT_EQ(r.lamps[0].Lampada, "L'830");
  EXPECT_DOUBLE_EQ(r.quantities[0].Perdite, 2.5);
  // A product with one slot leaves every later slot empty.
  EXPECT_TRUE(r.lamps[1].Lampada.empty());

  EXPECT_FALSE(ReadProductRecord(nullptr, nullptr, nullptr, true, r, "FN24X", nullptr)); // withdrawn
  // A code carrying quotes matches no product, so it is looked up as one code value.
  EXPECT_FALSE(ReadProductRecord(nullptr, nullptr, nullptr, true, r, "FN24' OR ''='", nullptr));

  // Capture starts here, so only the lines logged while reading FN21 are counted.
  core::ScopedLogCapture log;
  ASSERT_TRUE(ReadProductRecord(nullptr, nullptr, nullptr, true, r, "FN21", nullptr));
  EXPECT_EQ(r.Lampade, 21);
  EXPECT_EQ(r.lamps[2].Lampada, "T528");
  // The row (3, 3, 2, 1) gives slot 2 a lamp count of 2.
  EXPECT_EQ(r.quantities[2].NumeroLampade, 2);
  EXPECT_EQ(r.lamps[5].Lampada, "T554"); // six rows, six slots
  EXPECT_TRUE(r.lamps[6].Lampada.empty());
  const auto &lines = log.Lines();
  // Exactly one log line reports the 21 claimed slots, not one line for each missing row.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string &l) { return l.find("21 lamp slots") != std::string::npos; }),
            1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductRecordSqlTest, db::test::AllEngines(), db::test::EngineParamName());

} // namespace
} // namespace fendrel::photometry
