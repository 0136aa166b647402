#include "core/DateNames.h"

#include "core/TextLookup.h"
#include "platform/ProgramState.h"

namespace fendrel::core {

TDateNames &DateNames() {
  static TDateNames names;
  return names;
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h): no names until the
// catalogue's texts are loaded.
const platform::TStateReset kDateNamesReset{platform::TStateLayer::kCore, "core.DateNames",
                                            [] { DateNames() = {}; }};
} // namespace

void LoadDateNames() {
  auto &n = DateNames();
  for (int m = 1; m <= 12; ++m) {
    n.shortMonth[m - 1] = TradText(949 + m);
    n.longMonth[m - 1] = TradText(961 + m);
  }
  for (int d = 1; d <= 7; ++d) {
    n.shortDay[d - 1] = TradText(973 + d);
    n.longDay[d - 1] = TradText(980 + d);
  }
}

} // namespace fendrel::core
