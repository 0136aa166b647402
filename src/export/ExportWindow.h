// What the lighting-design export reads from the main window: the bounding box of the 3-D
// scene captured before an export starts and the body code of the luminaire shown. The main
// window implements it and registers itself while it exists; tests register a plain one.
// Without a window the export works on zero sizes and an empty body code.
#pragma once

#include <array>
#include <string>

namespace fendrel::dlx {

class IExportWindow {
public:
  virtual ~IExportWindow() = default;
  // xmin, ymin, zmin, xmax, ymax, zmax in millimetres.
  virtual std::array<double, 6> SceneBox() const = 0;
  virtual std::string BodyCode() const = 0;
};

// The registered window; null while none exists.
IExportWindow *ExportWindow();
void SetExportWindow(IExportWindow *window);

} // namespace fendrel::dlx
