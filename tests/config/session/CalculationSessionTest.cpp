// The calculation session: what StartSession creates (working instances, header, icon list,
// configuration arrays, the kernel's canvas and world window), an allocation that fails on
// the way, and the copy after an export.
#include "config/session/CalculationSession.h"
#include "config/AggregateTables.h"
#include "config/session/IconImageList.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "graphics/kernel/GrState.h"
#include "graphics/resources/ResourceBitmaps.h"
#include "photometry/InstanceStore.h"
#include "platform/Folders.h"
#include "platform/ProgramState.h"
#include "platform/Prompt.h"
#include "scene3d/DrawCommandMode.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

namespace fendrel::config {

using namespace photometry; // the instance store
namespace {

namespace fs = std::filesystem;

class CalculationSessionTest : public ::testing::Test {
protected:
  void SetUp() override { Prepare(); }
  // The test's folders, clock and prompt; the test guard restores the program's own.
  void Prepare() {
    platform::SetDataHome(home.Path());
    core::ProgramFolder() = home.Path().string() + "/";
    SessionClock = [] { return QDate(2024, 5, 6); };
    platform::SetPrompt(&prompt);
  }
  void Start() {
    core::ScopedLogCapture quiet;
    StartSession();
  }

  test::TempDir home;
  platform::ScriptedPrompt prompt;
  // Saved when the fixture is built, so the allocation test can put the kernel allocator back
  // after each of its cases.
  void *(*previousAllocator)(std::size_t) = graphics::SafeGetMemAllocator;
};

TEST_F(CalculationSessionTest, StartCreatesTheWorkingObjects) {
  // A nonzero mode is set first, so the check below shows that StartSession itself sets the draw
  // command mode back to 0.
  scene3d::SetDrawCommandMode(4);
  Start();
  TCalculationSession *s = CalculationSession();
  ASSERT_TRUE(s);
  // These three fields are the values the session is expected to start with.
  EXPECT_EQ(s->commandIndex, -1);
  EXPECT_FALSE(s->drawingFlag);
  EXPECT_EQ(s->currentInstance, -1);
  EXPECT_EQ(scene3d::DrawCommandMode(), 0);

  TLuminaireInstance *first = nullptr, *second = nullptr;
  ASSERT_TRUE(InstGetInstance(kWorkingInstance, first));
  ASSERT_TRUE(InstGetInstance(kWorkingInstance2, second));
  ASSERT_TRUE(first && second);
  // The two working instances start with different luminaire types, -1 and 0, so each is checked
  // on its own.
  EXPECT_EQ(first->luminaireType, -1);
  EXPECT_EQ(second->luminaireType, 0);
  TLuminaireInstance *none = nullptr;
  // After a start, index 0 has no instance in the store.
  EXPECT_FALSE(InstGetInstance(0, none));

  EXPECT_TRUE(Aggregate().Allocated());
  ASSERT_TRUE(IconImageList());
  EXPECT_EQ(IconImageList()->Count(), 137);

  graphics::TGrState *state = graphics::GrCurrentState();
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->glRendering);
  EXPECT_EQ(state->screenCanvas, nullptr);
}

TEST_F(CalculationSessionTest, EverySessionStartsWithNewWorkingInstances) {
  Start();
  TLuminaireInstance *first = nullptr, *second = nullptr;
  ASSERT_TRUE(InstGetInstance(kWorkingInstance, first));
  ASSERT_TRUE(first);
  // The store keeps the session's instances.
  EXPECT_FALSE(InstAllocInstance(kWorkingInstance));
  // InstAllocInstance fails for an index the store already holds.
  EXPECT_FALSE(InstAllocInstance(kWorkingInstance2));
  // The working instances are changed here so that the second Start must replace them, not keep
  // them, to pass the checks at the end.
  first->luminaireType = 4;
  first->sourceCount = 3;
  ASSERT_TRUE(InstGetInstance(kWorkingInstance2, second));
  ASSERT_TRUE(second);
  second->luminaireType = 4;

  Start();
  ASSERT_TRUE(InstGetInstance(kWorkingInstance, first));
  ASSERT_TRUE(InstGetInstance(kWorkingInstance2, second));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->luminaireType, -1);
  EXPECT_EQ(first->sourceCount, 0);
  EXPECT_EQ(second->luminaireType, 0);
}

TEST_F(CalculationSessionTest, TheHeaderIsDatedTodayAndTaggedIn47Characters) {
  Start();
  const TProjectHeader &h = *CalculationSession()->header;
  const double may6 = 45418; // 6 May 2024
  EXPECT_EQ(h.creationDate, may6);
  EXPECT_EQ(h.modificationDate, may6);
  for (const TShortText &t : h.texts)
    EXPECT_EQ(t.length, 0);
  for (const TShortText &t : h.moreTexts)
    EXPECT_EQ(t.length, 0);
  for (std::int32_t n : h.numbers)
    EXPECT_EQ(n, 0);
  // The tag's stored length must match the whole kProgramTag text, and both version markers must
  // appear in it.
  EXPECT_EQ(h.programTag.length, 47);
  EXPECT_EQ(h.programTag.Text(), std::string(kProgramTag));
  EXPECT_NE(h.programTag.Text().find("98/NT/20/XP"), std::string::npos);
  EXPECT_NE(h.programTag.Text().find("12.0.0"), std::string::npos);
}

TEST_F(CalculationSessionTest, AFailedAllocationRaisesAndStopsTheLaterSteps) {
  // The working instances are the first two allocations through the kernel, the header the third.
  struct Case {
    int failing;
    bool instances;
  } cases[] = {{1, false}, {3, true}};
  for (const Case &c : cases) {
    // Static because the allocator is a plain function pointer, and only a lambda without captures
    // converts to one.
    static int calls, failing;
    calls = 0;
    failing = c.failing;
    graphics::SafeGetMemAllocator = [](std::size_t size) -> void * {
      // Counts every allocation and fails only the call whose number equals `failing`. Failing
      // call 1 leaves no second working instance, and failing call 3 (the header) leaves both
      // instances in place.
      return ++calls == failing ? nullptr : std::malloc(size);
    };
    core::ScopedLogCapture quiet;
    EXPECT_THROW(StartSession(), std::bad_alloc) << c.failing;
    // Restored before any assertion can end the case early, so that a failed check does not leave
    // the failing allocator installed.
    graphics::SafeGetMemAllocator = previousAllocator;
    ASSERT_TRUE(CalculationSession());
    EXPECT_EQ(CalculationSession()->header, nullptr);
    // Steps 8 to 11 did not run.
    EXPECT_EQ(CalculationSession()->currentInstance, 0);
    TLuminaireInstance *second = nullptr;
    InstGetInstance(kWorkingInstance2, second);
    EXPECT_EQ(second != nullptr, c.instances) << c.failing;
    // Each failed start must have shown at least one prompt message. The list is then cleared so
    // the next case starts with none.
    EXPECT_FALSE(prompt.shown.empty());
    prompt.shown.clear();
    // The next case starts as a test does.
    platform::ResetProgramState();
    // Prepare reapplies the test's folders, clock and prompt on top of the reset state.
    Prepare();
  }
}

TEST_F(CalculationSessionTest, TheIconListKeepsEveryIndex) {
  Start();
  const TImageList &list = *IconImageList();
  // The list holds one image for each entry of IconImageNumbers, and index i holds bitmap
  // IconImageNumbers()[i].
  ASSERT_EQ(list.Count(), static_cast<int>(IconImageNumbers().size()));
  // The product-state icons are the bitmaps at their fixed places.
  for (int index :
       {kIconProductActive, kIconProductOutOfCatalogue, kIconProductNotReleased, kIconProductNew}) {
    const int number = IconImageNumbers()[static_cast<std::size_t>(index)];
    QImage picture;
    ASSERT_TRUE(resources::LoadResourceBitmap(&picture, number));
    // Adding the bitmap to a fresh list puts it through the same conversion as the session list,
    // so the two images can be compared directly.
    TImageList single;
    single.Add(picture);
    EXPECT_EQ(list.Image(index).size(), QSize(16, 16));
    EXPECT_TRUE(list.Image(index) == single.Image(0)) << index;
  }
  // A bitmap that cannot be loaded keeps its place, empty.
  TImageList own;
  own.Add(QImage(16, 16, QImage::Format_ARGB32));
  own.AddPlaceholder();
  EXPECT_EQ(own.Count(), 2);
  // The placeholder at index 1 is fully transparent, which the alpha of 0 at an inner pixel shows.
  EXPECT_EQ(qAlpha(own.Image(1).pixel(5, 5)), 0);
}

TEST_F(CalculationSessionTest, PostExportCopiesThePrintFolderIntoTheFurnitures) {
  fs::create_directories(home / "Print");
  fs::create_directories(home / "Furn");
  // The settings use Windows-style paths starting with ".\\", which are resolved against the
  // program folder, that is, the test's home.
  core::ProgramSettings().PrintDir = ".\\Print";
  core::ProgramSettings().Furnitures = ".\\Furn\\";
  // With no exported file in the print folder, nothing is copied and the furniture folder stays
  // empty.
  PostExportToHost("EXPORT1");
  EXPECT_TRUE(fs::is_empty(home / "Furn"));
  // The file that gets copied is the export name plus ".xml" in the print folder, and it keeps its
  // contents.
  std::ofstream(home / "Print" / "EXPORT1.xml") << "<uld/>";
  PostExportToHost("EXPORT1");
  ASSERT_TRUE(fs::exists(home / "Furn" / "EXPORT1.xml"));
  std::ifstream copied(home / "Furn" / "EXPORT1.xml");
  std::string text;
  std::getline(copied, text);
  EXPECT_EQ(text, "<uld/>");
  // Closing the session at the main window's close changes nothing.
  Start();
  CloseSession(false);
  EXPECT_TRUE(CalculationSession());
}

} // namespace
} // namespace fendrel::config
