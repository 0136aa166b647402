/*
 * Decides whether attributes and elements are enabled and whether a candidate value of an
 * attribute is admitted by the constraint lists that tie it to other attributes' current values.
 * Enabling first asks the attribute's or element's event or formulas, then falls back to the
 * stored only-if rule or insert conditions, read against the current values or against a
 * configuration of value indexes. CheckValueCondition only judges. CheckValueConstraints also
 * moves each unmatched conditioning attribute to a fallback value and checks that attribute's
 * constraints in turn. The chain of moves lives in one static stack, which stops repeats and
 * limits depth. The enabled flags and current values of the aggregate's records are the state
 * these functions share.
 */
#include "config/EnablingRules.h"

#include "config/AggregateTables.h"
#include "config/EventFormulas.h"
#include "config/GenerationLoop.h"
#include "config/ValueConstraints.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "platform/TextCodec.h"

#include <functional>
#include <utility>
#include <vector>

namespace fendrel::config {

namespace {

// Counts are one past the last index; the clamp keeps loops inside the fixed tables even when a
// count is larger.
int AttributeEnd() { return std::min(Aggregate().counts.attributeCount, kMaxAttributes + 1); }
int ElementEnd() { return std::min(Aggregate().counts.elementCount, kMaxElements + 1); }
bool IsAttribute(int a) { return a >= 1 && a < AttributeEnd(); }

// The current value of attribute c, cut to a value's length; empty for no attribute.
std::string CurrentValue(int c) {
  if (!IsAttribute(c)) return {};
  return platform::Utf8Left(Aggregate().Attribute(c).currentValue, kValueTextLength);
}

// Always yields at least one part. Adjacent separators give empty parts, so "A%%B" split on "%"
// gives "A", "", "B".
std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// Only exact blank-separated words count; the empty words that doubled blanks produce never equal
// a non-empty word.
bool HasWord(std::string_view list, std::string_view word) {
  for (const std::string &w : SplitText(list, " "))
    if (w == word) return true;
  return false;
}

// "CODE values...": the attribute code (upper-cased) and the trimmed values.
std::pair<std::string, std::string> SplitTerm(std::string_view term) {
  // "  col rosso blu " gives {"COL", "rosso blu"}; the values keep their case.
  const std::string trimmed = core::TrimText(term);
  const std::size_t blank = trimmed.find(' ');
  if (blank == std::string::npos) return {platform::AsciiUpper(trimmed), {}};
  return {platform::AsciiUpper(trimmed.substr(0, blank)), core::TrimText(trimmed.substr(blank + 1))};
}

// The value of a conditioning attribute: its current value, or the value a configuration of
// value numbers gives it (nullopt-like: false when none).
using TValueOf = std::function<bool(int c, std::string &value)>;

// Without the flag the attribute is enabled. Without "%", the stored attribute number must still
// carry the stored code, or the attribute is disabled. With "%", the first field must be AND or
// OR, and each later field is "CODE values". For example, "OR % COL ROSSO % MAT LEGNO" enables the
// attribute when either test holds.
bool EvaluateOnlyIfRule(int a, const TValueOf &valueOf) {
  const AttributeRecord &attribute = Aggregate().Attribute(a);
  if (!attribute.onlyIfFlag) return true;
  const std::string &condition = attribute.onlyIfCondition;
  std::string value;
  if (condition.find('%') == std::string::npos) {
    const int c = attribute.onlyIfAttribute;
    if (c < 1 || c > kMaxAttributes || !IsAttribute(c)) return false;
    if (Aggregate().Attribute(c).code != attribute.onlyIfAttributeName) return false;
    return valueOf(c, value) && ValueMatchesList(value, condition);
  }
  // The fields, values included, are upper-cased before matching.
  std::vector<std::string> fields = SplitText(condition, "%");
  for (std::string &field : fields)
    field = platform::AsciiUpper(core::TrimText(field));
  bool orMode = false;
  if (fields[0] == "OR")
    orMode = true;
  else if (fields[0] != "AND")
    return false;
  // Codes not found are skipped. OR answers true at the first match and false if none matches, so
  // a bare "OR" gives false. AND answers false at the first mismatch, so a bare "AND" gives true.
  for (std::size_t k = 1; k < fields.size(); ++k) {
    auto [code, values] = SplitTerm(fields[k]);
    const int c = FindAttribute(code);
    if (c <= 0) continue;
    const bool matches = valueOf(c, value) && ValueMatchesList(value, values);
    if (orMode && matches) return true;
    if (!orMode && !matches) return false;
  }
  return !orMode;
}

// A count of zero or less means no conditions. conditionAnd of 1 needs every slot to hold; any
// other value needs one. With naForEmpty, an empty value stands as "N_A" when its list contains
// that text anywhere, since empty values never match.
bool ElementConditionsHold(const ElementRecord &element, int e, const TValueOf &valueOf, bool naForEmpty) {
  const int n = std::min<int>(element.conditionCount, kConditionSlots);
  if (n <= 0) return true;
  int holding = 0;
  for (int k = 1; k <= n; ++k) {
    int c = 0;
    std::string values, value;
    GetInsertCondition(e, k, c, values);
    bool has = valueOf(c, value);
    if (naForEmpty && value.empty() && values.find("N_A") != std::string::npos) {
      value = "N_A";
      has = true;
    }
    if (has && ValueMatchesList(value, values)) ++holding;
  }
  return element.conditionAnd == 1 ? holding == n : holding > 0;
}

// Always answers true, even with an empty value.
TValueOf CurrentValues() {
  return [](int c, std::string &value) {
    value = CurrentValue(c);
    return true;
  };
}

// The function refers to indexes, so indexes must outlive it; both callers use it within their own
// call. Attribute c is read at entry c - 1.
TValueOf IndexedValues(const TValueIndexes &indexes) {
  return [&indexes](int c, std::string &value) {
    if (c < 1 || c > kMaxAttributes) return false;
    std::uint8_t selectable = 0;
    return GetAttributeValue(c, indexes[static_cast<std::size_t>(c - 1)], value, selectable);
  };
}

// The further conditions of a list after its first "\AND\": each an attribute code and its
// values, tested against the current values. False with the refusing attribute on failure.
bool FurtherConditionsHold(std::string_view list, int &refusing) {
  // parts[0] holds the conditioning attribute's own values and is skipped. Unknown codes are
  // ignored.
  const std::vector<std::string> parts = SplitText(list, "\\AND\\");
  for (std::size_t k = 1; k < parts.size(); ++k) {
    auto [code, values] = SplitTerm(parts[k]);
    const int d = FindAttribute(code);
    if (d <= 0) continue;
    if (!ValueMatchesList(CurrentValue(d), values)) {
      refusing = d;
      return false;
    }
  }
  return true;
}

// The values a list gives its own conditioning attribute: the part before its first "\AND\".
std::string OwnValues(std::string_view list) {
  const std::size_t at = list.find("\\AND\\");
  return std::string(at == std::string_view::npos ? list : list.substr(0, at));
}

// The (attribute, value) pairs the enclosing levels of the running CheckValueConstraints are
// propagating, outermost first.
std::vector<std::pair<int, std::string>> &Propagating() {
  // A function-local static, so nested calls of CheckValueConstraints see the whole chain. Each
  // pair is popped after its call returns or throws, so the stack is empty again when the
  // outermost call ends.
  static std::vector<std::pair<int, std::string>> pairs;
  return pairs;
}

} // namespace

// An empty value never matches. Next, the first place the value occurs matches when it has blanks
// or the list's ends on both sides. Otherwise each "lo..hi" token is compared as text: "15" and
// "100" fall in "10..20", but "9" does not. An empty bound before ".." admits everything up to hi.
bool ValueMatchesList(std::string_view value, std::string_view list) {
  if (value.empty()) return false;
  const std::size_t at = list.find(value);
  if (at != std::string_view::npos) {
    const std::size_t end = at + value.size();
    if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' ')) return true;
  }
  std::size_t from = 0;
  while (true) {
    const std::size_t dots = list.find("..", from);
    if (dots == std::string_view::npos || dots >= list.size() - 1) break;
    const std::size_t blank = dots == 0 ? std::string_view::npos : list.rfind(' ', dots - 1);
    const std::size_t lowStart = blank == std::string_view::npos ? 0 : blank + 1;
    const std::string_view lower = list.substr(lowStart, dots - lowStart);
    std::size_t highEnd = list.find(' ', dots + 2);
    if (highEnd == std::string_view::npos) highEnd = list.size();
    const std::string_view upper = list.substr(dots + 2, highEnd - dots - 2);
    if (lower <= value && value <= upper) return true;
    from = dots + 2;
  }
  return false;
}

// Picks the value a conditioning attribute is moved to when it fails a list. An empty list or
// NESSUNO gives "NESSUNO", checked before NESSUNA and then N_A. Otherwise the first word is used,
// cut before "..", so "10..20 30" gives "10".
std::string ValueListFallback(std::string_view list) {
  const std::string trimmed = core::TrimText(list);
  if (trimmed.empty() || HasWord(trimmed, "NESSUNO")) return "NESSUNO";
  if (HasWord(trimmed, "NESSUNA")) return "NESSUNA";
  if (HasWord(trimmed, "N_A")) return "N_A";
  std::string first = trimmed.substr(0, trimmed.find(' '));
  const std::size_t dots = first.find("..");
  if (dots != std::string::npos && dots > 0) first.resize(dots);
  return first;
}

// The attribute's event decides when it runs; otherwise the only-if rule is read against current
// values. Either way the answer is stored in record.enabled.
bool EvaluateAttributeEnabling(int attribute) {
  if (!IsAttribute(attribute)) return false;
  AttributeRecord &record = Aggregate().Attribute(attribute);
  bool enabled = false;
  if (!RunAttribOnlyIfEvent(attribute, record.currentValue, enabled))
    enabled = EvaluateOnlyIfRule(attribute, CurrentValues());
  record.enabled = enabled ? 1 : 0;
  return enabled;
}

// The event still receives the attribute's current value. Only the rule reads the indexed
// configuration, and the flag is stored as well.
bool EvaluateAttributeEnablingFor(const TValueIndexes &indexes, int attribute) {
  if (!IsAttribute(attribute)) return false;
  AttributeRecord &record = Aggregate().Attribute(attribute);
  bool enabled = false;
  if (!RunAttribOnlyIfEvent(attribute, record.currentValue, enabled))
    enabled = EvaluateOnlyIfRule(attribute, IndexedValues(indexes));
  record.enabled = enabled ? 1 : 0;
  return enabled;
}

// Formulas take precedence over the insert conditions; the result is stored in the record.
bool EvaluateElementEnabling(int element) {
  if (element < 1 || element >= ElementEnd()) return false;
  ElementRecord &record = Aggregate().Element(element);
  bool enabled = false;
  if (record.formulaFlag) {
    enabled = RunElementFormulas(element);
  } else {
    enabled = ElementConditionsHold(record, element, CurrentValues(), true);
  }
  record.enabled = enabled ? 1 : 0;
  return enabled;
}

// Stores nothing, runs no formulas, and makes no N_A substitution for empty values.
bool ElementEnabledFor(const TValueIndexes &indexes, int element) {
  if (element < 1 || element >= ElementEnd()) return false;
  return ElementConditionsHold(Aggregate().Element(element), element, IndexedValues(indexes), false);
}

// Checks against the table bound, not the element count, and throws on any bad argument, so a
// return is always true.
bool GetInsertCondition(int element, int slot, int &attribute, std::string &values) {
  if (element < 1 || element > kMaxElements) throw EConfigRangeError("element outside its table");
  if (slot < 1 || slot > kConditionSlots) throw EConfigRangeError("condition slot outside 1..5");
  const ElementRecord &record = Aggregate().Element(element);
  if (record.condition < 1) throw EConfigRangeError("element without conditions");
  const InsertConditionSlot &s =
      Aggregate().Condition(record.condition).conditionSlots[static_cast<std::size_t>(slot - 1)];
  attribute = s.attribute;
  values = s.values;
  return true;
}

// A source tied to another element is inactive. Otherwise its formula decides, or else the
// element's enabling does, which also refreshes the element's enabled flag.
bool SourceActiveOnElement(int source, int element) {
  const SourceRecord &record = Aggregate().Source(source);
  if (record.element != element) return false;
  if (record.formulaFlag) return RunSourceCalcEvent(source);
  return EvaluateElementEnabling(element);
}

// Judges without moving other attributes. A value outside the list is admitted for measure and
// text kinds unless their event says otherwise, is admitted as N_A, and is otherwise not in list.
// A listed value goes to the event first. Only then are the constraint lists walked, and the first
// list's "\OR\" sets the mode for all of them.
int CheckValueCondition(int attribute, std::string_view candidate, int &valueNumber,
                        int &conditioningAttribute) {
  conditioningAttribute = 0;
  AttributeRecord &record = Aggregate().Attribute(attribute);
  if (!record.constraintsFlag) return kCheckAdmitted;
  const std::string value = platform::Utf8Left(candidate, kValueTextLength);
  const int n = FindAttributeValueIndex(attribute, value);
  valueNumber = n;
  const bool free = record.kind == akMisura || record.kind == akTesto;
  int verdict = kVerdictUndecided;
  if (n <= 0) {
    if (free) return RunAttribConstraintsEvent(attribute, value, verdict) ? verdict : kCheckAdmitted;
    return n == kValueNA ? kCheckAdmitted : kCheckNotInList;
  }
  if (RunAttribConstraintsEvent(attribute, value, verdict)) return verdict;
  if (free) return kCheckAdmitted;

  int position = -1;
  std::string list;
  int c = 0;
  bool first = true, orMode = false;
  while (GetNextConstraint(n, attribute, position, list, c)) {
    ++position;
    if (first) {
      orMode = list.find("\\OR\\") != std::string::npos;
      first = false;
    }
    // A list without a conditioning attribute admits at once.
    if (c < 1) return kCheckAdmitted;
    conditioningAttribute = c;
    if (ValueMatchesList(CurrentValue(c), OwnValues(list))) {
      int refusing = 0;
      if (!FurtherConditionsHold(list, refusing)) {
        conditioningAttribute = refusing;
        return kCheckRefused;
      }
      if (orMode) return kCheckAdmitted;
    } else if (!orMode) {
      return kCheckRefused;
    }
  }
  // With no lists the answer is admitted and no attribute is blamed. After a full walk, AND mode
  // admits and OR mode, having met no match, refuses.
  if (first) conditioningAttribute = 0;
  return first || !orMode ? kCheckAdmitted : kCheckRefused;
}

// Unlike CheckValueCondition, this runs no event and changes values. Each unmatched conditioning
// attribute is set to its fallback, and its own constraints are checked recursively. That
// attribute keeps the new value. A check that brings the watched attribute to the watched value
// ends the whole walk with kCheckReached.
int CheckValueConstraints(int attribute, std::string_view candidate, int watchedAttribute,
                          std::string_view watchedValue, int &valueNumber, int &conditioningAttribute) {
  conditioningAttribute = 0;
  AttributeRecord &record = Aggregate().Attribute(attribute);
  const std::string value = platform::Utf8Left(candidate, kValueTextLength);
  const std::string watched = platform::Utf8Left(watchedValue, kValueTextLength);
  if (!record.constraintsFlag) return kCheckAdmitted;
  const int n = FindAttributeValueIndex(attribute, value);
  valueNumber = n;
  if (n <= 0) {
    if (record.kind == akMisura || record.kind == akTesto || n == kValueNA) return kCheckAdmitted;
    return kCheckNotInList;
  }

  int result = kCheckNotInList;
  bool reached = false;
  // Moves attribute x to f and checks x's own constraints for it; true when that reached the
  // watched value (which ends everything).
  auto propagate = [&](int x, const std::string &f) {
    auto &pairs = Propagating();
    // A pair already on the chain, or a chain at kMaxPropagationDepth, is refused. This keeps
    // mutually conditioning attributes from recursing without end.
    bool repeating = pairs.size() >= static_cast<std::size_t>(kMaxPropagationDepth);
    for (const auto &pair : pairs)
      if (pair.first == x && pair.second == f) repeating = true;
    if (repeating) {
      core::LogLine("CheckValueConstraints: propagation of " + Aggregate().Attribute(x).code + " = " + f +
                    " not repeated");
      result = kCheckNotInList;
      return false;
    }
    pairs.emplace_back(x, f);
    try {
      // The value is set before the inner check so that check and its hook see it.
      SetAttributeValue(x, f);
      int innerNumber = 0, innerConditioning = 0;
      result = CheckValueConstraints(x, f, watchedAttribute, watched, innerNumber, innerConditioning);
    } catch (...) {
      pairs.pop_back();
      throw;
    }
    pairs.pop_back();
    if (result == kCheckReached) reached = true;
    return reached;
  };

  int position = -1;
  std::string list;
  int c = 0;
  bool first = true, orMode = false, any = false;
  // result follows the last step: a match admits, and a propagation leaves its inner verdict.
  while (!reached && GetNextConstraint(n, attribute, position, list, c)) {
    ++position;
    any = true;
    list = core::TrimText(list);
    if (first) {
      orMode = list.find("\\OR\\") != std::string::npos;
      first = false;
    }
    if (c < 1) {
      result = kCheckAdmitted;
      break;
    }
    conditioningAttribute = c;
    const std::string v = CurrentValue(c);
    // In AND mode the whole trimmed list is matched against c's value.
    if (!orMode) {
      if (ValueMatchesList(v, list))
        result = kCheckAdmitted;
      else if (propagate(c, ValueListFallback(list)))
        break;
    } else if (list.find('%') == std::string::npos) {
      for (const std::string &part : SplitText(list, "\\OR\\")) {
        const std::string alternative = core::TrimText(part);
        if (alternative.empty()) continue;
        if (ValueMatchesList(v, alternative))
          result = kCheckAdmitted;
        else if (propagate(c, ValueListFallback(alternative)))
          break;
      }
    } else {
      std::vector<std::string> fields = SplitText(list, "%");
      // The first field is C's alternative; the "\OR\" that marks the mode is no value of it.
      std::string own = fields[0];
      for (std::size_t at; (at = own.find("\\OR\\")) != std::string::npos;)
        own.erase(at, 4);
      own = platform::AsciiUpper(core::TrimText(own));
      if (ValueMatchesList(v, own))
        result = kCheckAdmitted;
      else if (propagate(c, ValueListFallback(own)))
        break;
      for (std::size_t k = 1; k < fields.size() && !reached; ++k) {
        auto [code, values] = SplitTerm(platform::AsciiUpper(fields[k]));
        const int d = FindAttribute(code);
        if (d <= 0) continue;
        if (ValueMatchesList(CurrentValue(d), values))
          result = kCheckAdmitted;
        else
          propagate(d, ValueListFallback(values));
      }
    }
  }
  if (reached) return kCheckReached;
  // With no lists the value is admitted.
  if (!any) result = kCheckAdmitted;

  // With a hook installed, an admitted value is applied and the hook run. The answer becomes
  // reached when the watched attribute then holds the watched value and that value is found among
  // its values.
  if ((result == kCheckAdmitted || result == kCheckReached) && GenerationHook) {
    SetAttributeValue(attribute, value);
    GenerationHook();
    if (IsAttribute(watchedAttribute) && FindAttributeValueIndex(watchedAttribute, watched) >= 0 &&
        CurrentValue(watchedAttribute) == watched)
      result = kCheckReached;
  }
  return result;
}

} // namespace fendrel::config
