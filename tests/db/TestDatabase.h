// Small SQLite fixtures for the table-layer tests, built through the real SQLite3 ODBC driver,
// and a recorder of the statements a connection sends.
#pragma once

#include "db/Odbc.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fendrel::db::test {

inline std::string SqliteConnectionString(const std::filesystem::path &file, const std::string &extra = {}) {
  return "DRIVER=SQLite3;Database=" + file.string() + ";NoCreat=1;SyncPragma=OFF;" + extra;
}

// Creates the file afresh and runs the statements on it.
inline void CreateSqliteFile(const std::filesystem::path &file, const std::vector<std::string> &statements) {
  std::filesystem::remove(file);
  THdbc c("Fixture");
  c.ConnectionString = "DRIVER=SQLite3;Database=" + file.string();
  c.Connect();
  for (const std::string &s : statements)
    ExecuteSql(c, s);
}

inline void RunSql(const std::filesystem::path &file, const std::vector<std::string> &statements) {
  THdbc c("Fixture");
  c.ConnectionString = SqliteConnectionString(file);
  c.Connect();
  for (const std::string &s : statements)
    ExecuteSql(c, s);
}

class TTraceRecorder {
public:
  explicit TTraceRecorder(THdbc &connection) {
    connection.SetTraceHook([this](const TSqlTraceEntry &e) { entries.push_back(e); });
  }
  std::vector<TSqlTraceEntry> entries;

  // The statements (not the catalogue calls) sent since the last Clear.
  std::vector<std::string> Statements() const {
    std::vector<std::string> out;
    for (const auto &e : entries)
      if (e.kind == TSqlTraceKind::Statement) out.push_back(e.text);
    return out;
  }
  std::vector<std::vector<std::string>> Params() const {
    std::vector<std::vector<std::string>> out;
    for (const auto &e : entries)
      if (e.kind == TSqlTraceKind::Statement) out.push_back(e.params);
    return out;
  }
  void Clear() { entries.clear(); }
};

} // namespace fendrel::db::test
