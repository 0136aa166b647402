// The drawing view that every compile of a DXF drawing sets up as a temporary view named
// "DUMMY", with its work files; its first angle gives the compiler's plan-view flag. Set up
// and released by the compile driver (DxfCompiler.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace fendrel::dxf {

enum class TDrawingViewState : std::uint8_t { Free = 0, Active = 1, BeingDefined = 2 };

struct TDrawingView {
  std::string name;      // at most 8 characters
  double firstAngle = 0; // radians
  std::FILE *workStream = nullptr;
  TDrawingViewState state = TDrawingViewState::Free;

  TDrawingView() = default;
  TDrawingView(const TDrawingView &) = delete;
  TDrawingView &operator=(const TDrawingView &) = delete;
  ~TDrawingView();
};

// The view's work files: our own temporary folder + view name + ".TMP" or ".HLR".
std::filesystem::path DrawingViewWorkFile(const TDrawingView &view, std::string_view extension);

// Sets up the view: the name cut to 8 characters, the first angle stored in radians, the
// ".TMP" work file created (or emptied). On failure writes "DefinisciProiezioneProspettica:
// errore nella definizione di " + name into the application log, releases the view and
// returns false.
bool DefinisciProiezioneProspettica(std::string_view name, double firstAngleDegrees, TDrawingView &view);

// Closes the work stream of an active view, frees it and deletes both work files; errors are
// ignored.
void ReleaseDrawingView(TDrawingView &view);

} // namespace fendrel::dxf
