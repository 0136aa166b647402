// The trace inspector: trace lines, printed text on the history lines, the history size, the
// break point, chaining of the core's events and giving them back.
#include "LispTestSupport.h"

#include "lisp/Inspector.h"

namespace fendrel::lisp::test {
namespace {

// A list widget as the GUI binds it: applies the inspector's edits.
struct TListWidget {
  void Apply(const TBvHistoryEdit &edit) {
    switch (edit.kind) {
    case TBvHistoryEdit::TKind::Add:
      lines.push_back(edit.line);
      break;
    case TBvHistoryEdit::TKind::ReplaceLast:
      lines.back() = edit.line;
      break;
    case TBvHistoryEdit::TKind::DeleteFirst:
      lines.erase(lines.begin());
      break;
    }
  }
  std::vector<std::string> lines;
};

class InspectorTest : public LispFixture {
protected:
  InspectorTest() {
    inspector.SetLispCore(&core);
    inspector.SetHistory([this](const TBvHistoryEdit &edit) { widget.Apply(edit); });
    inspector.Loaded();
  }
  std::vector<std::string> Lines() const {
    EXPECT_EQ(widget.lines,
              std::vector<std::string>(inspector.HistoryLines().begin(), inspector.HistoryLines().end()));
    return widget.lines;
  }

  TListWidget widget;
  TBvLispInspector inspector;
};

TEST_F(InspectorTest, PrintedTextBuildsTheHistoryLines) {
  EXPECT_EQ(inspector.HistorySize, 999);
  Run(R"((princ "a") (princ 1) (terpri) (print "b"))");
  // princ, terpri and print all continue the current line; only a quoted text ending in \n
  // opens one.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a 1 \\n \"b\"\\n "}));
  Run(R"((write-line "total\n") (princ "x") (write-line "\n") (princ "   "))");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a 1 \\n \"b\"\\n ", "\"total x ", "    "}));
  inspector.DoPrint("after blank");
  EXPECT_EQ(Lines().back(), "after blank "); // a blank last line is replaced
  inspector.DoPrint("plain\\n\"");
  EXPECT_EQ(Lines().back(), "\"plain\" ");
  // The saved print event still receives every text.
  EXPECT_EQ(printed.size(), 10u);
}

TEST_F(InspectorTest, HistoryKeepsTheLastLines) {
  inspector.HistorySize = 2;
  for (const char *text : {"\"one\\n\"", "\"two\\n\"", "\"three\\n\""})
    inspector.DoPrint(text);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"\"two ", "\"three "}));
}

TEST_F(InspectorTest, TraceLines) {
  auto five = TBvCell::Create(TBvCellType::Int);
  five->SetInteger(5);
  inspector.DoBeforeEval(five.get());
  EXPECT_TRUE(Lines().empty()); // only while tracing
  core.SetTraceEnabled(true);
  inspector.DoBeforeEval(five.get());
  inspector.DoAfterEval(nullptr);
  inspector.DoAfterEval(five.get());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"000 ->   5", "000 <-   5"}));

  widget.lines.clear();
  inspector.SetHistory([this](const TBvHistoryEdit &edit) { widget.Apply(edit); });
  std::vector<std::pair<std::string, int>> breaks;
  inspector.BreakPoint = [&](TBvCell *cell, int deep) { breaks.emplace_back(ToQuotedString(cell), deep); };
  core.EvalString(R"((strcat "a" (itoa 1)))");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"001 ->      (STRCAT \"a\" (ITOA 1))", "001 ->      (ITOA 1)",
                                               "001 <-      \"1\"", "001 <-      \"a1\""}));
  EXPECT_EQ(breaks,
            (std::vector<std::pair<std::string, int>>{{"(STRCAT \"a\" (ITOA 1))", 1}, {"(ITOA 1)", 1}}));
  core.SetTraceEnabled(false);
}

TEST_F(InspectorTest, ChainsTheCoreEventsAndGivesThemBack) {
  std::vector<std::string> seen;
  TBvLispCore other;
  other.OnPrint = [&](const std::string &text) { seen.push_back("print " + text); };
  other.OnError = [&](const std::string &message, TBvCell *) { seen.push_back("error " + message); };
  other.BeforeEval = [&](TBvCell *) { seen.push_back("before"); };
  other.AfterEval = [&](TBvCell *) { seen.push_back("after"); };
  other.OnCompletion = [&](TBvCell *c) { seen.push_back("done " + AsString(c)); };
  {
    // Without a history list the inspector only chains.
    TBvLispInspector chained;
    chained.SetLispCore(&other);
    chained.Loaded();
    chained.Loaded(); // a second call changes nothing
    other.SetTraceEnabled(true);
    other.EvalString(R"((princ "p") (strlen 5))");
    EXPECT_EQ(chained.MemUsage() % TBvCellMemoryManager::CellSize(), 0);
    EXPECT_GT(chained.MemUsage(), 0);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"before", "print p", "after", "before",
                                            "error STRLEN:Operando 5 non valido in (5)", "done "}));
  // The inspector is gone: the core has its own events again.
  seen.clear();
  other.EvalString(R"((princ "q"))");
  EXPECT_EQ(seen, (std::vector<std::string>{"before", "print q", "after", "done "}));
  other.SetTraceEnabled(false);
}

TEST_F(InspectorTest, RemovedHistoryIsNoLongerWritten) {
  Run(R"((princ "kept"))");
  inspector.RemoveHistory();
  Run(R"((princ "ignored"))");
  EXPECT_TRUE(inspector.HistoryLines().empty());
  EXPECT_EQ(widget.lines, (std::vector<std::string>{"kept "}));
  EXPECT_EQ(printed.size(), 2u);
}

} // namespace
} // namespace fendrel::lisp::test
