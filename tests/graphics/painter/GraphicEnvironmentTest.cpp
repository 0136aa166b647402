/*
 * Tests the set-up of the graphic environment: which numbered log groups it writes, what a repeat
 * call keeps or rebuilds, the cursors and check bitmaps it loads, printer metrics, and the
 * message-pump and hook helpers. InitGraphicEnvironment works on process-wide state reached
 * through GrCurrentState and GrDisplay, so state left by one call is still there for the next
 * unless the program state is reset, as the check-bitmap test does for each case. The final test
 * checks cursors in a child process because loaded cursors stay for the rest of the process.
 */
#include "PainterFixture.h"

#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "graphics/kernel/GrPalette.h"
#include "graphics/kernel/GrUnits.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "graphics/painter/GrAttributes.h"
#include "graphics/resources/ResourceBitmaps.h"
#include "platform/ProgramState.h"

#include <QObject>

#include <cstdlib>
#include <regex>
#include <stdexcept>

using namespace fendrel;
using namespace fendrel::graphics;

namespace {

// A main window with an 800 by 600 client area at the screen origin; it ignores repaint requests.
struct MainControl : QObject, IGrControl {
  TGrRect GrClientRect() const override { return {0, 0, 799, 599}; }
  TGrPoint GrClientOrigin() const override { return {0, 0}; }
  void GrRequestRepaint() override {}
  QObject *GrControlObject() override { return this; }
};

// Each test gets its own main control, passed to InitGraphicEnvironment as the main window.
class GraphicEnvironment : public ::testing::Test {
protected:
  MainControl control;
};

// Keeps only progress lines of the form "Init graphic N!" with no space before the '!', so markers
// such as "Init graphic 61 !" are left out and checked separately. For "Init graphic 3!" the
// next-to-last character is '3', so it is kept.
std::vector<std::string> InitLines(const core::ScopedLogCapture &log) {
  std::vector<std::string> out;
  for (const auto &line : log.Lines())
    if (line.rfind("Init graphic ", 0) == 0 && line.back() == '!' && line[line.size() - 2] != ' ')
      out.push_back(line);
  return out;
}

TEST_F(GraphicEnvironment, FirstCallInitialisesAndASecondResetsNothing) {
  core::ScopedLogCapture log;
  // With the log switch on, the first call writes groups 1 to 9 in order, plus the spaced markers
  // and the display details.
  InitGraphicEnvironment(&control, true);
  std::vector<std::string> all;
  for (int n = 1; n <= 9; ++n)
    all.push_back("Init graphic " + std::to_string(n) + "!");
  EXPECT_EQ(InitLines(log), all);
  EXPECT_TRUE(log.Contains("Init graphic 61 !"));
  EXPECT_TRUE(log.Contains("Init graphic 66 !"));
  EXPECT_TRUE(log.Contains("GraphicCardType     : HIRES"));
  EXPECT_TRUE(log.Contains("DialogTextHeightGlb : 20"));
  EXPECT_TRUE(log.Contains("DialogTextWidthGlb  : 9"));
  EXPECT_TRUE(log.Contains("ControlFontWidth    : 6"));
  EXPECT_TRUE(log.Contains("No.pix per log inch 96") || log.Contains("No.pix per log inch "));
  EXPECT_TRUE(log.Contains("Info Fonts"));
  EXPECT_TRUE(log.Contains("MainOperatingObject: -1"));
  EXPECT_TRUE(log.Contains(IsAdministrator() ? "Utente Admin" : "Utente non Admin"));

  // State is changed here so the second call can show what it leaves alone: the shared work list,
  // pen colour, window width, a palette entry and the card type.
  auto &s = *GrCurrentState();
  ASSERT_NE(s.screenPalette, nullptr);
  EXPECT_EQ(s.defaultPalettes[0].entries.size(), 80u);
  auto *list = GrSharedWorkList();
  ASSERT_NE(list, nullptr);
  list->push_back("kept");
  s.penColor = 0x123;
  s.windowWidth = 77;
  s.glRendering = true;
  GrSetPaletteEntry(s.defaultPalettes[0], 12, 1, 2, 3, PC_RESERVED);
  GrDisplay().cardType = "VGA";

  log.Clear();
  MainControl other;
  InitGraphicEnvironment(&other, true);
  // A repeat call writes only groups 1, 2 and 9; the main window becomes the new control.
  EXPECT_EQ((std::vector<std::string>{"Init graphic 1!", "Init graphic 2!", "Init graphic 9!"}),
            InitLines(log));
  EXPECT_EQ(GrSharedWorkList(), list);
  EXPECT_EQ(list->front(), "kept");
  EXPECT_EQ(s.penColor, 0x123);
  EXPECT_EQ(s.windowWidth, 77);
  EXPECT_EQ(s.defaultPalettes[0].entries[12].red, 1);
  EXPECT_EQ(GrDisplay().cardType, "VGA");
  EXPECT_FALSE(s.glRendering); // the rendering flag is cleared on every call
  EXPECT_EQ(s.mainWindowObject.data(), &other);
}

// The second call keeps the control fonts it would make again; changed font settings still
// give new ones.
TEST_F(GraphicEnvironment, ASecondCallMakesTheControlFontsAgainOnlyWhenTheirSettingsChanged) {
  InitGraphicEnvironment(&control, false);
  auto &s = *GrCurrentState();
  // Handles and the build count from the first call are the baseline; an unchanged second call
  // must reuse both.
  const auto handles = s.controlFontHandles;
  const int built = GrFontsBuilt();
  InitGraphicEnvironment(&control, false);
  EXPECT_EQ(s.controlFontHandles, handles);
  EXPECT_EQ(GrFontsBuilt(), built);

  auto &p = core::ProgramSettings();
  const int height = p.ControlFontHeight;
  // A height 3 higher forces new handles, each font at the new pixel size, the second one bold.
  p.ControlFontHeight = height + 3;
  InitGraphicEnvironment(&control, false);
  for (std::size_t i = 0; i < handles.size(); ++i) {
    EXPECT_NE(s.controlFontHandles[i], handles[i]) << i;
    EXPECT_EQ(s.controlFonts[i].height, height + 3) << i;
    EXPECT_EQ(GrFontOf(s.controlFontHandles[i]).pixelSize(), height + 3) << i;
  }
  EXPECT_EQ(GrFontOf(s.controlFontHandles[1]).weight(), QFont::Bold);
  // Restored because the program settings are shared with later tests.
  p.ControlFontHeight = height;
}

TEST_F(GraphicEnvironment, WithoutTheLogSwitchOnlyTheFirstGroupsAreWritten) {
  core::ScopedLogCapture log;
  InitGraphicEnvironment(&control, false);
  // With the log switch off only groups 1 and 2 are written and the display details are absent,
  // though font information is still logged.
  EXPECT_EQ((std::vector<std::string>{"Init graphic 1!", "Init graphic 2!"}), InitLines(log));
  EXPECT_FALSE(log.Contains("GraphicCardType     : HIRES"));
  EXPECT_TRUE(log.Contains("Info Fonts"));
}

TEST_F(GraphicEnvironment, CursorsFiftyToFiftyNine) {
  InitGraphicEnvironment(&control, false);
  // Cursor 50 is the wait shape, 51 to 59 are 32 by 32 bitmaps with hot spot (15, 15), and 60 is
  // an arrow.
  EXPECT_EQ(GrCursor(50).shape(), Qt::WaitCursor);
  for (int n = 51; n <= 59; ++n) {
    QCursor cursor = GrCursor(n);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << n;
    EXPECT_EQ(cursor.hotSpot(), QPoint(15, 15)) << n;
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << n;
  }
  EXPECT_EQ(GrCursor(60).shape(), Qt::ArrowCursor);
  // 51 is picture 803 and 57 picture 821.
  QImage p803, p821;
  ASSERT_TRUE(resources::LoadResourceCursor(&p803, 803));
  ASSERT_TRUE(resources::LoadResourceCursor(&p821, 821));
  // Both sides are converted to one pixel format, so only the pixels decide the comparison.
  EXPECT_EQ(GrCursor(51).pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
            p803.convertToFormat(QImage::Format_ARGB32));
  EXPECT_EQ(GrCursor(57).pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
            p821.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(GraphicEnvironment, CheckBitmapsLoadOnlyForA14By14Indicator) {
  struct Case {
    QSize size;
    bool loaded;
  } cases[] = {{QSize(14, 14), true}, {QSize(13, 13), false}, {QSize(14, 16), false}, {QSize(), false}};
  for (const auto &c : cases) {
    // Each case is a first start of the environment.
    platform::ResetProgramState();
    // The hook replaces the measured check-mark size: only 14 by 14 loads both bitmaps, while 13
    // by 13, 14 by 16 and an empty size leave them null.
    GrEnvironmentHooks().checkMarkSize = [&] { return c.size; };
    InitGraphicEnvironment(&control, false);
    EXPECT_EQ(!GrCheckBitmap(0).isNull(), c.loaded) << c.size.width();
    EXPECT_EQ(!GrCheckBitmap(1).isNull(), c.loaded) << c.size.width();
  }
}

TEST_F(GraphicEnvironment, StampAndDeviceMetrics) {
  std::string stamp, computer, user;
  GetUserStamp(stamp, computer, user);
  // The stamp is a date and time shaped dd/dd/dddd dd:dd:dd; user and computer names come back
  // upper-cased, and the user name is not empty.
  EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)"))) << stamp;
  EXPECT_EQ(QString::fromStdString(user), QString::fromStdString(user).toUpper());
  EXPECT_FALSE(user.empty());
  EXPECT_EQ(QString::fromStdString(computer), QString::fromStdString(computer).toUpper());

  InitGraphicEnvironment(&control, false);
  // The screen is fixed at 96 pixels per inch so the conversion below is predictable; the page at
  // 11811 dots per metre reads as 300 dots per inch.
  GrDisplay().screenPixelsPerInchX = GrDisplay().screenPixelsPerInchY = 96;
  QImage page(2480, 3508, QImage::Format_RGB32);
  page.setDotsPerMeterX(11811); // 300 dots per inch
  page.setDotsPerMeterY(11811);
  QPainter painter(&page);
  SetPrintDeviceMetrics(&painter, {0, 0, 2400, 3400});
  SetPrintDeviceMetrics(nullptr, {1, 1, 1, 1}); // nothing without a canvas
  painter.end();
  const auto *env = GrCurrentEnvironment();
  EXPECT_EQ(env->resolutionX, 2480);
  EXPECT_EQ(env->pixelsPerInchX, 300);
  EXPECT_EQ(env->pageRight, 2400);
  EXPECT_EQ(GrDisplay().pageExtentX, 2490);
  int x = 0, y = 0;
  // Screen pixels scale by 300/96: 96 × 300 / 96 = 300 and 48 × 300 / 96 = 150.
  EXPECT_TRUE(ScreenToDevicePixels(96, 48, x, y));
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 150);
}

TEST_F(GraphicEnvironment, ProcessMessagesCountsItsDepthAndServesTheWaits) {
  InitGraphicEnvironment(&control, false);
  int depthSeen = -1;
  QObject target;
  // The queued call runs inside ProcessMessagesHook, so it sees the depth at 1; afterwards the
  // depth is back to 0.
  QMetaObject::invokeMethod(
      &target, [&] { depthSeen = GrCurrentState()->messageDepth; }, Qt::QueuedConnection);
  core::ProcessMessagesHook();
  EXPECT_EQ(depthSeen, 1);
  EXPECT_EQ(GrCurrentState()->messageDepth, 0);
  int beeps = 0;
  GrBeep(); // no hook: nothing
  GrEnvironmentHooks().beep = [&] { ++beeps; };
  GrBeep();
  EXPECT_EQ(beeps, 1);
  std::vector<std::string> got;
  // The list hook records its lines and then throws; FillListControl must still return, with both
  // lines delivered.
  GrEnvironmentHooks().fillList = [&](QObject *, const std::vector<std::string> &lines) -> bool {
    got = lines;
    throw std::runtime_error("refused");
  };
  FillListControl(&target, {"a", "b"}); // the exception is swallowed
  EXPECT_EQ(got.size(), 2u);
  NoOperation();
}

} // namespace

TEST(GraphicCursors, BeforeStartUpTheyAreStandardShapes) {
  // Panels may ask for their cursor before the environment is initialised. Once loaded the
  // cursors stay for the rest of the process, so the check runs in a fresh one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style re-runs the test binary for the child; std::_Exit ends it at once with 0
  // only when 50 is the wait shape and 51 an arrow.
  EXPECT_EXIT(
      {
        const bool standard = fendrel::graphics::GrCursor(50).shape() == Qt::WaitCursor &&
                              fendrel::graphics::GrCursor(51).shape() == Qt::ArrowCursor;
        std::_Exit(standard ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
