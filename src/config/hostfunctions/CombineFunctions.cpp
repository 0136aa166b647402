// BV_Combine and BV_Combine1: the module combinations that cover a target length, read from
// the formula's lists (less the modules the user excluded), ranked, optionally listed as
// warnings, and answered as the full ranked list or as the best pair.
#include "config/ConfEngine.h"
#include "config/hostfunctions/Combinations.h"
#include "config/hostfunctions/HostFunctionTable.h"
#include "config/hostfunctions/HostFunctions.h"
#include "config/hostfunctions/HostSupport.h"
#include "core/FormatFloat.h"
#include "core/PowerModules.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdlib>

namespace fendrel::config::hostfn {

namespace {

// At most this many elements are read per kind, and excluded ones count toward the limit.
constexpr int kMaxModules = 40;

// ok becomes false when the codes list runs out before the lengths list.
struct TRead {
  bool ok = true;
  std::vector<TCombineModule> modules;
};

// The lengths and codes of one kind, each element evaluated; excluded lengths left out. A codes
// list shorter than its lengths list makes the call answer nil.
TRead ReadModules(const TBvCell *lengths, const TBvCell *codes, bool exclude,
                  const std::vector<std::string> &excluded) {
  TRead read;
  const TBvCell *code = codes;
  int n = 0;
  // The advance and ++n also run after a continue, so excluded modules use up the 40. Elements
  // past 40 are ignored. Forty intermediates pass here, but CombineModules refuses more than 39,
  // so the call then answers nullptr.
  for (const TBvCell *link = lengths; link && link->IsList() && n < kMaxModules; link = link->Cdr(), ++n) {
    if (!code || !code->IsList()) {
      read.ok = false;
      return read;
    }
    TBvCell *lengthValue = lisp::Eval(link->Car());
    lisp::CheckOperand("BV_Combine", lengthValue, kNumber);
    const double length = lengthValue->AsReal();
    std::string codeText = lisp::AsString(lisp::Eval(code->Car()));
    // The code advances before the exclusion check so both lists stay paired when a length is left
    // out.
    code = code->Cdr();
    // The length is matched against the excluded list in the "00" picture.
    if (exclude && core::IsModuleExcluded(excluded, core::FormatFloat("00", length))) continue;
    read.modules.push_back({length, std::move(codeText)});
  }
  return read;
}

// The modules of a record in their answered order: the first stays, the others by the texts
// code-length-position compared without regard to case.
std::vector<std::pair<std::string, std::string>> OrderedModules(const TCombineRecord &record) {
  std::vector<std::pair<std::string, std::string>> modules; // (length text, code)
  std::size_t ls = 0, cs = 0;
  // Splits both strings at '-' in step and stops when either runs out, so a shorter codes string
  // ends the list.
  for (;;) {
    const std::size_t le = record.text.find('-', ls), ce = record.codes.find('-', cs);
    modules.emplace_back(record.text.substr(ls, le - ls), record.codes.substr(cs, ce - cs));
    if (le == std::string::npos || ce == std::string::npos) break;
    ls = le + 1;
    cs = ce + 1;
  }
  // With one or two modules there is nothing after the first to reorder.
  if (modules.size() > 2) {
    std::vector<std::pair<std::string, std::size_t>> keys;
    for (std::size_t i = 1; i < modules.size(); ++i)
      keys.emplace_back(
          platform::Utf8Upper(modules[i].second + "-" + modules[i].first + "-" + std::to_string(i)), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::pair<std::string, std::string>> ordered{modules[0]};
    for (const auto &key : keys)
      ordered.push_back(modules[key.second]);
    modules = std::move(ordered);
  }
  return modules;
}

// Builds the list (lengths codes text codes-text total difference count). extra is added to the
// total but not to the difference. An empty record gives one length 0, one empty code and empty
// texts.
TBvCell *RecordCell(const TCombineRecord &record, double extra) {
  lisp::TBvCellMemoryManager &cmm = ConfiguratorCore()->CMM();
  const auto modules = record.text.empty() ? std::vector<std::pair<std::string, std::string>>{{"", ""}}
                                           : OrderedModules(record);
  lisp::TBvListBuilder lengths(cmm), codes(cmm), cell(cmm);
  std::string text, codesText;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    const auto &[length, code] = modules[i];
    char *end = nullptr;
    // A length text that is not wholly numeric becomes 0.
    const double value = std::strtod(length.c_str(), &end);
    lengths.AddShared(NewReal(end && *end == '\0' && !length.empty() ? value : 0.0));
    codes.AddShared(NewString(code));
    if (record.text.empty()) continue;
    if (i) {
      text += '-';
      codesText += '-';
    }
    text += length;
    codesText += code;
  }
  cell.AddShared(lengths.Head());
  cell.AddShared(codes.Head());
  cell.AddShared(NewString(text));
  cell.AddShared(NewString(codesText));
  cell.AddShared(NewReal(record.total + extra));
  cell.AddShared(NewReal(record.difference));
  cell.AddShared(NewInteger(record.count));
  return cell.Head();
}

// Emits the title warning, then one warning per record in the given order, numbered from 1.
void List(lisp::TBvLispCore *lisp, const char *title, const std::vector<TCombineRecord> &records,
          const std::vector<std::size_t> &order) {
  lisp->Warning(title);
  int n = 1;
  for (std::size_t i : order) {
    const TCombineRecord &r = records[i];
    lisp->Warning("N\xC2\xB0" + std::to_string(n++) + " " + r.text + "(" + r.codes + ")" + " Cover " +
                  core::FormatFloat("0", r.total) + " Distance " + core::FormatFloat("0", r.difference) +
                  " Elements " + std::to_string(r.count));
  }
}

// Takes nine arguments: target, positions, mode, listing, initial lengths and codes, intermediate
// lengths and codes, and extra.
TBvCell *CombineCall(const char *name, TBvCell *args, bool combine1) {
  lisp::CheckArgCount(name, args, 9);
  return Guarded([&]() -> TBvCell * {
    TCombineQuestion question;
    question.combine1 = combine1;
    question.target = EvalArg(name, args, 0, kNumber)->AsReal();
    question.positions = EvalArg(name, args, 1, kInteger)->IntValue();
    const int mode = EvalArg(name, args, 2, kInteger)->IntValue();
    const int listing = EvalArg(name, args, 3, kInteger)->IntValue();
    TBvCell *initialLengths = EvalArg(name, args, 4, kList);
    TBvCell *initialCodes = EvalArg(name, args, 5, kList);
    TBvCell *intermediateLengths = EvalArg(name, args, 6, kList);
    TBvCell *intermediateCodes = EvalArg(name, args, 7, kList);
    double extra = EvalArg(name, args, 8, kNumber)->AsReal();
    bool exclusion = core::PowerModules().PowerFilterActive;
    // An extra of exactly 1 is a flag that turns off the user's module exclusions and adds
    // nothing. Any other value is added to each answered total.
    if (extra == 1) {
      extra = 0;
      exclusion = false;
    }
    TRead initial =
        ReadModules(initialLengths, initialCodes, exclusion, core::PowerModules().ExcludedInitialModules);
    // Intermediates are read only after the initial list passes. A failed read, or a list emptied
    // by exclusion, answers nullptr.
    if (!initial.ok || initial.modules.empty()) return nullptr;
    TRead intermediate = ReadModules(intermediateLengths, intermediateCodes, exclusion,
                                     core::PowerModules().ExcludedIntermediateModules);
    if (!intermediate.ok || intermediate.modules.empty()) return nullptr;
    question.initial = std::move(initial.modules);
    question.intermediate = std::move(intermediate.modules);

    const std::optional<TCombineAnswer> answer = CombineModules(question);
    if (!answer) return nullptr;
    const std::vector<TCombineRecord> &records = answer->records;
    // All three rankings are computed on every call, because the listing needs them all.
    const std::vector<std::size_t> close = RankByCloseness(records);
    const std::vector<std::size_t> below = RankBelow(records);
    const std::vector<std::size_t> above = RankAbove(records);
    if (listing == 1) {
      lisp::TBvLispCore *lisp = ConfEngine().lisp ? ConfEngine().lisp : ConfiguratorCore();
      List(lisp, "Lista 1-------------------------", records, close);
      List(lisp, "Lista 2-------------------------", records, below);
      List(lisp, "Lista 3-------------------------", records, above);
    }
    // Mode 0 answers every record, closest first, or nullptr when there are none.
    if (mode == 0) {
      if (records.empty()) return nullptr;
      lisp::TBvListBuilder list(ConfiguratorCore()->CMM());
      for (std::size_t i : close)
        list.AddShared(RecordCell(records[i], extra));
      return list.Head();
    }
    // Mode 1 answers a pair; any other mode answers nullptr, after any listing has been written.
    if (mode != 1) return nullptr;
    lisp::TBvListBuilder pair(ConfiguratorCore()->CMM());
    // With combine1 and a target below the smallest module, the pair is an empty record (total
    // extra, difference -target, count 0) followed by the first record that reaches the target.
    if (combine1 && question.target < answer->smallest) {
      TCombineRecord empty;
      empty.difference = -question.target;
      empty.distance = question.target;
      pair.AddShared(RecordCell(empty, extra));
      if (records.empty()) return nullptr;
      pair.AddShared(RecordCell(records[above.front()], extra));
      return pair.Head();
    }
    if (records.empty()) return nullptr;
    // below.front() is the best record not exceeding the target. If none lies below, all keys tie
    // and it is the first record created.
    pair.AddShared(RecordCell(records[below.front()], extra));
    pair.AddShared(RecordCell(records[above.front()], extra));
    return pair.Head();
  });
}

} // namespace

// The two functions differ only in the combine1 flag, which lowers M's bound, allows the
// single-position case and puts the empty record first in mode 1.
TBvCell *Combine(TBvCell *args) { return CombineCall("BV_Combine", args, false); }
TBvCell *Combine1(TBvCell *args) { return CombineCall("BV_Combine1", args, true); }

} // namespace fendrel::config::hostfn
