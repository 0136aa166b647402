/*
 * Runs the event formulas of a rule-based aggregate in the configurator's interpreter and writes
 * their answers back into the aggregate tables. Each handler builds a TFormulaRun for the object's
 * binding, binds input variables such as ATTRIB$, VALUE$ or INSERTN$, evaluates the formula, and
 * then reads either the reply cell (draw, source and photometry-tuple events) or the reply
 * variables (constraints event). Reply items are read through helpers that throw, and each reader
 * catches per item or entry, so an unreadable item leaves the earlier value. Constraints runs
 * share one process-wide sweep record, managed by TConstraintsSweepScope. Element and source runs
 * report through a remember flag that is false when a run failed.
 */
#include "config/EventFormulas.h"

#include "config/AggregateTables.h"
#include "config/ConfEngine.h"
#include "config/FormulaVariables.h"
#include "config/ModelOperations.h"
#include "config/SourceCalcMemo.h"
#include "lisp/Cell.h"
#include "lisp/CellMemory.h"
#include "lisp/Eval.h"
#include "lisp/LispCore.h"
#include "lisp/LispError.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fendrel::config {

using lisp::TBvCell;
using lisp::TBvCellType;

namespace {

// Counts every TFormulaRun::Evaluate call, including runs that throw; EventFormulaRuns reads it
// and nothing here resets it.
long g_formulaRuns = 0;

// One formula run: holds an evaluation scope from before the formula until its reply has been
// read, so that no evaluation nested in between empties the result pool under the reply. A run
// that is not nested in another first gives back what the runs before it left, as an outermost
// evaluation does.
class TFormulaRun {
public:
  // With no interpreter or no formula, no scope is opened and Ready is false. The scope lives in
  // scope_ until the run object is destroyed, so handlers read reply cells and reply variables
  // while the run is still alive.
  explicit TFormulaRun(const TEventBinding &binding) : binding_(binding), core_(ConfEngine().lisp) {
    if (!Ready()) return;
    core_->PrepareOutermostEvaluation();
    scope_.emplace(core_->CMM());
  }
  bool Ready() const { return core_ != nullptr && binding_.hasFormula; }
  // Any exception from the formula is swallowed and returned as null. The handlers then treat null
  // both as a nil answer (IsNilReply) and as a failure (Failed).
  TBvCell *Evaluate() {
    ++g_formulaRuns;
    try {
      return EvalFormulaText(binding_.formulaName, binding_.formulaText);
    } catch (...) {
      return nullptr;
    }
  }
  // Setting the source first makes the warning carry the formula's name; errors from the warning
  // path itself are dropped.
  void Warn(const std::string &message) {
    if (!core_) return;
    try {
      core_->SetSource(binding_.formulaName);
      core_->Warning(message);
    } catch (...) {
    }
  }
  const std::string &Name() const { return binding_.formulaName; }

private:
  // Held by reference, so the binding passed in must outlive the run.
  const TEventBinding &binding_;
  lisp::TBvLispCore *core_;
  std::optional<lisp::TBvEvaluationScope> scope_;
};

// A null, nil or void reply all mean no. A formula that throws therefore disables an attribute in
// RunAttribOnlyIfEvent and switches an element off.
bool IsNilReply(const TBvCell *cell) {
  return !cell || cell->IsType(TBvCellType::Nil) || cell->IsType(TBvCellType::Void);
}

bool IsListCell(const TBvCell *cell) { return cell && cell->IsList(); }

// Element k (0-based) of a list; null past its end.
TBvCell *Item(TBvCell *list, int k) {
  TBvCell *link = list;
  for (int i = 0; link && link->IsList(); ++i, link = link->Cdr())
    if (i == k) return link->Car();
  return nullptr;
}

// Counts links up to the first non-list cell; a null list has length 0.
int Length(TBvCell *list) {
  int n = 0;
  for (TBvCell *link = list; link && link->IsList(); link = link->Cdr())
    ++n;
  return n;
}

// Thrown as std::runtime_error and caught by each reader's own try block, never by a handler's
// caller.
[[noreturn]] void Unreadable() { throw std::runtime_error("unreadable reply item"); }

// Reply items are evaluated, so a reply may hold symbols or expressions. A missing item or a void
// result throws.
TBvCell *EvaluateItem(TBvCell *item) {
  if (!item) Unreadable();
  TBvCell *value = lisp::Eval(item);
  if (!value || value->IsType(TBvCellType::Void)) Unreadable();
  return value;
}

// A string gives its text unquoted; any other type is rendered with AsString.
std::string ItemText(TBvCell *item) {
  TBvCell *value = EvaluateItem(item);
  if (value->IsType(TBvCellType::Str)) return value->Text;
  return value->AsString();
}

// Only Int or Real values are accepted; anything else is unreadable.
double ItemReal(TBvCell *item) {
  TBvCell *value = EvaluateItem(item);
  if (!value->IsType(TBvCellType::Int) && !value->IsType(TBvCellType::Real)) Unreadable();
  return value->AsReal();
}

std::int32_t ItemInteger(TBvCell *item) {
  TBvCell *value = EvaluateItem(item);
  if (!value->IsType(TBvCellType::Int) && !value->IsType(TBvCellType::Real)) Unreadable();
  return value->AsInteger();
}

// A triple (x y z), each item evaluated; the list itself is not.
TVector3 ItemTriple(TBvCell *item) {
  if (!IsListCell(item)) Unreadable();
  return {ItemReal(Item(item, 0)), ItemReal(Item(item, 1)), ItemReal(Item(item, 2))};
}

// The key of a reply entry: a symbol's name or a text, upper-cased, never evaluated.
std::string KeyOf(const TBvCell *key) {
  if (!key) return {};
  if (key->IsType(TBvCellType::Str) || key->IsType(TBvCellType::Sym) || key->IsType(TBvCellType::Ref))
    return platform::AsciiUpper(key->Text);
  return platform::AsciiUpper(key->AsString());
}

// ASCII-only case folding; the first match wins, and -1 means the value is not in the list.
int IndexWithoutCase(const std::vector<std::string> &list, std::string_view value) {
  const std::string wanted = platform::AsciiUpper(value);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (platform::AsciiUpper(list[i]) == wanted) return static_cast<int>(i);
  return -1;
}

void BindString(const char *name, std::string_view text) { SetLispVariable(kLispString, name, text); }
// The number is bound as its decimal text under the integer type.
void BindInteger(const char *name, int number) {
  SetLispVariable(kLispInteger, name, std::to_string(number));
}

// CODE$ and LAMP$ of element e (empty when it is no element of the aggregate).
void BindElementCodes(int e) {
  TAggregateTables &t = Aggregate();
  // An element counts only from 1 to elementCount-1 and at most kMaxElements; otherwise both
  // variables are bound empty.
  const bool valid = e >= 1 && e < t.counts.elementCount && e <= kMaxElements;
  BindString("CODE$", valid ? t.Element(e).code : std::string());
  BindString("LAMP$", valid ? t.Element(e).lamp : std::string());
}

// False when the variable cannot be read; a T value comes back as the text "T".
bool ReadVariable(const char *name, std::string &text, double &number) {
  bool isT = false;
  text.clear();
  number = 0;
  if (!GetLispVariable(name, isT, text, number)) return false;
  if (isT) text = "T";
  return true;
}

void Cut(std::string &field, std::size_t limit) { field = platform::Utf8Left(field, limit); }

// Whether the evaluations while it lives look the variable up (a variable that does not exist
// counts as looked at). A watch under way (a formula run inside a formula) is taken back after.
class TVariableReadWatch {
public:
  // Saves the watch already under way, with its read flag, before watching this name. Lookup may
  // find no symbol, and Read then answers true.
  explicit TVariableReadWatch(std::string_view name) : core_(ConfEngine().lisp) {
    if (!core_) return;
    lisp::TBvCellMemoryManager &cells = core_->CMM();
    previous_ = cells.WatchedVariable();
    previousRead_ = cells.WatchedVariableRead();
    variable_ = cells.Lookup(name, lisp::kLookupSym);
    cells.WatchVariable(variable_);
  }
  ~TVariableReadWatch() {
    if (!core_) return;
    lisp::TBvCellMemoryManager &cells = core_->CMM();
    // Our read is credited to the outer watch only when it watched the same symbol; a watch on
    // another variable keeps its own flag.
    const bool read = cells.WatchedVariableRead() && previous_ == variable_;
    cells.WatchVariable(previous_, previousRead_ || read);
  }
  TVariableReadWatch(const TVariableReadWatch &) = delete;
  TVariableReadWatch &operator=(const TVariableReadWatch &) = delete;
  // A missing interpreter or symbol counts as read, so in doubt the sweep never reuses a run.
  bool Read() const { return !core_ || !variable_ || core_->CMM().WatchedVariableRead(); }

private:
  lisp::TBvLispCore *core_;
  const lisp::TBvCell *variable_ = nullptr;
  const lisp::TBvCell *previous_ = nullptr;
  bool previousRead_ = false;
};

// The last constraints run of the sweep under way (TConstraintsSweepScope).
struct TConstraintsSweep {
  // Nesting count of live TConstraintsSweepScope objects; runs are kept for reuse only while it is
  // above zero.
  int depth = 0;
  // Whether the last run may answer the next candidate of the same attribute without running
  // again.
  bool kept = false;
  int attribute = 0;
  std::string seen; // the configuration's values as the run found them
  bool nilReply = false;
};

// One record per process, shared by all constraints runs and scopes.
TConstraintsSweep &ConstraintsSweep() {
  static TConstraintsSweep sweep;
  return sweep;
}

// Registered with the config state layer, so a reset of that layer puts the sweep back to its
// defaults.
const platform::TStateReset kConstraintsSweepReset{platform::TStateLayer::kConfig, "config.ConstraintsSweep",
                                                   [] { ConstraintsSweep() = {}; }};

} // namespace

TConstraintsSweepScope::TConstraintsSweepScope() { ++ConstraintsSweep().depth; }

TConstraintsSweepScope::~TConstraintsSweepScope() {
  TConstraintsSweep &sweep = ConstraintsSweep();
  // Only the outermost scope clears the record; nested scopes share it.
  if (--sweep.depth == 0) sweep = {};
}

bool RunAttribOnlyIfEvent(int attribute, std::string_view value, bool &enabled) {
  TAggregateTables &t = Aggregate();
  const AttributeRecord &record = t.Attribute(attribute);
  int g = record.groupStart;
  // Walks up the groupStart chain, stopping at a group that starts itself, at an index outside
  // 1..kMaxAttributes, or after kMaxAttributes steps so a cycle cannot loop. For example,
  // attribute 12 with start 5, whose start is 2, which starts itself, checks 5 and then 2.
  for (int steps = 0; g > 0 && g <= kMaxAttributes && steps < kMaxAttributes; ++steps) {
    const AttributeRecord &group = t.Attribute(g);
    if (!group.enabled) {
      enabled = false;
      return true;
    }
    if (group.groupStart == g) break;
    g = group.groupStart;
  }
  // Undecided (false) when the aggregate is not rule-based or the attribute has no formula flag,
  // so the caller applies its own rule.
  if (!IsRuleBased() || !record.formulaFlag) return false;
  TFormulaRun run(EventBinding(kOnAttribOnlyIf, record.code));
  if (!run.Ready()) return false;
  BindString("ATTRIB$", record.code);
  BindString("VALUE$", value);
  enabled = !IsNilReply(run.Evaluate());
  return true;
}

bool RunAttribConstraintsEvent(int attribute, std::string_view candidate, int &verdict) {
  verdict = kVerdictUndecided;
  if (!IsRuleBased()) return false;
  TAggregateTables &t = Aggregate();
  AttributeRecord &record = t.Attribute(attribute);
  TFormulaRun run(EventBinding(kOnAttribConstraints, record.code));
  if (!run.Ready()) return false;
  // The limits hold for the configuration this run sees: one the formula leaves unset is the
  // declared one, never one it set for an earlier configuration (a length refused by a maximum
  // no rule of this configuration set).
  if (record.kind == akMisura) {
    const TAggregateTables::TMeasureLimits &declared =
        t.declaredLimits
            .try_emplace(attribute, TAggregateTables::TMeasureLimits{record.minValue, record.maxValue})
            .first->second;
    record.minValue = declared.minValue;
    record.maxValue = declared.maxValue;
  }
  const std::string code = record.code;
  const std::string value(candidate);
  TConstraintsSweep &sweep = ConstraintsSweep();
  bool nilReply = false;
  // Reuse rebinds only ATTRIB$ and VALUE$ and takes the last run's nil flag. The reply variables
  // are read again below, and no evaluation is counted.
  if (sweep.kept && sweep.attribute == attribute && ConfigurationValuesAre(sweep.seen)) {
    // The run for the last candidate never looked at the candidate: run again, it would set
    // the same reply variables, which are still in place.
    BindString("ATTRIB$", code);
    BindString("VALUE$", value);
    nilReply = sweep.nilReply;
  } else {
    // Cleared first, so that a run that fails or reads VALUE$ can never be reused.
    sweep.kept = false;
    std::string seen;
    if (sweep.depth > 0) seen = ConfigurationValues();
    // Reply variables are reset to nil so that any this formula leaves unset do not carry an
    // earlier run's values.
    for (const char *reply : {"ON$", "OFF$", "DESCRIPTION$", "DEFAULT$", "MIN$", "MAX$"})
      SetLispVariable(kLispNil, reply, "nil");
    BindString("ATTRIB$", code);
    BindString("VALUE$", value);
    // The watch starts after the bindings, so only reads made by the formula itself count.
    TVariableReadWatch candidateRead("VALUE$");
    TBvCell *result = run.Evaluate();
    nilReply = IsNilReply(result);
    // A run that failed is run again, so that its error is told for every candidate.
    if (sweep.depth > 0 && result && !candidateRead.Read()) {
      sweep.kept = true;
      sweep.attribute = attribute;
      sweep.seen = std::move(seen);
      sweep.nilReply = nilReply;
    }
  }
  const std::uint8_t kind = record.kind;
  if (nilReply) {
    // A nil answer admits measure and text values outright. Any other kind is refused with a "Bad
    // call" warning.
    if (kind == akMisura || kind == akTesto) {
      verdict = kVerdictAdmitted;
    } else {
      verdict = kVerdictRefused;
      run.Warn("Bad call: " + code + "/" + value + "/" + run.Name());
    }
    return true;
  }

  // Starts refused; each reply variable below can only admit, never refuse again. For example, ON$
  // = ("A" "B") and candidate "b" give p = 1, so the value is admitted.
  verdict = kVerdictRefused;
  std::string text;
  double number = 0;
  try {
    // The attribute's current value is set from DEFAULT$ before the verdict is known, whatever the
    // verdict turns out to be.
    if ((kind == akListino || kind == akStruttura) && ReadVariable("DEFAULT$", text, number))
      SetAttributeValue(attribute, text);

    std::vector<std::string> on, descriptions, off;
    if (ReadLispList("ON$", on)) {
      const int p = IndexWithoutCase(on, value);
      if (p >= 0) {
        verdict = kVerdictAdmitted;
        ReadLispList("DESCRIPTION$", descriptions);
        if (descriptions.size() >= static_cast<std::size_t>(p) + 1) {
          const std::string &taken = descriptions[static_cast<std::size_t>(p)];
          // One description names only the candidate's own value; nothing happens if the candidate
          // is not in the attribute's list.
          if (descriptions.size() < 2) {
            const int n = FindAttributeValueIndex(attribute, value);
            if (n > 0) SetAttributeValueDescription(attribute, n, taken);
          } else {
            std::string previous;
            // With several descriptions, values 1..valueCount take them in order, and values past
            // the list's end repeat its last entry. For example, 4 values and ("x" "y" "z") give
            // x, y, z, z.
            for (int i = 1; i <= record.valueCount && i <= kMaxValuesPerAttribute; ++i) {
              if (static_cast<std::size_t>(i - 1) < descriptions.size())
                previous = descriptions[static_cast<std::size_t>(i - 1)];
              SetAttributeValueDescription(attribute, i, previous);
            }
          }
        }
      }
    }
    // OFF$ admits any value it does not list; a value it lists stays as ON$ left it.
    if (ReadLispList("OFF$", off) && IndexWithoutCase(off, value) < 0) verdict = kVerdictAdmitted;

    switch (kind) {
    case akMisura:
      if (ReadVariable("DEFAULT$", text, number)) {
        verdict = kVerdictAdmitted;
        SetAttributeValue(attribute, text);
      }
      if (ReadVariable("MIN$", text, number)) {
        verdict = kVerdictAdmitted;
        record.minValue = number;
      }
      if (ReadVariable("MAX$", text, number)) {
        verdict = kVerdictAdmitted;
        record.maxValue = number;
      }
      // For a measure, only DEFAULT$, MIN$, MAX$, ON$ or OFF$ can admit; with none of them the run
      // warns.
      if (verdict == kVerdictRefused) run.Warn("Unsuccess call: " + code + "/" + value + "/" + run.Name());
      break;
    case akTesto:
      verdict = kVerdictAdmitted;
      if (ReadVariable("DEFAULT$", text, number)) SetAttributeValue(attribute, text);
      break;
    case akGroupStart:
    case akGroupEnd:
      verdict = kVerdictAdmitted;
      break;
    default: {
      std::vector<std::string> defaults;
      // For list and structure kinds, DEFAULT$ is read again as a list that admits the values it
      // holds.
      if (ReadLispList("DEFAULT$", defaults) && IndexWithoutCase(defaults, value) >= 0)
        verdict = kVerdictAdmitted;
      break;
    }
    }
  } catch (...) {
  }
  // A reply that cannot be read keeps the verdict reached so far, and the event still counts as
  // decided.
  return true;
}

namespace {

// A reply that is no answer: the formula failed (its error was told) or gave nothing.
bool Failed(const TBvCell *reply) { return !reply || reply->IsType(TBvCellType::Void); }

// failed: whether the run failed on the way.
bool RunInsertOnlyIf(int element, bool &failed) {
  failed = false;
  if (!IsRuleBased()) return false;
  const ElementRecord &record = Aggregate().Element(element);
  TFormulaRun run(EventBinding(kOnInsertOnlyIf, record.name));
  if (!run.Ready()) return false;
  BindInteger("INSERTN$", element);
  BindString("INSERT$", record.name);
  TBvCell *reply = run.Evaluate();
  // A failed run also answers false, since IsNilReply holds for null and void.
  failed = Failed(reply);
  return !IsNilReply(reply);
}

} // namespace

bool RunInsertOnlyIfEvent(int element) {
  bool failed = false;
  // The failure flag matters only for remembering and is dropped here.
  return RunInsertOnlyIf(element, failed);
}

namespace {

// failed: whether the run failed on the way.
bool RunInsertDraw(int element, bool &failed) {
  failed = false;
  if (!IsRuleBased()) return false;
  ElementRecord &record = Aggregate().Element(element);
  TFormulaRun run(EventBinding(kOnInsertDraw, record.name));
  if (!run.Ready()) return false;
  BindInteger("INSERTN$", element);
  BindString("INSERT$", record.name);
  TBvCell *reply = run.Evaluate();
  failed = Failed(reply);
  // A nil answer switches the element off and leaves its record untouched.
  if (IsNilReply(reply)) return false;
  ReadInsertDrawReply(reply, record);
  return true;
}

} // namespace

bool RunInsertDrawEvent(int element) {
  bool failed = false;
  return RunInsertDraw(element, failed);
}

void ReadInsertDrawReply(TBvCell *reply, ElementRecord &element) {
  // Works on a copy. Code, lamp, colour and quantity are reset on every read; other fields keep
  // the record's values unless an entry gives them. Entries are read in order, so a repeated key
  // keeps its last readable value.
  ElementRecord read = element;
  read.code.clear();
  read.lamp.clear();
  read.colorCode.clear();
  read.quantity = 1.0;
  // A reply that is not a list reads no entries and only applies the resets above.
  for (TBvCell *link = IsListCell(reply) ? reply : nullptr; link && link->IsList(); link = link->Cdr()) {
    try {
      TBvCell *entry = link->Car();
      if (!IsListCell(entry)) continue;
      const std::string key = KeyOf(entry->Car());
      // The entry's value is its second item: (KEY value ...).
      TBvCell *first = Item(entry, 1);
      if (key == "GRFILE") {
        read.file = ItemText(first);
      } else if (key == "CODE") {
        read.code = ItemText(first);
      } else if (key == "LAMP") {
        read.lamp = ItemText(first);
      } else if (key == "COLOR") {
        read.colorCode = ItemText(first);
      } else if (key == "QTY") {
        read.quantity = ItemReal(first);
      } else if (key == "HOLDER1") {
        read.holder1 = ItemText(first);
      } else if (key == "HOLDER2") {
        read.holder2 = ItemInteger(first);
      } else if (key == "HOLDER3") {
        read.holder3 = ItemInteger(first);
      } else if (key == "POSITION") {
        read.position = ItemTriple(first);
      } else if (key == "DIMENSION") {
        read.dimension = ItemTriple(first);
      } else if (key == "CENTER") {
        read.centre = ItemTriple(first);
      } else if (key == "SCALE") {
        read.scale = ItemTriple(first);
      } else if (key == "ROTATION") {
        std::array<RotationRecord, kElementRotations> rotations = read.rotations;
        // For example, (ROTATION (X 90) (Z 45)) reads two rotations and gives rotationCount 3. An
        // unreadable rotation throws out of the whole entry, so none of its rotations are stored.
        const int given = std::min(Length(entry) - 1, kElementRotations);
        for (int r = 1; r <= given; ++r)
          ReadRotationReply(r, Item(entry, r), rotations);
        read.rotations = rotations;
        read.rotationCount = given + 1;
      } else if (key == "DESCRIPTION") {
        // The value must be a list whose first item is taken, as in (DESCRIPTION ("text")).
        if (!IsListCell(first)) Unreadable();
        read.description = ItemText(Item(first, 0));
      } else if (key == "TDESCRIPTION") {
        if (!IsListCell(first)) Unreadable();
        read.descriptionTextId = ItemInteger(Item(first, 0));
      }
    } catch (...) {
      // An entry that cannot be read is skipped.
    }
  }
  // Lengths are cut only after all entries are read: file 25, code, lamp, colour and holder1 20,
  // description 76.
  Cut(read.file, 25);
  Cut(read.code, 20);
  Cut(read.lamp, 20);
  Cut(read.colorCode, 20);
  Cut(read.holder1, 20);
  Cut(read.description, 76);
  element = std::move(read);
}

bool ReadRotationReply(int rotation, TBvCell *list, std::array<RotationRecord, kElementRotations> &records) {
  if (rotation < 1 || rotation > kElementRotations || !IsListCell(list)) return false;
  // The axis text is matched case-sensitively against X, Y and Z; anything else leaves the record
  // unchanged.
  const std::string axisText = ItemText(Item(list, 0));
  std::uint8_t axis = 0;
  if (axisText == "X")
    axis = 0;
  else if (axisText == "Y")
    axis = 1;
  else if (axisText == "Z")
    axis = 2;
  else
    return false;
  RotationRecord record = records[static_cast<std::size_t>(rotation - 1)];
  record.axis = axis;
  const int length = Length(list);
  // The angle and centre are written only when an angle is given; missing centre coordinates
  // become 0. For example, (Y 30 5) gives axis 1, angle 30 and centre (5, 0, 0).
  if (length >= 2) {
    record.angle = ItemReal(Item(list, 1));
    record.centre.x = length >= 3 ? ItemReal(Item(list, 2)) : 0;
    record.centre.y = length >= 4 ? ItemReal(Item(list, 3)) : 0;
    record.centre.z = length >= 5 ? ItemReal(Item(list, 4)) : 0;
  }
  records[static_cast<std::size_t>(rotation - 1)] = record;
  return true;
}

namespace {

// remember: whether the run may be remembered, false when it failed on the way (no reply, or
// one that could not be read, which warns).
bool RunSourceFormula(const TEventBinding &binding, int source, bool &remember) {
  remember = false;
  SourceRecord &record = Aggregate().Source(source);
  TFormulaRun run(binding);
  if (!run.Ready()) return false;
  BindInteger("SOURCEN$", source);
  BindString("SOURCE$", record.elementName);
  BindInteger("INSERTN$", record.element);
  BindElementCodes(record.element);
  TBvCell *reply = run.Evaluate();
  if (IsNilReply(reply)) {
    // A real nil answer is an off that may be remembered; a null reply means the run failed.
    remember = reply != nullptr;
    return false;
  }
  try {
    // Exceptions from reading mean off and not remembered.
    remember = ReadSourceCalcReply(reply, source);
    return remember;
  } catch (...) {
    return false;
  }
}

} // namespace

bool RunElementFormulas(int element) {
  return RememberedElementFormulas(element, [element](bool &remember) {
    bool onlyIfFailed = false, drawFailed = false;
    const bool on = RunInsertOnlyIf(element, onlyIfFailed);
    // The draw formula runs only when the only-if formula answered on; remembering needs both runs
    // to have succeeded.
    const bool enabled = on && RunInsertDraw(element, drawFailed);
    remember = !onlyIfFailed && !drawFailed;
    return enabled;
  });
}

bool RunSourceCalcEvent(int source) {
  if (!IsRuleBased()) return true;
  const TEventBinding &binding = EventBinding(kOnSourceCalc, Aggregate().Source(source).elementName);
  // Not rule-based, or no binding: the source is on without any run.
  if (!binding.bound) return true;
  return RememberedSourceCalc(
      source, [&binding, source](bool &remember) { return RunSourceFormula(binding, source, remember); });
}

bool ReadSourceCalcReply(TBvCell *reply, int source) {
  SourceRecord &record = Aggregate().Source(source);
  // A non-list reply that evaluates to T means on with the record unchanged. Any other non-list
  // reply is read as an empty list, so every item keeps the source's value.
  if (!IsListCell(reply)) {
    try {
      TBvCell *value = lisp::Eval(reply);
      if (value && value->IsType(TBvCellType::T)) return true;
    } catch (...) {
    }
    reply = nullptr;
  }
  std::string elementName;
  TVector3 position = record.position;
  TVector3 direction = record.direction;
  std::string photometryName = record.photometryName;
  const int length = Length(reply);
  auto read = [](auto &&reader) {
    try {
      reader();
    } catch (...) {
      // An item that cannot be read leaves the source's value.
    }
  };
  read([&] { elementName = ItemText(Item(reply, 0)); });
  read([&] { position.x = ItemReal(Item(reply, 1)); });
  read([&] { position.y = ItemReal(Item(reply, 2)); });
  read([&] { position.z = ItemReal(Item(reply, 3)); });
  // Items 0..3 are always tried; a missing one throws and keeps the old value. Items 4..7 are
  // tried only when the reply is that long.
  if (length >= 5) read([&] { direction.x = ItemReal(Item(reply, 4)); });
  if (length >= 6) read([&] { direction.y = ItemReal(Item(reply, 5)); });
  if (length >= 7) read([&] { direction.z = ItemReal(Item(reply, 6)); });
  if (length >= 8) read([&] { photometryName = ItemText(Item(reply, 7)); });

  // Position, direction and name are stored before the checks below, so they stay even when the
  // call returns false.
  record.position = position;
  record.direction = direction;
  record.secondDirection = {static_cast<float>(direction.x), static_cast<float>(direction.y),
                            static_cast<float>(direction.z)};
  AssignText(record.photometryName, photometryName, 20);
  const int photometry = FindPhotometricTuple(record.photometryName);
  lisp::TBvLispCore *core = ConfEngine().lisp;
  // The photometry number is stored only when the name finds a tuple; the warning text is cut to
  // 36.
  if (photometry <= 0) {
    if (core) core->Warning(platform::Utf8Left("Error in source " + record.photometryName, 36));
    return false;
  }
  record.photometry = photometry;
  if (!ConnectSourceToElement(source, elementName)) {
    if (core) core->Warning("Error connecting source to insert" + elementName);
    return false;
  }
  return true;
}

bool ConnectSourceToElement(int source, std::string_view elementName) {
  const int e = FindElement(elementName);
  // When no element has that name, the source keeps the element it had.
  if (e <= 0) return false;
  Aggregate().Source(source).element = e;
  return true;
}

bool RunFotomTupleEvent(int photometry, int source, int &tuple, PhotometryTuple &entry) {
  if (!IsRuleBased()) return false;
  TAggregateTables &t = Aggregate();
  const PhotometricTupleRecord &record = t.Photometry(photometry);
  SourceRecord &sourceRecord = t.Source(source);
  TFormulaRun run(EventBinding(kOnFotomTuple, record.name));
  if (!run.Ready()) return false;
  BindString("FOTOM$", record.name);
  BindString("SOURCE$", sourceRecord.elementName);
  BindInteger("INSERTN$", sourceRecord.element);
  BindElementCodes(sourceRecord.element);
  TBvCell *reply = run.Evaluate();
  if (IsNilReply(reply)) return false;
  bool chosen = false;
  try {
    chosen = ReadFotomTupleReply(reply, tuple, entry);
  } catch (...) {
    return false;
  }
  // The tuple number is stored on the source only when it is in range.
  if (chosen) sourceRecord.chosenTuple = tuple;
  return chosen;
}

bool ReadFotomTupleReply(TBvCell *reply, int &tuple, PhotometryTuple &entry) {
  TBvCell *list = IsListCell(reply) ? reply : nullptr;
  const int length = Length(list);
  int number = -1;
  std::string file = entry.file;
  std::array<double, 3> factors = entry.coefficients;
  // The first factor is reset to 1.0 on every read; the other two keep the entry's values unless
  // the reply gives them.
  factors[0] = 1.0;
  auto read = [](auto &&reader) {
    try {
      reader();
    } catch (...) {
    }
  };
  // An unreadable number stays -1, which fails the range check below and warns.
  read([&] { number = ItemInteger(Item(list, 0)); });
  read([&] { file = ItemText(Item(list, 1)); });
  for (int k = 0; k < 3; ++k)
    if (length >= k + 3) read([&] { factors[static_cast<std::size_t>(k)] = ItemReal(Item(list, k + 2)); });
  // The file and factors are written to the entry even when the number is out of range.
  AssignText(entry.file, file, 12);
  entry.coefficients = factors;
  tuple = number;
  if (number < 1 || number > kPhotometryTuples) {
    if (lisp::TBvLispCore *core = ConfEngine().lisp)
      core->Warning("Error in num tuple " + std::to_string(number));
    return false;
  }
  return true;
}

long EventFormulaRuns() { return g_formulaRuns; }

} // namespace fendrel::config
