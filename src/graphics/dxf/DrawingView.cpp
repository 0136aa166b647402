/*
 * Sets up and releases a named drawing view with work files in the program's own temporary folder.
 * DefinisciProiezioneProspettica releases an active view, then names it, stores the angle and
 * opens the .TMP stream, passing through BeingDefined and ending Active or, on failure, Free.
 * ReleaseDrawingView closes the stream, frees the view and deletes its .TMP and .HLR files.
 */
#include "graphics/dxf/DrawingView.h"

#include "core/Log.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

namespace fendrel::dxf {

namespace {

constexpr std::size_t MaxViewName = 8;

void DeleteWorkFiles(const TDrawingView &view) {
  std::error_code ec;
  // Removal errors, a missing file included, are ignored.
  for (const char *extension : {".TMP", ".HLR"})
    if (const auto file = DrawingViewWorkFile(view, extension); !file.empty())
      std::filesystem::remove(file, ec);
}

} // namespace

TDrawingView::~TDrawingView() {
  if (workStream) std::fclose(workStream);
}

std::filesystem::path DrawingViewWorkFile(const TDrawingView &view, std::string_view extension) {
  // No private temporary folder: an empty path (no work file), never one in the current folder.
  const std::filesystem::path folder = platform::OwnTempFolder();
  if (folder.empty()) return {};
  std::string file = view.name;
  file += extension;
  return folder / file;
}

bool DefinisciProiezioneProspettica(std::string_view name, double firstAngleDegrees, TDrawingView &view) {
  const std::string cut = platform::Utf8Left(name, MaxViewName);
  // An active view is released first, so its stream is closed and its old work files are deleted
  // while the old name still names them.
  if (view.state == TDrawingViewState::Active) ReleaseDrawingView(view);
  view.state = TDrawingViewState::BeingDefined;
  view.name = cut;
  // Degrees to radians: 90 becomes about 1.5708.
  view.firstAngle = firstAngleDegrees * 0.017453292519943295;
  if (view.workStream) std::fclose(view.workStream);
  const std::filesystem::path workFile = DrawingViewWorkFile(view, ".TMP");
  // Mode w+b creates the file or empties an existing one, open for both reading and writing.
  view.workStream = workFile.empty() ? nullptr : std::fopen(workFile.c_str(), "w+b");
  if (!view.workStream) {
    core::LogFile().WriteLine("DefinisciProiezioneProspettica: errore nella definizione di " + view.name);
    core::LogFile().Flush();
    view.state = TDrawingViewState::Free;
    DeleteWorkFiles(view);
    return false;
  }
  view.state = TDrawingViewState::Active;
  return true;
}

void ReleaseDrawingView(TDrawingView &view) {
  if (view.state == TDrawingViewState::Active && view.workStream) {
    std::fclose(view.workStream);
    view.workStream = nullptr;
  }
  view.state = TDrawingViewState::Free;
  DeleteWorkFiles(view);
}

} // namespace fendrel::dxf
