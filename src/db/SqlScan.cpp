#include "db/SqlScan.h"

#include <cctype>

namespace fendrel::db {

bool IsSqlWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::size_t SkipSqlQuoted(std::string_view sql, std::size_t open) {
  const char close = sql[open] == '[' ? ']' : sql[open];
  for (std::size_t i = open + 1; i < sql.size(); ++i) {
    if (sql[i] != close) continue;
    if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return sql.size();
}

} // namespace fendrel::db
