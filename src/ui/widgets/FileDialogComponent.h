// A form's file dialog as a non-visual component, the way the form designer keeps one: the
// component (named, owned by the form, with its accept mode) exists with the form, and the
// QFileDialog itself (its widgets, file-system model and gatherer thread, some 25 ms) is
// made the first time it is asked for.
#pragma once

#include <QFileDialog>
#include <QObject>
#include <QPointer>

namespace fendrel::ui {

class TFileDialogComponent : public QObject {
public:
  TFileDialogComponent(QWidget *owner, const QString &name, QFileDialog::AcceptMode mode);

  QFileDialog::AcceptMode AcceptMode() const { return mode_; }
  void SetAcceptMode(QFileDialog::AcceptMode mode);
  // The dialog, a child of the owner with the component's accept mode; made at the first call.
  QFileDialog *Dialog();
  bool DialogMade() const { return !dialog_.isNull(); }

private:
  QWidget *owner_;
  QFileDialog::AcceptMode mode_;
  QPointer<QFileDialog> dialog_;
};

} // namespace fendrel::ui
