// Module-length combinations: the cases of the rule language, the exclusion of switched-off
// modules, the listing, and the pruned enumeration against the plain odometer.
#include "HostFixture.h"

#include "config/hostfunctions/Combinations.h"
#include "core/PowerModules.h"

#include <random>

namespace fendrel::config::test {
namespace {

// Starts the data module in SetUp, so every test runs on the module's interpreter with the host
// functions already registered.
class CombineFunctionsTest : public HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    StartModule();
  }
  // Builds (fn target positions mode listing initial-lengths initial-codes intermediate-lengths
  // intermediate-codes extra) with fixed modules: initial 1200 coded A, intermediates 600 coded B
  // and 1200 coded C. The extra is spliced in as raw text, so it may be any formula.
  static std::string Call(const char *fn, const std::string &target, int positions, int mode,
                          const std::string &extra = "0", int listing = 0) {
    return std::string("(") + fn + " " + target + " " + std::to_string(positions) + " " +
           std::to_string(mode) + " " + std::to_string(listing) +
           " (list 1200) (list \"A\") (list 600 1200) (list \"B\" \"C\") " + extra + ")";
  }
};

TEST_F(CombineFunctionsTest, TheCasesOfTheRuleLanguage) {
  // Each record reads (lengths codes length-text code-text total distance count). The distance is
  // total minus target: 1200-600 gives 1800 - 2400 = -600, and 1200-600-1200 gives 3000 - 2400 =
  // 600. Mode 0 answers five records, with the exact 2400 first.
  EXPECT_EQ(Quoted(Call("BV_Combine", "2400", 2, 0)),
            "(((1200 1200) (\"A\" \"C\") \"1200-1200\" \"A-C\" 2400 0 2) "
            "((1200 600) (\"A\" \"B\") \"1200-600\" \"A-B\" 1800 -600 2) "
            "((1200 600 1200) (\"A\" \"B\" \"C\") \"1200-600-1200\" \"A-B-C\" 3000 600 3) "
            "((1200) (\"A\") \"1200\" \"A\" 1200 -1200 1) "
            "((1200 1200 1200) (\"A\" \"C\" \"C\") \"1200-1200-1200\" \"A-C-C\" 3600 1200 3))");
  // Mode 1 answers the exact match as two equal records.
  EXPECT_EQ(Quoted(Call("BV_Combine", "2400", 2, 1)),
            "(((1200 1200) (\"A\" \"C\") \"1200-1200\" \"A-C\" 2400 0 2) "
            "((1200 1200) (\"A\" \"C\") \"1200-1200\" \"A-C\" 2400 0 2))");
  // Mode 7 is not accepted and answers nil.
  EXPECT_EQ(Run(Call("BV_Combine", "2400", 2, 7)), "nil");
  // BV_Combine1 keeps M = 2: no third position.
  EXPECT_EQ(Quoted(Call("BV_Combine1", "2400", 2, 1)),
            "(((1200 1200) (\"A\" \"C\") \"1200-1200\" \"A-C\" 2400 0 2) "
            "((1200 1200) (\"A\" \"C\") \"1200-1200\" \"A-C\" 2400 0 2))");
  EXPECT_EQ(Quoted(Call("BV_Combine1", "2400", 1, 0)), "(((1200) (\"A\") \"1200\" \"A\" 1200 -1200 1))")
      << "one position: single initial modules";
  // Target 300 is below the smallest initial module. The zero-length record, with empty texts and
  // 0 elements, comes first: its total is only the extra 50 and its distance is 0 - 300 = -300.
  // The 1200 record then gives total 1250 and distance 1200 - 300 = 900.
  EXPECT_EQ(Quoted(Call("BV_Combine1", "300", 1, 1, "50")),
            "(((0) (\"\") \"\" \"\" 50 -300 0) ((1200) (\"A\") \"1200\" \"A\" 1250 900 1))")
      << "below the smallest module: the empty combination first";
  // The extra 80 is added to each total (2480) but not to the distance, which stays 2400 - 2400 =
  // 0.
  EXPECT_EQ(Quoted(Call("BV_Combine", "2400", 2, 1, "80")),
            "(((1200 1200) (\"A\" \"C\") \"1200-1200\" \"A-C\" 2480 0 2) "
            "((1200 1200) (\"A\" \"C\") \"1200-1200\" \"A-C\" 2480 0 2))");
}

// Each formula breaks one rule: a text target, two initial lengths against one code, 41 positions,
// a zero-length intermediate module, or nil intermediate lists. Each answers nil.
TEST_F(CombineFunctionsTest, RefusedCallsAnswerNil) {
  for (const char *formula : {
           "(BV_Combine \"2400\" 2 0 0 (list 1200) (list \"A\") (list 600) (list \"B\") 0)",
           "(BV_Combine 2400 2 0 0 (list 1200 600) (list \"A\") (list 600) (list \"B\") 0)",
           "(BV_Combine 2400 41 0 0 (list 1200) (list \"A\") (list 600) (list \"B\") 0)",
           "(BV_Combine 2400 2 0 0 (list 1200) (list \"A\") (list 0) (list \"B\") 0)",
           "(BV_Combine 2400 2 0 0 (list 1200) (list \"A\") nil nil 0)",
       })
    EXPECT_EQ(Run(formula), "nil") << formula;
  EXPECT_EQ(Lisp().EvalString("(BV_Combine 2400 2 0 0)"), lisp::VoidCell()) << "the count raises";
}

TEST_F(CombineFunctionsTest, ExcludedModulesAndTheListing) {
  // With the power filter active and 1200 excluded among intermediates, 2400 can only be reached
  // as 1200 + 600 + 600.
  core::PowerModules().PowerFilterActive = true;
  core::PowerModules().ExcludedIntermediateModules = {"1200"};
  // caddr of the first record is its third field, the length text.
  EXPECT_EQ(Run("(caddr (car " + Call("BV_Combine", "2400", 2, 0) + "))"), "1200-600-600")
      << "1200 is switched off among the intermediate modules";
  EXPECT_EQ(Run("(caddr (car " + Call("BV_Combine", "2400", 2, 0, "1") + "))"), "1200-1200")
      << "extra 1: no exclusion";
  // nth 4 is the fifth field, the total: 2400, not 2401.
  EXPECT_EQ(Run("(nth 4 (car " + Call("BV_Combine", "2400", 2, 0, "1") + "))"), "2400")
      << "and no extra length";
  // The filter off and nothing checked yet: the listing of every combination.
  core::PowerModules() = {};
  // Cleared so the count below sees only the listing's warnings.
  warnings.clear();
  Run(Call("BV_Combine", "2400", 2, 0, "0", 1));
  // ASSERT stops the test on a wrong count, so the indexing below stays in range. Each list takes
  // six lines, which puts the headers at 0, 6 and 12.
  ASSERT_EQ(warnings.size(), 18u) << "three headers and five records three times";
  EXPECT_NE(warnings[0].find("Lista 1-------------------------"), std::string::npos);
  // The record line carries its number, the length text, the code text in brackets, then total,
  // distance and element count.
  EXPECT_NE(warnings[1].find("N\xC2\xB0"
                             "1 1200-1200(A-C) Cover 2400 Distance 0 Elements 2"),
            std::string::npos)
      << warnings[1];
  EXPECT_NE(warnings[6].find("Lista 2-------------------------"), std::string::npos);
  EXPECT_NE(warnings[12].find("Lista 3-------------------------"), std::string::npos);
}

// Calls CombineModules directly, with no interpreter or database.
TEST(Combinations, PrunedRunsAnswerAsThePlainOdometer) {
  // A fixed seed draws the same 300 questions on every run, and the round in each message points
  // at the failing one.
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    TCombineQuestion q;
    q.combine1 = random() % 2;
    q.positions = 1 + static_cast<int>(random() % 4);
    const int initial = 1 + static_cast<int>(random() % 3), intermediate = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < initial; ++i)
      q.initial.push_back({double(300 * (1 + random() % 5)), "I" + std::to_string(i)});
    for (int i = 0; i < intermediate; ++i)
      q.intermediate.push_back({double(300 * (random() % 5)), "M" + std::to_string(i)});
    // Targets are multiples of 100, from 0 to 11900.
    q.target = double(100 * (random() % 120));
    const auto pruned = CombineModules(q, TCombineRun::Pruned);
    const auto plain = CombineModules(q, TCombineRun::Plain);
    ASSERT_EQ(pruned.has_value(), plain.has_value());
    if (!plain) continue;
    // Records are compared index by index, so the pruned run must also keep the plain run's order.
    ASSERT_EQ(pruned->records.size(), plain->records.size()) << round;
    for (std::size_t i = 0; i < plain->records.size(); ++i) {
      EXPECT_EQ(pruned->records[i].text, plain->records[i].text) << round;
      EXPECT_EQ(pruned->records[i].codes, plain->records[i].codes) << round;
      EXPECT_EQ(pruned->records[i].total, plain->records[i].total) << round;
    }
  }
}

} // namespace
} // namespace fendrel::config::test
