#include "config/document/ConfigurationRestore.h"

#include "config/AggregateTables.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "config/ValueAvailability.h"
#include "config/document/ConfSaveReader.h"
#include "core/PowerModules.h"
#include "core/TextLookup.h"
#include "platform/Prompt.h"

#include <algorithm>
#include <utility>

namespace fendrel::config {

namespace {

TAggregateTables &T() { return Aggregate(); }

// Cuts the text before the first separator off text; a text without one is cut whole. The
// view only moves on, so a long check list is cut in linear time.
std::string CutAt(std::string_view &text, char separator) {
  const std::size_t at = text.find(separator);
  std::string field(text.substr(0, at));
  text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  return field;
}

// Restores a module attribute: the head before "%" is its value, the tail its check list
// ("12W1-18W0").
void RestoreModules(int a, const std::string &code, const std::string &value, TModuleCheckLists *checkLists) {
  const std::size_t percent = value.find('%');
  const std::string head = value.substr(0, percent);
  const std::string_view tail =
      percent == std::string::npos ? std::string_view() : std::string_view(value).substr(percent + 1);
  TrySetAttributeValue(a, head);
  core::TPowerModules &pm = core::PowerModules();
  (code == "MODINI" ? pm.LastInitialModuleValue : pm.LastIntermediateModuleValue) = head;
  if (checkLists) checkLists->Restore(code, ModuleCheckListEntries(tail));
}

} // namespace

std::vector<TModuleCheck> ModuleCheckListEntries(std::string_view list) {
  std::vector<TModuleCheck> entries;
  for (;;) {
    const std::string entry = CutAt(list, '-');
    if (entry.empty()) break;
    const std::size_t w = entry.find('W');
    const std::string item = entry.substr(0, w);
    if (item.empty()) break;
    const std::string mark = w == std::string::npos ? std::string() : entry.substr(w + 1);
    entries.push_back({item + "W", mark == "1"});
    if (mark.empty()) break;
  }
  return entries;
}

bool ApplyConfigurationText(const std::string &text, std::string &lineValue, TModuleCheckLists *checkLists) {
  lineValue.clear();
  if (text.empty() || !T().Allocated()) return true;
  // A file is outside input: its values get the checks of a typed value. A refused pair keeps
  // the previous value and the others are restored all the same.
  std::vector<std::pair<std::size_t, std::string>> refused; // in the order of the pairs
  std::size_t pair = 0;
  const auto refuse = [&](std::size_t at, const std::string &code, const std::string &reason) {
    refused.emplace_back(at, code + ": " + reason);
  };
  struct TMeasurePair {
    std::size_t at;
    int attribute;
    std::string code, previous;
  };
  std::vector<TMeasurePair> measures;
  for (const auto &[code, value] : SplitConfigurationString(text, lineValue)) {
    ++pair;
    const int a = FindAttribute(code);
    if (code.empty() || a < 1) continue;
    const AttributeRecord &r = T().Attribute(a);
    if (IsModuleAttribute(code)) {
      RestoreModules(a, code, value, checkLists);
    } else if (r.kind == akMisura && value != "N_A") {
      measures.push_back({pair, a, code, r.currentValue});
      TrySetAttributeValue(a, value);
    } else if (r.kind == akTesto || value == "N_A" || FindAttributeValueIndex(a, value) >= 1) {
      TrySetAttributeValue(a, value);
    } else {
      refuse(pair, code, core::TradText(kTextInvalidValue) + ": " + value + " valore non trovato");
    }
  }
  // The limits are those of the restored configuration: its constraints formulas move them
  // (a line value read after the length).
  for (const TMeasurePair &m : measures) {
    const std::string value = T().Attribute(m.attribute).currentValue;
    IsValueAvailable(m.attribute, value);
    std::string reason = MeasureValueRefusal(m.attribute, value);
    if (reason.empty()) continue;
    TrySetAttributeValue(m.attribute, m.previous);
    refuse(m.at, m.code, reason);
  }
  if (!refused.empty()) {
    std::stable_sort(refused.begin(), refused.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    std::string message;
    for (const auto &entry : refused)
      message += (message.empty() ? "" : "\n") + entry.second;
    platform::Prompt().ShowMessage(message);
  }
  return true;
}

} // namespace fendrel::config
