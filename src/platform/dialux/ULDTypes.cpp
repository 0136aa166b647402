/*
 * Implements the per-LCID text list and the finite-number checks. TULDLangTexts scans its vector
 * linearly, so each lookup is one pass and the LCIDs keep the order in which they were first set.
 * Each RequireFinite overload throws EULDError, naming the calling operation, when any of its
 * components is NaN or infinite.
 */
#include "platform/dialux/ULDTypes.h"

#include "platform/dialux/ULDError.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace fendrel::platform::dialux {

void TULDLangTexts::Set(std::int32_t lcid, const std::string &text) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto &e) { return e.first == lcid; });
  // Updating an existing entry in place keeps its position: Set(7,a), Set(9,b), Set(7,c) leaves 7
  // first with text c, then 9.
  if (it != entries_.end())
    it->second = text;
  else
    entries_.emplace_back(lcid, text);
}

std::string TULDLangTexts::Get(std::int32_t lcid) const {
  for (const auto &[id, text] : entries_)
    if (id == lcid) return text;
  return {};
}

bool TULDLangTexts::Has(std::int32_t lcid) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto &e) { return e.first == lcid; });
}

double RequireFinite(double value, const char *operation) {
  if (!std::isfinite(value)) throw EULDError(fmt::format("{}: the value is not a finite number", operation));
  // The value is returned so callers can check and store it in one expression, as AddMounting
  // does.
  return value;
}

void RequireFinite(const TULDVector &values, const char *operation) {
  if (!std::isfinite(values.X) || !std::isfinite(values.Y) || !std::isfinite(values.Z))
    throw EULDError(fmt::format("{}: the values are not finite numbers", operation));
}

void RequireFinite(const TULDRotationRange &range, const char *operation) {
  if (!std::isfinite(range.Minimum) || !std::isfinite(range.Maximum) || !std::isfinite(range.Step) ||
      !std::isfinite(range.Current))
    throw EULDError(fmt::format("{}: the values are not finite numbers", operation));
}

} // namespace fendrel::platform::dialux
