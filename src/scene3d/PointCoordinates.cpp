/*
 * Asks the scene for the text of the point under the mouse and shows it on the status line only
 * when the scene gives one.
 */
#include "scene3d/PointCoordinates.h"

#include "graphics/painter/StatusMessages.h"
#include "scene3d/model/OJO.h"

namespace fendrel::scene3d {

void ShowPointCoordinates(const TOJO *scene, QObject *statusTarget, int x, int y) {
  std::string text;
  if (scene && scene->PointCoordinatesText(x, y, text)) graphics::ShowStatusMessage(statusTarget, text);
}

} // namespace fendrel::scene3d
