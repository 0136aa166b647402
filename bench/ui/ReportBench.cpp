// The two reports of the main window on the demo FEN24RB configuration: building each preview
// (report 1's pages, the drawing report with its 3-D picture rendered anew) and writing each
// report as a PDF file. The window is made and composed once, outside the measure.
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "graphics/panels/GLSurfaceFormat.h"
#include "platform/Prompt.h"
#include "platform/ShellOpen.h"
#include "support/DisplayBenchMain.h"
#include "support/TempDir.h"
#include "ui/MainWindowDemo.h"
#include "ui/ReportExport.h"
#include "ui/SchedaCatalogo.h"
#include "ui/report/Report.h"
#include "ui/report/ReportPreview.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace fendrel;

struct TReportWindow {
  test::TempDir home;
  test::TMainWindowDemo demo;
  platform::ScriptedPrompt prompt;
  std::unique_ptr<platform::ScopedPrompt> promptGuard;
  std::unique_ptr<platform::ScopedShellOpenRecorder> opened;
  std::unique_ptr<ui::TSchedaCatalogo> window;
  bool ok = false;

  TReportWindow() {
    core::LogProc = [](const core::TLogLines &) {};
    std::string error;
    if (!demo.Open(home.Path(), 0, error)) return;
    promptGuard = std::make_unique<platform::ScopedPrompt>(prompt);
    opened = std::make_unique<platform::ScopedShellOpenRecorder>();
    // The luminaire's drawings, for the drawing report's picture.
    test::TMainWindowDemo::InstallSymbols(home.Path());
    window = std::make_unique<ui::TSchedaCatalogo>();
    core::ProgramSettings().Symbols = ".\\Symbols\\";
    window->show();
    QCoreApplication::processEvents();
    window->HandleConfiguratorMessage(ui::kCodeRebuild);
    // One message each attaches the preview events.
    window->HandleConfiguratorMessage(ui::kCodeReport1);
    window->HandleConfiguratorMessage(ui::kCodeDrawingReport);
    ok = true;
  }
  ~TReportWindow() {
    window.reset();
    opened.reset();
    promptGuard.reset();
    demo.Close();
  }
};

TReportWindow &Window() {
  return bench::SharedSetUp<TReportWindow>();
}

void BM_Preview(benchmark::State &state, bool drawing) {
  TReportWindow &w = Window();
  if (!w.ok) {
    state.SkipWithError("demo catalogue not available");
    return;
  }
  ui::report::TReport *report = drawing ? w.window->DrawingReport() : w.window->Report1();
  for (auto _ : state) {
    // The drawing report's preview handler renders the luminaire's picture each time.
    if (drawing) w.window->RepRisultatiTARSODrawPreview(*report);
    report->Preview();
    benchmark::DoNotOptimize(report->PageCount());
  }
  state.counters["pages"] = report->PageCount();
  if (drawing) {
    const QImage picture = report->findChild<ui::report::TReportImage *>("QRImage5")->Picture;
    long drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        drawn += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    state.counters["nonWhite"] = static_cast<double>(drawn);
  }
}

// The whole message, with its 200 ms pause before the preview.
void BM_PreviewMessage(benchmark::State &state, bool drawing) {
  TReportWindow &w = Window();
  if (!w.ok) {
    state.SkipWithError("demo catalogue not available");
    return;
  }
  for (auto _ : state)
    w.window->HandleConfiguratorMessage(drawing ? ui::kCodeDrawingReport : ui::kCodeReport1);
}

void BM_ExportPdf(benchmark::State &state, bool drawing) {
  TReportWindow &w = Window();
  if (!w.ok) {
    state.SkipWithError("demo catalogue not available");
    return;
  }
  w.window->SetCurrentExportReport(drawing ? w.window->DrawingReport() : w.window->Report1());
  const std::string file = (w.home.Path() / "report.pdf").string();
  for (auto _ : state)
    if (!ui::ExportReport(w.window.get(), ui::kExportWritePdf, file)) state.SkipWithError("export failed");
}

BENCHMARK_CAPTURE(BM_Preview, report1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Preview, drawing, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PreviewMessage, report1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PreviewMessage, drawing, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportPdf, report1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportPdf, drawing, true)->Unit(benchmark::kMillisecond);

} // namespace

// The drawing report's picture comes from the 3-D view's OpenGL rendering: the benchmark runs on
// a real display (Xvfb with Mesa's software renderer).
int main(int argc, char **argv) { return fendrel::bench::RunDisplayBenchmarks(argc, argv, "report"); }
