// A widget as the graphics kernel sees it: client rectangle, client origin on the screen and
// a repaint request. The main window hands its panels to the kernel through it; the adapter
// is a child of its widget and dies with it.
#pragma once

#include "graphics/kernel/GrControl.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace fendrel::ui {

class TGrWidgetControl : public QObject, public graphics::IGrControl {
  Q_OBJECT
public:
  explicit TGrWidgetControl(QWidget *widget);

  graphics::TGrRect GrClientRect() const override;
  graphics::TGrPoint GrClientOrigin() const override;
  void GrRequestRepaint() override;
  QObject *GrControlObject() override { return this; }

  QWidget *Widget() const { return widget_; }

private:
  QPointer<QWidget> widget_;
};

// The widget's adapter, made on first use.
TGrWidgetControl *GrControlFor(QWidget *widget);

} // namespace fendrel::ui
