// A repaint of the drawing panel's two rulers at zooms from a world 5e6 units across down to
// one of 1e-9 (the step each ruler takes bounds the ticks it draws), on a panel of the main
// window's size. Needs a display (Xvfb); the main is OglPanelBench.cpp's.
#include "graphics/painter/GraphicEnvironment.h"
#include "graphics/panels/DrawPanel.h"

#include <QApplication>
#include <QImage>
#include <QString>
#include <QWindow>

#include <benchmark/benchmark.h>

using namespace fendrel::graphics;

namespace {

constexpr double kExtents[] = {5e6, 100, 0.00002, 1e-9};

void BM_RulerRepaint(benchmark::State &state) {
  const double extent = kExtents[state.range(0)];
  InitGraphicEnvironment(nullptr, false); // the rulers' palettes, pens and fonts
  TBvDrawPanel panel;
  panel.ApplyDesignDefaults();
  panel.resize(1018, 647);
  panel.show();
  // A ruler paints nothing before its window shows on the display.
  while (!panel.windowHandle() || !panel.windowHandle()->isExposed())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QApplication::processEvents();
  panel.SetWorld(0, 0, extent, extent);
  // Rendered into an image, as a repaint renders it: a paint on the display could be held back
  // until the window system asks for it.
  for (auto _ : state) {
    QImage horizontal = panel.HorizontalRuler()->grab().toImage();
    QImage vertical = panel.VerticalRuler()->grab().toImage();
    benchmark::DoNotOptimize(horizontal.constBits());
    benchmark::DoNotOptimize(vertical.constBits());
  }
  state.SetLabel("extent " + QString::number(extent).toStdString());
}

} // namespace

BENCHMARK(BM_RulerRepaint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
