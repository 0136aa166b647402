// The scene object: readiness, record stores with empty slots, what ClearScene keeps, the item
// array's growth and cap, the item flags and the last rendered scene.
#include "scene3d/model/OJO.h"
#include "scene3d/model/SceneFixture.h"

using namespace fendrel;
using namespace fendrel::scene3d;
using geometry::IdentityMatrix4;
using scene3d::test::SceneFixture;

namespace {

using RecordsTest = SceneFixture;

// A scene built without the fixture's setup has no symbols and no extents, and starts with view
// preset 1, PickSet 146 and these display flags.
TEST_F(RecordsTest, ANewSceneIsNotReady) {
  TOJO fresh;
  EXPECT_FALSE(fresh.IsReady());
  EXPECT_EQ(fresh.FindSymbolById(0), -1);
  double v[6];
  EXPECT_FALSE(fresh.GetSceneExtents(v[0], v[1], v[2], v[3], v[4], v[5]));
  EXPECT_EQ(fresh.GetViewPreset(), 1);
  EXPECT_EQ(fresh.GetSelectedHook(), -1);
  EXPECT_EQ(fresh.PickSet, 146);
  EXPECT_TRUE(fresh.Display.hooks.shown);
  EXPECT_TRUE(fresh.Display.originArrows.wireframe);
  EXPECT_FALSE(fresh.Display.drawingSymbols.shown);
  EXPECT_FALSE(fresh.Display.insertionMarker.shown);
  EXPECT_EQ(fresh.GetHook(0), nullptr);
  EXPECT_EQ(fresh.GetSymbol(0), nullptr);
}

// The lights are copied from the settings when a TOJO is built, so only a scene built after these
// assignments sees 7, 2 and 9.
TEST_F(RecordsTest, LightsStartFromTheSettings) {
  core::ProgramSettings().LuceDiffusa = 7;
  core::ProgramSettings().Luce1 = 2;
  core::ProgramSettings().Luce2 = 9;
  TOJO lit;
  EXPECT_EQ(lit.DiffuseLight, 7);
  EXPECT_EQ(lit.Light1, 2);
  EXPECT_EQ(lit.Light2, 9);
}

// Making sure of record 5 grows the store to 6 slots. Slots 0 to 4 count as missing for both
// HookExists and GetHookRecord.
TEST_F(RecordsTest, EnsuringHookFiveLeavesEmptySlotsBeforeIt) {
  ASSERT_TRUE(scene->EnsureHookRecord(5));
  EXPECT_EQ(scene->GetHookCount(), 6);
  tj_hook *record = nullptr;
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(scene->HookExists(i)) << i;
    EXPECT_FALSE(scene->GetHookRecord(i, record)) << i;
  }
  ASSERT_TRUE(scene->GetHookRecord(5, record));
  record->kind = 20;
  ASSERT_TRUE(scene->EnsureHookRecord(5)); // an existing record stays as it is
  EXPECT_EQ(record->kind, 20);
  ASSERT_TRUE(scene->EnsureHookRecord(2)); // an empty slot gets its record in place
  EXPECT_EQ(scene->GetHookCount(), 6);
  // A negative index is refused, and index 6 lies past the 6 slots. The marker store and the
  // symbol store are separate from the hook store.
  EXPECT_FALSE(scene->EnsureHookRecord(-1));
  EXPECT_FALSE(scene->GetHookRecord(6, record));
  EXPECT_FALSE(scene->GetHookRecord(-1, record));
  EXPECT_TRUE(scene->EnsureSourceMarkerRecord(0));
  EXPECT_TRUE(scene->SourceMarkerExists(0));
  EXPECT_FALSE(scene->SymbolExists(0));
}

// ClearScene keeps the view preset, the viewport (260 by 260 from ReadyBox), the display flags and
// PickSet. It resets the hit list to -1, the hit records' kinds to 0, the symbols, the hooks and
// the selection.
TEST_F(RecordsTest, ClearSceneKeepsViewViewportAndFlags) {
  ReadyBox(100, 50, 20);
  scene->SetViewPreset(7);
  scene->Display.lit = true;
  scene->Display.hooks.shown = false;
  scene->PickSet = 158;
  scene->HitList[3] = 12;
  scene->HitRecords[9].kind = 4;
  scene->SelectInsertionPoint(3);
  scene->AddHook(-1, 10, 1, -1, 0, IdentityMatrix4, IdentityMatrix4, {1, 1, 1}, {1, 1, 1}, {0, 0, 1},
                 {0, 1, 0}, 0, 0, 1);
  scene->ClearScene();
  EXPECT_FALSE(scene->IsReady());
  EXPECT_TRUE(scene->ViewportReady);
  EXPECT_EQ(scene->GetViewPreset(), 7);
  int y, x, w, h;
  scene->GetViewport(y, x, w, h);
  EXPECT_EQ(w, 260);
  EXPECT_EQ(h, 260);
  EXPECT_TRUE(scene->Display.lit);
  EXPECT_FALSE(scene->Display.hooks.shown);
  EXPECT_EQ(scene->PickSet, 158);
  for (int slot : scene->HitList)
    ASSERT_EQ(slot, -1);
  EXPECT_EQ(scene->HitRecords[9].kind, 0);
  EXPECT_EQ(scene->GetSymbolCount(), 0);
  EXPECT_EQ(scene->GetHookCount(), 0);
  EXPECT_EQ(scene->GetSelectedInsertionPoint(), 0);
  EXPECT_EQ(scene->GetSelectedHook(), -1);
}

// Capacity starts at 200 and triples to 600, 1800 and 5400, then grows by 10000 at a time to
// 15400, 25400 and 35400. 26000 items therefore need the seventh size.
TEST_F(RecordsTest, ItemArrayGrowsGeometricallyThenInStepsAndRefusesPastTheCap) {
  WriteBox("BOX.cxf", 1, 1, 1);
  ASSERT_EQ(AddDrawing("BOX.DXF"), 0);
  scene->FreeSymbolItems(0);
  tj_symbol *symbol = nullptr;
  ASSERT_TRUE(scene->GetSymbolRecord(0, symbol));
  const dxf::CxfRecord record = dxf::CxfRecord::Make(0, dxf::TCxfRecordType::Point);
  std::vector<int> capacities;
  for (int i = 0; i < 26000; ++i) {
    ASSERT_TRUE(scene->AddItem(0, record));
    if (capacities.empty() || capacities.back() != symbol->itemCapacity)
      capacities.push_back(symbol->itemCapacity);
  }
  EXPECT_EQ(capacities, (std::vector<int>{200, 600, 1800, 5400, 15400, 25400, 35400}));

  scene->FreeSymbolItems(0);
  // With a limit of 500, the step from 200 is still granted and reaches 600, but no growth past
  // 600 follows. The accepted < 10000 bound ends the loop even if growth is never refused.
  scene->SetItemCapacityLimit(500);
  int accepted = 0;
  while (scene->AddItem(0, record) && accepted < 10000)
    ++accepted;
  EXPECT_EQ(accepted, 600); // 200 and 600 are granted; a full 600 lies above the cap
  EXPECT_EQ(symbol->itemCount, 600);
  EXPECT_FALSE(scene->AddItem(0, record));
  EXPECT_EQ(symbol->itemCount, 600);
  // There is no symbol 7, so the item is refused.
  EXPECT_FALSE(scene->AddItem(7, record));
}

// TestItemFlags is true only when every bit of the test mask is set. 2 against 2 is true, 2
// against 1 is false, and all bits except bit 1 against 3 is false. A mask of 0 is always met.
TEST_F(RecordsTest, ItemFlagBits) {
  struct Case {
    std::uint32_t start, set, clear, test;
    bool expected;
  };
  const Case cases[] = {
      {0, 1, 0, 1, true},           {0, 3, 1, 2, true}, {0, 3, 1, 1, false},
      {0xFFFFFFFF, 0, 2, 3, false}, {4, 1, 0, 5, true}, {0, 0, 0, 0, true},
  };
  for (const Case &c : cases) {
    std::uint32_t flags = c.start;
    SetItemFlags(flags, c.set);
    ClearItemFlags(flags, c.clear);
    EXPECT_EQ(TestItemFlags(flags, c.test), c.expected) << c.start << " " << c.set << " " << c.clear;
  }
  tj_item item;
  item.flags = 2;
  // The planar mark is bit 0: 2 becomes 3 and then goes back to 2, and the other bits are left
  // alone.
  SetGeometryItemPlanar(item, true);
  EXPECT_TRUE(GeometryItemIsPlanar(item));
  EXPECT_EQ(item.flags, 3u);
  SetGeometryItemPlanar(item, false);
  EXPECT_FALSE(GeometryItemIsPlanar(item));
  EXPECT_EQ(item.flags, 2u);
}

// Clearing the redraw need makes this scene the last rendered one, while the other scene still
// reports a redraw need. Only destroying the last rendered scene itself resets the pointer to
// null.
TEST_F(RecordsTest, LastRenderedSceneAndItsRelease) {
  auto other = std::make_unique<TOJO>();
  scene->SetRedrawNeeded(false);
  EXPECT_EQ(LastRenderedScene(), scene.get());
  EXPECT_FALSE(scene->IsRedrawNeeded());
  EXPECT_TRUE(other->IsRedrawNeeded());
  scene->AttachPanel(&panel, 100, 100);
  panel.active = false;
  EXPECT_TRUE(scene->IsRedrawNeeded()); // its form is not the active window
  panel.active = true;
  other.reset(); // releasing another scene leaves the last rendered one
  EXPECT_EQ(LastRenderedScene(), scene.get());
  scene.reset();
  EXPECT_EQ(LastRenderedScene(), nullptr);
}

// A pick names at most 40000 items: the 40001st gets no name (0) and changes no record.
TEST_F(RecordsTest, HitRecordsStopAtFortyThousandNames) {
  // Names are 1-based, and the call gives back each record's number. After 40000 records the next
  // call gives 0 and the count stays at 40000.
  scene->HitCount = 0;
  for (int n = 1; n <= kHitRecordCount; ++n)
    ASSERT_EQ(scene->AddHitRecord(3, nullptr, 7, n), n);
  EXPECT_EQ(scene->AddHitRecord(1, nullptr, 8, 1), 0);
  EXPECT_EQ(scene->HitCount, kHitRecordCount);
  tj_hit last;
  ASSERT_TRUE(scene->GetHitRecord(kHitRecordCount, last));
  EXPECT_EQ(last.kind, 3);
  EXPECT_EQ(last.subIndex, kHitRecordCount);
}

// The 40000-word selection buffer holds 10000 one-name records: an overflowed pick (-1) or a
// count beyond the buffer reads 10000, the rest of the list stays -1.
TEST_F(RecordsTest, SelectionRecordsAreReadUpToTenThousand) {
  // Each 4-word record carries a name count of 1 in word 0 and the name k + 1 in word 3. After a
  // read, entry read - 1 holds the name read, which equals read.
  for (int k = 0; k < kSelectionBufferSize / 4; ++k) {
    scene->SelectionBuffer[4 * k] = 1;
    scene->SelectionBuffer[4 * k + 3] = static_cast<std::uint32_t>(k + 1);
  }
  struct Case {
    int hits, read;
  };
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{10000, 10000}, Case{12000, 10000}, Case{-1, 10000}}) {
    std::array<std::int32_t, kHitListSize> list;
    list.fill(-1);
    EXPECT_EQ(scene->ReadSelectionRecords(c.hits, list), c.read) << c.hits;
    if (c.read > 0) {
      EXPECT_EQ(list[static_cast<std::size_t>(c.read - 1)], c.read) << c.hits;
    }
    EXPECT_EQ(list[static_cast<std::size_t>(c.read)], -1) << c.hits;
  }
}

// Two hit records are built, and a pick cycle over the list (2, 1) moves the cursor. After
// ClearScene the cursor is -1 and the list is empty, while records 1 and 2 can still be read but
// with kind 0.
TEST_F(RecordsTest, ClearSceneResetsTheHitRecordsListAndPickCursor) {
  ReadyBox(100, 50, 20);
  scene->HitCount = 0;
  ASSERT_EQ(scene->AddHitRecord(4, nullptr, 2, 0), 1);
  ASSERT_EQ(scene->AddHitRecord(9, scene->GetSymbol(0), -1, -1), 2);
  scene->HitList.fill(-1);
  scene->HitList[0] = 2;
  scene->HitList[1] = 1;
  bool changed = false;
  std::array<std::int32_t, kHitListSize> fresh = scene->HitList;
  ASSERT_EQ(scene->CompletePickCycle(fresh, 1, changed), 2);
  ASSERT_GT(scene->PickCycleCursor, 0);
  scene->ClearScene();
  EXPECT_EQ(scene->PickCycleCursor, -1);
  EXPECT_EQ(scene->GetHitListCount(), 0);
  EXPECT_EQ(scene->GetHitListEntry(1), -1);
  for (int n : {1, 2}) {
    tj_hit hit;
    ASSERT_TRUE(scene->GetHitRecord(n, hit));
    EXPECT_EQ(hit.kind, 0) << n;
  }
}

} // namespace
