// Symbols read from compiled drawings written with the compiler's own writer: colours acting
// forward, faces and their planes, layers, extents, names found whatever their case, ids,
// highlights, hooks claimed by faces and the drawing cache.
#include "graphics/dxf/CxfReader.h"
#include "graphics/dxf/DxfPalette.h"
#include "graphics/geometry/Matrices.h"
#include "platform/ProgramState.h"
#include "scene3d/model/SceneFixture.h"
#include "support/FileClock.h"

#include <chrono>
#include <fstream>
#include <iterator>

using namespace fendrel;
using namespace fendrel::scene3d;
using geometry::IdentityMatrix4;
using scene3d::test::SceneFixture;

namespace {

using SymbolsTest = SceneFixture;

TEST_F(SymbolsTest, AColourRecordActsOnTheRecordsAfterIt) {
  WriteCxf("COL.cxf", [] {
    dxf::CxfLine(0, {0, 0, 0}, {10, 0, 0}); // before any colour record: colour 0
    dxf::CxfSetColour(0, 1);
    dxf::CxfLine(0, {0, 0, 0}, {0, 10, 0});
    dxf::CxfSetColour(0, 5);
    dxf::CxfFace(0, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, true, 0);
  });
  ASSERT_EQ(AddDrawing("COL.DXF"), 0);
  std::vector<std::array<std::uint8_t, 3>> colours;
  for (int n = 1; tj_item *item = scene->GetSymbolItem(0, n); ++n)
    if (item->Type() == 1 || item->Type() == 5) colours.push_back({item->r, item->g, item->b});
  ASSERT_EQ(colours.size(), 3u);
  std::array<std::uint8_t, 4> c0, c1, c5;
  dxf::DxfColorToRgba(0, c0[0], c0[1], c0[2], c0[3]);
  dxf::DxfColorToRgba(1, c1[0], c1[1], c1[2], c1[3]);
  dxf::DxfColorToRgba(5, c5[0], c5[1], c5[2], c5[3]);
  ASSERT_NE(c1, c5);
  EXPECT_EQ(colours[0], (std::array<std::uint8_t, 3>{c0[0], c0[1], c0[2]}));
  EXPECT_EQ(colours[1], (std::array<std::uint8_t, 3>{c1[0], c1[1], c1[2]}));
  EXPECT_EQ(colours[2], (std::array<std::uint8_t, 3>{c5[0], c5[1], c5[2]}));
}

TEST_F(SymbolsTest, FacesGetWorldCoordinatesPlanesAndLengths) {
  WriteBox("BOX.cxf", 30, 40, 10);
  const TMatrix4 m = geometry::MATH_TranslationMatrix({100, 0, 5});
  scene->AttachPanel(&panel, 100, 100);
  ASSERT_EQ(AddDrawing("BOX.DXF", 4, m), 0);
  const tj_symbol *symbol = scene->GetSymbolList().Get(0);
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->name, "BOX");
  EXPECT_EQ(symbol->r, 10);
  EXPECT_EQ(symbol->a, 255);
  int faces = 0;
  for (int n = 1; tj_item *item = scene->GetSymbolItem(0, n); ++n) {
    EXPECT_EQ(item->owner, symbol);
    EXPECT_EQ(item->position, 128 * (n - 1));
    if (item->Type() != 5) continue;
    ++faces;
    EXPECT_TRUE(GeometryItemIsPlanar(*item));
    EXPECT_DOUBLE_EQ(item->record.Point(dxf::CxfP3).x, 130);
    EXPECT_FLOAT_EQ(std::fabs(item->plane[2]), 1.0f);
    EXPECT_FLOAT_EQ(item->lengths[0], 30);
    EXPECT_FLOAT_EQ(item->lengths[1], 40);
    EXPECT_FLOAT_EQ(item->lengths[2], 50); // the diagonal 2-4
  }
  EXPECT_EQ(faces, 2);
  EXPECT_EQ(scene->GetSymbolItem(0, 0), nullptr);
  EXPECT_EQ(scene->GetSymbolItem(0, symbol->itemCount + 1), nullptr);
  double e[6];
  ASSERT_TRUE(scene->GetSymbolExtents(0, e[0], e[1], e[2], e[3], e[4], e[5]));
  EXPECT_EQ((std::array<double, 6>{e[0], e[1], e[2], e[3], e[4], e[5]}),
            (std::array<double, 6>{100, 0, 5, 130, 40, 15}));
  ASSERT_TRUE(scene->GetSceneExtents(e[0], e[1], e[2], e[3], e[4], e[5]));
  EXPECT_EQ((std::array<double, 6>{e[0], e[1], e[2], e[3], e[4], e[5]}),
            (std::array<double, 6>{100, 0, 5, 130, 40, 15}));
}

TEST_F(SymbolsTest, LayersZeroToHundredAreKeptOthersIgnored) {
  WriteCxf("LAY.cxf", [] {
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfLayer(3, 2, 2, true, "K9_LAYER_NODI_AND_A_NAME_OF_40_CHARACTERS");
    dxf::CxfLayer(100, 4, 1, false, "LAST");
    dxf::CxfLayer(101, 4, 1, false, "BEYOND");
    dxf::CxfLayer(-1, 4, 1, false, "BELOW");
    dxf::CxfLine(3, {0, 0, 0}, {1, 1, 1});
  });
  ASSERT_EQ(AddDrawing("LAY.DXF"), 0);
  const tj_symbol *symbol = scene->GetSymbolList().Get(0);
  EXPECT_EQ(symbol->layers[3].name, "K9_LAYER_NODI_AND_A_NAME_OF_40_C"); // 32 characters
  EXPECT_EQ(symbol->layers[3].hidden, 1);
  EXPECT_EQ(symbol->layers[3].colour, 2);
  EXPECT_EQ(symbol->layers[3].lineType, 2);
  EXPECT_EQ(symbol->layers[3].b, 255);
  EXPECT_EQ(symbol->layers[100].name, "LAST");
  EXPECT_EQ(symbol->layers[1].name, "");
  EXPECT_EQ(symbol->layers[1].a, 0);
}

TEST_F(SymbolsTest, DegenerateFacesOnlyLeaveTheSymbolExtentsAtZero) {
  // Faces whose plane cannot be computed do not count for the extents. Every file the compiler
  // writes begins with its extents record, which does count: the fixture drops it.
  WriteCxf("FLAT.cxf", [] {
    dxf::CxfFace(0, {5, 5, 5}, {6, 5, 5}, {7, 5, 5}, {8, 5, 5}, true, 0);
    dxf::CxfFace(0, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, false, 0);
  });
  const auto path = Symbols() / "FLAT.cxf";
  {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(128);
  }
  ASSERT_EQ(AddDrawing("FLAT.DXF", 1, geometry::MATH_TranslationMatrix({100, 0, 0})), 0);
  const tj_symbol *symbol = scene->GetSymbolList().Get(0);
  ASSERT_EQ(symbol->itemCount, 2);
  EXPECT_FALSE(GeometryItemIsPlanar(symbol->items[0]));
  EXPECT_FALSE(GeometryItemIsPlanar(symbol->items[1]));
  EXPECT_DOUBLE_EQ(symbol->items[0].record.Point(dxf::CxfP1).x, 105); // still transformed
  EXPECT_EQ((std::array<double, 6>{symbol->xmin, symbol->ymin, symbol->zmin, symbol->xmax, symbol->ymax,
                                   symbol->zmax}),
            (std::array<double, 6>{0, 0, 0, 0, 0, 0}));

  // With the extents record in place its box is the symbol's box.
  WriteCxf("FLAT2.cxf", [] { dxf::CxfFace(0, {5, 5, 5}, {6, 5, 5}, {7, 5, 5}, {8, 5, 5}, true, 0); });
  ASSERT_EQ(AddDrawing("FLAT2.DXF", 2, geometry::MATH_TranslationMatrix({100, 0, 0})), 1);
  EXPECT_DOUBLE_EQ(scene->GetSymbolList().Get(1)->xmin, 105);
  EXPECT_DOUBLE_EQ(scene->GetSymbolList().Get(1)->xmax, 108);
}

TEST_F(SymbolsTest, ANameWithFolderAndUpperCaseExtensionIsFoundAndStoredBare) {
  WriteBox("lamp.cxf", 1, 1, 1);
  EXPECT_EQ(scene->AddSymbol(kDrawingSymbol, ".\\symbols\\", ".\\SYMBOLS\\", "dir\\Sub\\LAMP.DXF", 3, 3, 0, 0,
                             0, 255, IdentityMatrix4, nullptr, false),
            0);
  EXPECT_EQ(scene->GetSymbolList().Get(0)->name, "LAMP");
  EXPECT_EQ(scene->GetSymbolCxfPath(0), Symbols() / "lamp.cxf");
  EXPECT_GT(scene->GetSymbolList().Get(0)->itemCount, 0);
  EXPECT_EQ(scene->AddSymbol(kDrawingSymbol, ".\\Symbols\\", ".\\Symbols\\", "dir/lamp.dxf", 4, 4, 0, 0, 0,
                             255, IdentityMatrix4, nullptr, false),
            1);
  EXPECT_TRUE(scene->GetSymbolCxfPath(7).empty());
}

TEST_F(SymbolsTest, AMissingDrawingAddsNothing) {
  scene->AttachPanel(&panel, 100, 100);
  EXPECT_EQ(AddDrawing("NONE.DXF"), -1);
  EXPECT_EQ(AddDrawing("..\\..\\etc\\passwd"), -1);
  EXPECT_EQ(AddDrawing(""), -1);
  EXPECT_EQ(scene->GetSymbolCount(), 0);
  EXPECT_FALSE(scene->HasSymbols);
}

TEST_F(SymbolsTest, ADrawingThatCannotBeCompiledGivesAnEmptySymbolAndZeroExtents) {
  std::ofstream(Symbols() / "BAD.dxf") << "0\nSECTION\n2\nNOTHING\n";
  scene->AttachPanel(&panel, 100, 100);
  ASSERT_EQ(AddDrawing("BAD.DXF"), 0);
  EXPECT_EQ(scene->GetSymbolList().Get(0)->itemCount, 0);
  double e[6] = {1, 1, 1, 1, 1, 1};
  ASSERT_TRUE(scene->GetSceneExtents(e[0], e[1], e[2], e[3], e[4], e[5]));
  for (double v : e)
    EXPECT_EQ(v, 0);
  // A later symbol that fails leaves the extents as they are.
  WriteBox("BOX.cxf", 10, 10, 10);
  ASSERT_EQ(AddDrawing("BOX.DXF"), 1);
  ASSERT_EQ(AddDrawing("BAD.DXF"), 2);
  ASSERT_TRUE(scene->GetSceneExtents(e[0], e[1], e[2], e[3], e[4], e[5]));
  EXPECT_EQ(e[3], 10);
}

TEST_F(SymbolsTest, TwoSymbolsWithOneId) {
  WriteBox("BOX.cxf", 1, 1, 1);
  scene->AttachPanel(&panel, 100, 100);
  ASSERT_EQ(AddDrawing("BOX.DXF", 8), 0);
  ASSERT_EQ(AddDrawing("BOX.DXF", 9), 1);
  ASSERT_EQ(AddDrawing("BOX.DXF", 8), 2);
  EXPECT_EQ(scene->FindSymbolById(8), 0);
  EXPECT_EQ(scene->FindSymbolById(9), 1);
  EXPECT_EQ(scene->FindSymbolById(10), -1);
  EXPECT_TRUE(scene->SetSymbolHighlight(8, true));
  EXPECT_EQ(scene->GetSymbolList().Get(0)->highlight, 1);
  EXPECT_EQ(scene->GetSymbolList().Get(2)->highlight, 1);
  EXPECT_EQ(scene->GetSymbolList().Get(2)->changedMark, 2);
  EXPECT_EQ(scene->GetSymbolList().Get(1)->highlight, 0);
  EXPECT_FALSE(scene->SetSymbolHighlight(8, true)); // nothing differs any more
  EXPECT_EQ(scene->GetSymbolId(2), 8);
  EXPECT_EQ(scene->GetSymbolId(3), -1);
  EXPECT_EQ(scene->GetSymbolKind(1), kDrawingSymbol);
  EXPECT_EQ(scene->GetSymbolKind(-1), 0);
}

TEST_F(SymbolsTest, AFaceClaimsAHookWhoseAxisIsOppositeToItsNormal) {
  WriteBox("BOX.cxf", 100, 100, 20); // face 0 at z = 0 (normal +z), face 1 at z = 20
  scene->AttachPanel(&panel, 100, 100);
  // On the top face, axis A pointing down; one off every face; one on the top face but tilted.
  scene->AddHook(-1, 10, 1, -1, -1, IdentityMatrix4, IdentityMatrix4, {50, 50, 20}, {50, 50, 20}, {0, 0, -1},
                 {0, 1, 0}, 0, 0, 0);
  scene->AddHook(-1, 10, 1, -1, -1, IdentityMatrix4, IdentityMatrix4, {50, 50, 10}, {50, 50, 10}, {0, 0, 1},
                 {0, 1, 0}, 0, 0, 1);
  scene->AddHook(-1, 10, 1, -1, -1, IdentityMatrix4, IdentityMatrix4, {50, 50, 20}, {50, 50, 20}, {0, 1, 1},
                 {0, 1, 0}, 0, 0, 2);
  ASSERT_EQ(AddDrawing("BOX.DXF"), 0);
  const auto &symbols = scene->GetSymbolList();
  EXPECT_EQ(scene->GetHookSymbolIndex(0), 0);
  tj_hook *hook = nullptr;
  ASSERT_TRUE(scene->GetHookRecord(0, hook));
  EXPECT_EQ(hook->faceNumber, 1);
  EXPECT_EQ(hook->linkedSymbol, symbols.Get(0));
  ASSERT_TRUE(scene->GetHookRecord(1, hook));
  EXPECT_EQ(hook->faceNumber, 0); // examined: face number 0, no symbol
  EXPECT_EQ(hook->linkedSymbol, nullptr);
  ASSERT_TRUE(scene->GetHookRecord(2, hook));
  EXPECT_EQ(hook->linkedSymbol, nullptr);
}

TEST_F(SymbolsTest, ACacheHitGivesExactlyTheItemsOfARead) {
  WriteCxf("MIX.cxf", [] {
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetLineType(2);
    dxf::CxfSetColour(0, 4);
    dxf::CxfText(0, {1, 2, 3}, "FENDREL", 5, 0);
    dxf::CxfMeshStart(0);
    dxf::CxfFace(0, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, true, 0);
    dxf::CxfMeshStop();
    dxf::CxfThreeSegmentLine(0, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1});
    dxf::CxfPoint(0, {3, 3, 3});
  });
  const TMatrix4 m = geometry::MATH_ScaleMatrix(2, 2, 2);
  ASSERT_EQ(AddDrawing("MIX.DXF", 1, m), 0);
  const int readsAfterFirst = CompiledDrawingCache().FileReads();
  EXPECT_EQ(readsAfterFirst, 1); // one read serves the extents and the geometry
  ASSERT_EQ(AddDrawing("MIX.DXF", 2, m), 1);
  EXPECT_EQ(CompiledDrawingCache().FileReads(), readsAfterFirst);

  // The reference: the records as the stream gives them, with their positions.
  ASSERT_TRUE(dxf::OpenCompiledDrawingStream(Symbols() / "MIX.cxf"));
  std::vector<std::pair<std::int64_t, dxf::CxfRecord>> direct;
  for (;;) {
    const std::int64_t position = dxf::CompiledDrawingStreamPosition();
    dxf::CxfRecord r;
    if (!dxf::ReadCompiledDrawingRecord(r)) break;
    direct.emplace_back(position, r);
  }
  dxf::CloseCompiledDrawingStream();

  const tj_symbol *a = scene->GetSymbolList().Get(0), *b = scene->GetSymbolList().Get(1);
  ASSERT_EQ(a->itemCount, static_cast<int>(direct.size()));
  ASSERT_EQ(b->itemCount, a->itemCount);
  for (int i = 0; i < a->itemCount; ++i) {
    const tj_item &x = a->items[static_cast<std::size_t>(i)], &y = b->items[static_cast<std::size_t>(i)];
    EXPECT_EQ(x.position, direct[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(y.position, x.position);
    EXPECT_EQ(y.record.bytes, x.record.bytes) << i;
    EXPECT_EQ(y.flags, x.flags);
    EXPECT_EQ(y.plane, x.plane);
    EXPECT_EQ(y.lengths, x.lengths);
    EXPECT_EQ(std::tie(y.r, y.g, y.b, y.a), std::tie(x.r, x.g, x.b, x.a));
  }
  // The text height doubles with the symbol's scale.
  for (int n = 1; tj_item *item = scene->GetSymbolItem(0, n); ++n) {
    if (item->Type() == 6) {
      EXPECT_DOUBLE_EQ(item->record.Double(dxf::CxfTextHeight), 10);
    }
  }
}

TEST_F(SymbolsTest, ARewrittenDrawingIsReadAgain) {
  WriteBox("BOX.cxf", 10, 10, 10);
  scene->AttachPanel(&panel, 100, 100);
  ASSERT_EQ(AddDrawing("BOX.DXF"), 0);
  const int before = scene->GetSymbolList().Get(0)->itemCount;
  WriteCxf("BOX.cxf", [] {
    dxf::CxfLine(0, {0, 0, 0}, {70, 0, 0});
    dxf::CxfLine(0, {0, 0, 0}, {0, 70, 0});
    dxf::CxfLine(0, {0, 0, 0}, {0, 0, 70});
    dxf::CxfLine(0, {0, 0, 0}, {70, 70, 70});
    dxf::CxfLine(0, {0, 0, 0}, {7, 7, 7});
    dxf::CxfLine(0, {0, 0, 0}, {7, 0, 7});
  });
  scene->ClearScene();
  ASSERT_EQ(AddDrawing("BOX.DXF"), 0);
  EXPECT_NE(scene->GetSymbolList().Get(0)->itemCount, before);
  double e[6];
  ASSERT_TRUE(scene->GetSceneExtents(e[0], e[1], e[2], e[3], e[4], e[5]));
  EXPECT_EQ(e[3], 70);
  EXPECT_EQ(CompiledDrawingCache().FileReads(), 2);
}

// A compiled drawing takes its source's write time: compiled again from a source edited with
// its time put back, it keeps the size and the write time of the one before. The scene shows
// the new drawing, whether the old one was deleted and compiled anew or written over.
TEST_F(SymbolsTest, ADrawingCompiledAgainWithItsSizeAndTimeKeptIsReadAgain) {
  namespace fs = std::filesystem;
  const fs::path cxf = Symbols() / "BOX.cxf";
  const auto kept = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto width = [this] {
    scene->ClearScene();
    EXPECT_EQ(AddDrawing("BOX.DXF"), 0);
    double e[6]{};
    EXPECT_TRUE(scene->GetSceneExtents(e[0], e[1], e[2], e[3], e[4], e[5]));
    return e[3];
  };
  WriteBox("BOX.cxf", 10, 10, 10);
  fs::last_write_time(cxf, kept);
  scene->AttachPanel(&panel, 100, 100);
  ASSERT_EQ(width(), 10);
  const struct {
    const char *how;
    bool writtenOver;
    double width;
  } cases[] = {{"deleted and compiled again", false, 70}, {"written over", true, 40}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.how);
    const std::uintmax_t size = fs::file_size(cxf);
    fendrel::test::AfterTheFileClockPasses(cxf, home / "tick");
    if (c.writtenOver) {
      WriteBox("NEW.cxf", c.width, 10, 10);
      std::ifstream in(Symbols() / "NEW.cxf", std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      std::ofstream(cxf, std::ios::binary | std::ios::trunc) << bytes;
      fs::remove(Symbols() / "NEW.cxf");
    } else {
      fs::remove(cxf);
      WriteBox("BOX.cxf", c.width, 10, 10);
    }
    fs::last_write_time(cxf, kept);
    ASSERT_EQ(fs::file_size(cxf), size);
    EXPECT_EQ(width(), c.width);
  }
}

// A drawing read within its clock's grain may change again without its stamp moving: the
// rebuild that read it keeps it, the next rebuild reads it again. The state reset forgets
// every drawing.
TEST_F(SymbolsTest, ADrawingReadWithinItsClockGrainIsReadAgainByTheNextRebuild) {
  namespace fs = std::filesystem;
  const fs::path cxf = Symbols() / "BOX.cxf";
  WriteBox("BOX.cxf", 10, 10, 10);
  // Written in the file clock's future: within its grain however long the test takes.
  fs::last_write_time(cxf, fs::file_time_type::clock::now() + std::chrono::hours(1));
  TCompiledDrawingCache &cache = CompiledDrawingCache();
  const int before = cache.FileReads();
  {
    const TSymbolDrawingScope rebuild;
    ASSERT_TRUE(cache.Get(cxf));
    ASSERT_TRUE(cache.Get(cxf));
    EXPECT_EQ(cache.FileReads(), before + 1);
  }
  ASSERT_TRUE(cache.Get(cxf)); // after the rebuild, as it left it
  EXPECT_EQ(cache.FileReads(), before + 1);
  {
    const TSymbolDrawingScope rebuild;
    ASSERT_TRUE(cache.Get(cxf));
    EXPECT_EQ(cache.FileReads(), before + 2);
  }
  platform::ResetProgramState();
  ASSERT_TRUE(cache.Get(cxf));
  EXPECT_EQ(cache.FileReads(), 1);
}

TEST_F(SymbolsTest, WithinARebuildASymbolsFilesAreLookedAtOnceAndTheNextRebuildSeesThemAgain) {
  WriteBox("BOX.cxf", 10, 10, 10);
  scene->AttachPanel(&panel, 100, 100);
  {
    const TSymbolDrawingScope rebuild;
    ASSERT_EQ(AddDrawing("BOX.DXF", 1), 0);
    const int items = scene->GetSymbolList().Get(0)->itemCount;
    // Gone from the folder within the rebuild: the rebuild still places what it found.
    std::filesystem::remove(Symbols() / "BOX.cxf");
    ASSERT_EQ(AddDrawing("BOX.DXF", 2), 1);
    EXPECT_EQ(scene->GetSymbolList().Get(1)->itemCount, items);
    double e[6];
    ASSERT_TRUE(scene->GetSceneExtents(e[0], e[1], e[2], e[3], e[4], e[5]));
    EXPECT_EQ(e[3], 10);
  }
  // The next rebuild looks again: the drawing is gone.
  scene->ClearScene();
  {
    const TSymbolDrawingScope rebuild;
    EXPECT_EQ(AddDrawing("BOX.DXF", 1), -1);
  }
  // A drawing that comes back, larger, is found as it is now in the rebuild after.
  WriteBox("BOX.cxf", 20, 10, 10);
  {
    const TSymbolDrawingScope rebuild;
    ASSERT_EQ(AddDrawing("BOX.DXF", 1), 0);
    double e[6];
    ASSERT_TRUE(scene->GetSceneExtents(e[0], e[1], e[2], e[3], e[4], e[5]));
    EXPECT_EQ(e[3], 20);
  }
  // Outside a rebuild every placement looks at the files.
  std::filesystem::remove(Symbols() / "BOX.cxf");
  EXPECT_EQ(AddDrawing("BOX.DXF", 2), -1);
}

TEST_F(SymbolsTest, FreeingItemsKeepsTheSymbols) {
  WriteBox("BOX.cxf", 10, 10, 10);
  ASSERT_EQ(AddDrawing("BOX.DXF"), 0);
  ASSERT_EQ(AddDrawing("BOX.DXF"), 1);
  scene->FreeAllSymbolItems();
  EXPECT_EQ(scene->GetSymbolCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(scene->GetSymbolList().Get(i)->itemCount, 0);
    EXPECT_EQ(scene->GetSymbolList().Get(i)->itemCapacity, 0);
    EXPECT_EQ(scene->GetSymbolItem(i, 1), nullptr);
  }
}

} // namespace
