#include "ui/PromptDlgConf.h"

namespace fendrel::ui {

namespace {
TPromptDlgConf* g_instance = nullptr;
}

TPromptDlgConf::TPromptDlgConf(QWidget* parent) : QDialog(parent) {
  setObjectName("PromptDlgConf");
  g_instance = this;
}

TPromptDlgConf* PromptDlgConf() { return g_instance; }

} // namespace fendrel::ui
