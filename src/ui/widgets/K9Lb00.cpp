/*
 * Keeps an arrow glyph label, a sibling of the caption in the caption's parent, just left of and
 * above the caption whenever the caption moves, resizes or changes text, and folds or unfolds the
 * panel on each click. Folding stores PanelDad's height in savedHeight_, shrinks PanelDad to
 * PanelTitle's height and hides PanelSon. Unfolding gives that height back and sets savedHeight_
 * to zero, so a positive savedHeight_ is the folded state. A click does nothing until PanelTitle,
 * PanelDad and PanelSon are all set.
 */
#include "ui/widgets/K9Lb00.h"

#include "graphics/resources/ResourceBitmaps.h"
#include "platform/qt/PlainText.h"

#include <QImage>
#include <QLayout>
#include <QPixmap>

namespace fendrel::ui {

const QString TK9Lb00::kGlyphUnfolded = QString(QChar(0x25BC));
const QString TK9Lb00::kGlyphFolded = QString(QChar(0x25BA));

// The flag is stored as a dynamic property on the panel, so it needs no subclass; a null panel is
// ignored.
void SetClientAligned(QWidget *panel, bool on) {
  if (panel) panel->setProperty("fendrelClientAligned", on);
}

bool ClientAligned(const QWidget *panel) { return panel && panel->property("fendrelClientAligned").toBool(); }

TK9Lb00::TK9Lb00(QWidget *owner) : QLabel(owner) {
  // The caption is a group's name from the catalogue: shown as it stands.
  setTextFormat(Qt::PlainText);
  // Starts from the label's own font, so only family and size differ from it.
  fontS_ = font();
  fontS_.setFamily("Liberation Sans");
  fontS_.setPointSize(10);
  // The glyph is parented to the owner, not to this label, so it can sit left of the caption
  // outside the label's rectangle.
  glyph_ = platform::NewPlainLabel(owner);
  glyph_->setText(kGlyphUnfolded);
  glyph_->setFont(fontS_);
  glyph_->setAttribute(Qt::WA_TranslucentBackground);
  glyph_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  glyph_->setEnabled(true);
  PlaceGlyph();
}

TK9Lb00::~TK9Lb00() = default;

// Applies the font to the glyph again before returning it.
QFont TK9Lb00::FontS() {
  if (glyph_) glyph_->setFont(fontS_);
  return fontS_;
}

void TK9Lb00::SetFontS(const QFont &f) {
  fontS_ = f;
  if (glyph_) glyph_->setFont(f);
}

void TK9Lb00::PlaceGlyph() {
  if (!glyph_) return;
  // Hidden while the caption is empty or the caption itself is hidden.
  glyph_->setVisible(!text().isEmpty() && isVisibleTo(parentWidget()));
  // Follows the caption if it was moved to another parent after construction.
  if (glyph_->parentWidget() != parentWidget()) glyph_->setParent(parentWidget());
  glyph_->setFont(fontS_);
  glyph_->adjustSize();
  // For example, a caption at (100, 20) and 16 high with the default offsets puts the glyph at
  // (86, 18), 21 high and as wide as its size hint.
  glyph_->setGeometry(x() - IDistLeft, y() - IDistTop, glyph_->sizeHint().width(), height() + IExtraHeight);
  // The title picture is loaded again from the resources on every placement, but only when both
  // the label and a positive id are set.
  if (PanelTitleImage && PanelTitleImageId > 0) {
    QImage picture;
    if (resources::LoadResourceBitmap(&picture, PanelTitleImageId))
      PanelTitleImage->setPixmap(QPixmap::fromImage(picture));
  }
}

void TK9Lb00::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, width, height);
  PlaceGlyph();
}

void TK9Lb00::moveEvent(QMoveEvent *e) {
  QLabel::moveEvent(e);
  PlaceGlyph();
}

void TK9Lb00::resizeEvent(QResizeEvent *e) {
  QLabel::resizeEvent(e);
  PlaceGlyph();
}

void TK9Lb00::SetTextColour(QWidget *w, const QColor &c) {
  if (!w) return;
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

void TK9Lb00::enterEvent(QEnterEvent *e) {
  QLabel::enterEvent(e);
  SetTextColour(this, Qt::white);
  SetTextColour(glyph_, Qt::white);
  if (OnMouseEnterNotify) OnMouseEnterNotify();
}

void TK9Lb00::leaveEvent(QEvent *e) {
  QLabel::leaveEvent(e);
  SetTextColour(PanelTitle, Qt::black);
  // The caption takes the title's text colour, which the line above has just made black; it is
  // also black when there is no title.
  SetTextColour(this, PanelTitle ? PanelTitle->palette().color(QPalette::WindowText) : QColor(Qt::black));
  SetTextColour(glyph_, Qt::black);
  if (OnMouseLeaveNotify) OnMouseLeaveNotify();
}

void TK9Lb00::mousePressEvent(QMouseEvent *e) {
  QLabel::mousePressEvent(e);
  TogglePanel();
}

namespace {

// True only when the panel is managed by its parent's layout.
bool InLayout(const QWidget *panel) {
  const QWidget *parent = panel->parentWidget();
  return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget *>(panel)) >= 0;
}

} // namespace

void TK9Lb00::SetPanelHeight(QWidget *panel, int height, bool folding) {
  if (!InLayout(panel)) {
    panel->resize(panel->width(), height);
    return;
  }
  // A layout would give a resized panel its old height back on its next pass: the fold pins
  // the height, the unfold gives the panel its own limits again (a panel of fixed height
  // keeps being fixed, at its unfolded height).
  if (folding) {
    // Records the limits only on folding, so unfolding restores what the panel had before the
    // fold. For example, limits 0..QWIDGETSIZE_MAX and a title 24 high give a panel fixed at 24;
    // unfolding restores 0..QWIDGETSIZE_MAX and resizes the panel to its saved height.
    limits_ = {panel->minimumHeight(), panel->maximumHeight()};
    panel->setFixedHeight(height);
  } else if (limits_.first == limits_.second) {
    panel->setFixedHeight(height);
  } else {
    panel->setMinimumHeight(limits_.first);
    panel->setMaximumHeight(limits_.second);
    panel->resize(panel->width(), height);
  }
}

void TK9Lb00::SetCaption(const QString &caption) {
  setText(caption);
  PlaceGlyph();
}

void TK9Lb00::TogglePanel() {
  if (!glyph_ || !PanelTitle || !PanelDad || !PanelSon) return;
  // The splitter takes the freed height only for a client-aligned dad.
  const bool splitter = ClientAligned(PanelDad) && PanelSplitter;
  if (savedHeight_ <= 0) {
    savedHeight_ = PanelDad->height();
    // Read before the son is hidden, since that height is the amount given to the splitter.
    const int sonHeight = PanelSon->height();
    SetPanelHeight(PanelDad, PanelTitle->height(), true);
    PanelSon->hide();
    glyph_->setText(kGlyphFolded);
    if (splitter) {
      savedSplitHeight_ = PanelSplitter->height();
      // For example, a splitter 100 high and a son 150 high make the splitter 250 high.
      PanelSplitter->resize(PanelSplitter->width(), savedSplitHeight_ + sonHeight);
    }
  } else {
    // The splitter shrinks back before the dad grows again.
    if (splitter) PanelSplitter->resize(PanelSplitter->width(), savedSplitHeight_);
    SetPanelHeight(PanelDad, savedHeight_, false);
    savedHeight_ = 0;
    PanelSon->show();
    glyph_->setText(kGlyphUnfolded);
  }
}

} // namespace fendrel::ui
