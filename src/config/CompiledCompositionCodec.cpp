// The byte layout of the `.cd` file: one description of each record's fields, walked by a
// writer to encode and by a reader to decode, so the two can never disagree.
#include "config/AggregateTables.h"
#include "config/CompiledComposition.h"
#include "platform/TextCodec.h"

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace fendrel::config {

namespace {

// The writer and reader copy doubles and floats as 8 and 4 raw bytes, so the layout rests on these
// sizes as much as on byte order.
static_assert(sizeof(double) == 8 && sizeof(float) == 4);

// Appends each field's native bytes to bytes in call order and never fails; the finished string's
// length is the sum of the fixed widths walked.
class TCdWriter {
public:
  std::string bytes;

  void I32(const std::int32_t &v) { Raw(&v, 4); }
  void F64(const double &v) { Raw(&v, 8); }
  void F32(const float &v) { Raw(&v, 4); }
  void U8(const std::uint8_t &v) { bytes.push_back(static_cast<char>(v)); }
  void Vector(const TVector3 &v) {
    F64(v.x);
    F64(v.y);
    F64(v.z);
  }
  void Matrix(const TMatrix4 &m) {
    for (const auto &row : m.m)
      for (const double &v : row)
        F64(v);
  }
  // A text takes n + 1 bytes: a length byte, the Windows-1252 bytes cut to n, then zeros. Example:
  // "Lamp" with n 20 gives the byte 4, the four letters and 16 zeros, 21 bytes; a 30-byte text
  // keeps its first 20. Every n used here is at most 255, so the length fits its byte.
  void Text(const std::string &text, std::size_t n) {
    std::string encoded = platform::Utf8ToCp1252(text);
    if (encoded.size() > n) encoded.resize(n);
    bytes.push_back(static_cast<char>(encoded.size()));
    bytes += encoded;
    bytes.append(n - encoded.size(), '\0');
  }
  // Reserved and run-time byte arrays are copied whole, N bytes each.
  template <std::size_t N> void Bytes(const std::array<std::uint8_t, N> &a) {
    bytes.append(reinterpret_cast<const char *>(a.data()), N);
  }
  void Zeros(std::size_t n) { bytes.append(n, '\0'); }
  std::size_t Size() const { return bytes.size(); }

private:
  void Raw(const void *p, std::size_t n) {
    // The host is little-endian (checked at build time below).
    bytes.append(static_cast<const char *>(p), n);
  }
};

// Reads the same fields back in the same order. ok turns false at the first short read or bad text
// length and stays false; after that every call leaves its target untouched and pos_ stops moving,
// so a whole record can be walked and ok tested once.
class TCdReader {
public:
  TCdReader(std::string_view b) : bytes_(b) {}
  bool ok = true;

  void I32(std::int32_t &v) { Raw(&v, 4); }
  void F64(double &v) { Raw(&v, 8); }
  void F32(float &v) { Raw(&v, 4); }
  void U8(std::uint8_t &v) { Raw(&v, 1); }
  void Vector(TVector3 &v) {
    F64(v.x);
    F64(v.y);
    F64(v.z);
  }
  void Matrix(TMatrix4 &m) {
    for (auto &row : m.m)
      for (double &v : row)
        F64(v);
  }
  // Needs all n + 1 bytes present even for a shorter text, and rejects a length byte above n. The
  // padding after the text is skipped unread. Characters the writer turned into "?" come back as
  // "?".
  void Text(std::string &text, std::size_t n) {
    if (!Available(n + 1)) return;
    const auto length = static_cast<unsigned char>(bytes_[pos_]);
    if (length > n) {
      ok = false;
      return;
    }
    text = platform::Cp1252ToUtf8(bytes_.substr(pos_ + 1, length));
    pos_ += n + 1;
  }
  template <std::size_t N> void Bytes(std::array<std::uint8_t, N> &a) { Raw(a.data(), N); }
  // Reserved bytes are skipped without checking that they are zero.
  void Zeros(std::size_t n) {
    if (Available(n)) pos_ += n;
  }
  // Bytes consumed so far; after a full walk the decoder compares it with the file size.
  std::size_t Size() const { return pos_; }

private:
  // The unsigned difference cannot wrap: pos_ only advances after this check passes, so it never
  // goes past the end of bytes_.
  bool Available(std::size_t n) {
    if (!ok || bytes_.size() - pos_ < n) ok = false;
    return ok;
  }
  void Raw(void *p, std::size_t n) {
    if (!Available(n)) return;
    std::memcpy(p, bytes_.data() + pos_, n);
    pos_ += n;
  }
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

static_assert(std::endian::native == std::endian::little, "the .cd layout is little-endian");

// Each template below lists one record's fields in file order. With a TCdWriter it appends them,
// with a TCdReader it fills them, so an order or width changed here changes the format both ways.
// Arrays are walked whole whatever their count fields say, which keeps each record a fixed size.
template <class C, class H> void Header(C &c, H &h) {
  c.Vector(h.centre);
  c.Text(h.name, 20);
  c.F64(h.date);
  c.Text(h.description, 80);
  for (auto &v : h.visualize)
    c.F64(v);
  c.I32(h.firstAzimutAngle);
  c.I32(h.firstElevazioneAngle);
  c.U8(h.compositionType);
  for (auto &t : h.reservedTexts)
    c.Text(t, 80);
  c.Bytes(h.reserved);
  c.I32(h.drawingCount);
  c.Matrix(h.transform);
  c.U8(h.stockType);
  c.I32(h.descriptionTextId);
  c.U8(h.insPointType);
  c.I32(h.runTimeFlags);
  c.I32(h.elementFlags);
  c.Text(h.reluxTransform, 200);
  c.U8(h.ruleBased);
  c.Bytes(h.runTimeArea);
}

template <class C, class S> void Source(C &c, S &s) {
  c.I32(s.number);
  c.Text(s.elementName, 20);
  c.I32(s.element);
  c.Vector(s.position);
  c.U8(s.active);
  c.Vector(s.worldPosition);
  c.Vector(s.direction);
  c.F64(s.directionW);
  c.Vector(s.worldAim);
  c.Text(s.photometryName, 20);
  c.I32(s.photometry);
  c.I32(s.chosenTuple);
  for (auto &v : s.secondDirection)
    c.F32(v);
  c.U8(s.formulaFlag);
  for (auto &t : s.runTimeTexts)
    c.Text(t, 20);
  c.U8(s.exportFlag);
  c.Bytes(s.runTimeReserved);
}

template <class C, class H> void Hook(C &c, H &h) {
  c.I32(h.number);
  c.Text(h.elementName, 20);
  c.I32(h.element);
  c.Vector(h.point1);
  c.Vector(h.point2);
  c.U8(h.active);
  c.Vector(h.worldPoint1);
  c.Vector(h.worldPoint2);
  c.Vector(h.axisA);
  c.Vector(h.axisB);
  c.Bytes(h.reserved1);
  c.I32(h.hookNumber);
  c.I32(h.kind);
  c.Text(h.nodeName, 25);
  c.U8(h.zeroByte);
  c.Bytes(h.reserved2);
  c.F64(h.ten);
  c.I32(h.minusOne);
  c.Bytes(h.reserved3);
  c.F64(h.spacing);
  c.Bytes(h.reserved4);
}

// Every tuple slot is written, not only the first tupleCount, each with all its valueIndexes;
// decoding checks only the used part.
template <class C, class P> void Photometry(C &c, P &p) {
  c.I32(p.number);
  c.Text(p.name, 20);
  c.Text(p.defaultFile, 12);
  c.Text(p.currentCode, 12);
  c.U8(p.chosen);
  c.Text(p.description, 76);
  c.I32(p.descriptionTextId);
  for (auto &n : p.attributeNames)
    c.Text(n, 20);
  for (auto &a : p.attributes)
    c.I32(a);
  c.I32(p.attributeCount);
  for (auto &t : p.tuples) {
    for (auto &v : t.valueIndexes)
      c.I32(v);
    c.Text(t.file, 12);
    for (auto &f : t.coefficients)
      c.F64(f);
  }
  c.I32(p.tupleCount);
  c.U8(p.formulaFlag);
}

template <class C, class A> void Attribute(C &c, A &a) {
  c.I32(a.number);
  c.Text(a.code, 20);
  c.Text(a.description, 80);
  c.Text(a.query, 72);
  c.I32(a.priority);
  c.I32(a.descriptionTextId);
  c.U8(a.kind);
  c.U8(a.listinoMode);
  c.Text(a.colorAttributeName, 20);
  c.I32(a.colorAttribute);
  c.I32(a.groupStart);
  c.Text(a.defaultValue, 255);
  c.Text(a.currentValue, 255);
  c.I32(a.firstValue);
  c.I32(a.valueCount);
  c.U8(a.constraintsFlag);
  c.I32(a.constraintBlock);
  c.Vector(a.position);
  c.F32(a.position4);
  c.I32(a.flags);
  c.U8(a.constant);
  c.I32(a.color);
  c.U8(a.textual);
  c.Text(a.onlyIfAttributeName, 20);
  c.I32(a.onlyIfAttribute);
  c.Text(a.onlyIfCondition, 250);
  c.U8(a.onlyIfFlag);
  c.U8(a.enabled);
  c.F64(a.minValue);
  c.F64(a.maxValue);
  c.U8(a.formulaFlag);
  c.U8(a.descriptionsFlag);
  c.I32(a.state);
  c.Bytes(a.reserved);
}

template <class C, class V> void Value(C &c, V &v) {
  c.Text(v.value, 255);
  c.Text(v.description, 255);
  c.U8(v.selectable);
}

// All entries are written whatever lastEntry holds; reading validates only the first lastEntry of
// them.
template <class C, class B> void Block(C &c, B &b) {
  c.I32(b.attribute);
  c.I32(b.lastEntry);
  for (auto &e : b.entries) {
    c.I32(e.value);
    c.I32(e.conditioningAttribute);
    c.Text(e.values, 250);
  }
}

template <class C, class R> void Rotation(C &c, R &r) {
  c.F64(r.angle);
  c.U8(r.axis);
  c.Vector(r.centre);
}

template <class C, class E> void Element(C &c, E &e) {
  c.I32(e.number);
  c.Text(e.file, 25);
  c.Text(e.name, 20);
  c.Text(e.description, 76);
  c.I32(e.descriptionTextId);
  c.Vector(e.position);
  c.Vector(e.scale);
  for (auto &r : e.rotations)
    Rotation(c, r);
  c.I32(e.rotationCount);
  c.Text(e.color, 20);
  c.I32(e.colorAttribute);
  c.I32(e.condition);
  c.I32(e.conditionCount);
  c.U8(e.conditionAnd);
  c.U8(e.reserved1);
  c.U8(e.listino);
  c.I32(e.drawing);
  c.I32(e.flags);
  c.U8(e.level);
  c.Text(e.code, 20);
  c.Text(e.lamp, 20);
  c.Text(e.colorCode, 20);
  c.Text(e.holder1, 20);
  c.I32(e.holder2);
  c.I32(e.holder3);
  c.F64(e.quantity);
  c.Vector(e.dimension);
  c.Vector(e.centre);
  c.U8(e.formulaFlag);
  c.U8(e.enabled);
  c.Bytes(e.reserved2);
}

template <class C, class K> void Condition(C &c, K &k) {
  for (auto &s : k.conditionSlots) {
    c.I32(s.attribute);
    c.Text(s.values, 250);
  }
}

template <class C, class G> void Angle(C &c, G &g) {
  c.I32(g.number);
  c.Text(g.name, 20);
  c.Text(g.description, 30);
  c.Text(g.query, 26);
  c.I32(g.descriptionTextId);
  c.F64(g.defaultValue);
  c.F64(g.rangeMin);
  c.F64(g.rangeMax);
  c.F64(g.outputMin);
  c.F64(g.outputMax);
  c.U8(g.type);
  for (auto &e : g.elements)
    c.I32(e);
  for (auto &r : g.rotations)
    Rotation(c, r);
  for (auto &f : g.factors)
    c.F64(f);
  c.I32(g.entryCount);
}

// Every solid slot is written after solidCount; reading only bounds solidCount.
template <class C, class D> void Drawing(C &c, D &d) {
  c.I32(d.solidCount);
  for (auto &s : d.solids) {
    c.Bytes(s.reserved1);
    c.U8(s.kind);
    c.I32(s.face);
    for (auto &v : s.extents)
      c.I32(v);
    for (auto &v : s.offsets)
      c.I32(v);
    for (auto &v : s.rotations)
      c.I32(v);
    c.Bytes(s.reserved2);
  }
  c.Bytes(d.reserved);
}

// Record number r in 1 .. count - 1, or one of the special values allowed.
bool InTable(std::int32_t r, int count, std::initializer_list<std::int32_t> specials = {}) {
  // Specials are tested first, so 0 or -1 can pass though outside 1 .. count - 1. Example: with
  // count 5 and {0}, r 0 and 4 pass, 5 fails.
  for (std::int32_t s : specials)
    if (r == s) return true;
  return r >= 1 && r < count;
}

// Counts are one past the last record, slot 0 unused: count 1 is an empty table, maximum + 1 a
// full one, and 0 or below is rejected.
bool CountOk(std::int32_t count, int maximum) { return count >= 1 && count - 1 <= maximum; }

} // namespace

// The file starts with the ten counts as 4-byte integers, 40 bytes, then the header and each
// table's records from number 1 in this order. Constraint blocks run 1 .. blocksUsed and drawings
// 1 .. the header's drawingCount; the other tables stop before their count.
std::string EncodeCompiledComposition() {
  TAggregateTables &t = Aggregate();
  const AggregateCounts &n = t.counts;
  TCdWriter w;
  for (std::int32_t v : {n.symbolCount, n.photometryCount, n.sourceCount, n.hookCount, n.attributeCount,
                         n.valueCount, n.blocksUsed, n.elementCount, n.conditionCount, n.angleCount})
    w.I32(v);
  Header(w, t.Header());
  for (int i = 1; i < n.sourceCount; ++i)
    Source(w, t.Source(i));
  for (int i = 1; i < n.hookCount; ++i)
    Hook(w, t.Hook(i));
  for (int i = 1; i < n.photometryCount; ++i)
    Photometry(w, t.Photometry(i));
  for (int i = 1; i < n.attributeCount; ++i)
    Attribute(w, t.Attribute(i));
  for (int i = 1; i < n.valueCount; ++i)
    Value(w, t.AttributeValue(i));
  for (int i = 1; i <= n.blocksUsed; ++i)
    Block(w, t.ConstraintBlock(i));
  for (int i = 1; i < n.elementCount; ++i)
    Element(w, t.Element(i));
  for (int i = 1; i < n.conditionCount; ++i)
    Condition(w, t.Condition(i));
  for (int i = 1; i < n.angleCount; ++i)
    Angle(w, t.Angle(i));
  for (int i = 1; i <= t.Header().drawingCount; ++i)
    Drawing(w, t.Drawing(i));
  return std::move(w.bytes);
}

// Checks go from cheap to costly: counts, the file size they imply, a full walk into staging
// records, every cross-reference, and only then the copy into the shared tables. Any failure
// returns false with the tables untouched.
bool DecodeCompiledComposition(std::string_view bytes) {
  TCdReader r(bytes);
  AggregateCounts n;
  for (std::int32_t *v : {&n.symbolCount, &n.photometryCount, &n.sourceCount, &n.hookCount, &n.attributeCount,
                          &n.valueCount, &n.blocksUsed, &n.elementCount, &n.conditionCount, &n.angleCount})
    r.I32(*v);
  if (!r.ok) return false;
  // Blocks are counted directly, 0 .. kMaxConstraintBlocks, unlike the one-past counts CountOk
  // tests.
  if (!CountOk(n.sourceCount, kMaxSources) || !CountOk(n.hookCount, kMaxHooks) ||
      !CountOk(n.photometryCount, kMaxPhotometries) || !CountOk(n.attributeCount, kMaxAttributes) ||
      !CountOk(n.valueCount, kMaxAttributeValues) || n.blocksUsed < 0 || n.blocksUsed > kMaxConstraintBlocks ||
      !CountOk(n.elementCount, kMaxElements) || !CountOk(n.conditionCount, kMaxConditions) ||
      !CountOk(n.angleCount, kMaxAngles))
    return false;
  // Size before the drawings: 40 bytes of counts, the header, and each table's record size times
  // its used records; a source count of 3 adds two kSourceBytes.
  const std::size_t fixed =
      40 + kHeaderBytes + std::size_t(n.sourceCount - 1) * kSourceBytes + std::size_t(n.hookCount - 1) * kHookBytes +
      std::size_t(n.photometryCount - 1) * kPhotometryBytes + std::size_t(n.attributeCount - 1) * kAttributeBytes +
      std::size_t(n.valueCount - 1) * kAttributeValueBytes + std::size_t(n.blocksUsed) * kConstraintBlockBytes +
      std::size_t(n.elementCount - 1) * kElementBytes + std::size_t(n.conditionCount - 1) * kConditionBytes +
      std::size_t(n.angleCount - 1) * kAngleBytes;
  if (bytes.size() < fixed) return false;
  // The drawing count lives in the header; the file must hold exactly its drawings.
  std::int32_t drawingCount = 0;
  // Read in place before any decoding, as the exact size depends on it; the 40 skips the ten
  // counts.
  std::memcpy(&drawingCount, bytes.data() + 40 + 2596, 4);
  if (drawingCount < 0 || drawingCount > kMaxDrawings) return false;
  // A file even one byte longer or shorter than its counts require is rejected here, before any
  // record is allocated.
  if (bytes.size() != fixed + std::size_t(drawingCount) * kDrawingBytes) return false;

  // Decoded into a staging set first: the tables change only when the whole file is good.
  auto header = std::make_unique<AggregateHeader>();
  // Vectors are sized from the counts already bounded above; photometries, blocks and angles are
  // created one at a time in their loops below.
  std::vector<SourceRecord> sources(std::size_t(n.sourceCount - 1));
  std::vector<HookRecord> hooks(std::size_t(n.hookCount - 1));
  std::vector<std::unique_ptr<PhotometricTupleRecord>> photometries;
  std::vector<AttributeRecord> attributes(std::size_t(n.attributeCount - 1));
  std::vector<AttributeValueRecord> values(std::size_t(n.valueCount - 1));
  std::vector<std::unique_ptr<ValueConstraintBlock>> blocks;
  std::vector<ElementRecord> elements(std::size_t(n.elementCount - 1));
  std::vector<InsertConditionRecord> conditions(std::size_t(n.conditionCount - 1));
  std::vector<std::unique_ptr<GlobalAngleRecord>> angles;
  std::vector<DrawingRecord> drawings(static_cast<std::size_t>(drawingCount));

  Header(r, *header);
  for (auto &s : sources)
    Source(r, s);
  for (auto &h : hooks)
    Hook(r, h);
  // These loops stop as soon as the reader fails, so no further record is allocated for a file
  // already rejected.
  for (int i = 1; i < n.photometryCount && r.ok; ++i) {
    photometries.push_back(std::make_unique<PhotometricTupleRecord>());
    Photometry(r, *photometries.back());
  }
  for (auto &a : attributes)
    Attribute(r, a);
  for (auto &v : values)
    Value(r, v);
  for (int i = 1; i <= n.blocksUsed && r.ok; ++i) {
    blocks.push_back(std::make_unique<ValueConstraintBlock>());
    Block(r, *blocks.back());
  }
  for (auto &e : elements)
    Element(r, e);
  for (auto &c : conditions)
    Condition(r, c);
  for (int i = 1; i < n.angleCount && r.ok; ++i) {
    angles.push_back(std::make_unique<GlobalAngleRecord>());
    Angle(r, *angles.back());
  }
  for (auto &d : drawings)
    Drawing(r, d);
  // Besides ok, every byte must be consumed; this also catches a walk whose total differs from the
  // byte-size constants used in the size check.
  if (!r.ok || r.Size() != bytes.size()) return false;

  // Every number that names a record, for the entries in use.
  if (!InTable(header->firstAzimutAngle, n.angleCount, {0}) || !InTable(header->firstElevazioneAngle, n.angleCount, {0}))
    return false;
  // A source's element and photometry are each 0 or a record of their table.
  for (const auto &s : sources)
    if (!InTable(s.element, n.elementCount, {0}) || !InTable(s.photometry, n.photometryCount, {0})) return false;
  for (const auto &h : hooks)
    if (!InTable(h.element, n.elementCount, {0})) return false;
  for (const auto &p : photometries) {
    // These counts bound the checks below: the first attributeCount attributes and, in the first
    // tupleCount tuples, the first attributeCount value indexes.
    if (p->attributeCount < 0 || p->attributeCount > kPhotometryAttributes || p->tupleCount < 0 ||
        p->tupleCount > kPhotometryTuples)
      return false;
    for (int k = 0; k < p->attributeCount; ++k)
      if (!InTable(p->attributes[std::size_t(k)], n.attributeCount, {0})) return false;
    for (int j = 0; j < p->tupleCount; ++j)
      for (int k = 0; k < p->attributeCount; ++k) {
        const std::int32_t v = p->tuples[std::size_t(j)].valueIndexes[std::size_t(k)];
        // A value index may be -2 or 0 .. kMaxValuesPerAttribute; -1 and anything below -2 reject
        // the file.
        if (v < -2 || v == -1 || v > kMaxValuesPerAttribute) return false;
      }
  }
  for (const auto &a : attributes) {
    if (a.valueCount < 0 || a.valueCount > kMaxValuesPerAttribute) return false;
    // Example: with valueCount 11 (records 1 .. 10), firstValue 8 with 3 values ends at 10 and
    // passes; 4 values would reach 11 and fail.
    if (a.valueCount > 0 && (a.firstValue < 1 || a.firstValue + a.valueCount - 1 >= n.valueCount)) return false;
    // With no values, firstValue must be -1 or still a record of the table.
    if (a.valueCount == 0 && !InTable(a.firstValue, n.valueCount, {-1})) return false;
    if (a.constraintBlock != 0 && (a.constraintBlock < 1 || a.constraintBlock > n.blocksUsed)) return false;
    if (!InTable(a.colorAttribute, n.attributeCount, {0}) || !InTable(a.groupStart, n.attributeCount, {-1}) ||
        !InTable(a.onlyIfAttribute, n.attributeCount, {0}))
      return false;
  }
  for (const auto &b : blocks) {
    // A block must name a real attribute, with no special value allowed; lastEntry says how many
    // leading entries are checked.
    if (!InTable(b->attribute, n.attributeCount) || b->lastEntry < 0 || b->lastEntry > kConstraintEntries)
      return false;
    for (int k = 0; k < b->lastEntry; ++k) {
      const auto &e = b->entries[std::size_t(k)];
      if (!InTable(e.conditioningAttribute, n.attributeCount, {-1}) || e.value < 0 || e.value > kMaxValuesPerAttribute)
        return false;
    }
  }
  for (const auto &e : elements) {
    // rotationCount runs 1 .. kElementRotations + 1, and drawing is bounded here by kMaxDrawings
    // before the file's own drawing count is applied.
    if (!InTable(e.colorAttribute, n.attributeCount, {0}) || !InTable(e.condition, n.conditionCount, {0}) ||
        e.conditionCount < 0 || e.conditionCount > kConditionSlots || e.rotationCount < 1 ||
        e.rotationCount > kElementRotations + 1 || e.drawing < 0 || e.drawing > kMaxDrawings)
      return false;
    if (drawingCount > 0 && e.drawing > drawingCount) return false;
  }
  for (const auto &c : conditions)
    for (const auto &s : c.conditionSlots)
      if (!InTable(s.attribute, n.attributeCount, {-1})) return false;
  for (const auto &g : angles) {
    if (g->entryCount < 1 || g->entryCount > kAngleEntries + 1) return false;
    // Only the entryCount - 1 leading element numbers are checked, each of which must be a real
    // element.
    for (int k = 0; k < g->entryCount - 1; ++k)
      if (!InTable(g->elements[std::size_t(k)], n.elementCount)) return false;
  }
  for (const auto &d : drawings)
    if (d.solidCount < 0 || d.solidCount > kDrawingSolids) return false;

  // Good: into the tables, with the run-time areas cleared.
  TAggregateTables &t = Aggregate();
  // Both are cleared before the header is stored, so the loaded header never carries those areas
  // from the file.
  header->transform = TMatrix4{};
  header->runTimeArea.fill(0);
  t.Header() = *header;
  // Staged record k goes to table number k + 1; slot 0 is not written.
  for (std::size_t i = 0; i < sources.size(); ++i)
    t.Source(int(i) + 1) = sources[i];
  for (std::size_t i = 0; i < hooks.size(); ++i)
    t.Hook(int(i) + 1) = hooks[i];
  for (std::size_t i = 0; i < photometries.size(); ++i)
    t.Photometry(int(i) + 1) = *photometries[i];
  for (std::size_t i = 0; i < attributes.size(); ++i)
    t.Attribute(int(i) + 1) = attributes[i];
  for (std::size_t i = 0; i < values.size(); ++i)
    t.AttributeValue(int(i) + 1) = values[i];
  for (std::size_t i = 0; i < blocks.size(); ++i)
    t.ConstraintBlock(int(i) + 1) = *blocks[i];
  for (std::size_t i = 0; i < elements.size(); ++i)
    t.Element(int(i) + 1) = elements[i];
  for (std::size_t i = 0; i < conditions.size(); ++i)
    t.Condition(int(i) + 1) = conditions[i];
  for (std::size_t i = 0; i < angles.size(); ++i)
    t.Angle(int(i) + 1) = *angles[i];
  for (std::size_t i = 0; i < drawings.size(); ++i)
    t.Drawing(int(i) + 1) = drawings[i];
  t.counts = n;
  // With no drawings in the file, every element's drawing is set to 0, so none names a drawing
  // slot that was not loaded.
  if (drawingCount < 1)
    for (int e = 1; e < n.elementCount; ++e)
      t.Element(e).drawing = 0;
  t.InvalidateIndexes();
  return true;
}

} // namespace fendrel::config
