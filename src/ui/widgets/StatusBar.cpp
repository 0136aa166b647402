#include "ui/widgets/StatusBar.h"

#include "platform/qt/PlainText.h"

#include <QLabel>

namespace fendrel::ui {

TStatusBar::TStatusBar(QWidget *parent, int panelCount) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  // The panels show names of files and folders and the catalogue's texts, as they stand.
  simple_ = platform::NewPlainLabel(this);
  simple_->setMinimumHeight(simple_->fontMetrics().height());
  simple_->hide();
  addWidget(simple_, 1);
  SetPanelCount(panelCount);
}

void TStatusBar::SetPanelCount(int count) {
  while (static_cast<int>(panels_.size()) > count) {
    delete panels_.back();
    panels_.pop_back();
  }
  while (static_cast<int>(panels_.size()) < count) {
    auto *label = platform::NewPlainLabel(this);
    // An empty label asks for no height: the bar would grow with the first text and shrink
    // the windows above it. It has its text's height from the start.
    label->setMinimumHeight(label->fontMetrics().height());
    label->setVisible(!simplePanel_);
    addWidget(label, 1);
    panels_.push_back(label);
  }
}

std::string TStatusBar::PanelText(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  return panels_[index]->text().toStdString();
}

void TStatusBar::SetSimplePanel(bool simple) {
  simplePanel_ = simple;
  simple_->setVisible(simple);
  for (auto *label : panels_)
    label->setVisible(!simple);
}

void TStatusBar::SetSimpleText(const std::string &text) {
  simpleText_ = text;
  simple_->setText(QString::fromStdString(text));
}

bool TStatusBar::SetPanelText(int index, const std::string &text) {
  if (index < 0 || index >= PanelCount()) return false;
  panels_[index]->setText(QString::fromStdString(text));
  return true;
}

} // namespace fendrel::ui
