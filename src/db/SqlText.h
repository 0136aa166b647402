// A statement the table layer builds with values in it. It is kept twice: as the system
// writes it, values pasted in and quoted (the key of the registry of loaded queries, compared
// exactly, and the text of log lines), and as it is sent, with a '?' marker for each value and
// the values bound as parameters.
#pragma once

#include "db/Odbc.h"

#include <string>
#include <string_view>

namespace fendrel::db {

// An SQL string literal: the text in single quotes, embedded quotes doubled.
std::string QuotedSql(std::string_view text);

struct TSqlText {
  std::string text;
  std::string sql;
  TSqlParams params;

  // A text without values: sent as it is.
  static TSqlText Plain(std::string text) {
    TSqlText t;
    t.text = text;
    t.sql = std::move(text);
    return t;
  }
  // The same piece in both forms.
  TSqlText &Add(std::string_view piece) {
    text += piece;
    sql += piece;
    return *this;
  }
  // A name: as the system writes it, and as the engine needs it.
  TSqlText &AddName(std::string_view written, std::string_view sent) {
    text += written;
    sql += sent;
    return *this;
  }
  // A value: its literal form in the text, a marker and a parameter in the statement.
  TSqlText &AddValue(std::string_view literal, TSqlParam param) {
    text += literal;
    sql += '?';
    params.push_back(std::move(param));
    return *this;
  }
};

} // namespace fendrel::db
