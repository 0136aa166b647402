// Where the side-length labels go: the side records and the corner value as the element-group
// scan leaves them, metric and imperial lengths, the decimal separator of the user.
#include "scene3d/model/SideLabelPlacement.h"

#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "core/ProgramSettings.h"
#include "platform/RegionalSettings.h"

#include <gtest/gtest.h>

namespace fendrel::scene3d {
namespace {

class SideLabelPlacementTest : public ::testing::Test {
protected:
  void SetUp() override {
    config::ElementGroupList() = std::make_unique<config::TElementGroupList>();
    platform::RegionalSettings dot;
    dot.decimalSeparator = ".";
    platform::SetCurrentRegionalSettings(dot);
  }
  // Side n used with the length (in the user's unit).
  static void Side(int n, double length) {
    config::Aggregate().CAT_Lati[static_cast<std::size_t>(n - 1)] = {true, "LATO" + std::to_string(n),
                                                                     length};
  }
};

TEST_F(SideLabelPlacementTest, OneSideAlone) {
  Side(1, 1200);
  config::Aggregate().partListGroupAngle = 80; // not subtracted without side 4
  const auto labels = SideLengthLabelPlacement();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_DOUBLE_EQ(labels[0].x, 600);
  EXPECT_DOUBLE_EQ(labels[0].y, 50);
  EXPECT_EQ(labels[0].text, "1200");
}

TEST_F(SideLabelPlacementTest, ThreeAndFourSides) {
  struct Expected {
    double x, y;
    const char *text;
  };
  // Three sides: side 3 runs beyond the end of side 1, 170 mm past side 2.
  Side(1, 1200);
  Side(2, 600);
  Side(3, 900);
  config::Aggregate().partListGroupAngle = 80;
  auto labels = SideLengthLabelPlacement();
  const Expected three[] = {{600, 50, "1200"}, {1200, -300, "600"}, {450 + 1200, -770, "900"}};
  ASSERT_EQ(labels.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(labels[i].x, three[i].x) << i;
    EXPECT_DOUBLE_EQ(labels[i].y, three[i].y) << i;
    EXPECT_EQ(labels[i].text, three[i].text) << i;
  }
  // Side 4 shifts sides 1 to 3 left by the corner value and puts side 3 200 mm past side 2.
  Side(4, 600);
  labels = SideLengthLabelPlacement();
  const Expected four[] = {
      {600 - 80, 50, "1200"}, {1200 - 80, -300, "600"}, {450 - 80, -800, "900"}, {-80 - 400, -300, "600"}};
  ASSERT_EQ(labels.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(labels[i].x, four[i].x) << i;
    EXPECT_DOUBLE_EQ(labels[i].y, four[i].y) << i;
    EXPECT_EQ(labels[i].text, four[i].text) << i;
  }
}

TEST_F(SideLabelPlacementTest, UnusedSidesAndNoGroupList) {
  Side(2, 600); // side 1 unused: side 2 is placed from a side 1 of length -1
  auto labels = SideLengthLabelPlacement();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_DOUBLE_EQ(labels[0].x, -1);
  EXPECT_DOUBLE_EQ(labels[0].y, -300);
  config::ElementGroupList().reset();
  EXPECT_TRUE(SideLengthLabelPlacement().empty());
}

TEST_F(SideLabelPlacementTest, ImperialAndMetricLengths) {
  core::ProgramSettings().UnitaMisura = 1;
  Side(1, 3.5); // 3.5 ft = 1066.8 mm, counted as 1067
  auto labels = SideLengthLabelPlacement();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_DOUBLE_EQ(labels[0].x, 1067.0 / 2);
  EXPECT_EQ(labels[0].text, "3.5");

  platform::RegionalSettings comma;
  comma.decimalSeparator = ",";
  platform::SetCurrentRegionalSettings(comma);
  Side(1, 3.25);
  EXPECT_EQ(SideLengthLabelPlacement()[0].text, "3,3"); // one decimal, the user's separator

  core::ProgramSettings().UnitaMisura = 0;
  Side(1, 1200.4); // metric lengths are rounded for the position, the text keeps one decimal
  labels = SideLengthLabelPlacement();
  EXPECT_DOUBLE_EQ(labels[0].x, 600);
  EXPECT_EQ(labels[0].text, "1200,4");
}

} // namespace
} // namespace fendrel::scene3d
