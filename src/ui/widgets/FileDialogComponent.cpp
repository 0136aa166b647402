/*
 * Keeps a form's file-dialog settings (object name and accept mode) and builds the QFileDialog
 * only on first request, passing later mode changes on to a dialog that already exists.
 */
#include "ui/widgets/FileDialogComponent.h"

namespace fendrel::ui {

TFileDialogComponent::TFileDialogComponent(QWidget *owner, const QString &name, QFileDialog::AcceptMode mode)
    : QObject(owner), owner_(owner), mode_(mode) {
  setObjectName(name);
}

void TFileDialogComponent::SetAcceptMode(QFileDialog::AcceptMode mode) {
  mode_ = mode;
  if (dialog_) dialog_->setAcceptMode(mode);
}

QFileDialog *TFileDialogComponent::Dialog() {
  // A destroyed dialog leaves the QPointer null, so the next call builds a new one.
  if (!dialog_) {
    dialog_ = new QFileDialog(owner_);
    dialog_->setObjectName(objectName() + QStringLiteral("Dialog"));
    dialog_->setAcceptMode(mode_);
  }
  return dialog_;
}

} // namespace fendrel::ui
