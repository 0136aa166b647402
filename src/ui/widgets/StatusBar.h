// The forms' status bar: numbered text panels, or a single simple text when SimplePanel is
// set (the "StatShort" bars). The kernel's status messages reach it through IGrStatusBar;
// a panel index beyond the panels fails the attempt and nothing is raised.
#pragma once

#include "graphics/painter/StatusMessages.h"

#include <QStatusBar>

#include <string>
#include <vector>

class QLabel;

namespace fendrel::ui {

class TStatusBar : public QStatusBar, public graphics::IGrStatusBar {
  Q_OBJECT
public:
  explicit TStatusBar(QWidget *parent = nullptr, int panelCount = 0);

  void SetPanelCount(int count);
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  std::string PanelText(int index) const;

  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool simple);
  std::string SimpleText() const { return simpleText_; }

  void SetSimpleText(const std::string &text) override;
  bool SetPanelText(int index, const std::string &text) override;

private:
  std::vector<QLabel *> panels_;
  QLabel *simple_ = nullptr;
  bool simplePanel_ = false;
  std::string simpleText_;
};

} // namespace fendrel::ui
