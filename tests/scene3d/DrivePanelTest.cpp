// The navigation panel as a widget (offscreen): its layout and glyph sets, the buttons'
// actions on press with their groups and auto-repeat, the light trackbars, the hints, the
// symbol view's navigation calls and the drawing command mode.
#include "scene3d/DrivePanel.h"
#include "core/Log.h"
#include "core/TextLookup.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "scene3d/DrawCommandMode.h"
#include "scene3d/model/OJO.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace fendrel;
using namespace fendrel::scene3d;

namespace {

// The text table answers before the panel fetches its hints.
struct TextTable {
  // Installs a text provider that answers any id with "text " and the number, so a hint fetched by
  // id 63001 reads "text 63001". Because this is the fixture's first member, it is built before
  // the panel that fetches its hints on construction.
  TextTable() {
    core::SetTextProvider([](int id) { return "text " + std::to_string(id); });
  }
};

// Each test gets a fresh navigation panel and drawing panel. Members are built in the order they
// are declared, so the text table exists before the panel. The destructor releases drive before
// draw, the reverse of the default member order, so the navigation panel can undo its link into a
// drawing panel that still exists.
struct DrivePanelTest : ::testing::Test {
  TextTable texts;
  std::unique_ptr<TBvDrivePanel> drive = std::make_unique<TBvDrivePanel>();
  std::unique_ptr<graphics::TBvDrawPanel> draw = std::make_unique<graphics::TBvDrawPanel>();

  ~DrivePanelTest() override {
    drive.reset();
    draw.reset();
  }
  // The scene is owned by the panel; the construction test checks that OwnerOf maps it back to
  // this panel.
  TOJO &Scene() { return *drive->TJComp(); }
  void Attach() { drive->AttachDrawPanel(draw.get()); }
  // A left-button press with optional modifiers; the preset test passes Ctrl to reach each
  // button's second preset.
  void Press(TViewBtn b, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    QTest::mousePress(drive->Button(b), Qt::LeftButton, shift);
  }
  void Release(TViewBtn b) { QTest::mouseRelease(drive->Button(b), Qt::LeftButton); }
  // A full press and release. Toggling, group exclusivity and the cursor change are all checked
  // after the release.
  void Click(TViewBtn b) {
    Press(b);
    Release(b);
  }
  // Walks the buttons in enum order, so each expected vector must list buttons in that order; for
  // example {dpan, dnor} works because dpan's index is lower than dnor's.
  std::vector<TViewBtn> DownButtons() const {
    std::vector<TViewBtn> down;
    for (int i = 0; i < kViewButtonCount; ++i)
      if (drive->Button(static_cast<TViewBtn>(i))->IsDown()) down.push_back(static_cast<TViewBtn>(i));
    return down;
  }
};

// A new panel already owns an empty scene. Only the wireframe button dnor is down, every button
// and trackbar is visible, no GL component is bound and no mode button is pressed.
TEST_F(DrivePanelTest, ConstructionOwnsAClearedSceneWithWireframeDownAndAllControlsVisible) {
  ASSERT_NE(drive->TJComp(), nullptr);
  EXPECT_EQ(TBvDrivePanel::OwnerOf(drive->TJComp()), drive.get());
  EXPECT_FALSE(Scene().HasSymbols);
  EXPECT_EQ(DownButtons(), std::vector<TViewBtn>{TViewBtn::dnor});
  EXPECT_EQ(drive->VisibleButtons(), kAllViewButtons);
  EXPECT_EQ(drive->VisibleTracks(), kAllTrackBars);
  EXPECT_FALSE(drive->GetCursorLocked());
  EXPECT_EQ(drive->GetZoomStep(), 0);
  EXPECT_EQ(drive->GlComp(), nullptr);
  EXPECT_EQ(drive->PressedModeButton(), graphics::TViewBtn::None);
}

// The designer's defaults: L = T = 2, s = 14; trackbars 40 by 18.
TEST_F(DrivePanelTest, ButtonsAndTrackbarsSitAtTheirPlaces) {
  struct Place {
    TViewBtn button;
    int left, top;
  };
  // Worked numbers: d045 sits at (L + 2s, T) = (30, 2). From dzoo down the rows carry a 5-pixel
  // gap, so dzoo sits at T + 3s + 5 = 49.
  const int L = 2, T = 2, s = 14;
  const Place places[] = {
      {TViewBtn::dhig, L + s, T + s},
      {TViewBtn::d000, L + 2 * s, T + s},
      {TViewBtn::d045, L + 2 * s, T},
      {TViewBtn::d090, L + s, T},
      {TViewBtn::d135, L, T},
      {TViewBtn::d180, L, T + s},
      {TViewBtn::d225, L, T + 2 * s},
      {TViewBtn::d270, L + s, T + 2 * s},
      {TViewBtn::d315, L + 2 * s, T + 2 * s},
      {TViewBtn::dzoo, L, T + 3 * s + 5},
      {TViewBtn::dzmt, L + 2 * s, T + 3 * s + 5},
      {TViewBtn::dpan, L + s, T + 3 * s + 5},
      {TViewBtn::dpanrt, L + s, T + 4 * s + 5},
      {TViewBtn::dzoomrt, L, T + 4 * s + 5},
      {TViewBtn::dorbit, L + 2 * s, T + 4 * s + 5},
      {TViewBtn::dnor, L, T + 5 * s + 5},
      {TViewBtn::dsha, L + s, T + 5 * s + 5},
      {TViewBtn::dren, L + 2 * s, T + 5 * s + 5},
  };
  // Every button is a square of side s.
  for (const Place &p : places)
    EXPECT_EQ(drive->Button(p.button)->geometry(), QRect(p.left, p.top, s, s)) << static_cast<int>(p.button);
  // Trackbar j sits at y = T + (6 + j)s + s/2 + 3, which gives 96 for j = 0 and 110 for j = 1. The
  // first trackbar (the diffuse one, as the light test shows) runs from 8 to 20; the others run
  // from 1 to 20.
  for (int j = 0; j < kTrackBarCount; ++j) {
    const TGlTrackBar *t = drive->TrackBar(static_cast<TTrackBtn>(j));
    EXPECT_EQ(t->geometry(), QRect(L, T + (6 + j) * s + s / 2 + 3, 40, 18)) << j;
    EXPECT_EQ(t->maximum(), 20);
    EXPECT_EQ(t->minimum(), j == 0 ? 8 : 1);
  }
}

TEST_F(DrivePanelTest, TheGlyphSetSwitchesAtSixteenPixels) {
  struct Case {
    int size, glyph045, glyphDren;
  };
  // Sizes 14 and 15 keep the small glyph numbers, while 16 and 24 switch to the large set. In
  // every case the width follows the size and the icon is never null.
  for (const Case c :
       {Case{14, 2002, 2048}, Case{15, 2002, 2048}, Case{16, 2208, 2219}, Case{24, 2208, 2219}}) {
    drive->SetVisBtnSize(c.size);
    EXPECT_EQ(drive->Button(TViewBtn::d045)->GlyphNumber(), c.glyph045) << c.size;
    EXPECT_EQ(drive->Button(TViewBtn::dren)->GlyphNumber(), c.glyphDren) << c.size;
    EXPECT_EQ(drive->Button(TViewBtn::d045)->width(), c.size);
    EXPECT_FALSE(drive->Button(TViewBtn::d045)->icon().isNull()) << c.size;
  }
}

// Records each control's position and glyph load count before the distances change.
TEST_F(DrivePanelTest, MovingTheDistancesMovesEveryControlWithoutReloadingGlyphs) {
  std::vector<QPoint> before;
  std::vector<int> loads;
  for (int i = 0; i < kViewButtonCount; ++i) {
    before.push_back(drive->Button(static_cast<TViewBtn>(i))->pos());
    loads.push_back(drive->Button(static_cast<TViewBtn>(i))->GlyphLoads());
  }
  for (int j = 0; j < kTrackBarCount; ++j)
    before.push_back(drive->TrackBar(static_cast<TTrackBtn>(j))->pos());
  // The defaults are 2 and 2, so a top of 5 and a left of 4 shift every control by (2, 3). The
  // glyph load counts must stay the same, so repositioning never reloads glyphs.
  drive->SetTopDistance(5);
  drive->SetLeftDistance(4);
  EXPECT_EQ(drive->TopDistance(), 5);
  for (int i = 0; i < kViewButtonCount; ++i) {
    EXPECT_EQ(drive->Button(static_cast<TViewBtn>(i))->pos(), before[i] + QPoint(2, 3)) << i;
    EXPECT_EQ(drive->Button(static_cast<TViewBtn>(i))->GlyphLoads(), loads[i]) << i;
  }
  for (int j = 0; j < kTrackBarCount; ++j)
    EXPECT_EQ(drive->TrackBar(static_cast<TTrackBtn>(j))->pos(), before[kViewButtonCount + j] + QPoint(2, 3));
}

TEST_F(DrivePanelTest, VisibleSetsShowExactlyTheirMembers) {
  // isVisible is true only for a shown widget whose ancestors are shown, so the panel is shown
  // first.
  drive->show();
  // Sets the bits of every button from index 0 through d315; the check below shows these are
  // indices 0 to 8. tlight1 is index 1 among the trackbars.
  TViewButtonSet presets = 0;
  for (int i = 0; i <= static_cast<int>(TViewBtn::d315); ++i)
    presets |= ViewBtnBit(static_cast<TViewBtn>(i));
  drive->SetVisibleButtons(presets);
  drive->SetVisibleTracks(TrackBtnBit(TTrackBtn::tlight1));
  for (int i = 0; i < kViewButtonCount; ++i)
    EXPECT_EQ(drive->Button(static_cast<TViewBtn>(i))->isVisible(), i <= 8) << i;
  for (int j = 0; j < kTrackBarCount; ++j)
    EXPECT_EQ(drive->TrackBar(static_cast<TTrackBtn>(j))->isVisible(), j == 1) << j;
}

// Some hints come from the text table by id (63001, 63007, 63008, 63010); the others are fixed
// strings such as "45°", "Pan RT" and "Orbit".
TEST_F(DrivePanelTest, HintsComeFromTheTextTableOrTheTable) {
  EXPECT_EQ(drive->Button(TViewBtn::dhig)->toolTip().toStdString(), "text 63001");
  EXPECT_EQ(drive->Button(TViewBtn::d045)->toolTip(), QString::fromUtf8("45\u00b0"));
  EXPECT_EQ(drive->Button(TViewBtn::dpanrt)->toolTip().toStdString(), "Pan RT");
  EXPECT_EQ(drive->Button(TViewBtn::dorbit)->toolTip().toStdString(), "Orbit");
  EXPECT_EQ(drive->Button(TViewBtn::dren)->toolTip().toStdString(), "text 63007");
  EXPECT_EQ(drive->TrackBar(TTrackBtn::tdiffuse)->toolTip().toStdString(), "text 63008");
  EXPECT_EQ(drive->TrackBar(TTrackBtn::tlight2)->toolTip().toStdString(), "text 63010");
}

// Attaching binds the drawing panel's GL panel, installs both of its draw callbacks and binds the
// scene to a panel. Destroying the navigation panel clears the drawing panel's link back to it.
TEST_F(DrivePanelTest, AttachingTheDrawingPanelBindsItsGLPanelAndLinksBack) {
  Attach();
  EXPECT_EQ(drive->GetDrawPanel(), draw.get());
  EXPECT_EQ(drive->GlComp(), draw->GLPanel());
  EXPECT_EQ(draw->DriveLink(), drive.get());
  ASSERT_NE(drive->Renderer(), nullptr);
  EXPECT_TRUE(static_cast<bool>(draw->GLPanel()->OnGLFrontDraw));
  EXPECT_TRUE(static_cast<bool>(draw->GLPanel()->OnGLDraw));
  EXPECT_EQ(Scene().Panel() != nullptr, true);
  drive.reset();
  EXPECT_EQ(draw->DriveLink(), nullptr);
}

// Ctrl picks a second preset for the same button; for example, d045 gives 3 alone and 13 with
// Ctrl. Before the GL panel is attached, a press leaves preset 9 untouched.
TEST_F(DrivePanelTest, PresetButtonsChooseTheirPresetWithAndWithoutCtrl) {
  // Without a GL panel the buttons do nothing.
  Scene().SetViewPreset(9);
  Press(TViewBtn::d045);
  EXPECT_EQ(Scene().GetViewPreset(), 9);
  Attach();
  struct Case {
    TViewBtn button;
    bool ctrl;
    int preset;
  };
  for (const Case c :
       {Case{TViewBtn::d045, false, 3}, Case{TViewBtn::d045, true, 13}, Case{TViewBtn::dhig, false, 0},
        Case{TViewBtn::dhig, true, 10}, Case{TViewBtn::d000, true, 18}, Case{TViewBtn::d225, false, 1},
        Case{TViewBtn::d315, true, 14}}) {
    // An orbit is started before every press so that each case proves the preset button ends it.
    Scene().BeginOrbit();
    Press(c.button, c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
    Release(c.button);
    EXPECT_EQ(Scene().GetViewPreset(), c.preset) << static_cast<int>(c.button) << " ctrl " << c.ctrl;
    EXPECT_FALSE(Scene().IsOrbitActive());
    EXPECT_EQ(DownButtons(), std::vector<TViewBtn>{TViewBtn::dnor}) << "a preset button never stays down";
  }
}

// Repeated clicks on dsha alternate between shaded colour and grey. dren switches to textured,
// dsha from rendered returns to shaded, and dnor goes to wireframe. Exactly one display button is
// down at any time.
TEST_F(DrivePanelTest, ShadingTogglesBetweenShadedAndGreyAndTheDisplayButtonsAreExclusive) {
  Attach();
  Click(TViewBtn::dsha);
  EXPECT_TRUE(Scene().IsShadedColour());
  EXPECT_EQ(DownButtons(), std::vector<TViewBtn>{TViewBtn::dsha});
  Click(TViewBtn::dsha);
  EXPECT_TRUE(Scene().IsGrey());
  EXPECT_EQ(DownButtons(), std::vector<TViewBtn>{TViewBtn::dsha});
  Click(TViewBtn::dsha);
  EXPECT_TRUE(Scene().IsShadedColour());
  Click(TViewBtn::dren);
  EXPECT_TRUE(Scene().IsTextured());
  EXPECT_EQ(DownButtons(), std::vector<TViewBtn>{TViewBtn::dren});
  // Switching to rendered sets an override cursor; the check requires it to be removed once the
  // click is done.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is taken back";
  Click(TViewBtn::dsha); // from rendered to shaded
  EXPECT_TRUE(Scene().IsShadedColour());
  Click(TViewBtn::dnor);
  EXPECT_TRUE(Scene().IsWireframe());
  Click(TViewBtn::dnor); // a second click leaves it down
  EXPECT_EQ(DownButtons(), std::vector<TViewBtn>{TViewBtn::dnor});
  // The scene's own mode presets put their button down.
  Scene().SetGreyShadedMode();
  EXPECT_EQ(DownButtons(), std::vector<TViewBtn>{TViewBtn::dsha});
}

// dzoo, dpan and dorbit are exclusive. Clicking the one that is down raises it and leaves no mode
// pressed, while dnor in the display group stays down throughout.
TEST_F(DrivePanelTest, ModeButtonsAllowAtMostOneDownAndAllUp) {
  Attach();
  Click(TViewBtn::dzoo);
  EXPECT_EQ(drive->PressedModeButton(), graphics::TViewBtn::dzoo);
  Click(TViewBtn::dpan);
  EXPECT_EQ(DownButtons(), (std::vector<TViewBtn>{TViewBtn::dpan, TViewBtn::dnor}));
  EXPECT_EQ(drive->PressedModeButton(), graphics::TViewBtn::dpan);
  Click(TViewBtn::dpan);
  EXPECT_EQ(DownButtons(), std::vector<TViewBtn>{TViewBtn::dnor});
  EXPECT_EQ(drive->PressedModeButton(), graphics::TViewBtn::None);
  Click(TViewBtn::dorbit);
  EXPECT_EQ(drive->PressedModeButton(), graphics::TViewBtn::dorbit);
  // dzmt is down only while held.
  Click(TViewBtn::dzoo);
  Press(TViewBtn::dzmt);
  EXPECT_TRUE(drive->Button(TViewBtn::dzmt)->IsDown());
  Release(TViewBtn::dzmt);
  EXPECT_FALSE(drive->Button(TViewBtn::dzmt)->IsDown());
  EXPECT_EQ(drive->PressedModeButton(), graphics::TViewBtn::dzoo);
}

// Before attaching, both calls do nothing and the zoom step stays 0. After attaching, PressZoomRT
// takes over from dpanrt and stores its step, here -36.
TEST_F(DrivePanelTest, TheSymbolViewsNavigationPutsButtonsDownAndReleasesThem) {
  drive->PressPanRT();
  drive->PressZoomRT(36);
  EXPECT_EQ(drive->PressedModeButton(), graphics::TViewBtn::None) << "nothing without a GL panel";
  EXPECT_EQ(drive->GetZoomStep(), 0);
  Attach();
  drive->PressPanRT();
  EXPECT_EQ(drive->PressedModeButton(), graphics::TViewBtn::dpanrt);
  drive->PressZoomRT(-36);
  EXPECT_EQ(drive->PressedModeButton(), graphics::TViewBtn::dzoomrt);
  EXPECT_FALSE(drive->Button(TViewBtn::dpanrt)->IsDown());
  EXPECT_EQ(drive->GetZoomStep(), -36);
  // Puts a display button other than dnor down, to show that ReleaseButtons leaves the display
  // group alone.
  Click(TViewBtn::dsha);
  drive->ReleaseButtons();
  EXPECT_EQ(drive->PressedModeButton(), graphics::TViewBtn::None);
  EXPECT_EQ(drive->GetZoomStep(), 0);
  // One of the display modes stays down: that group never goes all up.
  EXPECT_EQ(DownButtons(), std::vector<TViewBtn>{TViewBtn::dsha});
}

// The slot for d045 replaces its preset action, so the preset stays 9. OnMouseDown still fires for
// both clicks, including dzoo, which has no slot, and it receives the panel and the mouse button.
TEST_F(DrivePanelTest, AHandlerSlotReplacesTheBuiltInActionAndOnMouseDownFollows) {
  Attach();
  int handled = 0;
  std::vector<TViewBtn> events;
  drive->SetButtonHandler(TViewBtn::d045, [&](TBvDrivePanel *) { ++handled; });
  drive->OnMouseDown = [&](TBvDrivePanel *sender, Qt::MouseButton button, Qt::KeyboardModifiers, TViewBtn b) {
    EXPECT_EQ(sender, drive.get());
    EXPECT_EQ(button, Qt::LeftButton);
    events.push_back(b);
  };
  Scene().SetViewPreset(9);
  Click(TViewBtn::d045);
  Click(TViewBtn::dzoo);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(Scene().GetViewPreset(), 9);
  EXPECT_EQ(events, (std::vector<TViewBtn>{TViewBtn::d045, TViewBtn::dzoo}));
}

// Held, dzmt repeats its click (400 ms, then every 100 ms); the panel's action ran once, on
// the press.
TEST_F(DrivePanelTest, AHeldRepeatingButtonRunsItsActionOnce) {
  Attach();
  drive->show();
  int actions = 0, clicks = 0;
  drive->SetButtonHandler(TViewBtn::dzmt, [&](TBvDrivePanel *) { ++actions; });
  TViewButton *zmt = drive->Button(TViewBtn::dzmt);
  QObject::connect(zmt, &QAbstractButton::clicked, [&] { ++clicks; });
  // The first press creates the repeat timer with the 400 ms first delay.
  Press(TViewBtn::dzmt);
  ASSERT_NE(zmt->RepeatTimer(), nullptr);
  EXPECT_EQ(zmt->RepeatTimer()->interval(), 400);
  // The first repeat, then one at the shorter interval.
  EXPECT_TRUE(test::WaitUntil([&] { return clicks >= 2; }));
  EXPECT_EQ(zmt->RepeatTimer()->interval(), 100);
  EXPECT_GE(clicks, 2);
  // Releasing the button stops the repeat. The handler counted one action, from the press, however
  // many clicks were repeated.
  Release(TViewBtn::dzmt);
  EXPECT_FALSE(zmt->RepeatTimer()->isActive());
  EXPECT_EQ(actions, 1);
  // A button that does not repeat never creates a timer.
  EXPECT_FALSE(drive->Button(TViewBtn::d045)->AutoRepeatFlag());
  EXPECT_EQ(drive->Button(TViewBtn::d045)->RepeatTimer(), nullptr);
}

// Log lines are captured into a local vector while a slot on dzoo throws. RepeatTick is called
// directly instead of waiting on the timer; the exception must be caught, written as a single log
// line and must stop the repeat.
TEST_F(DrivePanelTest, AFailingRepeatedClickStopsTheRepeatAndIsLogged) {
  std::vector<std::string> lines;
  const core::TLogProc saved = core::LogProc;
  core::LogProc = [&](const core::TLogLines &l) { lines.insert(lines.end(), l.begin(), l.end()); };
  drive->show();
  TViewButton *zoo = drive->Button(TViewBtn::dzoo);
  const auto failing =
      QObject::connect(zoo, &QAbstractButton::clicked, [] { throw std::runtime_error("boom"); });
  Press(TViewBtn::dzoo);
  zoo->RepeatTick();
  // The log hook captures the local vector by reference, so it is restored, and the throwing slot
  // disconnected, before the checks and the release can reach either of them.
  core::LogProc = saved;
  QObject::disconnect(failing);
  EXPECT_FALSE(zoo->RepeatTimer()->isActive());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("boom"), std::string::npos);
  Release(TViewBtn::dzoo);
}

TEST_F(DrivePanelTest, TrackbarsFollowTheLightsAndChangeOnlyTheirOwn) {
  // Diffuse 3 lies below the trackbar minimum of 8, so the trackbar shows 8 while the scene keeps
  // 3, even after a sync with a GL panel attached.
  Scene().SetLights(3, 12, 17);
  drive->SyncTrackBars();
  EXPECT_EQ(drive->TrackBar(TTrackBtn::tdiffuse)->value(), 8) << "raised to the trackbar's minimum";
  EXPECT_EQ(drive->TrackBar(TTrackBtn::tlight1)->value(), 12);
  EXPECT_EQ(drive->TrackBar(TTrackBtn::tlight2)->value(), 17);
  double d, l1, l2;
  Scene().GetLights(d, l1, l2);
  EXPECT_EQ(d, 3) << "the display leaves the scene's value";
  Attach();
  drive->SyncTrackBars();
  Scene().GetLights(d, l1, l2);
  EXPECT_EQ(d, 3);

  // Moved to the light's own value: no repaint.
  Scene().SetRedrawNeeded(false);
  // The change handler runs with tlight1 still at the scene's 12. Because nothing changed, the
  // scene stays recorded as the last rendered one and no repaint is requested.
  drive->TrackBarChange(static_cast<int>(TTrackBtn::tlight1));
  EXPECT_EQ(LastRenderedScene(), &Scene());
  // Moved elsewhere: that light only, and a repaint.
  drive->TrackBar(TTrackBtn::tlight1)->setValue(5);
  Scene().GetLights(d, l1, l2);
  EXPECT_EQ(d, 3);
  EXPECT_EQ(l1, 5);
  EXPECT_EQ(l2, 17);
  EXPECT_NE(LastRenderedScene(), &Scene());
  // The last-rendered pointer is global, so it is cleared before this fixture's scene is
  // destroyed.
  LastRenderedScene() = nullptr;
}

TEST_F(DrivePanelTest, DrawCommandModeZeroReleasesTheReferencedScenesNavigation) {
  // Without a scene reference only the mode is kept.
  SetDrawCommandMode(3);
  EXPECT_EQ(DrawCommandMode(), 3);
  SetDrawCommandMode(0);
  EXPECT_EQ(DrawCommandMode(), 0);

  // Builds up navigation state for mode 0 to undo: a pan cursor in place of the recorded cross,
  // dzoo down, zoom step 12 and an active rubber band.
  Attach();
  draw->SetGLCrossCursor();
  const int cross = draw->GetGLCursor();
  draw->SetGLPanCursor();
  ASSERT_NE(draw->GetGLCursor(), cross);
  Click(TViewBtn::dzoo);
  drive->PressZoomRT(12);
  Scene().SetRubberBand(true, 1, 2, 3, 4);
  // The global scene reference makes the mode change act on this scene.
  DrawCommandScene() = &Scene();
  SetDrawCommandMode(2);
  EXPECT_TRUE(Scene().IsRubberBandActive()) << "another mode leaves the scene alone";
  EXPECT_EQ(drive->GetZoomStep(), 12);
  SetDrawCommandMode(0);
  EXPECT_EQ(DrawCommandMode(), 0);
  EXPECT_FALSE(Scene().IsRubberBandActive());
  EXPECT_EQ(draw->GetGLCursor(), cross);
  EXPECT_EQ(drive->PressedModeButton(), graphics::TViewBtn::None);
  EXPECT_EQ(drive->GetZoomStep(), 0);
  // The scene goes with its panel, and so does the reference.
  drive.reset();
  EXPECT_EQ(DrawCommandScene(), nullptr);
  SetDrawCommandMode(0);
  EXPECT_EQ(DrawCommandMode(), 0);
}

// A right-button press still runs the preset (9 becomes 3) and reports RightButton to OnMouseDown.
// On dzmt it creates no repeat timer.
TEST_F(DrivePanelTest, AnyMouseButtonRunsTheActionAndOnlyTheLeftOneRepeats) {
  Attach();
  Scene().SetViewPreset(9);
  std::vector<Qt::MouseButton> seen;
  drive->OnMouseDown = [&](TBvDrivePanel *, Qt::MouseButton button, Qt::KeyboardModifiers, TViewBtn) {
    seen.push_back(button);
  };
  QTest::mousePress(drive->Button(TViewBtn::d045), Qt::RightButton);
  QTest::mouseRelease(drive->Button(TViewBtn::d045), Qt::RightButton);
  EXPECT_EQ(Scene().GetViewPreset(), 3);
  EXPECT_EQ(seen, std::vector<Qt::MouseButton>{Qt::RightButton});
  QTest::mousePress(drive->Button(TViewBtn::dzmt), Qt::RightButton);
  EXPECT_EQ(drive->Button(TViewBtn::dzmt)->RepeatTimer(), nullptr);
  QTest::mouseRelease(drive->Button(TViewBtn::dzmt), Qt::RightButton);
}

// The focused button draws a dotted rectangle 3 pixels inside while the panel has the focus.
TEST_F(DrivePanelTest, TheFocusedButtonDrawsItsFocusRectangleWhileThePanelHasTheFocus) {
  // The window must be active before focus can be set; the wait fails the test otherwise.
  drive->show();
  drive->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(drive.get(), test::kEventWaitLimitMs));
  drive->SetFocusedButton(static_cast<int>(TViewBtn::d090));
  // The focused button is first grabbed while the panel lacks focus, giving the image to compare
  // against once focus returns.
  drive->clearFocus();
  QApplication::processEvents();
  const QImage plain = drive->Button(TViewBtn::d090)->grab().toImage();
  const QImage other = drive->Button(TViewBtn::d045)->grab().toImage();
  drive->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(drive->hasFocus());
  EXPECT_NE(drive->Button(TViewBtn::d090)->grab().toImage(), plain);
  EXPECT_EQ(drive->Button(TViewBtn::d045)->grab().toImage(), other) << "only the focused button changes";
}

} // namespace
