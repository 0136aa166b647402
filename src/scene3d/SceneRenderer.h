// The paint pass of the 3-D scene on OpenGL (2.1 immediate mode): the mode and light state,
// the symbol loop with its face and line rules, the overlay of hooks, markers, insertion
// points, arrows and the rubber band, and the kept scene image that lets a repaint of an
// unchanged scene clear only depth. TOJO holds the state and its rules (scene3d/model); this
// class issues the GL calls. BindRendering installs it as a GL panel's draw and front-draw
// events; the report-picture renderer calls Render without a panel.
#pragma once

#include "scene3d/OutlineFont.h"
#include "scene3d/model/OJO.h"

#include <future>
#include <memory>
#include <string>

class QOpenGLFramebufferObject;

namespace fendrel::graphics {
class TBvOglPanel;
}

namespace fendrel::scene3d {

class TSceneRenderer {
public:
  // panel may be nil (report pictures): then no image is kept and every paint is full.
  TSceneRenderer(TOJO &scene, graphics::TBvOglPanel *panel);
  ~TSceneRenderer();
  TSceneRenderer(const TSceneRenderer &) = delete;
  TSceneRenderer &operator=(const TSceneRenderer &) = delete;

  // The paint pass; with drawScene false it clears, sets up and captures but draws nothing.
  // Needs the panel's context current.
  void Render(bool drawScene);
  // The overlay drawn right after the scene.
  void PaintOverlay();
  void DrawScene();
  void DrawFace(int symbolIndex, tj_symbol &symbol, tj_item &item, TRgba drawColour);

  void ApplyLights(bool clear);
  void ApplyModeState(bool clear);
  void SetClearColour(double alpha);
  void SetDrawColour(TRgba colour);
  void SetLineWidth(double width);
  void SetLineStipple(int style);
  void DrawBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
  void DrawSegment(const TVector3 &a, const TVector3 &b);
  void DrawQuad(const TVector3 &p1, const TVector3 &p2, const TVector3 &p3, const TVector3 &p4);
  void DrawColouredQuad(const std::array<TVector3, 4> &points, const std::array<std::uint32_t, 4> &colours,
                        const std::array<std::uint8_t, 4> &alphas);

  void DrawHooks();
  void DrawSourceMarkers();
  void DrawInsertionPoints();
  void DrawInsertionMarker();
  void DrawOriginArrows(double scale);
  void DrawCrossMarker(int kind, double x, double y, double z, double scale);

  // Picks in OpenGL selection mode: the names of the items under the width by height window
  // around (x, y) (y from the top) in drawing order; every other slot -1. Only in wireframe,
  // with a panel, and while no other pick runs.
  int Pick(int x, int y, int width, int height, std::array<std::int32_t, kHitListSize> &list);
  // A 10 by 10 pick whose list becomes the stored hit list; the entry at position.
  int PickCycle(int x, int y, bool &changed, int position);

  // Starts working out the outline font's glyphs for the font on a thread of its own, so
  // that the first paint only compiles them (without a thread to spare, it works them out);
  // a later paint with another font works its own.
  void PrepareOutlineFont(const QFont &qfont);
  // Builds the outline font's lists from the panel's font, once; false when it exists or the
  // font has no outline data.
  bool CreateOutlineFont(graphics::TBvOglPanel *panel);
  // Draws text (Windows-1252 bytes, at most 127) in the outline font, only in wireframe; a
  // character above U+00FE has no list and is skipped. True when drawn.
  bool Draw3DText(int colourIndex, const std::string &text, double x, double y, double z, double height,
                  double angle);
  const tj_font &Font() const { return font_; }

  // The five GLU quadrics, made once in the current context; freed by Release.
  void CreateQuadrics();
  void InitTessellator() {}
  void Release();

  // True while a kept image of the scene matches the panel's size.
  bool HasKeptImage() const;
  int QuadricCount() const { return quadricCount_; }

private:
  bool KeptImageUsable() const;
  void ResetInheritedState();
  void KeepImage();
  void RestoreImage();
  void DrawRubberBand();
  void DrawLineItem(const tj_symbol &symbol, const tj_item &item, TRgba drawColour, bool strip);
  void DrawPendingText();

  TOJO &scene_;
  graphics::TBvOglPanel *panel_;
  std::unique_ptr<QOpenGLFramebufferObject> kept_;
  std::array<void *, 5> quadrics_{};
  int quadricCount_ = 0;
  // The text the symbol loop is gathering.
  double textX_ = 0, textY_ = 0, textZ_ = 0, textHeight_ = 0, textAngle_ = 0;
  int textColour_ = 0, textChunksLeft_ = 0;
  std::string text_;
  std::array<std::int32_t, kHitListSize> freshList_{};
  tj_font font_;
  // The glyphs PrepareOutlineFont is working out; waited for by the lists' build or the end.
  std::future<TOutlineGlyphs> preparedFont_;
};

// Installs the renderer as the panel's draw (Render) and front-draw (PaintOverlay) events.
void BindRendering(TSceneRenderer &renderer, graphics::TBvOglPanel &panel);

} // namespace fendrel::scene3d
