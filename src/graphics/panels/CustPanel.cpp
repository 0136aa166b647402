/*
 * Paints the frame first, then runs OnPaint so the caller's drawing lands on top.
 */
#include "graphics/panels/CustPanel.h"

namespace fendrel::graphics {

TBvCustPanel::TBvCustPanel(QWidget *parent) : TBvCustPanelOf<QFrame>(parent) {}

void TBvCustPanel::paintEvent(QPaintEvent *event) {
  QFrame::paintEvent(event);
  FireOnPaint();
}

} // namespace fendrel::graphics
