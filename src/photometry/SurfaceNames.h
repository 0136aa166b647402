// Small services around the photometric code: the names and captions of the calculation
// surfaces of a project area (work plane, four walls, floor, ceiling, user surfaces) and the
// stepping through them, the point-in-box test of the export's face search, the lookup of a
// file in the temporary folder, and the display lookup table that maps luminance values to
// display bytes (nothing fills it, so every lookup gives black). The area and user-surface
// records are those of the instance store.
#pragma once

#include "photometry/InstanceStore.h"

#include <array>
#include <cstdint>
#include <string>

namespace fendrel::photometry {

inline constexpr int kFirstUserSurface = 7;

// The fixed name of surface n ("PIANOLAV" for 0 and any number not listed, " " for -1); for
// n >= 7 the name of user surface n - 7 when the area has user surfaces and it exists, else
// empty.
std::string SurfaceName(int n, const ProjectArea *area);
// The caption of surface n of the current project area in the user's language: texts
// 3301..3307 for areas of kinds 1 and 2, 9000..9006 for kinds 3 and 4; user surfaces through
// UserSurfaceCaption; empty for other kinds or no area.
std::string TranslatedSurfaceName(int n);
// The caption of user surface n - 7 (a wall when n - 7 is below the wall count).
std::string UserSurfaceCaption(int n, int areaKind, const UserSurfaceRecord &surface,
                               const ProjectArea &area);
// The area's user-surface flag, wall-type user-surface count and user-surface count; 0 for no
// area.
bool AreaHasUserSurfaces(const ProjectArea *area);
int AreaWallCount(const ProjectArea *area);
int AreaUserSurfaceCount(const ProjectArea *area);
// n := n + 1, jumping from 1 to 5 when the area has user surfaces (the walls are user
// surfaces then); true when the new surface has a name.
bool NextSurfaceIndex(int &n, const ProjectArea *area);

// True when every coordinate lies between the box's minimum and maximum, both included.
bool PointInBox(const TVector3 &point, const TVector3 &minimum, const TVector3 &maximum);

// True and the folder when the file exists in the temporary folder; else false and an
// empty folder.
bool FindFileInTempDir(const std::string &name, std::string &folder);

// The display lookup table: bytes by scaled luminance, clamped to [0.5, 1000].
struct TDisplayLut {
  std::vector<std::uint8_t> table; // empty: every lookup gives 0
  double scale = 1.0;
  std::vector<std::uint8_t> buffer; // 2048 bytes when allocated
};
TDisplayLut &DisplayLut();
void LutLookup(const std::array<double, 3> &luminance, std::array<std::uint8_t, 3> &bytes);
void ScaleColorToDisplay(std::array<std::uint8_t, 3> &colour, double luminance);
double RgbBrightness(std::uint8_t r, std::uint8_t g, std::uint8_t b);
void FreeDisplayLut(int size);
void FreeDisplayLutBuffer();

} // namespace fendrel::photometry
