/*
 * Implements the compiled-drawing writer around one static TCxfWriterState.
 * OpenCompiledDrawingForWrite first drops any earlier output and clears stale temporaries of the
 * target. It then creates a new temporary file and writes a placeholder record 0. Each emitting
 * call builds a record with CxfRecord::Make and hands it to WriteCxfRecord, which puts the extents
 * at position 0 and appends everything else at recordCount, widening the running extents from
 * line, chain and face points. CloseCompiledDrawingForWrite rewrites record 0 from those running
 * extents and renames the temporary over the target, so calls must go Open, emits, Close.
 */
#include "graphics/dxf/CxfWriter.h"

#include "core/Log.h"
#include "platform/Leftovers.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <random>
#include <unistd.h>

namespace fendrel::dxf {

using geometry::TVector3;

namespace {

// Start-up sets the graphics kernel's black and white indexes to 0 and 7; a drawing colour
// equal to the black index is written as the white one.
constexpr std::int32_t KernelBlackIndex = 0;
constexpr std::int32_t KernelWhiteIndex = 7;

// The running extents start inverted (min at this value, max at its negative), so the first point
// extended sets both ends. If nothing extends them, the min's length is about 3.7e9, above the
// writer's limit, so CxfExtents skips it and record 0 keeps the zero extents written at open.
constexpr double NoExtent = 2147483647.0;

void StartRunningExtents(TCxfWriterState &w) {
  w.RunningMin = {NoExtent, NoExtent, NoExtent};
  w.RunningMax = {-NoExtent, -NoExtent, -NoExtent};
}

// Each axis is compared on its own: points (1,5,0) and (3,2,0) give min (1,2,0) and max (3,5,0), a
// corner neither point has.
void Extend(TCxfWriterState &w, const TVector3 &p) {
  if (p.x < w.RunningMin.x) w.RunningMin.x = p.x;
  if (p.y < w.RunningMin.y) w.RunningMin.y = p.y;
  if (p.z < w.RunningMin.z) w.RunningMin.z = p.z;
  if (p.x > w.RunningMax.x) w.RunningMax.x = p.x;
  if (p.y > w.RunningMax.y) w.RunningMax.y = p.y;
  if (p.z > w.RunningMax.z) w.RunningMax.z = p.z;
}

void WriteExtentsRecord(const TVector3 &min, const TVector3 &max, const TVector3 &base) {
  CxfRecord r = CxfRecord::Make(-1, TCxfRecordType::Extents);
  r.SetPoint(CxfExtentsMin, min);
  r.SetPoint(CxfExtentsMax, max);
  r.SetPoint(CxfExtentsBase, base);
  WriteCxfRecord(r, "extend");
}

// The byte offset is position times 128: record 0 at 0, record 5 at 640. Sequential appends skip
// the seek because filePosition already matches. After a failure, filePosition -1 forces the next
// write to seek, and clearerr keeps the stream's sticky error flag from spoiling later writes.
bool WriteAt(TCxfWriterState &w, std::int32_t position, const CxfRecord &record) {
  if (!w.file) return false;
  const long offset = static_cast<long>(position) * static_cast<long>(CxfRecordSize);
  if (w.filePosition != offset && std::fseek(w.file, offset, SEEK_SET) != 0) {
    w.filePosition = -1;
    std::clearerr(w.file);
    return false;
  }
  if (std::fwrite(record.bytes.data(), 1, CxfRecordSize, w.file) != CxfRecordSize) {
    w.filePosition = -1;
    std::clearerr(w.file);
    return false;
  }
  w.filePosition = offset + static_cast<long>(CxfRecordSize);
  return true;
}

// Only the temporary file is removed; the target name is not touched.
void DropOutput(TCxfWriterState &w) {
  if (!w.file) return;
  std::fclose(w.file);
  w.file = nullptr;
  std::error_code ec;
  std::filesystem::remove(w.temporary, ec);
}

// Appends ".tmp" + pid + "_" + a number below 1000000, for example "a.cxf.tmp4120_38217". The
// generator is seeded once per process.
std::filesystem::path TemporaryNameFor(const std::filesystem::path &name) {
  static std::mt19937 rng{std::random_device{}()};
  std::filesystem::path tmp = name;
  tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(rng() % 1000000);
  return tmp;
}

} // namespace

TCxfWriterState &CxfWriter() {
  static TCxfWriterState state;
  return state;
}

// The output is dropped before the state is replaced, so the open FILE is closed and its temporary
// deleted rather than lost with the old state.
void ResetCxfWriter() {
  TCxfWriterState &w = CxfWriter();
  DropOutput(w);
  w = TCxfWriterState{};
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kCxfWriterReset{platform::TStateLayer::kDxf, "dxf.CxfWriter",
                                            [] { ResetCxfWriter(); }};
} // namespace

bool OpenCompiledDrawingForWrite(const std::filesystem::path &name) {
  TCxfWriterState &w = CxfWriter();
  // An output that was never closed is incomplete.
  DropOutput(w);
  // An interrupted compile leaves its temporary file beside the target: those of this target
  // whose writer no longer runs go, as with the program's own atomic writes, each with a log
  // line; nothing else in the folder does.
  const std::filesystem::path folder = name.has_parent_path() ? name.parent_path() : ".";
  for (const std::string &left : platform::RemoveStaleTemporariesOf(name))
    core::LogLine("Removed " + (folder / left).string() + ", left by an interrupted compile");
  w.target = name;
  w.recordCount = 0;
  w.filePosition = -1;
  StartRunningExtents(w);
  // O_EXCL never reuses an existing file. EEXIST draws a new name, at most five names are tried,
  // and any other open error stops at once.
  for (int attempt = 0; attempt < 5 && !w.file; ++attempt) {
    w.temporary = TemporaryNameFor(name);
    const int fd = ::open(w.temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    w.file = ::fdopen(fd, "w+b");
    // When fdopen fails, the descriptor is closed and the empty file just created is removed,
    // leaving no temporary behind.
    if (!w.file) {
      ::close(fd);
      std::error_code ec;
      std::filesystem::remove(w.temporary, ec);
      break;
    }
  }
  if (!w.file) return false;
  // Records are small and many: a large buffer keeps the writes few.
  std::setvbuf(w.file, nullptr, _IOFBF, 1 << 18);
  // The new file is empty and positioned at 0, so the first write needs no seek.
  w.filePosition = 0;
  // WriteCxfRecord logs failures without returning them, so success is read from recordCount going
  // from 0 to 1.
  const std::int32_t before = w.recordCount;
  WriteExtentsRecord({}, {}, w.BasePoint);
  return w.recordCount > before;
}

void CloseCompiledDrawingForWrite(bool keep) {
  TCxfWriterState &w = CxfWriter();
  if (!w.file) return;
  // This runs before the flush. WriteAt seeks back to byte 0, because filePosition sits at the end
  // of the appended records.
  CxfExtents(w.RunningMin, w.RunningMax);
  const bool flushed = std::fflush(w.file) == 0;
  const bool closed = std::fclose(w.file) == 0;
  w.file = nullptr;
  w.filePosition = -1;
  std::error_code ec;
  // The rename happens only when flush and close both succeeded. A failed rename falls through to
  // the removal, so an existing target stays as it was.
  if (keep && flushed && closed) {
    std::filesystem::rename(w.temporary, w.target, ec);
    if (!ec) return;
  }
  std::filesystem::remove(w.temporary, ec);
}

void WriteCxfRecord(const CxfRecord &record, std::string_view label) {
  TCxfWriterState &w = CxfWriter();
  const std::int32_t type = record.Type();
  const std::int32_t position =
      type == static_cast<std::int32_t>(TCxfRecordType::Extents) ? 0 : w.recordCount;
  if (WriteAt(w, position, record)) {
    // Rewriting record 0 once later records exist leaves the count unchanged; the first write at
    // open raises it from 0 to 1.
    if (position >= w.recordCount) w.recordCount = position + 1;
  } else {
    core::LogLine(fmt::format("Errore nella compilazione del dxf sul descrittore: {}  {}", label, position));
  }
  // Set even when the write failed, so it names the position tried, not necessarily a stored
  // record.
  w.LastCxfRecord = position;
  int points = 0;
  switch (static_cast<TCxfRecordType>(type)) {
  case TCxfRecordType::Line:
    points = 2;
    break;
  case TCxfRecordType::Face:
  case TCxfRecordType::FilledFace:
  case TCxfRecordType::ThreeSegmentLine:
    points = 4;
    break;
  default:
    break;
  }
  // The points sit 24 bytes apart at offsets 12, 36, 60 and 84. Text, point, colour and layer
  // records never widen the extents.
  for (int i = 0; i < points; ++i)
    Extend(w, record.Point(CxfP1 + 24 * static_cast<std::size_t>(i)));
}

void CxfSetColour(std::int32_t layer, std::int32_t colour) {
  TCxfWriterState &w = CxfWriter();
  if (!w.CxfOutputOn) return;
  // The mapping comes before the change test: colour 0 after colour 7 writes no record.
  if (colour == KernelBlackIndex) colour = KernelWhiteIndex;
  if (colour == w.CurrentColour) return;
  w.CurrentColour = colour;
  CxfRecord r = CxfRecord::Make(layer, TCxfRecordType::Colour);
  r.SetInt32(12, colour);
  WriteCxfRecord(r, "colore");
}

void CxfSetLineType(std::int32_t kind) {
  TCxfWriterState &w = CxfWriter();
  if (!w.CxfOutputOn || kind == w.CurrentLineType) return;
  w.CurrentLineType = kind;
  CxfRecord r = CxfRecord::Make(-1, TCxfRecordType::LineType);
  r.SetInt32(12, kind);
  WriteCxfRecord(r, "tipo linea");
}

void CxfLine(std::int32_t layer, const TVector3 &p1, const TVector3 &p2) {
  if (!CxfWriter().CxfOutputOn || !IsWritablePoint(p1) || !IsWritablePoint(p2)) return;
  CxfRecord r = CxfRecord::Make(layer, TCxfRecordType::Line);
  r.SetPoint(CxfP1, p1);
  r.SetPoint(CxfP2, p2);
  WriteCxfRecord(r, "linea");
}

void CxfThreeSegmentLine(std::int32_t layer, const TVector3 &p1, const TVector3 &p2, const TVector3 &p3,
                         const TVector3 &p4) {
  if (!CxfWriter().CxfOutputOn) return;
  if (!IsWritablePoint(p1) || !IsWritablePoint(p2) || !IsWritablePoint(p3) || !IsWritablePoint(p4)) return;
  CxfRecord r = CxfRecord::Make(layer, TCxfRecordType::ThreeSegmentLine);
  r.SetPoint(CxfP1, p1);
  r.SetPoint(CxfP2, p2);
  r.SetPoint(CxfP3, p3);
  r.SetPoint(CxfP4, p4);
  WriteCxfRecord(r, "linea 3 seg");
}

void CxfPoint(std::int32_t layer, const TVector3 &p) {
  if (!CxfWriter().CxfOutputOn) return;
  CxfRecord r = CxfRecord::Make(layer, TCxfRecordType::Point);
  r.SetPoint(CxfP1, p);
  WriteCxfRecord(r, "punto");
}

void CxfFace(std::int32_t layer, const TVector3 &p1, const TVector3 &p2, const TVector3 &p3,
             const TVector3 &p4, bool filled, std::int32_t edgeFlags) {
  if (!CxfWriter().CxfOutputOn) return;
  if (!IsWritablePoint(p1) || !IsWritablePoint(p2) || !IsWritablePoint(p3) || !IsWritablePoint(p4)) return;
  CxfRecord r = CxfRecord::Make(layer, filled ? TCxfRecordType::FilledFace : TCxfRecordType::Face);
  r.SetPoint(CxfP1, p1);
  r.SetPoint(CxfP2, p2);
  r.SetPoint(CxfP3, p3);
  r.SetPoint(CxfP4, p4);
  r.SetInt32(CxfFaceEdgeFlags, edgeFlags);
  r.SetInt32(CxfFaceTail, -1);
  WriteCxfRecord(r, "solid");
}

void CxfText(std::int32_t layer, const TVector3 &insertion, std::string_view text, double height,
             double direction) {
  TCxfWriterState &w = CxfWriter();
  if (!w.CxfOutputOn || text.empty()) return;
  // The second test reuses the point check to reject a NaN or oversized z, height or direction.
  if (!IsWritablePoint(insertion) || !IsWritablePoint({insertion.z, height, direction})) return;
  const std::string bytes = platform::Utf8ToCp1252(text);
  // Rounds up: 80 bytes give (80+36)/37 = 3 chunks of 37, 37 and 6 bytes.
  const std::size_t chunks = (bytes.size() + CxfTextChunkMax - 1) / CxfTextChunkMax;

  CxfRecord placement = CxfRecord::Make(layer, TCxfRecordType::TextPlacement);
  placement.SetPoint(CxfP1, insertion);
  placement.SetDouble(CxfTextHeight, height);
  placement.SetDouble(CxfTextDirection, direction);
  WriteCxfRecord(placement, "testata txt 1");

  CxfRecord header = CxfRecord::Make(layer, TCxfRecordType::TextHeader);
  // Carries CurrentColour as it stands, -1 when no colour record has been written since the state
  // was set.
  header.SetInt32(CxfTextColour, w.CurrentColour);
  header.SetInt32(CxfTextChunkCount, static_cast<std::int32_t>(chunks));
  WriteCxfRecord(header, "testata txt 2");

  for (std::size_t i = 0; i < chunks; ++i) {
    // Each chunk starts from a zero-filled record: files are deterministic.
    CxfRecord chunk = CxfRecord::Make(layer, TCxfRecordType::TextChunk);
    // The substring runs to the end of the text; SetShortString cuts it to 37 bytes, so each chunk
    // holds its own slice.
    chunk.SetShortString(CxfTextChunk, CxfTextChunkMax, std::string_view(bytes).substr(i * CxfTextChunkMax));
    WriteCxfRecord(chunk, "testo");
  }
}

void CxfMeshStart(std::int32_t layer) {
  if (!CxfWriter().CxfOutputOn) return;
  WriteCxfRecord(CxfRecord::Make(layer, TCxfRecordType::MeshStart), "start rete");
}

void CxfMeshStop() {
  if (!CxfWriter().CxfOutputOn) return;
  WriteCxfRecord(CxfRecord::Make(-1, TCxfRecordType::MeshStop), "stop rete");
}

void CxfLayer(std::int32_t index, std::int32_t colour, std::int32_t kind, bool frozen,
              std::string_view name) {
  if (!CxfWriter().CxfOutputOn) return;
  CxfRecord r = CxfRecord::Make(index, TCxfRecordType::Layer);
  r.SetInt32(CxfLayerColour, colour);
  r.SetInt32(CxfLayerLineType, kind);
  r.bytes[CxfLayerFrozen] = frozen ? 1 : 0;
  r.SetShortString(CxfLayerName, CxfLayerNameMax, platform::Utf8ToCp1252(name));
  // The second name is stored empty, but the call still zero-fills its field.
  r.SetShortString(CxfLayerSecondName, CxfLayerNameMax, {});
  r.bytes[CxfLayerUsage] = '0';
  r.SetInt32(CxfLayerSecondColour, -1);
  WriteCxfRecord(r, "piano");
}

void CxfExtents(const TVector3 &min, const TVector3 &max) {
  // Record 0 must hold the extents in every file, so it does not wait for CxfOutputOn.
  const TCxfWriterState &w = CxfWriter();
  // Invalid extents leave record 0 as it was, which at close is the zero box written at open.
  if (!IsWritablePoint(min) || !IsWritablePoint(max) || !IsWritablePoint(w.BasePoint)) return;
  WriteExtentsRecord(min, max, w.BasePoint);
}

} // namespace fendrel::dxf
