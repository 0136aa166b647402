// Where the side-length labels of a composed luminaire go: one label per used side, at a
// world point chosen by the side's name from the side lengths and the corner value, with the
// side's length in the user's unit as its text. The labels' drawing (scene3d/SideLengthLabels.h)
// places them; tests read the positions without a display.
#pragma once

#include <string>
#include <vector>

namespace fendrel::scene3d {

// One label: the world point (x, y, 0) in millimetres and the text.
struct TSideLengthLabel {
  double x = 0, y = 0;
  std::string text;
};

// The labels of the used sides, in side order; none while the configuration model's
// element-group list does not exist. Lengths count in whole millimetres (feet converted in
// imperial units); texts show the stored length with "0.#" and the user's decimal separator.
std::vector<TSideLengthLabel> SideLengthLabelPlacement();

} // namespace fendrel::scene3d
