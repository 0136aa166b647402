/*
 * For each attribute in the aggregate tables, works out which values the rules admit and repairs
 * any current value that falls out. A disabled attribute loses every value and is put to "N_A". An
 * enabled list attribute gets its per-value flags from IsValueAvailable. When its value is refused
 * or unset, it moves to its default or to the first admitted value. Each forced change restarts
 * the sweep until a pass changes nothing or kMaxAvailabilityPasses passes have run.
 */
#include "config/ValueAvailability.h"

#include "config/AggregateTables.h"
#include "config/EnablingRules.h"
#include "config/EventFormulas.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"

#include <algorithm>
#include <string>

namespace fendrel::config {

namespace {
// Written at the end of each EvaluateValueAvailability and read back by LastAvailabilityPasses.
int g_passes = 0;
}

void TrySetAttributeValue(int attribute, std::string_view value) {
  if (attribute > 0) SetAttributeValue(attribute, value);
}

int LastAvailabilityPasses() { return g_passes; }

void EvaluateValueAvailability() {
  TAggregateTables &t = Aggregate();
  const bool ruleBased = IsRuleBased();
  const int end = std::min(t.counts.attributeCount, kMaxAttributes + 1);
  int passes = 0;
  int start = 1;
  bool restart = true;
  while (restart) {
    restart = false;
    ++passes;
    if (!ruleBased) start = 1;
    for (int n = start; n < end && !restart; ++n) {
      AttributeRecord &attribute = t.Attribute(n);
      auto &available = t.ValueState(n).available;
      available.fill(1);
      if (!EvaluateAttributeEnabling(n)) {
        if (!attribute.currentValue.empty() && attribute.currentValue != "N_A") {
          SetAttributeValue(n, "N_A");
          attribute.state = kStateResetToNA;
        }
        available.fill(0);
        continue;
      }
      const std::string current = attribute.currentValue;
      const bool unset = current == "N_A" || current.empty();
      // change starts true for an unset value, so that value takes the default or first admitted
      // one. found stays false when no value is admitted, and then nothing changes.
      bool change = unset, found = false;
      std::string replacement;
      if (ruleBased) TrySetAttributeValue(n, current);
      const bool free = attribute.kind == akMisura || attribute.kind == akTesto;
      if (!free) {
        const TConstraintsSweepScope sweep;
        const int count = std::min(attribute.valueCount, kMaxValuesPerAttribute);
        for (int j = 1; j <= count; ++j) {
          std::string text;
          std::uint8_t selectable = 0;
          if (!GetAttributeValue(n, j, text, selectable)) continue;
          if (!IsValueAvailable(n, text)) {
            available[static_cast<std::size_t>(j - 1)] = 0;
            if (text == attribute.currentValue) change = true;
          } else if (!found) {
            replacement = text;
            found = true;
          } else if (unset && text == attribute.defaultValue) {
            // An attribute switched back on starts again from its default, as the generation
            // loop gives it one; only an unavailable default falls back to the first value.
            replacement = text;
          }
        }
      } else if (!IsValueAvailable(n, attribute.currentValue)) {
        change = true;
        found = true;
      }
      if (change && found) {
        // In rule-based mode an akMisura or akTesto attribute that has a value keeps it. Otherwise
        // a refused value of these kinds becomes the empty string, because replacement is never
        // filled for them.
        if (!(ruleBased && free && !unset)) SetAttributeValue(n, replacement);
        attribute.state = kStateValueChanged;
        if (passes < kMaxAvailabilityPasses) {
          start = std::max(1, n - 1);
          restart = true;
        }
      }
    }
  }
  g_passes = passes;
}

} // namespace fendrel::config
