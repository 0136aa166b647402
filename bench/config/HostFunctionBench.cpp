// The configurator's host functions: the registration on a fresh interpreter, a product-code
// lookup through the interpreter (answered by the cache, and the first lookup of a question
// against a SQLite code table), and the module combinations of long luminaires, pruned and,
// for the sizes where it ends in reasonable time, plain. Goals: a cached lookup within 2 us;
// the demo's F_COMBINE within 5 ms.
#include "config/CodeLookupCache.h"
#include "config/DMConf.h"
#include "config/hostfunctions/Combinations.h"
#include "config/hostfunctions/HostFunctionTable.h"
#include "core/Log.h"
#include "db/Cmdb.h"
#include "db/DbConnections.h"
#include "db/Odbc.h"
#include "lisp/LispCore.h"

#include "support/BenchCatalogue.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace fendrel::config {
namespace {

namespace fs = std::filesystem;

// TCodeTableHome builds a SQLite catalogue of its own: DB_TABLES describing three tables, an empty
// O7_SETS and O7_GCOD with 399 code rows. It then connects the bench catalogue and makes a
// configurator, whose interpreter runs the lookups.
class TCodeTableHome {
public:
  TCodeTableHome() {
    folder_ = fs::temp_directory_path() / ("fendrel-hostfn-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    core::LogProc = [](const core::TLogLines &) {};
    const fs::path file = folder_ / "Brivane.sqlite";
    {
      db::THdbc c("Setup");
      c.ConnectionString = "DRIVER=SQLite3;Database=" + file.string();
      c.Connect();
      // Row 1 is the one kLookup asks for, giving FN24.1200.840. The rest are filler: i = 2 gives
      // FN2, 1200 (600 + 300 × 2), L820 and code C2.
      std::string rows = "INSERT INTO O7_GCOD VALUES ('ARTICOLO', 1, 'FN24', '1200', 'L840', '', "
                         "'FN24.1200.840', 'FN24BODY', '')";
      // Rows 2 to 399 are appended to the same statement, so the whole table goes in with one
      // INSERT.
      for (int i = 2; i < 400; ++i)
        rows += ", ('ARTICOLO', " + std::to_string(i) + ", 'FN" + std::to_string(i % 40) + "', '" +
                std::to_string(600 + 300 * (i % 7)) + "', 'L8" + std::to_string(i % 5) + "0', '', 'C" +
                std::to_string(i) + "', 'D', '')";
      // DB_TABLES is created and filled first, and it lists itself. Each primary key is a list of
      // field names separated by semicolons. O7_GCOD is marked for query on demand, the other two
      // for memory.
      for (const std::string &sql :
           {std::string(
                "CREATE TABLE DB_TABLES (TAB_Tabella VARCHAR(64) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                "TAB_Primary VARCHAR(255), TAB_BaseTable VARCHAR(64), TAB_IdentityField0 VARCHAR(64), "
                "TAB_IdentityField1 VARCHAR(64), TAB_FindKeyMethod INTEGER, TAB_BufferCount INTEGER, "
                "TAB_Policy VARCHAR(40), TAB_Performance VARCHAR(20), TAB_Indexes TEXT, "
                "TAB_LastModified TIMESTAMP)"),
            std::string(
                "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_Policy, TAB_LastModified) VALUES "
                "('DB_TABLES', 'TAB_Tabella', 'toco_memory', '2000-01-01 00:00:00'), "
                "('O7_SETS', 'STS_Utente;STS_Tiposet;STS_Chiave1;STS_Chiave2;STS_Chiave3', "
                "'toco_memory', '2000-01-01 00:00:00'), "
                "('O7_GCOD', 'Tiporecord;progressivo', 'toco_query_on_demand', '2000-01-01 00:00:00')"),
            std::string(
                "CREATE TABLE O7_SETS (STS_Utente VARCHAR(60) NOT NULL, STS_Tiposet VARCHAR(60) NOT NULL, "
                "STS_Chiave1 VARCHAR(60) NOT NULL, STS_Chiave2 VARCHAR(60) NOT NULL, "
                "STS_Chiave3 VARCHAR(60) NOT NULL, STS_SETTING TEXT, STS_DESCRIZIONE VARCHAR(255), "
                "PRIMARY KEY (STS_Utente, STS_Tiposet, STS_Chiave1, STS_Chiave2, STS_Chiave3))"),
            std::string(
                "CREATE TABLE O7_GCOD (Tiporecord VARCHAR(20) NOT NULL, progressivo INTEGER NOT NULL, "
                "F1 VARCHAR(20), F2 VARCHAR(20), F3 VARCHAR(20), F4 VARCHAR(20), codice VARCHAR(40), "
                "disegno VARCHAR(40), strmemo TEXT, PRIMARY KEY (Tiporecord, progressivo))"),
            rows})
        db::ExecuteSql(c, sql);
    }
    // The catalogue connects only after every table and row is in the file.
    dbTables_ = bench::ConnectBenchCatalogue(file.string(), false);
    dmConf_ = std::make_unique<TDMConf>(nullptr);
  }
  // Teardown order: the configurator, then the catalogue, then the shared connections, and last
  // the folder.
  ~TCodeTableHome() {
    dmConf_.reset();
    dbTables_.reset();
    db::ResetDbConnections();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // The interpreter belongs to the configurator, so it is usable only while the home lives.
  lisp::TBvLispCore &Lisp() { return dmConf_->BrivaneLisp; }

private:
  fs::path folder_;
  std::unique_ptr<db::TK9Table> dbTables_;
  std::unique_ptr<TDMConf> dmConf_;
};

TCodeTableHome &Home() {
  static TCodeTableHome home;
  return home;
}

// A product-code question on four keys; row 1 of O7_GCOD answers it.
constexpr const char *kLookup = "(BV_GCode (list \"ARTICOLO\" \"FN24\" \"1200\" \"L840\") 1)";

// Only the registration is timed. Making the interpreter, ForgetConfiguratorCore and its
// destruction fall in paused time.
void BM_RegisterConfiguratorPrimitives(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto core = std::make_unique<lisp::TBvLispCore>();
    state.ResumeTiming();
    RegisterConfiguratorPrimitives(core.get());
    state.PauseTiming();
    ForgetConfiguratorCore(core.get());
    core.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RegisterConfiguratorPrimitives)->Unit(benchmark::kMicrosecond);

void BM_GCodeCached(benchmark::State &state) {
  lisp::TBvLispCore &lisp = Home().Lisp();
  // The untimed first evaluation checks the answer and leaves it in the cache, so every timed
  // evaluation is a cached one.
  if (lisp::AsString(lisp.EvalString(kLookup)) != "FN24.1200.840") state.SkipWithError("lookup failed");
  for (auto _ : state)
    benchmark::DoNotOptimize(lisp.EvalString(kLookup));
}
BENCHMARK(BM_GCodeCached)->Unit(benchmark::kMicrosecond);

void BM_GCodeFirstLookup(benchmark::State &state) {
  lisp::TBvLispCore &lisp = Home().Lisp();
  for (auto _ : state) {
    // Clearing the lookups in each iteration makes every evaluation ask the SQLite table; the
    // clearing is timed with it.
    ClearCodeLookups();
    benchmark::DoNotOptimize(lisp.EvalString(kLookup));
  }
}
BENCHMARK(BM_GCodeFirstLookup)->Unit(benchmark::kMicrosecond);

// Long luminaires: one initial module, six intermediate lengths.
TCombineQuestion LongLuminaire(double target, int positions) {
  TCombineQuestion q;
  q.target = target;
  q.positions = positions;
  // Two candidate initial modules; the six intermediate lengths go from 300 to 1800 mm in steps of
  // 300, named M300 to M1800.
  q.initial = {{600, "I600"}, {1200, "I1200"}};
  for (double length : {300.0, 600.0, 900.0, 1200.0, 1500.0, 1800.0})
    q.intermediate.push_back({length, "M" + std::to_string(static_cast<int>(length))});
  return q;
}

void BM_Combine(benchmark::State &state, TCombineRun run) {
  // range(0) is the target length in mm and range(1) the number of positions.
  const TCombineQuestion q =
      LongLuminaire(static_cast<double>(state.range(0)), static_cast<int>(state.range(1)));
  std::size_t records = 0;
  for (auto _ : state) {
    auto answer = CombineModules(q, run);
    // No answer counts as 0 records. The counter shows the last iteration's count.
    records = answer ? answer->records.size() : 0;
    benchmark::DoNotOptimize(records);
  }
  state.counters["records"] = static_cast<double>(records);
}

// Six targets times positions from 2 to maxPositions: 42 runs for Pruned (up to 8) and 18 for
// Plain (up to 4).
void CombineGrid(benchmark::internal::Benchmark *b, int maxPositions) {
  for (int target : {2400, 4800, 9600, 14400, 19200, 24000})
    for (int positions = 2; positions <= maxPositions; ++positions)
      b->Args({target, positions});
}

BENCHMARK_CAPTURE(BM_Combine, Pruned, TCombineRun::Pruned)
    ->Apply([](benchmark::internal::Benchmark *b) { CombineGrid(b, 8); })
    ->Unit(benchmark::kMillisecond);
// Plain stops at 4 positions, the sizes where it ends in reasonable time.
BENCHMARK_CAPTURE(BM_Combine, Plain, TCombineRun::Plain)
    ->Apply([](benchmark::internal::Benchmark *b) { CombineGrid(b, 4); })
    ->Unit(benchmark::kMillisecond);

// The demo formula F_COMBINE on a 4800 mm luminaire.
void BM_DemoCombineFormula(benchmark::State &state) {
  lisp::TBvLispCore &lisp = Home().Lisp();
  const std::string formula = "(BV_Combine 4800.0 4 1 0 (list 600 900 1200) (list \"12W\" \"18W\" \"24W\") "
                              "(list 600 900 1200) (list \"12W\" \"18W\" \"24W\") 0)";
  // The formula is evaluated once untimed; a nil answer marks the run as an error before timing
  // begins.
  if (lisp::IsNil(lisp.EvalString(formula))) state.SkipWithError("no combination");
  for (auto _ : state)
    benchmark::DoNotOptimize(lisp.EvalString(formula));
}
BENCHMARK(BM_DemoCombineFormula)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fendrel::config
