// Built-ins that define, apply and evaluate functions.
#include "BuiltinCases.h"

#include "lisp/Eval.h"

namespace fendrel::lisp::test {
namespace {

// Adds nothing to CaseTableFixture; the tests rely on its interpreter and its Check, Run, Variable
// and errors members.
class FunctionsTest : public CaseTableFixture {};

// Each row gives the text to evaluate, the printed result expected, and for failing rows the
// expected error message.
TEST_F(FunctionsTest, MapcarApplyEvalRead) {
  // Rows worth noting: mapcar stops at the shortest list, so 1+10 and 2+20 give (11 22) and 30 is
  // left unused; an empty list maps to (nil); apply over nil gives nil; read takes only the first
  // form of "7 (8)".
  Check({
      {"(mapcar 1+ (list 1 2))", "(2 3)"},
      {"(mapcar + (list 1 2) (list 10 20 30))", "(11 22)"},
      {"(defun dbl (x) (* x 2)) (mapcar 'dbl (list 1 2))", "(2 4)"},
      {"(defun add (a b) (+ a b)) (mapcar 'add (list 1 2) (list 3 4))", "(4 6)"},
      {"(mapcar (lambda (x) (strcat x \"!\")) (list \"a\" \"b\"))", "(\"a!\" \"b!\")"},
      {"(mapcar '(lambda (x) (* x 3)) (list 1 2))", "(3 6)"},
      {"(mapcar minusp (list 1 -1 2))", "(nil T nil)"},     // every result keeps its place
      {"(setq f 'undefined) (mapcar f (list 1))", "(nil)"}, // a reference calls nothing
      {"(mapcar 'undefined (list 1))", "",
       "MAPCAR:Operando UNDEFINED non valido in ((QUOTE UNDEFINED) (LIST 1))"},
      {"(mapcar 1+ (list))", "(nil)"},
      {"(mapcar 1+)", "", "MAPCAR:numero di argomenti errato : \"(1+)\"", "(1+)"},
      {"(mapcar 5 (list 1))", "", "MAPCAR:Operando 5 non valido in (5 (LIST 1))"},
      {"(mapcar + (list 1) 5)", "", "MAPCAR:Operando 5 non valido in (+ (LIST 1) 5)"},
      {"(apply + (list 1 2 3))", "6"},
      {"(apply strcat (list \"a\" \"b\" \"c\"))", "abc"},
      {"(apply max (list 3 7 2))", "7"},
      {"(apply (lambda (a) (* a 10)) (list 4))", "40"},
      {"(apply + nil)", "nil"},
      {"(apply + (list))", "nil"},
      {"(apply 5 (list 1))", "", "APPLY:Operando 5 non valido in (5 (LIST 1))"},
      {"(apply + 5)", "", "APPLY:Operando 5 non valido in (+ 5)"},
      {"(eval '(+ 1 2))", "3"},
      {"(setq x 5) (eval 'x)", "5"},
      {"(eval (read \"(+ 1 2)\"))", "3"},
      {"(eval)", "", "EVAL:numero di argomenti errato : \"nil\""},
      {"(read \"(a b)\")", "(A B)"},
      {"(read \"(+ 1 2)\")", "(+ 1 2)"},
      {"(type (read \"(1)\"))", "LIST"},
      {"(read \"\")", "(nil)"},
      {"(read \"7 (8)\")", "7"},
      {"(read \"(1\")", "", "Lista non terminata : ( 1"},
      {"(defun f (x / y) (setq y (* x 2)) y) (f 3)", "6"},
      {"(defun)", "", "DEFUN:numero di argomenti errato : \"nil\""},
  });
}

TEST_F(FunctionsTest, DefunLeavesNoLocalsBehind) {
  // y is declared local by following the slash in the parameter list, so the call binds both x and
  // y only for its duration.
  EXPECT_EQ(Run("(defun f (x / y) (setq y (* x 2)) y) (f 3)"), "6");
  EXPECT_EQ(Variable("x"), nullptr);
  EXPECT_EQ(Variable("y"), nullptr);
  // One environment remaining shows that the call's own environment was dropped when f returned.
  EXPECT_EQ(Cmm().EnvironmentCount(), 1);
}

TEST_F(FunctionsTest, ResultsOfCallsOutliveTheCallsEnvironment) {
  // The values handed back by mapcar, apply and eval are copies: the environments of the
  // user functions that made them are gone.
  TBvCell *mapped = core.EvalString("(defun wrap (x / l) (setq l (list x x)) l) (mapcar 'wrap (list 1 2))");
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(mapped->AsString(), "((1 1) (2 2))");
  // The list is in the result pool, not in the environment of wrap where l was bound, so it stays
  // readable once that environment is gone.
  EXPECT_TRUE(mapped->Pool()->IsResultPool());
  TBvCell *applied = core.EvalString("(apply (lambda (x / l) (setq l (list x)) l) (list \"a\"))");
  ASSERT_NE(applied, nullptr);
  EXPECT_EQ(applied->AsString(), "(\"a\")");
  // wrap is still defined here because defun in the first evaluation made it global.
  TBvCell *evaluated = core.EvalString("(eval '(wrap 3))");
  ASSERT_NE(evaluated, nullptr);
  EXPECT_EQ(evaluated->AsString(), "(3 3)");
  // None of the three evaluations reported an error.
  EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace fendrel::lisp::test
