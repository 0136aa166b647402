// Evaluation: entry points, calls, user functions, error capture, warnings, the debug pause
// and the handful of built-ins the evaluator relies on.
#include "LispTestSupport.h"

#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispError.h"
#include "lisp/builtins/BuiltinTable.h"

#include <deque>
#include <functional>

namespace fendrel::lisp::test {
namespace {

class EvalTest : public LispFixture {};

// Each top-level form runs on its own. The division error is recorded with its form wrapped in a
// list as cell text, and the text still answers 3 from the last form.
TEST_F(EvalTest, AnErrorEndsOnlyItsOwnForm) {
  TBvCell *result = core.EvalString("(car (quote (1 2))) (/ 1 0) (+ 1 2)");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Type(), TBvCellType::Int);
  EXPECT_EQ(result->IntValue(), 3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Floating point division by zero");
  EXPECT_EQ(errors[0].cellText, "((/ 1 0))");
  // The unknown function ends only its own form, so a and b are both set.
  EXPECT_EQ(Run("(setq a 1) (undefined 2) (setq b 2) b"), "2");
  EXPECT_EQ(Variable("a")->BoundValue()->IntValue(), 1);
}

TEST_F(EvalTest, ErrorsAreReportedWithTheirTexts) {
  struct Case {
    const char *text;
    const char *message;
    const char *cellText;
  } cases[] = {
      {"(setq x 5) (x 1)", "Funzione (X 1) sconosciuta", "(X 1)"},
      {"(defun two (a b) 1) (two 1 2 3)", "TWO:numero di argomenti errato", "TWO"},
      {"(setq a 1 b)", "SETQ:Operando (A 1 B) non valido", "<none>"},
      {"(+ 2147483647 1)", "Errore di eccezione", "((+ 2147483647 1))"},
      {"(+ 1 \"a\")", "ADD:Operando \"a\" non valido in (1 \"a\")", "<none>"},
      {"(+)", "ADD:Operando nil non valido", "<none>"},
      {"(if 1)", "IF:numero di argomenti errato : \"(1)\"", "(1)"},
      {"(defun f)", "DEFUN:numero di argomenti errato : \"(F)\"", "(F)"},
      {"(= 1)", "=:argomenti \"(1)\" insufficienti.", "(1)"},
  };
  for (const Case &c : cases) {
    // Cleared for each case, so each text must raise exactly one error.
    errors.clear();
    EXPECT_EQ(Run(c.text), "") << c.text;
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_EQ(errors[0].message, c.message) << c.text;
    EXPECT_EQ(errors[0].cellText, c.cellText) << c.text;
  }
  // Depth back at 0 shows that every error fully unwound the evaluation.
  EXPECT_EQ(core.Depth(), 0);
}

// A list whose head is not a symbol evaluates to itself, and the empty list gives nil, with no
// errors.
TEST_F(EvalTest, DataListsEvaluateToThemselves) {
  EXPECT_EQ(Run("(1 2 3)"), "(1 2 3)");
  EXPECT_EQ(Run("((1) 2)"), "((1) 2)");
  EXPECT_EQ(Run("()"), "nil");
  EXPECT_TRUE(errors.empty());
}

TEST_F(EvalTest, ParametersAndLocalsLiveForOneCall) {
  // Names after / are locals: c starts unbound inside the call, and a, b and c are all gone
  // afterwards, together with the call's environment.
  EXPECT_EQ(Run("(defun f (a b / c) (strcat a b (if c \"bound\" \"unbound\"))) (f \"x\" \"y\")"),
            "xyunbound");
  for (const char *name : {"a", "b", "c"})
    EXPECT_EQ(Variable(name), nullptr) << name;
  EXPECT_EQ(Cmm().EnvironmentCount(), 1);
  // Locals shadow globals of the same name for the call only.
  EXPECT_EQ(Run("(setq c \"g\") (defun h (/ c) (setq c \"l\") c) (strcat (h) c)"), "lg");
}

// A Real whose value is whole is stored as Int, so 0.5 + 0.5 gives Int 1 and 2.5 * 4 gives Int 10.
// 50000 * 50000 exceeds 32 bits and stays Real. A single argument to - comes back unchanged, not
// negated.
TEST_F(EvalTest, ArithmeticKeepsIntegersWhole) {
  struct Case {
    const char *text;
    TBvCellType type;
    const char *printed;
  } cases[] = {
      {"(+ 0.1 0.2)", TBvCellType::Real, "0.3"}, {"(+ 0.5 0.5)", TBvCellType::Int, "1"},
      {"(* 2.5 4)", TBvCellType::Int, "10"},     {"(* 50000 50000)", TBvCellType::Real, "2500000000"},
      {"(/ 1 2)", TBvCellType::Real, "0.5"},     {"(/ 4 2)", TBvCellType::Int, "2"},
      {"(- 5)", TBvCellType::Int, "5"},          {"(- 10 2 3)", TBvCellType::Int, "5"},
      {"(+ 1.5 1.5)", TBvCellType::Int, "3"},
  };
  for (const Case &c : cases) {
    TBvCell *r = core.EvalString(c.text);
    ASSERT_NE(r, nullptr) << c.text;
    EXPECT_EQ(r->Type(), c.type) << c.text;
    EXPECT_EQ(r->AsString(), c.printed) << c.text;
  }
  // The comma separator reaches every printed number, including the ones strcat converts.
  platform::RegionalSettings comma;
  comma.decimalSeparator = ",";
  platform::SetCurrentRegionalSettings(comma);
  EXPECT_EQ(Run("(/ 1 4)"), "0,25");
  EXPECT_EQ(Run("(strcat \"x\" (/ 1 2))"), "x0,5");
  EXPECT_EQ(Run("(+ 1.5 1)"), "2,5"); // the reader always reads "."
}

// = compares case-sensitively and answers nil for mixed types. The third argument of equal is a
// tolerance: 1.5 and 1.55 differ by 0.05, which is within 0.1. For strings, a third argument of 0
// makes the match ignore case.
TEST_F(EvalTest, ComparisonAndEquality) {
  struct Case {
    const char *text;
    const char *printed;
  } cases[] = {
      {"(= 1 1)", "T"},
      {"(= 1 1.5)", "nil"},
      {"(= \"a\" \"a\")", "T"},
      {"(= \"a\" \"A\")", "nil"},
      {"(= nil nil)", "T"},
      {"(= 1 \"a\")", "nil"},
      {"(equal 1.5 1.55 0.1)", "T"},
      {"(equal \"abc\" \"ABC\")", "nil"},
      {"(equal \"abc\" \"ABC\" 0)", "T"},
      {"(equal 1 1)", "T"},
      {"(equal '(1 (2)) '(1 (2)))", "T"},
      {"(equal '(1 2) '(1 3))", "nil"},
      {"(equal 'a 'a)", "nil"}, // symbols are never equal
  };
  for (const Case &c : cases)
    EXPECT_EQ(Run(c.text), c.printed) << c.text;
  EXPECT_TRUE(errors.empty());
}

TEST_F(EvalTest, TypicalRuleFormula) {
  // When no clause matches, cond answers nil.
  const char *formula =
      "(cond ((= TIPO \"A\") (strcat \"X\" COL)) ((= TIPO \"B\") \"Y\") ((= TIPO \"C\") \"Z\"))";
  Run("(setq TIPO \"A\" COL \"16\")");
  EXPECT_EQ(Run(formula), "X16");
  Run("(setq TIPO \"B\")");
  EXPECT_EQ(Run(formula), "Y");
  Run("(setq TIPO \"Q\")");
  EXPECT_EQ(Run(formula), "nil");
  EXPECT_EQ(Run("(strcat \"ab\" 1 \"c\")"), "ab1c");
  EXPECT_EQ(Run("(strcat)"), "");
  EXPECT_EQ(Run("(progn 1 2 3)"), "3");
  EXPECT_EQ(Run("(if nil 1)"), "nil");
}

TEST_F(EvalTest, SetqBindsNilOnlyWhenTheVariableExists) {
  // setq to nil does not create a missing variable. On an existing variable it keeps the variable,
  // which then reads nil.
  Run("(setq a nil)");
  EXPECT_EQ(Variable("a"), nullptr);
  Run("(setq a 1) (setq a nil)");
  ASSERT_NE(Variable("a"), nullptr);
  EXPECT_EQ(Run("a"), "nil");
  // Rebinding through setq keeps the value cell for the same kind.
  Run("(setq n 1)");
  TBvCell *cell = Variable("n")->BoundValue();
  Run("(setq n 2)");
  EXPECT_EQ(Variable("n")->BoundValue(), cell);
  EXPECT_EQ(Run("n"), "2");
}

TEST_F(EvalTest, SetqOfAFunctionSharesItsBody) {
  // After setq g f, g calls the same body as f.
  EXPECT_EQ(Run("(defun f (x) (strcat x x)) (setq g f) (g \"a\")"), "aa");
  Run("(defun f (x) x)"); // g keeps the shared body
  EXPECT_EQ(Run("(g \"b\")"), "bb");
  EXPECT_EQ(Run("(f \"c\")"), "c");
}

// Each evaluated text leaves one parse-cache record, keyed by its tokens separated by spaces.
// Evaluating with the second argument true leaves only the record of the text just read, and
// LoadString drops the earlier strcat record as well.
TEST_F(EvalTest, LoadAndFullCollectionDropTheParseCache) {
  Run("(setq a 1)");
  EXPECT_EQ(Cmm().ParseCacheRecordCount(), 1u);
  EXPECT_EQ(AsString(core.EvalString("(strcat a)", true)), "1");
  EXPECT_EQ(Cmm().ParseCacheRecordCount(), 1u); // only the text just read
  EXPECT_EQ(Cmm().FindParse("( setq a 1 )"), nullptr);
  EXPECT_EQ(AsString(core.LoadString("(setq b 2) (+ a b)")), "3");
  EXPECT_EQ(Cmm().FindParse("( strcat a )"), nullptr);
}

TEST_F(EvalTest, RedefineLockKeepsTheFirstDefinition) {
  // With the lock set, a second defun of the same name is ignored and the first body stays.
  core.RedefineDefunLock = true;
  EXPECT_EQ(Run("(defun f () 1) (defun f () 2) (f)"), "1");
  core.RedefineDefunLock = false;
  EXPECT_EQ(Run("(defun f () 3) (f)"), "3");
}

// A warning equal to the last one is dropped, so the second A is lost but the A after B is kept.
// Each recorded warning gets the source prefix.
TEST_F(EvalTest, WarningsRepeatOnlyAfterAnotherOne) {
  core.SetSource("formula");
  core.Warning("A");
  core.Warning("A");
  core.Warning("B");
  core.Warning("A");
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], "LispWarning(formula): A");
  EXPECT_EQ(warnings[1], "LispWarning(formula): B");
  EXPECT_EQ(core.LastWarning(), "LispWarning(formula): A");
}

// Sources holds each name once, with a count of how often it was set. F1, defined twice under
// source one, is listed once as its name and source.
TEST_F(EvalTest, SourcesAndDefinedFunctionsAreRecorded) {
  core.SetSource("one");
  core.SetSource("two");
  core.SetSource("one");
  ASSERT_EQ(core.Sources().size(), 2u);
  EXPECT_EQ(core.Sources()[0], (std::pair<std::string, int>{"one", 2}));
  Run("(defun f1 () 1) (defun f1 () 2)");
  ASSERT_EQ(core.DefinedFunctions().size(), 1u);
  EXPECT_EQ(core.DefinedFunctions()[0], "F1 one");
}

TEST_F(EvalTest, LambdaDefinesTheAnonymousFunction) {
  // lambda stores one anonymous function that lambdaref calls, and a later lambda replaces it.
  EXPECT_EQ(Run("(lambda (x) (strcat x \"?\")) (lambdaref \"a\")"), "a?");
  Run("(lambda (x) (strcat x \"!\"))");
  EXPECT_EQ(Run("(lambdaref \"a\")"), "a!");
}

TEST_F(EvalTest, EvaluatingAFunctionGivesItsParametersAndBody) {
  Run("(defun f (x) (strcat x))");
  // A function symbol evaluates to its parameter list followed by its list of body forms, all
  // upper-cased.
  EXPECT_EQ(AsString(core.EvalString("f")), "((X) ((STRCAT X)))");
}

TEST_F(EvalTest, ExternalCommandsCallTheirMethodAndOnCmd) {
  int runs = 0;
  std::string seen;
  TBvCell *cmd = Cmm().NewCell(TBvCellType::ExtCmd);
  cmd->Text = "REDRAW";
  // The callback gets the object pointer given here, so each run increments runs.
  cmd->SetExtCommand([](void *object, TBvCell *) { ++*static_cast<int *>(object); }, &runs);
  core.OnCmd = [&](const std::string &name, TBvCell *) { seen = name; };
  // Evaluating the command runs its callback, then calls OnCmd with its name, and answers the void
  // cell.
  EXPECT_EQ(Eval(cmd), VoidCell());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen, "REDRAW");
  // The lower-case atom finds the command named REDRAW, and the void result prints empty.
  EXPECT_EQ(Run("redraw"), ""); // found by name as an atom
  EXPECT_EQ(runs, 2);
}

TEST_F(EvalTest, TraceEventsSurroundEveryCall) {
  std::vector<std::string> trace;
  core.BeforeEval = [&](TBvCell *c) { trace.push_back("-> " + ToQuotedString(c)); };
  core.AfterEval = [&](TBvCell *c) { trace.push_back("<- " + ToQuotedString(c)); };
  TBvCell *completed = nullptr;
  core.OnCompletion = [&](TBvCell *c) { completed = c; };
  Run("(+ 1 2)");
  // Without SetTraceEnabled, the hooks are never called.
  EXPECT_TRUE(trace.empty());
  core.SetTraceEnabled(true);
  TBvCell *r = core.EvalString("(+ 1 (+ 2 3))");
  EXPECT_EQ(completed, r);
  // BeforeEval sees calls outer first and AfterEval sees results inner first. OnCompletion gets
  // the same cell that EvalString answers.
  EXPECT_EQ(trace, (std::vector<std::string>{"-> (+ 1 (+ 2 3))", "-> (+ 2 3)", "<- 5", "<- 6"}));
}

TEST_F(EvalTest, RegistrationTableHasEveryBuiltInInOrder) {
  const auto &table = BuiltinTable();
  // These rows check the table's order at fixed positions.
  EXPECT_STREQ(table[0].name, "=");
  EXPECT_STREQ(table[36].help, "(zorop arg)");
  EXPECT_STREQ(table[43].help, "(setq symbol value...");
  EXPECT_STREQ(table[116].name, "DebugStop");
  // Registered primitives keep table order in the SUBR pool, names upper-cased, help stored.
  int last = -1;
  for (const TBvBuiltin &row : table) {
    // Rows without a function are skipped by this check.
    if (!row.fn) continue;
    TBvCell *cell = Cmm().Lookup(row.name, kLookupSubr);
    ASSERT_NE(cell, nullptr) << row.name;
    EXPECT_EQ(cell->Help(), row.help);
    // Strictly rising pool indexes show that registration follows table order.
    EXPECT_GT(cell->PoolIndex(), last);
    last = cell->PoolIndex();
  }
  EXPECT_TRUE(Cmm().SubrPool().Permanent());
  EXPECT_TRUE(Cmm().TypePool().Permanent());
  EXPECT_EQ(Run("(strcat pi)"), "3.14159265358979");
  EXPECT_EQ(Run("release"), "2.0");
  EXPECT_EQ(Run("REAL"), "nil"); // type constants evaluate to nil
}

// A debug host that records what it is asked and runs a script while it waits.
class ScriptedDebugHost : public IBvDebugPauseHost {
public:
  // Queues the call for Wait or RunPosted instead of running it.
  void Post(std::function<void()> call) override { posted.push_back(std::move(call)); }
  // Runs the script first, so a script that stops the pause ends Wait before any queued call is
  // served.
  void Wait() override {
    ++waits;
    resumed = false;
    if (whileWaiting) whileWaiting();
    // Serve posted events until resumed (or, with quitting set, leave as if the app quit).
    while (!resumed && !quitting && !posted.empty())
      RunPosted();
  }
  void Resume() override { resumed = true; }
  void RunPosted() {
    // The call leaves the queue before it runs, so any calls it posts are served after it.
    auto call = std::move(posted.front());
    posted.pop_front();
    call();
  }
  std::deque<std::function<void()>> posted;
  std::function<void()> whileWaiting;
  bool resumed = false;
  bool quitting = false;
  int waits = 0;
};

// Without a host, starting a pause does nothing and reports no state.
TEST_F(EvalTest, DebugPauseIsANoOpWithoutAHost) {
  std::vector<TBvDebugState> states;
  core.OnDebug = [&](TBvDebugState s) { states.push_back(s); };
  core.DebugStart();
  core.HandleDebugMessage(kDebugStartMessage);
  EXPECT_FALSE(core.Debugging());
  EXPECT_TRUE(states.empty());
}

TEST_F(EvalTest, DebugPauseStartsAndStopsThroughTheEventLoop) {
  ScriptedDebugHost host;
  core.SetDebugPauseHost(&host);
  std::vector<TBvDebugState> states;
  core.OnDebug = [&](TBvDebugState s) { states.push_back(s); };
  core.HandleDebugMessage(kDebugStopMessage); // outside a pause: ignored
  EXPECT_TRUE(states.empty());

  // DebugStart only posts the pause. Running the posted call enters the pause, and Wait runs the
  // script inside it.
  core.DebugStart();
  ASSERT_EQ(host.posted.size(), 1u);
  host.whileWaiting = [&] {
    EXPECT_TRUE(core.Debugging());
    EXPECT_TRUE(DebugPauseActive());
    core.HandleDebugMessage(kDebugStartMessage); // a second start during the pause: ignored
    core.DebugStart();                           // not posted during a pause
    EXPECT_TRUE(host.posted.empty());
    core.DebugStop();
  };
  host.RunPosted();
  EXPECT_EQ(host.waits, 1);
  EXPECT_FALSE(core.Debugging());
  EXPECT_FALSE(DebugPauseActive());
  EXPECT_EQ(states,
            (std::vector<TBvDebugState>{TBvDebugState::dsDebugStarted, TBvDebugState::dsDebugStopped}));
  // The host lives on this stack frame, so the core must drop it before the test returns.
  core.SetDebugPauseHost(nullptr);
}

// With quitting set, Wait returns without Resume. The pause still ends and reports both its start
// and its stop.
TEST_F(EvalTest, DebugPauseEndsWhenTheApplicationQuits) {
  ScriptedDebugHost host;
  host.quitting = true;
  core.SetDebugPauseHost(&host);
  std::vector<TBvDebugState> states;
  core.OnDebug = [&](TBvDebugState s) { states.push_back(s); };
  core.HandleDebugMessage(kDebugStartMessage);
  EXPECT_FALSE(core.Debugging());
  EXPECT_FALSE(DebugPauseActive());
  EXPECT_EQ(states.size(), 2u);
  core.SetDebugPauseHost(nullptr);
}

TEST_F(EvalTest, SweepsWaitWhileAPauseRuns) {
  ScriptedDebugHost host;
  core.SetDebugPauseHost(&host);
  TBvCell *x = Cmm().FindOrCreate("X", TBvCellType::Sym, true);
  auto one = TBvCell::Create(TBvCellType::Int);
  auto text = TBvCell::Create(TBvCellType::Str);
  // Replacing the Int with a Str leaves the old value cell as garbage.
  x->AssignValue(one.get());
  x->AssignValue(text.get());
  host.whileWaiting = [&] {
    // A collection during the pause keeps the garbage, and the one after the pause sweeps it to 0.
    core.GC();
    EXPECT_EQ(Cmm().GlobalEnvironment().GarbageCount(), 1);
    core.DebugStop();
  };
  core.HandleDebugMessage(kDebugStartMessage);
  core.GC();
  EXPECT_EQ(Cmm().GlobalEnvironment().GarbageCount(), 0);
  core.SetDebugPauseHost(nullptr);
}

// The interpreter owns its query slots: evaluation leaves their count at 3, and destroying the
// interpreter destroys the one slot object that was set.
TEST_F(EvalTest, QuerySlotsBelongToTheInterpreter) {
  struct Slot : TBvQuerySlot {
    explicit Slot(int *d) : destroyed(d) {}
    ~Slot() override { ++*destroyed; }
    int *destroyed;
  };
  int destroyed = 0;
  {
    TBvLispCore other;
    EXPECT_TRUE(other.QuerySlots().empty());
    other.QuerySlots().resize(3);
    other.QuerySlots()[2] = std::make_unique<Slot>(&destroyed);
    other.EvalString("(+ 1 2)", true);
    EXPECT_EQ(other.QuerySlots().size(), 3u);
  }
  EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace fendrel::lisp::test
