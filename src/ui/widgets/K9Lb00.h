// The caption label of a foldable panel's title bar: an arrow glyph beside the caption,
// white on mouse-over, and a click that folds or unfolds the panel. The main window's stacked
// panels use it; ControlLayout saves and restores its folded state.
#pragma once

#include <QFont>
#include <QLabel>
#include <QPointer>

#include <functional>
#include <utility>

class QImage;

namespace fendrel::ui {

// "Client-aligned": the folding panel fills what its neighbours leave, so a splitter neighbour
// takes the height it frees.
void SetClientAligned(QWidget *panel, bool on);
bool ClientAligned(const QWidget *panel);

class TK9Lb00 : public QLabel {
  Q_OBJECT
public:
  // The glyphs: down (unfolded) and right (folded).
  static const QString kGlyphUnfolded;
  static const QString kGlyphFolded;

  explicit TK9Lb00(QWidget *owner = nullptr);
  ~TK9Lb00() override;

  QFont FontS();
  void SetFontS(const QFont &font);

  QWidget *PanelTitle = nullptr;
  QWidget *PanelDad = nullptr;
  QWidget *PanelSon = nullptr;
  QWidget *PanelSplitter = nullptr;
  QLabel *PanelTitleImage = nullptr;
  int PanelTitleImageId = 0;
  int IExtraHeight = 5;
  int IDistTop = 2;
  int IDistLeft = 14;
  std::function<void()> OnMouseEnterNotify;
  std::function<void()> OnMouseLeaveNotify;

  void SetBounds(int left, int top, int width, int height);
  void TogglePanel();
  // The caption's text; the glyph shows while there is one.
  void SetCaption(const QString &caption);
  bool Folded() const { return savedHeight_ > 0; }

  QLabel *Glyph() const { return glyph_; }
  int SavedHeight() const { return savedHeight_; }
  int SavedSplitHeight() const { return savedSplitHeight_; }
  void SetSavedHeights(int dad, int splitter) {
    savedHeight_ = dad;
    savedSplitHeight_ = splitter;
  }

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;
  void moveEvent(QMoveEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

private:
  void PlaceGlyph();
  void SetPanelHeight(QWidget *panel, int height, bool folding);
  static void SetTextColour(QWidget *w, const QColor &c);

  QFont fontS_;
  QPointer<QLabel> glyph_;
  int savedHeight_ = 0;
  int savedSplitHeight_ = 0;
  std::pair<int, int> limits_{0, QWIDGETSIZE_MAX}; // PanelDad's height limits before the fold
};

} // namespace fendrel::ui
