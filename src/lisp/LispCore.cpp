/*
 * Implements the interpreter's entry points, error reports, collection and debug pause, together
 * with the process-wide current core and counters. EvalText is the shared path of EvalString and
 * LoadString. It prepares memory, copies the text into a buffer for its nesting level, and runs
 * each expression through EvalCells, replaying cached parse trees when the same text was read
 * before. It then settles the result through the evaluation scope and frees the result pool after
 * an out-of-memory failure. EvalText and EvalCells catch every exception and turn it into
 * ReportError, which answers the void cell. The debug pause runs on messages posted to the host
 * and handled by HandleDebugMessage.
 */
#include "lisp/LispCore.h"

#include "lisp/Eval.h"
#include "lisp/LispError.h"
#include "lisp/LispMessages.h"
#include "lisp/Reader.h"
#include "lisp/builtins/BuiltinTable.h"

#include <algorithm>
#include <new>

namespace fendrel::lisp {

namespace {

// Set by every EvalText; cleared only by the destructor of the core it names.
TBvLispCore *g_currentCore = nullptr;
// One count per core in a pause, moved by HandleDebugMessage and the destructor.
int g_debugPauses = 0;
// Moved only by SetTraceEnabled when the state changes, so each tracing core counts once.
int g_tracingCores = 0;

} // namespace

TBvLispCore *CurrentCore() { return g_currentCore; }
void SetCurrentCore(TBvLispCore *core) { g_currentCore = core; }
bool DebugPauseActive() { return g_debugPauses > 0; }
int TracingCores() { return g_tracingCores; }

// PostDebugMessage hands weak copies of alive_ to posted tasks; once the core is destroyed they
// find it expired.
TBvLispCore::TBvLispCore() : alive_(std::make_shared<bool>(true)) { InitInterpreter(); }

TBvLispCore::~TBvLispCore() {
  DoneInterpreter();
  // Gives back this core's share of the global tracing and pause counts, so they do not stay
  // raised after it ends.
  SetTraceEnabled(false);
  if (debugging_) {
    debugging_ = false;
    --g_debugPauses;
  }
  if (g_currentCore == this) g_currentCore = nullptr;
}

void TBvLispCore::InitInterpreter() {
  cmm_ = std::make_unique<TBvCellMemoryManager>(this);
  source_.clear();
  lastWarning_.clear();
  InstallReaderWhitespace();
  RegisterBuiltins(*this);
  static constexpr std::pair<const char *, TBvCellType> kTypeConstants[] = {
      {"INT", TBvCellType::Int}, {"REAL", TBvCellType::Real}, {"STR", TBvCellType::Str},
      {"SYM", TBvCellType::Sym}, {"LIST", TBvCellType::List}, {"LISTCHAIN", TBvCellType::ListChain},
      {"REF", TBvCellType::Ref}, {"PAIR", TBvCellType::Pair}};
  // Each type name becomes a constant holding the type's numeric code.
  for (const auto &[name, type] : kTypeConstants)
    cmm_->DefineTypeConstant(name, "", static_cast<std::uint8_t>(type));
  TBvCell *pi = cmm_->GlobalEnvironment().NewCell(TBvCellType::Real);
  pi->SetReal(3.141592653589793);
  cmm_->SetGlobalSymbol("PI", "", pi);
  TBvCell *release = cmm_->GlobalEnvironment().NewCell(TBvCellType::Str);
  release->SetString("2.0");
  cmm_->SetGlobalSymbol("release", "", release);
  cmm_->SubrPool().SetPermanent(true);
  cmm_->TypePool().SetPermanent(true);
  VoidCell();
  NilCell();
  TCell();
  ErrorMarkerCell();
  debugging_ = false;
  RedefineDefunLock = false;
}

void TBvLispCore::DoneInterpreter() {
  // A sweep and a parse-cache drop come before the memory manager is destroyed.
  GC();
  cmm_.reset();
}

void TBvLispCore::SetTraceEnabled(bool enabled) {
  // Only a change moves the counter, so repeating the same value cannot skew TracingCores.
  if (enabled == traceEnabled_) return;
  traceEnabled_ = enabled;
  g_tracingCores += enabled ? 1 : -1;
}

// --- entry points ---

TBvCell *TBvLispCore::EvalString(std::string_view text, bool fullCollection) {
  return EvalText(text, false, fullCollection);
}

TBvCell *TBvLispCore::LoadString(std::string_view text) { return EvalText(text, true, false); }

TBvCell *TBvLispCore::EvalText(std::string_view text, bool load, bool fullCollection) {
  SetCurrentCore(this);
  // A load always sweeps and trims the source cache only outside an evaluation. A plain evaluation
  // goes through PrepareOutermostEvaluation, which does nothing when nested.
  if (load) {
    GC();
    if (!InsideEvaluation()) cmm_->TrimSourceCache();
  } else {
    PrepareOutermostEvaluation(fullCollection);
  }

  TBvEvaluationScope scope(*cmm_);
  // After the scope is taken, level is 1 for an outermost entry and 2 for an EvalString from a
  // host function. Each level has its own buffers, so an inner entry cannot overwrite text the
  // outer one is still reading; a deque keeps the earlier buffers in place as it grows.
  const auto level = static_cast<std::size_t>(EvaluationNesting());
  while (buffers_.size() < level)
    buffers_.emplace_back();
  // The text is copied first: it may live in a cell that the evaluation rewrites.
  TBuffers &buffers = buffers_[level - 1];
  buffers.source.assign(text);
  TBvCell *result = nullptr;
  bool outOfMemory = false;
  try {
    const std::string_view all = buffers.source;
    std::string_view source = all;
    bool done = false;
    // A text read before is not read again while the parse cache holds its trees; should an
    // expression drop the cache, the rest of the text is read afresh.
    if (const TBvSourceCache *known = cmm_->FindSource(all)) {
      const std::uint64_t generation = known->generation;
      std::size_t i = 0;
      // Cached forms are replayed only while the parse-cache generation is still the one recorded.
      // source is set past each form before it runs, so if a form changes the generation, the
      // reading below resumes after the last form replayed.
      for (; i < known->forms.size() && cmm_->ParseCacheGeneration() == generation; ++i) {
        const auto [tree, end] = known->forms[i];
        source = all.substr(end);
        result = EvalCells(tree);
      }
      done = i == known->forms.size();
    }
    if (!done) {
      TBvSourceCache reading{cmm_->ParseCacheGeneration(), {}};
      // A reading is stored only if it started at the text's beginning and every tree came from
      // the parse cache.
      bool recordable = source.data() == all.data();
      for (;;) {
        ReadExpression(source, buffers.expression);
        // An empty expression marks the end of the text.
        if (buffers.expression.empty()) break;
        std::string_view expression = buffers.expression;
        bool cached = false;
        TBvCell *tree = ParseExpression(*cmm_, expression, &cached);
        recordable = recordable && cached;
        if (recordable)
          reading.forms.emplace_back(tree, static_cast<std::size_t>(source.data() - all.data()));
        result = EvalCells(tree);
      }
      if (recordable && !reading.forms.empty()) cmm_->StoreSource(all, std::move(reading));
    }
  } catch (const std::bad_alloc &) {
    outOfMemory = true;
    // These exceptions come from outside EvalCells, which catches its own. Out of memory is noted
    // so the pools can be freed below.
    result = ReportError(msg::kInternal, std::nullopt);
  } catch (const std::exception &e) {
    result = ReportError(e.what(), std::nullopt);
  } catch (...) {
    result = ReportError(msg::kInternal, std::nullopt);
  }
  // Adds an out-of-memory failure that EvalCells caught and reported itself.
  outOfMemory = outOfMemory || evaluationOutOfMemory_;
  if (traceEnabled_ && OnCompletion) {
    try {
      // A throwing completion handler is swallowed so nothing leaves the entry point.
      OnCompletion(result);
    } catch (...) {
    }
  }
  // Only an outermost non-load entry pops down to one environment. A load keeps what it bound, and
  // a nested entry leaves its caller's environments alone.
  if (!load && scope.Outermost()) {
    try {
      cmm_->PopEnvironmentsTo(1);
    } catch (...) {
    }
  }
  const bool outermostEntry = scope.Outermost();
  result = scope.Settle(result);
  if (outermostEntry) {
    evaluationOutOfMemory_ = false;
    // What the failed evaluation built is given back now, not at the next evaluation, unless
    // a later form's value lives in the result pool.
    if (outOfMemory && !InsideEvaluation() && (!result || IsSingleton(result))) {
      try {
        cmm_->ClearResultPool();
        cmm_->ClearParseCache();
      } catch (...) {
      }
    }
  }
  return result;
}

void TBvLispCore::PrepareOutermostEvaluation(bool fullCollection) {
  // Returning here keeps an inner entry from emptying results the suspended outer one still uses.
  if (InsideEvaluation()) return;
  try {
    if (fullCollection)
      GC();
    else
      cmm_->ClearResultPool();
    TBvCellPool &top = cmm_->TopEnvironment();
    // A sweep is forced when the top environment's garbage exceeds 1500 or its live count. For
    // example, 200 garbage against 100 live sweeps, while 1000 against 4000 does not. The counter
    // is reset first.
    if (top.GarbageCount() > 1500 || top.GarbageCount() > top.LiveCount()) {
      top.SetGarbageCount(0);
      GC();
    }
    // The parse cache is dropped once its pool holds more than 5000 live cells.
    if (cmm_->ParseCachePool().LiveCount() > 5000) cmm_->ClearParseCache();
  } catch (...) {
  }
  cmm_->TrimSourceCache();
}

TBvCell *TBvLispCore::EvalCells(TBvCell *list) {
  TBvEvaluationScope scope(*cmm_);
  // depth_ is lowered only when the loop completes; every catch goes through ReportError, which
  // resets it to 0.
  ++depth_;
  TBvCell *result = nullptr;
  TBvCell *link = list;
  try {
    for (; link; link = link->Cdr()) {
      TBvCell *element = link->Car();
      // A null element ends the run with the void cell, skipping the rest of the list.
      if (!element) {
        result = VoidCell();
        break;
      }
      result = Eval(element);
    }
    --depth_;
  } catch (const EBvFloatError &e) {
    // link still points at the failing form, so its printed form goes with the report.
    result = ReportError(e.what(), ToQuotedString(link));
  } catch (const std::bad_alloc &) {
    // The quoted form is not built: there may be no memory for it.
    evaluationOutOfMemory_ = true;
    result = ReportError(msg::kInternal, std::nullopt);
  } catch (const ELispError &e) {
    // ELispError brings its own cell text.
    result = ReportError(e.what(), e.CellText());
  } catch (const std::exception &) {
    result = ReportError(msg::kException, ToQuotedString(link));
  } catch (...) {
    result = ReportError(msg::kInternal, ToQuotedString(link));
  }
  return scope.Settle(result);
}

// --- reports ---

void TBvLispCore::SetSource(const std::string &name) {
  source_ = name;
  int counter = 0;
  // Moves the name to the front and adds one to its counter: naming a, a, then b gives b with 1
  // and then a with 2.
  auto it = std::find_if(sources_.begin(), sources_.end(), [&](const auto &s) { return s.first == name; });
  if (it != sources_.end()) {
    counter = it->second;
    sources_.erase(it);
  }
  sources_.insert(sources_.begin(), {name, counter + 1});
}

void TBvLispCore::Warning(const std::string &message) {
  std::string text = std::string(msg::kWarningPrefix) + source_ + msg::kWarningSeparator + message;
  // The full text, source included, is compared with the last warning, so the same warning
  // repeated back to back goes out once.
  if (text == lastWarning_) return;
  lastWarning_ = text;
  EmitWarning(text);
}

void TBvLispCore::EmitWarning(const std::string &text) {
  if (!WarningSink) return;
  try {
    // A throwing sink is ignored.
    WarningSink(text);
  } catch (...) {
  }
}

TBvCell *TBvLispCore::ReportError(const std::string &message, const std::optional<std::string> &cellText) {
  // Short of memory the cell may not be made; the report goes out without it.
  TBvCell *cell = nullptr;
  if (cellText) {
    try {
      // If the text cell cannot be made, the report goes out with a null cell.
      cell = cmm_->NewResultCell(TBvCellType::Str);
      cell->Text = *cellText;
    } catch (...) {
      cell = nullptr;
    }
  }
  try {
    if (OnError) OnError(message, cell);
  } catch (...) {
  }
  try {
    Warning(message);
  } catch (...) {
  }
  // Reset because the nested EvalCells calls that failed never lowered it.
  depth_ = 0;
  return VoidCell();
}

void TBvLispCore::Print(const std::string &text) {
  if (OnPrint) OnPrint(text);
}

void TBvLispCore::GC() {
  // Does nothing once the memory manager is gone. Each step is guarded on its own, so a failing
  // sweep still drops the parse cache.
  if (!cmm_) return;
  try {
    cmm_->Sweep();
  } catch (...) {
  }
  try {
    cmm_->ClearParseCache();
  } catch (...) {
  }
}

void TBvLispCore::RegisterHostFunction(std::string_view name, std::string_view help, TBvHostFunction fn) {
  cmm_->DefineHostFunction(name, help, fn);
}

// --- debug pause ---

void TBvLispCore::PostDebugMessage(int message) {
  if (!debugHost_) return;
  std::weak_ptr<bool> alive = alive_;
  // A message delivered after the core is destroyed finds alive expired and does nothing.
  debugHost_->Post([this, alive, message] {
    if (alive.lock()) HandleDebugMessage(message);
  });
}

void TBvLispCore::DebugStart() {
  if (!debugging_) PostDebugMessage(kDebugStartMessage);
}

void TBvLispCore::DebugStop() {
  if (debugging_) PostDebugMessage(kDebugStopMessage);
}

void TBvLispCore::HandleDebugMessage(int message) {
  if (message == kDebugStartMessage) {
    if (debugging_ || !debugHost_) return;
    debugging_ = true;
    ++g_debugPauses;
    if (OnDebug) OnDebug(TBvDebugState::dsDebugStarted);
    // Wait returns when the pause is resumed or the application quits. A stop message handled
    // meanwhile has already cleared debugging_, so the check below only ends a pause the stop did
    // not end.
    debugHost_->Wait();
    // Wait also ends when the application quits; the pause then ends here.
    if (debugging_) {
      debugging_ = false;
      --g_debugPauses;
      if (OnDebug) OnDebug(TBvDebugState::dsDebugStopped);
    }
  } else if (message == kDebugStopMessage) {
    if (!debugging_) return;
    debugging_ = false;
    --g_debugPauses;
    if (OnDebug) OnDebug(TBvDebugState::dsDebugStopped);
    // State is cleared and reported before Resume lets the waiting start handler return.
    if (debugHost_) debugHost_->Resume();
  }
}

} // namespace fendrel::lisp
