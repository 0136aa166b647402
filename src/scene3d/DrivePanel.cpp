/*
 * Builds and runs the navigation panel beside a 3-D view. The constructor creates a TOJO scene
 * that the panel owns, registers it in a scene-to-panel map, and lays out eighteen view buttons
 * and three light trackbars from the kRows table. A press on a view button reaches ViewButtonDown,
 * which runs a registered handler or the built-in action (a view preset, zoom all, or a display
 * mode) and then calls OnMouseDown. No renderer exists until AttachDrawPanel creates a
 * TSceneRenderer on the drawing panel's GL panel and hooks its init and resize callbacks. A
 * trackbar move pushes one light value into the scene and redraws.
 */
#include "scene3d/DrivePanel.h"

#include "core/Log.h"
#include "core/TextLookup.h"
#include "graphics/geometry/Trackball.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "graphics/resources/ResourceBitmaps.h"
#include "platform/qt/PlainText.h"
#include "scene3d/DrawCommandMode.h"
#include "scene3d/SceneRenderer.h"
#include "scene3d/model/OJO.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cmath>
#include <exception>
#include <map>

namespace fendrel::scene3d {

namespace {

// Texts by number.
constexpr int kDiffuseLightText = 63008; // "Diffuse light"; the other two light trackbars follow

// The auto-repeat waits this long after the press before its first tick. RepeatTick then switches
// the interval to kRepeatNextMs.
constexpr int kRepeatFirstMs = 400;
constexpr int kRepeatNextMs = 100;
// These are group numbers for SetGroupIndex. In kModeGroup a down button can go up again, so none
// may be down. In kDisplayGroup the last down button stays down.
constexpr int kModeGroup = 10;
constexpr int kDisplayGroup = 1;

// There is one layout row per view button, indexed by TViewBtn ordinal. A button sits at
// leftDistance + column*s and topDistance + row*s + extra, where s is the button size.
struct TButtonRow {
  int column; // times s from the left distance
  int row;    // times s from the top distance
  int extra;  // pixels below the row
  // smallGlyph is loaded when the button size is below 16 pixels, largeGlyph otherwise.
  int smallGlyph, largeGlyph;
  int hintText; // 0: the literal hint
  const char *hint;
  // preset is applied on a plain press and ctrlPreset when Ctrl is held. For example, the 45° row
  // applies 3, or 13 with Ctrl.
  int preset, ctrlPreset; // -1: no preset
};

// clang-format off
constexpr std::array<TButtonRow, kViewButtonCount> kRows{{
    {1, 1, 0, 2012, 2218, 63001, nullptr, 0, 10},
    {2, 1, 0, 2001, 2207, 0, "0\u00b0", 8, 18},
    {2, 0, 0, 2002, 2208, 0, "45\u00b0", 3, 13},
    {1, 0, 0, 2003, 2209, 0, "90\u00b0", 7, 17},
    {0, 0, 0, 2004, 2210, 0, "135\u00b0", 2, 12},
    {0, 1, 0, 2005, 2211, 0, "180\u00b0", 6, 16},
    {0, 2, 0, 2006, 2212, 0, "225\u00b0", 1, 11},
    {1, 2, 0, 2007, 2213, 0, "270\u00b0", 5, 15},
    {2, 2, 0, 2008, 2214, 0, "315\u00b0", 4, 14},
    {0, 3, 5, 2009, 2215, 63002, nullptr, -1, -1},
    {2, 3, 5, 2011, 2217, 63003, nullptr, -1, -1},
    {1, 3, 5, 2010, 2216, 63004, nullptr, -1, -1},
    {1, 4, 5, 2014, 2243, 0, "Pan RT", -1, -1},
    {0, 4, 5, 2013, 2242, 0, "Zoom RT", -1, -1},
    {2, 4, 5, 2015, 2244, 0, "Orbit", -1, -1},
    {0, 5, 5, 2050, 2221, 63005, nullptr, -1, -1},
    {1, 5, 5, 2049, 2220, 63006, nullptr, -1, -1},
    {2, 5, 5, 2048, 2219, 63007, nullptr, -1, -1},
}};
// clang-format on

std::map<const TOJO *, TBvDrivePanel *> &Owners() {
  // The map is a function-local static, so it is created on first use. Each panel adds its owned
  // scene in the constructor and erases it in the destructor.
  static std::map<const TOJO *, TBvDrivePanel *> owners;
  return owners;
}

} // namespace

// ---- TViewButton

TViewButton::TViewButton(int index, TBvDrivePanel *panel) : QToolButton(panel), panel_(panel), index_(index) {
  setAutoRaise(true);
  // Keyboard focus stays on the panel, which draws the focus rectangle on its FocusedButton
  // instead.
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}

TViewButton::~TViewButton() = default; // the timer is a child of the button

void TViewButton::SetGroupIndex(int group) {
  group_ = group;
  // Group 0 buttons are not checkable, so IsDown is true for them only while the mouse holds them.
  setCheckable(group != 0);
  if (group == 0) setChecked(false);
}

void TViewButton::SetDown(bool down) {
  if (group_ == 0) return;
  // If the button is already in the wanted state, there is nothing to change and no other button
  // is unchecked.
  if (down == isChecked()) return;
  if (!down) {
    if (group_ != kModeGroup) return; // the display modes keep one button down
    setChecked(false);
    return;
  }
  setChecked(true);
  if (!panel_) return;
  // Putting one button down lifts every other button with the same group number. For example,
  // pressing dsha in the display group unchecks dnor and dren.
  for (int i = 0; i < kViewButtonCount; ++i) {
    TViewButton *other = panel_->buttons_[i];
    if (other && other != this && other->group_ == group_) other->setChecked(false);
  }
}

// A click (release over the button) toggles the button within its group; Qt's own toggle
// would let the display modes go all up.
void TViewButton::nextCheckState() {
  // Group 0 buttons are not checkable and have no state to toggle.
  if (group_ == 0) return;
  // On a second click a checked mode button goes up, while a checked display button stays down.
  if (isChecked()) {
    if (group_ == kModeGroup) setChecked(false);
  } else {
    SetDown(true);
  }
}

void TViewButton::SetGlyphStrip(const QImage &strip, int number) {
  // Every call counts as a load, even with a null strip, which leaves the button with an empty
  // icon.
  ++glyphLoads_;
  glyphNumber_ = number;
  QIcon icon;
  if (!strip.isNull()) {
    // The strip holds the up glyph in its left half and the down glyph in its right. For example,
    // a 32x16 strip gives two 16x16 pixmaps and an icon size of 16x16.
    const int half = strip.width() / 2;
    if (half > 0) {
      const QPixmap up = QPixmap::fromImage(strip.copy(0, 0, half, strip.height()));
      const QPixmap down = QPixmap::fromImage(strip.copy(half, 0, half, strip.height()));
      icon.addPixmap(up, QIcon::Normal, QIcon::Off);
      icon.addPixmap(down, QIcon::Normal, QIcon::On);
      // The Active/On state also gets the down glyph, so a hovered checked button keeps showing
      // it.
      icon.addPixmap(down, QIcon::Active, QIcon::On);
      setIconSize(up.size());
    } else {
      icon.addPixmap(QPixmap::fromImage(strip));
      setIconSize(strip.size());
    }
  }
  setIcon(icon);
}

void TViewButton::mousePressEvent(QMouseEvent *e) {
  QToolButton::mousePressEvent(e);
  // Every mouse button reaches the panel; only the left one holds the button down.
  if (panel_) panel_->ViewButtonDown(index_, e->button(), e->modifiers());
  // Only auto-repeat buttons start the timer, and only for the left mouse button. Other mouse
  // buttons still reach the panel above.
  if (autoRepeat_ && e->button() == Qt::LeftButton) {
    // The timer is created on the first such press and reused after that. As a child of the
    // button, it is destroyed with it.
    if (!repeatTimer_) {
      repeatTimer_ = new QTimer(this);
      QObject::connect(repeatTimer_, &QTimer::timeout, this, [this] { RepeatTick(); });
    }
    // Each press restarts the timer with the long first delay.
    repeatTimer_->setInterval(kRepeatFirstMs);
    repeatTimer_->start();
  }
}

void TViewButton::mouseReleaseEvent(QMouseEvent *e) {
  QToolButton::mouseReleaseEvent(e);
  // Releasing the mouse stops the repeat. The timer survives for the next press.
  if (repeatTimer_) repeatTimer_->stop();
}

// The repeated click reaches only a click handler; the panel's actions run on the press. A
// failing click handler stops the repeat and is logged: nothing may leave a Qt handler.
void TViewButton::RepeatTick() {
  if (!repeatTimer_) return;
  // After the first tick the interval drops, so a held button clicks every 100 ms.
  repeatTimer_->setInterval(kRepeatNextMs);
  if (!isDown()) return; // held: Qt keeps the mouse with the pressed button
  try {
    emit clicked(isChecked());
  } catch (const std::exception &ex) {
    repeatTimer_->stop();
    core::LogLine(std::string("View button repeat stopped: ") + ex.what());
  } catch (...) {
    repeatTimer_->stop();
    core::LogLine("View button repeat stopped");
  }
}

void TViewButton::paintEvent(QPaintEvent *e) {
  QToolButton::paintEvent(e);
  // The rectangle is drawn only while the panel itself has focus and this button is the panel's
  // FocusedButton.
  if (!panel_ || !panel_->hasFocus() || panel_->FocusedButton() != index_) return;
  QPainter painter(this);
  QRect r = rect().adjusted(3, 3, -4, -4);
  // While the button is down, the rectangle shifts one pixel right and down.
  if (IsDown()) r.translate(1, 1);
  painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
  painter.drawRect(r);
}

// ---- TGlTrackBar

TGlTrackBar::TGlTrackBar(int index, QWidget *parent) : QSlider(Qt::Horizontal, parent), index_(index) {
  setTickPosition(QSlider::NoTicks);
  // Like the buttons, the trackbars leave focus with the panel.
  setFocusPolicy(Qt::NoFocus);
}

// ---- TBvDrivePanel

TBvDrivePanel::TBvDrivePanel(QWidget *parent) : QFrame(parent) {
  setAutoFillBackground(true);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  ownedScene_ = std::make_unique<TOJO>();
  // scene_ starts as the owned scene, but SetTJComp can point it elsewhere. ownedScene_ remains
  // the scene this panel cleans up.
  scene_ = ownedScene_.get();
  scene_->ClearScene();
  // This registration lets OwnerOf find the panel from its scene.
  Owners()[scene_] = this;
  // The scene reports its mode as a number: 1 puts down dsha, 2 puts down dren, and anything else
  // puts down dnor.
  scene_->OnModeButton = [this](int mode) {
    PutDown(mode == 1 ? TViewBtn::dsha : mode == 2 ? TViewBtn::dren : TViewBtn::dnor);
  };
  // The controls must exist before SyncTrackBars copies the scene's lights into them. dnor then
  // starts down in the display group.
  BuildControls(true);
  SyncTrackBars();
  PutDown(TViewBtn::dnor);
}

TBvDrivePanel::~TBvDrivePanel() {
  // The drawing panel is unlinked only if it still points at this panel.
  if (drawPanel_ && drawPanel_->DriveLink() == this) drawPanel_->SetDriveLink(nullptr);
  // The GL callbacks capture this panel, so they are cleared before it goes. They are installed
  // only where a renderer was made, in AttachDrawPanel.
  if (auto *gl = GlComp(); gl && renderer_) {
    gl->OnGLInit = nullptr;
    gl->OnGLDraw = nullptr;
    gl->OnGLFrontDraw = nullptr;
    gl->OnResize = nullptr;
  }
  if (renderer_) renderer_->Release();
  renderer_.reset();
  if (ownedScene_) {
    // DrawCommandScene is cleared if it points at the scene about to be destroyed.
    if (DrawCommandScene() == ownedScene_.get()) DrawCommandScene() = nullptr;
    Owners().erase(ownedScene_.get());
    ownedScene_->OnModeButton = nullptr;
    // The scene drops its panel binding, because the binding lives in this object as binding_.
    ownedScene_->AttachPanel(nullptr, 0, 0);
  }
  ownedScene_.reset();
}

TBvDrivePanel *TBvDrivePanel::OwnerOf(const TOJO *scene) {
  auto it = Owners().find(scene);
  return it == Owners().end() ? nullptr : it->second;
}

void TBvDrivePanel::SetTopDistance(int value) {
  // Controls move by the difference from the old distance instead of being laid out again. For
  // example, going from 2 to 10 shifts every button and trackbar 8 pixels down.
  const int delta = value - topDistance_;
  for (auto *b : buttons_)
    if (b) b->move(b->x(), b->y() + delta);
  for (auto *t : tracks_)
    if (t) t->move(t->x(), t->y() + delta);
  topDistance_ = value;
}

void TBvDrivePanel::SetLeftDistance(int value) {
  const int delta = value - leftDistance_;
  for (auto *b : buttons_)
    if (b) b->move(b->x() + delta, b->y());
  for (auto *t : tracks_)
    if (t) t->move(t->x() + delta, t->y());
  leftDistance_ = value;
}

void TBvDrivePanel::SetVisBtnSize(int value) {
  visBtnSize_ = value;
  // A size change re-places and reloads the glyphs of the existing controls without creating new
  // ones.
  BuildControls(false);
}

void TBvDrivePanel::SetVisTckxSize(int value) {
  visTckxSize_ = value;
  BuildControls(false);
}

void TBvDrivePanel::SetVisTckySize(int value) {
  visTckySize_ = value;
  BuildControls(false);
}

void TBvDrivePanel::SetVisTckSlider(int value) {
  visTckSlider_ = value;
  BuildControls(false);
}

void TBvDrivePanel::SetVisibleButtons(TViewButtonSet set) {
  // Bits beyond the eighteen buttons are masked off. Bit i shows or hides button i.
  visibleButtons_ = set & kAllViewButtons;
  for (int i = 0; i < kViewButtonCount; ++i)
    if (buttons_[i]) buttons_[i]->setVisible((visibleButtons_ >> i) & 1u);
  update();
}

void TBvDrivePanel::SetVisibleTracks(TTrackButtonSet set) {
  // Only the low three bits count, one per trackbar.
  visibleTracks_ = set & kAllTrackBars;
  for (int j = 0; j < kTrackBarCount; ++j)
    if (tracks_[j]) tracks_[j]->setVisible((visibleTracks_ >> j) & 1u);
  update();
}

graphics::TBvOglPanel *TBvDrivePanel::GlComp() const { return glComp_.data(); }

void TBvDrivePanel::SetGlComp(graphics::TBvOglPanel *panel) { glComp_ = panel; }

void TBvDrivePanel::SetTJComp(TOJO *scene) { scene_ = scene; }

void TBvDrivePanel::SetFocusedButton(int index) {
  focusedButton_ = index;
  // The panel and every button repaint, so the old focused button erases its rectangle and the new
  // one draws it.
  update();
  for (auto *b : buttons_)
    if (b) b->update();
}

void TBvDrivePanel::focusInEvent(QFocusEvent *e) {
  QFrame::focusInEvent(e);
  // Only the focused button's drawing depends on the panel's focus, so only it repaints.
  if (focusedButton_ >= 0 && focusedButton_ < kViewButtonCount && buttons_[focusedButton_])
    buttons_[focusedButton_]->update();
}

void TBvDrivePanel::focusOutEvent(QFocusEvent *e) {
  QFrame::focusOutEvent(e);
  if (focusedButton_ >= 0 && focusedButton_ < kViewButtonCount && buttons_[focusedButton_])
    buttons_[focusedButton_]->update();
}

void TBvDrivePanel::SetButtonHandler(TViewBtn button, TViewHandler handler) {
  handlers_[static_cast<int>(button)] = std::move(handler);
}

void TBvDrivePanel::BuildControls(bool create) {
  // s is both the grid step and each button's width and height.
  const int s = visBtnSize_, L = leftDistance_, T = topDistance_;
  for (int i = 0; i < kViewButtonCount; ++i) {
    TViewButton *button = buttons_[i];
    // With create, new controls are made. Without it, a missing button means no controls exist
    // yet, and the whole rebuild stops.
    if (create) {
      button = new TViewButton(i, this);
    } else if (!button) {
      return;
    }
    button->setVisible((visibleButtons_ >> i) & 1u);
    button->setEnabled(true);
    // The buttons from dnor onward (dnor, dsha and dren) form the display group.
    if (i >= static_cast<int>(TViewBtn::dnor)) button->SetGroupIndex(kDisplayGroup);
    const TButtonRow &row = kRows[i];
    // For example, with s 14, L 2 and T 2, the dzoo row (column 0, row 3, extra 5) lands at (2,
    // 49) as a 14x14 square.
    button->setGeometry(L + row.column * s, T + row.row * s + row.extra, s, s);
    // A failed glyph load leaves the button without glyph.
    const int glyph = s < 16 ? row.smallGlyph : row.largeGlyph;
    QImage strip;
    // On failure the image is reset to null, whatever the loader left in it, so SetGlyphStrip sets
    // an empty icon.
    if (!resources::LoadResourceBitmap(&strip, glyph)) strip = QImage();
    button->SetGlyphStrip(strip, glyph);
    buttons_[i] = button;
  }
  for (int j = 0; j < kTrackBarCount; ++j) {
    TGlTrackBar *track = tracks_[j];
    if (create) {
      track = new TGlTrackBar(j, this);
      // Only new trackbars are connected, so a rebuild without create adds no second connection.
      // Each lambda captures its own j.
      QObject::connect(track, &QSlider::valueChanged, this, [this, j](int) { TrackBarChange(j); });
    } else if (!track) {
      return;
    }
    // Signals are blocked while the style, range and value are set, so the setup never reaches
    // TrackBarChange or the scene.
    const QSignalBlocker quiet(track);
    track->setVisible((visibleTracks_ >> j) & 1u);
    // Qt's slider has no thumb length: a style sheet gives the handle its width (with a groove,
    // which a styled handle needs).
    track->setStyleSheet(QString("QSlider::groove:horizontal { height: 4px; background: palette(mid); }"
                                 " QSlider::handle:horizontal { width: %1px; margin: -6px 0;"
                                 " background: palette(button); border: 1px solid palette(dark); }")
                             .arg(visTckSlider_));
    // The first trackbar runs from 8 to 20 and the others from 1 to 20. Each starts at 16 until
    // SyncTrackBars reads the scene.
    track->setRange(j == 0 ? 8 : 1, 20);
    track->setTickPosition(QSlider::NoTicks);
    track->setValue(16);
    // The trackbars stack below the buttons. For example, with s 14 and T 2, trackbar 0 sits at y
    // = 2 + 84 + 7 + 3 = 96.
    track->setGeometry(L, T + (6 + j) * s + s / 2 + 3, visTckxSize_, visTckySize_);
    tracks_[j] = track;
  }
  SetHints();
  // The auto-repeat flags and mode group are reapplied on every build, after the loop set the
  // display group.
  for (TViewBtn b :
       {TViewBtn::dzoo, TViewBtn::dzmt, TViewBtn::dpan, TViewBtn::dnor, TViewBtn::dsha, TViewBtn::dren})
    Button(b)->SetAutoRepeatFlag(true);
  // These five buttons form the mode group, where at most one is down and a down button can go up.
  for (TViewBtn b : {TViewBtn::dzoo, TViewBtn::dpan, TViewBtn::dpanrt, TViewBtn::dzoomrt, TViewBtn::dorbit})
    Button(b)->SetGroupIndex(kModeGroup);
}

void TBvDrivePanel::SetHints() {
  for (auto *b : buttons_)
    if (b) b->setToolTip(QString());
  for (int i = 0; i < kViewButtonCount; ++i) {
    if (!buttons_[i]) continue;
    const TButtonRow &row = kRows[i];
    // A nonzero hintText selects a text from the text table. Otherwise the row's literal hint is
    // used, for example "90°" for d090.
    const std::string text = row.hintText ? core::TradText(row.hintText) : std::string(row.hint);
    buttons_[i]->setToolTip(platform::PlainToolTip(QString::fromStdString(text)));
  }
  // Trackbar j takes the text numbered kDiffuseLightText + j.
  for (int j = 0; j < kTrackBarCount; ++j)
    if (tracks_[j])
      tracks_[j]->setToolTip(
          platform::PlainToolTip(QString::fromStdString(core::TradText(kDiffuseLightText + j))));
}

void TBvDrivePanel::SyncTrackBars() {
  if (!scene_) return;
  double values[3];
  // GetLights fills the three light values in trackbar order.
  scene_->GetLights(values[0], values[1], values[2]);
  for (int j = 0; j < kTrackBarCount; ++j) {
    TGlTrackBar *track = tracks_[j];
    if (!track) continue;
    double v = values[j];
    // Values below the minimum are raised to it here. Values above the maximum are clamped by
    // QSlider::setValue.
    if (v < track->minimum()) v = track->minimum();
    // Blocking signals keeps the sync from writing the same value back through TrackBarChange.
    const QSignalBlocker quiet(track);
    // The value is rounded to the nearest step, so 12.6 becomes 13.
    track->setValue(static_cast<int>(std::lround(v)));
  }
}

void TBvDrivePanel::AttachDrawPanel(graphics::TBvDrawPanel *panel) {
  // The old drawing panel is unlinked only if it differs from the new one and still links here.
  if (drawPanel_ && drawPanel_ != panel && drawPanel_->DriveLink() == this) drawPanel_->SetDriveLink(nullptr);
  drawPanel_ = panel;
  if (!panel) return;
  graphics::TBvOglPanel *gl = panel->GLPanel();
  SetGlComp(gl);
  panel->SetDriveLink(this);
  // Without a scene or GL panel the link is kept, but no renderer is made.
  if (!scene_ || !gl) return;
  // A previous renderer releases its resources before it is replaced.
  if (renderer_) renderer_->Release();
  renderer_ = std::make_unique<TSceneRenderer>(*scene_, gl);
  BindRendering(*renderer_, *gl);
  // The kept image lives in the panel's context: it is freed while that context still exists
  // (the panel's destruction or a new context); the quadrics come back with the next init.
  gl->OnGLInit = [this, init = gl->OnGLInit](graphics::TBvOglPanel *sender) {
    if (init) init(sender);
    QObject::disconnect(contextGone_);
    if (QOpenGLContext *context = sender->context())
      contextGone_ = QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        if (renderer_) renderer_->Release();
      });
  };
  // The scene is bound with the GL panel's current size. OnResize repeats this so the viewport
  // follows the panel.
  scene3d::AttachPanel(*scene_, binding_, gl);
  gl->OnResize = [this](graphics::TBvOglPanel *) { SceneResized(); };
}

void TBvDrivePanel::SceneResized() {
  if (scene_ && GlComp()) scene3d::AttachPanel(*scene_, binding_, GlComp());
}

void TBvDrivePanel::Redraw() {
  if (auto *gl = GlComp()) {
    // Exceptions from a redraw are dropped here, so the calling button or trackbar action still
    // completes.
    try {
      gl->Redraw();
    } catch (...) {
    }
  }
}

void TBvDrivePanel::PutDown(TViewBtn button) {
  if (TViewButton *b = Button(button)) b->SetDown(true);
}

void TBvDrivePanel::ApplyViewPreset(int preset) {
  if (!scene_ || !GlComp()) return;
  // The trackball rotation and arcball are reset before the preset, so each preset starts from an
  // unrotated view. Any orbit then ends, and the view is fitted.
  scene_->TrackballQuaternion = geometry::MATH_Trackball(0, 0, 0, 0, 0);
  scene_->Trackball.fill(geometry::MATH_IdentityMatrixF());
  scene_->ResetArcball();
  scene_->SetViewPreset(preset);
  scene_->EndOrbit();
  scene_->FitView();
  Redraw();
  try {
    GlComp()->setFocus();
  } catch (...) {
  }
}

void TBvDrivePanel::ZoomAll() {
  if (!scene_) return;
  scene_->FitView();
  Redraw();
}

void TBvDrivePanel::ToggleShading() {
  if (!scene_) return;
  // Each press switches between coloured and grey shading.
  if (scene_->IsShadedColour())
    scene_->SetGreyShadedMode();
  else
    scene_->SetShadedMode();
  Redraw();
  // dsha goes down in the display group whichever shading was chosen.
  PutDown(TViewBtn::dsha);
}

void TBvDrivePanel::SetWireframe() {
  if (!scene_) return;
  scene_->SetWireframeMode();
  Redraw();
  PutDown(TViewBtn::dnor);
}

void TBvDrivePanel::SetRendered() {
  if (!scene_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  scene_->SetRenderedMode();
  Redraw();
  // The cursor is restored only if the top override is still a wait cursor, so a different
  // override set during rendering is left in place.
  if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)
    QApplication::restoreOverrideCursor();
  PutDown(TViewBtn::dren);
}

void TBvDrivePanel::RunBuiltInAction(TViewBtn button, bool ctrl) {
  // Rows with a preset (dhig and the eight angle buttons) apply it, with Ctrl choosing ctrlPreset.
  // For example, Ctrl on d180 applies 16.
  const TButtonRow &row = kRows[static_cast<int>(button)];
  if (row.preset >= 0) {
    ApplyViewPreset(ctrl ? row.ctrlPreset : row.preset);
    return;
  }
  switch (button) {
  case TViewBtn::dzmt:
    ZoomAll();
    break;
  case TViewBtn::dnor:
    SetWireframe();
    break;
  case TViewBtn::dsha:
    ToggleShading();
    break;
  case TViewBtn::dren:
    SetRendered();
    break;
  // The mode buttons need no action here, because being down is their meaning.
  default: // the mode buttons: being down is their meaning
    break;
  }
}

void TBvDrivePanel::ViewButtonDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift) {
  if (index < 0 || index >= kViewButtonCount) return;
  const auto vbutton = static_cast<TViewBtn>(index);
  // Actions run only when both a GL panel and a scene exist. OnMouseDown is called in every case.
  if (GlComp() && scene_) {
    // A registered handler replaces the built-in action completely, presets included.
    if (handlers_[index])
      handlers_[index](this);
    else
      RunBuiltInAction(vbutton, shift.testFlag(Qt::ControlModifier));
  }
  if (OnMouseDown) OnMouseDown(this, button, shift, vbutton);
}

void TBvDrivePanel::TrackBarChange(int index) {
  if (!GlComp() || !scene_ || index < 0 || index >= kTrackBarCount || !tracks_[index]) return;
  double values[3];
  scene_->GetLights(values[0], values[1], values[2]);
  const double position = tracks_[index]->value();
  // A position that matches the scene's value within 0.00001 is skipped, so no redraw follows.
  if (std::fabs(position - values[index]) <= 0.00001) return;
  // Only the moved trackbar's slot carries a value, and the others are passed as -1. For example,
  // moving trackbar 1 to 12 calls SetLights(-1, 12, -1).
  double set[3] = {-1, -1, -1};
  set[index] = position;
  scene_->SetLights(set[0], set[1], set[2]);
  scene_->SetRedrawNeeded(true);
  Redraw();
}

void TBvDrivePanel::PressPanRT() {
  if (scene_ && GlComp()) PutDown(TViewBtn::dpanrt);
}

void TBvDrivePanel::PressZoomRT(int zoomStep) {
  if (!scene_ || !GlComp()) return;
  PutDown(TViewBtn::dzoomrt);
  // GetZoomStep returns this step until ReleaseButtons resets it to 0.
  zoomStep_ = zoomStep;
}

void TBvDrivePanel::ReleaseButtons() {
  // SetDown(false) lifts only mode-group buttons, so the display button that is down stays down.
  for (auto *b : buttons_)
    if (b) b->SetDown(false);
  zoomStep_ = 0;
}

graphics::TViewBtn TBvDrivePanel::PressedModeButton() const {
  using G = graphics::TViewBtn;
  // The two TViewBtn enums are separate types, so each button is paired by name. The first pair
  // found down wins, and none down gives None.
  const std::pair<TViewBtn, G> modes[] = {{TViewBtn::dzoo, G::dzoo},       {TViewBtn::dzmt, G::dzmt},
                                          {TViewBtn::dpan, G::dpan},       {TViewBtn::dpanrt, G::dpanrt},
                                          {TViewBtn::dzoomrt, G::dzoomrt}, {TViewBtn::dorbit, G::dorbit}};
  for (const auto &[mine, theirs] : modes)
    if (Button(mine) && Button(mine)->IsDown()) return theirs;
  return G::None;
}

bool TBvDrivePanel::CreateOutlineFont(graphics::TBvOglPanel *panel) {
  return renderer_ ? renderer_->CreateOutlineFont(panel) : false;
}

void TBvDrivePanel::InitTessellator() {
  if (renderer_) renderer_->InitTessellator();
}

void TBvDrivePanel::CreateQuadrics() {
  if (renderer_) renderer_->CreateQuadrics();
}

bool TBvDrivePanel::GetViewWorldWindow(double &x1, double &y1, double &x2, double &y2) {
  return scene_ ? scene_->GetViewWorldWindow(x1, y1, x2, y2) : false;
}

} // namespace fendrel::scene3d
