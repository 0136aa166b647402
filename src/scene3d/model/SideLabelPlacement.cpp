/*
 * Places one length label per present side of the composed luminaire from the aggregate tables.
 * Each side's stored length is first turned into whole millimetres, by rounding or by converting
 * from feet in imperial units. Each present side then takes its point from the side whose name it
 * carries, and the point shifts by the group angle when the fourth side entry is present.
 */
#include "scene3d/model/SideLabelPlacement.h"

#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "core/FormatFloat.h"
#include "core/ProgramSettings.h"
#include "core/UnitConversions.h"
#include "platform/RegionalSettings.h"

#include <array>
#include <cmath>

namespace fendrel::scene3d {

// Returns an empty list when no element-group list exists, before the aggregate tables are read.
std::vector<TSideLengthLabel> SideLengthLabelPlacement() {
  std::vector<TSideLengthLabel> labels;
  if (!config::ElementGroupList()) return labels;
  const config::TAggregateTables &t = config::Aggregate();
  const bool imperial = core::ProgramSettings().UnitaMisura == 1;

  // L(n): the length of side n in whole millimetres.
  std::array<double, 5> L{};
  // L is indexed from 1 so that L[n] is side n; L[0] stays 0. For example, a stored metric 1234.6
  // becomes 1235.
  for (int n = 1; n <= 4; ++n) {
    const double stored = t.CAT_Lati[static_cast<std::size_t>(n - 1)].length;
    L[static_cast<std::size_t>(n)] =
        imperial ? static_cast<double>(core::FeetToMm(stored)) : std::nearbyint(stored);
  }
  // When the fourth side is present, LATO1 and LATO2 move left by A, and LATO3 takes its own
  // branch.
  const bool C = t.CAT_Lati[3].present;
  const double A = t.partListGroupAngle;
  const std::string &separator = platform::CurrentRegionalSettings().decimalSeparator;

  for (const config::TCatLato &side : t.CAT_Lati) {
    if (!side.present) continue;
    TSideLengthLabel label;
    // Example: with L1 = 1000 and no fourth side the label sits at (500, 50); with a fourth side
    // and A = 30 it sits at (470, 50).
    if (side.name == "LATO1") {
      label.x = L[1] / 2 - (C ? A : 0);
      label.y = 50;
    } else if (side.name == "LATO2") {
      label.x = L[1] - (C ? A : 0);
      label.y = -L[2] / 2;
    } else if (side.name == "LATO3" && C) {
      label.x = L[3] / 2 - A;
      label.y = -L[2] - 200;
    } else if (side.name == "LATO3") {
      label.x = L[3] / 2 + L[1];
      label.y = -L[2] - 170;
    } else if (side.name == "LATO4") {
      label.x = -A - 400;
      label.y = -L[2] / 2;
    } else {
      continue;
    }
    // The text shows side.length as stored, not the rounded millimetre value in L.
    label.text = platform::ApplyDecimalSeparator(core::FormatFloat("0.#", side.length), separator);
    labels.push_back(std::move(label));
  }
  return labels;
}

} // namespace fendrel::scene3d
