// The generation loop and the value-availability pass on an aggregate without formulas:
// one pass, "N_A" for disabled attributes and defaults for re-enabled ones, the messages of
// failed value checks, and the bounded restarts of the availability pass.
#include "ModelFixture.h"

#include "config/EnablingRules.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "config/ValueAvailability.h"
#include "config/ValueConstraints.h"
#include "core/TextLookup.h"

namespace fendrel::config {
namespace {

// Each test builds its attributes with AddAttribute and reads them back through T(). The helpers
// below only set fields of those records, so a test controls which checks run.
class GenerationLoopTest : public test::ModelFixture {
protected:
  // In these tests a constrained value is refused while attribute c's current value is not in
  // list. Example: Constrain(a, "V", c, "0100") with C at 0200 refuses V. Setting constraintsFlag
  // makes the loop consult the constraint. The ASSERT stops the test if the value cannot be found
  // or the constraint cannot be added.
  void Constrain(int a, const std::string &value, int c, const std::string &list) {
    ASSERT_TRUE(AddValueConstraint(FindAttributeValueIndex(a, value), a, c, list));
    T().Attribute(a).constraintsFlag = 1;
  }
  // Attribute a is enabled only while c's current value is one of values. c's code is copied next
  // to its index, so the index and the name stay in step.
  void OnlyIf(int a, int c, const std::string &values) {
    AttributeRecord &r = T().Attribute(a);
    r.onlyIfFlag = 1;
    r.onlyIfAttribute = c;
    r.onlyIfAttributeName = T().Attribute(c).code;
    r.onlyIfCondition = values;
  }
  std::string Current(int a) { return T().Attribute(a).currentValue; }
};

// MONT starts at INC, so KIT and LUNG are disabled on the first run. After the switch to SOSP,
// both are enabled again within a single pass.
TEST_F(GenerationLoopTest, DisabledAttributesGetNAAndEnabledOnesTheirDefault) {
  const int mont = AddAttribute("MONT", akNormal, {"INC", "SOSP"}, "INC");
  const int kit = AddAttribute("KIT", akNormal, {"KS24", "NESSUNO"}, "KS24");
  const int length = AddAttribute("LUNG", akMisura, {}, "N_A");
  T().Attribute(length).defaultValue = "1200";
  T().Attribute(length).maxValue = 4800;
  OnlyIf(kit, mont, "SOSP");
  OnlyIf(length, mont, "SOSP");

  RunGenerationLoop();
  EXPECT_EQ(LastGenerationPasses(), 1);
  EXPECT_EQ(Current(kit), "N_A");
  EXPECT_EQ(T().Attribute(kit).state, kStateResetToNA);
  EXPECT_EQ(T().Attribute(kit).enabled, 0);
  EXPECT_FALSE(GenerationError);

  SetAttributeValue(mont, "SOSP");
  RunGenerationLoop();
  EXPECT_EQ(LastGenerationPasses(), 1);
  // LUNG was N_A, so its defaultValue 1200 is used rather than an empty measure.
  EXPECT_EQ(Current(length), "1200") << "N_A and enabled: the default in the same pass";
  EXPECT_EQ(Current(kit), "KS24") << "the first available value";
  EXPECT_EQ(T().ValueState(kit).available[0], 1);
}

// Switching TIPOLAMP to FL disables TSORGE and switching back to LED enables it again. On that
// return it takes defaultValue 4000 rather than its first value 3000.
TEST_F(GenerationLoopTest, AnAttributeSwitchedBackOnGetsItsDefaultNotItsFirstValue) {
  const int lamp = AddAttribute("TIPOLAMP", akNormal, {"LED", "FL"}, "LED");
  const int temperature = AddAttribute("TSORGE", akNormal, {"3000", "4000"}, "4000");
  T().Attribute(temperature).defaultValue = "4000";
  OnlyIf(temperature, lamp, "LED");
  // Runs the loop twice so that TSORGE passes through N_A, then returns the value chosen when it
  // was enabled again.
  const auto cycle = [&] {
    SetAttributeValue(lamp, "FL");
    RunGenerationLoop();
    EXPECT_EQ(Current(temperature), "N_A");
    SetAttributeValue(lamp, "LED");
    RunGenerationLoop();
    EXPECT_FALSE(GenerationError) << GenerationMessage;
    return Current(temperature);
  };
  EXPECT_EQ(cycle(), "4000");

  // A default the constraints refuse leaves the first available value.
  const int optic = AddAttribute("OTTICA", akNormal, {"OPAL", "DARK"}, "OPAL");
  // OTTICA stays at OPAL, which is not in "DARK", so 4000 is refused. The cycle then falls back to
  // 3000, the first available value.
  Constrain(temperature, "4000", optic, "DARK");
  EXPECT_EQ(cycle(), "3000");
}

// The limits are inclusive: 600 and 4800 pass, while 599 and 4801 fail. Non-integer and
// non-numeric text gets the "not valid" reason. The message reads "<invalid text>: <value>
// <reason>", with the limit appended for range failures.
TEST_F(GenerationLoopTest, AMeasureOutsideItsLimitsOrNotWholeFailsItsCheck) {
  const int length = AddAttribute("LUNGH1", akMisura, {}, "1200");
  T().Attribute(length).minValue = 600;
  T().Attribute(length).maxValue = 4800;
  const struct {
    const char *value;
    const char *message; // empty: admitted
  } cases[] = {
      {"1200", ""},
      {"600", ""},
      {"4800", ""},
      {"4801", "Valore non valido: 4801 superiore al massimo 4800"},
      {"599", "Valore non valido: 599 inferiore al minimo 600"},
      {"1200.5", "Valore non valido: 1200.5 non valido"},
      {"abc", "Valore non valido: abc non valido"},
  };
  // Each text id maps to a fixed string so the built messages can be compared word for word. Any
  // other id yields an empty string.
  core::SetTextProvider([](int id) -> std::string {
    switch (id) {
    case kTextInvalidValue:
      return "Valore non valido";
    case kTextNotValid:
      return "non valido";
    case kTextBelowMinimum:
      return "inferiore al minimo";
    case kTextAboveMaximum:
      return "superiore al massimo";
    default:
      return {};
    }
  });
  for (const auto &c : cases) {
    // GenerationMessage keeps its text between runs, so each case starts from an empty one.
    GenerationMessage.clear();
    SetAttributeValue(length, c.value);
    RunGenerationLoop();
    EXPECT_EQ(GenerationError, *c.message != 0) << c.value;
    EXPECT_EQ(GenerationMessage, c.message) << c.value;
    EXPECT_EQ(Current(length), c.value) << "the check reports, it does not replace";
  }
}

// BAD's current ZZ is not among its values. Both of REF's values need C at 0100 or 0300, but C is
// 0200. LATER is disabled because C is not 0100.
TEST_F(GenerationLoopTest, FailedChecksLeaveTheirMessageAndTheLoopGoesOn) {
  const int c = AddAttribute("C", akNormal, {"0100", "0200"}, "0200");
  const int bad = AddAttribute("BAD", akNormal, {"A", "B"}, "ZZ");
  const int refused = AddAttribute("REF", akNormal, {"V", "W"}, "V");
  const int later = AddAttribute("LATER", akNormal, {"X"}, "X");
  T().Attribute(bad).constraintsFlag = 1;
  Constrain(refused, "V", c, "0100");
  Constrain(refused, "W", c, "0300");
  OnlyIf(later, c, "0100");

  RunGenerationLoop();
  EXPECT_TRUE(GenerationError);
  EXPECT_EQ(Current(later), "N_A") << "later attributes are still visited";
  // REF's values are both refused: no replacement, and its check leaves the last message.
  EXPECT_EQ(GenerationMessage.rfind("REF V ", 0), 0u) << GenerationMessage;
  EXPECT_NE(GenerationMessage.find(" C 0200"), std::string::npos) << GenerationMessage;

  // With REF unconstrained, only BAD's failure remains, and its message names the missing ZZ.
  T().Attribute(refused).constraintsFlag = 0;
  core::ScopedLogCapture log;
  RunGenerationLoop();
  EXPECT_EQ(GenerationMessage, "Errore: valore non trovato (ZZ)");
  EXPECT_TRUE(GenerationError);
  EXPECT_FALSE(IsValueAvailable(bad, "QQ"));
  EXPECT_TRUE(log.Contains("Controllo. Valore non trovato (QQ)"));
}

// Trace from P=A, Q=X: Q's X needs P=B, so Q moves to Y. P's A then needs Q=X, so P moves to B.
// Q's Y needs P=A, so Q moves again, and the cycle never settles. The pass count stops at
// kMaxAvailabilityPasses.
TEST_F(GenerationLoopTest, AvailabilityRestartsAreBounded) {
  // P and Q keep refusing each other's current value: every pass forces a change.
  const int p = AddAttribute("P", akNormal, {"A", "B"}, "A");
  const int q = AddAttribute("Q", akNormal, {"X", "Y"}, "X");
  Constrain(p, "A", q, "X");
  Constrain(p, "B", q, "Y");
  Constrain(q, "X", p, "B");
  Constrain(q, "Y", p, "A");
  EvaluateValueAvailability();
  EXPECT_EQ(LastAvailabilityPasses(), kMaxAvailabilityPasses);
  EXPECT_EQ(T().Attribute(q).state, kStateValueChanged);

  // A settled configuration takes one pass.
  T().Attribute(p).constraintsFlag = 0;
  T().Attribute(q).constraintsFlag = 0;
  EvaluateValueAvailability();
  EXPECT_EQ(LastAvailabilityPasses(), 1);
}

// C is 0200, so V is refused. ATT moves to W, its availability flags read 0 and 1, and its state
// records the change.
TEST_F(GenerationLoopTest, ValueAvailabilityMarksRefusedValues) {
  const int c = AddAttribute("C", akNormal, {"0100", "0200"}, "0200");
  const int a = AddAttribute("ATT", akNormal, {"V", "W"}, "V");
  Constrain(a, "V", c, "0100");
  EvaluateValueAvailability();
  EXPECT_EQ(Current(a), "W") << "a refused current value moves to the first available one";
  EXPECT_EQ(T().ValueState(a).available[0], 0);
  EXPECT_EQ(T().ValueState(a).available[1], 1);
  EXPECT_EQ(T().Attribute(a).state, kStateValueChanged);
  // Index 0 is given X, a value no attribute here lists. The refused V is still accepted for ATT
  // afterwards.
  TrySetAttributeValue(0, "X");
  TrySetAttributeValue(a, "V");
  EXPECT_EQ(Current(a), "V");
}

// With a null product table, both kinds of attribute report -1 and the A003 text is cleared.
TEST_F(GenerationLoopTest, ProductStatesWithoutATable) {
  const int listino = AddAttribute("LISTINO", akListino, {"FN24"}, "FN24");
  const int plain = AddAttribute("PLAIN", akNormal, {"FN24"}, "FN24");
  ProductTable() = nullptr;
  EXPECT_EQ(ProductEnableState(listino, "FN24"), -1);
  EXPECT_EQ(ProductEnableState(plain, "FN24"), -1);
  std::string text = "old";
  ProductA003Text(listino, "FN24", text);
  EXPECT_EQ(text, "");
}

} // namespace
} // namespace fendrel::config
