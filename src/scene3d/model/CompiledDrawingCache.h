// The records and extents of compiled drawings as the scene last read them, kept per file:
// every composition rebuild adds each symbol again and would otherwise read each .cxf twice
// per symbol (once for its extents, once for its geometry). TOJO::AddSymbol and
// TOJO::LoadCompiledDrawing consult it after dxf::EnsureCompiledDrawing. A file whose stamp
// moved (platform/FileStamp.h: another file, size, write or change time) is read again, and so
// is one read within its clock's grain once the next rebuild (TSymbolDrawingScope) begins.
#pragma once

#include "graphics/dxf/CxfRecord.h"
#include "graphics/geometry/GeometryTypes.h"
#include "platform/FileStamp.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fendrel::scene3d {

struct TCachedDrawing {
  // Every whole record of the file in order; record i lies at byte 128 × i.
  std::vector<dxf::CxfRecord> records;
  // What dxf::CompiledDrawingExtents gives: the box of the first extents record, or the
  // sentinels (min 2147483647, max -2147483647) when the file has none.
  geometry::TVector3 min, max;
};

class TCompiledDrawingCache {
public:
  // The drawing at path (a resolved .cxf path), read through the compiled-drawing stream when
  // it is not cached or has changed since; nil when the file cannot be opened.
  std::shared_ptr<const TCachedDrawing> Get(const std::filesystem::path &path);
  void Clear() {
    entries_.clear();
    fileReads_ = 0;
  }
  // Number of reads from disk since the last Clear (tests tell hits from reads with it).
  int FileReads() const { return fileReads_; }

private:
  struct TEntry {
    platform::TFileStamp stamp;
    bool lately = false;       // read within the grain of the file's last write or change
    std::uint64_t rebuild = 0; // the rebuild it was read in (or after)
    std::shared_ptr<const TCachedDrawing> drawing;
  };
  std::map<std::filesystem::path, TEntry> entries_;
  int fileReads_ = 0;
};

// The process-wide cache (one UI thread reads drawings, one at a time).
TCompiledDrawingCache &CompiledDrawingCache();

// What placing a symbol learns from its files: whether its drawing or compiled drawing is
// there, the drawing whose extents it takes (when the compiled drawing is up to date or was
// compiled) and the drawing its items come from.
struct TSymbolDrawing {
  bool found = false;
  std::shared_ptr<const TCachedDrawing> extents;
  std::shared_ptr<const TCachedDrawing> items;
};

// While a TSymbolDrawingScope lives on the thread (a composition rebuild), a symbol placed
// again with the same name and folders takes what its first placement learnt from the file
// system: a rebuild places the same end cap or module many times within a few milliseconds,
// and each placement would look for, check and stat the same files again. The memory goes
// when the outermost scope ends, so the next rebuild sees the files as they are then.
class TSymbolDrawingScope {
public:
  TSymbolDrawingScope();
  ~TSymbolDrawingScope();
  TSymbolDrawingScope(const TSymbolDrawingScope &) = delete;
  TSymbolDrawingScope &operator=(const TSymbolDrawingScope &) = delete;
};

// The symbol's answer: ask() the first time within a scope, and every time outside one.
TSymbolDrawing SymbolDrawing(const std::string &dxfFolder, const std::string &cxfFolder,
                             const std::string &name, const std::function<TSymbolDrawing()> &ask);

} // namespace fendrel::scene3d
