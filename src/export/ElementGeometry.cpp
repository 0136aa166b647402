/*
 * Builds the matrices, names, lengths and levels that the lighting-design export takes from one
 * element of the aggregate tables, and hands the element's own rotations to a light-emitting
 * object. Each public function checks the element number against the allocated tables and returns
 * early, leaving its outputs unchanged or answering 0 or false. Rotations are read from the
 * element's record in order and skipped when their angle is within 1e-5 of zero. Drawing names
 * come from the element's file with folder and extension removed, and drawing extents from the
 * compiled ".cxf" form in the symbols folder. ElementPlacementMatrix is the only function that
 * changes a record, and it restores the rotations before returning.
 */
#include "export/ElementGeometry.h"

#include "config/AggregateTables.h"
#include "config/ElementTransforms.h"
#include "core/FileHelpers.h"
#include "core/FormatFloat.h"
#include "core/ProgramSettings.h"
#include "export/ComponentWrappers.h"
#include "export/LdtWriter.h"
#include "graphics/dxf/CxfReader.h"
#include "graphics/dxf/DxfCompiler.h"
#include "graphics/geometry/Matrices.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace fendrel::dlx {

namespace {

// A rotation whose angle is at most this far from zero, in degrees, is treated as absent
// everywhere in this file.
constexpr double kActiveAngle = 1e-5;

// Valid numbers run from 1 to elementCount - 1, and only while the tables are allocated.
bool ValidElement(int e) {
  config::TAggregateTables &t = config::Aggregate();
  return t.Allocated() && e >= 1 && e < t.counts.elementCount;
}

// The stored count is one above the number of rotations to read: a count of 3 reads two records,
// and a count of 0 or 1 reads none.
int RotationCount(const config::ElementRecord &element) {
  return std::clamp(element.rotationCount - 1, 0, config::kElementRotations);
}

bool Active(const config::RotationRecord &r) { return std::fabs(r.angle) > kActiveAngle; }

// The drawing name without folder (either separator) and extension.
std::string BareDrawingName(const std::string &file) {
  // The extension is cut only after the folder is gone, so a dot in a folder name is not taken for
  // one: "sym.v/lamp" stays "lamp" and "C:\\sym\\lamp.dxf" becomes "lamp".
  std::string name = file;
  const auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// The scale is multiplied by 1000 before formatting, so a scale of 0.25 is formatted as 250 with
// the "0000" pattern.
std::string ScalePart(double value) { return core::FormatFloat("0000", value * 1000, ".", ""); }

// The extents record of a drawing's compiled form in the symbols folder (minimum, maximum and
// base point); zeros for a name that is not one plain file name or a file without the record.
std::array<double, 9> CompiledDrawingExtent(const std::string &name) {
  // The array starts at zeros, and zeros are what comes back when the name is not a plain file
  // name or no path can be joined.
  std::array<double, 9> extent{};
  if (platform::IsPlainFileName(name + ".cxf"))
    if (auto path =
            platform::SafeJoin(core::ResolveSettingPath(core::ProgramSettings().Symbols), name + ".cxf"))
      dxf::ReadCompiledDrawingExtentRecord(*path, extent);
  return extent;
}

} // namespace

void ElementLocalMatrix(int e, bool withRotations, bool withScale, TMatrix4 &out) {
  if (!ValidElement(e)) return;
  const config::ElementRecord &element = config::Aggregate().Element(e);
  const TMatrix4 S = withScale ? geometry::MATH_ScaleMatrix(element.scale.x, element.scale.y, element.scale.z)
                               : geometry::IdentityMatrix4;
  TMatrix4 M = geometry::IdentityMatrix4;
  bool used = false;
  if (withRotations)
    for (int k = 0; k < RotationCount(element); ++k) {
      const config::RotationRecord &r = element.rotations[static_cast<std::size_t>(k)];
      if (!Active(r)) continue;
      // Each active rotation also receives the scale matrix, a factor of 1 and centring; M
      // collects the rotations in record order.
      M = geometry::MATH_MatrixMultiplyAffine(M, config::RotationRecordMatrix(r, S, 1.0, true));
      used = true;
    }
  // Without any active rotation the scale alone is used, skipping a multiply by the identity.
  const TMatrix4 T = used ? geometry::MATH_MatrixMultiplyAffine(S, M) : S;
  out = geometry::MATH_MatrixMultiplyAffine(T, geometry::MATH_TranslationMatrix(element.position));
}

void ElementPlacementMatrix(int e, bool useModelBase, bool withRotations, bool withScale, TMatrix4 &placement,
                            TMatrix4 &rotation) {
  config::TAggregateTables &t = config::Aggregate();
  // Without an aggregate name or with at most one attribute, placement and rotation are left as
  // the caller passed them.
  if (!t.Allocated() || t.Header().name.empty() || t.counts.attributeCount <= 1) return;
  if (!ValidElement(e)) return;
  config::ElementRecord &element = t.Element(e);
  // The rotations are copied so the centres overwritten below can be put back at the end;
  // otherwise the aggregate would keep the model-base centres.
  const auto saved = element.rotations;
  TMatrix4 Tb = geometry::IdentityMatrix4;
  if (useModelBase) {
    const std::array<double, 9> extent = CompiledDrawingExtent(BareDrawingName(element.file));
    const geometry::TVector3 base{extent[6], extent[7], extent[8]};
    Tb = geometry::MATH_TranslationMatrix(base);
    for (int k = 0; k < RotationCount(element); ++k) {
      config::RotationRecord &r = element.rotations[static_cast<std::size_t>(k)];
      // Only active rotations are moved to turn about minus the insertion base; a drawing without
      // an extents record gives the origin.
      if (Active(r)) r.centre = {-base.x, -base.y, -base.z};
    }
  }
  const TMatrix4 A = geometry::MATH_TranslateNegMatrix(t.Header().centre);
  TMatrix4 local = geometry::IdentityMatrix4;
  ElementLocalMatrix(e, withRotations, withScale, local);
  // The order is local × (minus the header centre) × the header's geometry matrix × the insertion
  // base.
  placement = geometry::MATH_MatrixMultiplyAffine(
      geometry::MATH_MatrixMultiplyAffine(geometry::MATH_MatrixMultiplyAffine(local, A),
                                          t.Header().transform),
      Tb);
  // This runs while the centres are still overwritten, so the rotation matrix also uses them.
  config::ElementRotationMatrix(e, rotation);
  element.rotations = saved;
}

void AddElementRotationsToLeo(int e, const std::shared_ptr<platform::dialux::TULDLightEmittingObj> &object) {
  if (!ValidElement(e)) return;
  const config::ElementRecord &element = config::Aggregate().Element(e);
  for (int k = 0; k < RotationCount(element); ++k) {
    const config::RotationRecord &r = element.rotations[static_cast<std::size_t>(k)];
    if (!Active(r)) continue;
    // Axes 0, 1 and 2 fill the X, Y or Z slot; any other axis value is skipped.
    switch (r.axis) {
    case 0:
      DLX_AddRotationLEO(object, r.angle, 0, 0);
      break;
    case 1:
      DLX_AddRotationLEO(object, 0, r.angle, 0);
      break;
    case 2:
      DLX_AddRotationLEO(object, 0, 0, r.angle);
      break;
    default:
      break;
    }
  }
}

bool ElementTurned90(int e, int s) {
  // The flag is cleared first, so every early return leaves it false.
  Turned90() = false;
  config::TAggregateTables &t = config::Aggregate();
  if (!t.Allocated() || t.Header().ruleBased != 0 || !ValidElement(e)) return false;
  bool turned = false;
  const config::ElementRecord &element = t.Element(e);
  for (int k = 0; k < RotationCount(element); ++k) {
    const config::RotationRecord &r = element.rotations[static_cast<std::size_t>(k)];
    // The comparison is exact: 89.99 degrees does not count. The loop does not stop early, but any
    // match sets the result.
    if (Active(r) && r.axis == 2 && std::fabs(r.angle) == 90.0) turned = true;
  }
  if (s >= 1 && s < t.counts.sourceCount) {
    const config::SourceRecord &source = t.Source(s);
    const int p = source.photometry;
    const int chosen = source.chosenTuple;
    // chosenTuple is 1-based, so tuple 1 is stored at index 0; the angle is coefficient 1 of that
    // tuple.
    if (p >= 1 && p < t.counts.photometryCount && chosen >= 1 && chosen <= config::kPhotometryTuples) {
      const double angle = t.Photometry(p).tuples[static_cast<std::size_t>(chosen - 1)].coefficients[1];
      if (std::fabs(angle) == 90.0) turned = true;
    }
  }
  Turned90() = turned;
  return turned;
}

double ElementDrawnLength(int e) {
  if (!ValidElement(e)) return 0;
  const config::ElementRecord &element = config::Aggregate().Element(e);
  const std::string name = BareDrawingName(element.file);
  // "DUMMY" is matched in any letter case, and such an element has no length.
  if (name.empty() || platform::AsciiUpper(name) == "DUMMY" || !platform::IsPlainFileName(name + ".cxf"))
    return 0;
  const std::string &folder = core::ProgramSettings().Symbols;
  if (!dxf::EnsureCompiledDrawing(folder, folder, name)) return 0;
  const std::array<double, 9> extent = CompiledDrawingExtent(name);
  // Extent values 0..2 are the minimum and 3..5 the maximum. For x 0..1200, y 0..80 and scale
  // (0.5, 1), x gives 600 and y gives 80, so the length is 600.
  const double x = std::fabs((extent[3] - extent[0]) * element.scale.x);
  const double y = std::fabs((extent[4] - extent[1]) * element.scale.y);
  const double length = std::max(x, y);
  return std::isfinite(length) ? length : 0;
}

void ElementModelName(int e, std::string &name) {
  if (!ValidElement(e)) return;
  const config::ElementRecord &element = config::Aggregate().Element(e);
  // For "lamp.dxf" with scale (1, 1, 0.5) the parts are 1000, 1000 and 500, each in the "0000"
  // pattern, joined after "lamp" with underscores.
  name = BareDrawingName(element.file) + "_" + ScalePart(element.scale.x) + "_" + ScalePart(element.scale.y) +
         "_" + ScalePart(element.scale.z);
}

void ElementDisplayName(int e, std::string &name) {
  if (!ValidElement(e)) return;
  name = BareDrawingName(config::Aggregate().Element(e).file);
}

int ElementLevel(const std::string &number) {
  int e = 0;
  // The whole text must be a decimal integer: "12a", " 12" and "+12" all fail and give level 0,
  // and "-3" fails the element check.
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), e);
  if (ec != std::errc() || ptr != number.data() + number.size() || !ValidElement(e) ||
      e > config::kMaxElements)
    return 0;
  return config::Aggregate().Element(e).level;
}

int CompareElementLevels(const std::string &a, const std::string &b) {
  // The result is negative when a lies on a lower level than b, zero when both have the same
  // level, and positive otherwise.
  return ElementLevel(a) - ElementLevel(b);
}

} // namespace fendrel::dlx
