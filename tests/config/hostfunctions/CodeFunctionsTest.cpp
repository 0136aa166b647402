// Product codes from a real O7_GCOD: the exact search, the wildcard searches against the plain
// search over every candidate tuple, the field list of BV_GCode01, the cache, and named
// formulas calling each other.
#include "HostFixture.h"

#include <random>

namespace fendrel::config::test {
namespace {

class CodeFunctionsTest : public HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    // Inserts the product-code rows and named formulas that the tests below read, and does so
    // before StartModule runs. The LAMP rows differ only in how many of F1..F3 are filled, and T,
    // T3 and the RND rows keep '*' in their fields. The LIST rows repeat B2 in lower case and
    // include an empty codice.
    RunNet({
        "INSERT INTO O7_GCOD (Tiporecord, progressivo, F1, F2, F3, codice, disegno, strmemo) VALUES "
        "('LAMP', 1, 'A', 'B', 'C', 'WRONG', 'W', ''),"
        "('LAMP', 2, 'A', 'B', '', 'C-AB', 'D-AB', 'memo AB'),"
        "('LAMP', 3, 'A', '', '', 'C-A', 'D-A', ''),"
        "('EMPTY', 1, 'A', '', '', '', '', ''),"
        "('T', 1, 'A', '*', '*', 'T-A**', 'TD', ''),"
        "('T3', 1, '*', 'B', '', 'T3C', 'T3D', 'x'),"
        "('T3', 7, '*', 'B', '', 'T3C7', '', 'y'),"
        "('LIST', 1, 'FN', 'L840', '', 'A1', '', ''),"
        "('LIST', 2, 'FN', 'L840', '', 'B2', '', ''),"
        "('LIST', 3, 'FN', 'L830', '', 'ZZ', '', ''),"
        "('LIST', 4, 'FN', 'L840', '', 'b2', '', ''),"
        "('LIST', 5, 'FN', 'L840', '', 'C3', '', ''),"
        "('LIST', 6, 'FN', 'L840', '', '', '', '')",
        "INSERT INTO O7_SETS VALUES ('*', 'BV_FORMULA', 'F_HELPER', '', '', "
        "'(setq HELPED$ T) (setq OTHER 99) \"helper\"', '', '')",
        "INSERT INTO O7_SETS VALUES ('*', 'BV_FORMULA', 'F_SELF', '', '', '(BV_EF \"F_SELF\")', '', '')",
        "INSERT INTO O7_SETS VALUES ('*', 'BV_FORMULA', 'F_TWO', '', '', '(setq FIRST$ 1) (setq SECOND$ 2)', "
        "'', "
        "'')",
        "INSERT INTO O7_SETS VALUES ('*', 'BV_FORMULA', 'F_ERROR', '', '', '(car 5)', '', '')",
    });
    StartModule();
  }
};

TEST_F(CodeFunctionsTest, TheExactSearchNeedsTheFieldAfterTheLastValueEmpty) {
  // Index 1, 2 and 3 pick codice, disegno and strmemo, index 0 or no index joins codice and
  // disegno with '|', and index 9 gives an empty string. A, B finds row 2 and not row 1, whose F3
  // holds C. A, B, C finds row 1. Lower-case "lamp" finds nothing.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"(BV_GCode (list \"LAMP\" \"A\" \"B\"))", "C-AB|D-AB"},
      {"(BV_GCode (list \"LAMP\" \"A\" \"B\") 0)", "C-AB|D-AB"},
      {"(BV_GCode (list \"LAMP\" \"A\" \"B\") 1)", "C-AB"},
      {"(BV_GCode (list \"LAMP\" \"A\" \"B\") 2)", "D-AB"},
      {"(BV_GCode (list \"LAMP\" \"A\" \"B\") 3)", "memo AB"},
      {"(BV_GCode (list \"LAMP\" \"A\" \"B\") 9)", ""},
      {"(BV_GCode (list \"LAMP\" \"A\" \"B\" \"C\") 1)", "WRONG"},
      {"(BV_GCode (list \"LAMP\" \"A\") 1)", "C-A"},
      {"(BV_GCode (list \"LAMP\" \"Z\") 1)", ""},
      {"(BV_GCode (list \"EMPTY\" \"A\"))", "|"},
      {"(BV_GCode (list \"lamp\" \"A\" \"B\") 1)", ""},
  };
  // Every answer here is a string cell, so a miss is an empty string and not nil.
  for (const auto &[formula, answer] : cases) {
    lisp::TBvCell *result = Lisp().EvalString(formula);
    ASSERT_NE(result, nullptr) << formula;
    EXPECT_EQ(result->Type(), lisp::TBvCellType::Str) << formula;
    EXPECT_EQ(result->Text, answer) << formula;
  }
  // None of these calls, not even the misses, adds a warning.
  EXPECT_TRUE(warnings.empty());
}

TEST_F(CodeFunctionsTest, AnswersAreCachedForTheRun) {
  // CodeLookupCount rises by one for each lookup that reaches the table, so comparing it with
  // `before` shows which calls were answered from the cache.
  const std::size_t before = CodeLookupCount();
  EXPECT_EQ(Run("(BV_GCode (list \"LAMP\" \"A\" \"B\") 1)"), "C-AB");
  EXPECT_EQ(CodeLookupCount(), before + 1);
  // Clearing the trace leaves only the second call's statements in it, so the next check sees that
  // no O7_GCOD statement was made.
  trace->Clear();
  EXPECT_EQ(Run("(BV_GCode (list \"LAMP\" \"A\" \"B\") 1)"), "C-AB") << "answered from the cache";
  EXPECT_TRUE(StatementsOn("O7_GCOD").empty());
  EXPECT_EQ(CodeLookupCount(), before + 1);
  // The same tuple under BV_GCode02 is looked up again, so the cache keeps each function's answers
  // apart.
  EXPECT_EQ(Run("(BV_GCode02 (list \"LAMP\" \"A\" \"B\") 1)"), "C-AB") << "a key of its own";
  EXPECT_EQ(CodeLookupCount(), before + 2);
}

TEST_F(CodeFunctionsTest, WildcardSearchesOfThePart) {
  // Row T holds A, *, *, so the query A, B, C matches it through the stars in the row.
  EXPECT_EQ(Run("(BV_GCode02 (list \"T\" \"A\" \"B\" \"C\") 1)"), "T-A**");
  trace->Clear();
  // The trace was cleared above, so the empty-statement check below covers both this seven-value
  // call and the eleven-value call.
  EXPECT_EQ(Run("(BV_GCode02 (list \"T\" \"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\") 1)"), "nil");
  EXPECT_EQ(
      Run("(BV_GCode03 (list \"T\" \"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\" \"8\" \"9\" \"10\" \"11\"))"),
      "nil");
  EXPECT_TRUE(StatementsOn("O7_GCOD").empty()) << "too many values answer nil without a statement";
  // Rows 1 and 7 of T3 both match, and the answer ("x" 1) comes from row 1.
  EXPECT_EQ(Quoted("(BV_GCode03 (list \"T3\" \"A\" \"B\") 4)"), "(\"x\" 1)");
  EXPECT_EQ(Quoted("(BV_GCode03 (list \"T3\" \"A\" \"B\") 4)"), "(\"x\" 1)") << "from the cache";
  // BV_GCode02 answers nil for the empty codice of EMPTY, while BV_GCode with index 0 still
  // answers "|".
  EXPECT_EQ(Run("(BV_GCode02 (list \"EMPTY\" \"A\") 1)"), "nil") << "an empty answer is nil";
  EXPECT_EQ(Run("(BV_GCode (list \"EMPTY\" \"A\") 0)"), "|");
}

TEST_F(CodeFunctionsTest, TypeChecksOfTheTupleFunctionsRaise) {
  for (const char *formula : {"(BV_GCode \"LAMP\")", "(BV_GCode (list \"LAMP\") 1.5)", "(BV_GCode02)",
                              "(BV_GCode03 (list \"T\") 1 2)", "(BV_GCode01 (list \"A\") 2)"}) {
    // Warnings are cleared on each pass, so each formula must raise its own warning.
    warnings.clear();
    EXPECT_EQ(Lisp().EvalString(formula), lisp::VoidCell()) << formula;
    EXPECT_FALSE(warnings.empty()) << formula;
  }
}

TEST_F(CodeFunctionsTest, GCode01ListsTheDistinctValuesOfTheMatchingRows) {
  // The arguments are the record type, the field to return and then (field value) pairs that a row
  // must match.
  lisp::TBvCell *result = Lisp().EvalString("(BV_GCode01 (list \"LIST\" \"codice\" (list \"F1\" \"FN\") "
                                            "(list \"F2\" \"L840\")))");
  ASSERT_NE(result, nullptr);
  // ZZ (F2 L830), b2 and the empty codice of row 6 are left out. The length of 16 is 1 + 3×4 + 2
  // spaces, so there is no padding.
  EXPECT_EQ(result->Text, "(\"A1\" \"B2\" \"C3\")");
  EXPECT_EQ(result->Text.size(), 16u);
  EXPECT_EQ(Run("(BV_GCode01 (list \"LIST\" \"codice\"))"), "nil") << "no pair";
  EXPECT_EQ(Run("(BV_GCode01 (list \"LIST\" \"codice\" (list \"F1\" \"NONE\")))"), "nil");
  // A field name that is not a column of the table answers nil, even when it holds statement text.
  EXPECT_EQ(Run("(BV_GCode01 (list \"LIST\" \"codice\" (list \"F1); DROP TABLE O7_GCOD\" \"FN\")))"), "nil")
      << "a field the table lacks";
  EXPECT_EQ(Run("(BV_GCode01 (list \"LIST\" \"nofield\" (list \"F1\" \"FN\")))"), "nil");
}

TEST_F(CodeFunctionsTest, AnArgumentIsEvaluatedOnce) {
  Run("(setq N 0)");
  // Each argument raises N by one, so N is 2 only if each is evaluated exactly once.
  EXPECT_EQ(Run("(BV_GCode (progn (setq N (1+ N)) (list \"LAMP\" \"A\" \"B\")) (progn (setq N (1+ N)) 1))"),
            "C-AB");
  EXPECT_EQ(Run("N"), "2");
  Run("(setq N 0)");
  Run("(BV_EF (progn (setq N (1+ N)) \"F_TWO\"))");
  EXPECT_EQ(Run("N"), "1");
}

TEST_F(CodeFunctionsTest, FormulasCallFormulas) {
  // A caller's local variable and its earlier results survive the nested evaluation.
  Run("(defun CALLER (/ LOCAL) (setq LOCAL (list 1 2 3)) (list (BV_EF \"F_HELPER\") LOCAL))");
  // The helper's setq does not overwrite CALLER's local list, and its global HELPED$ stays set
  // afterwards.
  EXPECT_EQ(Quoted("(CALLER)"), "(\"helper\" (1 2 3))");
  EXPECT_EQ(Run("HELPED$"), "T");
  // F_TWO holds two expressions. BV_EF gives the value of the last one (2) and BV_EvaluateFormula
  // gives the value of the first (1).
  EXPECT_EQ(Quoted("(list (list 7 8) (BV_EF \"F_TWO\") (BV_EvaluateFormula \"F_TWO\"))"), "((7 8) 2 1)")
      << "BV_EvaluateFormula runs the first expression only";
  EXPECT_EQ(Run("(BV_EF \"F_UNKNOWN\")"), "nil");
  EXPECT_EQ(Run("(BV_EvaluateFormula \"F_UNKNOWN\")"), "nil");
  EXPECT_EQ(Run("(BV_EF 5)"), "nil") << "the name's type is guarded";
  EXPECT_EQ(Lisp().EvalString("(BV_EF)"), lisp::VoidCell()) << "the count is not";
  // The unknown name, the non-string name and the missing name all leave the source at F_TWO, the
  // last formula that was found.
  EXPECT_EQ(Lisp().CurrentSource(), "F_TWO");
}

TEST_F(CodeFunctionsTest, ASelfCallingFormulaEndsInTheDepthError) {
  std::vector<std::string> errors;
  // Error messages are collected here, so the depth error from F_SELF calling itself is seen
  // without stopping the test.
  Lisp().OnError = [&](const std::string &message, lisp::TBvCell *) { errors.push_back(message); };
  Lisp().EvalString("(BV_EF \"F_SELF\")");
  EXPECT_FALSE(errors.empty());
  EXPECT_EQ(Run("(+ 1 2)"), "3") << "the interpreter goes on";
}

// The plain search: every candidate tuple written out, tried on each row in turn.
std::vector<std::vector<std::string>> PlainTuples(const std::vector<std::string> &values, bool allSubsets) {
  const int n = static_cast<int>(values.size());
  // The first tuple is the values unchanged, with no star.
  std::vector<std::vector<std::string>> tuples{values};
  // Flag k stars value n-1-k, so flags count from the last value. With n = 3, flags {1,0,0} turn
  // A, B, C into A, B, *.
  auto withStars = [&](const std::vector<bool> &flags) {
    std::vector<std::string> t = values;
    for (int k = 0; k < n; ++k)
      if (flags[static_cast<std::size_t>(k)]) t[static_cast<std::size_t>(n - 1 - k)] = "*";
    tuples.push_back(t);
  };
  if (allSubsets) {
    // Each mask c from 1 to 2^n-1 stars one nonempty set of positions. For n = 4 that gives 15
    // tuples, plus the unchanged one.
    for (int c = 1; c < (1 << n); ++c) {
      std::vector<bool> flags(static_cast<std::size_t>(n));
      for (int b = 0; b < n; ++b)
        flags[static_cast<std::size_t>(b)] = (c >> b) & 1;
      withStars(flags);
    }
  } else {
    // For each run of b consecutive positions, with b from 1 to n-1, every start s is tried and
    // runs wrap around the end. With n = 4, b = 2 and s = 3, the first and last values get stars.
    // That gives 12 runs, then the all-star tuple.
    for (int b = 1; b <= n - 1; ++b)
      for (int s = 0; s < n; ++s) {
        std::vector<bool> flags(static_cast<std::size_t>(n));
        for (int j = 0; j < b; ++j)
          flags[static_cast<std::size_t>((s + j) % n)] = true;
        withStars(flags);
      }
    withStars(std::vector<bool>(static_cast<std::size_t>(n), true));
  }
  return tuples;
}

TEST_F(CodeFunctionsTest, WildcardSearchesEqualThePlainTupleSearch) {
  // A fixed seed of 7 makes the rows and the queries the same on every run.
  std::mt19937 random(7);
  const char *alphabet[] = {"A", "B", "*"};
  const int n = 4;
  std::vector<std::vector<std::string>> rows;
  std::string insert = "INSERT INTO O7_GCOD (Tiporecord, progressivo, F1, F2, F3, F4, codice) VALUES ";
  for (int r = 0; r < 40; ++r) {
    std::vector<std::string> row;
    for (int k = 0; k < n; ++k)
      row.push_back(alphabet[random() % 3]);
    rows.push_back(row);
    // Codes below 10 get a zero, so row 3 is R03 and row 12 is R12.
    const std::string code = (r < 10 ? "R0" : "R") + std::to_string(r);
    insert += std::string(r ? "," : "") + "('RND', " + std::to_string(r) + ", '" + row[0] + "', '" + row[1] +
              "', '" + row[2] + "', '" + row[3] + "', '" + code + "')";
  }
  RunNet({insert});
  for (int call = 0; call < 30; ++call) {
    std::vector<std::string> values;
    for (int k = 0; k < n; ++k)
      values.push_back(alphabet[random() % 3]);
    std::string list = "(list \"RND\"";
    for (const std::string &v : values)
      list += " \"" + v + "\"";
    list += ")";
    // Each query is checked against both searches: BV_GCode02 against the runs of stars,
    // BV_GCode03 against every subset.
    for (bool allSubsets : {false, true}) {
      std::string expected = "nil";
      const auto tuples = PlainTuples(values, allSubsets);
      // Rows are tried in insertion order, and the first row that equals any tuple decides the
      // answer. A star in a row only equals a starred position in a tuple.
      for (std::size_t r = 0; r < rows.size() && expected == "nil"; ++r)
        for (const auto &t : tuples)
          if (t == rows[r]) {
            expected = (r < 10 ? "R0" : "R") + std::to_string(r);
            break;
          }
      const std::string formula = std::string(allSubsets ? "(BV_GCode03 " : "(BV_GCode02 ") + list + " 1)";
      EXPECT_EQ(Run(formula), expected) << formula;
    }
  }
}

} // namespace
} // namespace fendrel::config::test
