// Built-ins that bind variables (setq, set) and tell the type of a value.
#include "BuiltinCases.h"

namespace fendrel::lisp::test {
namespace {

class VariablesTest : public CaseTableFixture {};

TEST_F(VariablesTest, SetqSetAndType) {
  Check({
      {"(setq a 1 b \"x\") (strcat b a)", "x1"},
      {"(setq)", "nil"},
      {"(setq a 1 b)", "", "SETQ:Operando (A 1 B) non valido", "<none>"},
      {"(setq c (list 1 2)) c", "(1 2)"},
      {"(setq d 'e) d", "E"},
      // Names that begin or end with "$" are global even where a parameter has the name.
      {"(defun f (x$) (setq x$ 5) x$) (f 1)", "5"},
      {"x$", "5"},
      {"(set 'g 5) g", "5"},
      {"(set 'h 'i) h", "I"},
      {"(set 'j nil)", "nil"},
      {"(setq k \"name\") (set 'k 2.5) k", "2.5"},
      {"(set 1 2)", "", "SET:Operando 1 non valido in (1 2)"},
      {"(set 'a)", "", "SET:numero di argomenti errato : \"((QUOTE A))\""},
      {"(type 1)", "INT"},
      {"(type 1.5)", "REAL"},
      {"(type \"s\")", "STR"},
      {"(type 'unbound)", "SYM"},
      {"(type car)", "SUBR"},
      {"(type '(1 2))", "LIST"},
      {"(type nil)", "nil"},
      {"(setq v 2.5) (type v)", "REAL"},
      {"(type (type 1))", "TYPE"},
      {"(type (cons 1 2))", "LIST"},
      {"(defun fn () 1) (type fn)", "LIST"}, // a user function evaluates to its parameters and body
      {"(type)", "", "TYPE:numero di argomenti errato : \"nil\""},
  });
}

TEST_F(VariablesTest, SetqOfNilCreatesNothing) {
  Run("(setq absent nil)");
  EXPECT_EQ(Variable("absent"), nullptr);
  Run("(set 'made nil)");
  ASSERT_NE(Variable("made"), nullptr);
  EXPECT_EQ(Run("made"), "nil");
}

TEST_F(VariablesTest, SetBindsTheInnermostVariableOrAGlobalOne) {
  // Inside a function set finds the parameter; a new name is made global.
  EXPECT_EQ(Run("(setq p 0) (defun f (p) (set 'p 7) (set 'fresh p) p) (f 1)"), "7");
  EXPECT_EQ(Run("p"), "0");
  EXPECT_EQ(Run("fresh"), "7");
  // set forgets a name the user-function lookups had remembered as absent.
  EXPECT_EQ(Cmm().FindUserFunction("absentname"), nullptr);
  EXPECT_TRUE(Cmm().UserFunctionPool().IsAbsentName("ABSENTNAME"));
  Run("(set 'absentname 3)");
  EXPECT_FALSE(Cmm().UserFunctionPool().IsAbsentName("ABSENTNAME"));
}

} // namespace
} // namespace fendrel::lisp::test
