/*
 * Lets the graphics layer ask a QWidget for its client rectangle and screen origin, and ask it to
 * repaint. GrControlFor hands out the widget's existing adapter child or makes one.
 */
#include "ui/widgets/GrWidgetControl.h"

#include <QWidget>

namespace fendrel::ui {

TGrWidgetControl::TGrWidgetControl(QWidget *widget) : QObject(widget), widget_(widget) {
  setObjectName(QStringLiteral("GrWidgetControl"));
}

graphics::TGrRect TGrWidgetControl::GrClientRect() const {
  if (!widget_) return {};
  QRect r = widget_->rect();
  // QRect's right and bottom are inclusive, so a widget 100 pixels wide gives left 0 and right 99.
  return {r.left(), r.top(), r.right(), r.bottom()};
}

graphics::TGrPoint TGrWidgetControl::GrClientOrigin() const {
  if (!widget_) return {};
  QPoint p = widget_->mapToGlobal(QPoint(0, 0));
  return {p.x(), p.y()};
}

void TGrWidgetControl::GrRequestRepaint() {
  if (widget_) widget_->update();
}

TGrWidgetControl *GrControlFor(QWidget *widget) {
  if (!widget) return nullptr;
  auto *existing = widget->findChild<TGrWidgetControl *>(QString(), Qt::FindDirectChildrenOnly);
  return existing ? existing : new TGrWidgetControl(widget);
}

} // namespace fendrel::ui
