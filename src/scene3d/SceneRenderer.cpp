#include "scene3d/SceneRenderer.h"

#include "config/AggregateRecords.h"
#include "core/BackgroundWork.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "graphics/dxf/DxfPalette.h"
#include "graphics/panels/OglPanel.h"
#include "platform/TextCodec.h"
#include "scene3d/model/ScenePanel.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace fendrel::scene3d {

namespace {

void Vertex(const TVector3 &p) { glVertex3d(p.x, p.y, p.z); }

// a + k * d
TVector3 Along(const TVector3 &a, const TVector3 &d, double k) {
  return {a.x + k * d.x, a.y + k * d.y, a.z + k * d.z};
}

double Distance(const TVector3 &a, const TVector3 &b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Only the setting value 1 turns smoothing on; any other value leaves it off.
bool LineSmoothing() { return core::ProgramSettings().GR_GLANTIALIASING == 1; }

void SetLineSmoothing() {
  if (LineSmoothing())
    glEnable(GL_LINE_SMOOTH);
  else
    glDisable(GL_LINE_SMOOTH);
}

// A layer outside 0..kLayerCount-1 counts as shown, so items carrying such a layer are drawn.
bool LayerHidden(const tj_symbol &symbol, int layer) {
  return layer >= 0 && layer < kLayerCount && symbol.layers[static_cast<std::size_t>(layer)].hidden != 0;
}

// The name is compared on an upper-cased copy, so any letter case matches. Out-of-range layers are
// never node layers. DrawScene skips point items on this layer.
bool NodeLayer(const tj_symbol &symbol, int layer) {
  if (layer < 0 || layer >= kLayerCount) return false;
  std::string name = symbol.layers[static_cast<std::size_t>(layer)].name;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name == "K9_LAYER_NODI";
}

// A hook's length or spacing, or a source marker's length, at or below this counts as zero.
constexpr double kSmall = 1e-5;

} // namespace

// The panel may be null, as for the report's picture-only renderer. Then no image is ever kept and
// Pick returns 0.
TSceneRenderer::TSceneRenderer(TOJO &scene, graphics::TBvOglPanel *panel) : scene_(scene), panel_(panel) {}

TSceneRenderer::~TSceneRenderer() { Release(); }

// Deletes the quadrics, then the kept framebuffer object inside its panel's context. If that
// context is current, the reset happens directly; otherwise the panel is made current around the
// reset. With no panel or no context, the pointer is dropped without any GL call.
void TSceneRenderer::Release() {
  for (void *&q : quadrics_)
    if (q) {
      gluDeleteQuadric(static_cast<GLUquadric *>(q));
      q = nullptr;
    }
  quadricCount_ = 0;
  if (kept_ && panel_ && QOpenGLContext::currentContext() == panel_->context())
    kept_.reset();
  else if (kept_ && panel_ && panel_->context()) {
    panel_->makeCurrent();
    kept_.reset();
    panel_->doneCurrent();
  } else {
    (void)kept_.release(); // its context is gone with its objects
  }
}

// Returns at once when five quadrics are already counted. Otherwise it fills only the empty slots,
// so a slot gluNewQuadric left null is retried on the next call. It then recounts the non-null
// slots.
void TSceneRenderer::CreateQuadrics() {
  if (quadricCount_ == 5) return;
  for (void *&q : quadrics_)
    if (!q) q = gluNewQuadric();
  quadricCount_ =
      static_cast<int>(std::count_if(quadrics_.begin(), quadrics_.end(), [](void *q) { return q; }));
}

// ---- state

void TSceneRenderer::SetClearColour(double alpha) {
  // The RGB comes from the scene and the alpha from the caller. Every call in this file passes 0;
  // the report picture's reader then forces its pixels opaque.
  const auto c = scene_.ClearColour();
  glClearColor(c[0], c[1], c[2], static_cast<float>(alpha));
}

void TSceneRenderer::SetDrawColour(TRgba colour) {
  // The scene maps the requested colour first, so what GL receives may differ from the argument.
  const TRgba c = scene_.DrawColourFor(colour);
  glColor4ub(c.r, c.g, c.b, c.a);
}

void TSceneRenderer::SetLineWidth(double width) { glLineWidth(static_cast<float>(width)); }

void TSceneRenderer::SetLineStipple(int style) {
  // This also enables stippling. Callers turn GL_LINE_STIPPLE off themselves afterwards, as
  // DrawFace does.
  glEnable(GL_LINE_STIPPLE);
  const TLineStipple s = TOJO::LineStippleFor(style);
  glLineStipple(s.factor, s.pattern);
}

// Render calls this with clear false, after ApplyModeState has already cleared. In lit or grey
// display it sets two spot lights from the scene's setup, with LIGHT0 off, plus blending and depth
// test. In the other modes it uses flat shading with no lighting, and clears only when asked.
void TSceneRenderer::ApplyLights(bool clear) {
  const auto &d = scene_.Display;
  if (d.lit || d.grey) {
    glEnable(GL_LIGHTING);
    const TLightSetup setup = scene_.ComputeLights();
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, setup.modelAmbient.data());
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 10);
    auto spot = [](GLenum light, const TSpotLight &s) {
      glLightfv(light, GL_AMBIENT, s.ambient.data());
      glLightfv(light, GL_DIFFUSE, s.diffuse.data());
      glLightfv(light, GL_SPECULAR, s.specular.data());
      glLightfv(light, GL_POSITION, s.position.data());
      glLightf(light, GL_SPOT_CUTOFF, s.cutOff);
      glLightf(light, GL_SPOT_EXPONENT, s.exponent);
      glLightfv(light, GL_SPOT_DIRECTION, s.direction.data());
      glLightf(light, GL_CONSTANT_ATTENUATION, 1);
      glLightf(light, GL_LINEAR_ATTENUATION, 0);
      glLightf(light, GL_QUADRATIC_ATTENUATION, 0);
    };
    spot(GL_LIGHT1, setup.light1);
    spot(GL_LIGHT2, setup.light2);
    // Both spots follow spotsEnabled together. With it false, only the model ambient lights the
    // faces.
    for (GLenum light : {GL_LIGHT1, GL_LIGHT2})
      setup.spotsEnabled ? glEnable(light) : glDisable(light);
    glDisable(GL_LIGHT0);
    // Colour material makes each later glColor (through SetDrawColour) replace the ambient and
    // diffuse material set above.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    SetLineSmoothing();
    SetClearColour(0);
  } else {
    glShadeModel(GL_FLAT);
    glDisable(GL_LIGHTING);
    SetClearColour(0);
    if (clear) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
  }
  glFlush();
}

// The panel's after-draw painter runs Qt's GL paint engine in the same context: it leaves its
// glyph texture bound on unit 0, its program in use and its own blend, depth and clip state.
// Inherited, that texture would modulate every face of the rendered mode into transparency.
void TSceneRenderer::ResetInheritedState() {
  // The program and active-texture calls go through the context's function table. Without a
  // current context those two are skipped, but the plain GL calls below still run.
  if (QOpenGLContext *context = QOpenGLContext::currentContext()) {
    QOpenGLFunctions *f = context->functions();
    f->glUseProgram(0);
    f->glActiveTexture(GL_TEXTURE0);
  }
  // Unbinds the texture on unit 0, which the block above made active.
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDepthFunc(GL_LESS);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// First undoes what the panel's painter left behind, then sets texturing, fill and depth for the
// mode, clearing when asked. In lit or grey mode, BoundTexture is reset to 0 so the scene's record
// agrees with the unbinding done by ResetInheritedState.
void TSceneRenderer::ApplyModeState(bool clear) {
  const auto &d = scene_.Display;
  ResetInheritedState();
  if (d.lit || d.grey) {
    d.textured ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
    scene_.BoundTexture = 0;
    SetClearColour(0);
    if (clear) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    SetLineSmoothing();
  } else {
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    SetLineSmoothing();
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    SetClearColour(0);
    if (clear) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (clear) glFlush();
}

// ---- primitives

void TSceneRenderer::DrawBox(double x0, double y0, double z0, double x1, double y1, double z1) {
  const TVector3 c[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                         {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  static constexpr int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                      {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  glBegin(GL_QUADS);
  for (const auto &f : faces)
    for (int i : f)
      Vertex(c[i]);
  glEnd();
}

void TSceneRenderer::DrawSegment(const TVector3 &a, const TVector3 &b) {
  glBegin(GL_LINES);
  Vertex(a);
  Vertex(b);
  glEnd();
}

void TSceneRenderer::DrawQuad(const TVector3 &p1, const TVector3 &p2, const TVector3 &p3,
                              const TVector3 &p4) {
  // Shaded display draws a filled quad; otherwise an outline closed by repeating p1.
  if (scene_.IsShaded()) {
    glBegin(GL_QUADS);
    for (const TVector3 *p : {&p1, &p2, &p3, &p4})
      Vertex(*p);
  } else {
    glBegin(GL_LINE_STRIP);
    for (const TVector3 *p : {&p1, &p2, &p3, &p4, &p1})
      Vertex(*p);
  }
  glEnd();
}

// Each colour holds red in the low byte, then green, then blue. For example, 0x00FF8000 gives r 0,
// g 128, b 255. Alpha comes separately for each corner. The colours go straight to GL, not through
// the scene's DrawColourFor.
void TSceneRenderer::DrawColouredQuad(const std::array<TVector3, 4> &points,
                                      const std::array<std::uint32_t, 4> &colours,
                                      const std::array<std::uint8_t, 4> &alphas) {
  glBegin(GL_QUADS);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint32_t c = colours[i];
    glColor4ub(static_cast<GLubyte>(c & 0xFF), static_cast<GLubyte>((c >> 8) & 0xFF),
               static_cast<GLubyte>((c >> 16) & 0xFF), alphas[i]);
    Vertex(points[i]);
  }
  glEnd();
}

// ---- the paint pass

bool TSceneRenderer::KeptImageUsable() const {
  // The copy must match the panel in device pixels: a 400 x 300 panel at ratio 2 needs an 800 x
  // 600 object. With no panel or no copy, the image is unusable and Render does a full pass.
  return panel_ && kept_ && kept_->width() == panel_->width() * panel_->devicePixelRatio() &&
         kept_->height() == panel_->height() * panel_->devicePixelRatio();
}

bool TSceneRenderer::HasKeptImage() const { return KeptImageUsable(); }

// Copies the panel's default framebuffer colour into an object of the same device-pixel size,
// recreating the object only when the size changes. It does nothing unless the panel's own context
// is current, so a render in the report's temporary context keeps nothing.
void TSceneRenderer::KeepImage() {
  if (!panel_ || QOpenGLContext::currentContext() != panel_->context()) return;
  const int w = static_cast<int>(panel_->width() * panel_->devicePixelRatio());
  const int h = static_cast<int>(panel_->height() * panel_->devicePixelRatio());
  if (w <= 0 || h <= 0) return;
  if (!kept_ || kept_->width() != w || kept_->height() != h)
    kept_ = std::make_unique<QOpenGLFramebufferObject>(w, h);
  auto *f = QOpenGLContext::currentContext()->extraFunctions();
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, panel_->defaultFramebufferObject());
  f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept_->handle());
  f->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // The blit left the kept object bound for drawing, so the default framebuffer is rebound for
  // both read and draw.
  f->glBindFramebuffer(GL_FRAMEBUFFER, panel_->defaultFramebufferObject());
}

// Needs a usable kept copy; Render checks KeptImageUsable before calling this.
void TSceneRenderer::RestoreImage() {
  const int w = kept_->width(), h = kept_->height();
  auto *f = QOpenGLContext::currentContext()->extraFunctions();
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_->handle());
  f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, panel_->defaultFramebufferObject());
  f->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  f->glBindFramebuffer(GL_FRAMEBUFFER, panel_->defaultFramebufferObject());
}

// A full pass runs unless three things hold: the same scene was rendered last, its panel's form is
// active, and the kept copy fits. In that case the copy is blitted back with depth cleared and
// nothing is redrawn. A full pass clears, sets projection and lights, advances any spin, may
// refine the fit, draws, and keeps the image.
void TSceneRenderer::Render(bool drawScene) {
  TOJO &s = scene_;
  const IScenePanel *binding = s.Panel();
  const bool full = LastRenderedScene() != &s || !binding || !binding->IsFormActive() || !KeptImageUsable();
  if (!full) {
    ApplyModeState(false);
    SetClearColour(0);
    RestoreImage();
    glClear(GL_DEPTH_BUFFER_BIT);
    glFlush();
    return;
  }
  // Cleared before drawing, so a spin step or fit refinement below can set it again to ask for
  // another paint.
  s.SetRedrawNeeded(false);
  ApplyModeState(true);
  // An empty scene still keeps its cleared image for the next cheap pass.
  if (!s.HasSymbols) {
    KeepImage();
    return;
  }
  // Stops a nested paint from re-entering. The flag is cleared on every path below, including just
  // before the recursive call.
  if (s.PaintInProgress) return;
  s.PaintInProgress = true;
  int vy, vx, vw, vh;
  // The scene hands back y before x, while glViewport takes x first.
  s.GetViewport(vy, vx, vw, vh);
  glViewport(vx, vy, vw, vh);
  // Reloads the scene's projection and model-view; it runs again after a refinement changes the
  // view.
  auto setup = [&] {
    s.SetupProjection(false, 0, 0, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(&s.ProjectionMatrix().m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(&s.ModelViewMatrix().m[0][0]);
  };
  // A fit made before the panel had room, or for another size, is made again here: refining
  // it would zoom a frame this viewport never showed. Without room it waits for a paint that
  // has some.
  bool refine = s.Display.fitRefinementPending;
  if (refine && !s.FitMatchesViewport() && !s.FitToExtents()) refine = false;
  setup();
  ApplyLights(false);
  // RotationState 1 advances one spin step and asks for another paint, so the view keeps turning.
  // The new model-view is loaded before the matrices are captured.
  if (s.RotationState() == 1) {
    s.SetRedrawNeeded(true);
    s.ApplySpinStep();
    glLoadMatrixd(&s.ModelViewMatrix().m[0][0]);
  }
  glLineWidth(1);
  // PaintOverlay later loads these captured matrices and viewport, so the overlay lines up with
  // this pass's image.
  s.CaptureMatrices();
  // Up to two refinement steps run in one pass, with the matrices reloaded between them. When
  // RefineFit reports true both times, the pass starts over; refinement is no longer pending then,
  // so the scene is drawn in the final frame.
  if (refine) {
    s.SetRedrawNeeded(true);
    s.Display.fitRefinementPending = false;
    if (s.RefineFit()) {
      setup();
      s.CaptureMatrices();
      if (s.RefineFit()) {
        s.PaintInProgress = false;
        Render(drawScene);
        return;
      }
    }
    // This pass drew nothing: the view would stay blank until something else repainted it.
    // A picture has no later paint, so it draws the scene now.
    if (IScenePanel *panel = s.Panel())
      panel->Invalidate();
    else if (drawScene)
      DrawScene();
  } else if (drawScene) {
    DrawScene();
  }
  s.PaintInProgress = false;
  glFlush();
  KeepImage();
}

// Colour precedence: highlight first, then the item's own colour, then drawColour when the item
// has none. A strip item draws P1 to P4 as one strip; a plain item draws only P1-P2.
void TSceneRenderer::DrawLineItem(const tj_symbol &symbol, const tj_item &item, TRgba drawColour,
                                  bool strip) {
  TRgba c{item.r, item.g, item.b, item.a};
  if (symbol.highlight) c = kHighlightColour;
  if (!c.HasColour()) c = drawColour;
  SetDrawColour(c);
  const dxf::CxfRecord &r = item.record;
  glBegin(strip ? GL_LINE_STRIP : GL_LINES);
  Vertex(r.Point(dxf::CxfP1));
  Vertex(r.Point(dxf::CxfP2));
  if (strip) {
    Vertex(r.Point(dxf::CxfP3));
    Vertex(r.Point(dxf::CxfP4));
  }
  glEnd();
}

// Walks the shown, on-screen drawing symbols and dispatches each item on its record type, skipping
// hidden layers. Types 1 and 25 are lines, left out in textured mode; 4 and 5 are faces; 15 is a
// point. The position types store the text's place, height and angle. Type 7 starts a text with
// its colour and chunk count, and 8 adds chunks. An exception ends the whole walk, leaving later
// symbols undrawn.
void TSceneRenderer::DrawScene() {
  TOJO &s = scene_;
  try {
    for (int index = 0; index < s.GetSymbolCount(); ++index) {
      tj_symbol *symbol = s.GetSymbol(index);
      if (!symbol) continue;
      if (symbol->kind != kDrawingSymbol || !s.Display.drawingSymbols.shown) continue;
      if (s.IsSymbolOffScreen(*symbol)) continue;
      const TRgba drawColour =
          symbol->highlight ? kHighlightColour : TRgba{symbol->r, symbol->g, symbol->b, symbol->a};
      // Pending text is reset for each symbol, so chunks never join across symbols. A header must
      // come before its chunks within one symbol.
      textChunksLeft_ = 0;
      for (tj_item &item : symbol->items) {
        const int layer = item.record.Layer();
        if (LayerHidden(*symbol, layer)) continue;
        const dxf::CxfRecord &r = item.record;
        switch (item.Type()) {
        case 1:
          if (!s.IsTextured()) DrawLineItem(*symbol, item, drawColour, false);
          break;
        case 25:
          if (!s.IsTextured()) DrawLineItem(*symbol, item, drawColour, true);
          break;
        case 4:
        case 5:
          DrawFace(index, *symbol, item, drawColour);
          break;
        case 2:
        case 3:
        case 6:
        case 9:
        case 10:
        case 11:
          textX_ = r.Double(12), textY_ = r.Double(20), textZ_ = r.Double(28);
          textHeight_ = r.Double(36), textAngle_ = r.Double(44);
          break;
        case 7:
          textColour_ = r.Int32(dxf::CxfTextColour);
          textChunksLeft_ = r.Int32(dxf::CxfTextChunkCount);
          text_.clear();
          break;
        case 8:
          // Chunks with no pending header are ignored. A count of 3 draws the text once, right
          // after the third chunk.
          if (textChunksLeft_ > 0) {
            text_ += r.ShortString(dxf::CxfTextChunk, dxf::CxfTextChunkMax);
            if (--textChunksLeft_ == 0) DrawPendingText();
          }
          break;
        case 15:
          // Point items on the node layer are never drawn here.
          if (NodeLayer(*symbol, layer)) break;
          glPointSize(3);
          SetDrawColour({200, 200, 255, 40});
          glBegin(GL_POINTS);
          Vertex(r.Point(dxf::CxfP1));
          glEnd();
          break;
        default:
          break;
        }
      }
      // Set only for symbols that reached the item loop in this pass.
      symbol->changedMark = 1;
    }
  } catch (...) {
  }
}

void TSceneRenderer::DrawPendingText() {
  Draw3DText(textColour_, text_, textX_, textY_, textZ_, textHeight_, textAngle_);
}

// Starts the glyph work at most once: not when the font already exists, and not while a job is
// pending. CreateOutlineFont takes the result.
void TSceneRenderer::PrepareOutlineFont(const QFont &qfont) {
  if (font_.created || preparedFont_.valid()) return;
  // The thread makes its own font from the description: a QFont is not to be shared.
  preparedFont_ = core::StartBackgroundWork(OutlineGlyphs, qfont.toString());
}

// Uses the background glyphs when a job was started, with get waiting if it is still running;
// otherwise it builds from scratch. BuildOutlineFont works the glyphs out itself when the prepared
// ones are of another font.
bool TSceneRenderer::CreateOutlineFont(graphics::TBvOglPanel *panel) {
  if (!panel || font_.created) return false;
  if (!preparedFont_.valid()) return BuildOutlineFont(font_, panel->font());
  // After get the future is no longer valid, so any later build starts from scratch.
  const TOutlineGlyphs prepared = preparedFont_.get();
  return BuildOutlineFont(font_, panel->font(), &prepared);
}

// Returns false unless the font is built and the display is wireframe. The text is cut to 127
// bytes before CP-1252 decoding and copied into the font's buffer, up to 127 code units. Each code
// point up to U+00FE becomes a list offset from listBase; higher characters are left out of the
// drawing.
bool TSceneRenderer::Draw3DText(int colourIndex, const std::string &text, double x, double y, double z,
                                double height, double angle) {
  TOJO &s = scene_;
  if (!font_.created || !s.IsWireframe()) return false;
  const QString decoded = QString::fromStdString(platform::Cp1252ToUtf8(text.substr(0, 127)));
  std::vector<GLubyte> codes;
  std::size_t n = 0;
  font_.buffer.fill(0);
  for (QChar c : decoded) {
    if (n < 127) font_.buffer[n++] = c.unicode();
    if (c.unicode() <= 0xFE) codes.push_back(static_cast<GLubyte>(c.unicode()));
  }
  TRgba colour;
  dxf::DxfColorToRgba(colourIndex, colour.r, colour.g, colour.b, colour.a);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // Saves the current colour and colour-buffer state, so the text's colour does not outlive the
  // call.
  glPushAttrib(GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
  // Starts from the rotation-only model-view; while orbiting, it adds the trackball turn about the
  // rotation centre.
  glLoadMatrixd(&s.RotationOnlyModelView().m[0][0]);
  TVector3 right;
  geometry::TMatrix4f trackball;
  if (s.IsOrbitActive() && s.GetOrbitFrame(right, trackball)) {
    const TVector3 c = s.GetRotationCentre();
    glTranslated(c.x, c.y, c.z);
    glMultMatrixf(&trackball.m[0][0]);
    glTranslated(-c.x, -c.y, -c.z);
  }
  glTranslated(x, y, z);
  // Radians to degrees.
  glRotated(angle * 57.29577951308232, 0, 0, 1);
  // The lists are one unit to the em, so height 10 scales x and y by 18. The z factor halves the
  // 0.05 extrusion to 0.025.
  glScaled(1.8 * height, 1.8 * height, 0.5);
  SetDrawColour(colour);
  glListBase(static_cast<GLuint>(font_.listBase));
  glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_BYTE, codes.data());
  // Restores list base 0 for any other glCallLists.
  glListBase(0);
  glPopAttrib();
  glPopMatrix();
  return true;
}

// When shaded, a planar face is filled, either as one quad or as the triangles PlanFace keeps
// (P1,P2,P4 and P4,P3,P2). In wireframe or grey, its edges are drawn. With edge flags above zero,
// bit e set hides edge e, where the edges are P1-P2, P2-P3, P3-P4, P4-P1. For example, flags 5
// draw only P2-P3 and P4-P1.
void TSceneRenderer::DrawFace(int symbolIndex, tj_symbol &symbol, tj_item &item, TRgba drawColour) {
  TOJO &s = scene_;
  const dxf::CxfRecord &r = item.record;
  const TVector3 p1 = r.Point(dxf::CxfP1), p2 = r.Point(dxf::CxfP2), p3 = r.Point(dxf::CxfP3),
                 p4 = r.Point(dxf::CxfP4);
  if (s.IsShaded() && GeometryItemIsPlanar(item)) {
    TRgba colour;
    s.GetFaceColour(symbolIndex, r.Layer(), colour, &item, drawColour);
    SetDrawColour(colour);
    const TFaceShape shape = s.PlanFace(item);
    glNormal3f(item.plane[0], item.plane[1], item.plane[2]);
    try {
      if (shape.quad) {
        glBegin(GL_QUADS);
        for (const TVector3 *p : {&p1, &p2, &p3, &p4})
          Vertex(*p);
        glEnd();
      } else if (!shape.Empty()) {
        glBegin(GL_TRIANGLES);
        if (shape.firstTriangle)
          for (const TVector3 *p : {&p1, &p2, &p4})
            Vertex(*p);
        if (shape.secondTriangle)
          for (const TVector3 *p : {&p4, &p3, &p2})
            Vertex(*p);
        glEnd();
      }
    } catch (...) {
      glEnd();
    }
  }
  if (s.IsWireframeOrGrey()) {
    if (symbol.highlight) {
      SetDrawColour(kHighlightColour);
      // Highlighted edges use stipple style 3.
      SetLineStipple(3);
    } else {
      TRgba c{item.r, item.g, item.b, item.a};
      if (!c.HasColour()) c = drawColour;
      SetDrawColour(c);
      SetLineStipple(1);
    }
    const std::int32_t edges = r.Int32(dxf::CxfFaceEdgeFlags);
    try {
      if (edges <= 0) {
        glBegin(GL_LINE_STRIP);
        for (const TVector3 *p : {&p1, &p2, &p3, &p4, &p1})
          Vertex(*p);
        glEnd();
      } else {
        glBegin(GL_LINES);
        const TVector3 *corners[5] = {&p1, &p2, &p3, &p4, &p1};
        for (int e = 0; e < 4; ++e)
          if (!(edges & (1 << e))) {
            Vertex(*corners[e]);
            Vertex(*corners[e + 1]);
          }
        glEnd();
      }
    } catch (...) {
      glEnd();
    }
    // Back to style 1 and stippling off, so later lines are solid.
    SetLineStipple(1);
    glDisable(GL_LINE_STIPPLE);
  }
}

// ---- overlay

void TSceneRenderer::PaintOverlay() {
  // Uses the viewport and matrices captured by the last full Render, so the markers match the kept
  // image even when Render only restored it. Draws nothing for an empty scene or while spinning.
  TOJO &s = scene_;
  if (!s.HasSymbols || s.RotationState() == 1) return;
  const TGlViewport &v = s.CapturedViewport();
  glViewport(v[0], v[1], v[2], v[3]);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(&s.CapturedProjection().m[0][0]);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(&s.CapturedModelView().m[0][0]);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  if (s.Display.originArrows.shown) DrawOriginArrows(s.UnitsPerPixel());
  if (s.Display.insertionMarker.shown) DrawInsertionMarker();
  if (s.Display.hooks.shown) DrawHooks();
  if (s.Display.sourceMarkers.shown) DrawSourceMarkers();
  if (s.Display.insertionPoints.shown) DrawInsertionPoints();
  DrawRubberBand();
  glFlush();
}

// Draws in window pixels: the orthographic projection puts y = 0 at the top, like mouse
// coordinates. The 0.5 offsets put the lines on pixel centres. GL_INVERT makes the band show on
// any background, and with depth test off it is never hidden. Both matrices are pushed and popped,
// so the captured frame survives.
void TSceneRenderer::DrawRubberBand() {
  bool active;
  int x1, y1, x2, y2;
  scene_.GetRubberBand(active, x1, y1, x2, y2);
  if (!active) return;
  const TGlViewport &v = scene_.CapturedViewport();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, v[2], v[3], 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_COLOR_LOGIC_OP);
  glLogicOp(GL_INVERT);
  glBegin(GL_LINE_LOOP);
  glVertex2d(x1 + 0.5, y1 + 0.5);
  glVertex2d(x2 + 0.5, y1 + 0.5);
  glVertex2d(x2 + 0.5, y2 + 0.5);
  glVertex2d(x1 + 0.5, y2 + 0.5);
  glEnd();
  glDisable(GL_COLOR_LOGIC_OP);
  glEnable(GL_DEPTH_TEST);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// Point hooks are green. A line hook is a grey segment, plus count orange points from point1 along
// direction when length and spacing exceed kSmall and count is over 1. For example, count 3 with
// spacing 2 puts points at 0, 2 and 4. Direction hooks draw only when pickable.
void TSceneRenderer::DrawHooks() {
  TOJO &s = scene_;
  if (!s.Display.hooks.shown) return;
  glPointSize(3);
  for (int i = 0; i < s.GetHookCount(); ++i) {
    tj_hook *h = nullptr;
    if (!s.GetHookRecord(i, h) || !h) continue;
    switch (h->kind) {
    case kPointHook:
      SetDrawColour({0, 255, 0, 255});
      glBegin(GL_POINTS);
      Vertex(h->point1);
      glEnd();
      break;
    case kLineHook:
      glLineWidth(1);
      SetDrawColour({128, 128, 128, 255});
      DrawSegment(h->point1, h->point2);
      if (h->length > kSmall && h->spacing > kSmall && h->count > 1) {
        SetDrawColour({255, 128, 0, 255});
        glBegin(GL_POINTS);
        for (int k = 0; k < h->count; ++k)
          Vertex(Along(h->point1, h->direction, k * h->spacing));
        glEnd();
      }
      break;
    case kDirectionHook: {
      if (!s.PickSetHas(kHitDirectionHook)) break;
      // A class 2 or higher hook whose linked symbol is not highlighted is hidden; one with no
      // linked symbol is drawn.
      if (h->hookClass >= 2 && h->linkedSymbol && !h->linkedSymbol->highlight) break;
      const TVector3 q = Along(h->point1, h->axisA, h->spacing);
      SetDrawColour(h->hookClass >= 1 && h->hookClass <= 3 ? TRgba{255, 0, 0, 255} : TRgba{0, 255, 0, 255});
      DrawSegment(h->point1, q);
      glBegin(GL_POINTS);
      Vertex(h->point1);
      Vertex(q);
      glEnd();
      break;
    }
    default:
      break;
    }
  }
}

// A marker with a source runs from the source's world position to its aim; without one, start and
// end are its own position, giving no segment. The segment needs visible and a length between
// kSmall and 10000. The start point is drawn whenever it lies within 900000 of the origin, even
// for an invisible marker.
void TSceneRenderer::DrawSourceMarkers() {
  TOJO &s = scene_;
  if (!s.Display.sourceMarkers.shown) return;
  for (int i = 0; i < s.GetSourceMarkerCount(); ++i) {
    tj_source *m = nullptr;
    if (!s.GetSourceMarkerRecord(i, m) || !m) continue;
    TVector3 start = m->position, end = m->position;
    if (m->source) start = m->source->worldPosition, end = m->source->worldAim;
    const double length = Distance(start, end);
    if (m->visible && length > kSmall && length < 10000) {
      glLineWidth(1);
      SetDrawColour({13, 240, 150, 255});
      DrawSegment(start, end);
    }
    if (Distance(start, {0, 0, 0}) < 900000) {
      glPointSize(3);
      SetDrawColour({40, 240, 180, 255});
      glBegin(GL_POINTS);
      Vertex(start);
      glEnd();
    }
  }
}

// Insertion points are numbered 1 to 5. The selected one is light cyan and the others blue; point
// size goes back to 1 afterwards.
void TSceneRenderer::DrawInsertionPoints() {
  TOJO &s = scene_;
  if (!s.Display.insertionPoints.shown) return;
  glPointSize(4);
  for (int n = 1; n <= 5; ++n) {
    TVector3 p, a1, a2;
    if (!s.GetInsertionPoint(n, p, a1, a2)) continue;
    SetDrawColour(n == s.GetSelectedInsertionPoint() ? TRgba{128, 255, 255, 255} : TRgba{0, 128, 255, 255});
    glBegin(GL_POINTS);
    Vertex(p);
    glEnd();
  }
  glPointSize(1);
}

namespace {
// The outline of the insertion marker and the origin arrows, in units of the scale.
constexpr double kArrow[13][2] = {{-10, 10}, {-10, 35}, {-17, 35}, {0, 50},   {17, 35},  {10, 35},  {10, 10},
                                  {35, 10},  {35, 17},  {50, 0},   {35, -17}, {35, -10}, {-10, -10}};
// The same outline, with both tips at 52 instead of 50.
constexpr double kOriginArrow[13][2] = {{-10, 10}, {-10, 35}, {-17, 35}, {0, 52},  {17, 35},
                                        {10, 35},  {10, 10},  {35, 10},  {35, 17}, {52, 0},
                                        {35, -17}, {35, -10}, {-10, -10}};
} // namespace

// The target is the selected hook's point1, else the selected insertion point, else the origin.
// The outline lies in the plane z = target.z and is scaled by UnitsPerPixel. At 0.5, for example,
// a tip reaches 25 units from the target.
void TSceneRenderer::DrawInsertionMarker() {
  TOJO &s = scene_;
  if (!s.Display.insertionMarker.shown || !s.IsReady()) return;
  TVector3 target{0, 0, 0};
  TVector3 a1, a2;
  if (const tj_hook *h = s.GetHook(s.GetSelectedHook()))
    target = h->point1;
  else if (!s.GetInsertionPoint(s.GetSelectedInsertionPoint(), target, a1, a2))
    target = {0, 0, 0};
  glPointSize(3);
  SetDrawColour({255, 0, 0, 255});
  glBegin(GL_POINTS);
  glVertex3d(0, 0, 0);
  glEnd();
  const double u = s.UnitsPerPixel();
  glLineWidth(1);
  glBegin(GL_LINE_LOOP);
  for (const auto &p : kArrow)
    glVertex3d(target.x + p[0] * u, target.y + p[1] * u, target.z);
  glEnd();
}

// A white outline at the world origin in the z = 0 plane, scaled by the caller; PaintOverlay
// passes UnitsPerPixel.
void TSceneRenderer::DrawOriginArrows(double scale) {
  TOJO &s = scene_;
  if (!s.Display.originArrows.shown || !s.IsReady()) return;
  glLineWidth(1);
  SetDrawColour({255, 255, 255, 255});
  glBegin(GL_LINE_LOOP);
  for (const auto &p : kOriginArrow)
    glVertex3d(p[0] * scale, p[1] * scale, 0);
  glEnd();
}

// Draws only in wireframe and for kinds 0 to 12, and every accepted kind gives the same cross. Its
// four arms run from 7 to 25 scale units along plus and minus x and y, leaving a gap at the
// centre.
void TSceneRenderer::DrawCrossMarker(int kind, double x, double y, double z, double scale) {
  if (!scene_.IsWireframe() || kind < 0 || kind > 12) return;
  glLineWidth(1);
  SetDrawColour(kHighlightColour);
  glBegin(GL_LINES);
  for (const auto &d : {TVector3{1, 0, 0}, TVector3{-1, 0, 0}, TVector3{0, 1, 0}, TVector3{0, -1, 0}}) {
    glVertex3d(x + d.x * 7 * scale, y + d.y * 7 * scale, z);
    glVertex3d(x + d.x * 25 * scale, y + d.y * 25 * scale, z);
  }
  glEnd();
}

// The renderer is captured by reference and must outlive the panel's callbacks. GL init compiles
// the font, quadrics and tessellator in the panel's context. The draw and front-draw callbacks
// swallow any exception from a paint.
void BindRendering(TSceneRenderer &renderer, graphics::TBvOglPanel &panel) {
  // The outline font is built at the first paint; its glyphs need not wait for it.
  renderer.PrepareOutlineFont(panel.font());
  panel.OnGLInit = [&renderer](graphics::TBvOglPanel *sender) {
    renderer.CreateOutlineFont(sender);
    renderer.CreateQuadrics();
    renderer.InitTessellator();
  };
  panel.OnGLDraw = [&renderer](graphics::TBvOglPanel *) {
    try {
      renderer.Render(true);
    } catch (...) {
    }
  };
  panel.OnGLFrontDraw = [&renderer](graphics::TBvOglPanel *) {
    try {
      renderer.PaintOverlay();
    } catch (...) {
    }
  };
}

} // namespace fendrel::scene3d

namespace fendrel::scene3d {

namespace {

// Logs the first pending GL error with its GLU text and drains the rest, so the next check starts
// clean. Returns whether any error was pending.
bool GlErrorLogged() {
  const GLenum error = glGetError();
  if (error == GL_NO_ERROR) return false;
  core::LogLine(std::string("OGL Error ") + reinterpret_cast<const char *>(gluErrorString(error)));
  while (glGetError() != GL_NO_ERROR) {
  }
  return true;
}

} // namespace

int TSceneRenderer::Pick(int x, int y, int width, int height, std::array<std::int32_t, kHitListSize> &list) {
  list.fill(-1);
  TOJO &s = scene_;
  if (s.IsShaded() || PickBusy() || !panel_ || !s.Panel()) return 0;
  QOpenGLContext *previous = QOpenGLContext::currentContext();
  // Another current context is released first, so makeCurrent below switches to the panel's.
  if (previous && previous != panel_->context()) previous->doneCurrent();
  if (!panel_->context()) return 0;
  panel_->makeCurrent();
  if (QOpenGLContext::currentContext() != panel_->context()) return 0;
  // From here on, every return clears the busy flag and releases the context.
  struct TRelease {
    graphics::TBvOglPanel *panel;
    ~TRelease() {
      PickBusy() = false;
      panel->doneCurrent();
    }
  } release{panel_};
  // Drains errors from earlier calls, so GlErrorLogged below sees only this pick's.
  while (glGetError() != GL_NO_ERROR) {
  }
  glSelectBuffer(kSelectionBufferSize, s.SelectionBuffer.data());
  PickBusy() = true;
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);
  s.SetupProjection(true, x, y, width, height);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadMatrixd(&s.ProjectionMatrix().m[0][0]);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixd(&s.ModelViewMatrix().m[0][0]);
  auto finishSelect = [&] {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return glRenderMode(GL_RENDER);
  };
  if (GlErrorLogged()) {
    finishSelect();
    return 0;
  }
  s.HitCount = 0;
  auto name = [&](THitKind kind, const void *object, int index, int subIndex) {
    const int n = s.AddHitRecord(kind, object, index, subIndex);
    if (n == 0) return false;
    glLoadName(static_cast<GLuint>(n));
    return true;
  };
  auto point = [&](const TVector3 &p) {
    glBegin(GL_POINTS);
    Vertex(p);
    glEnd();
  };
  glPointSize(3);
  if (s.Display.sourceMarkers.shown && s.PickSetHas(kHitSourceMarker))
    for (int i = 0; i < s.GetSourceMarkerCount(); ++i) {
      tj_source *m = nullptr;
      if (!s.GetSourceMarkerRecord(i, m) || !m) continue;
      if (name(kHitSourceMarker, nullptr, i, 0)) point(m->position);
    }
  if (s.Display.insertionPoints.shown && s.PickSetHas(kHitInsertionPoint))
    for (int n = 1; n <= 5; ++n) {
      TVector3 p, a1, a2;
      if (s.GetInsertionPoint(n, p, a1, a2) && name(kHitInsertionPoint, nullptr, n, 0)) point(p);
    }
  if (s.PickSetHas(kHitSymbolBox))
    for (int i = s.GetSymbolCount() - 1; i >= 0; --i) {
      double e[6];
      if (!s.GetSymbolExtents(i, e[0], e[1], e[2], e[3], e[4], e[5])) continue;
      if (name(kHitSymbolBox, s.GetSymbol(i), -1, -1)) DrawBox(e[0], e[1], e[2], e[3], e[4], e[5]);
    }
  if (s.PickSetHas(kHitPointHook) || s.PickSetHas(kHitLineHook) || s.PickSetHas(kHitLineHookPoint) ||
      s.PickSetHas(kHitDirectionHook) || s.PickSetHas(kHitGridNode))
    for (int i = 0; i < s.GetHookCount(); ++i) {
      tj_hook *h = nullptr;
      if (!s.GetHookRecord(i, h) || !h) continue;
      if (h->kind == kPointHook && s.PickSetHas(kHitPointHook)) {
        if (name(kHitPointHook, nullptr, i, 0)) point(h->point1);
      } else if (h->kind == kLineHook && (s.PickSetHas(kHitLineHook) || s.PickSetHas(kHitLineHookPoint))) {
        // A line hook with too small a length or spacing, or fewer than two points, is one segment
        // hit. Otherwise each of its count points is its own hit, with a 1-based sub-index.
        if (h->length <= kSmall || h->spacing <= kSmall || h->count < 2) {
          if (name(kHitLineHook, nullptr, i, 0)) DrawSegment(h->point1, h->point2);
        } else {
          for (int m = 0; m < h->count; ++m)
            if (name(kHitLineHookPoint, nullptr, i, m + 1))
              point(Along(h->point1, h->direction, m * h->spacing));
        }
      } else if (h->kind == kDirectionHook && s.PickSetHas(kHitDirectionHook)) {
        // The same visibility rule as DrawHooks.
        if (h->hookClass >= 2 && h->linkedSymbol && !h->linkedSymbol->highlight) continue;
        if (name(kHitDirectionHook, nullptr, i, 0)) point(Along(h->point1, h->axisA, h->spacing));
      }
    }
  if (GlErrorLogged()) {
    finishSelect();
    return 0;
  }
  // Leaving select mode returns the hit count; GL returns a negative count when the selection
  // buffer overflowed.
  const int hits = finishSelect();
  return s.ReadSelectionRecords(hits, list);
}

int TSceneRenderer::PickCycle(int x, int y, bool &changed, int position) {
  // The position is 1-based and at most kHitListSize; anything else returns -1 without picking.
  if (position < 1 || position > kHitListSize) return -1;
  // Picks a 10 x 10 region at the point into freshList_, which CompletePickCycle then reads with
  // the position.
  Pick(x, y, 10, 10, freshList_);
  return scene_.CompletePickCycle(freshList_, position, changed);
}

} // namespace fendrel::scene3d
