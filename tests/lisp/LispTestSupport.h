// Shared fixture of the interpreter tests: one interpreter with its error reports, warnings
// and printed texts recorded, numbers printed with "." unless a test says otherwise.
#pragma once

#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/LispCore.h"
#include "platform/RegionalSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fendrel::lisp::test {

struct TReport {
  std::string message;
  std::string cellText; // "<none>" when the report carries no cell
};

class LispFixture : public ::testing::Test {
protected:
  LispFixture() {
    platform::RegionalSettings dot;
    dot.decimalSeparator = ".";
    platform::SetCurrentRegionalSettings(dot);
    core.OnError = [this](const std::string &message, TBvCell *cell) {
      errors.push_back({message, cell ? cell->Text : "<none>"});
      if (cell) {
        EXPECT_TRUE(cell->Pool() && cell->Pool()->IsResultPool());
      }
    };
    core.WarningSink = [this](const std::string &text) { warnings.push_back(text); };
    core.OnPrint = [this](const std::string &text) { printed.push_back(text); };
  }

  // The printed value of the last form ("" for the void cell, "nil" for null).
  std::string Run(std::string_view text) { return AsString(core.EvalString(text)); }
  TBvCellMemoryManager &Cmm() { return core.CMM(); }
  TBvCell *Variable(std::string_view name) { return Cmm().Lookup(name, kLookupSym); }

  TBvLispCore core;
  std::vector<TReport> errors;
  std::vector<std::string> warnings;
  std::vector<std::string> printed;
};

} // namespace fendrel::lisp::test
