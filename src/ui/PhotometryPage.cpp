#include "ui/PhotometryPage.h"

#include "core/TextHelpers.h"
#include "graphics/geometry/Vectors.h"

#include <cmath>

namespace fendrel::ui {

bool ExportCommandsEnabled(const TExportGate &gate) {
  if (gate.RedrawPending || gate.ConfigurationError) return false;
  if (gate.SourceTableCount <= 1) return true;
  if (gate.PhotometryCount == gate.SourceCount) return !(gate.PhotometryCount > 0 && !gate.PhotometryShown);
  if (gate.CurrentPhotometryCode == QLatin1String("NONE")) return true;
  return gate.PhotometryShown;
}

void NormalizeDiagramAngles(double &rotation, double &tilt) {
  // An infinite or undefined sum (a broken tuple record) is drawn unturned.
  if (!std::isfinite(rotation)) rotation = 0.0;
  if (!std::isfinite(tilt)) tilt = 0.0;
  // Whole turns are added to a negative sum; the geometry's reduction takes a huge one at once,
  // where adding 360 at a time would change nothing.
  if (rotation < 0.0) geometry::MATH_AngleIntoRange(rotation, 0.0, 360.0);
  if (rotation >= 360.0) rotation -= 360.0;
  if (tilt >= 360.0) tilt -= 360.0;
  if (std::fabs(tilt) < 20.0) tilt = 0.0;
}

std::vector<TCurveAttempt> PhotometryCurveAttempts(const QString &code, bool exterior) {
  const QString first = exterior ? QStringLiteral("_E") : QStringLiteral("_I");
  const QString second = exterior ? QStringLiteral("_I") : QStringLiteral("_E");
  return {{code, false}, {code, true}, {code + first, true}, {code + second, true}};
}

QString PhotometryItemCode(const QString &itemText) {
  std::string rest = itemText.toStdString();
  return QString::fromStdString(core::CutFirstWord(rest));
}

} // namespace fendrel::ui
