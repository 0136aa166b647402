#include "graphics/dxf/DrawingView.h"

#include "core/Log.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

namespace fendrel::dxf {

namespace {

constexpr std::size_t MaxViewName = 8;

void DeleteWorkFiles(const TDrawingView &view) {
  std::error_code ec;
  std::filesystem::remove(DrawingViewWorkFile(view, ".TMP"), ec);
  std::filesystem::remove(DrawingViewWorkFile(view, ".HLR"), ec);
}

} // namespace

TDrawingView::~TDrawingView() {
  if (workStream) std::fclose(workStream);
}

std::filesystem::path DrawingViewWorkFile(const TDrawingView &view, std::string_view extension) {
  std::string file = view.name;
  file += extension;
  return platform::OwnTempFolder() / file;
}

bool DefinisciProiezioneProspettica(std::string_view name, double firstAngleDegrees, TDrawingView &view) {
  const std::string cut = platform::Utf8Left(name, MaxViewName);
  if (view.state == TDrawingViewState::Active) ReleaseDrawingView(view);
  view.state = TDrawingViewState::BeingDefined;
  view.name = cut;
  view.firstAngle = firstAngleDegrees * 0.017453292519943295;
  if (view.workStream) std::fclose(view.workStream);
  view.workStream = std::fopen(DrawingViewWorkFile(view, ".TMP").c_str(), "w+b");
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
