// The segment test against the faces of the scene's symbols, on a real scene built from
// compiled drawings: a crossing listed once per symbol, a segment ending or starting on a
// face's plane, one parallel to it, a crossing outside the quadrilateral but inside the box,
// the excluded face, the length check, and no symbol of the identifier.
#include "export/SegmentTest.h"

#include "graphics/dxf/CxfWriter.h"
#include "graphics/geometry/Vectors.h"
#include "scene3d/model/SceneFixture.h"

#include <gtest/gtest.h>

namespace fendrel::dlx {
namespace {

using geometry::TVector3;

class SegmentTestTest : public scene3d::test::SceneFixture {
protected:
  // A 10 x 10 x 10 box (faces z = 0 and z = 10) twice with identifier 7, then once with 8,
  // and a flat face of 10 x 10 at z = 0 with a line that widens its box to 20 x 20 x 10, with
  // identifier 9.
  void SetUp() override {
    WriteBox("BOX.cxf", 10, 10, 10);
    WriteCxf("FLAT.cxf", [] {
      dxf::CxfLayer(0, 7, 1, false, "0");
      dxf::CxfFace(0, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, true, 0);
      dxf::CxfLine(0, {0, 0, 0}, {20, 20, 10});
    });
    scene->AttachPanel(&panel, 260, 260);
    ASSERT_EQ(AddDrawing("BOX.DXF", 7), 0);
    ASSERT_EQ(AddDrawing("BOX.DXF", 7), 1);
    ASSERT_EQ(AddDrawing("BOX.DXF", 8), 2);
    ASSERT_EQ(AddDrawing("FLAT.DXF", 9), 3);
    ASSERT_TRUE(scene->IsReady());
  }

  // The item numbers of the symbol's faces.
  std::vector<int> Faces(int symbol) const {
    std::vector<int> faces;
    for (int j = 1; const scene3d::tj_item *item = scene->GetSymbolItem(symbol, j); ++j)
      if (item->Type() == 4 || item->Type() == 5) faces.push_back(j);
    return faces;
  }

  struct TResult {
    bool clear = false;
    std::string hits;
  };
  TResult Test(int id, const TVector3 &p1, const TVector3 &p2, int excludedSymbol = -1, int excludedItem = -1,
               double length = -1) {
    TResult r;
    r.hits = "untouched";
    if (length < 0) length = geometry::MATH_Distance3D(p1, p2);
    r.clear =
        SegmentClearOfFaces(id, excludedSymbol, excludedItem, p1, p2, length, scene.get(), r.hits, 3, 4);
    return r;
  }
};

TEST_F(SegmentTestTest, Cases) {
  ASSERT_EQ(Faces(0).size(), 2u);
  ASSERT_EQ(Faces(3).size(), 1u);
  const struct {
    const char *what;
    int id;
    TVector3 p1, p2;
    bool clear;
    const char *hits;
  } cases[] = {
      {"through both faces of both boxes: each box once", 7, {5, 5, -5}, {5, 5, 15}, false, "0 1"},
      {"through the bottom face only", 7, {5, 5, -5}, {5, 5, 5}, false, "0 1"},
      {"ends on the bottom plane", 7, {5, 5, 5}, {5, 5, 0}, true, ""},
      {"starts on the bottom plane", 7, {5, 5, 0}, {5, 5, -5}, true, ""},
      {"parallel to the faces", 7, {-5, 5, 5}, {15, 5, 5}, true, ""},
      {"inside, crossing nothing", 7, {2, 2, 2}, {8, 8, 8}, true, ""},
      {"crosses the plane outside the box", 7, {50, 50, -5}, {50, 50, 5}, true, ""},
      {"the box of identifier 8 alone", 8, {5, 5, -5}, {5, 5, 15}, false, "2"},
      {"inside the box, outside the quadrilateral", 9, {15, 15, -5}, {15, 15, 5}, true, ""},
      {"inside the quadrilateral", 9, {5, 5, -5}, {5, 5, 5}, false, "3"},
      {"on the quadrilateral's edge", 9, {10, 5, -5}, {10, 5, 5}, false, "3"},
      {"no symbol of the identifier", 42, {5, 5, -5}, {5, 5, 15}, true, ""},
  };
  for (const auto &c : cases) {
    const TResult r = Test(c.id, c.p1, c.p2);
    EXPECT_EQ(r.clear, c.clear) << c.what;
    EXPECT_EQ(r.hits, c.hits) << c.what;
  }
}

TEST_F(SegmentTestTest, ExcludedFace) {
  const std::vector<int> faces = Faces(0);
  ASSERT_EQ(faces.size(), 2u);
  // The bottom face of box 0 left out: the segment through it alone is clear there.
  TResult r = Test(7, {5, 5, -5}, {5, 5, 5}, 0, faces[0]);
  EXPECT_FALSE(r.clear);
  EXPECT_EQ(r.hits, "1");
  // Through both faces: the top face still hits.
  r = Test(7, {5, 5, -5}, {5, 5, 15}, 0, faces[0]);
  EXPECT_EQ(r.hits, "0 1");
  // The pair counts, not the item number alone.
  r = Test(7, {5, 5, -5}, {5, 5, 5}, 1, faces[0]);
  EXPECT_EQ(r.hits, "0");
}

TEST_F(SegmentTestTest, LengthDecidesWhetherTheCrossingLiesBetween) {
  // The caller's length is the distance: 10. A length off by more than 0.001 is no hit.
  EXPECT_FALSE(Test(9, {5, 5, -5}, {5, 5, 5}, -1, -1, 10.0005).clear);
  EXPECT_TRUE(Test(9, {5, 5, -5}, {5, 5, 5}, -1, -1, 10.002).clear);
  // The line through the points meets the plane beyond P2: no hit.
  EXPECT_TRUE(Test(9, {5, 5, 5}, {5, 5, 1}).clear);
}

TEST_F(SegmentTestTest, SceneNotReadyOrNone) {
  std::string hits = "old";
  EXPECT_TRUE(SegmentClearOfFaces(7, -1, -1, {5, 5, -5}, {5, 5, 5}, 10, nullptr, hits));
  EXPECT_EQ(hits, "");
  scene3d::TOJO empty;
  hits = "old";
  EXPECT_TRUE(SegmentClearOfFaces(7, -1, -1, {5, 5, -5}, {5, 5, 5}, 10, &empty, hits));
  EXPECT_EQ(hits, "");
}

} // namespace
} // namespace fendrel::dlx
