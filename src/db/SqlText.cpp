/*
 * Wraps text as an SQL literal, doubling quotes: it's gives 'it''s'.
 */
#include "db/SqlText.h"

namespace fendrel::db {

std::string QuotedSql(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

} // namespace fendrel::db
