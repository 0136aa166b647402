/*
 * Tests the photometry data helpers. The first group covers the counting and symmetry functions,
 * which are plain integer mappings. The next group covers curve validation, which classifies gamma
 * and C steps into a state and a common step. Then come the life cycle of sectioned curves and the
 * zeroing of records, whose blocks are kept for reuse outside the sanitizer build. A death test
 * runs only in the sanitizer build and checks that a read of a released record is reported.
 */
#include "photometry/PhotometricData.h"
#include "platform/AddressSanitizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace fendrel::photometry;

namespace {

// The sanitizer build keeps no blocks of released records, so it sees every read of one.
constexpr bool kSanitizerBuild = fendrel::platform::kAddressSanitizerBuild;

} // namespace

// The expected count is 360 / step only when that division is whole, so 15 gives 24 and 90 gives
// 4; steps 1, 100 and -10 expect 0; a zero step or one as small as 5e-9 keeps the given count 7.
TEST(PhotometricData, PlaneCountFromStep) {
  struct {
    int count;
    double step;
    int planes;
  } cases[] = {{7, 1, 0}, {7, 2, 180},  {7, 90, 4},  {7, 100, 0},
               {7, 0, 7}, {7, 5e-9, 7}, {7, 15, 24}, {7, -10, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(PlaneCountFromStep(c.count, c.step), c.planes) << c.step;
}

// Symmetry 0 keeps every plane and 1 needs one. Symmetries 2 and 3 need half plus one (36 / 2 + 1
// = 19), 4 needs a quarter plus one (36 / 4 + 1 = 10, 24 / 4 + 1 = 7), and the unknown code 7
// falls back to 1.
TEST(PhotometricData, SymmetryPlaneCountAndConversions) {
  struct {
    int planes, symmetry, needed;
  } cases[] = {{36, 0, 36}, {36, 1, 1}, {36, 2, 19}, {36, 3, 19}, {36, 4, 10}, {36, 7, 1}, {24, 4, 7}};
  for (const auto &c : cases)
    EXPECT_EQ(SymmetryPlaneCount(c.planes, c.symmetry), c.needed) << c.symmetry;

  // Curve codes 1..4 map to record codes 4, 1, 2, 3 and back; 0 maps to 0 both ways, as does any
  // code out of range.
  const int curve[] = {0, 1, 2, 3, 4};
  const int record[] = {0, 4, 1, 2, 3};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(RecordSymmetryOfCurve(curve[i]), record[i]);
    EXPECT_EQ(CurveSymmetryOfRecord(record[i]), curve[i]);
  }
  EXPECT_EQ(RecordSymmetryOfCurve(5), 0);
  EXPECT_EQ(CurveSymmetryOfRecord(-1), 0);
  // The comparison yields only the sign of the difference, as -1, 0 or 1.
  EXPECT_EQ(CompareAngleEntries(1, 2), -1);
  EXPECT_EQ(CompareAngleEntries(2, 1), 1);
  EXPECT_EQ(CompareAngleEntries(2, 2), 0);
}

// Each case builds two sections, the first with gamma step 0.5. A second step 1e-9 away still
// shares the common step, while 1e-8 away already sets bit 2 and zeroes the common step. A C step
// of 0 sets bit 1 but keeps 0.5, and the maximum value count is taken over all sections.
TEST(PhotometricData, ValidateCurveClassifiesTheSteps) {
  struct {
    double secondStep;
    double cStep;
    bool ok;
    int state;
    double common;
  } cases[] = {
      {0.5 + 1e-9, 10, true, 0, 0.5}, // within 1e-8: one common step
      {0.5 + 1e-8, 10, true, 2, 0},   // irregular gamma angles
      {0.5, 0, true, 1, 0.5},         // irregular C planes
      {2, 0, true, 3, 0},             // both
  };
  for (const auto &c : cases) {
    TSectionedCurveRef curve;
    AllocSectionedCurve(2, curve);
    curve->symmetryPlaneCount = 2;
    curve->cStep = c.cStep;
    curve->Section(1)->gammaStep = 0.5;
    curve->Section(1)->valueCount = 10;
    curve->Section(2)->gammaStep = c.secondStep;
    curve->Section(2)->valueCount = 20;
    EXPECT_EQ(ValidateCurve(*curve), c.ok) << c.secondStep;
    EXPECT_EQ(curve->curveState, c.state) << c.secondStep;
    EXPECT_NEAR(curve->commonGammaStep, c.common, 1e-12);
    EXPECT_EQ(curve->maxValueCount, 20);
  }
  // Validation fails for one section without values and for a curve of zero sections; allocating
  // into the same reference replaces the old curve.
  TSectionedCurveRef empty;
  AllocSectionedCurve(1, empty); // no values
  empty->Section(1)->gammaStep = 1;
  EXPECT_FALSE(ValidateCurve(*empty));
  AllocSectionedCurve(0, empty); // no section
  EXPECT_FALSE(ValidateCurve(*empty));
}

// Sections are numbered from 1 to sectionCount, so 0, 4 and 361 give null. The first flag of the
// clear resets the header and keeps the section contents; the second zeroes the contents; a null
// curve is accepted.
TEST(PhotometricData, CurvesOwnTheirSectionsAndRecordsStartZeroed) {
  TSectionedCurveRef curve;
  AllocSectionedCurve(3, curve);
  EXPECT_EQ(curve->sectionCount, 3);
  EXPECT_NE(curve->Section(3), nullptr);
  EXPECT_EQ(curve->Section(4), nullptr);
  EXPECT_EQ(curve->Section(0), nullptr);
  EXPECT_EQ(curve->Section(361), nullptr);
  curve->Section(2)->values[5].intensity = 7;
  curve->symmetry = 2;
  ClearSectionedCurve(true, false, curve.get());
  EXPECT_EQ(curve->symmetry, 0);
  EXPECT_EQ(curve->sectionCount, 0);
  EXPECT_EQ(curve->Section(2)->values[5].intensity, 7); // sections kept
  ClearSectionedCurve(false, true, curve.get());
  EXPECT_EQ(curve->Section(2)->values[5].intensity, 0);
  ClearSectionedCurve(true, true, nullptr);

  // Resizing zeroes the sections it keeps, leaves sectionCount as it was, drops sections past the
  // new size and caps the size at 360, as allocation does (500 becomes 360).
  curve->Section(1)->planeAngle = 5;
  curve->sectionCount = 3;
  ResizeCurveSections(5, *curve);
  EXPECT_EQ(curve->Section(1)->planeAngle, 0);
  EXPECT_NE(curve->Section(5), nullptr);
  EXPECT_EQ(curve->sectionCount, 3); // the header is not touched
  ResizeCurveSections(2, *curve);
  EXPECT_EQ(curve->Section(3), nullptr);
  ResizeCurveSections(1000, *curve);
  EXPECT_NE(curve->Section(360), nullptr);
  FreeSectionedCurve(curve);
  EXPECT_EQ(curve, nullptr);
  AllocSectionedCurve(500, curve);
  EXPECT_EQ(curve->sectionCount, 360);

  // A new record reads zero even in its last intensity cell; it takes more than half a megabyte.
  auto r = NewPhotometricRecord();
  EXPECT_EQ(r->planeCount, 0);
  EXPECT_EQ(r->intensity[359][180], 0);
  EXPECT_GT(sizeof(PhotometricRecord), 520000u);
}

// The 8 held records drain any blocks kept by earlier tests, so the 12 dropped ones are more than
// the kept blocks. Each fresh record must still read zero where the dropped ones were dirtied.
TEST(PhotometricData, RecordsMadeFromKeptBlocksStartZeroedOrAsCopied) {
  // Whatever blocks earlier tests left are taken first; then more records than blocks are
  // kept, all dirtied and dropped: the next ones are zero again.
  std::vector<std::unique_ptr<PhotometricRecord>> held, dropped;
  for (int i = 0; i < 8; ++i)
    held.push_back(NewPhotometricRecord());
  for (int i = 0; i < 12; ++i) {
    dropped.push_back(NewPhotometricRecord());
    dropped.back()->planeCount = 7;
    dropped.back()->gammaStep[3] = 2.5;
    dropped.back()->intensity[359][180] = 99;
  }
  // This address is only compared after release, never read.
  const PhotometricRecord *kept = dropped.front().get();
  dropped.clear();
  std::vector<std::unique_ptr<PhotometricRecord>> fresh;
  for (int i = 0; i < 12; ++i) {
    fresh.push_back(NewPhotometricRecord());
    EXPECT_EQ(fresh.back()->planeCount, 0) << i;
    EXPECT_EQ(fresh.back()->gammaStep[3], 0) << i;
    EXPECT_EQ(fresh.back()->intensity[359][180], 0) << i;
  }
  const bool reused =
      std::find_if(fresh.begin(), fresh.end(), [&](const auto &r) { return r.get() == kept; }) != fresh.end();
  EXPECT_EQ(reused, !kSanitizerBuild) << "a kept block is used again, except in the sanitizer build";
  fresh[0]->intensity[10][20] = 5;
  // The copy constructor carries every value across, both the set cell and the zero ones.
  auto copy = std::make_unique<PhotometricRecord>(*fresh[0]);
  EXPECT_EQ(copy->intensity[10][20], 5);
  EXPECT_EQ(copy->intensity[359][180], 0);
}

// The "threadsafe" style reruns the test binary for the dying child. The volatile pointer keeps
// both reads of the deleted record from being optimized out, so the sanitizer reports
// "heap-use-after-free".
TEST(PhotometricDataDeathTest, AReadOfAReleasedRecordIsReportedInTheSanitizerBuild) {
  if (!kSanitizerBuild) GTEST_SKIP() << "only the sanitizer build sees reads of released memory";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        PhotometricRecord *volatile released = NewPhotometricRecord().release();
        delete released;
        std::fprintf(stderr, "read %d\n", released->intensity[0][0] > 0 ? 1 : released->planeCount);
      },
      "heap-use-after-free");
}
