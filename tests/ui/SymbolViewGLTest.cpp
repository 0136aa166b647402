// The symbol view hosted as the main window hosts it: a navigation panel, a drawing panel with
// its OpenGL panel and the status bar of four fields, wired by WireSymbolView, on a real
// display (Xvfb, Mesa). Mouse and wheel events go to the GL panel as Qt delivers them; the
// scene is a box symbol with hooks and insertion points placed where the tests point.
#include "core/FileHelpers.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"
#include "graphics/dxf/CxfWriter.h"
#include "graphics/geometry/Trackball.h"
#include "graphics/kernel/GrState.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "photometry/InstanceStore.h"
#include "photometry/SurfaceNames.h"
#include "scene3d/DrawCommandMode.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/SymbolView.h"
#include "scene3d/model/CompiledDrawingCache.h"
#include "scene3d/model/OJO.h"
#include "support/EventWait.h"
#include "support/TempDir.h"
#include "ui/widgets/StatusBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

using namespace fendrel;
using namespace fendrel::scene3d;
using graphics::TBvOglPanel;

namespace {

// True when all 16 float elements lie within 1e-6 of the identity's; the orbit test uses it to
// tell which trackball matrix a drag left untouched.
bool IsIdentity(const geometry::TMatrix4f &m) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(m.m[i][j] - (i == j ? 1.0f : 0.0f)) > 1e-6f) return false;
  return true;
}

// A rotation about the world z axis leaves z alone.
bool TurnsOnlyAboutZ(const geometry::TMatrix4f &m) {
  // Requires element [2][2] to be 1 and the other four entries of row 2 and column 2 that this
  // checks to be 0; the x and y entries may hold any turn.
  return std::fabs(m.m[2][2] - 1) < 1e-6f && std::fabs(m.m[0][2]) < 1e-6f && std::fabs(m.m[1][2]) < 1e-6f &&
         std::fabs(m.m[2][0]) < 1e-6f && std::fabs(m.m[2][1]) < 1e-6f;
}

// Fixture whose constructor builds and wires the panels; ShowBox must run before any check that
// converts coordinates or sends events to the GL panel.
struct SymbolViewGLTest : ::testing::Test {
  fendrel::test::TempDir home;
  QWidget window;
  TBvDrivePanel *nav = nullptr;
  graphics::TBvDrawPanel *draw = nullptr;
  ui::TStatusBar *bar = nullptr;
  TBvOglPanel *gl = nullptr;
  TOJO *scene = nullptr;
  // Raised by every OnGLDraw call; tests compare it before and after an action to tell whether
  // that action repainted.
  int draws = 0;

  SymbolViewGLTest() {
    core::ProgramFolder() = home.Path().string() + "/";
    std::filesystem::create_directories(home / "Symbols");
    graphics::AllocateGraphicsState();
    // Text id n reads as "T" followed by n, so a status such as "T70347 0" is text 70347 followed
    // by the argument 0.
    core::SetTextProvider([](int id) { return "T" + std::to_string(id); });
    // Cleared so that a command scene set by one test does not carry into the next; the
    // drawing-command test sets it itself.
    DrawCommandScene() = nullptr;

    window.resize(330, 290);
    nav = new TBvDrivePanel(&window);
    nav->setGeometry(0, 0, 60, 250);
    draw = new graphics::TBvDrawPanel(&window);
    draw->setGeometry(60, 0, 260, 250);
    // A bar of four fields; Status reads field 3.
    bar = new ui::TStatusBar(&window, 4);
    bar->setObjectName("StatusBar");
    bar->setGeometry(0, 260, 330, 26);
    // No mouse callback is passed, so only the view's own mouse handling is exercised.
    WireSymbolView(draw, nav, &window, nullptr);
    gl = draw->GLPanel();
    scene = nav->TJComp();
    // Counts the view's paints and still paints through the symbol view.
    auto paint = gl->OnGLDraw;
    // The previous handler is captured by value, so the wrapper keeps calling it after OnGLDraw is
    // replaced.
    gl->OnGLDraw = [this, paint](TBvOglPanel *sender) {
      ++draws;
      paint(sender);
    };
  }
  // nav and draw are deleted explicitly, and Qt removes each from window as it goes. bar is left
  // to window, which deletes its remaining children when it is destroyed after this body.
  ~SymbolViewGLTest() override {
    delete nav;
    delete draw;
  }

  // A 100 by 60 by 40 box at the origin, shown and painted once, fitted to the view.
  void ShowBox() {
    // Writes BOX.cxf with two 100 by 60 faces, at z 0 and z 40, on layer 0 in colour 3. Output is
    // switched on only for the duration of the write.
    ASSERT_TRUE(dxf::OpenCompiledDrawingForWrite(home / "Symbols" / "BOX.cxf"));
    dxf::CxfWriter().CxfOutputOn = true;
    dxf::CxfWriter().CurrentColour = -1;
    dxf::CxfWriter().CurrentLineType = -1;
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetColour(0, 3);
    dxf::CxfFace(0, {0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}, true, 0);
    dxf::CxfFace(0, {0, 0, 40}, {100, 0, 40}, {100, 60, 40}, {0, 60, 40}, true, 0);
    dxf::CloseCompiledDrawingForWrite(true);
    dxf::CxfWriter().CxfOutputOn = false;
    // The box must come back as symbol 0; the status-text test copies symbol 0 later.
    ASSERT_EQ(scene->AddSymbol(kDrawingSymbol, ".\\Symbols\\", ".\\Symbols\\", "BOX.DXF", 1, 1, 10, 20, 30,
                               255, geometry::IdentityMatrix4, nullptr, true),
              0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, fendrel::test::kEventWaitLimitMs));
    // Waits until the panel has painted at least once after the window is exposed.
    ASSERT_TRUE(fendrel::test::WaitUntil([&] { return draws > 0; }));
    ASSERT_GT(draws, 0);
    scene->FitView();
    // The fitted view painted: the conversions below read its matrices.
    const int painted = draws;
    // A framebuffer grab paints at once; the assert after it proves that paint went through
    // OnGLDraw.
    gl->grabFramebuffer();
    ASSERT_GT(draws, painted);
    ASSERT_TRUE(scene->IsReady());
  }

  // Rounds the projected point to the nearest pixel; the EXPECT fails the test if the point does
  // not project.
  QPoint ScreenOf(const TVector3 &p) const {
    double x = 0, y = 0, depth = 0;
    EXPECT_TRUE(scene->WorldToScreen(p.x, p.y, p.z, x, y, depth));
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
  }

  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The event goes straight to the GL panel, with its global position from mapToGlobal, so the
    // real pointer plays no part.
    QMouseEvent e(type, QPointF(p), gl->mapToGlobal(QPointF(p)), button, buttons, modifiers);
    QCoreApplication::sendEvent(gl, &e);
  }
  void Move(QPoint p, Qt::MouseButtons buttons = Qt::NoButton) {
    Mouse(QEvent::MouseMove, p, Qt::NoButton, buttons);
  }
  void Press(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, p, button, button);
  }
  void Release(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    // A release reports no buttons held, because only one button is ever pressed.
    Mouse(QEvent::MouseButtonRelease, p, button, Qt::NoButton);
  }
  void Wheel(QPoint p, int delta) {
    // Only the vertical angle delta is set; the pixel delta is empty, and 120 is one notch.
    QWheelEvent e(QPointF(p), gl->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(gl, &e);
  }

  // Any of the navigation buttons (the display-mode group always keeps one down).
  bool AnyButtonDown() const {
    for (TViewBtn b : {TViewBtn::dzoo, TViewBtn::dzmt, TViewBtn::dpan, TViewBtn::dpanrt, TViewBtn::dzoomrt,
                       TViewBtn::dorbit})
      if (nav->Button(b)->IsDown()) return true;
    return false;
  }
  // Field 3 of the status bar, where hover and pick texts appear.
  std::string Status() const { return bar->PanelText(3); }
};

TEST_F(SymbolViewGLTest, WiringBindsTheSceneAndSetsTheViewsDisplayAndPickSet) {
  EXPECT_EQ(nav->GetDrawPanel(), draw);
  EXPECT_EQ(nav->GlComp(), gl);
  EXPECT_EQ(scene->PickSet, 158);
  EXPECT_FALSE(scene->Display.insertionPoints.shown);
  EXPECT_TRUE(scene->Display.drawingSymbols.shown);
  EXPECT_FALSE(scene->Display.originArrows.shown);
  EXPECT_FALSE(scene->Display.insertionMarker.shown);
  // Each of the ten GL panel callbacks must have been set by the wiring.
  for (const bool set : {static_cast<bool>(gl->OnGLInit), static_cast<bool>(gl->OnGLDraw),
                         static_cast<bool>(gl->OnGLAfterDraw), static_cast<bool>(gl->OnMouseDown),
                         static_cast<bool>(gl->OnMouseMove), static_cast<bool>(gl->OnMouseUp),
                         static_cast<bool>(gl->OnResize), static_cast<bool>(gl->OnMouseWheel),
                         static_cast<bool>(gl->OnMouseWheelUp), static_cast<bool>(gl->OnMouseWheelDown)})
    EXPECT_TRUE(set);
  ShowBox();
  int y = 0, x = 0, w = 0, h = 0;
  // GetViewport fills y before x, hence the argument order.
  scene->GetViewport(y, x, w, h);
  EXPECT_EQ(w, gl->width());
  EXPECT_EQ(h, gl->height());
}

TEST_F(SymbolViewGLTest, AWheelNotchZoomsByThirtySixPixelsPerSideAndLeavesEveryButtonUp) {
  ShowBox();
  int vy = 0, vx = 0, w = 0, h = 0;
  scene->GetViewport(vy, vx, w, h);
  const double u = scene->UnitsPerPixel(), ox = scene->OriginX(), oy = scene->OriginY();
  // One notch of 120 at the centre, which gives a step of 36.
  Wheel(QPoint(w / 2, h / 2), 120);
  // The zoom window runs from (36, 36) to (w - 37, h - 37).
  EXPECT_NEAR(scene->OriginX(), ox + 36 * u, 1e-9 * std::fabs(u));
  // Screen y runs downward, so the window's lower edge at h - 37 lies 37 pixels above the bottom,
  // and that is how far the origin's y moves.
  EXPECT_NEAR(scene->OriginY(), oy + 37 * u, 1e-9 * std::fabs(u));
  // The window is w - 73 by h - 73, and the larger ratio wins so the whole window fits. For
  // example, w 200 and h 180 give max(107/180, 127/200) = 0.635.
  EXPECT_NEAR(scene->UnitsPerPixel(), u * std::max((h - 73.0) / h, (w - 73.0) / w), 1e-12 * u);
  // The zoom leaves no navigation button down and the zoom step back at 0.
  EXPECT_FALSE(AnyButtonDown());
  EXPECT_EQ(nav->GetZoomStep(), 0);
}

TEST_F(SymbolViewGLTest, WheelDeltasGiveStepsTruncatedTowardZeroAndSmallStepsDoNotZoom) {
  const struct {
    int delta, step;
  } cases[] = {{120, 36}, {-120, -36}, {40, 12}, {10, 3}, {-15, -3}, {9, 0}, {125, 36}, {240, 72}};
  for (const auto &c : cases)
    EXPECT_EQ(WheelZoomStep(c.delta), c.step) << c.delta;

  ShowBox();
  int vy = 0, vx = 0, w = 0, h = 0;
  scene->GetViewport(vy, vx, w, h);
  const double u = scene->UnitsPerPixel(), ox = scene->OriginX();
  // Delta 10 gives step 3, yet neither the scale nor the origin changes; delta 40, with step 12,
  // does zoom.
  Wheel(QPoint(w / 2, h / 2), 10);
  EXPECT_EQ(scene->UnitsPerPixel(), u);
  EXPECT_EQ(scene->OriginX(), ox);
  Wheel(QPoint(w / 2, h / 2), 40);
  EXPECT_NEAR(scene->OriginX(), ox + 12 * u, 1e-9 * u);
}

TEST_F(SymbolViewGLTest, AnOrbitDragTurnsOnlyAboutTheAxisOfTheLargerMotion) {
  ShowBox();
  // With the orbit button down, a left drag orbits. The trackball is reset to identity before each
  // case, so every drag is judged on its own.
  nav->Button(TViewBtn::dorbit)->SetDown(true);
  const struct {
    int dx, dy;
    bool horizontal;
  } cases[] = {{30, 10, true},  {-40, 25, true}, {10, 30, false},
               {5, -35, false}, {20, 20, true},  {-25, -25, true}};
  const QPoint start(100, 100);
  for (const auto &c : cases) {
    scene->Trackball.fill(geometry::MATH_IdentityMatrixF());
    Press(start);
    EXPECT_TRUE(scene->IsOrbitActive());
    Move(start + QPoint(c.dx, c.dy), Qt::LeftButton);
    Release(start + QPoint(c.dx, c.dy));
    const auto &m = scene->Trackball;
    // A horizontal drag changes only m[1] and a vertical drag only m[2]. m[0] turns only about z
    // exactly when the drag was horizontal.
    EXPECT_EQ(IsIdentity(m[1]), !c.horizontal) << c.dx << "," << c.dy;
    EXPECT_EQ(IsIdentity(m[2]), c.horizontal) << c.dx << "," << c.dy;
    EXPECT_EQ(TurnsOnlyAboutZ(m[0]), c.horizontal) << c.dx << "," << c.dy;
    // After every drag, m[0] must equal m[1] times m[2] in that order.
    const geometry::TMatrix4f product = geometry::MATH_MatrixMultiplyF(m[1], m[2]);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_FLOAT_EQ(m[0].m[i][j], product.m[i][j]);
  }
}

TEST_F(SymbolViewGLTest, HoveringAHookShowsItsTextAndThePickBoxAndMovingOffShowsCoordinates) {
  ShowBox();
  const TVector3 top{50, 30, 40};
  scene->AddHook(-1, kPointHook, 1, -1, 0, geometry::IdentityMatrix4, geometry::IdentityMatrix4, top, top,
                 {1, 0, 0}, {0, 1, 0}, 0, 1, 4);
  // Lets pending paints finish before draws is sampled, so any later change comes from the hover
  // alone.
  QApplication::processEvents();
  const int before = draws;
  Move(ScreenOf(top));
  EXPECT_EQ(Status(), "T70347 0");
  EXPECT_EQ(SymbolViewHoverHit().kind, 1);
  // A hover over a hit turns the cursor into the pick box.
  EXPECT_EQ(draw->GetGLCursor(), graphics::crBvPickBox);

  // The point (3, 3) lies off the box, so the hit clears and the status falls back to a coordinate
  // readout beginning "x = ". Neither hover repaints.
  Move(QPoint(3, 3));
  EXPECT_NE(draw->GetGLCursor(), graphics::crBvPickBox);
  EXPECT_EQ(SymbolViewHoverHit().kind, 0);
  EXPECT_EQ(Status().rfind("x = ", 0), 0u) << Status();
  QApplication::processEvents();
  EXPECT_EQ(draws, before);
}

TEST_F(SymbolViewGLTest, AClickOnTheSelectedInsertionPointDoesNotRepaint) {
  ShowBox();
  // The wiring hides insertion points, so they are shown here to make point 5 hoverable.
  scene->SetShowInsertionPoints(true);
  TVector3 p, a1, a2;
  ASSERT_TRUE(scene->GetInsertionPoint(5, p, a1, a2));
  const QPoint at = ScreenOf(p);
  Move(at);
  QApplication::processEvents();
  int before = draws;
  // The first press selects point 5 and repaints exactly once.
  Press(at);
  QApplication::processEvents();
  EXPECT_EQ(scene->GetSelectedInsertionPoint(), 5);
  EXPECT_EQ(draws, before + 1);
  // Text 11326, then the index, then the coordinates rounded to whole units.
  EXPECT_EQ(Status(), fmt::format("T11326 5 ({:.0f},{:.0f},{:.0f})", p.x, p.y, p.z));
  Release(at);
  QApplication::processEvents();

  Move(at);
  QApplication::processEvents();
  before = draws;
  // Pressing the point that is already selected changes nothing, so the paint count stays the
  // same.
  Press(at);
  QApplication::processEvents();
  EXPECT_EQ(draws, before);
  EXPECT_EQ(scene->GetSelectedInsertionPoint(), 5);
  Release(at);
}

TEST_F(SymbolViewGLTest, EveryKindOfHitGetsItsStatusText) {
  ShowBox();
  // Hooks 0 to 2: a point hook of the aggregate, one without, a direction hook.
  const TVector3 o{0, 0, 0};
  for (int aggregate : {2, -1, 5})
    scene->AddHook(-1, aggregate == 5 ? kDirectionHook : kPointHook, 1, -1, 0, geometry::IdentityMatrix4,
                   geometry::IdentityMatrix4, o, o, {1, 0, 0}, {0, 1, 0}, 10, 1, aggregate);
  // Source marker 0 sits at (12.4, 20.6, -3.2); the expected text takes its position back from
  // GetSourceMarkerPosition.
  scene->AddSourceMarker(0, true, 12.4, 20.6, -3.2, 1, 0, nullptr);
  TVector3 ins, a1, a2;
  ASSERT_TRUE(scene->GetInsertionPoint(2, ins, a1, a2));

  auto &store = photometry::InstanceStore();
  // Instance 1 uses luminaire type 0, whose code and description make the luminaire-symbol text.
  // Project item 2 is Scrivania, and area 0 is made current with one user surface on geometry 0.
  ASSERT_TRUE(photometry::InstAllocInstance(1));
  photometry::TLuminaireInstance *instance = nullptr;
  ASSERT_TRUE(photometry::InstGetInstance(1, instance));
  instance->luminaireType = 0;
  ASSERT_TRUE(photometry::InstAllocLuminaireType(0));
  photometry::LuminaireTypeRecord *type = nullptr;
  ASSERT_TRUE(photometry::InstGetLuminaireType(0, type));
  type->aggregateCode = "FENDREL-2";
  type->description = "Linea continua";
  ASSERT_TRUE(photometry::AllocProjectListRecord(2, store.items));
  store.items.records[2]->name = "Scrivania";
  ASSERT_TRUE(photometry::AllocProjectListRecord(0, store.areas));
  store.areas.records[0]->kind = 1;
  store.areas.records[0]->hasUserSurfaces = true;
  store.areas.records[0]->userSurfaceCount = 1;
  store.areas.records[0]->geometry = 0;
  ASSERT_TRUE(photometry::AllocProjectListRecord(0, store.areaGeometries));
  auto surface = std::make_unique<photometry::UserSurfaceRecord>();
  surface->name = "BANCO";
  store.areaGeometries.records[0]->userSurfaces.push_back(std::move(surface));
  store.currentArea = 0;
  // The user-surface row expects whatever this returns; only a non-empty name is required.
  const std::string surfaceName = photometry::TranslatedSurfaceName(7);
  ASSERT_FALSE(surfaceName.empty());

  tj_symbol luminaire = *scene->GetSymbol(0); // kind 2, id 1
  tj_symbol unknownLuminaire = luminaire;
  // Id 7 has no instance, so its row expects no text.
  unknownLuminaire.id = 7;
  tj_symbol item;
  item.kind = 5;
  item.id = 2;
  tj_symbol missingItem = item;
  // Item id 3 has no project record.
  missingItem.id = 3;

  double mx = 0, my = 0, mz = 0;
  ASSERT_TRUE(scene->GetSourceMarkerPosition(0, mx, my, mz));
  auto hit = [](THitKind kind, int index, const void *object = nullptr, float x = 0, float y = 0,
                float z = 0) {
    tj_hit h;
    h.kind = kind, h.index = index, h.object = object, h.x = x, h.y = y, h.z = z;
    return h;
  };
  const struct {
    const char *row;
    tj_hit hit;
    std::string text; // empty: no text, false
    int pickedInstance;
  } rows[] = {
      {"hook point", hit(1, 0), "T70347 0", -1},
      {"point on a hook line", hit(3, 0), "T70347 0", -1},
      {"hook without aggregate reference", hit(1, 1), "", -1},
      {"direction hook", hit(5, 2), "T70348: T70349 Z", -1},
      {"insertion point", hit(4, 2), fmt::format("T11326 2 ({:.0f},{:.0f},{:.0f})", ins.x, ins.y, ins.z), -1},
      {"insertion point 0", hit(4, 0), "", -1},
      {"grid node", hit(6, 0, nullptr, 1.4f, -2.6f, 300), "Nodo griglia  (1,-3,300)", -1},
      {"light-source marker", hit(7, 0), fmt::format("T70353 1 ({:.0f},{:.0f},{:.0f})", mx, my, mz), -1},
      {"missing marker", hit(7, 4), "", -1},
      {"luminaire symbol", hit(9, -1, &luminaire), "FENDREL-2 : Linea continua", 1},
      {"symbol of no instance", hit(9, -1, &unknownLuminaire), "", -1},
      {"project item", hit(9, -1, &item), "Scrivania", -1},
      {"missing project item", hit(9, -1, &missingItem), "", -1},
      {"user surface", hit(14, 0), surfaceName, -1},
      {"missing user surface", hit(14, 1), "", -1},
      {"nothing", hit(0, 0), "", -1},
  };
  // Each row puts its hit in slot 17 and resets the status to "-" and the picked instance to 99.
  // ShowPickedItemInfo on slot 17 returns true exactly when a text is expected and leaves "-"
  // otherwise. It copies the kind into out and sets the picked instance to 1 only for the
  // luminaire, -1 otherwise. The grid node's 1.4 and -2.6 round to 1 and -3.
  for (const auto &r : rows) {
    scene->HitRecords[17] = r.hit;
    bar->SetPanelText(3, "-");
    PickedInstanceId() = 99;
    tj_hit out;
    EXPECT_EQ(ShowPickedItemInfo(*scene, 17, out, &window), !r.text.empty()) << r.row;
    EXPECT_EQ(Status(), r.text.empty() ? "-" : r.text) << r.row;
    EXPECT_EQ(out.kind, r.hit.kind) << r.row;
    EXPECT_EQ(PickedInstanceId(), r.pickedInstance) << r.row;
  }

  // The direction hook's class names its axis or plane.
  const char *axes[] = {"T70348",
                        "T70348: T70349 Z",
                        "T70348: T70349 Y",
                        "T70348: T70349 X",
                        "T70348: T70350 - T70351",
                        "T70348: T70350 - T70352",
                        "T70348: T70350",
                        "T70348"};
  // Hook 2's class alone selects the text. Classes 0 and 7 give only 70348, classes 1 to 3 add
  // 70349 with Z, Y and X, and classes 4 to 6 give the 70350 forms.
  for (int hookClass = 0; hookClass < 8; ++hookClass) {
    scene->GetHook(2)->hookClass = hookClass;
    scene->HitRecords[17] = hit(5, 2);
    tj_hit out;
    EXPECT_TRUE(ShowPickedItemInfo(*scene, 17, out, &window));
    EXPECT_EQ(Status(), axes[hookClass]) << hookClass;
  }
}

TEST_F(SymbolViewGLTest, LeavingTheDrawingCommandEndsTheNavigationOfTheCommandScene) {
  ShowBox();
  // Sets up what a command's navigation leaves behind: a rubber band on, only the pan button down
  // and the pan cursor.
  auto prepare = [&] {
    scene->SetRubberBand(true, 1, 2, 3, 4);
    nav->ReleaseButtons();
    nav->Button(TViewBtn::dpan)->SetDown(true);
    draw->SetGLPanCursor();
  };
  // Without a command scene only the mode changes.
  prepare();
  // With no command scene, going from mode 3 to 0 changes only the mode.
  SetDrawCommandMode(3);
  SetDrawCommandMode(0);
  EXPECT_EQ(DrawCommandMode(), 0);
  EXPECT_TRUE(scene->IsRubberBandActive());
  EXPECT_TRUE(nav->Button(TViewBtn::dpan)->IsDown());
  EXPECT_EQ(draw->GetGLCursor(), graphics::crBvPan);

  // Once this scene is the command scene, leaving mode 2 ends the band, lifts every button and
  // sets the cross cursor. The fixture's constructor clears it again for the next test.
  DrawCommandScene() = scene;
  prepare();
  SetDrawCommandMode(2);
  EXPECT_EQ(DrawCommandMode(), 2);
  EXPECT_TRUE(scene->IsRubberBandActive());
  SetDrawCommandMode(0);
  EXPECT_EQ(DrawCommandMode(), 0);
  EXPECT_FALSE(scene->IsRubberBandActive());
  EXPECT_FALSE(AnyButtonDown());
  EXPECT_EQ(draw->GetGLCursor(), graphics::crBvCross);
}

TEST_F(SymbolViewGLTest, ShiftWithTheLeftButtonTurnsTheArcballAndAMiddleDragPansInRealTime) {
  ShowBox();
  const QPoint a(120, 120), b(150, 110);
  // Shift with a left press enters rotation state 1 instead of starting a rubber band; the release
  // returns the state to 0.
  Mouse(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(scene->RotationState(), 1);
  EXPECT_FALSE(scene->IsRubberBandActive());
  Mouse(QEvent::MouseButtonRelease, a, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
  EXPECT_EQ(scene->RotationState(), 0);

  const double ox = scene->OriginX(), oy = scene->OriginY(), u = scene->UnitsPerPixel();
  // A middle press puts the real-time pan button down and starts a band. Moving 30 right and 10 up
  // then shifts the origin 30u left and 10u down, so the content follows the pointer.
  Press(a, Qt::MiddleButton);
  EXPECT_TRUE(nav->Button(TViewBtn::dpanrt)->IsDown());
  EXPECT_TRUE(scene->IsRubberBandActive());
  Move(b, Qt::MiddleButton);
  EXPECT_NEAR(scene->OriginX(), ox - 30 * u, 1e-9 * u);
  EXPECT_NEAR(scene->OriginY(), oy - 10 * u, 1e-9 * u);
  Release(b, Qt::MiddleButton);
  // The release lifts the button and ends the band.
  EXPECT_FALSE(AnyButtonDown());
  EXPECT_FALSE(scene->IsRubberBandActive());
}

TEST_F(SymbolViewGLTest, ModeButtonDragsZoomToTheWindowPanAndZoomInRealTime) {
  ShowBox();
  int vy = 0, vx = 0, w = 0, h = 0;
  scene->GetViewport(vy, vx, w, h);
  const QPoint a(60, 70), b(150, 130);

  // Zoom window: the rectangle dragged fills the view and the button comes up.
  double u = scene->UnitsPerPixel(), ox = scene->OriginX(), oy = scene->OriginY();
  nav->Button(TViewBtn::dzoo)->SetDown(true);
  Press(a);
  EXPECT_TRUE(scene->IsRubberBandActive());
  Move(b, Qt::LeftButton);
  Release(b);
  EXPECT_FALSE(scene->IsRubberBandActive());
  EXPECT_FALSE(nav->Button(TViewBtn::dzoo)->IsDown());
  // From a (60, 70) to b (150, 130) gives a window 90 wide and 60 high. x moves by the left edge,
  // 60 pixels. Screen y runs down, so the window's lower edge b.y sets y. The scale is u times the
  // larger of 60/h and 90/w.
  EXPECT_NEAR(scene->OriginX(), ox + a.x() * u, 1e-9 * u);
  EXPECT_NEAR(scene->OriginY(), oy + (h - b.y()) * u, 1e-9 * u);
  EXPECT_NEAR(scene->UnitsPerPixel(), u * std::max(60.0 / h, 90.0 / w), 1e-12 * u);

  // Pan: the view follows the line dragged once the button is released.
  u = scene->UnitsPerPixel(), ox = scene->OriginX(), oy = scene->OriginY();
  nav->Button(TViewBtn::dpan)->SetDown(true);
  Press(a);
  Move(b, Qt::LeftButton);
  EXPECT_EQ(scene->OriginX(), ox); // the pan waits for the release
  Release(b);
  EXPECT_FALSE(nav->Button(TViewBtn::dpan)->IsDown());
  // Dragging 90 right and 60 down moves the origin 90u left and 60u up.
  EXPECT_NEAR(scene->OriginX(), ox - 90 * u, 1e-9 * u);
  EXPECT_NEAR(scene->OriginY(), oy + 60 * u, 1e-9 * u);

  // Real-time zoom without a step: the vertical motion is the step, the button stays down.
  u = scene->UnitsPerPixel(), ox = scene->OriginX();
  nav->Button(TViewBtn::dzoomrt)->SetDown(true);
  Press(a);
  Move(a + QPoint(0, -3), Qt::LeftButton); // below the threshold
  // A 3-pixel vertical move does not zoom.
  EXPECT_EQ(scene->UnitsPerPixel(), u);
  Move(a + QPoint(0, -23), Qt::LeftButton);
  // The 20u equals the motion from the previous move at -3 to this one at -23; the button stays
  // down while zooming.
  EXPECT_NEAR(scene->OriginX(), ox + 20 * u, 1e-9 * u);
  EXPECT_TRUE(nav->Button(TViewBtn::dzoomrt)->IsDown());
  const double zoomed = scene->UnitsPerPixel();
  Release(a + QPoint(0, -23));
  // The release keeps the scale reached and ends the band.
  EXPECT_EQ(scene->UnitsPerPixel(), zoomed);
  EXPECT_FALSE(scene->IsRubberBandActive());
}

TEST_F(SymbolViewGLTest, AResizeRebindsAndFitsTheViewUnlessAPanelIsPainting) {
  ShowBox();
  // A zoom is made first, so the refit after the resize shows up as a different scale.
  scene->ZoomToRectangle(10, 10, 60, 60);
  const double zoomed = scene->UnitsPerPixel();
  gl->resize(200, 180);
  int vy = 0, vx = 0, w = 0, h = 0;
  scene->GetViewport(vy, vx, w, h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 180);
  EXPECT_NE(scene->UnitsPerPixel(), zoomed); // fitted again

  // While GlRenderingFlag is set, a resize is ignored and the viewport stays 200 by 180. The flag
  // is cleared straight after, so later resizes work again.
  graphics::GlRenderingFlag() = true;
  gl->resize(150, 120);
  graphics::GlRenderingFlag() = false;
  scene->GetViewport(vy, vx, w, h);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 180);
}

// The paint that a resize makes is the one the user sees until something else repaints: it must
// show the new fit (the box in the middle, at the oblique preset's margin of 5 pixels where it is
// tightest),
// and a hover must find what it shows.
TEST_F(SymbolViewGLTest, TheFrameAfterAResizeIsFittedAndHoverFindsWhatItShows) {
  ShowBox();
  const TVector3 top{50, 30, 40};
  scene->AddHook(-1, kPointHook, 1, -1, 0, geometry::IdentityMatrix4, geometry::IdentityMatrix4, top, top,
                 {1, 0, 0}, {0, 1, 0}, 0, 1, 4);
  QApplication::processEvents();
  const int before = draws;
  // 250 by 140 changes the aspect, so the fit must change.
  gl->resize(250, 140);
  ASSERT_GT(draws, before) << "a resize paints at once";
  double left = 1e9, upper = 1e9, right = -1e9, bottom = -1e9;
  for (int i = 0; i < 8; ++i) {
    double x = 0, y = 0, depth = 0;
    // Bits 0, 1 and 2 of i pick the x, y and z of each of the box's 8 corners; the bounds of their
    // screen points give the four margins.
    ASSERT_TRUE(scene->WorldToScreen((i & 1) ? 100 : 0, (i & 2) ? 60 : 0, (i & 4) ? 40 : 0, x, y, depth));
    left = std::min(left, x);
    upper = std::min(upper, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
  // Margins that match within 1.5 pixels left to right and top to bottom put the box in the
  // middle.
  EXPECT_NEAR(left, 250 - right, 1.5);
  EXPECT_NEAR(upper, 140 - bottom, 1.5);
  // The tighter margin is the 5 pixels.
  EXPECT_NEAR(std::min(left, upper), 5, 1.5);
  // The hook is found right after the resize, so picking uses the matrices of the frame that is
  // shown.
  Move(ScreenOf(top));
  EXPECT_EQ(Status(), "T70347 0");
}

TEST_F(SymbolViewGLTest, TheWheelUpAndDownEventsReleaseTheNavigationButtons) {
  ShowBox();
  for (auto step : {SymbolViewMouseWheelUp, SymbolViewMouseWheelDown}) {
    // For each handler, a real-time zoom is pressed with step 36; the handler must lift every
    // button and zero the step.
    nav->PressZoomRT(36);
    ASSERT_TRUE(nav->Button(TViewBtn::dzoomrt)->IsDown());
    step(nav);
    EXPECT_FALSE(AnyButtonDown());
    EXPECT_EQ(nav->GetZoomStep(), 0);
  }
  // Nothing without a navigation panel.
  SymbolViewMouseWheelUp(nullptr);
  bool handled = false;
  // With no navigation panel the wheel handler leaves handled false.
  SymbolViewMouseWheel(nullptr, gl, 0, 120, 5, 5, handled, &window);
  EXPECT_FALSE(handled);
}

} // namespace
