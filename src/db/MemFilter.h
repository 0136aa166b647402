// The condition of a memory table's filter text. The same texts go to the server as WHERE
// conditions, so the language is the SQL condition subset the system writes: comparisons
// (=, <>, !=, <, >, <=, >=), AND, OR, NOT, parentheses, IS [NOT] NULL, [NOT] LIKE with % and
// _, [NOT] IN (list); field names plain, in brackets or in double quotes; literals as
// numbers, quoted texts ('it''s'), NULL, TRUE and FALSE.
#pragma once

#include "db/MemTable.h"

#include <memory>
#include <string>
#include <string_view>

namespace fendrel::db {

class TMemFilter {
public:
  struct TNode;

  // Raises EDatabaseError for a text that is not a condition.
  static std::unique_ptr<TMemFilter> Parse(std::string_view text);
  ~TMemFilter();

  // Resolves field names against the open table; raises for an unknown field.
  void Bind(TMemTable &table);
  void SetCaseInsensitive(bool on) { caseInsensitive_ = on; }
  bool Matches(const TMemRecord *record) const;

private:
  TMemFilter() = default;
  std::unique_ptr<TNode> root_;
  const TMemTable *table_ = nullptr;
  bool caseInsensitive_ = false;
};

} // namespace fendrel::db
