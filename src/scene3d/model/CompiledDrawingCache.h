// The records and extents of compiled drawings as the scene last read them, kept per file:
// every composition rebuild adds each symbol again and would otherwise read each .cxf twice
// per symbol (once for its extents, once for its geometry). TOJO::AddSymbol and
// TOJO::LoadCompiledDrawing consult it after dxf::EnsureCompiledDrawing; a file whose size or
// modification time changed is read again.
#pragma once

#include "graphics/dxf/CxfRecord.h"
#include "graphics/geometry/GeometryTypes.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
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
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    std::shared_ptr<const TCachedDrawing> drawing;
  };
  std::map<std::filesystem::path, TEntry> entries_;
  int fileReads_ = 0;
};

// The process-wide cache (one UI thread reads drawings, one at a time).
TCompiledDrawingCache &CompiledDrawingCache();

} // namespace fendrel::scene3d
