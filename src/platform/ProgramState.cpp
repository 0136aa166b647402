#include "platform/ProgramState.h"

#include <algorithm>
#include <tuple>

namespace fendrel::platform {

namespace {

struct TResetEntry {
  TStateLayer layer;
  int rank;
  std::string name;
  std::function<void()> reset;
};

// Built on first use: registrations run during other files' static initialisation.
std::vector<TResetEntry> &Registry() {
  static std::vector<TResetEntry> entries;
  return entries;
}

// Registration order across files is unspecified: the order is made from the layers, the ranks
// and then the names, so it is the same in every executable.
void SortForReset(std::vector<TResetEntry> &entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const TResetEntry &a, const TResetEntry &b) {
    return std::tie(b.layer, b.rank, a.name) < std::tie(a.layer, a.rank, b.name);
  });
}

} // namespace

void RegisterStateReset(TStateLayer layer, std::string name, std::function<void()> reset, int rank) {
  auto &entries = Registry();
  entries.push_back({layer, rank, std::move(name), std::move(reset)});
  SortForReset(entries);
}

void ResetProgramState(TStateLayer lowest) {
  for (const TResetEntry &entry : Registry())
    if (entry.reset && entry.layer >= lowest) entry.reset();
}

std::vector<std::string> ProgramStateResetOrder() {
  std::vector<std::string> names;
  for (const TResetEntry &entry : Registry())
    names.push_back(entry.name);
  return names;
}

} // namespace fendrel::platform
