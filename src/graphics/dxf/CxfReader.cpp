#include "graphics/dxf/CxfReader.h"

#include "core/Log.h"
#include "graphics/dxf/CxfWriter.h"
#include "graphics/dxf/DxfCompiler.h"
#include "graphics/geometry/DrawingGeometry.h"
#include "graphics/geometry/Vectors.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <tuple>

namespace fendrel::dxf {

using geometry::TVector3;
namespace fs = std::filesystem;

namespace {

std::FILE *&ReadStream() {
  static std::FILE *stream = nullptr;
  return stream;
}

// The regular file as named, or the one of its folder whose name differs only in case, with
// its status; nothing when there is neither.
std::optional<fs::path> FindRegularFile(const fs::path &path, struct stat &st) {
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  auto found = platform::FindNoCase(folder, path.filename().string());
  if (found && ::stat(found->c_str(), &st) == 0 && S_ISREG(st.st_mode)) return found;
  return std::nullopt;
}

// The file as named, or the one of its folder whose name differs only in case.
fs::path ExistingFile(const fs::path &path) {
  struct stat st {};
  return FindRegularFile(path, st).value_or(path);
}

// WithExtension's file with its status; false when it is not there. A path found without regard
// to case may already end in the extension in other letters: it is taken as it is.
bool FindWithExtension(fs::path path, const char *extension, struct stat &st) {
  if (platform::EqualsNoCase(path.extension().string(), extension) && ::stat(path.c_str(), &st) == 0 &&
      S_ISREG(st.st_mode))
    return true;
  path.replace_extension(extension);
  return FindRegularFile(path, st).has_value();
}

fs::path WithExtension(fs::path path, const char *extension) {
  path.replace_extension(extension);
  return ExistingFile(path);
}

// The text state that the extents reader keeps for records met before the extents record.
struct TTextState {
  bool placementSeen = false;
  bool headerSeen = false;
  int chunks = 0;
};

void FollowText(TTextState &text, const CxfRecord &r) {
  switch (static_cast<TCxfRecordType>(r.Type())) {
  case TCxfRecordType::TextPlacement:
    text.placementSeen = true;
    break;
  case TCxfRecordType::TextHeader:
    text.headerSeen = true;
    text.chunks = 0;
    break;
  case TCxfRecordType::TextChunk:
    if (!text.placementSeen || !text.headerSeen) {
      core::LogLine("Errore nel testo");
      break;
    }
    if (++text.chunks == 6) core::LogLine("Errore nel numero di vettori di testo");
    break;
  default:
    break;
  }
}

// Reads the open stream up to the first extents record.
bool FindExtentsRecord(CxfRecord &extents) {
  TTextState text;
  CxfRecord r;
  while (ReadCompiledDrawingRecord(r)) {
    if (r.Type() == static_cast<std::int32_t>(TCxfRecordType::Extents)) {
      extents = r;
      return true;
    }
    FollowText(text, r);
  }
  return false;
}

} // namespace

bool OpenCompiledDrawingStream(const fs::path &name) {
  CloseCompiledDrawingStream();
  std::error_code ec;
  if (!fs::is_regular_file(name, ec)) return false;
  ReadStream() = std::fopen(name.c_str(), "rb");
  return ReadStream() != nullptr;
}

void CloseCompiledDrawingStream() {
  if (ReadStream()) std::fclose(ReadStream());
  ReadStream() = nullptr;
}

bool ReadCompiledDrawingRecord(CxfRecord &record) {
  std::FILE *f = ReadStream();
  if (!f) return false;
  return std::fread(record.bytes.data(), 1, CxfRecordSize, f) == CxfRecordSize;
}

std::int64_t CompiledDrawingStreamPosition() {
  std::FILE *f = ReadStream();
  if (!f) return -1;
  return static_cast<std::int64_t>(std::ftell(f));
}

bool CompiledDrawingExtents(const fs::path &path, TVector3 &min, TVector3 &max) {
  TCxfWriterState &w = CxfWriter();
  w.CxfOutputOn = false;
  w.CurrentColour = -1;
  w.CurrentLineType = -1;
  ClearCurrentDrawingView();
  if (!OpenCompiledDrawingStream(WithExtension(path, ".cxf"))) return false;
  TVector3 lo{2147483647.0, 2147483647.0, 2147483647.0};
  TVector3 hi{-2147483647.0, -2147483647.0, -2147483647.0};
  CxfRecord r;
  if (FindExtentsRecord(r)) {
    const TVector3 a = r.Point(CxfExtentsMin), b = r.Point(CxfExtentsMax);
    lo = {a.x, a.y, a.z};
    hi = {a.x, a.y, a.z};
    for (int corner = 0; corner < 8; ++corner) {
      const TVector3 c{(corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y, (corner & 4) ? b.z : a.z};
      const TVector3 t = geometry::MATH_TransformPointRec(c, geometry::IdentityMatrix4D);
      lo = {std::min(lo.x, t.x), std::min(lo.y, t.y), std::min(lo.z, t.z)};
      hi = {std::max(hi.x, t.x), std::max(hi.y, t.y), std::max(hi.z, t.z)};
    }
  }
  CloseCompiledDrawingStream();
  min = lo;
  max = hi;
  return true;
}

void ReadCompiledDrawingExtentRecord(const fs::path &path, std::array<double, 9> &values) {
  values.fill(0);
  if (!OpenCompiledDrawingStream(WithExtension(path, ".cxf"))) return;
  CxfRecord r;
  if (FindExtentsRecord(r))
    for (std::size_t i = 0; i < 9; ++i)
      values[i] = r.Double(CxfExtentsMin + 8 * i);
  CloseCompiledDrawingStream();
}

bool CompiledDrawingUpToDate(const fs::path &dxfPath, const fs::path &cxfPath) {
  // One status per file: every composition rebuild asks this for each symbol it places.
  struct stat dxf {};
  struct stat cxf {};
  const bool haveDxf = FindWithExtension(dxfPath, ".dxf", dxf);
  if (!FindWithExtension(cxfPath, ".cxf", cxf) || cxf.st_size == 0) return false;
  if (!haveDxf) return true;
  return std::tie(cxf.st_mtim.tv_sec, cxf.st_mtim.tv_nsec) >=
         std::tie(dxf.st_mtim.tv_sec, dxf.st_mtim.tv_nsec);
}

} // namespace fendrel::dxf
