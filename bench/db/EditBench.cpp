// Posting edited rows back to the server: 1,000 rows of a table loaded whole, each edited and
// posted by its key (with the audit fields and the change stamp), on SQLite and on PostgreSQL.
// The PostgreSQL case needs the test cluster (`source scripts/pg-test-cluster;
// pg_cluster_start`); it works in a schema of its own, dropped at the end. Rows per second
// are reported as items per second of wall-clock time.
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/DbEnvironment.h"
#include "db/SystemTables.h"
#include "platform/Folders.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fendrel::db {
namespace {

constexpr int kRows = 1000;

std::string Env(const char *name) {
  const char *v = std::getenv(name);
  return v ? v : "";
}

// A network catalogue with DB_TABLES and a 1,000-row table, on the engine asked for, and a
// local database beside it (change stamps are written only when both exist).
class TEditDatabase {
public:
  explicit TEditDatabase(bool postgres) {
    folder_ = std::filesystem::temp_directory_path() / ("fendrel-bench-edit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    platform::SetDataHome(folder_);
    ResetDbConnections();
    TDbConnections &g = DbConnections();
    std::string text = "VARCHAR(60) COLLATE NOCASE", stamp = "TIMESTAMP";
    if (postgres) {
      schema_ = "bench_edit_" + std::to_string(::getpid());
      std::string base = "DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;Port=" + Env("FENDREL_PG_PORT") +
                         ";Database=" + Env("FENDREL_PG_DATABASE") + ";Username=" + Env("FENDREL_PG_USER") +
                         ";CommLog=0;Debug=0;";
      admin_.ConnectionString = base;
      admin_.Connect();
      ExecuteSql(admin_, "CREATE SCHEMA " + schema_);
      g.BvHdbcNet.ConnectionString = base + "ConnSettings=SET search_path TO " + schema_ + ", public;";
      text = "citext";
      stamp = "timestamp(0)";
    } else {
      g.BvHdbcNet.ConnectionString = "DRIVER=SQLite3;Database=" + (folder_ / "Brivane.sqlite").string();
    }
    g.BvHdbcNet.Connect();
    for (const std::string &sql :
         {"CREATE TABLE DB_TABLES (TAB_Tabella " + text + " NOT NULL PRIMARY KEY, TAB_Primary " + text +
              ", TAB_BaseTable " + text + ", TAB_IdentityField0 " + text + ", TAB_IdentityField1 " + text +
              ", TAB_FindKeyMethod INTEGER, TAB_BufferCount INTEGER, TAB_Policy " + text +
              ", TAB_Performance " + text + ", TAB_Indexes TEXT, TAB_LastModified " + stamp + ")",
          std::string(
              "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_LastModified) VALUES "
              "('DB_TABLES', 'TAB_Tabella', '2000-01-01 00:00:00'), ('EDITB', 'Id', '2000-01-01 00:00:00')"),
          "CREATE TABLE EDITB (Id INTEGER NOT NULL PRIMARY KEY, Name " + text + ", Qty DOUBLE PRECISION, " +
              "CreazioneUtente " + text + ", CreazioneData " + stamp + ", ModificaUtente " + text +
              ", ModificaData " + stamp + ", XMLGuid " + text + ")"})
      ExecuteSql(g.BvHdbcNet, sql);
    for (int i = 1; i <= kRows; ++i)
      ExecuteSql(g.BvHdbcNet, "INSERT INTO EDITB (Id, Name, Qty) VALUES (?, ?, ?)",
                 {{TValue(i), ftInteger},
                  {TValue("Articolo " + std::to_string(i)), ftString},
                  {TValue(i * 0.5), ftFloat}});
    g.BvHdbcLoc.ConnectionString = "DRIVER=SQLite3;Database=" + (folder_ / "BvLoc.sqlite").string();
    g.BvHdbcLoc.Connect();
    g.DefaultNetConnection = &g.BvHdbcNet;
    g.DefaultLocConnection = &g.BvHdbcLoc;
    RegisterConnectionTables(g.BvHdbcNet, kCatalogNetwork);
    dbTables_ = NewTableSettings();
    OpenTableSettings(*dbTables_);
  }

  ~TEditDatabase() {
    dbTables_.reset();
    ResetDbConnections();
    if (!schema_.empty()) {
      try {
        ExecuteSql(admin_, "DROP SCHEMA " + schema_ + " CASCADE");
      } catch (const std::exception &) {
      }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

private:
  std::filesystem::path folder_;
  std::string schema_;
  THdbc admin_{"Bench"};
  std::unique_ptr<TK9Table> dbTables_;
};

void BM_PostEditedRowsByKey(benchmark::State &state) {
  const bool postgres = state.range(0) == 1;
  state.SetLabel(postgres ? "PostgreSQL" : "SQLite");
  if (postgres && Env("FENDREL_PG_PORT").empty()) {
    state.SkipWithError("no PostgreSQL test cluster (FENDREL_PG_PORT is not set)");
    for (auto _ : state) {
    }
    return;
  }
  TEditDatabase db(postgres);
  TK9Table t("tbEdit");
  t.SetTableName("EDITB");
  t.SetTabPolicy(toco_memory);
  t.SetAutoPolicy(1);
  t.Open();
  Cmdb_SetIndex(t, "Id");
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (t.First(); !t.Eof(); t.Next()) {
      t.Edit();
      t.FieldByName("Qty").SetValue(round * 1000.0 + t.FieldByName("Id").AsFloat());
      t.Post();
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PostEditedRowsByKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace fendrel::db

BENCHMARK_MAIN();
