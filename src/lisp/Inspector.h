// TBvLispInspector: the trace inspector. It attaches to a TBvLispCore, chains the core's
// events and keeps a readable history of the interpreter's activity: a line per traced call on
// entry and on exit, and the text the formulas print. The history is shown by the GUI, which
// binds a list widget to it through a sink; the configurator's data modules hold an inspector
// without a list, where it only chains the core's events.
//
// Lifetime: the inspector hands the core its own events back when it is destroyed, so it must
// go before its core (or be detached first).
#pragma once

#include "lisp/LispTypes.h"

#include <deque>
#include <functional>
#include <string>

namespace fendrel::lisp {

// One change of the history list, applied in order by the widget that shows it.
struct TBvHistoryEdit {
  enum class TKind { Add, ReplaceLast, DeleteFirst };
  TKind kind;
  std::string line; // the line added, or the new text of the last line
};
using TBvHistorySink = std::function<void(const TBvHistoryEdit &)>;

// Called on every traced call entry with the call form and the nesting depth.
using TBvBreakPoint = std::function<void(TBvCell *cell, int deep)>;

class TBvLispInspector {
public:
  TBvLispInspector() = default;
  ~TBvLispInspector();
  TBvLispInspector(const TBvLispInspector &) = delete;
  TBvLispInspector &operator=(const TBvLispInspector &) = delete;

  // The interpreter to attach to; takes effect with Loaded.
  TBvLispCore *LispCore() const { return core_; }
  void SetLispCore(TBvLispCore *core);

  // Maximum number of lines kept in the history; 0 becomes 999 when loaded.
  int HistorySize = 0;
  TBvBreakPoint BreakPoint;

  // The history list. Setting it only stores the sink; the list starts empty. Without one,
  // trace lines and printed text are not kept.
  void SetHistory(TBvHistorySink sink);
  bool HasHistory() const { return static_cast<bool>(history_); }
  // The widget bound as the history is going away: later lines are ignored.
  void RemoveHistory();
  const std::deque<std::string> &HistoryLines() const { return lines_; }
  // Stored only; the inspector writes nothing there.
  TBvHistorySink Stack;
  TBvHistorySink Heap;

  // Bytes of the cells in use: the result pools, the environments, the user functions and the
  // built-ins (0 without a core).
  int MemUsage() const;

  // Saves the core's events (BeforeEval, AfterEval, OnCompletion, OnPrint, OnError, OnCmd)
  // and installs the inspector's own for all but OnCmd; a HistorySize of 0 becomes 999.
  void Loaded();
  // Gives the core its saved events back and lets it go.
  void Detach();

  // The handlers Loaded installs on the core.
  void DoBeforeEval(TBvCell *cell);
  void DoAfterEval(TBvCell *cell);
  void DoCompletion(TBvCell *cell);
  void DoError(const std::string &message, TBvCell *cell);
  void DoPrint(const std::string &text);

private:
  struct TSavedEvents {
    std::function<void(TBvCell *)> beforeEval, afterEval, onCompletion;
    std::function<void(const std::string &)> onPrint;
    std::function<void(const std::string &, TBvCell *)> onError, onCmd;
  };

  void AddLine(std::string line);
  void ReplaceLastLine(std::string line);
  void KeepHistorySize();
  std::string Indent() const;

  TBvLispCore *core_ = nullptr;
  bool attached_ = false;
  TSavedEvents saved_;
  TBvHistorySink history_;
  std::deque<std::string> lines_;
};

} // namespace fendrel::lisp
