/*
 * Hooks the inspector into a core by swapping the core's event handlers for its own and putting
 * the saved ones back on detach, and keeps a bounded list of trace and print lines mirrored to the
 * history sink. Each installed handler calls the core's saved handler and then records. Every
 * change to lines_ is sent to the sink as Add, ReplaceLast or DeleteFirst, so the widget's rows
 * follow lines_ one for one. SetLispCore and the destructor both detach, so the core gets its
 * handlers back before the inspector changes core or goes.
 */
#include "lisp/Inspector.h"

#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/LispCore.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <fmt/printf.h>

namespace fendrel::lisp {

namespace {

// Applied by Loaded while HistorySize is still 0.
constexpr int kDefaultHistorySize = 999;

} // namespace

TBvLispInspector::~TBvLispInspector() { Detach(); }

void TBvLispInspector::SetLispCore(TBvLispCore *core) {
  // Setting the same core returns early, so an attached inspector is not unhooked. A new core is
  // only hooked by a later Loaded.
  if (core == core_) return;
  Detach();
  core_ = core;
}

void TBvLispInspector::SetHistory(TBvHistorySink sink) {
  history_ = std::move(sink);
  // The kept lines are dropped without edits, so the new sink and lines_ both start empty.
  lines_.clear();
}

void TBvLispInspector::RemoveHistory() {
  history_ = nullptr;
  lines_.clear();
}

int TBvLispInspector::MemUsage() const {
  if (!core_) return 0;
  TBvCellMemoryManager &cmm = core_->CMM();
  int cells = 0;
  // Counts each cell ForEachCell visits in every pool and multiplies by the fixed cell size.
  // Result pools are looked up by id from kPoolResultBase, and a missing id is skipped.
  auto count = [&cells](const TBvCellPool &pool) { pool.ForEachCell([&cells](TBvCell &) { ++cells; }); };
  for (int i = 0; i < cmm.ResultPoolCount(); ++i)
    if (const TBvCellPool *pool = cmm.PoolById(kPoolResultBase + i)) count(*pool);
  for (int i = 0; i < cmm.EnvironmentCount(); ++i)
    count(cmm.Environment(i));
  count(cmm.UserFunctionPool());
  count(cmm.SubrPool());
  return cells * TBvCellMemoryManager::CellSize();
}

void TBvLispInspector::Loaded() {
  // attached_ stops a second Loaded from saving the inspector's own handlers as the core's, which
  // would make each handler call itself.
  if (core_ && !attached_) {
    saved_.beforeEval = core_->BeforeEval;
    saved_.afterEval = core_->AfterEval;
    saved_.onCompletion = core_->OnCompletion;
    saved_.onPrint = core_->OnPrint;
    saved_.onError = core_->OnError;
    saved_.onCmd = core_->OnCmd;
    core_->OnPrint = [this](const std::string &text) { DoPrint(text); };
    core_->OnError = [this](const std::string &message, TBvCell *cell) { DoError(message, cell); };
    core_->BeforeEval = [this](TBvCell *cell) { DoBeforeEval(cell); };
    core_->AfterEval = [this](TBvCell *cell) { DoAfterEval(cell); };
    core_->OnCompletion = [this](TBvCell *cell) { DoCompletion(cell); };
    attached_ = true;
  }
  // Runs even without a core.
  if (HistorySize == 0) HistorySize = kDefaultHistorySize;
}

void TBvLispInspector::Detach() {
  if (!core_ || !attached_) return;
  // The handlers capture this inspector: the core must not keep them.
  core_->BeforeEval = std::move(saved_.beforeEval);
  core_->AfterEval = std::move(saved_.afterEval);
  core_->OnCompletion = std::move(saved_.onCompletion);
  core_->OnPrint = std::move(saved_.onPrint);
  core_->OnError = std::move(saved_.onError);
  // saved_ is emptied so a later Loaded saves the core's handlers afresh.
  saved_ = TSavedEvents{};
  attached_ = false;
}

std::string TBvLispInspector::Indent() const {
  std::string indent;
  // One three-space step per level plus one: depth 0 gives three spaces, depth 2 gives nine.
  for (int i = 0; i <= core_->Depth(); ++i)
    indent += "   ";
  return indent;
}

void TBvLispInspector::DoBeforeEval(TBvCell *cell) {
  // With tracing off nothing is chained or recorded.
  if (!core_ || !core_->TraceEnabled()) return;
  if (saved_.beforeEval) saved_.beforeEval(cell);
  if (history_) AddLine(fmt::sprintf("%03d ->%s", core_->Depth(), Indent() + ToQuotedString(cell)));
  if (BreakPoint) BreakPoint(cell, core_->Depth());
}

void TBvLispInspector::DoAfterEval(TBvCell *cell) {
  if (!core_ || !core_->TraceEnabled()) return;
  if (saved_.afterEval) saved_.afterEval(cell);
  // A null value writes no exit line.
  if (history_ && cell) AddLine(fmt::sprintf("%03d <-%s%s", core_->Depth(), Indent(), ToQuotedString(cell)));
}

void TBvLispInspector::DoCompletion(TBvCell *cell) {
  if (core_ && saved_.onCompletion) saved_.onCompletion(cell);
}

void TBvLispInspector::DoError(const std::string &message, TBvCell *cell) {
  if (core_ && saved_.onError) saved_.onError(message, cell);
}

void TBvLispInspector::DoPrint(const std::string &text) {
  if (!core_) return;
  // The saved event is served with or without a history list, so an inspector without one
  // only chains the core's events.
  if (saved_.onPrint) saved_.onPrint(text);
  if (!history_) return;
  // The last three UTF-8 characters of the trimmed text, lowered, are compared with backslash, n,
  // quote. For the text "abc\n" (quotes included) n is 7, the tail matches and head is "abc, so
  // the line "abc plus a space is added. For "\n" head is a lone quote and an empty line is added.
  const std::string_view trimmed = platform::TrimView(text);
  const std::size_t n = platform::Utf8Length(trimmed);
  const std::string tail =
      platform::Utf8Lower(trimmed.substr(platform::Utf8Offset(trimmed, n > 3 ? n - 3 : 0)));
  // For plain text such as abc, the text and a space are appended to the last line. An all-blank
  // last line is overwritten instead.
  if (tail != "\\n\"") {
    // The text continues the current line.
    if (lines_.empty())
      AddLine(text + " ");
    else if (platform::TrimView(lines_.back()).empty())
      ReplaceLastLine(text + " ");
    else
      ReplaceLastLine(lines_.back() + text + " ");
  } else {
    // A quoted text ending in \n opens a line of its own.
    const std::string head = platform::Utf8Left(text, n - 3);
    if (head == "\"")
      AddLine("");
    else if (text.empty() || text.front() != '"')
      AddLine("\"" + head + "\" ");
    else
      AddLine(head + " ");
  }
  // Also trims after ReplaceLastLine, which does not trim on its own.
  KeepHistorySize();
}

void TBvLispInspector::AddLine(std::string line) {
  // lines_ takes a copy before the line is moved into the edit, so both hold the text.
  lines_.push_back(line);
  history_({TBvHistoryEdit::TKind::Add, std::move(line)});
  KeepHistorySize();
}

void TBvLispInspector::ReplaceLastLine(std::string line) {
  lines_.back() = line;
  history_({TBvHistoryEdit::TKind::ReplaceLast, std::move(line)});
}

void TBvLispInspector::KeepHistorySize() {
  // A negative HistorySize counts as 0 and empties the list. Each dropped line sends DeleteFirst
  // so the widget drops its first row too. Without a sink nothing is trimmed.
  while (history_ && static_cast<int>(lines_.size()) > std::max(HistorySize, 0)) {
    lines_.pop_front();
    history_({TBvHistoryEdit::TKind::DeleteFirst, {}});
  }
}

} // namespace fendrel::lisp
