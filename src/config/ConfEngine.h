// How the configuration model reaches the configurator's interpreter and its settings table
// O7_Sets: the data module TDMConf sets both when it is created, tests set their own. Either
// may be null (no data module, or the table could not be opened): the model then behaves as
// for a missing table or formula.
#pragma once

namespace fendrel::lisp {
class TBvLispCore;
}
namespace fendrel::db {
class TK9Table;
}

namespace fendrel::config {

struct TConfEngine {
  lisp::TBvLispCore *lisp = nullptr; // BrivaneLisp
  db::TK9Table *sets = nullptr;      // O7Sets
};

TConfEngine &ConfEngine();

} // namespace fendrel::config
