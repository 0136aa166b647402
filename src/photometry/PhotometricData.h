// A luminaire's light distribution in memory, in the system's two forms: the catalogue form
// SectionedCurve (one CurveSection per measured C plane, each with its own gamma angles) and
// the working grid PhotometricRecord (up to 360 C planes by 181 gamma angles of 1 degree).
// The loaders fill both, the filters and the tilt change them, the interpolators, the
// classification, the polar diagram and the photometric writers read them.
//
// Angles are degrees in the C-gamma system: gamma 0 is the nadir, 180 the zenith; C is the
// azimuth of the half-plane, 0 to 360. Sections and planes are numbered from 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace fendrel::photometry {

constexpr int kMaxSections = 360;        // sections of a curve, planes of a record
constexpr int kGammaValues = 181;        // gamma 0..180
constexpr int kSectionValuesSize = 2172; // the catalogue's value block of one section

// One stored (gamma, intensity) pair of a section.
struct TAnglePair {
  double gamma = 0;
  double intensity = 0;
};

// The 181 pairs of one section, decoded; only the first valueCount of them are meaningful,
// the rest are zero.
using SectionValues = std::array<TAnglePair, kGammaValues>;

// The catalogue's byte form of SectionValues (blob "Dati"): pair j at offset 12 j, gamma then
// intensity, each a six-byte real.
using TSectionValuesBlock = std::array<std::uint8_t, kSectionValuesSize>;

void DecodeSectionValues(const TSectionValuesBlock &block, SectionValues &values);
// False when a value cannot be written as a six-byte real; that value is written as 0 and
// the others as they are.
bool EncodeSectionValues(const SectionValues &values, TSectionValuesBlock &block);

struct CurveSection {
  std::uint8_t valueCount = 0; // valid pairs, at most 181
  double gammaStep = 0;        // "Passo"; 0 when the gamma angles are irregular
  double maxPosition = 0;      // index of the pair holding the maximum
  double minPosition = 0;
  double planeAngle = 0; // "Angolo sezione"
  double maxIntensity = 0;
  double minIntensity = 0;
  SectionValues values{};
};

// The header of a curve: everything but the sections.
struct SectionedCurveHeader {
  std::uint8_t curveState = 0; // 0 regular, 1 irregular C planes, 2 irregular gammas, 3 both
  std::uint8_t symmetry = 0;   // 0 none, 1 rotational, 2 to C0-C180, 3 to C90-C270, 4 both
  std::uint8_t photometryType = 0;
  std::uint8_t luminaireTypeCode = 0;
  std::int32_t sectionCount = 0; // sections present, 1..360
  bool rawValues = false;        // intensities per 1000 lumen
  std::int32_t symmetryPlaneCount = 0;
  std::int32_t fullPlaneCount = 0;
  std::string curveCode; // at most 80 characters
  double catalogueFlux = 0;
  double downwardFlux = 0;
  double efficiency = 0;
  std::int32_t maxValueCount = 0;
  double commonGammaStep = 0; // 0 when the sections' steps differ
  double cStep = 0;           // distance of the C planes; 0 means irregular
  std::array<double, 10> ddr{};
};

// A curve owns its sections: slots 1..sectionCount are allocated, the others empty. With
// symmetry 3 the sections run from C270 through C0 to C90.
struct SectionedCurve : SectionedCurveHeader {
  std::array<std::unique_ptr<CurveSection>, kMaxSections> sections;

  // Section k (1-based); null for an empty slot or k outside 1..360.
  CurveSection *Section(int k) {
    return k >= 1 && k <= kMaxSections ? sections[static_cast<std::size_t>(k - 1)].get() : nullptr;
  }
  const CurveSection *Section(int k) const {
    return k >= 1 && k <= kMaxSections ? sections[static_cast<std::size_t>(k - 1)].get() : nullptr;
  }
  SectionedCurveHeader &Header() { return *this; }
  const SectionedCurveHeader &Header() const { return *this; }
};

using TSectionedCurveRef = std::unique_ptr<SectionedCurve>;

// Intensity of plane k at gamma j degrees is grid[k - 1][j].
using TPlaneGrid = std::array<std::array<double, kGammaValues>, kMaxSections>;

// The working grid: one flat value of about 540 KB, copied whole by the tilt. Always held
// through NewPhotometricRecord, which zeroes it.
struct PhotometricRecord {
  std::int32_t photometryType = 0;
  std::uint8_t curveState = 0;
  std::uint8_t recordSymmetry = 0; // symmetry in record numbering (RecordSymmetryOfCurve)
  char mirrorLetter = 0;           // the "Ribaltamento" letter; 0 when there is none
  std::int32_t planeCount = 0;     // 0..360
  std::array<std::uint8_t, kMaxSections> valueCount{};
  std::array<double, kMaxSections> gammaStep{};
  std::array<double, kMaxSections> maxPosition{};
  std::array<double, kMaxSections> minPosition{};
  std::array<double, kMaxSections> planeAngle{};
  std::array<double, kMaxSections> maxIntensity{};
  std::array<double, kMaxSections> minIntensity{};
  double catalogueFlux = 0;
  TPlaneGrid intensity{};

  // Every curve load makes and drops a few records (the loader's, its filters' working copy,
  // the cache's and the caller's). Their blocks are kept for the next ones, a few at most, so
  // a load does not map and fault in half a megabyte of fresh pages each time.
  static void *operator new(std::size_t size);
  static void operator delete(void *memory) noexcept;
};

std::unique_ptr<PhotometricRecord> NewPhotometricRecord();

// A zeroed header with sectionCount = count and zeroed sections 1..count (count is taken
// within 0..360).
void AllocSectionedCurve(int count, TSectionedCurveRef &curve);
void FreeSectionedCurve(TSectionedCurveRef &curve);
// clearHeader zeroes the header and keeps the sections; clearSections zeroes every
// allocated section. Nothing for a null curve.
void ClearSectionedCurve(bool clearHeader, bool clearSections, SectionedCurve *curve);
// Zeroes the existing sections, keeps or creates sections 1..count and frees the others;
// the header is not touched.
void ResizeCurveSections(int count, SectionedCurve &curve);

// Planes needed to cover a symmetry when `planes` planes cover 360 degrees.
int SymmetryPlaneCount(int planes, int symmetry);
// Planes over 360 degrees for a C step: the given count for a step of 0, else round(360 /
// step) when that lies in 4..180, else 0.
int PlaneCountFromStep(int count, double step);

// Curve symmetry and record symmetry into each other; any other value gives 0.
int CurveSymmetryOfRecord(int recordSymmetry);
int RecordSymmetryOfCurve(int curveSymmetry);

// Ascending order of two entries by their leading angle: -1, 0 or 1.
int CompareAngleEntries(double a, double b);

// Sets maxValueCount, commonGammaStep and curveState; false when no section gives a gamma
// step or no section has values.
bool ValidateCurve(SectionedCurve &curve);

} // namespace fendrel::photometry
