/*
 * Tests how DXF entities come out in a compiled drawing: each test builds DXF text with DxfText,
 * compiles it through the fixture's Compile and reads the raw records of the resulting CxfFile by
 * record type and by fixed byte offsets. Points are read with PointAt, colours with Colours, and
 * logged lines through the fixture's hook, which must stay empty for well-formed input. One test
 * sets the writer state and the header directly and calls ArcSegmentCount, so those shared values
 * have to be set before each call.
 */
#include "DxfTestSupport.h"

#include "graphics/dxf/DxfPrimitives.h"
#include "graphics/dxf/DxfTables.h"
#include "graphics/geometry/DrawingGeometry.h"

using namespace fendrel::test;
using fendrel::geometry::IdentityMatrix4D;
using ::testing::ElementsAre;

namespace {

// Adds nothing to the shared fixture; it only gives these tests their own suite name.
class DxfEntitiesTest : public DxfCompileTest {};

// Record types as read back from the compiled drawing; a chain record holds four points, so
// consecutive arc segments share records.
constexpr std::int32_t TypeLine = 1, TypeFace = 4, TypeFilledFace = 5, TypePlacement = 6, TypeChunk = 8,
                       TypeChain = 25;

// The four points of a face or chain record, at offsets 12, 36, 60 and 84, each 24 bytes after the
// one before.
std::vector<P3> Corners(const RawRecord &r) {
  return {PointAt(r, 12), PointAt(r, 36), PointAt(r, 60), PointAt(r, 84)};
}

} // namespace

TEST_F(DxfEntitiesTest, CircleSegmentsFollowTheDrawingExtents) {
  struct Case {
    double span;
    std::size_t records;
  };
  // Radius 10: span 100 gives trunc(50 x 62.83 / 100) = 31 segments; span 100000 the minimum
  // 24; a header without extents (span 0) the maximum 50.
  for (const Case c : {Case{100, 11}, Case{100000, 8}, Case{0, 17}}) {
    SCOPED_TRACE(c.span);
    DxfText d;
    if (c.span > 0) d.Section("HEADER").Extents(c.span).EndSec();
    d.Section("ENTITIES").Circle("0", {5, 5, 0}, 10).EndSec().Eof();
    const CxfFile f = Compile(d.Text());
    // Chains continue one another, so 31 segments take 11 records (3 in the first, 3 in each of
    // the next nine, 1 in the last), 24 take exactly 8 and 50 take 17.
    const auto chains = f.OfType(TypeChain);
    ASSERT_EQ(chains.size(), c.records);
    // The circle starts at angle zero: centre (5, 5) plus the radius 10 along x.
    EXPECT_THAT(PointAt(chains.front(), 12), Near3(P3{15, 5, 0}, 1e-9));
    // Each chain starts where the one before it ended; the circle closes on its start.
    for (std::size_t i = 1; i < chains.size(); ++i)
      EXPECT_THAT(PointAt(chains[i], 12), Near3(PointAt(chains[i - 1], 84), 1e-12));
    EXPECT_THAT(PointAt(chains.back(), 84), Near3(P3{15, 5, 0}, 1e-9));
  }
  // 31 segments: the last chain holds its single new point three times.
  DxfText d;
  d.Section("HEADER").Extents(100).EndSec().Section("ENTITIES").Circle("0", {0, 0, 0}, 10).EndSec().Eof();
  // Only the last record of that circle, the one adding the 31st segment.
  const auto last = Compile(d.Text()).OfType(TypeChain).back();
  EXPECT_THAT(PointAt(last, 36), Near3(PointAt(last, 60), 0));
  EXPECT_THAT(PointAt(last, 60), Near3(PointAt(last, 84), 0));
  // Its first point is the previous record's end, so it differs from the repeated new point.
  EXPECT_THAT(PointAt(last, 12), ::testing::Not(Near3(PointAt(last, 36), 1e-3)));
}

TEST_F(DxfEntitiesTest, SegmentCountShrinksWithTheOutput) {
  using fendrel::dxf::ArcSegmentCount;
  fendrel::dxf::TCxfWriterState &w = fendrel::dxf::CxfWriter();
  // Reset the header so no extents from an earlier compile remain in the shared state.
  fendrel::dxf::DxfHeader() = {};
  fendrel::dxf::DxfHeader().extMaxX = 100;
  w.CxfOutputOn = true;
  // A small output: the plain rule gives 31 for radius 10 against extents of 100, as in the circle
  // test.
  w.LastCxfRecord = 10;
  EXPECT_EQ(ArcSegmentCount(IdentityMatrix4D, 10, 360), 31);
  w.LastCxfRecord = 78126; // over 10 MB: maximum 24, a full circle at least 8
  EXPECT_EQ(ArcSegmentCount(IdentityMatrix4D, 10, 360), 15);
  EXPECT_EQ(ArcSegmentCount(IdentityMatrix4D, 1000, 360), 24);
  EXPECT_EQ(ArcSegmentCount(IdentityMatrix4D, 10, 90), 3);
  w.LastCxfRecord = 156251; // over 20 MB
  EXPECT_EQ(ArcSegmentCount(IdentityMatrix4D, 10, 360), 8);
  // Over 20 MB a full circle keeps the minimum of 8 and a half circle takes 6.
  EXPECT_EQ(ArcSegmentCount(IdentityMatrix4D, 10, 180), 6);
  EXPECT_EQ(ArcSegmentCount(IdentityMatrix4D, 10, 90), 3);
  w.CxfOutputOn = false; // not writing: the plain rule
  EXPECT_EQ(ArcSegmentCount(IdentityMatrix4D, 10, 360), 31);
  // Without extents the count stays within its bounds whatever the radius.
  fendrel::dxf::DxfHeader() = {};
  EXPECT_EQ(ArcSegmentCount(IdentityMatrix4D, 10, 360), 50);
  // Radius 0 falls to the lower bound 24, and a radius of 1e300 is held at the upper bound 50.
  EXPECT_EQ(ArcSegmentCount(IdentityMatrix4D, 0, 360), 24);
  EXPECT_EQ(ArcSegmentCount(IdentityMatrix4D, 1e300, 360), 50);
}

// An arc with equal start and end angles draws nothing, a quarter arc takes 10 segments in 4 chain
// records, and thickness turns the line into one face and the circle into 31 wall faces.
TEST_F(DxfEntitiesTest, ArcsAndThickness) {
  DxfText d;
  d.Section("HEADER").Extents(100).EndSec().Section("ENTITIES");
  d.G(0, "ARC").G(8, "0").Point(10, {0, 0, 0}).G(40, 10.0).G(50, 30.0).G(51, 30.0); // nothing
  d.G(0, "ARC").G(8, "0").Point(10, {0, 0, 0}).G(40, 10.0).G(50, 0.0).G(51, 90.0);  // quarter
  d.G(0, "LINE").G(8, "0").G(39, 5.0).Point(10, {0, 0, 0}).Point(11, {4, 0, 0});    // one face
  d.G(0, "CIRCLE").G(8, "0").G(39, 2.0).Point(10, {0, 0, 0}).G(40, 10.0);           // walls
  d.EndSec().Eof();
  const CxfFile f = Compile(d.Text());
  const auto chains = f.OfType(TypeChain);
  ASSERT_EQ(chains.size(), 4u); // 90 degrees: the minimum of 10 segments
  EXPECT_THAT(PointAt(chains.front(), 12), Near3(P3{10, 0, 0}, 1e-9));
  EXPECT_THAT(PointAt(chains.back(), 84), Near3(P3{0, 10, 0}, 1e-9));
  // With thickness the line gives its face only, no line record.
  EXPECT_EQ(f.Count(TypeLine), 0u);
  const auto faces = f.OfType(TypeFace);
  ASSERT_EQ(faces.size(), 1u + 31u);
  EXPECT_THAT(Corners(faces[0]), ElementsAre(Near3(P3{0, 0, 0}, 0), Near3(P3{4, 0, 0}, 0),
                                             Near3(P3{4, 0, 5}, 0), Near3(P3{0, 0, 5}, 0)));
  // The extruded line's face carries -1 where a 3DFACE carries its group 70 value, 5 in the next
  // test.
  EXPECT_EQ(faces[0].I32(108), -1);
  // The first wall ends at the circle's start (10, 0, 0) raised by the thickness 2.
  EXPECT_THAT(PointAt(faces[1], 84), Near3(P3{10, 0, 2}, 1e-9));
}

// SOLID points come in the order 1, 2, 4, 3: (0,0), (1,0), (0,1), (1,1) become the face (0,0),
// (1,0), (1,1), (0,1), while a 3DFACE keeps its order.
TEST_F(DxfEntitiesTest, SolidOrderAndFaces) {
  DxfText d;
  d.Section("ENTITIES");
  d.G(0, "SOLID")
      .G(8, "0")
      .Point(10, {0, 0, 0})
      .Point(11, {1, 0, 0})
      .Point(12, {0, 1, 0})
      .Point(13, {1, 1, 0});
  d.G(0, "3DFACE")
      .G(8, "0")
      .Point(10, {0, 0, 0})
      .Point(11, {1, 0, 0})
      .Point(12, {1, 1, 1})
      .Point(13, {0, 1, 1});
  // Group 70 after the 3DFACE's points still belongs to it and is read back at offset 108.
  d.G(70, 5);
  d.G(0, "SOLID").G(8, "0").G(39, 2.0).Point(10, {0, 0, 0}).Point(11, {1, 0, 0}).Point(12, {0, 1, 0});
  // The fourth point, written by a separate call, still belongs to this SOLID: its thickness of 2
  // gives 6 filled faces, the one at index 2 being the raised cap.
  d.Point(13, {1, 1, 0});
  d.EndSec().Eof();
  const CxfFile f = Compile(d.Text());
  const auto filled = f.OfType(TypeFilledFace);
  ASSERT_EQ(filled.size(), 1u + 6u);
  EXPECT_THAT(Corners(filled[0]), ElementsAre(Near3(P3{0, 0, 0}, 0), Near3(P3{1, 0, 0}, 0),
                                              Near3(P3{1, 1, 0}, 0), Near3(P3{0, 1, 0}, 0)));
  EXPECT_THAT(Corners(filled[2]), ElementsAre(Near3(P3{0, 0, 2}, 0), Near3(P3{1, 0, 2}, 0),
                                              Near3(P3{1, 1, 2}, 0), Near3(P3{0, 1, 2}, 0)));
  const auto faces = f.OfType(TypeFace);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_THAT(Corners(faces[0]), ElementsAre(Near3(P3{0, 0, 0}, 0), Near3(P3{1, 0, 0}, 0),
                                             Near3(P3{1, 1, 1}, 0), Near3(P3{0, 1, 1}, 0)));
  EXPECT_EQ(faces[0].I32(108), 5);
}

TEST_F(DxfEntitiesTest, ColoursThroughLayerInsertAndBlock) {
  // Extents of 100 and three layers with the colours 1, 3 and 5.
  DxfText d = DrawingStart(100, {{"RED", 1, 0}, {"GREEN", 3, 0}, {"BLUE", 5, 0}});
  d.Section("BLOCKS");
  d.Block("PART");
  d.Line("0", {0, 0, 0}, {1, 0, 0});                                        // colour 0: the insert's
  d.G(0, "LINE").G(8, "0").G(62, 256).Point(10, {}).Point(11, {2, 0, 0});   // 256 stays 256
  d.G(0, "LINE").G(8, "RED").G(62, 256).Point(10, {}).Point(11, {3, 0, 0}); // 256, not the layer's red
  d.G(0, "LINE").G(8, "RED").G(62, 4).Point(10, {}).Point(11, {4, 0, 0});   // its own colour
  d.EndBlk();
  d.Block("HOLDER", {}, "BLUE").Insert("PART", {10, 0, 0}).EndBlk(); // block on BLUE
  d.EndSec().Section("ENTITIES");
  d.Line("0", {0, 0, 0}, {1, 1, 0});                                          // top level: 7
  d.G(0, "LINE").G(8, "GREEN").G(62, 256).Point(10, {}).Point(11, {1, 2, 0}); // 256, not green
  d.Insert("PART", {0, 0, 0}, "GREEN");                                       // insert's colour 3
  d.G(0, "INSERT").G(8, "0").G(2, "HOLDER").G(62, 0).Point(10, {0, 0, 0});    // block's colour 5
  d.EndSec().Eof();
  const CxfFile f = Compile(d.Text());
  // 256 ("by layer") is kept as read: it has no palette colour, and the 3-D view draws such an
  // entity in its symbol's colour. Without group 62 an entity takes its layer's colour.
  EXPECT_EQ(f.Colours(), (std::vector<std::int32_t>{7, 256, 3, 256, 4, 5, 256, 4}));
  // None of these colour cases logs a message.
  EXPECT_TRUE(hook.Lines().empty()) << hook.Lines().front();
}

TEST_F(DxfEntitiesTest, TextPlacementChunksAndJustification) {
  DxfText d;
  d.Section("ENTITIES");
  d.G(0, "TEXT")
      .G(8, "0")
      .Point(10, {0, 0, 0})
      .G(40, 2.0)
      .G(1, "ABCD")
      .G(50, 90.0)
      .G(72, 1)
      .Point(11, {10, 0, 0});
  d.G(0, "TEXT").G(8, "0").Point(10, {1, 1, 0}).G(40, 1.0).G(1, std::string(38, 'x') + "\r");
  // Group 70 set to 1: this text yields neither a placement nor a chunk.
  d.G(0, "TEXT").G(8, "0").Point(10, {1, 1, 0}).G(40, 1.0).G(1, "hidden").G(70, 1);
  d.EndSec().Eof();
  const CxfFile f = Compile(d.Text());
  const auto placements = f.OfType(TypePlacement);
  ASSERT_EQ(placements.size(), 2u);
  // 4 characters x height 2 x width 1 = 8 against 10: moved by |10 - 8| / 2 towards (10, 0).
  EXPECT_THAT(PointAt(placements[0], 12), Near3(P3{1, 0, 0}, 1e-12));
  EXPECT_DOUBLE_EQ(placements[0].F64(36), 2);
  // The rotation of 90 degrees is stored in radians.
  EXPECT_DOUBLE_EQ(placements[0].F64(44), fendrel::geometry::Pi / 2);
  const auto chunks = f.OfType(TypeChunk);
  ASSERT_EQ(chunks.size(), 3u); // 4, then 37 + 1 (the carriage return dropped)
  EXPECT_EQ(chunks[0].U8(12), 4);
  EXPECT_EQ(chunks[1].U8(12), 37);
  EXPECT_EQ(chunks[2].U8(12), 1);
}

// Each case writes one entity with a single group whose value is "1"; the code is either passed
// over silently or reported exactly once, under the name the reader gives the entity (CERCHIO for
// CIRCLE, TESTO for TEXT).
TEST_F(DxfEntitiesTest, SharedGroupsSomeEntitiesPassOverOrReport) {
  struct Case {
    const char *entity;
    int code;
    const char *reportedAs; // nullptr: passed over or taken
  };
  const Case cases[] = {
      {"LINE", 210, nullptr},     {"POINT", 50, nullptr},    {"3DLINE", 38, nullptr},
      {"3DLINE", 39, nullptr},    {"3DLINE", 210, "3DLINE"}, {"3DLINE", 230, "3DLINE"},
      {"3DFACE", 38, nullptr},    {"3DFACE", 39, nullptr},   {"TEXT", 6, nullptr},
      {"ATTDEF", 6, nullptr},     {"INSERT", 6, nullptr},    {"INSERT", 39, "INSERT"},
      {"ARC", 50, nullptr},       {"CIRCLE", 50, "CERCHIO"}, {"ELLIPSE", 41, nullptr},
      {"ELLIPSE", 50, "ELLIPSE"}, {"TRACE", 39, nullptr},    {"TEXT", 42, "TESTO"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.entity << " " << c.code);
    hook.Clear();
    DxfText d;
    d.Section("ENTITIES").G(0, c.entity).G(8, "0").G(c.code, "1").EndSec().Eof();
    Compile(d.Text());
    std::vector<std::string> errors;
    for (const std::string &line : hook.Lines())
      if (line.starts_with("DXF: Errore lettura")) errors.push_back(line);
    if (!c.reportedAs) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with(
        fmt::format("DXF: Errore lettura \"{}\" *** Codice 0::{} *** ", c.reportedAs, c.code)))
        << errors[0];
  }
}

// Vertices on RED draw in the polyline's GREEN (3), while a separate line on RED keeps 1; the two
// vertices give one line record.
TEST_F(DxfEntitiesTest, PolylineVertexLayerKeepsThePolylineColour) {
  DxfText d = DrawingStart(100, {{"RED", 1, 0}, {"GREEN", 3, 0}});
  d.Section("ENTITIES");
  d.G(0, "POLYLINE").G(8, "GREEN").G(66, 1).G(70, 0);
  d.G(0, "VERTEX").G(8, "RED").Point(10, {0, 0, 0});
  d.G(0, "VERTEX").G(8, "RED").Point(10, {1, 0, 0});
  d.G(0, "SEQEND");
  d.Line("RED", {0, 0, 0}, {0, 1, 0});
  d.EndSec().Eof();
  const CxfFile f = Compile(d.Text());
  EXPECT_EQ(f.Count(TypeLine), 2u);
  EXPECT_EQ(f.Colours(), (std::vector<std::int32_t>{3, 1}));
  EXPECT_TRUE(hook.Lines().empty()) << hook.Lines().front();
}
