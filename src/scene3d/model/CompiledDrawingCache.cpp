#include "scene3d/model/CompiledDrawingCache.h"

#include "graphics/dxf/CxfReader.h"
#include "graphics/dxf/CxfWriter.h"
#include "graphics/dxf/DxfCompiler.h"
#include "platform/FileStamp.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <sys/stat.h>

namespace fendrel::scene3d {

namespace fs = std::filesystem;

namespace {

// More drawings than a catalogue's composition uses; past it the cache starts again.
constexpr std::size_t kMaxCachedDrawings = 512;

std::shared_ptr<const TCachedDrawing> ReadDrawing(const fs::path &path) {
  if (!dxf::OpenCompiledDrawingStream(path)) return nullptr;
  auto drawing = std::make_shared<TCachedDrawing>();
  drawing->min = {2147483647.0, 2147483647.0, 2147483647.0};
  drawing->max = {-2147483647.0, -2147483647.0, -2147483647.0};
  bool extentsSeen = false;
  dxf::CxfRecord record;
  while (dxf::ReadCompiledDrawingRecord(record)) {
    drawing->records.push_back(record);
    if (!extentsSeen && record.Type() == static_cast<std::int32_t>(dxf::TCxfRecordType::Extents)) {
      extentsSeen = true;
      const geometry::TVector3 a = record.Point(dxf::CxfExtentsMin), b = record.Point(dxf::CxfExtentsMax);
      drawing->min = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
      drawing->max = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
  }
  dxf::CloseCompiledDrawingStream();
  return drawing;
}

} // namespace

namespace {

// The extents reader leaves the writer switched off and forgets the compiler's view; a cached
// answer does the same so the compiler sees one state either way.
void LeaveWriterAsTheReaderDoes() {
  auto &writer = dxf::CxfWriter();
  writer.CxfOutputOn = false;
  writer.CurrentColour = -1;
  writer.CurrentLineType = -1;
  dxf::ClearCurrentDrawingView();
}

struct TSymbolDrawingMemo {
  int scopes = 0;
  // Outermost scopes begun so far: a drawing read lately serves the rebuild that read it.
  std::uint64_t rebuilds = 0;
  std::map<std::tuple<std::string, std::string, std::string>, TSymbolDrawing> answers;
};

TSymbolDrawingMemo &SymbolDrawingMemo() {
  static TSymbolDrawingMemo memo;
  return memo;
}

} // namespace

std::shared_ptr<const TCachedDrawing> TCompiledDrawingCache::Get(const fs::path &path) {
  LeaveWriterAsTheReaderDoes();

  // One status for the type and the stamp: every placement of a rebuild's symbols asks this.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    entries_.erase(path);
    return nullptr;
  }
  // A compiled drawing takes its source's write time when it is compiled, so a drawing
  // compiled again from a source edited with its time put back keeps the size and the write
  // time: its inode or its change time tells it from the one read before.
  const platform::TFileStamp stamp = platform::FileStampOf(st);
  const std::uint64_t rebuild = SymbolDrawingMemo().rebuilds;
  if (auto it = entries_.find(path); it != entries_.end()) {
    const TEntry &entry = it->second;
    if (entry.stamp == stamp && (!entry.lately || entry.rebuild == rebuild)) return entry.drawing;
    entries_.erase(it);
  }
  auto drawing = ReadDrawing(path);
  ++fileReads_;
  if (!drawing) return nullptr;
  if (entries_.size() >= kMaxCachedDrawings) entries_.clear();
  // Read within its clock's grain, the file may change again without its stamp moving: the
  // next rebuild reads it again.
  entries_[path] = TEntry{stamp, stamp.WithinClockGrain(), rebuild, drawing};
  return drawing;
}

TCompiledDrawingCache &CompiledDrawingCache() {
  static TCompiledDrawingCache cache;
  return cache;
}

TSymbolDrawingScope::TSymbolDrawingScope() {
  TSymbolDrawingMemo &memo = SymbolDrawingMemo();
  if (memo.scopes++ == 0) ++memo.rebuilds;
}

TSymbolDrawingScope::~TSymbolDrawingScope() {
  TSymbolDrawingMemo &memo = SymbolDrawingMemo();
  if (--memo.scopes == 0) memo.answers.clear();
}

TSymbolDrawing SymbolDrawing(const std::string &dxfFolder, const std::string &cxfFolder,
                             const std::string &name, const std::function<TSymbolDrawing()> &ask) {
  TSymbolDrawingMemo &memo = SymbolDrawingMemo();
  if (memo.scopes == 0) return ask();
  auto key = std::make_tuple(dxfFolder, cxfFolder, name);
  if (auto it = memo.answers.find(key); it != memo.answers.end()) {
    // The placement that asked left the writer as the reader leaves it; so does this one.
    if (it->second.found) LeaveWriterAsTheReaderDoes();
    return it->second;
  }
  TSymbolDrawing answer = ask();
  if (memo.answers.size() >= kMaxCachedDrawings) memo.answers.clear();
  memo.answers.emplace(std::move(key), answer);
  return answer;
}

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kCompiledDrawingCacheReset{platform::TStateLayer::kScene3d,
                                                       "scene3d.CompiledDrawingCache", [] {
                                                         CompiledDrawingCache().Clear();
                                                         SymbolDrawingMemo().answers.clear();
                                                       }};
} // namespace

} // namespace fendrel::scene3d
