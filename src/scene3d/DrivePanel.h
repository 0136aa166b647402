// The navigation panel that stands beside a 3-D view: it owns the view's scene (TOJO), binds
// the scene's rendering to the drawing panel's OpenGL panel and drives it with 18 view buttons
// (presets, zoom and pan modes, display modes) and three light trackbars. The main window
// places one beside the symbol view and one on the drawing-report page; the symbol view's mouse
// handling and the report pictures reach the scene through TJComp and the GL panel through
// GlComp. The drawing and GL panels read it through graphics::IBvDriveLink.
#pragma once

#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/DriveLink.h"
#include "graphics/panels/OglPanel.h"
#include "scene3d/OglScenePanel.h"

#include <QFrame>
#include <QPointer>
#include <QSlider>
#include <QToolButton>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

namespace fendrel::graphics {
class TBvDrawPanel;
class TBvOglPanel;
} // namespace fendrel::graphics

namespace fendrel::scene3d {

class TOJO;
class TSceneRenderer;
class TBvDrivePanel;

// The panel's buttons, in slot order.
enum class TViewBtn : std::uint8_t {
  dhig,
  d000,
  d045,
  d090,
  d135,
  d180,
  d225,
  d270,
  d315,
  dzoo,
  dzmt,
  dpan,
  dpanrt,
  dzoomrt,
  dorbit,
  dnor,
  dsha,
  dren
};
inline constexpr int kViewButtonCount = 18;
// Bit n stands for the button of ordinal n.
using TViewButtonSet = std::uint32_t;
constexpr TViewButtonSet ViewBtnBit(TViewBtn b) { return TViewButtonSet{1} << static_cast<int>(b); }
inline constexpr TViewButtonSet kAllViewButtons = (TViewButtonSet{1} << kViewButtonCount) - 1;

// The light trackbars, in slot order.
enum class TTrackBtn : std::uint8_t { tdiffuse, tlight1, tlight2 };
inline constexpr int kTrackBarCount = 3;
using TTrackButtonSet = std::uint8_t;
constexpr TTrackButtonSet TrackBtnBit(TTrackBtn t) {
  return static_cast<TTrackButtonSet>(1u << static_cast<int>(t));
}
inline constexpr TTrackButtonSet kAllTrackBars = 7;

// Called after every view button's mouse down with the panel, the mouse button, the modifiers
// and the button.
using EViewMouseDown = std::function<void(TBvDrivePanel *sender, Qt::MouseButton button,
                                          Qt::KeyboardModifiers shift, TViewBtn vbutton)>;
// A button's own action in place of the built-in one.
using TViewHandler = std::function<void(TBvDrivePanel *sender)>;

// One view button: a checkable flat tool button with its up and down glyphs, an optional
// auto-repeat (400 ms, then 100 ms) while held, and the panel's focus rectangle.
class TViewButton : public QToolButton {
public:
  TViewButton(int index, TBvDrivePanel *panel);
  ~TViewButton() override;

  int Index() const { return index_; }
  bool AutoRepeatFlag() const { return autoRepeat_; }
  void SetAutoRepeatFlag(bool flag) { autoRepeat_ = flag; }
  // The repeat timer; nil until the first press of an auto-repeat button.
  QTimer *RepeatTimer() const { return repeatTimer_; }
  // 0: down only while held; 1: one of its group always down; 10: at most one down.
  int GroupIndex() const { return group_; }
  void SetGroupIndex(int group);
  // Down: held, or kept down by its group (it then shows its down glyph).
  bool IsDown() const { return isChecked() || isDown(); }
  // Puts the button down (the others of its group up) or up; a button of group 0 is never
  // kept down and the last down button of group 1 cannot go up.
  void SetDown(bool down);
  // The up and down glyphs from a strip of the two side by side, with the bitmap's number;
  // how many glyph loads the button has had and the number of the last.
  void SetGlyphStrip(const QImage &strip, int number);
  int GlyphLoads() const { return glyphLoads_; }
  int GlyphNumber() const { return glyphNumber_; }
  // One tick of the repeat timer.
  void RepeatTick();

protected:
  void nextCheckState() override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

private:
  TBvDrivePanel *panel_;
  int index_;
  int group_ = 0;
  bool autoRepeat_ = false;
  int glyphLoads_ = 0;
  int glyphNumber_ = 0;
  QTimer *repeatTimer_ = nullptr;
};

// One light trackbar.
class TGlTrackBar : public QSlider {
public:
  TGlTrackBar(int index, QWidget *parent);
  int Index() const { return index_; }

private:
  int index_;
};

class TBvDrivePanel : public QFrame, public graphics::IBvDriveLink {
public:
  explicit TBvDrivePanel(QWidget *parent = nullptr);
  ~TBvDrivePanel() override;
  TBvDrivePanel(const TBvDrivePanel &) = delete;
  TBvDrivePanel &operator=(const TBvDrivePanel &) = delete;

  // The navigation panel that owns the scene, nil for none.
  static TBvDrivePanel *OwnerOf(const TOJO *scene);

  // ---- properties
  int TopDistance() const { return topDistance_; }
  void SetTopDistance(int value);
  int LeftDistance() const { return leftDistance_; }
  void SetLeftDistance(int value);
  int VisBtnSize() const { return visBtnSize_; }
  void SetVisBtnSize(int value);
  int VisTckxSize() const { return visTckxSize_; }
  void SetVisTckxSize(int value);
  int VisTckySize() const { return visTckySize_; }
  void SetVisTckySize(int value);
  int VisTckSlider() const { return visTckSlider_; }
  void SetVisTckSlider(int value);
  TViewButtonSet VisibleButtons() const { return visibleButtons_; }
  void SetVisibleButtons(TViewButtonSet set);
  TTrackButtonSet VisibleTracks() const { return visibleTracks_; }
  void SetVisibleTracks(TTrackButtonSet set);
  graphics::TBvOglPanel *GlComp() const;
  void SetGlComp(graphics::TBvOglPanel *panel);
  TOJO *TJComp() const { return scene_; }
  // Only stores the pointer; the previous scene stays where it is.
  void SetTJComp(TOJO *scene);
  // The button that draws the focus rectangle while the panel has the focus.
  int FocusedButton() const { return focusedButton_; }
  void SetFocusedButton(int index);
  EViewMouseDown OnMouseDown;
  // A non-empty handler replaces the built-in action of its button.
  void SetButtonHandler(TViewBtn button, TViewHandler handler);

  // ---- controls
  TViewButton *Button(TViewBtn button) const { return buttons_[static_cast<int>(button)]; }
  TGlTrackBar *TrackBar(TTrackBtn track) const { return tracks_[static_cast<int>(track)]; }
  // Creates (or, without create, re-places) the buttons and trackbars.
  void BuildControls(bool create);
  // The hints of the buttons and trackbars from the text table.
  void SetHints();
  // The trackbars from the scene's light values.
  void SyncTrackBars();

  // ---- the drawing panel
  // The drawing panel's GL panel becomes GlComp, the scene renders on it and the drawing panel
  // links back to this panel. Nil detaches.
  void AttachDrawPanel(graphics::TBvDrawPanel *panel);
  graphics::TBvDrawPanel *GetDrawPanel() const { return drawPanel_; }
  // The scene's renderer on GlComp; nil until a drawing panel is attached.
  TSceneRenderer *Renderer() const { return renderer_.get(); }

  // ---- the built-in actions
  void ApplyViewPreset(int preset);
  void ZoomAll();
  void ToggleShading();
  void SetWireframe();
  void SetRendered();
  // The mouse went down on button index (the action runs on press).
  void ViewButtonDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift);
  // The trackbar of index moved.
  void TrackBarChange(int index);

  // ---- navigation from the symbol view
  void PressPanRT();
  void PressZoomRT(int zoomStep);
  void ReleaseButtons();
  int GetZoomStep() const { return zoomStep_; }

  // ---- graphics::IBvDriveLink
  graphics::TViewBtn PressedModeButton() const override;
  bool GetCursorLocked() const override { return cursorLocked_; }
  bool HasScene() const override { return scene_ != nullptr; }
  bool CreateOutlineFont(graphics::TBvOglPanel *panel) override;
  void InitTessellator() override;
  void CreateQuadrics() override;
  bool GetViewWorldWindow(double &x1, double &y1, double &x2, double &y2) override;

protected:
  // The focused button shows or hides its focus rectangle.
  void focusInEvent(QFocusEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;

private:
  friend class TViewButton;
  void PutDown(TViewBtn button);
  void Redraw();
  void RunBuiltInAction(TViewBtn button, bool ctrl);
  void SceneResized();

  std::array<TViewHandler, kViewButtonCount> handlers_{};
  TViewButtonSet visibleButtons_ = kAllViewButtons;
  TTrackButtonSet visibleTracks_ = kAllTrackBars;
  int focusedButton_ = 0;
  int topDistance_ = 2, leftDistance_ = 2, visBtnSize_ = 14, visTckxSize_ = 40, visTckySize_ = 18,
      visTckSlider_ = 10;
  bool cursorLocked_ = false;
  int zoomStep_ = 0;
  QPointer<graphics::TBvOglPanel> glComp_;
  QPointer<graphics::TBvDrawPanel> drawPanel_;
  std::unique_ptr<TOJO> ownedScene_;
  TOJO *scene_ = nullptr;
  TOglScenePanel binding_;
  std::unique_ptr<TSceneRenderer> renderer_;
  QMetaObject::Connection contextGone_;
  std::array<TViewButton *, kViewButtonCount> buttons_{};
  std::array<TGlTrackBar *, kTrackBarCount> tracks_{};
};

} // namespace fendrel::scene3d
