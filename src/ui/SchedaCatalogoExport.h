// The main window as the lighting-design export sees it: the scene box captured before an
// export, the body code of the luminaire shown, and the export log on the list LogLst in the
// panel paLog. The window owns one while it exists and registers it with the export
// (dlx::SetExportWindow); its destruction takes the registration back.
#pragma once

#include "export/ExportWindow.h"

class QListWidget;
class QWidget;

namespace fendrel::ui {

class TSchedaCatalogo;

class TSchedaCatalogoExportWindow : public dlx::IExportWindow {
public:
  TSchedaCatalogoExportWindow(TSchedaCatalogo &window, QWidget *logPanel, QListWidget *logList);
  ~TSchedaCatalogoExportWindow() override;
  TSchedaCatalogoExportWindow(const TSchedaCatalogoExportWindow &) = delete;
  TSchedaCatalogoExportWindow &operator=(const TSchedaCatalogoExportWindow &) = delete;

  std::array<double, 6> SceneBox() const override;
  std::string BodyCode() const override;
  void SetBodyCode(const std::string &code) override;
  std::string LineValue() const override;
  void SetLineValue(const std::string &value) override;
  std::string BodyKindCode() const override;
  bool AngleInUse(int a) const override;
  int LanguageNumber() const override;
  std::vector<dlx::TExportTreeNode> SelectedNodePath() const override;
  void ShowDescriptionLines(const std::vector<std::string> &lines) override;
  void ClearLog() override;
  void AppendLogLine(const std::string &line) override;
  void AdjustLogExtent() override;

  // The log list's horizontal scroll extent as last set; a clear keeps it until the next line.
  int LogExtent() const { return logExtent_; }

private:
  TSchedaCatalogo &window_;
  QWidget *logPanel_;
  QListWidget *logList_;
  int logExtent_ = 0;
};

} // namespace fendrel::ui
