// The aggregate's own rules on hand-built configuration arrays: value lists and their
// fallbacks, ONLYIF rules in both forms, element conditions, the value checks and the
// propagation of CheckValueConstraints with its guard against cycles.
#include "ModelFixture.h"

#include "config/EnablingRules.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "config/ValueConstraints.h"

namespace fendrel::config {
namespace {

class EnablingRulesTest : public test::ModelFixture {
protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // Builds attributes, elements and rules by hand on the ModelFixture tables, so each test sets
    // exactly the records the rules read; arrays of value numbers are indexed by attribute number
    // minus one.
    GenerationHook = nullptr;
  }

  // Constraint entry: value `value` of attribute a needs attribute c within list.
  void Constrain(int a, const std::string &value, int c, const std::string &list) {
    // The value's number within the attribute; a value the attribute lacks gives no positive
    // number and stops the helper. A fatal assertion in a void helper returns only from the
    // helper, so the calling test goes on, but the failure is still recorded.
    const int n = FindAttributeValueIndex(a, value);
    ASSERT_GT(n, 0) << value;
    ASSERT_TRUE(AddValueConstraint(n, a, c, list));
    T().Attribute(a).constraintsFlag = 1;
  }
  // Term form: only the condition text is set, with no onlyIfAttribute, unlike the simple form
  // built field by field in OnlyIfRulesInSimpleAndTermForm; a second call replaces the previous
  // condition.
  void TermRule(int a, const std::string &condition) {
    AttributeRecord &r = T().Attribute(a);
    r.onlyIfFlag = 1;
    r.onlyIfCondition = condition;
  }
  // Returns a copy, so it reads the value as it stands after the call under test.
  std::string Current(int a) { return T().Attribute(a).currentValue; }
};

// Lists hold values and lo..hi ranges separated by spaces: "0150" falls in "0100..0200", "0250"
// neither lies in that range nor equals "0300", an empty value matches nothing, and "A.." with no
// upper end matches no value.
TEST_F(EnablingRulesTest, ValueMatchesList) {
  struct Case {
    const char *value, *list;
    bool matches;
  } cases[] = {
      {"A", "A B", true},
      {"B", "A B", true},
      {"A", "AB A", false}, // only the first occurrence is tried
      {"0150", "0100..0200", true},
      {"0300", "0100..0200 0300", true},
      {"0250", "0100..0200 0300", false},
      {"", "A B", false},
      {"", "", false},
      {"C", "A B", false},
      {"0150", "X 0100..0200", true},
      {"0500", "0100..0200 0400..0600", true},
      {"B", "A..", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ValueMatchesList(c.value, c.list), c.matches) << '"' << c.value << "\" in \"" << c.list << '"';
}

// A list with no value falls back to NESSUNO; a NESSUNO, NESSUNA or N_A anywhere in the list wins,
// the first of them if there are several; otherwise the first token, cut to its lower end when it
// is a range, so "0100..0200 0300" gives "0100".
TEST_F(EnablingRulesTest, FallbackValueOfAList) {
  struct Case {
    const char *list, *fallback;
  } cases[] = {
      {"", "NESSUNO"},
      {"  ", "NESSUNO"},
      {"0100 NESSUNO", "NESSUNO"},
      {"NESSUNA 0100", "NESSUNA"},
      {"0100 N_A", "N_A"},
      {"FE24 FN24", "FE24"},
      {"015 016", "015"},
      {"0100..0200 0300", "0100"},
      {"0100..0200", "0100"},
      {"NESSUNO NESSUNA", "NESSUNO"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ValueListFallback(c.list), c.fallback) << '"' << c.list << '"';
}

TEST_F(EnablingRulesTest, OnlyIfRulesInSimpleAndTermForm) {
  const int col = AddAttribute("COL", akNormal, {"01", "02"}, "02");
  const int len = AddAttribute("LEN", akNormal, {"0900", "1200", "1800"}, "0900");
  const int a = AddAttribute("A", akNormal, {"X"}, "X");
  const int simple = AddAttribute("S", akNormal, {"X"}, "X");
  // The first field chooses OR or AND, and each following "%" field names an attribute code and a
  // value list; here COL must be 01 or LEN must lie in 1000..1500.
  TermRule(a, "OR % COL 01 % LEN 1000..1500");
  AttributeRecord &s = T().Attribute(simple);
  // Simple form: the recorded attribute's current value must be in the condition list, here COL in
  // "01 03".
  s.onlyIfFlag = 1;
  s.onlyIfAttribute = col;
  s.onlyIfAttributeName = "COL";
  s.onlyIfCondition = "01 03";

  // Second case: COL 02 fails the simple rule, but LEN 1200 lies in 1000..1500, so the OR term
  // rule holds; with LEN 1800 neither rule holds.
  struct Case {
    const char *col, *len;
    bool termEnabled, simpleEnabled;
  } cases[] = {{"01", "0900", true, true}, {"02", "1200", true, false}, {"02", "1800", false, false}};
  for (const Case &c : cases) {
    T().Attribute(col).currentValue = c.col;
    T().Attribute(len).currentValue = c.len;
    EXPECT_EQ(EvaluateAttributeEnabling(a), c.termEnabled) << c.col << " " << c.len;
    // The verdict is also stored in the attribute's enabled field, as 1 or 0.
    EXPECT_EQ(T().Attribute(a).enabled, c.termEnabled ? 1 : 0);
    EXPECT_EQ(EvaluateAttributeEnabling(simple), c.simpleEnabled) << c.col;
  }

  // AND mode needs every term; a first field neither OR nor AND disables.
  T().Attribute(col).currentValue = "01";
  T().Attribute(len).currentValue = "1200";
  TermRule(a, "and % col 01 % LEN 1000..1500 % NOSUCH 7");
  EXPECT_TRUE(EvaluateAttributeEnabling(a)) << "fields upper-cased, unknown codes skipped";
  // LEN 1200 is not 1800, and in AND mode one failing term is enough.
  TermRule(a, "AND % COL 01 % LEN 1800");
  EXPECT_FALSE(EvaluateAttributeEnabling(a));
  TermRule(a, "XOR % COL 01");
  EXPECT_FALSE(EvaluateAttributeEnabling(a));
  EXPECT_EQ(T().Attribute(a).enabled, 0);

  // A rule naming another attribute than the one recorded disables.
  s.onlyIfAttributeName = "LEN";
  // col is still the recorded onlyIfAttribute, so the name LEN does not match it.
  EXPECT_FALSE(EvaluateAttributeEnabling(simple));
  // Number 0 and the attribute count itself lie outside the attributes and give false.
  EXPECT_FALSE(EvaluateAttributeEnabling(0));
  EXPECT_FALSE(EvaluateAttributeEnabling(T().counts.attributeCount));

  // The values of the ...For variant come from value numbers.
  s.onlyIfAttributeName = "COL";
  // The ...For variant reads value numbers per attribute and ignores currentValue: number 1 of COL
  // is "01", which meets "01 03" though COL's current value is "02"; number 7 lies past COL's two
  // values.
  TValueIndexes indexes{};
  indexes[static_cast<std::size_t>(col - 1)] = 1;
  T().Attribute(col).currentValue = "02";
  EXPECT_TRUE(EvaluateAttributeEnablingFor(indexes, simple));
  indexes[static_cast<std::size_t>(col - 1)] = 7;
  EXPECT_FALSE(EvaluateAttributeEnablingFor(indexes, simple)) << "no such value number";
}

// The group's rule names its own member IN: with IN at X, "IN Y" disables the group and the member
// with it, while "IN X" enables both; the member's groupStart points at the group, the group's own
// is -1.
TEST_F(EnablingRulesTest, GroupsDisableTheirAttributes) {
  const int group = AddAttribute("GRP", akGroupStart, {}, "");
  const int inner = AddAttribute("IN", akNormal, {"X"}, "X");
  T().Attribute(inner).groupStart = group;
  T().Attribute(group).groupStart = -1;
  TermRule(group, "AND % IN Y");
  EXPECT_FALSE(EvaluateAttributeEnabling(group));
  EXPECT_FALSE(EvaluateAttributeEnabling(inner));
  TermRule(group, "AND % IN X");
  EXPECT_TRUE(EvaluateAttributeEnabling(group));
  EXPECT_TRUE(EvaluateAttributeEnabling(inner));
}

// Element e reads condition record 1 with two slots, in OR mode while conditionAnd is 0: MONT in
// "SOSP N_A" or TOPO in "L". MONT starts empty and TOPO at I, so the first verdict rests on the
// empty MONT alone.
TEST_F(EnablingRulesTest, ElementConditions) {
  const int mont = AddAttribute("MONT", akNormal, {"INC", "SOSP"}, "");
  const int topo = AddAttribute("TOPO", akNormal, {"I", "L"}, "I");
  const int e = AddElement("KIT");
  ElementRecord &element = T().Element(e);
  element.condition = 1;
  element.conditionCount = 2;
  element.conditionAnd = 0;
  InsertConditionRecord &cond = T().Condition(1);
  cond.conditionSlots[0] = {mont, "SOSP N_A"};
  cond.conditionSlots[1] = {topo, "L"};
  T().counts.conditionCount = 2;

  EXPECT_TRUE(EvaluateElementEnabling(e)) << "an empty value counts as N_A";
  T().Attribute(mont).currentValue = "INC";
  // MONT INC and TOPO I: neither slot holds, and enabled is stored as 0.
  EXPECT_FALSE(EvaluateElementEnabling(e));
  EXPECT_EQ(element.enabled, 0);
  T().Attribute(topo).currentValue = "L";
  EXPECT_TRUE(EvaluateElementEnabling(e)) << "OR: one slot holds";
  // In AND mode TOPO L holds but MONT INC does not; with MONT at SOSP both hold.
  element.conditionAnd = 1;
  EXPECT_FALSE(EvaluateElementEnabling(e));
  T().Attribute(mont).currentValue = "SOSP";
  EXPECT_TRUE(EvaluateElementEnabling(e));
  EXPECT_EQ(element.enabled, 1);

  // Value numbers in place of current values: number 2 of MONT is SOSP and number 2 of TOPO is L,
  // so both AND slots hold.
  TValueIndexes indexes{};
  indexes[static_cast<std::size_t>(mont - 1)] = 2;
  indexes[static_cast<std::size_t>(topo - 1)] = 2;
  EXPECT_TRUE(ElementEnabledFor(indexes, e));
  indexes[static_cast<std::size_t>(mont - 1)] = 0;
  EXPECT_FALSE(ElementEnabledFor(indexes, e)) << "no N_A in place of a missing value";
  EXPECT_FALSE(ElementEnabledFor(indexes, 0));

  // An element with no condition record is enabled; the element count itself lies outside the
  // table.
  const int plain = AddElement("PLAIN");
  EXPECT_TRUE(EvaluateElementEnabling(plain));
  EXPECT_FALSE(EvaluateElementEnabling(T().counts.elementCount));

  int c = 0;
  std::string values;
  // Slots are numbered from 1, so slot 2 gives TOPO and its list "L"; a slot past the element's
  // conditions, an element with none, or an element past the table throws EConfigRangeError.
  EXPECT_TRUE(GetInsertCondition(e, 2, c, values));
  EXPECT_EQ(c, topo);
  EXPECT_EQ(values, "L");
  EXPECT_THROW(GetInsertCondition(e, 6, c, values), EConfigRangeError);
  EXPECT_THROW(GetInsertCondition(plain, 1, c, values), EConfigRangeError);
  EXPECT_THROW(GetInsertCondition(601, 1, c, values), EConfigRangeError);

  SourceRecord &source = T().Source(1);
  source.element = e;
  T().counts.sourceCount = 2;
  EXPECT_TRUE(SourceActiveOnElement(1, e));
  EXPECT_FALSE(SourceActiveOnElement(1, plain));
  T().Attribute(topo).currentValue = "I";
  EXPECT_FALSE(SourceActiveOnElement(1, e));
}

TEST_F(EnablingRulesTest, CheckValueConditionInBothModes) {
  const int c1 = AddAttribute("C1", akNormal, {"A", "B"}, "B");
  const int c2 = AddAttribute("C2", akNormal, {"X", "Y"}, "Y");
  const int a = AddAttribute("ATT", akNormal, {"V", "W"}, "V");
  Constrain(a, "V", c1, "\\OR\\ A");
  Constrain(a, "V", c2, "X");
  Constrain(a, "W", c1, "A B");
  Constrain(a, "W", c2, "X \\AND\\ C1 B");

  int n = 0, c = 0;
  EXPECT_EQ(CheckValueCondition(a, "V", n, c), kCheckRefused);
  EXPECT_EQ(n, 1);
  T().Attribute(c2).currentValue = "X";
  EXPECT_EQ(CheckValueCondition(a, "V", n, c), kCheckAdmitted) << "OR: C2 is X";
  T().Attribute(c2).currentValue = "Y";
  T().Attribute(c1).currentValue = "A";
  EXPECT_EQ(CheckValueCondition(a, "V", n, c), kCheckAdmitted) << "OR: C1 is A";

  // AND mode with a further condition on C1.
  T().Attribute(c2).currentValue = "X";
  // C2 X meets W's own list, but the further condition wants C1 at B while it is A, so the refusal
  // names C1; with C1 at B, W is admitted, and C2 back at Y is refused naming C2.
  EXPECT_EQ(CheckValueCondition(a, "W", n, c), kCheckRefused);
  EXPECT_EQ(c, c1) << "the further condition refuses";
  T().Attribute(c1).currentValue = "B";
  EXPECT_EQ(CheckValueCondition(a, "W", n, c), kCheckAdmitted);
  T().Attribute(c2).currentValue = "Y";
  EXPECT_EQ(CheckValueCondition(a, "W", n, c), kCheckRefused);
  EXPECT_EQ(c, c2);

  // A value missing from the attribute's list is reported as such, while N_A is admitted without
  // being listed.
  EXPECT_EQ(CheckValueCondition(a, "Z", n, c), kCheckNotInList);
  EXPECT_EQ(CheckValueCondition(a, "N_A", n, c), kCheckAdmitted);
  EXPECT_EQ(CheckValueCondition(c1, "anything", n, c), kCheckAdmitted) << "no constraints";
}

// With no hook, V's unmet need is met by setting C to the fallback of "NESSUNO 0100", which is
// NESSUNO, and the check reports kCheckAdmitted with n the number of V.
TEST_F(EnablingRulesTest, CheckValueConstraintsPropagatesToTheFallback) {
  const int c = AddAttribute("C", akNormal, {"NESSUNO", "0100", "0200"}, "0200");
  const int a = AddAttribute("ATT", akNormal, {"V", "W"}, "W");
  Constrain(a, "V", c, "NESSUNO 0100");
  int n = 0, conditioning = 0;
  EXPECT_EQ(CheckValueConstraints(a, "V", a, "V", n, conditioning), kCheckAdmitted);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Current(c), "NESSUNO");
}

// With the generation loop as the hook, the same propagation reports kCheckReached; after the loop
// C holds NESSUNO and ATT holds V, with no generation error.
TEST_F(EnablingRulesTest, PropagationWithTheGenerationLoopReachesTheValue) {
  const int c = AddAttribute("C", akNormal, {"NESSUNO", "0100", "0200"}, "0200");
  const int a = AddAttribute("ATT", akNormal, {"V", "W"}, "W");
  T().Attribute(a).defaultValue = "W";
  T().Attribute(c).defaultValue = "0200";
  Constrain(a, "V", c, "NESSUNO 0100");
  GenerationHook = &RunGenerationLoop;
  int n = 0, conditioning = 0;
  EXPECT_EQ(CheckValueConstraints(a, "V", a, "V", n, conditioning), kCheckReached);
  EXPECT_EQ(Current(c), "NESSUNO");
  EXPECT_EQ(Current(a), "V");
  EXPECT_FALSE(GenerationError);
}

TEST_F(EnablingRulesTest, PropagationInOrModeTriesEveryAlternative) {
  const int c = AddAttribute("C", akNormal, {"AAAA", "BBBB", "CCCC"}, "CCCC");
  const int d = AddAttribute("D", akNormal, {"X", "Y"}, "Y");
  const int a = AddAttribute("ATT", akNormal, {"V"}, "");
  Constrain(a, "V", c, "AAAA \\OR\\ BBBB");
  int calls = 0;
  // The lambda captures nothing, so it counts through a static pointer aimed at this test's local
  // counter.
  static int *counter = nullptr;
  counter = &calls;
  GenerationHook = [] { ++*counter; };
  int n = 0, conditioning = 0;
  EXPECT_EQ(CheckValueConstraints(a, "V", a, "V", n, conditioning), kCheckReached);
  EXPECT_EQ(Current(c), "BBBB") << "every unmatched alternative in turn";
  EXPECT_EQ(calls, 1) << "C has no constraints of its own: one run, at the top";

  // "%" form: the first field for C, then a term for D.
  const int b = AddAttribute("BTT", akNormal, {"V"}, "");
  Constrain(b, "V", c, "\\OR\\ AAAA % D x");
  calls = 0;
  EXPECT_EQ(CheckValueConstraints(b, "V", b, "V", n, conditioning), kCheckReached);
  EXPECT_EQ(Current(c), "AAAA");
  EXPECT_EQ(Current(d), "X") << "values upper-cased";
}

TEST_F(EnablingRulesTest, CyclesThroughPercentTermsAreCut) {
  // Through "%" terms: P = 1111 needs Q = 1111, Q = 1111 needs P = 2222, P = 2222 needs
  // Q = 2222 and Q = 2222 needs P = 1111; R admits every one of them.
  const int r = AddAttribute("R", akNormal, {"0000"}, "0000");
  const int p = AddAttribute("P", akNormal, {"1111", "2222"}, "1111");
  const int q = AddAttribute("Q", akNormal, {"1111", "2222"}, "2222");
  Constrain(p, "1111", r, "\\OR\\ 0000 % Q 1111");
  Constrain(q, "1111", r, "\\OR\\ 0000 % P 2222");
  Constrain(p, "2222", r, "\\OR\\ 0000 % Q 2222");
  Constrain(q, "2222", r, "\\OR\\ 0000 % P 1111");
  int n = 0, conditioning = 0;
  // Gathers the log lines written while it lives, for the count of "not repeated" lines below.
  core::ScopedLogCapture log;
  EXPECT_EQ(CheckValueConstraints(p, "1111", p, "1111", n, conditioning), kCheckNotInList);
  int lines = 0;
  for (const std::string &line : log.Lines())
    if (line.find("not repeated") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1) << "one line for the one repeated pair";
  EXPECT_TRUE(log.Contains("Q = 1111"));
}

// C at 0200 matches neither "0100 X" nor "0100 Y", both fall back to 0100, and C = 0100 needs Z in
// Z1, which holds; the same pair set from two sibling alternatives is not a cycle, so nothing is
// logged as repeated.
TEST_F(EnablingRulesTest, OnePairSetByTwoPathsIsNoCycle) {
  const int z = AddAttribute("Z", akNormal, {"Z1"}, "Z1");
  const int c = AddAttribute("C", akNormal, {"0100", "0200"}, "0200");
  const int a = AddAttribute("ATT", akNormal, {"V"}, "");
  Constrain(c, "0100", z, "Z1");
  // Two alternatives with the same fallback 0100, both unmatched by 0200.
  Constrain(a, "V", c, "0100 X \\OR\\ 0100 Y");
  int calls = 0;
  static int *counter = nullptr;
  counter = &calls;
  GenerationHook = [] { ++*counter; };
  core::ScopedLogCapture log;
  int n = 0, conditioning = 0;
  EXPECT_EQ(CheckValueConstraints(a, "V", a, "V", n, conditioning), kCheckReached);
  EXPECT_EQ(Current(c), "0100");
  EXPECT_EQ(calls, 3) << "both propagations regenerate, then the top";
  EXPECT_FALSE(log.Contains("not repeated"));
}

TEST_F(EnablingRulesTest, DeepPropagationStopsAtTheLimit) {
  // A chain of 80 attributes, each value needing the next to be "NESSUNO".
  std::vector<int> chain;
  for (int i = 0; i < 80; ++i)
    chain.push_back(AddAttribute("K" + std::to_string(i), akNormal, {"NESSUNO", "0001"}, "0001"));
  for (int i = 0; i + 1 < 80; ++i)
    Constrain(chain[i], "NESSUNO", chain[i + 1], "NESSUNO");
  core::ScopedLogCapture log;
  int n = 0, conditioning = 0;
  SetAttributeValue(chain[0], "NESSUNO");
  CheckValueConstraints(chain[0], "NESSUNO", chain[0], "NESSUNO", n, conditioning);
  // Each link of the chain propagates one level deeper: attributes up to index
  // kMaxPropagationDepth are set, the next keeps 0001, and the cut is logged like a cycle. The
  // chain must hold more than kMaxPropagationDepth + 1 attributes for both indexes to exist.
  EXPECT_EQ(Current(chain[kMaxPropagationDepth]), "NESSUNO");
  EXPECT_EQ(Current(chain[kMaxPropagationDepth + 1]), "0001");
  EXPECT_TRUE(log.Contains("not repeated"));
}

} // namespace
} // namespace fendrel::config
