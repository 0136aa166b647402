// Texts, number formats, lists held by variables, files and the debug output of the rule
// formulas: BV_Trad, BV_TradU, BV_TradL, BV_TradUL, BV_Uppercase, BV_Lowercase,
// BV_FormatFloat, BV_StringReplace, BV_Append, BV_Cons, BV_Remove, BV_Substn, BV_FileExists,
// BV_CopyFile and BV_DebugMsg. Files are reached only inside the data home, the catalogue
// folders and the temporary folder.
#include "config/hostfunctions/HostFunctionTable.h"
#include "config/hostfunctions/HostFunctions.h"
#include "config/hostfunctions/HostSupport.h"
#include "core/FormatFloat.h"
#include "db/TextTables.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/HostInterface.h"
#include "lisp/LispCore.h"
#include "lisp/builtins/ConfinedPath.h"
#include "platform/RegionalSettings.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"

#include <filesystem>
#include <vector>

namespace fendrel::config::hostfn {

namespace {

namespace fs = std::filesystem;

// The types a list variable's current value may have before BV_Append or BV_Cons changes it.
constexpr TBvTypeSet kNilOrList = TypeBit(TBvCellType::Nil) | TypeBit(TBvCellType::List);
// The types BV_Substn accepts as the item it puts into the list.
constexpr TBvTypeSet kSubstituteItem = TypeBit(TBvCellType::Int) | TypeBit(TBvCellType::Real) |
                                       TypeBit(TBvCellType::Str) | TypeBit(TBvCellType::Sym);

// Evaluates the single integer argument and passes it to the lookup. The text that comes back
// becomes a new string cell.
TBvCell *TextLookup(const char *name, TBvCell *args, std::string (*lookup)(int)) {
  lisp::CheckArgCount(name, args, 1);
  return Guarded([&] { return NewString(lookup(EvalArg(name, args, 0, kInteger)->IntValue())); });
}

// The language comes first and the text number second, in the lookup's own argument order.
TBvCell *TextLookupLang(const char *name, TBvCell *args, std::string (*lookup)(int, int)) {
  lisp::CheckArgCount(name, args, 2);
  return Guarded([&] {
    const int language = EvalArg(name, args, 0, kInteger)->IntValue();
    const int id = EvalArg(name, args, 1, kInteger)->IntValue();
    return NewString(lookup(language, id));
  });
}

// The text folded for a comparison without regard to case, with the byte offset in the
// original text of every folded byte (and one past the end).
struct TFolded {
  std::string text;
  std::vector<std::size_t> origin;
};

// Lower-cases one code point at a time, so each match found in the folded text can be mapped back
// to the original. For a two-byte character at offset 0 followed by "B", with the lowered
// character also two bytes, the text is that character plus "b" and origin is {0, npos, 2, 3}.
TFolded Fold(std::string_view text) {
  TFolded folded;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    platform::NextCodePoint(text, pos);
    const std::string lower = platform::Utf8Lower(text.substr(start, pos - start));
    for (std::size_t i = 0; i < lower.size(); ++i)
      folded.origin.push_back(i == 0 ? start : std::string::npos); // only code-point starts map back
    folded.text += lower;
  }
  // The closing entry lets a match that ends at the end of the folded text map to the original
  // length.
  folded.origin.push_back(text.size());
  return folded;
}

// The variable a list function works on: the symbol as written, upper-cased in place, found
// or made; its current value must be nil or a list.
TBvCell *ListVariable(const char *name, TBvCell *args, TBvCell *symbol) {
  lisp::CheckOperandType(name, symbol, args, kSymbol);
  // The upper-casing is written into the formula's own symbol cell, so the same variable is found
  // whatever case the formula used.
  symbol->Text = platform::AsciiUpper(symbol->Text);
  // A variable not yet known is created here, so a formula can start a list from an unused name.
  TBvCell *binding = ConfiguratorCore()->CMM().FindOrCreate(symbol->Text, TBvCellType::Sym, true);
  // The check runs on the value bound at this moment. An atom already held by the variable stops
  // the call with an operand error.
  lisp::CheckOperandType(name, binding->BoundValue(), args, kNilOrList);
  return binding;
}

// A copy of the value as one element, in the pool.
TBvCell *ElementCopy(lisp::TBvCellMemoryManager &cmm, std::int32_t pool, const TBvCell *value) {
  // The value is copied into a fresh cell of the given pool, so the list does not share cells with
  // the argument.
  TBvCell *element = cmm.NewCellIn(pool, TBvCellType::Nil);
  lisp::CopyCellTree(&cmm, value, element);
  return element;
}

// The list must not be null. Returns the last link whose successor is not another list cell, which
// is the link a new tail hangs from.
TBvCell *LastLink(TBvCell *list) {
  TBvCell *link = list;
  while (link->Cdr() && link->Cdr()->IsList())
    link = link->Cdr();
  return link;
}

} // namespace

TBvCell *Trad(TBvCell *args) { return TextLookup("BV_Trad", args, &db::TradText); }
TBvCell *TradU(TBvCell *args) { return TextLookup("BV_TradU", args, &db::TradUserText); }
TBvCell *TradL(TBvCell *args) { return TextLookupLang("BV_TradL", args, &db::TradTextLang); }
TBvCell *TradUL(TBvCell *args) { return TextLookupLang("BV_TradUL", args, &db::TradUserTextLang); }

TBvCell *Uppercase(TBvCell *args) {
  lisp::CheckArgCount("BV_Uppercase", args, 1);
  return Guarded(
      [&] { return NewString(platform::AsciiUpper(EvalArg("BV_Uppercase", args, 0, kString)->Text)); });
}

TBvCell *Lowercase(TBvCell *args) {
  lisp::CheckArgCount("BV_Lowercase", args, 1);
  return Guarded(
      [&] { return NewString(platform::AsciiLower(EvalArg("BV_Lowercase", args, 0, kString)->Text)); });
}

TBvCell *FormatFloat(TBvCell *args) {
  lisp::CheckArgCount("BV_FormatFloat", args, 2);
  return Guarded([&] {
    const std::string picture = EvalArg("BV_FormatFloat", args, 0, kString)->Text;
    // Any number type is accepted and read as a real.
    const double value = EvalArg("BV_FormatFloat", args, 1, kNumber)->AsReal();
    // The separators come from the machine's regional settings, so the same picture can give
    // different text on different systems.
    const platform::RegionalSettings &regional = platform::CurrentRegionalSettings();
    return NewString(
        core::FormatFloat(picture, value, regional.decimalSeparator, regional.thousandsSeparator));
  });
}

// Replaces every occurrence without regard to case and keeps the original casing outside the
// matches. For "Abcabc" with "ABC" and "x", the folded text "abcabc" gives matches at 0 and 3,
// which map back to 0..3 and 3..6, so the result is "xx".
TBvCell *StringReplace(TBvCell *args) {
  lisp::CheckArgCount("BV_StringReplace", args, 3);
  const std::string text = EvalArg("BV_StringReplace", args, 0, kString)->Text;
  const std::string old = EvalArg("BV_StringReplace", args, 1, kString)->Text;
  const std::string replacement = EvalArg("BV_StringReplace", args, 2, kString)->Text;
  // With an empty search text there is nothing to match, so the text comes back unchanged.
  if (old.empty()) return NewString(text);
  const TFolded folded = Fold(text);
  const std::string foldedOld = platform::Utf8Lower(old);
  std::string out;
  std::size_t copied = 0; // original offset copied so far
  std::size_t from = 0;   // folded offset to search from
  while (!foldedOld.empty()) {
    const std::size_t at = folded.text.find(foldedOld, from);
    if (at == std::string::npos) break;
    const std::size_t end = at + foldedOld.size();
    const std::size_t start = folded.origin[at];
    const std::size_t stop = folded.origin[end];
    // A match boundary inside a code point's lowered bytes cannot be cut in the original, so the
    // search moves on by one byte.
    if (start == std::string::npos || stop == std::string::npos) {
      from = at + 1; // not on whole characters
      continue;
    }
    // Copies the untouched original bytes between the previous match and this one.
    out.append(text, copied, start - copied);
    out += replacement;
    copied = stop;
    // Searching resumes after the match, so occurrences never overlap.
    from = end;
  }
  out.append(text, copied, std::string::npos);
  return NewString(out);
}

TBvCell *Append(TBvCell *args) {
  lisp::CheckArgCount("BV_Append", args, 2);
  // The first argument is taken unevaluated, because it names the variable rather than giving a
  // value.
  TBvCell *symbol = lisp::ArgAt(args, 0);
  lisp::CheckOperandType("BV_Append", symbol, args, kSymbol);
  TBvCell *value = EvalArg("BV_Append", args, 1, kValue);
  TBvCell *binding = ListVariable("BV_Append", args, symbol);
  lisp::TBvCellMemoryManager &cmm = ConfiguratorCore()->CMM();
  TBvCell *current = binding->BoundValue();
  // A list value is spliced in element by element, while any other value becomes a single element.
  // With X bound to (1 2), appending 3 gives (1 2 3) and then appending (4 5) gives (1 2 3 4 5).
  const bool listValue = value && value->IsList();
  if (lisp::IsNil(current)) {
    // A new list, built among the results and bound (copied into the variable's pool).
    TBvCell *list = cmm.NewResultCell(TBvCellType::List);
    if (listValue)
      lisp::CopyCellTree(&cmm, value, list);
    else
      list->SetCar(ElementCopy(cmm, lisp::kPoolResultBase, value));
    binding->AssignValue(list);
    return binding->BoundValue();
  }
  const std::int32_t pool = binding->PoolId();
  // Later links are created in the variable's own pool, so they belong to the same place as the
  // list they join.
  TBvCell *link = cmm.NewCellIn(pool, TBvCellType::ListChain);
  if (listValue) {
    lisp::CopyCellTree(&cmm, value, link);
    // The copied head becomes a chain link, the type of every cell after a list's first one
    // (compare BV_Cons).
    link->SetType(TBvCellType::ListChain);
  } else {
    link->SetCar(ElementCopy(cmm, pool, value));
  }
  // Walking to the tail makes each append take time proportional to the list's length. The
  // variable keeps the same head, which is also returned.
  LastLink(current)->SetCdr(link);
  return current;
}

TBvCell *Cons(TBvCell *args) {
  lisp::CheckArgCount("BV_Cons", args, 2);
  // Only an atom may be put in front. The variable comes second, and its name is not evaluated.
  TBvCell *value = EvalArg("BV_Cons", args, 0, kAtom);
  TBvCell *symbol = lisp::ArgAt(args, 1);
  TBvCell *binding = ListVariable("BV_Cons", args, symbol);
  lisp::TBvCellMemoryManager &cmm = ConfiguratorCore()->CMM();
  TBvCell *current = binding->BoundValue();
  if (lisp::IsNil(current)) {
    TBvCell *list = cmm.NewResultCell(TBvCellType::List);
    list->SetCar(ElementCopy(cmm, lisp::kPoolResultBase, value));
    binding->AssignValue(list);
    return binding->BoundValue();
  }
  const std::int32_t pool = binding->PoolId();
  TBvCell *head = cmm.NewCellIn(pool, TBvCellType::List);
  head->SetCar(ElementCopy(cmm, pool, value));
  // The old head stops being the first cell, so it is retyped as a chain link behind the new head.
  current->SetType(TBvCellType::ListChain);
  head->SetCdr(current);
  // The new head is bound directly, without the copying assignment used when the list starts
  // empty.
  binding->SetBoundValue(head);
  return head;
}

TBvCell *Remove(TBvCell *args) {
  lisp::CheckArgCount("BV_Remove", args, 2);
  // The item is not type-checked, so any value can be compared against the elements.
  TBvCell *item = lisp::Eval(lisp::ArgAt(args, 0));
  TBvCell *list = EvalArg("BV_Remove", args, 1, kSequence);
  lisp::TBvCellMemoryManager &cmm = ConfiguratorCore()->CMM();
  lisp::TBvListBuilder out(cmm);
  ForEachElement(list, INT32_MAX, [&](TBvCell *element) {
    // Every element equal to the item is left out. A new list is built, and the original is not
    // changed.
    if (!lisp::CellsEqual(&cmm, element, item, nullptr)) out.Add(element);
  });
  return out.HeadOrEmpty();
}

// Positions count from zero, and only the element at the given index is swapped. For index 1, item
// 9 and list (a b c) the result is (a 9 c); a negative or too-large index returns the elements
// unchanged.
TBvCell *Substn(TBvCell *args) {
  lisp::CheckArgCount("BV_Substn", args, 3);
  const int index = EvalArg("BV_Substn", args, 0, kInteger)->IntValue();
  TBvCell *item = EvalArg("BV_Substn", args, 1, kSubstituteItem);
  TBvCell *list = EvalArg("BV_Substn", args, 2, kSequence);
  lisp::TBvListBuilder out(ConfiguratorCore()->CMM());
  int position = 0;
  ForEachElement(list, INT32_MAX, [&](TBvCell *element) { out.Add(position++ == index ? item : element); });
  return out.HeadOrEmpty();
}

TBvCell *FileExists(TBvCell *args) {
  lisp::CheckArgCount("BV_FileExists", args, 1);
  const std::string name = EvalArg("BV_FileExists", args, 0, kString)->Text;
  const std::optional<fs::path> path = lisp::ConfinedPath(name);
  std::error_code ec;
  // Only an existing regular file inside the allowed folders answers T. Directories, missing files
  // and names outside those folders answer nil without raising an error.
  return path && fs::is_regular_file(*path, ec) ? lisp::TCell() : nullptr;
}

TBvCell *CopyFile(TBvCell *args) {
  lisp::CheckArgCount("BV_CopyFile", args, 2);
  return Guarded([&]() -> TBvCell * {
    const std::string source = EvalArg("BV_CopyFile", args, 0, kString)->Text;
    const std::string target = EvalArg("BV_CopyFile", args, 1, kString)->Text;
    const std::optional<fs::path> from = lisp::ConfinedPath(source);
    const std::optional<fs::path> to = lisp::ConfinedPath(target);
    std::error_code ec;
    // Gives nil when either name lies outside the allowed folders, when the source is not a
    // regular file, or when the target names a folder.
    if (!from || !to || !fs::is_regular_file(*from, ec) || fs::is_directory(*to, ec)) return nullptr;
    std::string bytes;
    if (!platform::ReadWholeFile(*from, bytes)) return nullptr;
    // Written under a temporary name and renamed when complete.
    return platform::WriteOwnFileAtomically(*to, bytes) ? lisp::TCell() : nullptr;
  });
}

TBvCell *DebugMsg(TBvCell *args) {
  lisp::CheckArgCount("BV_DebugMsg", args, 1);
  // The argument is evaluated outside the guarded block, so a wrong type stops the formula as
  // usual.
  const std::string text = EvalArg("BV_DebugMsg", args, 0, kString)->Text;
  Guarded([&]() -> TBvCell * {
    lisp::TBvLispCore *core = lisp::CurrentCore();
    // Without a running interpreter or an error handler, nothing is reported and no warning is
    // recorded.
    if (!core || !core->OnError) return nullptr;
    const std::string prefix = core->CurrentSource().empty() ? "" : "F=(" + core->CurrentSource() + "): ";
    // With source "a.lsp" and text "hi", the handler receives "F=(a.lsp):  hi"; without a source
    // it receives " hi".
    core->OnError(prefix + " " + text, nullptr);
    core->Warning(text);
    return nullptr;
  });
  // Always answers nil, whether or not the message was shown.
  return nullptr;
}

} // namespace fendrel::config::hostfn
