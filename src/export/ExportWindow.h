// What the lighting-design export reads from and writes to the main window: the bounding box
// of the 3-D scene captured before an export starts, the body code of the luminaire shown, and
// the export log (a list of lines in a panel of the window). The main window implements it and
// registers itself while it exists; tests register a plain one. Without a window the export
// works on zero sizes and an empty body code, and its log lines are dropped.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace fendrel::dlx {

// A node of the attribute tree met going up from the selected one: its level (0 = root) and
// the record it carries.
struct TExportTreeNode {
  int level = 0;
  std::string aggregateCode; // empty for a node without aggregate
  int attribute = 0;         // 1-based; 0 for a node without attribute
  std::string caption;
  std::string parentCaption;
};

class IExportWindow {
public:
  virtual ~IExportWindow() = default;
  // xmin, ymin, zmin, xmax, ymax, zmax in millimetres.
  virtual std::array<double, 6> SceneBox() const = 0;
  virtual std::string BodyCode() const = 0;
  // The export name chosen for a rule-based aggregate rewrites the body code and line value.
  virtual void SetBodyCode(const std::string &) {}
  virtual std::string LineValue() const { return {}; }
  virtual void SetLineValue(const std::string &) {}
  virtual std::string BodyKindCode() const { return {}; }
  // Whether global angle a acts on an enabled element (set by the composition rebuild).
  virtual bool AngleInUse(int /*a*/) const { return false; }
  // The catalogue language number of the user texts.
  virtual int LanguageNumber() const { return 1; }
  // From the selected attribute-tree node up through its parents while each carries a record.
  virtual std::vector<TExportTreeNode> SelectedNodePath() const { return {}; }
  // Shows the technical description's lines in the window's description list.
  virtual void ShowDescriptionLines(const std::vector<std::string> & /*lines*/) {}

  // The export log: empty the list and hide its panel; append a line (UTF-8), select it and
  // show the panel; widen the list's horizontal extent to its widest line + 20 pixels.
  virtual void ClearLog() = 0;
  virtual void AppendLogLine(const std::string &line) = 0;
  virtual void AdjustLogExtent() = 0;
};

// The registered window; null while none exists.
IExportWindow *ExportWindow();
void SetExportWindow(IExportWindow *window);

} // namespace fendrel::dlx
