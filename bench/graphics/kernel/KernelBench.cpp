// Speed of the graphics kernel: world-to-device conversion of 100,000 points (goal at most
// 2 ms), 10,000 primitives on a 1024 × 768 image (goal at most 20 ms) and 1,000 rotated texts
// with one font key (reported).
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "graphics/painter/GrAttributes.h"
#include "graphics/painter/GrPrimitives.h"
#include "graphics/painter/GraphicEnvironment.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <numbers>

using namespace fendrel::graphics;

namespace {

// Resets and allocates the graphics state, then targets the painter as a 1024 × 768 bitmap at 96
// dpi. The world window is 0–1000 by 0–750. Each benchmark calls this after creating its own image
// and painter.
void StartBitmap(QPainter &painter) {
  ResetGraphicsState();
  AllocateGraphicsState();
  CreateDefaultGdiObjects(false);
  GrSetOutputTarget(GrBitmap);
  GrSetBitmapGeometry(0, 0, 1024, 768, 96);
  GrSelectCanvas(&painter, nullptr);
  GrSetWorldWindow(0, 0, 1000, 750);
}

void BM_WorldToDevice100k(benchmark::State &state) {
  QImage image(1024, 768, QImage::Format_RGB32);
  QPainter painter(&image);
  StartBitmap(painter);
  for (auto _ : state) {
    long long sum = 0;
    // Points stay inside the world window: x = i % 1000 and y = (i·7) % 750. For example, i = 200
    // gives (200, 650).
    for (int i = 0; i < 100000; ++i) {
      int X = 0, Y = 0;
      GrWorldToDevice(i % 1000, (i * 7) % 750, X, Y);
      // The sum is passed to DoNotOptimize so that the conversions cannot be dropped as unused.
      sum += X + Y;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WorldToDevice100k)->Unit(benchmark::kMillisecond);

void BM_Primitives10k(benchmark::State &state) {
  QImage image(1024, 768, QImage::Format_RGB32);
  QPainter painter(&image);
  StartBitmap(painter);
  GrSetColor(12);
  for (auto _ : state) {
    // 2000 rounds of five primitives give the 10,000 primitives per iteration. y is capped below
    // 740, so y + 10 stays inside the 750-high world.
    for (int i = 0; i < 2000; ++i) {
      int x = (i * 37) % 1000, y = (i * 53) % 740;
      GrLine(x, y, x + 20, y + 10);
      GrCircle(x, y, 5, 5);
      GrRectangle(x, y, x + 12, y + 9, false);
      GrRectangle(x, y, x + 12, y + 9, true);
      GrMarker(x, y, 1 + i % 5);
    }
  }
}
BENCHMARK(BM_Primitives10k)->Unit(benchmark::kMillisecond);

void BM_TextRotated1k(benchmark::State &state) {
  QImage image(1024, 768, QImage::Format_RGB32);
  QPainter painter(&image);
  StartBitmap(painter);
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i)
      GrTextRotated(100 + i % 800, 100 + i % 600, 7, 14, GrBlackIndex, -1, std::numbers::pi / 2, "L 1200",
                    "Arial");
}
BENCHMARK(BM_TextRotated1k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  // The offscreen platform is used unless the caller chose one, so no display is needed. The
  // QGuiApplication must exist before any benchmark paints text onto a QImage.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
