// The two engines the table-layer tests run on, and a scratch database for one test on each:
// a SQLite file in the test's folder, or a schema of its own in the PostgreSQL test cluster
// (started by scripts/pg-test-cluster, which exports FENDREL_PG_PORT and friends), dropped at
// the end. Fixture statements are written in the demo catalogue's neutral SQL (@TEXT(n),
// @MEMO, @REAL, @DATETIME, @IDENTITY) and spelled for the engine here.
//
// Without the cluster the PostgreSQL cases skip with a message when run by hand, and fail
// when CI=true is set.
#pragma once

#include "TestDatabase.h"
#include "db/Odbc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fendrel::db::test {

enum class TTestEngine { SQLite, PostgreSQL };

inline std::string EngineName(TTestEngine engine) {
  return engine == TTestEngine::SQLite ? "SQLite" : "PostgreSQL";
}

// For INSTANTIATE_TEST_SUITE_P: both engines, named in the test names.
inline auto AllEngines() { return ::testing::Values(TTestEngine::SQLite, TTestEngine::PostgreSQL); }
struct EngineParamName {
  std::string operator()(const ::testing::TestParamInfo<TTestEngine> &info) const {
    return EngineName(info.param);
  }
};

inline std::string EnvText(const char *name) {
  const char *v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Why the PostgreSQL cases cannot run (empty when they can).
inline std::string PostgresUnavailableReason() {
  if (EnvText("FENDREL_PG_PORT").empty())
    return "no PostgreSQL test cluster: FENDREL_PG_PORT is not set (run `source scripts/pg-test-cluster; "
           "pg_cluster_start` first, or use ./scripts/test)";
  return {};
}

// The cluster's database with the demo network catalogue.
inline std::string DemoDatabase() {
  std::string database = EnvText("FENDREL_PG_DATABASE");
  return database.empty() ? std::string("fendrel") : database;
}

// A connection string of a database of the cluster through the psqlODBC driver; extra is
// appended ("ConnSettings=...").
inline std::string PostgresConnectionString(const std::string &database, const std::string &extra = {}) {
  std::string user = EnvText("FENDREL_PG_USER");
  return "DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;Port=" + EnvText("FENDREL_PG_PORT") +
         ";Database=" + database + ";Username=" + (user.empty() ? std::string("postgres") : user) +
         ";CommLog=0;Debug=0;" + extra;
}

// The database of the scratch schemas beside the demo one: its public schema holds citext
// only, so a scratch schema's tables never fall back on the demo catalogue's.
inline std::string ScratchDatabaseName() { return DemoDatabase() + "_scratch"; }

// A connection to the scratch database, which the first test to need it creates (tests run
// in parallel: a creation that loses the race finds the database made).
inline std::unique_ptr<THdbc> ConnectScratchDatabase() {
  const std::string scratch = ScratchDatabaseName();
  auto c = std::make_unique<THdbc>("Fixture");
  c->ConnectionString = PostgresConnectionString(scratch);
  try {
    c->Connect();
  } catch (const std::exception &) {
    THdbc admin("Fixture");
    admin.ConnectionString = PostgresConnectionString(DemoDatabase());
    admin.Connect();
    try {
      ExecuteSql(admin, "CREATE DATABASE " + scratch + " TEMPLATE template0 ENCODING 'UTF8'");
    } catch (const std::exception &) {
      TOdbcStatement st(admin);
      st.Execute("SELECT 1 FROM pg_database WHERE datname = ?", {{TValue(scratch), ftString}});
      if (!st.Fetch()) throw;
    }
    c->Connect();
  }
  static bool citext = false;
  for (int attempt = 0; !citext; ++attempt) {
    try {
      ExecuteSql(*c, "CREATE EXTENSION IF NOT EXISTS citext");
      citext = true;
    } catch (const std::exception &) {
      if (attempt > 0) throw; // the first may lose the race to another test's creation
    }
  }
  return c;
}

// The neutral words of the fixture statements, spelled for the engine.
inline std::string SpellForEngine(TTestEngine engine, const std::string &neutral) {
  const bool pg = engine == TTestEngine::PostgreSQL;
  // @TEXT(n), with its length; a "@TEXT(" without digits and a closing bracket stays.
  std::string s;
  s.reserve(neutral.size() + 64);
  constexpr std::string_view text = "@TEXT(";
  std::size_t from = 0;
  for (std::size_t at; (at = neutral.find(text, from)) != std::string::npos;) {
    const std::size_t digits = at + text.size();
    const std::size_t end = neutral.find_first_not_of("0123456789", digits);
    s.append(neutral, from, at - from);
    if (end == std::string::npos || end == digits || neutral[end] != ')') {
      s += text;
      from = digits;
      continue;
    }
    s += pg ? std::string("citext") : "VARCHAR(" + neutral.substr(digits, end - digits) + ") COLLATE NOCASE";
    from = end + 1;
  }
  s.append(neutral, from);
  const auto replaceAll = [&s](std::string_view word, std::string_view spelling) {
    for (std::size_t at = 0; (at = s.find(word, at)) != std::string::npos; at += spelling.size())
      s.replace(at, word.size(), spelling);
  };
  replaceAll("@MEMO", pg ? "text" : "TEXT");
  replaceAll("@REAL", pg ? "double precision" : "DOUBLE");
  replaceAll("@DATETIME", pg ? "timestamp(0)" : "TIMESTAMP");
  replaceAll("@IDENTITY", pg ? "integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                             : "INTEGER PRIMARY KEY AUTOINCREMENT");
  return s;
}

// One test's database on one engine.
class TScratchDatabase {
public:
  // folder holds the SQLite file; name is its base name ("Brivane" gives Brivane.sqlite).
  TScratchDatabase(TTestEngine engine, const std::filesystem::path &folder, const std::string &name)
      : engine_(engine) {
    if (engine == TTestEngine::SQLite) {
      file_ = folder / (name + ".sqlite");
      CreateSqliteFile(file_, {});
      // A writer waits half a second for another's lock, not the driver's hundred seconds.
      connectionString_ = SqliteConnectionString(file_, "Timeout=500;");
      return;
    }
    unavailable_ = PostgresUnavailableReason();
    if (!unavailable_.empty()) return;
    static std::atomic<int> counter{0};
    std::random_device rd;
    schema_ = "fx_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
              std::to_string(rd() % 100000);
    admin_ = ConnectScratchDatabase();
    ExecuteSql(*admin_, "CREATE SCHEMA " + schema_);
    // The schema first; public after it for citext and its operators.
    const std::string searchPath = "SET search_path TO " + schema_ + ", public";
    ExecuteSql(*admin_, searchPath);
    connectionString_ = PostgresConnectionString(ScratchDatabaseName(), "ConnSettings=" + searchPath + ";");
  }

  ~TScratchDatabase() {
    if (!admin_) return;
    try {
      ExecuteSql(*admin_, "DROP SCHEMA " + schema_ + " CASCADE");
    } catch (const std::exception &e) {
      ADD_FAILURE() << "scratch schema " << schema_ << " not dropped: " << e.what();
    }
  }

  TScratchDatabase(const TScratchDatabase &) = delete;
  TScratchDatabase &operator=(const TScratchDatabase &) = delete;

  TTestEngine Engine() const { return engine_; }
  bool IsPostgres() const { return engine_ == TTestEngine::PostgreSQL; }
  // Empty when the database is there; else why not.
  const std::string &Unavailable() const { return unavailable_; }
  const std::string &ConnectionString() const { return connectionString_; }
  const std::filesystem::path &File() const { return file_; }
  const std::string &Schema() const { return schema_; }

  std::string Spell(const std::string &neutral) const { return SpellForEngine(engine_, neutral); }

  // Another session on the same database, as a second user would have it.
  std::unique_ptr<THdbc> Connect(const std::string &name = "Other") const {
    auto c = std::make_unique<THdbc>(name);
    c->ConnectionString = connectionString_;
    c->Connect();
    return c;
  }

  // Runs neutral statements on a connection of the fixture's own.
  void Run(const std::vector<std::string> &statements) const {
    std::unique_ptr<THdbc> own = admin_ ? nullptr : Connect("Fixture");
    for (const std::string &s : statements)
      ExecuteSql(admin_ ? *admin_ : *own, Spell(s));
  }

private:
  TTestEngine engine_;
  std::filesystem::path file_;
  std::string schema_;
  std::unique_ptr<THdbc> admin_; // PostgreSQL: the fixture's own session in the schema
  std::string connectionString_;
  std::string unavailable_;
};

// In SetUp: skips the test (by hand) or fails it (CI=true) when the database is not there.
// True when the test can go on.
#define FENDREL_REQUIRE_DATABASE(scratch)                                                                    \
  do {                                                                                                       \
    if (!(scratch).Unavailable().empty()) {                                                                  \
      if (::fendrel::db::test::EnvText("CI") == "true") GTEST_FAIL() << (scratch).Unavailable();             \
      GTEST_SKIP() << (scratch).Unavailable();                                                               \
    }                                                                                                        \
  } while (false)

} // namespace fendrel::db::test
