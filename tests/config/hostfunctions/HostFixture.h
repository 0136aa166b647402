// A configurator data module on a real SQLite catalogue holding O7_SETS and an O7_GCOD with
// ten qualifier fields, its interpreter collecting warnings; formulas are evaluated and their
// answers printed. Used by the host-function tests.
#pragma once

#include "config/CodeLookupCache.h"
#include "config/DMConf.h"
#include "config/hostfunctions/HostFunctionTable.h"
#include "core/Log.h"
#include "db/DbConnections.h"
#include "db/K9Fixture.h"
#include "lisp/CellMemory.h"
#include "lisp/LispCore.h"
#include "platform/RegionalSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace fendrel::config::test {

inline std::vector<std::string> HostSchema() {
  return {
      "CREATE TABLE O7_SETS (STS_Utente @TEXT(60) NOT NULL, STS_Tiposet @TEXT(60) NOT NULL, "
      "STS_Chiave1 @TEXT(60) NOT NULL, STS_Chiave2 @TEXT(60) NOT NULL, STS_Chiave3 @TEXT(60) NOT NULL, "
      "STS_SETTING @MEMO, STS_DESCRIZIONE @TEXT(255), STS_PAR0001 @TEXT(255), "
      "PRIMARY KEY (STS_Utente, STS_Tiposet, STS_Chiave1, STS_Chiave2, STS_Chiave3))",
      "CREATE TABLE O7_GCOD (Tiporecord @TEXT(20) NOT NULL, progressivo INTEGER NOT NULL, F1 @TEXT(20), "
      "F2 @TEXT(20), F3 @TEXT(20), F4 @TEXT(20), F5 @TEXT(20), F6 @TEXT(20), F7 @TEXT(20), F8 @TEXT(20), "
      "F9 @TEXT(20), F10 @TEXT(20), codice @TEXT(40), disegno @TEXT(40), strmemo @MEMO, "
      "PRIMARY KEY (Tiporecord, progressivo))",
      "INSERT INTO DB_TABLES (TAB_Tabella, TAB_Primary, TAB_BaseTable, TAB_FindKeyMethod, TAB_BufferCount, "
      "TAB_Policy, TAB_LastModified) VALUES "
      "('O7_SETS', 'STS_Utente;STS_Tiposet;STS_Chiave1;STS_Chiave2;STS_Chiave3', 'O7_SETS', 0, 0, "
      "'toco_memory', '2024-05-06 11:00:00'),"
      "('O7_GCOD', 'Tiporecord;progressivo', 'O7_GCOD', 0, 0, 'toco_query_on_demand', '2024-05-06 11:00:00')",
  };
}

class HostFixture : public db::test::K9Fixture {
protected:
  void SetUp() override {
    K9Fixture::SetUp();
    RunNet(HostSchema());
    RegisterTables();
    OpenDbTables();
    platform::RegionalSettings dot;
    dot.decimalSeparator = ".";
    dot.thousandsSeparator = ",";
    platform::SetCurrentRegionalSettings(dot);
  }
  void TearDown() override {
    dmConf.reset();
    K9Fixture::TearDown();
  }

  // The catalogue registry learns the network tables as they are now.
  void RegisterTables() { db::RegisterConnectionTables(db::DbConnections().BvHdbcNet, db::kCatalogNetwork); }

  // Creates the data module once the test's rows are in place.
  void StartModule() {
    dmConf = std::make_unique<TDMConf>(nullptr);
    Lisp().WarningSink = [this](const std::string &text) { warnings.push_back(text); };
  }

  lisp::TBvLispCore &Lisp() { return dmConf->BrivaneLisp; }
  // The printed value of the last form of the text.
  std::string Run(std::string_view text) { return lisp::AsString(Lisp().EvalString(text)); }
  std::string Quoted(std::string_view text) { return lisp::ToQuotedString(Lisp().EvalString(text)); }
  lisp::TBvCell *Value(std::string_view name) {
    lisp::TBvCell *symbol = Lisp().CMM().Lookup(name, lisp::kLookupSym);
    return symbol ? symbol->BoundValue() : nullptr;
  }

  std::unique_ptr<TDMConf> dmConf;
  std::vector<std::string> warnings;
};

} // namespace fendrel::config::test
