// The table layer's speed on a 20,000-row SQLite table: a full load at open under each
// policy that reads the whole table, key searches in memory, and a load from the cache file.
// Goals (Release build): a full load under 100 ms, a cached FindKey under 1 microsecond.
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/DbEnvironment.h"
#include "db/SystemTables.h"
#include "platform/Folders.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <unistd.h>

namespace fendrel::db {
namespace {

// The CTE in the setup inserts ids 1 to 20000, and this constant has to match it. BM_OpenFullLoad
// compares TotalRecordCount against it, and BM_FindKey draws ids with rng() % kRows + 1. If only
// one side changes, loads are flagged "rows missing" or keys are drawn that were never inserted.
constexpr int kRows = 20000;

// Builds a fresh SQLite file with a DB_TABLES catalogue that gives Id as BIGT's primary key. It
// fills BIGT with 20,000 rows whose Code is upper-case 'C' plus the id. It then points the shared
// network connection and the table settings at that file.
class TBenchDatabase {
public:
  TBenchDatabase() {
    folder_ = std::filesystem::temp_directory_path() / ("fendrel-bench-db-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    platform::SetDataHome(folder_);
    std::filesystem::path file = folder_ / "Brivane.sqlite";
    {
      // The setup connection lives only inside this block, so it is destroyed before BvHdbcNet
      // opens the same file.
      THdbc c("Setup");
      c.ConnectionString = "DRIVER=SQLite3;Database=" + file.string();
      c.Connect();
      for (const char *sql :
           {"CREATE TABLE DB_TABLES (TAB_Tabella VARCHAR(64) COLLATE NOCASE NOT NULL PRIMARY KEY, "
            "TAB_Primary "
            "VARCHAR(255), TAB_BaseTable VARCHAR(64), TAB_IdentityField0 VARCHAR(64), TAB_IdentityField1 "
            "VARCHAR(64), TAB_FindKeyMethod INTEGER, TAB_BufferCount INTEGER, TAB_Policy VARCHAR(40), "
            "TAB_Performance VARCHAR(20), TAB_Indexes TEXT, TAB_LastModified TIMESTAMP)",
            "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_LastModified) VALUES "
            "('DB_TABLES', 'TAB_Tabella', '2000-01-01 00:00:00'), ('BIGT', 'Id', '2000-01-01 00:00:00')",
            "CREATE TABLE BIGT (Id INTEGER NOT NULL PRIMARY KEY, Code VARCHAR(20) COLLATE NOCASE, "
            "Name VARCHAR(60) COLLATE NOCASE, Qty REAL)",
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
            "INSERT INTO BIGT SELECT x, 'C' || x, 'Articolo numero ' || x || ' è', x * 0.5 FROM n"})
        ExecuteSql(c, sql);
    }
    TDbConnections &g = DbConnections();
    g.BvHdbcNet.ConnectionString = "DRIVER=SQLite3;Database=" + file.string() + ";NoCreat=1";
    g.BvHdbcNet.Connect();
    g.DefaultNetConnection = &g.BvHdbcNet;
    RegisterConnectionTables(g.BvHdbcNet, kCatalogNetwork);
    // dbTables_ is held for the object's life. The destructor releases it before
    // ResetDbConnections, so the table goes before its connection.
    dbTables_ = NewTableSettings();
    OpenTableSettings(*dbTables_);
  }
  ~TBenchDatabase() {
    dbTables_.reset();
    ResetDbConnections();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  const std::filesystem::path &Folder() const { return folder_; }

private:
  std::filesystem::path folder_;
  std::unique_ptr<TK9Table> dbTables_;
};

// This is a function-local static, so the database is built once, on the first benchmark that
// calls it. Its 20,000-row fill falls outside every timed loop, and it is removed at program exit.
TBenchDatabase &Database() {
  static TBenchDatabase db;
  return db;
}

// Each call opens a new table on BIGT under the given policy. The caller owns the result, and its
// destruction closes it.
std::unique_ptr<TK9Table> OpenBig(TOpenPolicy policy) {
  auto t = std::make_unique<TK9Table>("tbBig");
  t->SetTableName("BIGT");
  t->SetTabPolicy(policy);
  t->SetAutoPolicy(1);
  t->Open();
  return t;
}

void BM_OpenFullLoad(benchmark::State &state) {
  // The argument is the TOpenPolicy value passed through Arg, so each registered policy runs as
  // its own benchmark.
  auto policy = static_cast<TOpenPolicy>(state.range(0));
  TBenchDatabase &db = Database();
  state.SetLabel(std::string(OpenPolicyName(policy)));
  for (auto _ : state) {
    state.PauseTiming();
    // BIGT.mec is removed with timing paused, so every timed open starts without a file left by
    // the previous iteration.
    std::filesystem::remove(db.Folder() / "BIGT.mec");
    state.ResumeTiming();
    auto t = OpenBig(policy);
    // SkipWithError marks the run as failed but does not leave the loop.
    if (t->TotalRecordCount() != kRows) state.SkipWithError("rows missing");
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_OpenFullLoad)
    ->Arg(toco_memory)
    ->Arg(toco_memory_down_time)
    ->Arg(toco_memory_refresh_time)
    ->Arg(toco_memory_local_cached)
    ->Arg(toco_memory_local_cached_once)
    ->Unit(benchmark::kMillisecond);

void BM_OpenFromCacheFile(benchmark::State &state) {
  Database();
  // This untimed open runs first so that each timed open below finds the file already written.
  OpenBig(toco_memory_local_cached); // writes the cache file
  for (auto _ : state) {
    auto t = OpenBig(toco_memory_local_cached);
    // A rowCount of -1 is taken here to mean the rows came from the cache rather than from a query
    // on the server.
    if (t->FindLoadedQuery("SELECT * FROM BIGT")->rowCount != -1) state.SkipWithError("not from the cache");
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_OpenFromCacheFile)->Unit(benchmark::kMillisecond);

void BM_FindKey(benchmark::State &state) {
  Database();
  auto t = OpenBig(toco_memory);
  Cmdb_SetIndex(*t, state.range(0) == 0 ? "Id" : "Code");
  // The fixed seed gives the same 100,000 keys on every run. The keys are built before timing
  // starts.
  std::mt19937 rng(7);
  std::vector<TValues> keys;
  for (int i = 0; i < 100000; ++i) {
    // rng() % 20000 + 1 yields ids 1 to 20000; for example, 45000 gives 5001. The text keys use a
    // lower-case "c", while the stored codes use 'C', so they are found only if Code matches
    // without regard to case.
    int id = static_cast<int>(rng() % kRows) + 1;
    keys.push_back(state.range(0) == 0 ? TValues{TValue(id)} : TValues{TValue("c" + std::to_string(id))});
  }
  state.SetLabel(state.range(0) == 0 ? "integer key" : "text key, other case");
  for (auto _ : state) {
    for (const TValues &k : keys)
      if (!t->FindKey(k)) state.SkipWithError("key not found");
  }
  // Items per iteration equal the number of keys searched, 100,000.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_FindKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fendrel::db

BENCHMARK_MAIN();
