/*
 * Compiles small DXF drawings through the DxfCompileTest fixture and checks the compiled records
 * for polylines. Bulged LWPOLYLINE segments must become chains of points on the arc. Polygon and
 * polyface meshes must become four-corner face records between one mesh start and one mesh stop
 * record. Blocks are expanded through INSERT with its base point, scale and rotation. Limits are
 * checked too: meshes over 4000 points, missing blocks and blocks nested past depth 64 are logged
 * and skipped, while the compile still reports success.
 */
#include "DxfTestSupport.h"

#include <algorithm>

using namespace fendrel::test;
using ::testing::ElementsAre;

namespace {

class DxfPolylinesTest : public DxfCompileTest {};

// Record type numbers of the compiled file, as these tests read them.
constexpr std::int32_t TypeLine = 1, TypeFace = 4, TypeMeshStart = 9, TypeMeshStop = 10, TypeChain = 25;

// Chain and face records both hold four points, at offsets 12, 36, 60 and 84, three doubles (24
// bytes) apart.
std::vector<P3> Corners(const RawRecord &r) {
  return {PointAt(r, 12), PointAt(r, 36), PointAt(r, 60), PointAt(r, 84)};
}

// Joins the corners of every chain record in file order, so an arc split over several records
// reads as one list of points.
std::vector<P3> ChainPoints(const CxfFile &f) {
  std::vector<P3> out;
  for (const auto &r : f.OfType(TypeChain))
    for (const P3 &p : Corners(r))
      out.push_back(p);
  return out;
}

// Group 90 is the vertex count and 70 the flags (1 closes the outline); the bulge (group 42) is
// written only when non-zero, so a zero third value means a straight segment.
DxfText &LwPolyline(DxfText &d, const std::vector<std::tuple<double, double, double>> &vertices, int flags) {
  d.G(0, "LWPOLYLINE").G(8, "0").G(90, static_cast<int>(vertices.size())).G(70, flags);
  for (const auto &[x, y, bulge] : vertices) {
    d.G(10, x).G(20, y);
    if (bulge != 0) d.G(42, bulge);
  }
  return d;
}

// A POLYLINE mesh header with its vertices (x, y, z, flags) and face records.
DxfText &Polyline(DxfText &d, int flags, int m, int n, const std::vector<std::tuple<P3, int>> &vertices,
                  const std::vector<std::array<int, 4>> &faces = {}) {
  // Group 66 set to 1 announces the VERTEX records that follow; 71 and 72 carry m and n, which the
  // polyface test fills with the vertex and face counts.
  d.G(0, "POLYLINE").G(8, "0").G(66, 1).Point(10, {}).G(70, flags).G(71, m).G(72, n);
  for (const auto &[p, vflags] : vertices)
    d.G(0, "VERTEX").G(8, "0").Point(10, p).G(70, vflags);
  for (const auto &f : faces) {
    // A face is a VERTEX with flag 128 and a zero point; its corner indices go in groups 71 to 74,
    // with zero indices left out and negative ones written as given.
    d.G(0, "VERTEX").G(8, "0").Point(10, {}).G(70, 128);
    for (int i = 0; i < 4; ++i)
      if (f[i] != 0) d.G(71 + i, f[i]);
  }
  return d.G(0, "SEQEND").G(8, "0");
}

} // namespace

TEST_F(DxfPolylinesTest, LwPolylineBulgeAndClosing) {
  DxfText d;
  d.Section("HEADER").Extents(100).EndSec().Section("ENTITIES");
  LwPolyline(d, {{0, 0, 1}, {2, 0, 0}, {2, 2, 0}}, 1);
  d.EndSec().Eof();
  const CxfFile f = Compile(d.Text());
  // A half circle below the chord from (0, 0) to (2, 0): 180 degrees, at least 12 segments.
  const auto chains = f.OfType(TypeChain);
  // The 180-degree arc fills four chain records, so 16 points, running from the first vertex to
  // the second.
  ASSERT_EQ(chains.size(), 4u);
  const std::vector<P3> points = ChainPoints(f);
  EXPECT_THAT(points.front(), Near3(P3{0, 0, 0}, 1e-9));
  EXPECT_THAT(points.back(), Near3(P3{2, 0, 0}, 1e-9));
  // Bulge 1 on the chord (0,0)-(2,0) puts the centre at (1,0) with radius 1, and a positive bulge
  // turns counter-clockwise from angle pi, so every point lies on that circle at or below the x
  // axis.
  for (const P3 &p : points) {
    EXPECT_LE(p.y, 1e-9);
    EXPECT_NEAR(std::hypot(p.x - 1, p.y), 1, 1e-9);
  }
  const auto lines = f.OfType(TypeLine);
  ASSERT_EQ(lines.size(), 2u); // 2 -> 3, and the closing 3 -> 1
  // The straight segments start at the second vertex; with flag 1 the second line closes the
  // outline back onto the first vertex.
  EXPECT_THAT(PointAt(lines[0], 12), Near3(P3{2, 0, 0}, 0));
  EXPECT_THAT(PointAt(lines[0], 36), Near3(P3{2, 2, 0}, 0));
  EXPECT_THAT(PointAt(lines[1], 36), Near3(P3{0, 0, 0}, 0));
}

TEST_F(DxfPolylinesTest, BulgeAboveOneDrawsTheLargerArc) {
  DxfText d;
  d.Section("HEADER").Extents(100).EndSec().Section("ENTITIES");
  LwPolyline(d, {{0, 0, 2}, {2, 0, 0}}, 0);
  d.EndSec().Eof();
  const std::vector<P3> points = ChainPoints(Compile(d.Text()));
  ASSERT_FALSE(points.empty());
  // Worked: half the included angle is 2 atan 2, whose sine is 0.8 and cosine -0.6, so r = 2 / (2
  // * 0.8) = 1.25 and the centre sits 1.25 * 0.6 = 0.75 below the chord; the lowest point is -0.75
  // - 1.25 = -2.
  EXPECT_THAT(points.front(), Near3(P3{0, 0, 0}, 1e-9));
  EXPECT_THAT(points.back(), Near3(P3{2, 0, 0}, 1e-9));
  // Included angle 4 atan 2: radius 1.25 about (1, -0.75), reaching down to y = -2.
  double lowest = 0;
  for (const P3 &p : points) {
    EXPECT_NEAR(std::hypot(p.x - 1, p.y + 0.75), 1.25, 1e-9);
    lowest = std::min(lowest, p.y);
  }
  EXPECT_NEAR(lowest, -2, 1e-9);
}

// A 3 by 3 grid with z = row * col, vertex flag 64 and polyline flag 16; nine faces are expected,
// one per vertex rather than (m-1)(n-1) = 4, because faces on the last row and column repeat their
// corners.
TEST_F(DxfPolylinesTest, OpenThreeByThreePolygonMesh) {
  std::vector<std::tuple<P3, int>> grid;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      grid.push_back({P3{double(col), double(row), double(row * col)}, 64});
  DxfText d;
  d.Section("ENTITIES");
  Polyline(d, 16, 3, 3, grid);
  d.EndSec().Eof();
  const CxfFile f = Compile(d.Text());
  const auto faces = f.OfType(TypeFace);
  ASSERT_EQ(faces.size(), 9u);
  EXPECT_EQ(f.Count(TypeMeshStart), 1u);
  EXPECT_EQ(f.Count(TypeMeshStop), 1u);
  // Numbers vertices from 1, as DXF faces do.
  auto v = [&](int k) { return std::get<0>(grid[k - 1]); };
  // The face of vertex 1 runs through itself, the next in its row, the vertex below that, and the
  // one below itself.
  EXPECT_THAT(Corners(faces[0]), ElementsAre(Near3(v(1), 0), Near3(v(2), 0), Near3(v(5), 0), Near3(v(4), 0)));
  // The end of a row repeats its own corner and the one below it.
  EXPECT_THAT(Corners(faces[2]), ElementsAre(Near3(v(3), 0), Near3(v(3), 0), Near3(v(6), 0), Near3(v(6), 0)));
  // The last row collapses onto its first edge.
  EXPECT_THAT(Corners(faces[6]), ElementsAre(Near3(v(7), 0), Near3(v(8), 0), Near3(v(8), 0), Near3(v(7), 0)));
  // The last vertex has no neighbour to the right or below, so all four corners are vertex 9.
  EXPECT_THAT(Corners(faces[8]), ElementsAre(Near3(v(9), 0), Near3(v(9), 0), Near3(v(9), 0), Near3(v(9), 0)));
  // The value at offset 108 is zero on every mesh face.
  for (const auto &face : faces)
    EXPECT_EQ(face.I32(108), 0);
}

// Flag 64 on the polyline and 192 on the vertices make a polyface with four position vertices; the
// header gives m = 4 and n = 3.
TEST_F(DxfPolylinesTest, PolyfaceTrianglesAreKept) {
  const std::vector<std::tuple<P3, int>> vertices = {
      {P3{0, 0, 0}, 192}, {P3{1, 0, 0}, 192}, {P3{1, 1, 0}, 192}, {P3{0, 1, 0}, 192}};
  DxfText d;
  d.Section("ENTITIES");
  // Three faces: a quad, a triangle whose third index is negative, and a face that names vertex 5
  // although only four exist.
  Polyline(d, 64, 4, 3, vertices, {{1, 2, 3, 4}, {1, 2, -3, 0}, {1, 2, 5, 0}});
  d.EndSec().Eof();
  const auto faces = Compile(d.Text()).OfType(TypeFace);
  ASSERT_EQ(faces.size(), 2u); // the face naming vertex 5 of 4 is dropped
  EXPECT_EQ(faces[0].I32(108), 0);
  // A triangle is stored with four corners by repeating its third vertex.
  EXPECT_THAT(Corners(faces[1]), ElementsAre(Near3(P3{0, 0, 0}, 0), Near3(P3{1, 0, 0}, 0),
                                             Near3(P3{1, 1, 0}, 0), Near3(P3{1, 1, 0}, 0)));
  EXPECT_EQ(faces[1].I32(108), 4 | 8); // the edge from the third corner back to the first is invisible
}

// 64 * 64 = 4096 vertices exceed the 4000 allowed; the polyface then carries 4001 vertices
// although its header promised 10, and both meshes are dropped with a log message each.
TEST_F(DxfPolylinesTest, MeshLimits) {
  DxfText d;
  d.Section("ENTITIES");
  std::vector<std::tuple<P3, int>> grid(64 * 64, {P3{}, 64});
  Polyline(d, 16, 64, 64, grid); // 4096 vertices
  std::vector<std::tuple<P3, int>> many(4001, {P3{1, 1, 1}, 192});
  Polyline(d, 64, 10, 1, many, {{1, 2, 3, 0}}); // the header promised 10 vertices
  d.Line("0", {0, 0, 0}, {1, 0, 0});            // the compile goes on
  d.EndSec().Eof();
  bool ok = false;
  // Over-limit meshes are logged but do not fail the compile, so ok stays true and the line after
  // them is still written.
  const CxfFile f = Compile(d.Text(), "DRAW", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(f.Count(TypeFace), 0u);
  EXPECT_EQ(f.Count(TypeLine), 1u);
  const std::string log = Log();
  EXPECT_NE(
      log.find(
          "                  ERRORE !!!\n  Numero di punti n\u00f8 4096 di Rete 3D eccessivo Max = 4000\n"
          "  Ricompilare dopo aver aumentato il valore di MAX_PUNTI_RETE3D...\n"),
      std::string::npos);
  EXPECT_NE(log.find("  Numero di punti n\u00f8 4001 di Rete 3D eccessivo Max = 4000\n"), std::string::npos);
}

// Worked: a block point minus the base (1,0,0), scaled by 2, turned 90 degrees and moved to
// (10,10,0); so (2,0,0) becomes (1,0,0), then (2,0,0), then (0,2,0), then (10,12,0).
TEST_F(DxfPolylinesTest, BlocksWithPolylinesAndInsertMatrix) {
  DxfText d;
  d.Section("HEADER").Extents(100).EndSec().Section("BLOCKS");
  d.Block("SHAPE", {1, 0, 0});
  LwPolyline(d, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, 1);
  // Flag 8 marks a 3-D polyline; its two vertices (1,0,0) and (1,0,5) give one line, ending at
  // (0,0,5) * 2 = (0,0,10), unchanged by a turn about z, plus (10,10,0).
  d.G(0, "POLYLINE").G(8, "0").G(66, 1).Point(10, {}).G(70, 8);
  d.G(0, "VERTEX").G(8, "0").Point(10, {1, 0, 0}).G(0, "VERTEX").G(8, "0").Point(10, {1, 0, 5});
  d.G(0, "SEQEND").G(8, "0");
  d.Line("0", {1, 0, 0}, {1, 2, 0});
  d.EndBlk().EndSec().Section("ENTITIES");
  // Base point (1, 0, 0) at (10, 10, 0), scaled by 2 and turned by 90 degrees.
  d.G(0, "INSERT")
      .G(8, "0")
      .G(2, "SHAPE")
      .Point(10, {10, 10, 0})
      .G(41, 2.0)
      .G(42, 2.0)
      .G(43, 2.0)
      .G(50, 90.0);
  d.EndSec().Eof();
  const CxfFile f = Compile(d.Text());
  const auto lines = f.OfType(TypeLine);
  ASSERT_EQ(lines.size(), 5u); // three sides, the 3-D polyline, the line
  EXPECT_THAT(PointAt(lines[0], 12), Near3(P3{10, 10, 0}, 1e-9));
  EXPECT_THAT(PointAt(lines[0], 36), Near3(P3{10, 12, 0}, 1e-9));
  // The closing side of the LWPOLYLINE ends on its first vertex, the base point itself, which
  // lands on (10,10,0).
  EXPECT_THAT(PointAt(lines[2], 36), Near3(P3{10, 10, 0}, 1e-9));
  EXPECT_THAT(PointAt(lines[3], 36), Near3(P3{10, 10, 10}, 1e-9));
  // The line end (1,2,0) becomes (0,4,0) after the base and scale, (-4,0,0) after the turn, and
  // (6,10,0) after the move.
  EXPECT_THAT(PointAt(lines[4], 36), Near3(P3{6, 10, 0}, 1e-9));
  // A clean compile leaves nothing in the captured log hook.
  EXPECT_TRUE(hook.Lines().empty()) << hook.Lines().front();
}

// 200 vertices give 199 lines per insert; the last line of the second insert ends at vertex
// (199,1,0) moved by (0,5,0), which is (199,6,0).
TEST_F(DxfPolylinesTest, LongPolylineInsideABlock) {
  DxfText d;
  d.Section("BLOCKS").Block("ZIGZAG");
  d.G(0, "POLYLINE").G(8, "0").G(66, 1).Point(10, {}).G(70, 0);
  for (int i = 0; i < 200; ++i)
    d.G(0, "VERTEX").G(8, "0").Point(10, {double(i), double(i % 2), 0});
  d.G(0, "SEQEND").G(8, "0").EndBlk().EndSec();
  d.Section("ENTITIES").Insert("ZIGZAG", {0, 0, 0}).Insert("ZIGZAG", {0, 5, 0}).EndSec().Eof();
  const auto lines = Compile(d.Text()).OfType(TypeLine);
  ASSERT_EQ(lines.size(), 2u * 199u);
  EXPECT_THAT(PointAt(lines[398 - 1], 36), Near3(P3{199, 6, 0}, 0));
}

// NOBLOCK is missing at the top level and GHOST inside OUTER; both are logged and skipped, and the
// compile goes on to the one line.
TEST_F(DxfPolylinesTest, MissingBlockIsSkipped) {
  DxfText d;
  d.Section("BLOCKS").Block("OUTER").Insert("GHOST", {0, 0, 0}).EndBlk().EndSec();
  d.Section("ENTITIES").Insert("NOBLOCK", {0, 0, 0}).Insert("OUTER", {0, 0, 0});
  d.Line("0", {0, 0, 0}, {1, 0, 0}).EndSec().Eof();
  bool ok = false;
  const CxfFile f = Compile(d.Text(), "DRAW", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(f.Count(TypeLine), 1u);
  const std::string log = Log();
  for (const char *name : {"NOBLOCK", "GHOST"})
    EXPECT_NE(
        log.find(std::string("                  ERRORE !!!\n  Blocco non trovato nella tabella dei blocchi\n"
                             "  Nome del blocco da inserire: ") +
                 name + "\nIl blocco viene saltato: procedure resumed...\n"),
        std::string::npos)
        << name;
}

// SELF inserts itself twice and PING and PONG insert each other, so both chains keep going until
// the nesting limit stops them.
TEST_F(DxfPolylinesTest, BlocksThatInsertThemselvesStop) {
  DxfText d;
  d.Section("BLOCKS");
  d.Block("SELF")
      .Line("0", {0, 0, 0}, {1, 0, 0})
      .Insert("SELF", {1, 0, 0})
      .Insert("SELF", {0, 1, 0})
      .EndBlk();
  d.Block("PING").Insert("PONG", {0, 0, 1}).EndBlk();
  d.Block("PONG").Line("0", {0, 0, 0}, {0, 0, 1}).Insert("PING", {0, 0, 1}).EndBlk();
  d.EndSec().Section("ENTITIES").Insert("SELF", {0, 0, 0}).Insert("PING", {0, 0, 0}).EndSec().Eof();
  bool ok = false;
  // Each SELF inserts itself twice: the first insert that goes too deep stops all of them.
  const CxfFile f = Compile(d.Text(), "DRAW", &ok);
  EXPECT_TRUE(ok);
  // SELF draws its line at depths 1 to 64; PONG at the even depths 2 to 64.
  EXPECT_EQ(f.Count(TypeLine), 64u + 32u);
  const std::string log = Log();
  EXPECT_NE(
      log.find("  Blocchi annidati oltre il livello massimo Max = 64\n  Nome del blocco da inserire: SELF\n"
               "Il blocco viene saltato: procedure resumed...\n"),
      std::string::npos);
  // Depths alternate PING 1, PONG 2, and so on up to PONG 64, so the insert that goes too deep on
  // that chain is PING at depth 65.
  EXPECT_NE(log.find("  Nome del blocco da inserire: PING\nIl blocco viene saltato"), std::string::npos);
}
