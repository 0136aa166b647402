/*
 * Low-level scanning helpers shared by the SQL layers: SkipSqlQuoted and SkipSqlBlanksAndComments
 * each return the index just past what they skip, and OuterSqlWords chains them to list the
 * top-level words by position.
 */
#include "db/SqlScan.h"

#include <cctype>

namespace fendrel::db {

bool IsSqlWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::size_t SkipSqlQuoted(std::string_view sql, std::size_t open) {
  // Brackets close with ']', every other opener with the same character. Example: for 'it''s'
  // scanned from 0, the pair at 3 and 4 counts as one quote and the result is 7.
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

std::size_t SkipSqlBlanksAndComments(std::string_view sql, std::size_t i) {
  while (i < sql.size()) {
    if (std::isspace(static_cast<unsigned char>(sql[i]))) {
      ++i;
    } else if (sql.substr(i, 2) == "--") {
      const std::size_t end = sql.find('\n', i);
      // A line comment takes its newline with it; a block comment that never closes runs to the
      // end.
      i = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (sql.substr(i, 2) == "/*") {
      const std::size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else {
      break;
    }
  }
  return i;
}

std::vector<TSqlWord> OuterSqlWords(std::string_view sql, std::size_t from) {
  std::vector<TSqlWord> words;
  // Parentheses change the depth and words are recorded only at depth 0, so subqueries and
  // argument lists are stepped over while their quoted runs are still skipped.
  int depth = 0;
  for (std::size_t i = SkipSqlBlanksAndComments(sql, from); i < sql.size();
       i = SkipSqlBlanksAndComments(sql, i)) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '[') {
      i = SkipSqlQuoted(sql, i);
    } else if (c == '(') {
      ++depth, ++i;
    } else if (c == ')') {
      --depth, ++i;
    } else if (IsSqlWordChar(c)) {
      const std::size_t begin = i;
      while (i < sql.size() && IsSqlWordChar(sql[i]))
        ++i;
      if (depth == 0) words.push_back({begin, i});
    } else {
      ++i;
    }
  }
  return words;
}

} // namespace fendrel::db
