/*
 * Brings the loaded aggregate to a consistent state and supplies the value checks and price-list
 * product lookups used by the loop and the availability pass. Each run resets attribute states.
 * Each pass evaluates availability, resets CONF_ERROR$, then colours, enables, checks and
 * substitutes "N_A" or defaults attribute by attribute. It stops when GEN_LOOP_ENGINE$ is not T or
 * after kMaxGenerationPasses. GenerationError, GenerationMessage and the pass and formula counters
 * are globals read after the call. Product lookups position the table held by ProductTable on the
 * value's key and read fields of that record.
 */
#include "config/GenerationLoop.h"

#include "config/AggregateTables.h"
#include "config/EnablingRules.h"
#include "config/EventFormulas.h"
#include "config/FinishColors.h"
#include "config/FormulaVariables.h"
#include "config/ModelOperations.h"
#include "config/ValueAvailability.h"
#include "core/FormatFloat.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "core/TextHelpers.h"
#include "core/TextLookup.h"
#include "db/Cmdb.h"
#include "db/K9Table.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace fendrel::config {

bool GenerationError = false;
std::string GenerationMessage;
TGenerationProc GenerationHook = &RunGenerationLoop;

namespace {
// Restores the state above for the next test (platform/ProgramState.h): no error of an
// earlier generation, and the generation loop as the constraint check's hook.
const platform::TStateReset kGenerationOutcomeReset{platform::TStateLayer::kConfig,
                                                    "config.GenerationOutcome", [] {
                                                      GenerationError = false;
                                                      GenerationMessage.clear();
                                                      GenerationHook = &RunGenerationLoop;
                                                    }};
// The price list's table belongs to the photometric data module, which hands it over when open.
const platform::TStateReset kProductTableReset{platform::TStateLayer::kConfig, "config.ProductTable",
                                               [] { ProductTable() = nullptr; }};

// Counters of the last completed run, read by LastGenerationPasses and LastGenerationFormulaRuns.
int g_passes = 0;
long g_formulaRuns = 0;

// One past the last usable attribute index, capped at kMaxAttributes + 1.
int AttributeEnd() { return std::min(Aggregate().counts.attributeCount, kMaxAttributes + 1); }

// An index outside the attribute range, such as a c left at 0, gives an empty text.
std::string Code(int a) {
  return a >= 1 && a < AttributeEnd() ? Aggregate().Attribute(a).code : std::string();
}
std::string Value(int a) {
  return a >= 1 && a < AttributeEnd() ? Aggregate().Attribute(a).currentValue : std::string();
}

// The product record of a price-list value, positioned in the product table; null when the
// value is none to look up or the table is closed or holds no such product.
db::TK9Table *ProductRecord(int attribute, std::string_view value, bool &lookedUp) {
  // lookedUp becomes true only once a lookup is attempted, which separates "nothing to look up"
  // (-1 for ProductEnableState) from "not found" (0).
  lookedUp = false;
  if (attribute < 1 || attribute >= AttributeEnd()) return nullptr;
  if (Aggregate().Attribute(attribute).kind != akListino) return nullptr;
  if (value.empty() || value == "NESSUNO" || value == "NESSUNA" || value.front() == '\\') return nullptr;
  db::TK9Table *table = ProductTable();
  if (!table || !table->Active()) return nullptr;
  lookedUp = true;
  // The returned pointer is the table itself, positioned on the found record; a later lookup moves
  // it.
  if (!db::Cmdb_FindKey(*table, {db::TValue(std::string(value))})) return nullptr;
  return table;
}

std::string FieldText(db::TK9Table &table, const char *name) {
  db::TField field = table.FindField(name);
  // A missing field gives an empty text.
  return field ? core::TrimText(field.AsString()) : std::string();
}

} // namespace

void RunGenerationLoop() {
  TAggregateTables &t = Aggregate();
  // Without allocated tables, nothing runs and the counters keep the previous run's values.
  if (!t.Allocated()) return;
  const long runsBefore = EventFormulaRuns();
  const bool ruleBased = IsRuleBased();
  if (ruleBased) {
    // A nil cell; UNITA_MISURA$ is published as an integer from the program settings.
    SetLispVariable(kLispNil, "CONF_ERROR$", "nil");
    SetLispVariable(kLispInteger, "UNITA_MISURA$", std::to_string(core::ProgramSettings().UnitaMisura));
  }
  GenerationError = false;
  const int end = AttributeEnd();
  // States are zeroed once per run, not once per pass.
  for (int i = 1; i < end; ++i)
    t.Attribute(i).state = 0;

  std::array<bool, 1000> wasNA{};
  int passes = 0;
  while (passes < kMaxGenerationPasses) {
    ++passes;
    wasNA.fill(false);
    EvaluateValueAvailability();
    // The availability pass runs the constraints formulas for every candidate while other
    // attributes still hold their old values; an error one of them raised there describes a
    // configuration that no longer exists. The checks below rerun every formula on the
    // settled values.
    if (ruleBased) SetLispVariable(kLispNil, "CONF_ERROR$", "nil");
    for (int i = 1; i < end; ++i) {
      AttributeRecord &attribute = t.Attribute(i);
      // Recorded before this step changes the value. An attribute set to "N_A" while disabled in
      // pass 1 and enabled again in pass 2 receives its default value then.
      wasNA[static_cast<std::size_t>(i)] = attribute.currentValue == "N_A";
      // The colour comes from the value before this pass replaces it.
      attribute.color = TextFinishCodeToColor(attribute.currentValue);
      if (EvaluateAttributeEnabling(i)) {
        // The check sees the value before an "N_A" is replaced; a default set here is only checked
        // if another pass runs.
        if (!CheckAttributeValue(i)) GenerationError = true;
        if (wasNA[static_cast<std::size_t>(i)]) SetAttributeValue(i, attribute.defaultValue);
      } else {
        SetAttributeValue(i, "N_A");
      }
    }
    if (ruleBased && ConfErrorRaised()) GenerationError = true;
    // False when the aggregate is not rule-based, so such aggregates always take a single pass.
    if (!GenLoopRequested()) break;
    // Cleared so that a further pass needs a formula to ask again; the while condition caps the
    // passes even when a formula keeps asking.
    SetLispVariable(kLispNil, "GEN_LOOP_ENGINE$", "nil");
  }
  g_passes = passes;
  g_formulaRuns = EventFormulaRuns() - runsBefore;
}

int LastGenerationPasses() { return g_passes; }
long LastGenerationFormulaRuns() { return g_formulaRuns; }

// Reads a whole integer with one optional '+'; "12.5" is refused as not valid and echoed
// untrimmed. With minValue 100, "50" yields the below-minimum text followed by the formatted 100.
std::string MeasureValueRefusal(int attribute, std::string_view text) {
  const AttributeRecord &r = Aggregate().Attribute(attribute);
  const std::string t = core::TrimText(text);
  long long n = 0;
  const char *first = t.data() + (!t.empty() && t.front() == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(first, t.data() + t.size(), n);
  const std::string invalid = core::TradText(kTextInvalidValue) + ": ";
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    return invalid + std::string(text) + " " + core::TradText(kTextNotValid);
  if (static_cast<double>(n) < r.minValue)
    return invalid + std::to_string(n) + " " + core::TradText(kTextBelowMinimum) + " " +
           core::FormatFloat("##0.##", r.minValue);
  if (static_cast<double>(n) > r.maxValue)
    return invalid + std::to_string(n) + " " + core::TradText(kTextAboveMaximum) + " " +
           core::FormatFloat("##0.##", r.maxValue);
  return {};
}

bool CheckAttributeValue(int attribute) {
  const AttributeRecord &record = Aggregate().Attribute(attribute);
  const std::string v = record.currentValue;
  int n = 0, c = 0;
  const int r = CheckValueCondition(attribute, v, n, c);
  if (r == kCheckAdmitted) {
    // Runs after the constraints formula, which may have moved the limits.
    if (record.kind != akMisura || v == "N_A") return true;
    std::string refusal = MeasureValueRefusal(attribute, v);
    if (refusal.empty()) return true;
    GenerationMessage = std::move(refusal);
    return false;
  }
  // Refusals other than "not in list" name the attribute's code and value, then the code and value
  // of attribute c that refused it.
  if (r == kCheckNotInList) {
    GenerationMessage = "Errore: valore non trovato (" + v + ")";
  } else {
    GenerationMessage =
        Code(attribute) + " " + v + " " + core::TradText(kTextValueRefused) + " " + Code(c) + " " + Value(c);
  }
  return false;
}

bool IsValueAvailable(int attribute, std::string_view value) {
  int n = 0, c = 0;
  const int r = CheckValueCondition(attribute, value, n, c);
  // Unlike CheckAttributeValue, it sets no GenerationMessage and applies no measure-limit check.
  if (r == kCheckNotInList) core::LogLine("Controllo. Valore non trovato (" + std::string(value) + ")");
  return r == kCheckAdmitted;
}

db::TK9Table *&ProductTable() {
  // Assigned through the returned reference; the state reset sets it back to null.
  static db::TK9Table *table = nullptr;
  return table;
}

int ProductEnableState(int attribute, std::string_view value) {
  bool lookedUp = false;
  db::TK9Table *record = ProductRecord(attribute, value, lookedUp);
  if (!lookedUp) return -1;
  if (!record) return 0;
  // A PR2_A005 of "yes" in any case counts as not in the catalogue.
  if (platform::AsciiUpper(FieldText(*record, "PR2_A005")) == "YES") return 0;
  db::TField active = record->FindField("ATTIVO_CATALOGO");
  db::TField isNew = record->FindField("New");
  if (isNew && active && !isNew.IsNull() && isNew.AsInteger() == 1) {
    const std::string state = core::TrimText(active.AsString());
    // A New field equal to 1 with ATTIVO_CATALOGO "SI" or "NO" gives 3 before the language test.
    if (state == "SI" || state == "NO") return 3;
  }
  db::TField enabled = record->FindField("PRO_Abilita");
  if (enabled && active) {
    const std::string languages = core::TrimText(enabled.AsString());
    const std::string language = std::to_string(core::ProgramSettings().Lingua);
    // A substring test on the language number: with Lingua 2, "1;3" gives 2 and "12" gives 1.
    return languages.empty() || languages.find(language) != std::string::npos ? 1 : 2;
  }
  return 1;
}

void ProductA003Text(int attribute, std::string_view value, std::string &text) {
  // Cleared first, so any failed lookup leaves it empty.
  text.clear();
  bool lookedUp = false;
  if (db::TK9Table *record = ProductRecord(attribute, value, lookedUp)) text = FieldText(*record, "PR2_A003");
}

} // namespace fendrel::config
