// Control forms: conditions, sequences and loops.
#include "BuiltinCases.h"

namespace fendrel::lisp::test {
namespace {

class ControlTest : public CaseTableFixture {};

TEST_F(ControlTest, ConditionsSequencesAndLoops) {
  Check({
      {"(or nil 5)", "T"},
      {"(or nil)", "nil"},
      {"(or)", "nil"},
      {"(and)", "T"},
      {"(and 1 2)", "T"},
      {"(and 1 nil 2)", "nil"},
      {"(setq c 0) (and nil (setq c 1)) (or 1 (setq c 2)) c", "0"}, // both stop early
      {"(not nil)", "T"},
      {"(not 1)", "nil"},
      {"(not)", "", "NOT:numero di argomenti errato : \"nil\""},
      {"(if 1 2 3)", "2"},
      {"(if nil 2 3)", "3"},
      {"(if nil 2)", "nil"},
      {"(if 1 2 3 4)", "", "IF:numero di argomenti errato : \"(1 2 3 4)\""},
      {"(cond (nil 1) (t 2 3))", "3"},
      {"(cond ((= 1 1)))", "nil"},
      {"(cond (nil 1))", "nil"},
      {"(progn)", "nil"},
      {"(progn 1 2)", "2"},
      {"(setq s 0) (foreach x (list 1 2 3) (setq s (+ s x)))", "6"},
      {"(foreach x (list 1 2 3) (progn x))", "3"},
      {"(foreach x (list 1) x)", "", "FOREACH:Operando X non valido"}, // the body is a list
      {"(foreach x (list (list 1 2)) (progn x))", "(1 2)"},
      {"(foreach x (list) (progn x))", "nil"},
      {"(setq l (list \"a\" \"b\")) (foreach e l (strcat e e))", "bb"},
      {"(foreach x (list 1 2))", "", "FOREACH:argomenti \"(X (LIST 1 2))\" insufficienti.", "(X (LIST 1 2))"},
      {"(foreach 1 (list 1) (1+ 1))", "", "FOREACH:Operando 1 non valido", "<none>"},
      {"(foreach x \"ab\" (1+ 1))", "", "FOREACH:Operando \"ab\" non valido"},
      {"(foreach x (list 1) 5)", "", "FOREACH:Operando 5 non valido"},
      {"(setq n 0) (repeat 3 (setq n (1+ n)))", "3"},
      {"(repeat 0 1)", "nil"},
      {"(repeat -1 1)", "nil"},
      {"(setq r 2) (repeat r 1 2)", "2"},
      {"(repeat \"a\" 1)", "", "REPEAT:Operando \"a\" non valido"},
      {"(repeat 2.5 1)", "", "REPEAT:Operando 2.5 non valido"},
      {"(repeat 3)", "", "REPEAT:argomenti \"(3)\" insufficienti."},
      {"(setq i 0) (while (< i 5) (setq i (1+ i)))", "5"},
      {"(while nil 1)", "nil"},
      {"(while 5 1)", "", "WHILE:Operando 5 non valido"},
      {"(while t)", "", "WHILE:argomenti \"(T)\" insufficienti."},
      {"(quit) (strcat \"after\")", "after", "Quit.", "<none>"},
      {"(exit)", "", "Exit.", "<none>"},
  });
}

TEST_F(ControlTest, WhileStopsAfterTheBodyRanTenThousandAndOneTimes) {
  EXPECT_EQ(Run("(setq k 0) (while t (setq k (1+ k))) (strcat \"next\")"), "next");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Invalid loop counter");
  EXPECT_EQ(errors[0].cellText, "<none>");
  EXPECT_EQ(Run("k"), "10001");
}

TEST_F(ControlTest, ForeachVariableLivesForTheLoopOnly) {
  EXPECT_EQ(Run("(setq x \"outer\") (foreach x (list 1 2) (setq seen x)) (strcat x seen)"), "outer2");
  EXPECT_EQ(Cmm().EnvironmentCount(), 1);
  // An error inside the body pops the loop's environment as well.
  EXPECT_EQ(Run("(foreach y (list 1) (/ y 0))"), "");
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(Variable("y"), nullptr);
  EXPECT_EQ(Cmm().EnvironmentCount(), 1);
}

// The loop's environment is destroyed when the loop ends; the value it answers (here the loop
// variable's own value, a cell of that environment) must have left it first.
TEST_F(ControlTest, ForeachValueOutlivesTheLoopEnvironment) {
  TBvCell *result = core.EvalString("(foreach x (list \"a\" (list 1 \"b\")) (progn x))");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->AsString(), "(1 \"b\")");
  EXPECT_TRUE(result->Pool() && result->Pool()->IsResultPool());
  EXPECT_TRUE(result->Cdr()->Car()->Pool()->IsResultPool());
  // Inside a function, and as an argument of a later call in the same form.
  EXPECT_EQ(Run("(defun last-of (l) (foreach e l (if t e))) (strcat (last-of (list \"p\" \"q\")) \"!\")"),
            "q!");
  EXPECT_EQ(Run("(strcat (foreach e (list \"u\" \"v\") (progn e)) (foreach e (list \"w\") (cond (t e))))"),
            "vw");
  EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace fendrel::lisp::test
