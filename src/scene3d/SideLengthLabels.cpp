#include "scene3d/SideLengthLabels.h"

#include "core/ProgramSettings.h"
#include "graphics/kernel/GrPalette.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/kernel/GrUnits.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "graphics/painter/GrPrimitives.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/model/OJO.h"
#include "scene3d/model/SideLabelPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fendrel::scene3d {

namespace {

// The label's text in a work buffer of the kernel's allocator, released on every path.
class TLabelBuffer {
public:
  explicit TLabelBuffer(const std::string &text) {
    if (graphics::SafeGetMem(memory_, text.size() + 1)) std::memcpy(memory_, text.c_str(), text.size() + 1);
  }
  ~TLabelBuffer() { graphics::SafeFreeMem(memory_); }
  TLabelBuffer(const TLabelBuffer &) = delete;
  TLabelBuffer &operator=(const TLabelBuffer &) = delete;
  bool Allocated() const { return memory_ != nullptr; }
  std::string Text() const { return static_cast<const char *>(memory_); }

private:
  void *memory_ = nullptr;
};

// On screen the kernel draws on the GL panel's after-draw painter while the label is drawn;
// the painter lives only for the after-draw event, so the canvas is unbound again after.
class TScreenCanvasBinding {
public:
  explicit TScreenCanvasBinding(graphics::TBvOglPanel *panel) : panel_(panel) {
    if (panel_) graphics::GrSelectCanvas(panel_->AfterDrawPainter(), panel_);
  }
  ~TScreenCanvasBinding() {
    if (panel_) graphics::GrSelectCanvas(nullptr, panel_);
  }
  TScreenCanvasBinding(const TScreenCanvasBinding &) = delete;
  TScreenCanvasBinding &operator=(const TScreenCanvasBinding &) = delete;

private:
  graphics::TBvOglPanel *panel_;
};

} // namespace

void DrawSideLengthLabels(bool printing, graphics::TBvDrawPanel *drawPanel, TBvDrivePanel *navPanel) {
  for (const TSideLengthLabel &label : SideLengthLabelPlacement())
    DrawSideLengthLabel(printing, drawPanel, navPanel, label.x, label.y, label.text);
}

void DrawSideLengthLabel(bool printing, graphics::TBvDrawPanel *drawPanel, TBvDrivePanel *navPanel, double x,
                         double y, const std::string &text) {
  graphics::TGrState *state = graphics::GrCurrentState();
  if (!state) return;
  state->printFaceName = "Tahoma";
  TOJO *scene = navPanel ? navPanel->TJComp() : nullptr;
  if (!scene || !drawPanel || !drawPanel->GLPanel()) return;
  const bool kernelPrinting = graphics::GrIsPrinting();
  if ((kernelPrinting && !printing) || !scene->IsWireframe()) return;

  int left = 0, top = 0, right = 0, bottom = 0;
  drawPanel->GetViewRect(left, top, right, bottom);
  double winX = 0, winY = 0, depth = 0;
  if (!scene->WorldToScreen(x, y, 0, winX, winY, depth)) return;
  graphics::TGrPoint p =
      graphics::GrClientToScreen(static_cast<int>(std::lrint(winX)), static_cast<int>(std::lrint(winY)));

  const int halfCell = graphics::GrCellsToPixelsX(0.5);
  p.x += halfCell;
  p.y -= halfCell;
  const double h = printing ? 0.8 : 2.0;
  const int width = graphics::GrCellsToPixelsX(h), height = graphics::GrCellsToPixelsY(h);
  // Kept inside the view by the whole text, not by one cell: a longer number pushed against
  // an edge would otherwise lose its last digits and read as another length.
  const graphics::TGrPoint extent = graphics::GrTextRGBExtent(height, width, text);
  const int textWidth = std::max(extent.x, width), textHeight = std::max(extent.y, height);
  if (p.x + textWidth > right) p.x = right - textWidth;
  if (p.x < left) p.x = left;
  if (p.y > bottom) p.y = bottom;
  if (p.y - textHeight < top) p.y = top + textHeight;

  TLabelBuffer buffer(text);
  if (!buffer.Allocated()) return;
  if (printing) {
    graphics::GrTextRGB(p.x, p.y, height, width, graphics::GrWhiteIndex, 0, 0, buffer.Text());
    return;
  }
  TScreenCanvasBinding binding(kernelPrinting ? nullptr : drawPanel->GLPanel());
  graphics::GrTextRGB(p.x, p.y, height, width, graphics::GrPaletteColor(graphics::GrWhiteIndex),
                      core::ProgramSettings().BackColor, 0, buffer.Text());
}

} // namespace fendrel::scene3d
