// Faults the interpreter must survive: cells freed while an evaluation still uses them,
// re-entrant evaluation, parse trees of popped environments, errors that outlive their cell,
// and recursion without bound. These tests are meant to run under AddressSanitizer.
#include "LispTestSupport.h"

#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispError.h"
#include "lisp/Reader.h"

#include <deque>
#include <functional>

namespace fendrel::lisp::test {
namespace {

// Host functions reach their test through these pointers (host functions are plain functions).
TBvLispCore *g_core = nullptr;
TBvLispCore *g_other = nullptr;
std::string g_nestedText;

TBvCell *HostNested(TBvCell *) { return g_core->EvalString(g_nestedText); }
TBvCell *HostFail(TBvCell *args) { RaiseLispError("bad value", Eval(args->Car())); }
TBvCell *HostPause(TBvCell *) {
  g_core->HandleDebugMessage(kDebugStartMessage);
  return TCell();
}

class FaultTest : public LispFixture {
protected:
  FaultTest() {
    g_core = &core;
    core.RegisterHostFunction("nested", "", &HostNested);
    core.RegisterHostFunction("fail", "", &HostFail);
    core.RegisterHostFunction("pause", "", &HostPause);
  }
  ~FaultTest() override { g_core = nullptr; }
};

TEST_F(FaultTest, TopLevelDefunDropsTheCacheOfTheTreeItRunsIn) {
  // The tree of the progn is freed by the defun while the progn still walks it.
  TBvCell *result = core.EvalString("(progn (defun f () 1) (strcat \"a\" \"b\") \"after\")");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->AsString(), "after"); // the result outlives the dropped tree
  EXPECT_EQ(Cmm().DeferredCount(), 0u);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Run("(f)"), "1");
}

TEST_F(FaultTest, FunctionThatRedefinesItselfKeepsRunningItsBody) {
  Run("(defun f (x) (defun f (x) \"second\") (strcat x \"-\" x))");
  EXPECT_EQ(Run("(f \"first\")"), "first-first");
  EXPECT_EQ(Run("(f \"x\")"), "second");
  EXPECT_TRUE(errors.empty());
}

TEST_F(FaultTest, NestedLambdaReplacesTheRunningOne) {
  Run("(lambda (x) (lambda (y) (strcat y \"!\")) (strcat x \" still running\"))");
  EXPECT_EQ(Run("(lambdaref \"outer\")"), "outer still running");
  EXPECT_EQ(Run("(lambdaref \"inner\")"), "inner!");
  EXPECT_TRUE(errors.empty());
}

TEST_F(FaultTest, ReentrantEvalStringLeavesTheOuterEvaluationAlone) {
  // The inner text frees, sweeps and defines while the outer strcat holds its result cell.
  g_nestedText = "(setq t1 1) (setq t1 \"s\") (defun h () 2) (strcat \"in\" \"ner\")";
  EXPECT_EQ(Run("(strcat (strcat \"x\" \"y\") (nested) (strcat \"!\"))"), "xyinner!");
  EXPECT_EQ(Run("(h)"), "2");
  // Inside a user function the inner evaluation must not pop the function's environment.
  g_nestedText = "(strcat \"n\")";
  EXPECT_EQ(Run("(defun g (p) (nested) (strcat p \"+\" p)) (g \"v\")"), "v+v");
  EXPECT_EQ(Cmm().EnvironmentCount(), 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(FaultTest, TreeParsedInAFunctionEnvironmentIsNotCached) {
  g_nestedText = "(strcat p \"!\")";
  EXPECT_EQ(Run("(defun f (p) (nested)) (f \"arg\")"), "arg!");
  EXPECT_EQ(Cmm().FindParse("( strcat p \"!\" )"), nullptr);
  // The same text at top level is parsed afresh against the global environment.
  EXPECT_EQ(Run("(strcat p \"!\")"), "nil!");
  EXPECT_NE(Cmm().FindParse("( strcat p \"!\" )"), nullptr);
}

TEST_F(FaultTest, ErrorsCarryTheTextOfTheirCell) {
  // The offending cell is a value of the function's environment, gone when the error is reported.
  EXPECT_EQ(Run("(defun f (v) (fail v)) (f \"val\") (strcat \"later\")"), "later");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "bad value");
  EXPECT_EQ(errors[0].cellText, "\"val\"");
  EXPECT_EQ(Cmm().EnvironmentCount(), 1);
}

TEST_F(FaultTest, DebugPauseInsideAnEvaluationServesOtherEvaluations) {
  struct Host : IBvDebugPauseHost {
    void Post(std::function<void()> call) override { call(); }
    void Wait() override { whileWaiting(); }
    void Resume() override {}
    std::function<void()> whileWaiting;
  } host;
  std::string timerResult;
  host.whileWaiting = [&] {
    // A timer fires while the formula waits in the pause.
    timerResult = AsString(core.EvalString("(setq z 1) (setq z \"s\") (strcat \"timer\")", true));
    core.DebugStop();
  };
  core.SetDebugPauseHost(&host);
  EXPECT_EQ(Run("(defun f (a) (pause) (strcat a (strcat \"b\" \"c\"))) (strcat (strcat \"x\") (f \"a\"))"),
            "xabc");
  EXPECT_EQ(timerResult, "timer");
  EXPECT_FALSE(core.Debugging());
  core.SetDebugPauseHost(nullptr);
}

TEST_F(FaultTest, RecursionWithoutEndIsAnErrorNotACrash) {
  EXPECT_EQ(Run("(defun r (n) 0) (defun r (n) (r n)) (r 1) (strcat \"next\")"), "next");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Errore di eccezione");
  EXPECT_EQ(EvalNesting(), 0);
  EXPECT_EQ(Cmm().EnvironmentCount(), 1);
}

TEST_F(FaultTest, LongAndDeepListsAreWalkedWithoutRecursion) {
  // A chain of 300000 links and a list nested 50000 levels deep.
  TBvCell *chain = Cmm().NewCell(TBvCellType::List);
  chain->SetCar(Cmm().NewCell(TBvCellType::Int));
  TBvCell *last = chain;
  for (int i = 0; i < 300000; ++i) {
    TBvCell *link = Cmm().NewCell(TBvCellType::ListChain);
    link->SetCar(Cmm().NewCell(TBvCellType::Int));
    last->SetCdr(link);
    last = link;
  }
  TBvCell *deep = Cmm().NewCell(TBvCellType::List);
  TBvCell *inner = deep;
  for (int i = 0; i < 50000; ++i) {
    TBvCell *next = Cmm().NewCell(TBvCellType::List);
    inner->SetCar(next);
    inner = next;
  }
  inner->SetCar(Cmm().NewCell(TBvCellType::Int));

  for (TBvCell *tree : {chain, deep}) {
    TBvCell *copy = Cmm().NewResultCell(TBvCellType::Nil);
    CopyCellTree(&Cmm(), tree, copy);
    EXPECT_EQ(CellListLength(copy), CellListLength(tree));
    EXPECT_FALSE(copy->AsString().empty());
    if (tree == chain)
      EXPECT_TRUE(CellsEqual(&Cmm(), copy, tree, nullptr));
    else
      EXPECT_THROW(CellsEqual(&Cmm(), copy, tree, nullptr), ELispError);
    const int garbage = Cmm().GlobalEnvironment().GarbageCount();
    Cmm().MarkGarbage(tree, -1);
    EXPECT_GT(Cmm().GlobalEnvironment().GarbageCount(), garbage + 50000);
  }
  const int live = Cmm().GlobalEnvironment().LiveCount();
  Cmm().Sweep();
  EXPECT_LT(Cmm().GlobalEnvironment().LiveCount(), live - 600000);
  EXPECT_EQ(Cmm().ResultPool().SlotCount(), 0);
}

TEST_F(FaultTest, ValuesSurviveASweepThatFollowsTheirRebinding) {
  // An argument already evaluated stays valid when a later argument rebinds and collects.
  g_nestedText = "(setq a \"new\")";
  core.RegisterHostFunction("collect", "", [](TBvCell *) -> TBvCell * {
    g_core->CMM().Sweep();
    return nullptr;
  });
  EXPECT_EQ(Run("(setq a \"old\") (defun two (x y) x) (strcat (two a (progn (setq a 1) (collect))))"), "old");
  EXPECT_EQ(Run("a"), "1");
}

TEST_F(FaultTest, EvaluationOnAnotherInterpreterKeepsTheCellsInUse) {
  // Host functions may answer cells of another interpreter and evaluate on it (a formula that
  // calls a formula of the configurator's interpreter).
  TBvLispCore other;
  g_other = &other;
  core.RegisterHostFunction("otherstr", "", [](TBvCell *) -> TBvCell * {
    TBvCell *c = g_other->CMM().NewResultCell(TBvCellType::Str);
    c->Text = "kept";
    return c;
  });
  core.RegisterHostFunction("othereval", "",
                            [](TBvCell *) { return g_other->EvalString("(strcat \"o\")", true); });
  EXPECT_EQ(Run("(equal (otherstr) (progn (othereval) \"kept\"))"), "T");
  EXPECT_EQ(Run("(strcat (otherstr) (othereval))"), "kepto");
  SetCurrentCore(&core);
  g_other = nullptr;
}

} // namespace
} // namespace fendrel::lisp::test
