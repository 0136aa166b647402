// The configurator's information dialog; created by the entry point as the last form.
#pragma once

#include <QDialog>

namespace fendrel::ui {

class TPromptDlgConf : public QDialog {
  Q_OBJECT
public:
  explicit TPromptDlgConf(QWidget* parent = nullptr);
};

TPromptDlgConf* PromptDlgConf();

} // namespace fendrel::ui
