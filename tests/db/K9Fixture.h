// A small network catalogue (a SQLite file, or a schema of its own on the PostgreSQL test
// cluster) and a local database in a SQLite file, connected as the system's global
// connections, with DB_TABLES open as the data module opens it, a fake clock and a recorder of
// the statements the network connection sends. K9Fixture runs on SQLite; K9EngineFixture is
// parameterised by the engine of the network catalogue.
#pragma once

#include "TestDatabase.h"
#include "TestEngine.h"
#include "core/Log.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/DbEnvironment.h"
#include "db/SystemTables.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fendrel::db::test {

class TFakeClock : public IDbClock {
public:
  TDateTime now = EncodeDateTime({2024, 5, 6, 12, 0, 0, 0});
  mutable std::int64_t ms = 12 * 3600 * 1000;
  std::int64_t step = 0; // added after each reading
  std::vector<int> sleeps;

  TDateTime Now() const override { return now; }
  std::int64_t MillisecondsOfDay() const override {
    std::int64_t v = ms;
    ms += step;
    return v;
  }
  void Sleep(int milliseconds) override { sleeps.push_back(milliseconds); }
};

inline std::vector<std::string> NetSchema() {
  return {
      "CREATE TABLE DB_TABLES (TAB_Tabella @TEXT(64) NOT NULL PRIMARY KEY, "
      "TAB_Primary @TEXT(255), TAB_BaseTable @TEXT(64), "
      "TAB_IdentityField0 @TEXT(64), TAB_IdentityField1 @TEXT(64), "
      "TAB_FindKeyMethod INTEGER, TAB_BufferCount INTEGER, TAB_Policy @TEXT(40), "
      "TAB_Performance @TEXT(20), TAB_Indexes TEXT, TAB_LastModified TIMESTAMP)",
      "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, TAB_BufferCount, "
      "TAB_LastModified) VALUES "
      "('DB_TABLES', 'TAB_Tabella', 'DB_TABLES', 0, 0, '2024-05-06 11:00:00'),"
      "('O7_TRAD', 'Id', 'O7_TRAD', 0, 0, '2024-05-06 11:00:00'),"
      "('UTENTI', 'Utente', 'UTENTI', 0, 0, '2024-05-06 11:00:00'),"
      "('O7_DESN', 'DD_Lingua;DD_IdTabe', 'O7_DESN', 0, 0, '2024-05-06 11:00:00'),"
      "('O7_TABE', 'TAB_Id', 'O7_TABE', 0, 0, '2024-05-06 11:00:00'),"
      "('FOTOMETR', 'Id', 'FOTOMETR', 0, 0, '2024-05-06 11:00:00'),"
      "('FOTOSEZI', 'IdFoto;Sezione', 'FOTOSEZI', 0, 0, '2024-05-06 11:00:00'),"
      "('MISURE', 'Giorno', 'MISURE', 0, 0, '2024-05-06 11:00:00'),"
      "('V_TRAD', 'Id', 'V_TRAD', 0, 0, '2024-05-06 11:00:00'),"
      "('V_PLAIN', '', 'V_PLAIN', 0, 0, '2024-05-06 11:00:00'),"
      "('NOKEY', '', 'NOKEY', 0, 0, '2024-05-06 11:00:00'),"
      "('CURVE TAB', 'Codice curva', 'CURVE TAB', 0, 0, '2024-05-06 11:00:00')",
      "CREATE TABLE \"Curve Tab\" (\"Codice curva\" @TEXT(20) NOT NULL PRIMARY KEY, Valore "
      "INTEGER)",
      "INSERT INTO \"Curve Tab\" VALUES ('c1', 1), ('c2', 2), ('c3', 3)",
      "CREATE TABLE O7_TRAD (Id INTEGER NOT NULL PRIMARY KEY, Testi0 @TEXT(200) DEFAULT "
      "'(vuoto)', "
      "Testi1 @TEXT(200))",
      "INSERT INTO O7_TRAD VALUES (1, 'Uno', 'One'), (2, 'Due', 'Two'), (3, 'Perché', 'Why'), (4, 'Città', "
      "'City'), "
      "(5, 'Cinque', 'Five')",
      "CREATE TABLE UTENTI (Utente @TEXT(40) NOT NULL PRIMARY KEY, Diritti INTEGER)",
      "INSERT INTO UTENTI VALUES ('Bianchi', 1), ('Bruno', 2), ('Brambilla', 3), ('Càrlo', 4), ('O''Brien', "
      "5), "
      "('Rossi', 6), ('Verdi', 7)",
      "CREATE TABLE O7_DESN (DD_Lingua INTEGER NOT NULL, DD_IdTabe INTEGER NOT NULL, DD_Descrizione "
      "VARCHAR(100), "
      "PRIMARY KEY (DD_Lingua, DD_IdTabe))",
      "INSERT INTO O7_DESN VALUES (1, 1, 'a'), (1, 2, 'b'), (1, 3, 'c'), (2, 1, 'd'), (2, 2, 'e')",
      "CREATE TABLE O7_TABE (TAB_Id INTEGER NOT NULL PRIMARY KEY, TAB_TipoTab @TEXT(10), "
      "TAB_Chiave @TEXT(40))",
      "CREATE UNIQUE INDEX IX_TABE_TIPO ON O7_TABE (TAB_TipoTab, TAB_Chiave)",
      "CREATE INDEX IX_TABE_CHIAVE ON O7_TABE (TAB_Chiave DESC)",
      "INSERT INTO O7_TABE VALUES (1, 'IMAG', 'A1'), (2, 'DRAW', 'A1'), (3, 'IMAG', 'B2')",
      "CREATE TABLE FOTOMETR (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(40))",
      "INSERT INTO FOTOMETR VALUES (1, 'Uno'), (2, 'Due')",
      "CREATE TABLE FOTOSEZI (IdFoto INTEGER NOT NULL, Sezione INTEGER NOT NULL, Valore REAL, "
      "PRIMARY KEY (IdFoto, Sezione))",
      "INSERT INTO FOTOSEZI VALUES (1, 1, 0.5), (1, 2, 1.5), (1, 3, 2.5), (1, 4, 3.5), (2, 1, 9), (2, 2, 8)",
      "CREATE TABLE MISURE (Giorno TIMESTAMP NOT NULL PRIMARY KEY, Valore REAL)",
      "INSERT INTO MISURE VALUES ('2024-01-02 10:00:00', 1), ('2024-01-03 10:00:00', 2)",
      "CREATE TABLE NOKEY (Nome VARCHAR(20), Valore INTEGER)",
      "INSERT INTO NOKEY VALUES ('x', 1), ('y', 2)",
      "CREATE VIEW V_TRAD AS SELECT Id, Testi0 FROM O7_TRAD",
      "CREATE VIEW V_PLAIN AS SELECT Id, Testi1 FROM O7_TRAD",
  };
}

class K9FixtureBase : public ::testing::Test {
protected:
  void SetUpEngine(TTestEngine engine) {
    platform::SetDataHome(dir.Path());
    net = std::make_unique<TScratchDatabase>(engine, dir.Path(), "Brivane");
    FENDREL_REQUIRE_DATABASE(*net);
    net->Run(NetSchema());
    netFile = net->File();
    locFile = dir / "BvLoc.sqlite";
    CreateSqliteFile(locFile, {"CREATE TABLE O7_HAFE (HASH_Id INTEGER NOT NULL PRIMARY KEY, HASH_C1 INTEGER)",
                               "INSERT INTO O7_HAFE VALUES (1, 10), (2, 20)"});
    TDbConnections &c = DbConnections();
    c.BvHdbcNet.ConnectionString = net->ConnectionString();
    c.BvHdbcNet.Connect();
    c.BvHdbcLoc.ConnectionString = SqliteConnectionString(locFile);
    c.BvHdbcLoc.Connect();
    c.ActiveUserHdbc = &c.BvHdbcNet;
    c.DefaultNetConnection = &c.BvHdbcNet;
    c.DefaultLocConnection = &c.BvHdbcLoc;
    RegisterConnectionTables(c.BvHdbcNet, kCatalogNetwork);
    RegisterConnectionTables(c.BvHdbcLoc, kCatalogLocal);
    DbEnvironment().clock = &clock;
    OpenDbTables();
    trace = std::make_unique<TTraceRecorder>(c.BvHdbcNet);
  }

  bool IsPostgres() const { return net && net->IsPostgres(); }

  // PostgreSQL folds plain names to lower case and the catalogue spells them so; statement texts
  // are compared without regard to letter case there.
  std::string Folded(const std::string &text) const {
    return IsPostgres() ? platform::AsciiUpper(text) : text;
  }
  std::vector<std::string> Folded(const std::vector<std::string> &texts) const {
    std::vector<std::string> out;
    for (const std::string &t : texts)
      out.push_back(Folded(t));
    return out;
  }
  std::vector<std::string> Folded(std::initializer_list<std::string> texts) const {
    return Folded(std::vector<std::string>(texts));
  }

  // Runs neutral statements on the network catalogue through a connection of the fixture's.
  void RunNet(const std::vector<std::string> &statements) const { net->Run(statements); }

  void TearDown() override {
    tables.clear();
    dbTables.reset();
  }

  // DB_TABLES as the global data module opens it.
  void OpenDbTables() {
    DbConnections().Db_Tables = nullptr;
    dbTables = NewTableSettings();
    OpenTableSettings(*dbTables);
  }

  // Sets a column of a table's DB_TABLES row on the server and reloads DB_TABLES.
  void SetSetting(const std::string &table, const std::string &column, const std::string &value) {
    ExecuteSql(DbConnections().BvHdbcNet, "UPDATE DB_TABLES SET " + column + " = ? WHERE TAB_Tabella = ?",
               {{TValue(value), ftString}, {TValue(table), ftString}});
    tables.clear();
    OpenDbTables();
  }

  // A table on the network connection, kept until the end of the test.
  TK9Table &NewTable(const std::string &component, const std::string &tableName = {}) {
    tables.push_back(std::make_unique<TK9Table>(component));
    if (!tableName.empty()) tables.back()->SetTableName(tableName);
    return *tables.back();
  }

  // Statements sent since the last Clear whose text names the table.
  std::vector<std::string> StatementsOn(const std::string &table) const {
    std::vector<std::string> out;
    for (const std::string &s : trace->Statements())
      if (s.find(table) != std::string::npos) out.push_back(s);
    return out;
  }

  fendrel::test::TempDir dir;
  std::unique_ptr<TScratchDatabase> net;
  std::filesystem::path netFile, locFile; // netFile: SQLite only
  TFakeClock clock;
  std::unique_ptr<TK9Table> dbTables;
  std::vector<std::unique_ptr<TK9Table>> tables;
  std::unique_ptr<TTraceRecorder> trace;
};

class K9Fixture : public K9FixtureBase {
protected:
  void SetUp() override { SetUpEngine(TTestEngine::SQLite); }
};

class K9EngineFixture : public K9FixtureBase, public ::testing::WithParamInterface<TTestEngine> {
protected:
  void SetUp() override { SetUpEngine(GetParam()); }
};

} // namespace fendrel::db::test
