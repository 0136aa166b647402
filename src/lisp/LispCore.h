// TBvLispCore: the rule-language interpreter. It owns the cell memory (CMM), registers the
// built-ins, evaluates program texts and cell lists, turns every failure into a report through
// its events (nothing escapes EvalString, LoadString or EvalCells), and offers the debug pause.
// The configurator holds one per data module and registers its host functions on it.
//
// Entries nest: a host function, a timer or the debug pause may evaluate again while an
// evaluation runs. Only the outermost entry of the thread empties the result pool, pops the
// environments and destroys freed cells, so nothing an inner entry does pulls cells from
// under the suspended one.
#pragma once

#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/LispTypes.h"
#include "platform/DebugPause.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fendrel::lisp {

enum class TBvDebugState { dsDebugStarted, dsDebugStopped };

// The messages of the debug pause (the system's WM_USER+1 and WM_USER+2).
constexpr int kDebugStartMessage = 1025;
constexpr int kDebugStopMessage = 1026;

// Supplied by the GUI: how the debug pause reaches the application's event loop. Without one
// the pause does nothing.
using platform::IBvDebugPauseHost;

// One query slot of an interpreter; the database query functions derive their own. The
// interpreter only keeps the list.
class TBvQuerySlot {
public:
  virtual ~TBvQuerySlot() = default;
};

class TBvLispCore {
public:
  TBvLispCore();
  ~TBvLispCore();
  TBvLispCore(const TBvLispCore &) = delete;
  TBvLispCore &operator=(const TBvLispCore &) = delete;

  // --- events ---
  std::function<void(TBvCell *)> BeforeEval;   // raised before a call form is evaluated (tracing)
  std::function<void(TBvCell *)> AfterEval;    // raised with the value after it (tracing)
  std::function<void(TBvCell *)> OnCompletion; // last result of EvalString/LoadString (tracing)
  std::function<void(const std::string &)> OnPrint;
  // Every error message; the cell is a text cell of the result pool holding the printed form
  // of the offending cell, or null when there is none.
  std::function<void(const std::string &, TBvCell *)> OnError;
  std::function<void(const std::string &, TBvCell *)> OnCmd;
  std::function<void(TBvDebugState)> OnDebug;
  // Receives the warnings (no part of the system sets it).
  std::function<void(const std::string &)> WarningSink;

  // --- properties ---
  bool TraceEnabled() const { return traceEnabled_; }
  void SetTraceEnabled(bool enabled);
  bool Debugging() const { return debugging_; }
  // When set, defun and lambda keep an existing user function of the same name.
  bool RedefineDefunLock = false;
  void SetDebugPauseHost(IBvDebugPauseHost *host) { debugHost_ = host; }
  IBvDebugPauseHost *DebugPauseHost() const { return debugHost_; }

  TBvCellMemoryManager &CMM() { return *cmm_; }
  // Nesting of EvalCells (reset to 0 by every error report); the trace indents by it.
  int Depth() const { return depth_; }

  // --- entry points (no exception leaves them) ---
  // Evaluates every expression of the text; the last value, valid until the next evaluation.
  // With fullCollection a sweep and a parse-cache drop come first.
  TBvCell *EvalString(std::string_view text, bool fullCollection = false);
  // As EvalString for `load`: starts with a sweep and a parse-cache drop, applies no thresholds
  // and leaves the environments.
  TBvCell *LoadString(std::string_view text);
  // Evaluates the elements of a parse list in order; errors are reported per list.
  TBvCell *EvalCells(TBvCell *list);
  // What an outermost EvalString does first: the last evaluation's results given back, a sweep
  // once the garbage passes its threshold (always with fullCollection), the parse cache kept
  // within its bound and stale program readings forgotten. Host code that holds an evaluation
  // scope across several evaluations (a formula and the reading of its reply) calls it before
  // taking the scope, which makes the evaluations inside nested ones that keep everything:
  // without it every result of every such run would stay until the interpreter ends.
  // Does nothing while an evaluation is running.
  void PrepareOutermostEvaluation(bool fullCollection = false);

  // Names the text about to be evaluated (for warnings and the defined-function list).
  void SetSource(const std::string &name);
  const std::string &CurrentSource() const { return source_; }
  // Entries "NAME source" added by defun.
  std::vector<std::string> &DefinedFunctions() { return definedFunctions_; }
  // Source names, most recent first, each with its use counter.
  const std::vector<std::pair<std::string, int>> &Sources() const { return sources_; }

  // --- reports ---
  void Warning(const std::string &message);
  void EmitWarning(const std::string &text);
  const std::string &LastWarning() const { return lastWarning_; }
  // OnError (message, text cell) then the warning; anything raised there is swallowed.
  // Answers the void cell.
  TBvCell *ReportError(const std::string &message, const std::optional<std::string> &cellText);
  void Print(const std::string &text);

  // Sweep, then parse-cache drop.
  void GC();
  void RegisterHostFunction(std::string_view name, std::string_view help, TBvHostFunction fn);

  // --- debug pause ---
  // Posts the start message unless a pause runs (the built-in DebugStart).
  void DebugStart();
  // Posts the stop message while a pause runs (the built-in DebugStop).
  void DebugStop();
  // The pause's message handler: 1025 starts a pause (ignored during one), 1026 ends it
  // (ignored outside one).
  void HandleDebugMessage(int message);

  // Query slots of the database functions; created empty, never emptied by the interpreter.
  std::vector<std::unique_ptr<TBvQuerySlot>> &QuerySlots() { return querySlots_; }

private:
  struct TBuffers {
    std::string source;
    std::string expression;
  };
  void InitInterpreter();
  void DoneInterpreter();
  TBvCell *EvalText(std::string_view text, bool load, bool fullCollection);
  void PostDebugMessage(int message);

  std::unique_ptr<TBvCellMemoryManager> cmm_;
  bool traceEnabled_ = false;
  bool debugging_ = false;
  IBvDebugPauseHost *debugHost_ = nullptr;
  int depth_ = 0;
  // Set when a form ran out of memory; the outermost entry then frees what it built.
  bool evaluationOutOfMemory_ = false;
  std::string source_;
  std::vector<std::string> definedFunctions_;
  std::vector<std::pair<std::string, int>> sources_;
  std::string lastWarning_;
  std::deque<TBuffers> buffers_; // text buffers of the reader, one per entry nesting level
  std::shared_ptr<bool> alive_;  // lets posted debug messages see that the core is gone
  std::vector<std::unique_ptr<TBvQuerySlot>> querySlots_;
};

// The library's state at namespace scope is not reset with the program state: it is kept by
// the interpreters themselves, which own the state a test leaves behind. The current
// interpreter is cleared by its destructor; the counts of pauses and tracing interpreters are
// moved by the interpreters that pause or trace, up and down again, and reset on their own
// they would go below zero when such an interpreter ends; the epoch of user functions
// (Cell.h) only moves on, as a link made before it must never count as current again; the
// reader's whitespace (Reader.h) is one for every interpreter once the first is made; and the
// depths of nested reading, evaluation and printing are back at zero when each call returns.

// The interpreter that last entered EvalString or LoadString (null when destroyed); the
// reader, the checks and RaiseLispError warn through it.
TBvLispCore *CurrentCore();
void SetCurrentCore(TBvLispCore *core);
// True during a debug pause of any interpreter; sweeps do nothing meanwhile.
bool DebugPauseActive();
// Number of interpreters tracing (a fast test for the evaluator).
int TracingCores();

} // namespace fendrel::lisp
