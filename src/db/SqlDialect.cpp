/*
 * Rewrites statements for the engine of a connection and answers catalogue questions per engine.
 * Adapt first turns bracketed names into double-quoted ones and then moves a leading TOP n to a
 * trailing LIMIT n, both steps stepping over quoted runs with the scanner helpers; LockingSelect
 * builds on Adapt. QuoteName chooses between a bare and a quoted name from the plain-name test and
 * the reserved-word list, while CleanDefault and IsIdentityColumn read catalogue texts. The only
 * state is the engine chosen at construction or by FromDbmsName, and the generic engine leaves
 * statement text untouched.
 */
#include "db/SqlDialect.h"

#include "db/SqlScan.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

namespace fendrel::db {

namespace {

// Copies the text, replacing each [name] with a double-quoted name and doubling any double quote
// inside it, so [a"b] becomes "a""b". Runs already in single or double quotes are copied
// unchanged, so brackets inside literals stay. A bracket with no closing ']' leaves the rest of
// the text as it was.
std::string BracketsToQuotes(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  for (std::size_t i = 0; i < sql.size();) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      std::size_t end = SkipSqlQuoted(sql, i);
      out.append(sql.substr(i, end - i));
      i = end;
    } else if (c == '[') {
      // A bracketed name ends at the first ']'; a ']' cannot be part of the name.
      std::size_t end = sql.find(']', i + 1);
      if (end == std::string_view::npos) {
        out.append(sql.substr(i));
        break;
      }
      out += '"';
      for (char n : sql.substr(i + 1, end - i - 1)) {
        if (n == '"') out += '"';
        out += n;
      }
      out += '"';
      i = end + 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Rewrites only the first SELECT found at the outer level; any later SELECT is left as is.
// Example: SELECT TOP 1 * FROM X gives the words SELECT, TOP, 1, FROM, X ('*' is not a word
// character), the cut removes "TOP 1 " and the result is SELECT * FROM X LIMIT 1.
std::string TopToLimit(std::string sql) {
  const std::vector<TSqlWord> words = OuterSqlWords(sql);
  auto word = [&](std::size_t k) {
    return std::string_view(sql).substr(words[k].begin, words[k].end - words[k].begin);
  };
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (!platform::EqualsNoCase(word(k), "SELECT")) continue;
    // One DISTINCT or ALL may stand between SELECT and TOP, and it stays in place.
    std::size_t t = k + 1;
    if (t < words.size() &&
        (platform::EqualsNoCase(word(t), "DISTINCT") || platform::EqualsNoCase(word(t), "ALL")))
      ++t;
    // No TOP, or TOP as the last word, leaves the statement unchanged.
    if (t + 1 >= words.size() || !platform::EqualsNoCase(word(t), "TOP")) return sql;
    std::string_view count = word(t + 1);
    // A count that is not all digits, such as an expression in parentheses, leaves the statement
    // unchanged.
    if (!std::all_of(count.begin(), count.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return sql;
    // Only blanks may stand between TOP and its number.
    for (std::size_t i = words[t].end; i < words[t + 1].begin; ++i)
      if (sql[i] != ' ' && sql[i] != '\t' && sql[i] != '\r' && sql[i] != '\n') return sql;
    std::string n(count);
    // The cut also takes the blanks and tabs after the number, so the column list moves up next to
    // the blank after SELECT.
    std::size_t cutEnd = words[t + 1].end;
    while (cutEnd < sql.size() && (sql[cutEnd] == ' ' || sql[cutEnd] == '\t'))
      ++cutEnd;
    sql.erase(words[t].begin, cutEnd - words[t].begin);
    // LIMIT goes before any trailing blanks and semicolons: SELECT TOP 2 a FROM t; becomes SELECT
    // a FROM t LIMIT 2;.
    std::size_t end = sql.size();
    while (end > 0 && (std::isspace(static_cast<unsigned char>(sql[end - 1])) || sql[end - 1] == ';'))
      --end;
    sql.insert(end, " LIMIT " + n);
    return sql;
  }
  return sql;
}

} // namespace

// Matches lower-cased substrings, so any name containing sqlite or postgres (PostgreSQL, for
// example) picks that engine; every other name gives Generic.
TSqlDialect TSqlDialect::FromDbmsName(std::string_view dbmsName) {
  std::string name = platform::AsciiLower(dbmsName);
  if (name.find("sqlite") != std::string::npos) return TSqlDialect(TSqlEngine::SQLite);
  if (name.find("postgres") != std::string::npos) return TSqlDialect(TSqlEngine::PostgreSQL);
  return TSqlDialect(TSqlEngine::Generic);
}

std::string TSqlDialect::Adapt(std::string_view sql) const {
  if (engine_ == TSqlEngine::Generic) return std::string(sql);
  // Brackets become quotes first, so the word scan of the TOP step already sees each name as a
  // double-quoted run.
  return TopToLimit(BracketsToQuotes(sql));
}

std::string TSqlDialect::LockingSelect(std::string_view sql) const {
  std::string text = Adapt(sql);
  if (engine_ != TSqlEngine::PostgreSQL) return text;
  // Trailing blanks and semicolons are dropped so the clause joins the statement instead of
  // following its terminator.
  while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == ';'))
    text.pop_back();
  return text + " FOR UPDATE NOWAIT";
}

// Empty text and a leading digit fail, so QuoteName quotes such names.
bool TSqlDialect::IsPlainName(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), IsSqlWordChar);
}

bool TSqlDialect::IsReservedWord(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "ALL",          "ALTER",     "ANALYSE",    "ANALYZE",      "AND",          "ANY",
      "ARRAY",        "AS",        "ASC",        "ASYMMETRIC",   "BETWEEN",      "BOTH",
      "BY",           "CASE",      "CAST",       "CHECK",        "COLLATE",      "COLUMN",
      "CONSTRAINT",   "CREATE",    "CROSS",      "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
      "CURRENT_USER", "DEFAULT",   "DEFERRABLE", "DELETE",       "DESC",         "DISTINCT",
      "DO",           "DROP",      "ELSE",       "END",          "EXCEPT",       "EXISTS",
      "FALSE",        "FETCH",     "FOR",        "FOREIGN",      "FROM",         "FULL",
      "GRANT",        "GROUP",     "HAVING",     "IN",           "INDEX",        "INITIALLY",
      "INNER",        "INSERT",    "INTERSECT",  "INTO",         "IS",           "JOIN",
      "KEY",          "LATERAL",   "LEADING",    "LEFT",         "LIKE",         "LIMIT",
      "LOCALTIME",    "NATURAL",   "NOT",        "NULL",         "OFFSET",       "ON",
      "ONLY",         "OR",        "ORDER",      "OUTER",        "PLACING",      "PRIMARY",
      "REFERENCES",   "RETURNING", "RIGHT",      "SELECT",       "SESSION_USER", "SET",
      "SOME",         "TABLE",     "THEN",       "TO",           "TRUE",         "UNION",
      "UNIQUE",       "UPDATE",    "USER",       "USING",        "VALUES",       "WHEN",
      "WHERE",        "WITH"};
  // Compared after upper-casing, so select and Select both count as reserved; the list is searched
  // linearly.
  std::string upper = platform::AsciiUpper(word);
  return std::find(std::begin(kWords), std::end(kWords), upper) != std::end(kWords);
}

std::string TSqlDialect::QuoteName(std::string_view name) const {
  // Example: Order is plain but reserved and becomes "Order"; a"b becomes "a""b"; cust_id stays
  // bare.
  if (IsPlainName(name) && !IsReservedWord(name)) return std::string(name);
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string TSqlDialect::CleanDefault(std::string_view columnDef) const {
  std::string_view d = columnDef;
  // Only spaces are trimmed, not tabs or line breaks.
  while (!d.empty() && d.front() == ' ')
    d.remove_prefix(1);
  while (!d.empty() && d.back() == ' ')
    d.remove_suffix(1);
  // A NULL default, in any letter case, reads as no default.
  if (platform::EqualsNoCase(d, "NULL")) return {};
  if (engine_ == TSqlEngine::PostgreSQL) {
    // A sequence default marks an identity column, so no default text is kept.
    if (d.size() >= 8 && platform::EqualsNoCase(d.substr(0, 8), "nextval(")) return {};
    // Casts the server adds: "'abc'::citext", "(0)::numeric".
    std::size_t pos = std::string_view::npos;
    // Stops at the first '::' outside single-quoted literals: 'a::b'::text gives 'a::b', and
    // (0)::numeric gives (0).
    for (std::size_t i = 0; i + 1 < d.size();) {
      if (d[i] == '\'') {
        i = SkipSqlQuoted(d, i);
      } else if (d[i] == ':' && d[i + 1] == ':') {
        pos = i;
        break;
      } else {
        ++i;
      }
    }
    if (pos != std::string_view::npos) d = d.substr(0, pos);
  }
  return std::string(d);
}

bool TSqlDialect::IsIdentityColumn(std::string_view typeName, std::string_view columnDef) const {
  std::string type = platform::AsciiUpper(typeName);
  // Any type name containing IDENTITY, in any letter case, counts on every engine.
  if (type == "COUNTER" || type == "INT IDENTITY" || type.find("IDENTITY") != std::string::npos) return true;
  if (engine_ == TSqlEngine::PostgreSQL) {
    // SERIAL also matches BIGSERIAL and SMALLSERIAL; otherwise the default must begin with
    // nextval(, compared without regard to case.
    if (type.find("SERIAL") != std::string::npos) return true;
    std::string def = platform::AsciiLower(columnDef);
    return def.rfind("nextval(", 0) == 0;
  }
  return false;
}

} // namespace fendrel::db
