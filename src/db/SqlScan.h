// Scanning SQL text the way the engines read it: the dialect layer, the row-returning check of
// TK9Query and the schema reader of the ODBC catalogue step over quoted runs with these, so a
// quote, bracket or keyword inside a literal or a quoted name never counts. Each caller names
// the opening quotes it knows (the dialect turns brackets into quotes on its own, the schema
// reader also meets SQLite's back-quotes).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace fendrel::db {

// A character of an unquoted SQL word (letters, digits, '_').
bool IsSqlWordChar(char c);

// Steps over the quoted run that opens at sql[open] ('\'', '"', '`' or '['); the index after
// its close, or the text's size when it is never closed. A doubled quote inside the run is
// part of it ('it''s', "a""b"); a bracket closes at the first ']'.
std::size_t SkipSqlQuoted(std::string_view sql, std::size_t open);

// Steps over blanks and comments ("--" to the line's end, "/* */") from i; the index of the
// next character that counts.
std::size_t SkipSqlBlanksAndComments(std::string_view sql, std::size_t i);

// A word of the text: [begin, end).
struct TSqlWord {
  std::size_t begin, end;
};

// The words from `from` on that stand at the outer level, in order: outside parentheses,
// comments and quoted runs ('…', "…", […]).
std::vector<TSqlWord> OuterSqlWords(std::string_view sql, std::size_t from = 0);

} // namespace fendrel::db
