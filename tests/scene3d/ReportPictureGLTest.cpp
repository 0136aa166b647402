// The main scene rendered into a report picture on a real display (Xvfb, Mesa): black lines
// on the white of paper in preset 0 whatever the screen shows, the side-length labels in
// printing form over the picture, the on-screen view exactly as it was afterwards, and a
// context that cannot be made. Also the labels on screen, drawn on the GL panel's painter after
// the GL work.
#include "config/AggregateTables.h"
#include "config/ElementGroups.h"
#include "core/FileHelpers.h"
#include "core/ProgramSettings.h"
#include "graphics/dxf/CxfWriter.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/kernel/GrUnits.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/ReportPicture.h"
#include "scene3d/SideLengthLabels.h"
#include "scene3d/model/CompiledDrawingCache.h"
#include "scene3d/model/OJO.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace fendrel;
using namespace fendrel::scene3d;

namespace {

// The size of each report picture; the same size is used as the drawing rectangle.
const QSize kPicture(200, 150);

// Returns the bounding box of all pixels that differ, or an empty rectangle if the images match.
// Both images are read at the size of the first.
QRect Changed(const QImage &before, const QImage &after) {
  QRect r;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) r |= QRect(x, y, 1, 1);
  return r;
}

int CountPixels(const QImage &image, const std::function<bool(QColor)> &test) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += test(image.pixelColor(x, y)) ? 1 : 0;
  return n;
}

// The drawing panel (300 by 240) and the navigation panel (70 wide) sit side by side in one
// window. Both are children of the window, but they are deleted explicitly, navigation panel
// first, before the window is destroyed.
struct ReportPictureGLTest : ::testing::Test {
  fendrel::test::TempDir home;
  QWidget window;
  graphics::TBvDrawPanel *draw = nullptr;
  TBvDrivePanel *nav = nullptr;
  TOJO *scene = nullptr;

  // The graphics state and palette indexes are set up before the panels are made. The screen
  // background is a dark blue.
  ReportPictureGLTest() {
    core::ProgramFolder() = home.Path().string() + "/";
    std::filesystem::create_directories(home / "Symbols");
    graphics::AllocateGraphicsState();
    graphics::InitPaletteIndexes();
    auto &settings = core::ProgramSettings();
    settings.BackR = 0.1, settings.BackG = 0.1, settings.BackB = 0.2;
    // BackColor packs R + 256·G + 65536·B = 25, 25, 51, the float background scaled to 0..255.
    settings.BackColor = 25 + 25 * 256 + 51 * 65536;

    window.move(40, 30);
    window.resize(370, 260);
    draw = new graphics::TBvDrawPanel(&window);
    draw->setGeometry(0, 0, 300, 240);
    nav = new TBvDrivePanel(&window);
    nav->setGeometry(300, 0, 70, 240);
    nav->AttachDrawPanel(draw);
    scene = nav->TJComp();
  }
  ~ReportPictureGLTest() override {
    delete nav;
    delete draw;
  }

  void SetUp() override {
    ASSERT_NE(scene, nullptr);
    // A white outline of a 1000 by 400 side with a post of 100 for depth.
    ASSERT_TRUE(dxf::OpenCompiledDrawingForWrite(home / "Symbols" / "SIDE.cxf"));
    dxf::CxfWriter().CxfOutputOn = true;
    dxf::CxfWriter().CurrentColour = -1;
    dxf::CxfWriter().CurrentLineType = -1;
    dxf::CxfLayer(0, 7, 1, false, "0");
    dxf::CxfSetColour(0, 7);
    dxf::CxfLine(0, {0, 0, 0}, {1000, 0, 0});
    dxf::CxfLine(0, {1000, 0, 0}, {1000, 400, 0});
    dxf::CxfLine(0, {1000, 400, 0}, {0, 400, 0});
    dxf::CxfLine(0, {0, 400, 0}, {0, 0, 0});
    dxf::CxfLine(0, {0, 0, 0}, {0, 0, 100});
    dxf::CloseCompiledDrawingForWrite(true);
    // Output is switched off after closing, so later drawing writes nothing into the compiled
    // file.
    dxf::CxfWriter().CxfOutputOn = false;

    window.show();
    // Processes events, up to 50 rounds, until the GL panel is shown.
    for (int i = 0; i < 50 && !draw->GLPanel()->isVisible(); ++i)
      QApplication::processEvents();
    // The first rendering binds the scene to the laid-out GL panel.
    draw->GLPanel()->grabFramebuffer();
    int vy, vx, vw, vh;
    scene->GetViewport(vy, vx, vw, vh);
    // The scene's viewport must already match the GL panel before the symbol is added and fitted.
    ASSERT_EQ(QSize(vw, vh), draw->GLPanel()->size());
    ASSERT_EQ(scene->AddSymbol(kDrawingSymbol, ".\\Symbols\\", ".\\Symbols\\", "SIDE.DXF", 1, 1, 255, 255,
                               255, 255, geometry::IdentityMatrix4, nullptr, true),
              0);
    scene->SetShowDrawingSymbols(true);
    scene->SetShowOriginArrows(false);
    scene->SetShowInsertionPoints(false);
    // Arrows, insertion points, hooks and source markers are turned off so that only the outline
    // appears in the images.
    scene->Display.hooks = scene->Display.sourceMarkers = TDisplayFlag{};
    scene->SetWireframeMode();
    scene->FitView();
  }

  // A full paint of the screen view; the first paint after a fit only refines the fit.
  QImage Screen() {
    scene->SetRedrawNeeded(true);
    draw->GLPanel()->grabFramebuffer();
    // The redraw flag is set again so the second grab is a complete repaint that can be compared
    // pixel by pixel.
    scene->SetRedrawNeeded(true);
    return draw->GLPanel()->grabFramebuffer();
  }

  // A report picture, filled with magenta before (the report empties its image).
  QImage Picture(const TReportDrawCallback &callback = ReportViewCallback) {
    TSymbolViewForm form{nav, draw};
    return Picture(form, callback);
  }
  QImage Picture(TSymbolViewForm &form, const TReportDrawCallback &callback = ReportViewCallback) {
    QImage image(kPicture, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    // The drawing rectangle covers the whole image, from (0, 0) to the picture's width and height.
    RenderSymbolViewToCanvas(form, &painter, {0, 0, kPicture.width(), kPicture.height()}, callback, kPicture);
    return image;
  }

  // A new element-group list plus an enabled side entry of length 1000 gives the outline one
  // label. The tests reset the list to draw the same view without it.
  void LabelSideOne() {
    config::ElementGroupList() = std::make_unique<config::TElementGroupList>();
    config::Aggregate().CAT_Lati[0] = {true, "LATO1", 1000};
  }
};

// Screen presets 0 and 13 give different screens but identical pictures. The picture is white with
// more than 100 pixels darker than grey 60, and contains no magenta, no screen background colour
// and no grey between 60 and 200.
TEST_F(ReportPictureGLTest, AWireframeViewOnADarkScreenGivesBlackLinesOnWhiteInPresetZero) {
  QImage screens[2], pictures[2];
  const int presets[2] = {0, 13};
  for (int i = 0; i < 2; ++i) {
    scene->SetViewPreset(presets[i]);
    scene->FitView();
    screens[i] = Screen();
    pictures[i] = Picture();
  }
  EXPECT_NE(screens[0], screens[1]);
  EXPECT_EQ(pictures[0], pictures[1]) << "the picture shows preset 0 whatever the screen preset";
  const QImage &p = pictures[1];
  EXPECT_EQ(CountPixels(p, [](QColor c) { return c == QColor(Qt::magenta); }), 0);
  EXPECT_EQ(p.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_GT(CountPixels(p, [](QColor c) { return qGray(c.rgb()) < 60; }), 100);
  // The screen's lines are light on its dark background; the picture has none of either.
  const QColor background = screens[1].pixelColor(0, 0);
  EXPECT_LT(qGray(background.rgb()), 60);
  EXPECT_GT(CountPixels(screens[1], [](QColor c) { return qGray(c.rgb()) > 200; }), 50);
  EXPECT_EQ(CountPixels(p, [&](QColor c) { return c == background; }), 0);
  EXPECT_EQ(CountPixels(p, [](QColor c) { return qGray(c.rgb()) > 60 && qGray(c.rgb()) < 200; }), 0);
}

// The scene clears with alpha 0: the picture keeps none of it, whatever the mode.
TEST_F(ReportPictureGLTest, ThePictureIsOpaqueByteForByte) {
  // The opacity check is run in both wireframe and shaded mode.
  for (const bool shaded : {false, true}) {
    shaded ? scene->SetShadedMode() : scene->SetWireframeMode();
    const QImage p = Picture();
    long transparent = 0;
    for (int y = 0; y < p.height(); ++y) {
      // Reads the RGB32 words directly, so an alpha byte left by the GL clear would show here even
      // where pixel colours look right.
      const auto *line = reinterpret_cast<const QRgb *>(p.constScanLine(y));
      for (int x = 0; x < p.width(); ++x)
        if (qAlpha(line[x]) != 0xFF) ++transparent;
    }
    EXPECT_EQ(transparent, 0) << (shaded ? "shaded" : "wireframe");
  }
}

// The screen view is zoomed to a rectangle in preset 13 before the picture is made. Afterwards the
// preset, zoom, origin, panel binding and viewport must all be back, printing must be off and
// output must target the screen. The repainted screen must equal the earlier one.
TEST_F(ReportPictureGLTest, AfterThePictureTheScreenViewHasItsPresetAndZoom) {
  scene->SetViewPreset(13);
  scene->FitView();
  Screen();
  ASSERT_TRUE(scene->ZoomToRectangle(60, 60, 200, 160));
  const QImage before = Screen();
  int preset = 0, presetAfter = 0;
  double zoom, ox, oy, zoomAfter, oxAfter, oyAfter;
  scene->GetViewState(preset, zoom, ox, oy);
  const IScenePanel *binding = scene->Panel();
  ASSERT_NE(binding, nullptr);

  Picture();
  scene->GetViewState(presetAfter, zoomAfter, oxAfter, oyAfter);
  EXPECT_EQ(presetAfter, 13);
  EXPECT_DOUBLE_EQ(zoomAfter, zoom);
  EXPECT_DOUBLE_EQ(oxAfter, ox);
  EXPECT_DOUBLE_EQ(oyAfter, oy);
  EXPECT_EQ(scene->Panel(), binding);
  int vy, vx, vw, vh;
  scene->GetViewport(vy, vx, vw, vh);
  EXPECT_EQ(QSize(vw, vh), draw->GLPanel()->size());
  // The cached last-rendered scene is cleared, so the next screen paint cannot reuse anything from
  // the report.
  EXPECT_NE(LastRenderedScene(), scene) << "the next screen paint is a full one";
  EXPECT_FALSE(graphics::GrIsPrinting());
  EXPECT_EQ(graphics::GrGetOutputTarget(), graphics::GrScreen);
  EXPECT_EQ(Screen(), before);
}

TEST_F(ReportPictureGLTest, TheLabelsLieOnTopOfThePictureAt08Cells) {
  LabelSideOne();
  int cellY = 0;
  QPoint expected;
  const QImage with = Picture([&](QPainter *canvas, const graphics::TGrRect &rect, TSymbolViewForm &form) {
    ReportViewCallback(canvas, rect, form);
    // These measures are taken inside the callback, while printing is active, so cells convert at
    // the picture's scale.
    cellY = graphics::GrCellsToPixelsY(0.8);
    const int half = graphics::GrCellsToPixelsX(0.5);
    double x, y, depth;
    // The label anchor is the point (500, 50, 0) on the outline, projected and then shifted half a
    // cell right and up. The label's left edge must be within 2 pixels of that x, and its bottom
    // at or above that y.
    ASSERT_TRUE(scene->WorldToScreen(500, 50, 0, x, y, depth));
    expected = {static_cast<int>(std::lrint(x)) + half, static_cast<int>(std::lrint(y)) - half};
  });
  // Dropping the group list removes the label, so the difference between the two pictures is the
  // label alone.
  config::ElementGroupList().reset();
  const QImage without = Picture();
  const QRect r = Changed(without, with);
  ASSERT_FALSE(r.isEmpty());
  EXPECT_GT(cellY, 0);
  EXPECT_LE(r.height(), cellY + 2);
  EXPECT_NEAR(r.left(), expected.x(), 2);
  EXPECT_LE(r.bottom(), expected.y());
  // Printed text is dark on the white of paper.
  const QImage label = with.copy(r);
  const int dark = CountPixels(label, [](QColor c) { return qGray(c.rgb()) < 80; });
  EXPECT_GT(dark, 0);
  // Within the label's box, light paper pixels outnumber the dark text pixels.
  EXPECT_GT(CountPixels(label, [](QColor c) { return qGray(c.rgb()) > 200; }), dark);
}

// The printed label is asked for an average character width a little above the face's own
// average at its height: it may come out somewhat wider than the face draws it, never squeezed.
// The face's own drawing of the same text at the same height is the measure.
TEST_F(ReportPictureGLTest, ThePrintedLabelIsNotSqueezed) {
  // The printed label is compared against "1000" drawn in Liberation Sans at the same pixel
  // height. The height must agree within 1 pixel, and the width must lie between the face's own
  // width and 1.5 times that width.
  LabelSideOne();
  int height = 0;
  const QImage with = Picture([&](QPainter *canvas, const graphics::TGrRect &rect, TSymbolViewForm &form) {
    ReportViewCallback(canvas, rect, form);
    height = graphics::GrCellsToPixelsY(0.8);
  });
  config::ElementGroupList().reset();
  const QRect label = Changed(Picture(), with);
  ASSERT_FALSE(label.isEmpty());
  ASSERT_GT(height, 0);

  QImage blank(kPicture, QImage::Format_RGB32);
  blank.fill(Qt::white);
  QImage natural = blank;
  QFont face(QStringLiteral("Liberation Sans"));
  face.setPixelSize(height);
  {
    QPainter painter(&natural);
    painter.setFont(face);
    painter.setPen(Qt::black);
    // The baseline at (20, 100) keeps the text inside the blank image; only its extent is
    // compared.
    painter.drawText(20, 100, QStringLiteral("1000"));
  }
  const QRect own = Changed(blank, natural);
  ASSERT_FALSE(own.isEmpty());
  EXPECT_NEAR(label.height(), own.height(), 1);
  EXPECT_GE(label.width(), own.width())
      << "drawn " << label.width() << " wide, the face draws " << own.width();
  // A little above the face's average, not half again.
  EXPECT_LE(label.width(), own.width() * 3 / 2);
}

// With context creation forced to fail, the callback never runs and the picture keeps its magenta
// fill untouched. The screen view, preset 13 and printing state come back as they were.
TEST_F(ReportPictureGLTest, AContextThatCannotBeMadeLeavesThePictureEmptyAndTheViewRestored) {
  scene->SetViewPreset(13);
  scene->FitView();
  const QImage before = Screen();
  FailReportContext() = true;
  bool called = false;
  const QImage p = Picture([&](QPainter *, const graphics::TGrRect &, TSymbolViewForm &) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(CountPixels(p, [](QColor c) { return c != QColor(Qt::magenta); }), 0);
  EXPECT_EQ(scene->GetViewPreset(), 13);
  EXPECT_FALSE(graphics::GrIsPrinting());
  EXPECT_EQ(Screen(), before);
}

TEST_F(ReportPictureGLTest, TheCallbackGetsTheRectangleTwoPixelsOverThePicture) {
  graphics::TGrRect seen{};
  Picture([&](QPainter *, const graphics::TGrRect &rect, TSymbolViewForm &) {
    seen = rect;
    EXPECT_TRUE(graphics::GrIsPrinting());
  });
  EXPECT_EQ(seen.left, 0);
  EXPECT_EQ(seen.top, 0);
  // For example, 200 + 1 = 201, two beyond the picture's last column, 199.
  EXPECT_EQ(seen.right, kPicture.width() + 1);
  EXPECT_EQ(seen.bottom, kPicture.height() + 1);
}

TEST_F(ReportPictureGLTest, WithoutDepthBitsOrAScreenRendererThePictureStillShowsTheScene) {
  const auto dark = [](const QImage &p) {
    return CountPixels(p, [](QColor c) { return qGray(c.rgb()) < 60; });
  };
  // With depth bits turned off, the outline still gives more than 100 dark pixels.
  core::ProgramSettings().GR_GLDEPTHBUFFER = 0;
  EXPECT_GT(dark(Picture()), 100);
  // A navigation panel that never had a drawing panel: the picture renders on its own.
  TBvDrivePanel alone;
  TOJO &other = *alone.TJComp();
  ASSERT_EQ(other.AddSymbol(kDrawingSymbol, ".\\Symbols\\", ".\\Symbols\\", "SIDE.DXF", 1, 1, 255, 255, 255,
                            255, geometry::IdentityMatrix4, nullptr, true),
            0);
  other.SetShowDrawingSymbols(true);
  other.SetWireframeMode();
  // This panel has no renderer because no drawing panel was ever attached. The form is built with
  // a null drawing panel, and the picture must still render.
  ASSERT_EQ(alone.Renderer(), nullptr);
  TSymbolViewForm form{&alone, nullptr};
  EXPECT_GT(dark(Picture(form)), 100);
}

TEST_F(ReportPictureGLTest, OnScreenALabelLandsOnTheWidgetsOwnPixelWherever) {
  LabelSideOne();
  scene->SetViewPreset(0);
  scene->FitView();
  // Labels are drawn after the GL work through the GL panel's after-draw hook, passing false as
  // the first argument.
  draw->GLPanel()->OnGLAfterDraw = [this](graphics::TBvOglPanel *) {
    DrawSideLengthLabels(false, draw, nav);
  };
  const QImage with = Screen();

  const int half = graphics::GrCellsToPixelsX(0.5);
  double x, y, depth;
  ASSERT_TRUE(scene->WorldToScreen(500, 50, 0, x, y, depth));
  const QPoint expected(static_cast<int>(std::lrint(x)) + half, static_cast<int>(std::lrint(y)) - half);
  config::ElementGroupList().reset();
  const QImage without = Screen();
  const QRect r = Changed(without, with);
  ASSERT_FALSE(r.isEmpty());
  EXPECT_NEAR(r.left(), expected.x(), 2);
  EXPECT_LE(r.bottom(), expected.y());
  // On screen the label's bottom lies within 30 pixels above the projected anchor.
  EXPECT_GE(r.bottom(), expected.y() - 30);

  // The window elsewhere on the screen: the same pixels of the widget.
  LabelSideOne();
  // The window moves by (100, 80); 20 rounds of events let the move settle before the compare.
  window.move(140, 110);
  for (int i = 0; i < 20; ++i)
    QApplication::processEvents();
  EXPECT_EQ(Screen(), with);
}

TEST_F(ReportPictureGLTest, ShadedModesShowNoLabelsOnScreen) {
  draw->GLPanel()->OnGLAfterDraw = [this](graphics::TBvOglPanel *) {
    DrawSideLengthLabels(false, draw, nav);
  };
  // Modes 1, 2 and 3 are shaded, grey shaded and rendered. In each, the screen with a label set up
  // equals the screen without one.
  for (int mode = 1; mode < 4; ++mode) {
    mode == 1 ? scene->SetShadedMode() : mode == 2 ? scene->SetGreyShadedMode() : scene->SetRenderedMode();
    config::ElementGroupList().reset();
    const QImage without = Screen();
    LabelSideOne();
    EXPECT_EQ(Screen(), without) << mode;
  }
}

} // namespace
