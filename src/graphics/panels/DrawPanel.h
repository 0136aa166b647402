// The world-coordinate view the main window places for the 3-D symbol view: an OpenGL panel
// filling the client area and two optional rulers (top and right) with scales in world units.
// It keeps the world window the kernel uses for the GL panel, forwards cursor and rubber-band
// requests to it, draws the rulers' position marks while the mouse moves over it, and after
// every rendering takes the visible world rectangle from the 3-D scene.
#pragma once

#include "graphics/panels/CustPanel.h"
#include "graphics/panels/DriveLink.h"
#include "graphics/panels/OglPanel.h"

#include <cstdint>

namespace fendrel::graphics {

enum TPanelSubType : std::uint8_t { pan_Normal, pan_Scaled, pan_Labelled, pan_AutoResize, pan_WorldSized };
using TPanelSubTypeSet = std::uint8_t; // bit n is member n
constexpr TPanelSubTypeSet PanelSubTypeBit(TPanelSubType t) { return static_cast<TPanelSubTypeSet>(1u << t); }

inline constexpr int kNoMark = -32500;

class TBvDrawPanel : public TBvCustPanel {
public:
  explicit TBvDrawPanel(QWidget *parent = nullptr);
  ~TBvDrawPanel() override;

  // The values a newly placed panel had in the form designer: world 0, 0, 100, 100, rulers 22
  // pixels thick 10 pixels off the edges, ruler colour 6986751, black field, scaled rulers.
  void ApplyDesignDefaults();
  // At run time the field colour is the 3-D background colour of the settings.
  void Loaded();

  double World_x1 = 0, World_y1 = 0, World_x2 = 0, World_y2 = 0;
  double World_RefX = 0, World_RefY = 0;
  int BarThick = 0;
  std::int32_t BarColor = 0;   // colour value (0x00BBGGRR)
  std::int32_t FieldColor = 0; // colour value (0x00BBGGRR)

  int BarDistance() const { return barDistance_; }
  void SetBarDistance(int value);
  TPanelSubTypeSet SubType() const { return subType_; }
  void SetSubType(TPanelSubTypeSet value);
  int RulerMode() const { return rulerMode_; }
  int MarginLeft() const { return marginLeft_; }

  virtual void ApplyWorldWindow();
  virtual void RubberBandOff();
  bool SetWorld(double x1, double y1, double x2, double y2);
  void RefreshWorld();
  bool RulersVisible() const;
  void SetRulersVisible(bool visible);
  void GetViewRect(int &x1, int &y1, int &x2, int &y2);
  void LayoutChildren();

  // Set by the navigation panel when it attaches itself.
  IBvDriveLink *DriveLink() const { return driveLink_; }
  void SetDriveLink(IBvDriveLink *link) { driveLink_ = link; }

  TBvOglPanel *GLPanel() const { return glPanel_; }
  TBvCustPanel *HorizontalRuler() const { return horizontalRuler_; }
  TBvCustPanel *VerticalRuler() const { return verticalRuler_; }
  int MarkX() const { return markX_; }
  int MarkY() const { return markY_; }

  void SetGLCrossCursor();
  void SetGLZoomWindowCursor();
  void SetGLPanCursor();
  void SetGLPickBoxCursor();
  void SetGLRealTimePanCursor();
  void SetGLRealTimeZoomCursor();
  void SetGLOrbitCursor();
  void RestoreGLCursor();
  int GetGLCursor() const;
  bool GetGLMouseEvent(int &deviceX, int &deviceY, int &kind, int &rawX, int &rawY, double &worldX,
                       double &worldY);
  void GetGLMouseState(TBvOglPanel *&panel, bool &pending, int &rawX, int &rawY, std::uint8_t &button,
                       std::uint8_t &shift) const;
  void SetGLCallbacks(TBvOglPanel::TPanelProc foreProcess, TBvOglPanel::TPanelProc afterPaint);
  void ClearGLDragShape();
  void SetGLRubberBox();

  // After a rendering: the world window from the scene, the rulers shown or hidden.
  void WorldFromScene();
  // The mouse moved over the GL panel: the rulers' marks follow it.
  void TrackRulerMarks(int x, int y);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool event(QEvent *e) override;

private:
  void PaintRuler(TBvCustPanel *ruler, bool horizontal);
  // With labelled rulers: the world's width and height as dimensions beside the GL panel.
  void PaintDimensions();

  int barDistance_ = 0;
  TPanelSubTypeSet subType_ = 0;
  int rulerMode_ = 0;
  int marginLeft_ = 0, marginRight_ = 0, marginTop_ = 0, marginBottom_ = 0;
  int markX_ = kNoMark, markY_ = kNoMark;
  // A ruler paint asked for by a mark move keeps the mark; any other paint forgets it.
  bool markMovingX_ = false, markMovingY_ = false;
  TBvCustPanel *horizontalRuler_ = nullptr;
  TBvCustPanel *verticalRuler_ = nullptr;
  TBvOglPanel *glPanel_ = nullptr;
  IBvDriveLink *driveLink_ = nullptr;
};

} // namespace fendrel::graphics
