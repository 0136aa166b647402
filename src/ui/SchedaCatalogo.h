// The configurator's main window. Its creation starts the configurator (when both catalogue
// connections are up); closing it saves the settings and empties the working folder.
#pragma once

#include <QMainWindow>

#include <vector>

class QLabel;
class QTabWidget;
class QTreeWidget;

namespace fendrel::ui {

class TSchedaCatalogo : public QMainWindow {
  Q_OBJECT
public:
  explicit TSchedaCatalogo(QWidget* parent = nullptr);
  ~TSchedaCatalogo() override;

  void StartConfigurator();

  QTreeWidget* AttributeTreeView() const { return trViewAttrib; }
  QTreeWidget* ValueListView() const { return ltViewValori; }
  QTreeWidget* AngleListView() const { return ltViewAngoli; }

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void FormCreate();
  void FormClose();
  void BuildForm();
  void BuildConfiguratorViews();
  // The window and the controls whose layout the settings file keeps.
  std::vector<QWidget*> LayoutControls();

  QTabWidget* pc_zV_Conf = nullptr;
  QWidget* paMainConf = nullptr;
  QLabel* lbLoading = nullptr;
  // The attribute tree, the value list and the angle list (kept hidden).
  QTreeWidget* trViewAttrib = nullptr;
  QTreeWidget* ltViewValori = nullptr;
  QTreeWidget* ltViewAngoli = nullptr;
  bool closed_ = false;
};

// The window instance (set first thing in its creation).
TSchedaCatalogo* SchedaCatalogo();

} // namespace fendrel::ui
