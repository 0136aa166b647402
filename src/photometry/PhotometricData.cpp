/*
 * Provides the storage helpers of the photometric data: reuse of PhotometricRecord blocks, the
 * byte coding of a section's value block, allocation and clearing of sectioned curves, symmetry
 * and plane-count conversions, and ValidateCurve, which derives a curve's summary fields from its
 * sections. Up to eight raw record blocks are kept in a fixed array guarded by one mutex. The
 * class's operator new takes blocks from it and operator delete returns them, so records made and
 * dropped in turn reuse the same memory.
 */
#include "photometry/PhotometricData.h"

#include "photometry/SixByteReal.h"
#include "platform/AddressSanitizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <new>

namespace fendrel::photometry {

namespace {

constexpr std::size_t kPairSize = 12;

int ClampSectionCount(int count) { return std::clamp(count, 0, kMaxSections); }

// The kept blocks of dropped records. Constant-initialised and never destroyed, so records
// that static objects free at exit still find it. The sanitizer build keeps none: a kept block
// handed out again would hide a read of a released record from it.
#if !defined(FENDREL_ADDRESS_SANITIZER)
constexpr std::size_t kKeptRecordBlocks = 8;
constinit std::mutex g_recordBlocksLock;
constinit std::array<void *, kKeptRecordBlocks> g_recordBlocks{};
constinit std::size_t g_recordBlockCount = 0;
#endif

} // namespace

void *PhotometricRecord::operator new(std::size_t size) {
#if !defined(FENDREL_ADDRESS_SANITIZER)
  // Only requests of exactly the record's size are served from the kept blocks; every other size
  // goes to the global allocator.
  if (size == sizeof(PhotometricRecord)) {
    const std::lock_guard<std::mutex> hold(g_recordBlocksLock);
    // Last in, first out: the most recently freed block is handed out first.
    if (g_recordBlockCount > 0) return g_recordBlocks[--g_recordBlockCount];
  }
#endif
  return ::operator new(size);
}

void PhotometricRecord::operator delete(void *memory) noexcept {
  if (!memory) return;
#if !defined(FENDREL_ADDRESS_SANITIZER)
  {
    const std::lock_guard<std::mutex> hold(g_recordBlocksLock);
    // Once eight blocks are kept, further memory is returned to the global allocator.
    if (g_recordBlockCount < kKeptRecordBlocks) {
      g_recordBlocks[g_recordBlockCount++] = memory;
      return;
    }
  }
#endif
  ::operator delete(memory);
}

void DecodeSectionValues(const TSectionValuesBlock &block, SectionValues &values) {
  for (std::size_t j = 0; j < values.size(); ++j) {
    // 181 pairs of 12 bytes fill the 2172-byte block exactly, so every subspan stays in range; the
    // first six bytes hold gamma and the last six the intensity.
    const auto pair = std::span<const std::uint8_t>(block).subspan(j * kPairSize, kPairSize);
    values[j].gamma = DecodeSixByteReal(pair.first<kSixByteRealSize>());
    values[j].intensity = DecodeSixByteReal(pair.last<kSixByteRealSize>());
  }
}

bool EncodeSectionValues(const SectionValues &values, TSectionValuesBlock &block) {
  bool all = true;
  for (std::size_t j = 0; j < values.size(); ++j) {
    auto pair = std::span<std::uint8_t>(block).subspan(j * kPairSize, kPairSize);
    // The encode call stands before &&, so every value is still written after one fails.
    all = EncodeSixByteReal(values[j].gamma, pair.first<kSixByteRealSize>()) && all;
    all = EncodeSixByteReal(values[j].intensity, pair.last<kSixByteRealSize>()) && all;
  }
  return all;
}

std::unique_ptr<PhotometricRecord> NewPhotometricRecord() { return std::make_unique<PhotometricRecord>(); }

void AllocSectionedCurve(int count, TSectionedCurveRef &curve) {
  // A fresh curve has a zeroed header, and slots past count stay empty.
  curve = std::make_unique<SectionedCurve>();
  curve->sectionCount = ClampSectionCount(count);
  for (int k = 0; k < curve->sectionCount; ++k)
    curve->sections[static_cast<std::size_t>(k)] = std::make_unique<CurveSection>();
}

void FreeSectionedCurve(TSectionedCurveRef &curve) { curve.reset(); }

void ClearSectionedCurve(bool clearHeader, bool clearSections, SectionedCurve *curve) {
  if (curve == nullptr) return;
  // Assigning through Header() replaces only the base part, so the section pointers survive.
  if (clearHeader) curve->Header() = SectionedCurveHeader{};
  if (clearSections)
    for (auto &section : curve->sections)
      if (section) *section = CurveSection{};
}

void ResizeCurveSections(int count, SectionedCurve &curve) {
  count = ClampSectionCount(count);
  for (std::size_t k = 0; k < curve.sections.size(); ++k) {
    auto &section = curve.sections[k];
    // Slot k holds section k + 1, so slots 0..count-1 are kept or created.
    if (static_cast<int>(k) < count) {
      if (section)
        *section = CurveSection{};
      else
        section = std::make_unique<CurveSection>();
    } else {
      section.reset();
    }
  }
}

int SymmetryPlaneCount(int planes, int symmetry) {
  switch (symmetry) {
  case 0:
    // With 24 planes, symmetry 2 or 3 needs 13 planes (a half turn plus its end plane), symmetry 4
    // needs 7, and symmetry 1 or any other value needs 1.
    return planes;
  case 2:
  case 3:
    return planes / 2 + 1;
  case 4:
    return planes / 4 + 1;
  default:
    return 1;
  }
}

int PlaneCountFromStep(int count, double step) {
  if (std::fabs(step) < 1e-8) return count;
  const double q = 360.0 / step;
  // A step of 15 gives 24. A step of 1 gives 360 and a step of 100 gives 3.6, both outside 4..180,
  // so the result is 0; a negative step also gives 0.
  if (!(q >= 4 && q <= 180)) return 0;
  return static_cast<int>(std::nearbyint(q));
}

int CurveSymmetryOfRecord(int recordSymmetry) {
  // The two mappings are inverses of each other: curve 1 is record 4, and curves 2, 3 and 4 are
  // records 1, 2 and 3.
  switch (recordSymmetry) {
  case 4:
    return 1;
  case 1:
    return 2;
  case 2:
    return 3;
  case 3:
    return 4;
  default:
    return 0;
  }
}

int RecordSymmetryOfCurve(int curveSymmetry) {
  switch (curveSymmetry) {
  case 1:
    return 4;
  case 2:
    return 1;
  case 3:
    return 2;
  case 4:
    return 3;
  default:
    return 0;
  }
}

// Equal or unordered inputs, such as NaN, give 0.
int CompareAngleEntries(double a, double b) {
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}

bool ValidateCurve(SectionedCurve &curve) {
  curve.maxValueCount = 0;
  // -1 marks a step not yet seen; 0 marks sections whose steps differ.
  curve.commonGammaStep = -1;
  const int n = ClampSectionCount(curve.sectionCount);
  for (int k = 1; k <= n; ++k) {
    const CurveSection *section = curve.Section(k);
    if (section == nullptr) continue;
    curve.maxValueCount = std::max<std::int32_t>(curve.maxValueCount, section->valueCount);
    // Once the steps are mixed, the value stays 0 for the rest of the loop.
    if (std::fabs(curve.commonGammaStep) < 1e-8) continue; // already mixed
    if (curve.commonGammaStep < 0)
      curve.commonGammaStep = section->gammaStep;
    else if (std::fabs(curve.commonGammaStep - section->gammaStep) >= 1e-8)
      curve.commonGammaStep = 0;
  }
  // A value still at -1 means no allocated section was found among 1..sectionCount.
  if (std::fabs(curve.commonGammaStep + 1) < 1e-8 || curve.maxValueCount <= 0) return false;
  // curveState acts as two flags, 1 for irregular C planes and 2 for irregular gammas, which
  // combine into 3; each block adds its own flag without dropping the other.
  if (curve.sectionCount > 1 && curve.symmetryPlaneCount > 1 && std::fabs(curve.cStep) < 1e-8) {
    if (curve.curveState == 0)
      curve.curveState = 1;
    else if (curve.curveState == 2)
      curve.curveState = 3;
  }
  if (std::fabs(curve.commonGammaStep) < 1e-8) {
    if (curve.curveState == 0)
      curve.curveState = 2;
    else if (curve.curveState == 1)
      curve.curveState = 3;
  }
  return true;
}

} // namespace fendrel::photometry
