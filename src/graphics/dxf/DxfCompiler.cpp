#include "graphics/dxf/DxfCompiler.h"

#include "core/FileHelpers.h"
#include "core/Log.h"
#include "graphics/dxf/CxfReader.h"
#include "graphics/dxf/CxfWriter.h"
#include "graphics/dxf/DrawingView.h"
#include "graphics/dxf/DxfGroupReader.h"
#include "graphics/dxf/DxfSections.h"
#include "graphics/dxf/DxfTables.h"
#include "graphics/kernel/GrState.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <exception>
#include <new>
#include <optional>

namespace fendrel::dxf {

namespace fs = std::filesystem;

namespace {

std::string &CompileInProgressText() {
  static std::string text;
  return text;
}

// The temporary view of every compile; module state, as the compiler keeps a link to it.
TDrawingView &TemporaryView() {
  static TDrawingView view;
  return view;
}

struct TDrawingFiles {
  fs::path dxf;
  fs::path cxf;
};

// The two files of a drawing: the name's own folder and extension dropped, each file found in
// its folder without regard to case. Nothing when the name does not make a plain file name.
std::optional<TDrawingFiles> DrawingFiles(const std::string &sourceFolder, const std::string &compiledFolder,
                                          const std::string &name) {
  std::string dir, base, ext;
  graphics::SplitFileName(name, dir, base, ext);
  const auto dxf = platform::SafeJoin(core::ResolveSettingPath(sourceFolder), base + ".dxf");
  const auto cxf = platform::SafeJoin(core::ResolveSettingPath(compiledFolder), base + ".cxf");
  if (!dxf || !cxf) return std::nullopt;
  return TDrawingFiles{*dxf, *cxf};
}

void DeleteCompiledDrawing(const fs::path &cxf) {
  std::error_code ec;
  if (fs::is_regular_file(cxf, ec)) fs::remove(cxf, ec);
}

bool IsRegularFile(const fs::path &path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Steps 4 to 11 of a compile, once the view exists and the source is open.
bool RunCompile(const TDrawingFiles &files, const std::string &name, bool &opened) {
  core::TLogFile &log = core::LogFile();
  CompileInProgressText() = platform::Utf8Upper(files.dxf.string());
  DxfByteCount() = 0;
  log.WriteLine(" In corso lettura " + name + " ... ");
  LogMemoryReport();

  // Every drawing starts from its own header: no base point or extents of the one before.
  ResetDxfHeader();
  if (!OpenCompiledDrawingForWrite(files.cxf)) {
    log.WriteLine("Errore nella apertura del file compilato");
    LogMemoryReport();
    CloseDxfSource();
    return false;
  }
  opened = true;
  if (!InitDxfTables(&TemporaryView())) {
    log.WriteLine("Errore nell'inizializzazione dxfin 3");
    LogMemoryReport();
    CloseDxfSource();
    FreeDxfTables();
    return false;
  }
  const bool ok = ReadDxfSections();
  FreeDxfTables();
  return ok;
}

} // namespace

const std::string &CompileInProgress() { return CompileInProgressText(); }

void ClearCurrentDrawingView() { DxfCompiler().view = nullptr; }

void CopyDxfDateToCxf(const fs::path &dxfPath) {
  std::error_code ec;
  if (!IsRegularFile(dxfPath)) return;
  const auto time = fs::last_write_time(dxfPath, ec);
  if (ec) return;
  const fs::path folder = dxfPath.has_parent_path() ? dxfPath.parent_path() : fs::path(".");
  const std::string cxfName = dxfPath.stem().string() + ".cxf";
  const auto cxf = platform::FindNoCase(folder, cxfName);
  if (!cxf || !IsRegularFile(*cxf)) return;
  fs::last_write_time(*cxf, time, ec);
}

namespace {

// The compile of the drawing's files once found (CompileDrawing's work; EnsureCompiledDrawing
// finds the files once for its check and the compile).
bool CompileDrawingFiles(const std::optional<TDrawingFiles> &files, const std::string &sourceFolder,
                         const std::string &name) {
  if (files && CompileInProgressText() == platform::Utf8Upper(files->dxf.string())) return true;

  core::TLogFile &log = core::LogFile();
  TDrawingView &view = TemporaryView();
  if (!DefinisciProiezioneProspettica("DUMMY", 0, view)) {
    log.WriteLine("Errore nella creazione della vista temporanea");
    return false;
  }

  bool result = false;
  bool opened = false;
  if (!files || !OpenDxfSource(files->dxf)) {
    log.WriteLine("Errore nella apertura del file sorgente " + sourceFolder + name);
    if (files) DeleteCompiledDrawing(files->cxf);
  } else if (DxfSourceIsBinary()) {
    log.WriteLine("Errore nella apertura del file sorgente " + sourceFolder + name +
                  ": DXF in formato binario, non leggibile");
    CloseDxfSource();
    DeleteCompiledDrawing(files->cxf);
  } else {
    try {
      result = RunCompile(*files, name, opened);
    } catch (const std::exception &) {
      // Memory ran short inside a table or the block store.
      core::LogLine("Mancanza di memoria: Disegno troncato");
      CloseDxfSource();
      FreeDxfTables();
      result = false;
    }
    if (!result) DeleteCompiledDrawing(files->cxf);
  }

  // A failed compile drops its output and leaves no .cxf behind; a good one replaces it.
  if (opened) CloseCompiledDrawingForWrite(result);
  CompileInProgressText().clear();
  if (files) CopyDxfDateToCxf(files->dxf);
  ReleaseDrawingView(view);
  return result;
}

} // namespace

bool CompileDrawing(const std::string &sourceFolder, const std::string &compiledFolder,
                    const std::string &name) {
  return CompileDrawingFiles(DrawingFiles(sourceFolder, compiledFolder, name), sourceFolder, name);
}

bool EnsureCompiledDrawing(const std::string &sourceFolder, const std::string &compiledFolder,
                           const std::string &name) {
  const auto files = DrawingFiles(sourceFolder, compiledFolder, name);
  if ((files && CompiledDrawingUpToDate(files->dxf, files->cxf)) ||
      CompileDrawingFiles(files, sourceFolder, name)) {
    return files && IsRegularFile(files->cxf);
  }
  if (files) DeleteCompiledDrawing(files->cxf);
  return false;
}

} // namespace fendrel::dxf
