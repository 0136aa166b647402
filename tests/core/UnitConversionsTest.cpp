/*
 * Converts between feet and millimetres at 304.8 mm to the foot.
 */
#include "core/UnitConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fendrel::core;

// Results round to the nearest whole millimetre, halves to even. For example, 0.5 ft is 152.4 mm
// and gives 152, 2.5 mm gives 2 and 3.5 mm gives 4. Infinity, NaN and a result too big all give 0.
TEST(UnitConversions, FeetToMillimetresRoundsHalvesToEven) {
  struct Case {
    double feet;
    std::int64_t mm;
  } cases[] = {
      {1, 305},
      {0.5, 152},
      {1.25, 381},
      {-0.5, -152},
      {0.0016404199475065617, 0}, // 0.5 mm exactly
      {0.004921259842519685, 2},  // 1.5
      {0.008202099737532808, 2},  // 2.5
      {0.011482939632545932, 4},  // 3.5
      {std::numeric_limits<double>::infinity(), 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {1e300, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FeetToMm(c.feet), c.mm) << c.feet;
}

TEST(UnitConversions, MillimetresToFeet) {
  EXPECT_NEAR(MmToFeet(304.8), 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(MmToFeet(1000), 3.2808398950131);
  EXPECT_EQ(MmToFeet(std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_EQ(MmToFeet(std::numeric_limits<double>::quiet_NaN()), 0.0);
}
