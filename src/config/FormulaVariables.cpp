/*
 * Converts configuration texts into interpreter values, reads interpreter variables back as text,
 * numbers or lists, and keeps a per-load cache of event bindings. Setting a variable first tries
 * to change the bound cell in place (AssignCellFromText) and only otherwise builds a new cell
 * (MakeCellFromText) and assigns it. BindCompositionVariables clears the cache, publishes
 * COMPOSITION$ and each attribute's current value, then looks up each attribute, element, source
 * and photometry binding, caching every result by event and name and raising the record's flags.
 * EventBinding answers from that cache afterwards. Most aggregate-level entries return at once
 * when the aggregate is not rule-based.
 */
#include "config/FormulaVariables.h"

#include "config/AggregateTables.h"
#include "config/ConfEngine.h"
#include "config/SettingsTable.h"
#include "core/TextHelpers.h"
#include "lisp/CellMemory.h"
#include "lisp/LispCore.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <map>
#include <optional>

namespace fendrel::config {

using lisp::TBvCell;
using lisp::TBvCellType;

namespace {

// Case-insensitive through ASCII upper-casing of both sides, so "NIL" and "Nil" both match "nil".
bool IsText(std::string_view text, std::string_view word) {
  return platform::AsciiUpper(text) == platform::AsciiUpper(word);
}

// The number a text reads as, without the process locale; nullopt when it is none.
std::optional<double> ParseNumber(std::string_view text) {
  // Trims, drops one leading '+' that from_chars would reject, and requires the whole text to be
  // consumed; " +3.5 " gives 3.5, "12abc" and "++1" give nullopt, and "inf" or "nan" are refused
  // by the finiteness test.
  std::string trimmed = core::TrimText(text);
  std::string_view s = trimmed;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Every comma becomes a dot first, so "1,5" reads as 1.5, while "1,000.5" turns into "1.000.5" and
// does not parse.
std::optional<double> ParseReal(std::string_view text) {
  std::string dotted(text);
  for (char &c : dotted)
    if (c == ',') c = '.';
  return ParseNumber(dotted);
}

// Integers get no comma conversion, so "1,5" fails here. The text is read as a double and rounded
// by lisp::RoundToInt32; any exception it throws becomes nullopt.
std::optional<std::int32_t> ParseInteger(std::string_view text) {
  std::optional<double> v = ParseNumber(text);
  if (!v) return std::nullopt;
  try {
    return lisp::RoundToInt32(*v);
  } catch (...) {
    return std::nullopt;
  }
}

// Callers test the result for null and return early without an interpreter.
lisp::TBvLispCore *Lisp() { return ConfEngine().lisp; }

// The cached bindings of the loaded aggregate: event, "\n", object name.
std::map<std::string, TEventBinding, std::less<>> &Bindings() {
  // Lives for the process; emptied by the binding step, ClearEventBindings and the state reset
  // below.
  static std::map<std::string, TEventBinding, std::less<>> bindings;
  return bindings;
}

// The newline keeps event and name apart: ("ON_INSERT_DRAW", "LAMP") gives "ON_INSERT_DRAW\nLAMP".
std::string BindingKey(std::string_view event, std::string_view name) {
  std::string key(event);
  key += '\n';
  key += name;
  return key;
}

// Looks the binding of event for the object up with its formula, keeps it and answers whether
// both records exist.
bool LookupBinding(const std::string &composition, const char *event, const std::string &name) {
  // The first lookup, under the composition, yields the formula name; the second, under kAnyUser,
  // yields that formula's text.
  TEventBinding binding;
  std::vector<std::string> none;
  std::string description, formulaName;
  if (LookupSetting(composition, event, name, "", "", 0, none, description, formulaName)) {
    binding.bound = true;
    StripLineBreaks(formulaName);
    binding.formulaName = formulaName;
    std::string text;
    if (LookupSetting(kAnyUser, kFormulaSetting, formulaName, "", "", 0, none, description, text)) {
      binding.hasFormula = true;
      binding.formulaText = std::move(text);
    }
  }
  // The answer is hasFormula, not bound: a binding that names a formula with no record is cached
  // with bound true but reported as false, so the caller raises no flag for it.
  const bool found = binding.hasFormula;
  // Every lookup overwrites its cache entry, found or not, so a name looked up twice for the same
  // event keeps the last result.
  Bindings()[BindingKey(event, name)] = std::move(binding);
  return found;
}

// Sets the interpreter's RedefineDefunLock for its lifetime and clears it on destruction, also
// when an exception leaves the scope; not copyable, so one guard alone clears the flag.
class TDefunLock {
public:
  explicit TDefunLock(lisp::TBvLispCore &core) : core_(core) { core_.RedefineDefunLock = true; }
  ~TDefunLock() { core_.RedefineDefunLock = false; }
  TDefunLock(const TDefunLock &) = delete;
  TDefunLock &operator=(const TDefunLock &) = delete;

private:
  lisp::TBvLispCore &core_;
};

} // namespace

// "nil" and "t" win over the type, so "T" gives T even for type 5. Unparsable numbers and type
// codes other than 3, 4 and 5, kLispNil included, fall through to a nil cell.
std::unique_ptr<TBvCell> MakeCellFromText(int type, std::string_view text) {
  if (IsText(text, "nil")) return TBvCell::Create(TBvCellType::Nil);
  if (IsText(text, "t")) return TBvCell::Create(TBvCellType::T);
  switch (type) {
  case kLispInteger:
    if (auto v = ParseInteger(text)) {
      auto cell = TBvCell::Create(TBvCellType::Int);
      cell->SetInteger(*v);
      return cell;
    }
    break;
  case kLispReal:
    if (auto v = ParseReal(text)) {
      auto cell = TBvCell::Create(TBvCellType::Real);
      cell->SetReal(*v);
      return cell;
    }
    break;
  case kLispString: {
    auto cell = TBvCell::Create(TBvCellType::Str);
    cell->SetString(text);
    return cell;
  }
  default:
    break;
  }
  return TBvCell::Create(TBvCellType::Nil);
}

// False for a null or unbound symbol, a type mismatch, an unparsable number or any exception;
// SetLispVariable then builds a new cell instead.
bool AssignCellFromText(TBvCell *symbol, int type, std::string_view text) {
  try {
    if (!symbol) return false;
    TBvCell *value = symbol->BoundValue();
    if (!value) return false;
    // nil and T are kept only by a value that already is nil or T.
    if (IsText(text, "nil")) return value->IsType(TBvCellType::Nil);
    if (IsText(text, "t")) return value->IsType(TBvCellType::T);
    // The cell's type code is compared with the same numbers as the kLisp constants.
    if (value->TypeCode() != type) return false;
    switch (type) {
    case kLispInteger: {
      auto v = ParseInteger(text);
      if (!v) return false;
      // Writes only when the value differs.
      if (value->IntValue() != *v) value->SetInteger(*v);
      return true;
    }
    case kLispReal: {
      auto v = ParseReal(text);
      if (!v) return false;
      // Reals within 1e-8 count as equal: 2.000000001 over a stored 2 leaves the cell unchanged
      // and still answers true.
      if (std::fabs(value->RealValue() - *v) > 1e-8) value->SetReal(*v);
      return true;
    }
    case kLispString:
      if (value->Text != text) value->SetString(text);
      return true;
    default:
      return false;
    }
  } catch (...) {
    return false;
  }
}

TBvCell *SetLispVariable(int type, std::string_view name, std::string_view text) {
  lisp::TBvLispCore *core = Lisp();
  if (!core) return nullptr;
  // Created as a symbol when it does not exist yet.
  TBvCell *symbol = core->CMM().FindOrCreate(name, TBvCellType::Sym, true);
  if (!symbol) return nullptr;
  if (AssignCellFromText(symbol, type, text)) return symbol;
  // The fallback, for example a symbol holding a string asked to take the integer "7": the
  // in-place path fails on the type, and a new Int cell is built and assigned.
  std::unique_ptr<TBvCell> value = MakeCellFromText(type, text);
  symbol->AssignValue(value.get());
  return symbol;
}

TBvCell *SetAttributeVariable(int type, std::string_view name, std::string_view text) {
  // Only lowercase "nil" becomes empty, which gives an empty string for type 5; "NIL" passes
  // through and MakeCellFromText turns it into nil.
  return SetLispVariable(type, platform::AsciiUpper(name), text == "nil" ? std::string_view{} : text);
}

bool GetLispVariable(std::string_view name, bool &isT, std::string &text, double &number) {
  // isT is reset first; text and number stay untouched when the value is T, nil or unknown.
  isT = false;
  lisp::TBvLispCore *core = Lisp();
  if (!core) return false;
  bool found = false;
  try {
    TBvCell *symbol = core->CMM().Lookup(name, lisp::kLookupSym);
    if (!symbol) return false;
    const TBvCell *value = symbol->BoundValue();
    if (!value) return false;
    // A nil value reaches the default branch, so it reads as not found.
    switch (value->Type()) {
    case TBvCellType::T:
      found = true;
      isT = true;
      break;
    case TBvCellType::Int:
      found = true;
      number = value->IntValue();
      text = value->AsString();
      break;
    case TBvCellType::Real:
      found = true;
      number = value->RealValue();
      text = value->AsString();
      break;
    case TBvCellType::Str:
      found = true;
      text = value->Text;
      number = 0;
      break;
    case TBvCellType::Pair:
    case TBvCellType::List:
    case TBvCellType::ListChain: {
      found = true;
      number = 0;
      std::string printed = value->AsString();
      std::string out;
      out.reserve(printed.size());
      // Quotes and parentheses are removed first.
      for (char c : printed)
        if (c != '"' && c != '(' && c != ')') out += c;
      std::string spaced;
      // A space followed by '.' becomes one space and the dot is skipped; a printed ("A" . "B")
      // becomes `A . B`, then "A  B" with two spaces. Commas become dots.
      for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == ' ' && i + 1 < out.size() && out[i + 1] == '.') {
          spaced += ' ';
          ++i;
        } else {
          spaced += out[i] == ',' ? '.' : out[i];
        }
      }
      text = std::move(spaced);
      break;
    }
    default:
      break;
    }
  } catch (...) {
  }
  return found;
}

bool ReadLispList(std::string_view name, std::vector<std::string> &list) {
  list.clear();
  lisp::TBvLispCore *core = Lisp();
  if (!core) return false;
  try {
    TBvCell *symbol = core->CMM().Lookup(name, lisp::kLookupSym);
    const TBvCell *value = symbol ? symbol->BoundValue() : nullptr;
    if (!value) return false;
    auto add = [&list](const TBvCell *element) { list.push_back(core::TrimText(lisp::AsString(element))); };
    // A dotted pair gives exactly two entries, its car and cdr; a list is walked through Cdr until
    // null; any other value gives none.
    if (value->IsType(TBvCellType::Pair)) {
      add(value->Car());
      add(value->Cdr());
    } else if (value->IsList()) {
      for (const TBvCell *link = value; link; link = link->Cdr())
        add(link->Car());
    }
  } catch (...) {
  }
  // True only when at least one entry was added; entries added before an exception stay.
  return !list.empty();
}

TBvCell *EvalFormulaText(const std::string &formulaName, std::string_view formulaText) {
  lisp::TBvLispCore *core = Lisp();
  if (!core) return nullptr;
  // The formula's name is set as the interpreter's source before its text is evaluated.
  core->SetSource(formulaName);
  return core->EvalString(formulaText, false);
}

void UpdateOldValueVariables(int attribute, std::string_view oldValue, std::string_view newValue) {
  // Unchanged values and aggregates that are not rule-based set nothing. Code "FIN" going from
  // "AAA" to "BBB" sets OLD_FIN to "AAA", then FIN to "BBB".
  if (!IsRuleBased() || oldValue == newValue) return;
  const std::string code = Aggregate().Attribute(attribute).code;
  SetAttributeVariable(kLispString, "OLD_" + code, oldValue);
  SetAttributeVariable(kLispString, code, newValue);
}

void BindCompositionVariables() {
  if (!IsRuleBased()) return;
  TAggregateTables &t = Aggregate();
  const std::string composition = t.Header().name;
  Bindings().clear();
  SetLispVariable(kLispString, "COMPOSITION$", composition);

  // Indices start at 1 and stop below both the count and the table cap; attributeCount 12 visits 1
  // to 11. Flags are only raised here, never cleared.
  for (int a = 1; a < std::min(t.counts.attributeCount, kMaxAttributes + 1); ++a) {
    AttributeRecord &attribute = t.Attribute(a);
    const std::string code = attribute.code;
    // An empty code gets no variable, but its bindings are still looked up under the empty name.
    if (!code.empty()) SetAttributeVariable(kLispString, code, attribute.currentValue);
    if (LookupBinding(composition, kOnAttribOnlyIf, code)) attribute.formulaFlag = 1;
    if (LookupBinding(composition, kOnAttribConstraints, code)) {
      attribute.constraintsFlag = 1;
      // A constraints binding raises both flags.
      attribute.formulaFlag = 1;
    }
  }
  for (int e = 1; e < std::min(t.counts.elementCount, kMaxElements + 1); ++e) {
    ElementRecord &element = t.Element(e);
    // Both lookups run before the test so that both bindings are cached; a `||` between the calls
    // would skip the second whenever the first is found.
    const bool draw = LookupBinding(composition, kOnInsertDraw, element.name);
    const bool onlyIf = LookupBinding(composition, kOnInsertOnlyIf, element.name);
    if (draw || onlyIf) element.formulaFlag = 1;
  }
  for (int s = 1; s < std::min(t.counts.sourceCount, kMaxSources + 1); ++s) {
    SourceRecord &source = t.Source(s);
    if (LookupBinding(composition, kOnSourceCalc, source.elementName)) source.formulaFlag = 1;
  }
  for (int f = 1; f < std::min(t.counts.photometryCount, kMaxPhotometries + 1); ++f) {
    PhotometricTupleRecord &photometry = t.Photometry(f);
    if (LookupBinding(composition, kOnFotomTuple, photometry.name)) photometry.formulaFlag = 1;
  }
}

void InitCompositionRules() {
  if (!IsRuleBased()) return;
  // The initialisation formulas run before the binding step, and the binding step runs even when
  // no list was found.
  RunInitFormulas(kInitFormulasSetting);
  BindCompositionVariables();
}

bool RunInitFormulas(std::string_view name) {
  lisp::TBvLispCore *core = Lisp();
  if (!IsRuleBased() || !core) return false;
  // The lock covers every evaluation below and also the early return.
  TDefunLock lock(*core);
  std::vector<std::string> none;
  std::string description, list;
  if (!LookupSetting(Aggregate().Header().name, name, "", "", "", 0, none, description, list)) return false;
  std::size_t start = 0;
  // Splits on '\n'; the `<=` also handles the text after the last newline. "INIT_A\nINIT_B"
  // evaluates INIT_A, then INIT_B. Empty lines and names with no formula record are skipped, and
  // the results are discarded.
  while (start <= list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    StripLineBreaks(line);
    std::string text;
    if (!line.empty() && LookupSetting(kAnyUser, kFormulaSetting, line, "", "", 0, none, description, text))
      EvalFormulaText(line, text);
    start = end + 1;
  }
  return true;
}

bool ConfErrorRaised() {
  if (!IsRuleBased()) return false;
  bool isT = false;
  std::string text;
  double number = 0;
  // True for an integer, real, string or list value; nil reads as not found and gives false.
  return GetLispVariable("CONF_ERROR$", isT, text, number) && !isT;
}

bool GenLoopRequested() {
  if (!IsRuleBased()) return false;
  bool isT = false;
  std::string text;
  double number = 0;
  return GetLispVariable("GEN_LOOP_ENGINE$", isT, text, number) && isT;
}

const TEventBinding &EventBinding(std::string_view event, std::string_view objectName) {
  // Returned for a missing binding and for an aggregate that is not rule-based. A reference to a
  // map entry stays valid until the next binding step or clear.
  static const TEventBinding none;
  if (!IsRuleBased()) return none;
  auto it = Bindings().find(BindingKey(event, objectName));
  return it == Bindings().end() ? none : it->second;
}

void ClearEventBindings() { Bindings().clear(); }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kEventBindingsReset{platform::TStateLayer::kConfig, "config.EventBindings",
                                                [] { ClearEventBindings(); }};
} // namespace

} // namespace fendrel::config
