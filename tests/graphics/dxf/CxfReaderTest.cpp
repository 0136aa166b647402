/*
 * Tests for the reader side of compiled drawings: the extents of a drawing, its nine-double
 * extents record, record-by-record streaming and the up-to-date rule between a .dxf and its .cxf.
 * Each test writes its input into its own temporary folder, either through the CxfWriter or byte
 * by byte with AppendRaw. The stream and the writer are process-wide state reached through free
 * functions, so TearDown closes the stream after every test and a later test never starts on an
 * open one.
 */
#include "CxfTestSupport.h"

#include "core/Log.h"
#include "graphics/dxf/CxfReader.h"
#include "graphics/dxf/CxfWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using namespace fendrel::dxf;
using fendrel::geometry::TVector3;

namespace {

class CxfReaderTest : public ::testing::Test {
protected:
  void TearDown() override { CloseCompiledDrawingStream(); }

  void WriteFile(const std::filesystem::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  fendrel::test::TempDir dir;
};

} // namespace

TEST_F(CxfReaderTest, ExtentsOfACompiledDrawing) {
  // The base point is set before opening and ends up as the last three doubles of the extents
  // record.
  CxfWriter().BasePoint = {1, 2, 3};
  ASSERT_TRUE(OpenCompiledDrawingForWrite(dir / "Body.cxf"));
  CxfWriter().CxfOutputOn = true;
  CxfSetColour(0, 3);
  CxfLine(0, {-1, 0, 2}, {4, 5, 6});
  CloseCompiledDrawingForWrite();

  // Switched on here so that the checks below show that reading the extents switches the writer's
  // output off and resets its current colour and line type to -1.
  CxfWriter().CxfOutputOn = true;
  TVector3 min, max;
  ASSERT_TRUE(CompiledDrawingExtents(dir / "Body.dxf", min, max)); // the extension is replaced
  EXPECT_EQ(min.x, -1);
  EXPECT_EQ(min.z, 2);
  EXPECT_EQ(max.y, 5);
  EXPECT_FALSE(CxfWriter().CxfOutputOn);
  EXPECT_EQ(CxfWriter().CurrentColour, -1);
  EXPECT_EQ(CxfWriter().CurrentLineType, -1);

  std::array<double, 9> v{};
  ReadCompiledDrawingExtentRecord(dir / "BODY.DXF", v); // found without regard to case
  // Min (-1, 0, 2) and max (4, 5, 6) come from the two ends of the one line, followed by the base
  // point (1, 2, 3).
  EXPECT_EQ(v, (std::array<double, 9>{-1, 0, 2, 4, 5, 6, 1, 2, 3}));
}

TEST_F(CxfReaderTest, MissingFileOrRecord) {
  TVector3 min{7, 7, 7}, max{7, 7, 7};
  // A missing file gives false and leaves min and max as they were.
  EXPECT_FALSE(CompiledDrawingExtents(dir / "none.cxf", min, max));
  EXPECT_EQ(min.x, 7);
  std::array<double, 9> v;
  v.fill(5);
  ReadCompiledDrawingExtentRecord(dir / "none.cxf", v);
  // Reading the record of a missing file overwrites all nine values with zeros.
  EXPECT_EQ(v, (std::array<double, 9>{}));

  std::string bytes;
  // One type-1 record and a 5-byte tail, with no type-11 extents record in the file.
  fendrel::test::AppendRaw(bytes, 0, 1, {1, 2, 3, 4, 5, 6});
  bytes += "short";
  WriteFile(dir / "noext.cxf", bytes);
  ASSERT_TRUE(CompiledDrawingExtents(dir / "noext.cxf", min, max));
  // The call still succeeds, but the box keeps its empty start: min at 2147483647 and max at
  // -2147483647.
  EXPECT_EQ(min.y, 2147483647.0);
  EXPECT_EQ(max.z, -2147483647.0);
  v.fill(5);
  ReadCompiledDrawingExtentRecord(dir / "noext.cxf", v);
  EXPECT_EQ(v, (std::array<double, 9>{}));
}

TEST_F(CxfReaderTest, TextsBeforeTheExtentsRecordAreChecked) {
  std::string bytes;
  // Layer 0 text records of types 6, 7 and 8 built from zeros; the header carries a chunk count of
  // 0, yet six chunks follow it.
  fendrel::test::AppendRaw(bytes, 0, 8); // a chunk before its headers
  fendrel::test::AppendRaw(bytes, 0, 6);
  fendrel::test::AppendRaw(bytes, 0, 7);
  for (int i = 0; i < 6; ++i)
    fendrel::test::AppendRaw(bytes, 0, 8);
  fendrel::test::AppendRaw(bytes, -1, 11, {0, 0, 0, 1, 1, 1, 0, 0, 0});
  WriteFile(dir / "texts.cxf", bytes);
  fendrel::core::ScopedLogCapture log;
  TVector3 min, max;
  // The reader logs two errors for these texts and still reaches the extents record after them, so
  // max.x is 1.
  ASSERT_TRUE(CompiledDrawingExtents(dir / "texts.cxf", min, max));
  EXPECT_EQ(max.x, 1);
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"Errore nel testo", "Errore nel numero di vettori di testo"}));
}

TEST_F(CxfReaderTest, StreamReadsRecordByRecord) {
  std::string bytes;
  fendrel::test::AppendRaw(bytes, -1, 11);
  fendrel::test::AppendRaw(bytes, 3, 15, {1, 2, 3});
  bytes += std::string(10, 'x');
  WriteFile(dir / "s.cxf", bytes);
  EXPECT_FALSE(OpenCompiledDrawingStream(dir / "absent.cxf"));
  // After a failed open the position is -1.
  EXPECT_EQ(CompiledDrawingStreamPosition(), -1);
  ASSERT_TRUE(OpenCompiledDrawingStream(dir / "s.cxf"));
  CxfRecord r;
  ASSERT_TRUE(ReadCompiledDrawingRecord(r));
  EXPECT_EQ(r.Type(), 11);
  ASSERT_TRUE(ReadCompiledDrawingRecord(r));
  EXPECT_EQ(r.Layer(), 3);
  EXPECT_EQ(r.Point(CxfP1).z, 3);
  // The position is a byte offset: two 128-byte records read gives 256.
  EXPECT_EQ(CompiledDrawingStreamPosition(), 256);
  EXPECT_FALSE(ReadCompiledDrawingRecord(r)); // the short tail
  CloseCompiledDrawingStream();
  EXPECT_FALSE(ReadCompiledDrawingRecord(r));
}

// Ages are seconds before now, so a larger age is an older file. A non-empty cxf with no dxf is up
// to date, and so is a cxf at least as new as its dxf (dxf 20 s old and cxf 10 s old gives true,
// 10 and 10 as well). An empty cxf never is.
TEST_F(CxfReaderTest, UpToDateRule) {
  using namespace std::chrono_literals;
  const auto dxf = dir / "E.dxf", cxf = dir / "E.cxf";
  const auto now = std::filesystem::file_time_type::clock::now();
  auto make = [&](const std::filesystem::path &p, const std::string &content, std::chrono::seconds age) {
    WriteFile(p, content);
    std::filesystem::last_write_time(p, now - age);
  };
  auto reset = [&] {
    std::filesystem::remove(dxf);
    std::filesystem::remove(cxf);
  };
  struct Case {
    const char *what;
    bool haveDxf, haveCxf, emptyCxf;
    int dxfAge, cxfAge;
    bool upToDate;
  } cases[] = {
      {"neither", false, false, false, 0, 0, false},
      {"only cxf", false, true, false, 0, 0, true},
      {"only an empty cxf", false, true, true, 0, 0, false},
      {"only dxf", true, false, false, 0, 0, false},
      {"cxf newer", true, true, false, 20, 10, true},
      {"same time", true, true, false, 10, 10, true},
      {"cxf older", true, true, false, 10, 20, false},
      {"empty cxf newer", true, true, true, 20, 10, false},
  };
  for (const auto &c : cases) {
    reset();
    if (c.haveDxf) make(dxf, "0\nEOF\n", std::chrono::seconds(c.dxfAge));
    // A non-empty cxf is one record long: 128 zero bytes.
    if (c.haveCxf) make(cxf, c.emptyCxf ? "" : std::string(128, '\0'), std::chrono::seconds(c.cxfAge));
    // Neither argument names the files exactly (letter case, extension), yet each row passes only
    // if E.dxf and E.cxf on disk are found.
    EXPECT_EQ(CompiledDrawingUpToDate(dir / "E.DXF", dir / "E.x"), c.upToDate) << c.what;
  }
  reset();
  // A folder named E.cxf must not count as a compiled drawing, even next to a missing dxf.
  std::filesystem::create_directory(cxf); // a folder is no compiled drawing
  EXPECT_FALSE(CompiledDrawingUpToDate(dxf, cxf));
}
