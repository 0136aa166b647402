// The demo catalogue's drawings compile through the DXF compiler and load as symbols with
// faces, a triangle, layers, colours and the node point; the body's bottom face claims the
// aggregate's line hook; the parts coloured by finish show the symbol's colour.
#include "scene3d/model/SceneFixture.h"

#include <set>

using namespace fendrel;
using namespace fendrel::scene3d;
using geometry::IdentityMatrix4;
using scene3d::test::SceneFixture;

namespace {

struct DemoSymbolsTest : SceneFixture {
  DemoSymbolsTest() {
    for (const auto &entry :
         std::filesystem::directory_iterator(std::filesystem::path(FENDREL_SOURCE_DIR) / "data/demo/symbols"))
      if (entry.path().extension() == ".DXF")
        std::filesystem::copy_file(entry.path(), Symbols() / entry.path().filename());
    scene->AttachPanel(&panel, 400, 300);
  }
};

TEST_F(DemoSymbolsTest, EveryDemoDrawingLoads) {
  for (const char *name : {"FN24BODY.DXF", "FN24CAP.DXF", "FN24KS.DXF", "FN24ARM.DXF", "FN24EXB.DXF"}) {
    const int index = AddDrawing(name);
    ASSERT_GE(index, 0) << name;
    const tj_symbol *symbol = scene->GetSymbolList().Get(index);
    int planar = 0, triangles = 0, points = 0;
    std::set<std::array<std::uint8_t, 3>> colours;
    for (const tj_item &item : symbol->items) {
      if (item.Type() == 4 || item.Type() == 5) {
        planar += GeometryItemIsPlanar(item) ? 1 : 0;
        const TVector3 p3 = item.record.Point(dxf::CxfP3), p4 = item.record.Point(dxf::CxfP4);
        if (p3.x == p4.x && p3.y == p4.y && p3.z == p4.z) ++triangles;
        colours.insert({item.r, item.g, item.b});
      }
      if (item.Type() == 15) ++points;
    }
    EXPECT_GE(planar, 6) << name;
    EXPECT_GE(triangles, 1) << name;
    EXPECT_EQ(points, 1) << name;
    EXPECT_GE(colours.size(), 2u) << name;
    bool nodes = false;
    int named = 0;
    for (const tj_layer &layer : symbol->layers) {
      nodes = nodes || layer.name == "K9_LAYER_NODI";
      named += layer.name.empty() ? 0 : 1;
    }
    EXPECT_TRUE(nodes) << name;
    EXPECT_GE(named, 3) << name;
    EXPECT_LT(symbol->xmin, symbol->xmax) << name;
  }
}

TEST_F(DemoSymbolsTest, TheFinishedFacesShowTheSymbolColour) {
  // The finish the composition gives an element is its symbol colour; the finished faces of the
  // parts coloured by finish have no colour of their own, so the symbol colour is the face's.
  // Lights, lenses and labels keep their own colour.
  const struct {
    const char *name;
    int finished;
  } cases[] = {{"FN24BODY.DXF", 5}, {"FN24CAP.DXF", 6}, {"FN24ARM.DXF", 5}};
  for (const auto &c : cases) {
    const int index = AddDrawing(c.name);
    ASSERT_GE(index, 0) << c.name;
    const tj_symbol *symbol = scene->GetSymbolList().Get(index);
    const TRgba symbolColour{symbol->r, symbol->g, symbol->b, symbol->a};
    ASSERT_EQ(symbolColour, (TRgba{10, 20, 30, 255})) << c.name;
    int finished = 0, own = 0;
    for (const tj_item &item : symbol->items) {
      if (item.Type() != 4 && item.Type() != 5) continue;
      TRgba colour;
      ASSERT_TRUE(scene->GetFaceColour(index, item.record.Layer(), colour, &item, symbolColour));
      (colour == symbolColour ? finished : own) += 1;
    }
    EXPECT_EQ(finished, c.finished) << c.name;
    EXPECT_GE(own, 1) << c.name;
  }
}

TEST_F(DemoSymbolsTest, TheBodysBottomFaceClaimsTheLineHook) {
  // HOOK BODY -600 0 0 600 0 0 of FEN24RB: axis A (0, 0, 1).
  scene->AddHook(-1, kLineHook, 1, -1, -1, IdentityMatrix4, IdentityMatrix4, {-600, 0, 0}, {600, 0, 0},
                 {0, 0, 1}, {0, 1, 0}, 1200, 0, 1);
  ASSERT_EQ(AddDrawing("FN24BODY.DXF"), 0);
  EXPECT_EQ(scene->GetHookSymbolIndex(0), 0);
  tj_hook *hook = nullptr;
  ASSERT_TRUE(scene->GetHookRecord(0, hook));
  EXPECT_GE(hook->faceNumber, 0);
  EXPECT_EQ(hook->count, 2);
}

} // namespace
