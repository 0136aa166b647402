/*
 * Surface numbers run 0 to 6 for the fixed surfaces and from 7 up for the area's user surfaces;
 * the name, caption and stepping functions read the area's counts and fetch user-surface records
 * through the instance store's geometry look-ups. The display table is one static object shared by
 * the lookups and the free functions, and a lookup writes zero bytes while its table is empty.
 */
#include "photometry/SurfaceNames.h"

#include "core/ProgramSettings.h"
#include "core/TextLookup.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fendrel::photometry {

namespace {

// Indexed by surface number 0 to 6; SurfaceName sends any other number below 7 except -1 to entry
// 0.
constexpr const char *kFixedNames[] = {"PIANOLAV", "NORD", "SUD", "EST", "OVEST", "PAVIMENT", "SOFFITTO"};
constexpr double kLutMinimum = 0.5, kLutMaximum = 1000.0;

const AreaGeometry *GeometryOf(const ProjectArea &area) {
  AreaGeometry *geometry = nullptr;
  return GetAreaGeometry(area.geometry, geometry) ? geometry : nullptr;
}

const UserSurfaceRecord *UserSurface(const ProjectArea &area, int i) {
  const AreaGeometry *geometry = GeometryOf(area);
  UserSurfaceRecord *surface = nullptr;
  return geometry && GetAreaUserSurface(*geometry, i, surface) ? surface : nullptr;
}

} // namespace

bool AreaHasUserSurfaces(const ProjectArea *area) { return area && area->hasUserSurfaces; }
int AreaWallCount(const ProjectArea *area) { return area ? area->wallCount : 0; }
int AreaUserSurfaceCount(const ProjectArea *area) { return area ? area->userSurfaceCount : 0; }

std::string SurfaceName(int n, const ProjectArea *area) {
  if (n == -1) return " ";
  if (n >= kFirstUserSurface) {
    // A user-surface number beyond the area's count gives an empty name, which ends the stepping
    // in NextSurfaceIndex.
    if (!AreaHasUserSurfaces(area) || n - kFirstUserSurface >= AreaUserSurfaceCount(area)) return {};
    const UserSurfaceRecord *surface = UserSurface(*area, n - kFirstUserSurface);
    return surface ? surface->name : std::string();
  }
  return kFixedNames[n >= 1 && n <= 6 ? n : 0];
}

std::string UserSurfaceCaption(int n, int areaKind, const UserSurfaceRecord &surface,
                               const ProjectArea &area) {
  const int i = n - kFirstUserSurface;
  // Walls are the first wallCount user surfaces; a number in neither range gives an empty caption.
  const bool wall = i >= 0 && i < area.wallCount;
  if (!wall && !(i >= 0 && i < area.userSurfaceCount)) return {};
  if (surface.customLabel)
    return (surface.label.empty() ? core::TradText(2112) : surface.label) + " " + surface.name;
  if (surface.labelKind <= 0) {
    // Unlabelled surfaces get a prefix text: one for walls, one for the other user surfaces of
    // areas of kinds 1 and 2, a third for the rest.
    const int text = wall ? 4187 : (areaKind == 1 || areaKind == 2) ? 2923 : 6923;
    return core::TradText(text) + " " + surface.name;
  }
  return surface.name;
}

std::string TranslatedSurfaceName(int n) {
  ProjectArea *area = nullptr;
  if (!GetProjectArea(InstanceStore().currentArea, area)) return {};
  const bool interior = area->kind == 1 || area->kind == 2, exterior = area->kind == 3 || area->kind == 4;
  if (!interior && !exterior) return {};
  // Example: surface 2 gives text 3303 in an interior area and text 9002 in an exterior one.
  if (n >= 0 && n <= 6) return core::TradText((interior ? 3301 : 9000) + n);
  if (n < kFirstUserSurface || !AreaHasUserSurfaces(area)) return {};
  const UserSurfaceRecord *surface = UserSurface(*area, n - kFirstUserSurface);
  return surface ? UserSurfaceCaption(n, area->kind, *surface, *area) : std::string();
}

bool NextSurfaceIndex(int &n, const ProjectArea *area) {
  ++n;
  // With user surfaces the fixed walls 1 to 4 are skipped: from 0 the next numbers are 5, 6, then
  // 7 for the first user surface.
  if (AreaHasUserSurfaces(area) && n == 1) n = 5;
  return !SurfaceName(n, area).empty();
}

bool PointInBox(const TVector3 &p, const TVector3 &lo, const TVector3 &hi) {
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool FindFileInTempDir(const std::string &name, std::string &folder) {
  folder.clear();
  const std::string temp = core::ProgramSettings().TempDir;
  // An empty folder setting, an empty name or a name containing '/' fails; an error from the file
  // check also counts as not found.
  if (temp.empty() || name.empty() || name.find('/') != std::string::npos) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(temp) / name, ec)) return false;
  folder = temp;
  return true;
}

TDisplayLut &DisplayLut() {
  static TDisplayLut lut;
  return lut;
}

void LutLookup(const std::array<double, 3> &luminance, std::array<std::uint8_t, 3> &bytes) {
  const TDisplayLut &lut = DisplayLut();
  bytes = {0, 0, 0};
  if (lut.table.empty()) return;
  const double last = static_cast<double>(lut.table.size() - 1);
  for (std::size_t k = 0; k < 3; ++k) {
    const double value =
        std::clamp(std::isnan(luminance[k]) ? kLutMinimum : luminance[k], kLutMinimum, kLutMaximum);
    // Example: with scale 2 and a luminance of 3 the index is 6, capped at the table's last entry;
    // a NaN luminance reads as the 0.5 minimum.
    const double index = std::clamp(std::round(value * lut.scale), 0.0, last);
    bytes[k] = lut.table[static_cast<std::size_t>(std::isnan(index) ? 0.0 : index)];
  }
}

void ScaleColorToDisplay(std::array<std::uint8_t, 3> &colour, double luminance) {
  // The largest channel maps to the given luminance and the others keep their ratio to it; an
  // all-zero colour sends zeros to the lookup.
  const double m = std::max({colour[0], colour[1], colour[2]});
  std::array<double, 3> values{};
  for (std::size_t k = 0; k < 3; ++k)
    values[k] = m == 0 ? 0.0 : luminance * colour[k] / m;
  LutLookup(values, colour);
}

double RgbBrightness(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return (r + g + b) / 3.0 / 255.0; }

void FreeDisplayLut(int) { DisplayLut().table = {}; }
void FreeDisplayLutBuffer() { DisplayLut().buffer = {}; }

} // namespace fendrel::photometry
