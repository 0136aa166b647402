// The lamp and product tables of the catalogue and of the user database: opened as the
// caller's own tables or as the photometric data module's cached references, on a real
// network catalogue (SQLite and PostgreSQL) and a real user database file.
#include "photometry/ProductLampTables.h"
#include "db/K9Fixture.h"
#include "photometry/DMFoto.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace fendrel;
using namespace fendrel::photometry;
using db::TK9Table;
using db::TValue;

namespace {

// The four tables of one database under the given names, one row each; the lamp and product
// codes carry the table name, so a test sees which table answered.
std::vector<std::string> ProductLampSchema(const std::string &link, const std::string &lamps,
                                           const std::string &productData, const std::string &products) {
  return {
      "CREATE TABLE " + link +
          " (\"Prodotto id\" INTEGER NOT NULL, \"Lampada id\" INTEGER NOT NULL, \"Numero lampade\" INTEGER, "
          "PRIMARY KEY (\"Prodotto id\", \"Lampada id\"))",
      "INSERT INTO " + link + " VALUES (1, 7, 2)",
      "CREATE TABLE " + lamps + " (Id INTEGER NOT NULL PRIMARY KEY, Lampada VARCHAR(40) NOT NULL)",
      "INSERT INTO " + lamps + " VALUES (7, '" + lamps + "-T5')",
      "CREATE TABLE " + productData + " (Produttore INTEGER NOT NULL PRIMARY KEY, Descrizione VARCHAR(40))",
      "INSERT INTO " + productData + " VALUES (1, 'Zelvoro')",
      "CREATE TABLE " + products +
          " (\"Prodotto id\" INTEGER NOT NULL PRIMARY KEY, \"Codice prodotto\" VARCHAR(40))",
      "INSERT INTO " + products + " VALUES (1, '" + products + "-FN24')",
  };
}

class ProductLampTablesTest : public db::test::K9FixtureBase,
                              public ::testing::WithParamInterface<db::test::TTestEngine> {
protected:
  void SetUp() override {
    SetUpEngine(GetParam());
    if (HasFatalFailure() || IsSkipped()) return;
    std::vector<std::string> net = ProductLampSchema("PRODLAMP", "LAMPADE", "PRODUTTO", "PRODOTTI");
    net.push_back(
        "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, TAB_BufferCount) "
        "VALUES ('PRODLAMP', 'Prodotto id;Lampada id', 'PRODLAMP', 0, 0), ('LAMPADE', 'Lampada', 'LAMPADE', "
        "0, "
        "0), ('PRODUTTO', 'Produttore', 'PRODUTTO', 0, 0), ('PRODOTTI', 'Codice prodotto', 'PRODOTTI', 0, "
        "0), "
        "('FOUTPLAM', 'Prodotto id;Lampada id', 'FOUTPLAM', 0, 0), ('FOUTLAMP', 'Lampada', 'FOUTLAMP', 0, "
        "0), "
        "('FOUTPROU', 'Produttore', 'FOUTPROU', 0, 0), ('FOUTPROD', 'Codice prodotto', 'FOUTPROD', 0, 0)");
    RunNet(net);
    db::RegisterConnectionTables(db::DbConnections().BvHdbcNet, db::kCatalogNetwork);
    OpenDbTables();
  }

  void TearDown() override {
    module.reset();
    K9FixtureBase::TearDown();
  }

  // The user database in a file of its own, as the active user connection.
  void AttachUserDatabase() {
    const auto file = dir / "BrivaneU.sqlite";
    db::test::CreateSqliteFile(file, ProductLampSchema("FOUTPLAM", "FOUTLAMP", "FOUTPROU", "FOUTPROD"));
    db::TDbConnections &c = db::DbConnections();
    c.BvHdbcUsr.ConnectionString = db::test::SqliteConnectionString(file);
    c.BvHdbcUsr.Connect();
    db::RegisterConnectionTables(c.BvHdbcUsr, db::kCatalogLocal);
    c.ActiveUserHdbc = &c.BvHdbcUsr;
  }

  void OpenModule() {
    core::ScopedLogCapture quiet; // the tables this catalogue lacks are logged
    module = std::make_unique<TDMFoto>(nullptr);
    module->OpenPhotometricTables();
  }

  static std::string Field(TK9Table *table, const char *name) {
    return table && table->Active() && table->HasCurrentRecord() ? table->FieldByName(name).AsString() : "-";
  }

  std::unique_ptr<TDMFoto> module;
};

TEST_P(ProductLampTablesTest, LampTableOfEitherDatabase) {
  AttachUserDatabase();
  struct Case {
    bool fromNet;
    const char *lamp;
  } cases[] = {{true, "LAMPADE-T5"}, {false, "FOUTLAMP-T5"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lamp);
    std::unique_ptr<TK9Table> lamps;
    ASSERT_TRUE(OpenLampTable(lamps, c.fromNet));
    ASSERT_TRUE(lamps);
    EXPECT_TRUE(lamps->Active());
    EXPECT_TRUE(db::Cmdb_FindKey(*lamps, {TValue(std::string(c.lamp))}));
  }
  // Without a user database the user alias is the catalogue's connection, which has no
  // FOUTLAMP.
  db::DbConnections().ActiveUserHdbc = &db::DbConnections().BvHdbcNet;
  std::unique_ptr<TK9Table> lamps;
  core::ScopedLogCapture quiet;
  EXPECT_FALSE(OpenLampTable(lamps, false));
  EXPECT_FALSE(lamps);
}

TEST_P(ProductLampTablesTest, FourTablesOpenInOrderAndStopAtTheFirstFailure) {
  AttachUserDatabase();
  for (bool fromNet : {true, false}) {
    SCOPED_TRACE(fromNet ? "catalogue" : "user database");
    std::unique_ptr<TK9Table> link, lamps, productData, products;
    ASSERT_TRUE(OpenProductLampTables(link, lamps, productData, fromNet, products));
    EXPECT_EQ(Field(lamps.get(), "Lampada"), (fromNet ? "LAMPADE" : "FOUTLAMP") + std::string("-T5"));
    EXPECT_EQ(Field(products.get(), "Codice prodotto"),
              (fromNet ? "PRODOTTI" : "FOUTPROD") + std::string("-FN24"));
    EXPECT_EQ(Field(productData.get(), "Descrizione"), "Zelvoro");
    EXPECT_EQ(Field(link.get(), "Numero lampade"), "2");
    CloseProductLampTables(link, lamps, productData, products);
    EXPECT_FALSE(link || lamps || productData || products);
  }

  // The product data table missing: link and lamps stay open, the products are not tried.
  RunNet({"DROP TABLE PRODUTTO"});
  db::RegisterConnectionTables(db::DbConnections().BvHdbcNet, db::kCatalogNetwork);
  std::unique_ptr<TK9Table> link, lamps, productData, products;
  core::ScopedLogCapture quiet;
  EXPECT_FALSE(OpenProductLampTables(link, lamps, productData, true, products));
  EXPECT_TRUE(link && link->Active());
  EXPECT_TRUE(lamps && lamps->Active());
  EXPECT_FALSE(productData);
  EXPECT_FALSE(products);
  CloseProductLampTables(link, lamps, productData, products);
  EXPECT_FALSE(link || lamps || productData || products);
}

TEST_P(ProductLampTablesTest, CachedTablesOpenOnceAndAreForgottenWhenTheCatalogueReopens) {
  TK9Table *link = nullptr, *lamps = nullptr, *productData = nullptr, *products = nullptr;
  EXPECT_FALSE(CachedProductLampTables(link, lamps, productData, true, products)); // no module
  EXPECT_FALSE(link || lamps || productData || products);

  AttachUserDatabase();
  OpenModule();
  ASSERT_TRUE(CachedProductLampTables(link, lamps, productData, true, products));
  EXPECT_EQ(Field(products, "Codice prodotto"), "PRODOTTI-FN24");
  EXPECT_EQ(link, module->ProductLampTables(true).link.get());
  EXPECT_EQ(products, module->ProductLampTables(true).products.get());

  // Asked again: the same tables, nothing sent to the catalogue.
  trace->Clear();
  TK9Table *link2 = nullptr, *lamps2 = nullptr, *productData2 = nullptr, *products2 = nullptr;
  ASSERT_TRUE(CachedProductLampTables(link2, lamps2, productData2, true, products2));
  EXPECT_EQ(link2, link);
  EXPECT_EQ(lamps2, lamps);
  EXPECT_EQ(productData2, productData);
  EXPECT_EQ(products2, products);
  EXPECT_TRUE(trace->Statements().empty());

  // The user database keeps a set of its own.
  ASSERT_TRUE(CachedProductLampTables(link2, lamps2, productData2, false, products2));
  EXPECT_NE(link2, link);
  EXPECT_EQ(Field(products2, "Codice prodotto"), "FOUTPROD-FN24");

  // Reopening the catalogue empties both sets.
  module->dbProd.Close();
  OpenModule();
  EXPECT_FALSE(module->ProductLampTables(true).link);
  EXPECT_FALSE(module->ProductLampTables(false).products);
}

TEST_P(ProductLampTablesTest, CachedTablesStopAtTheFirstThatCannotOpen) {
  // No user database: the user alias is the catalogue's connection, which has no FOUT tables.
  OpenModule();
  TK9Table *link = nullptr, *lamps = nullptr, *productData = nullptr, *products = nullptr;
  core::ScopedLogCapture quiet;
  EXPECT_FALSE(CachedProductLampTables(link, lamps, productData, false, products));
  EXPECT_FALSE(link || lamps || productData || products);

  RunNet({"DROP TABLE PRODOTTI"});
  db::RegisterConnectionTables(db::DbConnections().BvHdbcNet, db::kCatalogNetwork);
  EXPECT_FALSE(CachedProductLampTables(link, lamps, productData, true, products));
  EXPECT_TRUE(link && lamps && productData);
  EXPECT_FALSE(products);
  // The three that opened are kept; only the products are tried again.
  EXPECT_EQ(link, module->ProductLampTables(true).link.get());
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductLampTablesTest, db::test::AllEngines(), db::test::EngineParamName());

} // namespace
