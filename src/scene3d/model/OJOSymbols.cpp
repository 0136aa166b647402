// TOJO's symbols: adding them, reading their compiled drawings into world-space items, their
// extents and the symbol queries.
#include "scene3d/model/OJO.h"

#include "core/FileHelpers.h"
#include "graphics/dxf/DxfCompiler.h"
#include "graphics/dxf/DxfPalette.h"
#include "graphics/geometry/Vectors.h"
#include "graphics/kernel/GrState.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"
#include "scene3d/model/CompiledDrawingCache.h"

#include <algorithm>
#include <cmath>

namespace fendrel::scene3d {

namespace fs = std::filesystem;
using dxf::TCxfRecordType;
using geometry::MATH_TransformPointRec;

namespace {

// Returns the path only when the folder resolves, the join is accepted and a regular file exists
// there; a filesystem error counts as no file.
std::optional<fs::path> FileInFolder(const std::string &folder, const std::string &fileName) {
  auto path = platform::SafeJoin(core::ResolveSettingPath(folder), fileName);
  if (!path) return std::nullopt;
  std::error_code ec;
  if (!fs::is_regular_file(*path, ec)) return std::nullopt;
  return path;
}

// min starts at kExtentMin and max at kExtentMax. A coordinate still at its start value after all
// merges was reached by no point, which LoadDrawingItems tests.
struct TLocalExtents {
  TVector3 min{kExtentMin, kExtentMin, kExtentMin};
  TVector3 max{kExtentMax, kExtentMax, kExtentMax};
  void Merge(const TVector3 &p) {
    min.x = std::min(min.x, p.x), min.y = std::min(min.y, p.y), min.z = std::min(min.z, p.z);
    max.x = std::max(max.x, p.x), max.y = std::max(max.y, p.y), max.z = std::max(max.z, p.z);
  }
};

// Bit 0 of i takes x from b, bit 1 takes y and bit 2 takes z: corner 0 is a, corner 7 is b, and
// corner 5 is (b.x, a.y, b.z).
void BoxCorners(const TVector3 &a, const TVector3 &b, std::array<TVector3, 8> &corners) {
  for (int i = 0; i < 8; ++i)
    corners[static_cast<std::size_t>(i)] = {(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z};
}

void ItemColour(tj_item &item, int colour) { dxf::DxfColorToRgba(colour, item.r, item.g, item.b, item.a); }

// Reads the point at a byte offset in the record, transforms it by m and writes it back in place.
void TransformAt(dxf::CxfRecord &record, std::size_t offset, const TMatrix4 &m) {
  record.SetPoint(offset, MATH_TransformPointRec(record.Point(offset), m));
}

} // namespace

// Only widens the scene box; AddSymbol sets the box to the start values before the first symbol's
// merge.
void TOJO::MergeExtents(const TVector3 &p) {
  xmin_ = std::min(xmin_, p.x), ymin_ = std::min(ymin_, p.y), zmin_ = std::min(zmin_, p.z);
  xmax_ = std::max(xmax_, p.x), ymax_ = std::max(ymax_, p.y), zmax_ = std::max(zmax_, p.z);
}

// Returns the new symbol's index, or -1 when neither name.dxf nor name.cxf exists. The texts are
// cut to kSymbolTextMax in a UTF-8-aware way. SymbolDrawing supplies the drawing through the
// lambda, which ensures the compiled file and takes items from CompiledDrawingCache. The scene box
// then grows by the symbol's transformed extents, the insertion points are rebuilt and the items
// are loaded.
int TOJO::AddSymbol(std::uint8_t kind, const std::string &dxfFolder, const std::string &cxfFolder,
                    const std::string &fileName, int id, int elementNumber, std::uint8_t r, std::uint8_t g,
                    std::uint8_t b, std::uint8_t a, const TMatrix4 &transform,
                    const config::ElementRecord *element, bool fit) {
  std::string dir, name, ext;
  graphics::SplitFileName(fileName, dir, name, ext);
  const std::string symbolName = platform::Utf8Left(name, kSymbolTextMax);
  const std::string symbolDxfFolder = platform::Utf8Left(dxfFolder, kSymbolTextMax);
  const std::string symbolCxfFolder = platform::Utf8Left(cxfFolder, kSymbolTextMax);
  const TSymbolDrawing files = SymbolDrawing(dxfFolder, cxfFolder, name, [&] {
    TSymbolDrawing answer;
    answer.found = FileInFolder(dxfFolder, name + ".dxf") || FileInFolder(cxfFolder, name + ".cxf");
    if (!answer.found) return answer;
    const bool compiled = dxf::EnsureCompiledDrawing(symbolDxfFolder, symbolCxfFolder, symbolName);
    const auto cxf = platform::SafeJoin(core::ResolveSettingPath(symbolCxfFolder), symbolName + ".cxf");
    if (cxf && !cxf->empty()) {
      answer.items = CompiledDrawingCache().Get(*cxf);
      // Extents are kept only when compiling succeeded; without them the items still load, but the
      // scene box does not grow.
      if (compiled) answer.extents = answer.items;
    }
    return answer;
  });
  if (!files.found) return -1;

  const int index = symbols_.Count();
  tj_symbol *symbol = symbols_.Ensure(index);
  *symbol = tj_symbol{};
  // The reset above gives every field not copied below its default.
  symbol->kind = kind;
  symbol->name = symbolName;
  symbol->dxfFolder = symbolDxfFolder;
  symbol->cxfFolder = symbolCxfFolder;
  symbol->id = id;
  symbol->elementRecord = element;
  symbol->elementNumber = elementNumber;
  symbol->r = r, symbol->g = g, symbol->b = b, symbol->a = a;
  symbol->transform = transform;

  const bool first = !HasSymbols;
  const std::shared_ptr<const TCachedDrawing> &drawing = files.extents;
  // The first symbol resets the box to the start values, so its own corners alone set it.
  if (first) {
    HasSymbols = true;
    xmin_ = ymin_ = zmin_ = kExtentMin;
    xmax_ = ymax_ = zmax_ = kExtentMax;
  }
  if (drawing) {
    std::array<TVector3, 8> corners;
    // All eight corners are transformed, so a rotated symbol adds the box around its rotated
    // corners.
    BoxCorners(drawing->min, drawing->max, corners);
    for (const TVector3 &c : corners)
      MergeExtents(MATH_TransformPointRec(c, transform));
  } else if (first) {
    // A first symbol without extents leaves a zero box at the origin instead of the start values.
    xmin_ = ymin_ = zmin_ = xmax_ = ymax_ = zmax_ = 0;
  }
  // Insertion points are rebuilt only when the box may have changed.
  if (first || drawing) RebuildInsertionPoints();

  LoadDrawingItems(index, files.items.get());
  if (fit) FitView();
  return index;
}

// An empty path, or a drawing the cache does not return, clears the symbol's items.
void TOJO::LoadCompiledDrawing(int symbolIndex) {
  if (!symbols_.Get(symbolIndex)) return;
  const fs::path cxf = GetSymbolCxfPath(symbolIndex);
  const auto drawing = cxf.empty() ? nullptr : CompiledDrawingCache().Get(cxf);
  LoadDrawingItems(symbolIndex, drawing.get());
}

// Replaces the symbol's items with one per record, each put into world coordinates by the symbol's
// transform. Colour, Layer and Extents records change state instead of drawing. Lines and faces
// take the latest colour (0 before any Colour record). Faces are counted from 0 in order and
// tested against open hooks. The symbol's own extents come from the merged points. Loading stops
// at the first record AddItem refuses, dropping the rest.
void TOJO::LoadDrawingItems(int symbolIndex, const TCachedDrawing *drawing) {
  tj_symbol *symbol = symbols_.Get(symbolIndex);
  if (!symbol) return;
  symbol->itemCount = 0;
  symbol->items.clear();
  if (!drawing) return;

  TLocalExtents local;
  int colour = 0;
  int faces = 0;
  const TMatrix4 &m = symbol->transform;
  for (std::size_t n = 0; n < drawing->records.size(); ++n) {
    if (!AddItem(symbolIndex, drawing->records[n])) break;
    tj_item &item = symbol->items.back();
    // The record's byte offset in the compiled file: record 3 is at 3 · CxfRecordSize.
    item.position = static_cast<std::int64_t>(n * dxf::CxfRecordSize);
    ClearItemFlags(item.flags, kItemMarked);
    dxf::CxfRecord &rec = item.record;
    switch (static_cast<TCxfRecordType>(rec.Type())) {
    case TCxfRecordType::Line:
      TransformAt(rec, dxf::CxfP1, m);
      TransformAt(rec, dxf::CxfP2, m);
      local.Merge(rec.Point(dxf::CxfP1));
      local.Merge(rec.Point(dxf::CxfP2));
      ItemColour(item, colour);
      break;
    case TCxfRecordType::Colour:
      // Affects only the records after it.
      colour = rec.Int32(dxf::CxfP1);
      break;
    case TCxfRecordType::LineType:
    case TCxfRecordType::TextPlacement:
    case TCxfRecordType::MeshStart:
    case TCxfRecordType::MeshStop: {
      // A length keeps its meaning in world units: the symbol's scale along x.
      TransformAt(rec, dxf::CxfP1, m);
      // A transform that scales x by 2 turns a length of 5 into 10.
      const TVector3 o = MATH_TransformPointRec({0, 0, 0}, m);
      const TVector3 l = MATH_TransformPointRec({rec.Double(dxf::CxfP2), 0, 0}, m);
      rec.SetDouble(dxf::CxfP2, geometry::MATH_Distance3D(o, l));
      break;
    }
    case TCxfRecordType::Face:
    case TCxfRecordType::FilledFace: {
      std::array<TVector3, 4> v;
      for (int k = 0; k < 4; ++k) {
        // The vertices lie 24 bytes apart, starting at CxfP1.
        const std::size_t offset = dxf::CxfP1 + 24 * static_cast<std::size_t>(k);
        TransformAt(rec, offset, m);
        v[static_cast<std::size_t>(k)] = rec.Point(offset);
      }
      ItemColour(item, colour);
      ++faces;
      // faces - 1 is the face's 0-based number within the drawing.
      TestHooksAgainstFace(*symbol, faces - 1, v);
      // The sides 0–1, 1–2, 2–3 and 3–0, with the diagonal 1–3 third.
      item.lengths = {static_cast<float>(geometry::MATH_Distance3D(v[0], v[1])),
                      static_cast<float>(geometry::MATH_Distance3D(v[1], v[2])),
                      static_cast<float>(geometry::MATH_Distance3D(v[1], v[3])),
                      static_cast<float>(geometry::MATH_Distance3D(v[2], v[3])),
                      static_cast<float>(geometry::MATH_Distance3D(v[3], v[0]))};
      geometry::TPlane plane;
      // A face without a plane, or with an infinite d, is flagged non-planar and left out of the
      // extents.
      const bool planar = geometry::MATH_PolygonPlane(v, plane) && std::isfinite(plane.d);
      SetGeometryItemPlanar(item, planar);
      if (planar) {
        item.plane = {static_cast<float>(plane.a), static_cast<float>(plane.b), static_cast<float>(plane.c),
                      static_cast<float>(plane.d)};
        for (const TVector3 &p : v)
          local.Merge(p);
      }
      break;
    }
    case TCxfRecordType::Extents: {
      std::array<TVector3, 8> corners;
      BoxCorners(rec.Point(dxf::CxfExtentsMin), rec.Point(dxf::CxfExtentsMax), corners);
      for (const TVector3 &c : corners)
        local.Merge(MATH_TransformPointRec(c, m));
      break;
    }
    case TCxfRecordType::Layer: {
      const int layer = rec.Layer();
      // Layer numbers outside 0..kLayerCount - 1 are ignored. The name is read as Windows-1252 and
      // stored as UTF-8. The display colour is always 0, 80, 255, 255, whatever the layer's colour
      // number.
      if (layer >= 0 && layer < kLayerCount) {
        tj_layer &l = symbol->layers[static_cast<std::size_t>(layer)];
        l.colour = rec.Int32(dxf::CxfLayerColour);
        l.lineType = rec.Int32(dxf::CxfLayerLineType);
        l.hidden = rec.bytes[dxf::CxfLayerFrozen];
        l.name = platform::Cp1252ToUtf8(rec.ShortString(dxf::CxfLayerName, dxf::CxfLayerNameMax));
        l.r = 0, l.g = 80, l.b = 255, l.a = 255;
      }
      break;
    }
    case TCxfRecordType::Point:
      // Points are transformed, but they take no colour and do not reach the extents.
      TransformAt(rec, dxf::CxfP1, m);
      break;
    case TCxfRecordType::ThreeSegmentLine:
      for (std::size_t offset : {dxf::CxfP1, dxf::CxfP2, dxf::CxfP3, dxf::CxfP4}) {
        TransformAt(rec, offset, m);
        local.Merge(rec.Point(offset));
      }
      ItemColour(item, colour);
      break;
    default:
      break;
    }
    item.owner = symbol;
  }
  // An extent that no record reached keeps the record's value.
  if (local.min.x != kExtentMin) symbol->xmin = local.min.x;
  if (local.min.y != kExtentMin) symbol->ymin = local.min.y;
  if (local.min.z != kExtentMin) symbol->zmin = local.min.z;
  if (local.max.x != kExtentMax) symbol->xmax = local.max.x;
  if (local.max.y != kExtentMax) symbol->ymax = local.max.y;
  if (local.max.z != kExtentMax) symbol->zmax = local.max.z;
}

// Tries to link every open hook to this face; a hook is open when its face number is negative or
// it has no symbol. A hook is linked when point1 lies on the face's plane within 1e-5, falls
// inside the quad, and axis A matches the plane's normal, or its opposite, within 1e-5 per
// component.
void TOJO::TestHooksAgainstFace(tj_symbol &symbol, int faceNumber, const std::array<TVector3, 4> &v) {
  bool open = false;
  // This first pass over all hooks skips the plane computation when none is open.
  hooks_.ForEach([&](const tj_hook &h) {
    if (h.faceNumber < 0 || !h.linkedSymbol) open = true;
  });
  if (!open) return;
  geometry::TPlane plane;
  if (!geometry::MATH_PolygonPlane(v, plane)) return;
  const TVector3 normal{plane.a, plane.b, plane.c};
  auto near = [](const TVector3 &a, const TVector3 &b) {
    return std::fabs(a.x - b.x) < 1e-5 && std::fabs(a.y - b.y) < 1e-5 && std::fabs(a.z - b.z) < 1e-5;
  };
  for (int i = 0; i < hooks_.Count(); ++i) {
    tj_hook *h = hooks_.Get(i);
    if (!h || (h->faceNumber >= 0 && h->linkedSymbol)) continue;
    // The reset to 0 closes, for later faces, a hook that has a symbol but a negative face: such a
    // hook is tested against this face only.
    h->faceNumber = 0;
    const TVector3 &p = h->point1;
    if (geometry::MATH_PlaneSideTol(1e-5, p.x, p.y, p.z, plane) != 0) continue;
    if (!geometry::MATH_PointInQuad(v[0], v[1], v[2], v[3], p)) continue;
    const TVector3 opposite{-h->axisA.x, -h->axisA.y, -h->axisA.z};
    if (!near(normal, h->axisA) && !near(normal, opposite)) continue;
    // After the reset above, this always takes faceNumber.
    if (h->faceNumber < 1) h->faceNumber = faceNumber;
    if (!h->linkedSymbol) h->linkedSymbol = &symbol;
  }
}

// Capacity grows by min(2 · max(capacity, 100), 10000): 0, 200, 600, 1800, 5400, 15400, then 10000
// per step. An item is refused when the symbol is full and its capacity is already above
// itemCapacityLimit_.
bool TOJO::AddItem(int symbolIndex, const dxf::CxfRecord &record) {
  tj_symbol *symbol = symbols_.Get(symbolIndex);
  if (!symbol) return false;
  if (symbol->itemCount >= symbol->itemCapacity) {
    if (symbol->itemCapacity > itemCapacityLimit_) return false;
    const int grow = std::min(2 * std::max(symbol->itemCapacity, 100), 10000);
    symbol->itemCapacity += grow;
    symbol->items.reserve(static_cast<std::size_t>(symbol->itemCapacity));
  }
  tj_item item;
  item.record = record;
  item.owner = symbol;
  symbol->items.push_back(item);
  ++symbol->itemCount;
  return true;
}

// Empty when there is no such symbol or the join is refused.
fs::path TOJO::GetSymbolCxfPath(int symbolIndex) const {
  const tj_symbol *symbol = symbols_.Get(symbolIndex);
  if (!symbol) return {};
  auto path = platform::SafeJoin(core::ResolveSettingPath(symbol->cxfFolder), symbol->name + ".cxf");
  return path ? *path : fs::path{};
}

// Returns null until IsReady. Of the other symbol getters below, only FindSymbolById checks
// readiness; the rest read symbols_ directly.
tj_symbol *TOJO::GetSymbol(int index) const { return IsReady() ? symbols_.Get(index) : nullptr; }

// Ids may repeat, as SetSymbolHighlight's full loop allows; this returns the lowest matching
// index.
int TOJO::FindSymbolById(int id) const {
  if (!IsReady()) return -1;
  for (int i = 0; i < symbols_.Count(); ++i)
    if (const tj_symbol *s = symbols_.Get(i); s && s->id == id) return i;
  return -1;
}

int TOJO::GetSymbolId(int index) const {
  const tj_symbol *s = symbols_.Get(index);
  return s ? s->id : -1;
}

std::uint8_t TOJO::GetSymbolKind(int index) const {
  const tj_symbol *s = symbols_.Get(index);
  return s ? s->kind : 0;
}

// Every symbol with the id is set. changedMark = 2 and a true result come only from a symbol whose
// flag actually changed.
bool TOJO::SetSymbolHighlight(int id, bool flag) {
  bool changed = false;
  const std::uint8_t value = flag ? 1 : 0;
  for (int i = 0; i < symbols_.Count(); ++i) {
    tj_symbol *s = symbols_.Get(i);
    if (!s || s->id != id || s->highlight == value) continue;
    s->highlight = value;
    s->changedMark = 2;
    changed = true;
  }
  return changed;
}

bool TOJO::GetSceneExtents(double &xmin, double &ymin, double &zmin, double &xmax, double &ymax,
                           double &zmax) const {
  if (!IsReady()) return false;
  xmin = xmin_, ymin = ymin_, zmin = zmin_, xmax = xmax_, ymax = ymax_, zmax = zmax_;
  return true;
}

bool TOJO::GetSymbolExtents(int index, double &xmin, double &ymin, double &zmin, double &xmax, double &ymax,
                            double &zmax) const {
  const tj_symbol *s = GetSymbol(index);
  if (!s) return false;
  xmin = s->xmin, ymin = s->ymin, zmin = s->zmin, xmax = s->xmax, ymax = s->ymax, zmax = s->zmax;
  return true;
}

// Also releases the memory and capacity, so AddItem's growth starts again from 200.
void TOJO::FreeSymbolItems(int index) {
  tj_symbol *s = symbols_.Get(index);
  if (!s) return;
  s->items.clear();
  s->items.shrink_to_fit();
  s->itemCapacity = 0;
  s->itemCount = 0;
}

void TOJO::FreeAllSymbolItems() {
  for (int i = 0; i < symbols_.Count(); ++i)
    FreeSymbolItems(i);
}

// n is 1-based.
tj_item *TOJO::GetSymbolItem(int symbolIndex, int n) const {
  tj_symbol *s = symbols_.Get(symbolIndex);
  if (!s || n < 1 || n > s->itemCount) return nullptr;
  return &s->items[static_cast<std::size_t>(n - 1)];
}

} // namespace fendrel::scene3d
