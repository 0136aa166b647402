/*
 * Tests for the compiled-drawing writer: the records each call emits and their byte layout, the
 * extents record rewritten at close, the drop of repeated colours and line types, and text split
 * into chunks. They also cover the temporary file that replaces the target only on a successful
 * close, the logging of write errors, and the removal of leftovers from interrupted writes. The
 * writer's state is shared through CxfWriter(), so Begin sets it up as a compile does, and
 * ResetCxfWriter clears it between writes.
 */
#include "CxfTestSupport.h"

#include "core/Log.h"
#include "graphics/dxf/CxfWriter.h"
#include "support/EndedProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

using namespace fendrel::dxf;
using fendrel::geometry::TVector3;
using fendrel::test::RawRecord;

namespace {

class CxfWriterTest : public ::testing::Test {
protected:
  // Opens the output and sets up as the compiler does when its tables are ready.
  void Begin(const std::filesystem::path &path) {
    ASSERT_TRUE(OpenCompiledDrawingForWrite(path));
    CxfWriter().CxfOutputOn = true;
    // The current colour, line type and last record start at -1, so the first colour and line type
    // set always write a record.
    CxfWriter().CurrentColour = -1;
    CxfWriter().CurrentLineType = -1;
    CxfWriter().LastCxfRecord = -1;
  }

  std::vector<RawRecord> Records(const std::filesystem::path &path) {
    const std::string bytes = fendrel::test::ReadBytes(path);
    // Every file the writer closes must be a whole number of 128-byte records.
    EXPECT_EQ(bytes.size() % 128, 0u);
    return fendrel::test::SplitRecords(bytes);
  }

  fendrel::test::TempDir dir;
};

// Thirty-seven characters, the most one text chunk holds: a 38-character text takes two chunks, of
// 37 and 1.
const std::string Text37 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789a";

} // namespace

TEST_F(CxfWriterTest, DrawingWrittenAndDecoded) {
  const auto path = dir / "lamp.cxf";
  CxfWriter().BasePoint = {1, 2, 3};
  Begin(path);
  CxfLayer(0, 7, 1, false, "0");
  CxfLayer(1, 3, 2, true, "A very long layer name of forty characters!!");
  CxfSetLineType(1);
  CxfSetColour(1, 0); // black becomes white
  CxfLine(1, {0, 0, 0}, {10, 5, -1});
  CxfSetLineType(1);
  CxfSetColour(1, 7); // unchanged: no records
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CxfLine(1, {0, 0, 0}, {nan, 0, 0}); // dropped
  CxfLine(1, {0, 0, 0}, {3e9, 0, 0}); // too far: dropped
  CxfPoint(0, {3e9, 0, 0});           // points are written without the test
  CxfFace(0, {0, 0, 0}, {1, 0, 0}, {1, 1, 20}, {0, 1, 0}, true, 5);
  CxfFace(0, {-4, 0, 0}, {1, 0, 0}, {1, 1, 0}, {nan, 1, 0}, false, 0); // dropped
  CxfThreeSegmentLine(0, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {3, 3, 3});
  CxfSetColour(0, 3);
  CxfText(0, {5, 6, 7}, Text37, 2.5, 0.5);
  CxfText(0, {5, 6, 7}, Text37 + "\u00E8", 2.5, 0.5); // 38 characters, the last one in Windows-1252
  CxfText(0, {5, 6, 7}, "", 2.5, 0.5);                // nothing
  CxfText(0, {5, 6, 7}, "x", nan, 0.5);               // nothing
  CxfMeshStart(0);
  CxfMeshStop();
  const TVector3 endOfCompile{9, 9, 9};
  CxfWriter().BasePoint = endOfCompile; // the header's $INSBASE, read during the compile
  CloseCompiledDrawingForWrite();

  const auto r = Records(path);
  std::vector<int> types;
  for (const auto &rec : r) {
    EXPECT_EQ(rec.I32(0), -1);
    types.push_back(rec.Type());
  }
  const std::vector<int> expected = {11, 12, 12, 3, 2, 1, 15, 5, 25, 2, 6, 7, 8, 6, 7, 8, 8, 9, 10};
  ASSERT_EQ(types, expected);

  // Record 0: the extents of lines, faces and chains only, and the final base point.
  const RawRecord &ext = r[0];
  EXPECT_EQ(ext.Layer(), -1);
  // Min z -1 comes from the line's end, max (10, 5) from that line and max z 20 from the face; the
  // point at 3e9 is left out. The base point is the one set just before closing.
  const double box[9] = {0, 0, -1, 10, 5, 20, 9, 9, 9};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(ext.F64(12 + 8 * i), box[i]) << i;
  // After the nine doubles (12 + 8 × 9 = 84) the record is zero.
  EXPECT_EQ(ext.bytes.substr(84), std::string(44, '\0'));

  // Layer entries.
  EXPECT_EQ(r[1].Layer(), 0);
  EXPECT_EQ(r[2].Layer(), 1);
  // The layer's colour 3 at offset 12, its line type 2 at 16 and its flag as 1 at 20.
  EXPECT_EQ(r[2].I32(12), 3);
  EXPECT_EQ(r[2].I32(16), 2);
  EXPECT_EQ(r[2].U8(20), 1);
  // The 44-character name is cut to 32 bytes, and its length byte says 32.
  EXPECT_EQ(r[2].U8(21), 32);
  EXPECT_EQ(r[2].bytes.substr(22, 32), "A very long layer name of forty ");
  EXPECT_EQ(r[2].U8(54), 0);
  EXPECT_EQ(r[2].bytes.substr(55, 52), std::string(52, '\0'));
  EXPECT_EQ(r[2].U8(107), '0');
  EXPECT_EQ(r[2].I32(108), -1);
  EXPECT_EQ(r[2].bytes.substr(112), std::string(16, '\0'));

  EXPECT_EQ(r[3].Layer(), -1);
  EXPECT_EQ(r[3].I32(12), 1);
  // Colour 0 was written as 7.
  EXPECT_EQ(r[4].I32(12), 7);
  // Offset 36 is the x of the line's second point, 10.
  EXPECT_EQ(r[5].F64(36), 10);
  EXPECT_EQ(r[5].bytes.substr(60), std::string(68, '\0'));
  EXPECT_EQ(r[6].F64(12), 3e9);
  EXPECT_EQ(r[7].I32(108), 5);
  EXPECT_EQ(r[7].I32(112), -1);
  EXPECT_EQ(r[7].F64(84 + 8), 1);

  // Texts: placement, header with the current colour and the chunk count, the chunks.
  EXPECT_EQ(r[10].F64(12), 5);
  EXPECT_EQ(r[10].F64(28), 7);
  EXPECT_EQ(r[10].F64(36), 2.5);
  EXPECT_EQ(r[10].F64(44), 0.5);
  EXPECT_EQ(r[11].I32(12), 3);
  // The header takes the current colour 3 and a count of one chunk; the second text's header says
  // 2.
  EXPECT_EQ(r[11].I32(16), 1);
  EXPECT_EQ(r[12].U8(12), 37);
  EXPECT_EQ(r[12].bytes.substr(13, 37), Text37);
  EXPECT_EQ(r[14].I32(16), 2);
  EXPECT_EQ(r[15].bytes.substr(13, 37), Text37);
  EXPECT_EQ(r[16].U8(12), 1);
  EXPECT_EQ(r[16].U8(13), 0xE8);
  EXPECT_EQ(r[16].bytes.substr(14), std::string(114, '\0')); // no characters of the earlier chunk
  EXPECT_EQ(r[18].Layer(), -1);
  EXPECT_EQ(CxfWriter().LastCxfRecord, 0); // the last write was the rewrite of record 0
}

TEST_F(CxfWriterTest, ExtentsRecordIsWrittenWhateverTheOutputSwitch) {
  // The compiler sets up its tables (switching output on) only after opening; a compile can
  // also end with the output switched off.
  const auto path = dir / "order.cxf";
  ASSERT_FALSE(CxfWriter().CxfOutputOn);
  ASSERT_TRUE(OpenCompiledDrawingForWrite(path));
  CxfWriter().CxfOutputOn = true;
  CxfLayer(0, 5, 1, false, "PIANO");
  CxfLine(0, {1, 1, 1}, {2, 2, 2});
  CxfWriter().CxfOutputOn = false;
  CloseCompiledDrawingForWrite();

  const auto r = Records(path);
  // The extents record is still written at close, after the output was switched off: extents, the
  // layer and the line.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].Type(), 11);
  EXPECT_EQ(r[0].F64(12), 1);
  EXPECT_EQ(r[0].F64(36), 2);
  EXPECT_EQ(r[1].Type(), 12);
  EXPECT_EQ(r[1].bytes.substr(22, 5), "PIANO");
  EXPECT_EQ(r[2].Type(), 1);
}

TEST_F(CxfWriterTest, OnlyPointsKeepZeroExtentsAndTheOpeningBasePoint) {
  const auto path = dir / "points.cxf";
  CxfWriter().BasePoint = {4, 5, 6};
  Begin(path);
  CxfPoint(0, {100, 100, 100});
  CxfText(0, {50, 50, 50}, "label", 1, 0);
  CxfWriter().BasePoint = {7, 7, 7};
  CloseCompiledDrawingForWrite();
  const auto r = Records(path);
  ASSERT_EQ(r[0].Type(), 11);
  // Points and texts leave the box at zero. With no line, face or chain, the record keeps the base
  // point from the opening (4, 5, 6), although BasePoint is (7, 7, 7) at close.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(r[0].F64(12 + 8 * i), 0);
  EXPECT_EQ(r[0].F64(60), 4);
  EXPECT_EQ(r[0].F64(76), 6);
}

TEST_F(CxfWriterTest, RepeatedColourAndLineTypeWriteOneRecordEach) {
  const auto path = dir / "same.cxf";
  Begin(path);
  for (int entity = 0; entity < 3; ++entity) {
    CxfSetLineType(2);
    CxfSetColour(0, 5);
    CxfLine(0, {0, 0, 0}, {1, 0, 0});
  }
  CxfSetColour(0, 6);
  CloseCompiledDrawingForWrite();
  std::vector<int> types;
  for (const auto &rec : Records(path))
    types.push_back(rec.Type());
  // One line type and one colour record for the three lines. The final change to colour 6 writes
  // one more colour record.
  EXPECT_EQ(types, (std::vector<int>{11, 3, 2, 1, 1, 1, 2}));
}

TEST_F(CxfWriterTest, FilesAreDeterministic) {
  auto writeOnce = [&](const std::filesystem::path &path) {
    // Clears the shared writer state, so both runs start alike.
    ResetCxfWriter();
    Begin(path);
    CxfText(0, {0, 0, 0}, Text37 + Text37 + "tail", 1, 0);
    CxfText(0, {0, 0, 0}, "ab", 1, 0);
    CxfLayer(0, 1, 1, false, "short");
    CloseCompiledDrawingForWrite();
  };
  writeOnce(dir / "one.cxf");
  writeOnce(dir / "two.cxf");
  const std::string one = fendrel::test::ReadBytes(dir / "one.cxf");
  EXPECT_EQ(one, fendrel::test::ReadBytes(dir / "two.cxf"));
  const auto r = fendrel::test::SplitRecords(one);
  // A 78-character text is 37 + 37 + 4 characters: records 3, 4 and 5 are its chunks. The last
  // holds only its length 4 and "tail", with nothing left from the earlier chunks.
  EXPECT_EQ(r[5].bytes.substr(12), std::string("\x04tail") + std::string(111, '\0'));
  // Records 6 to 8 are the second text; its only chunk is "ab" behind the length byte 2.
  EXPECT_EQ(r[8].bytes.substr(12), std::string(1, '\x02') + "ab" + std::string(113, '\0'));
}

TEST_F(CxfWriterTest, OutputAppearsOnlyWhenClosed) {
  const auto path = dir / "swap.cxf";
  {
    std::ofstream old(path, std::ios::binary);
    old << "old";
  }
  Begin(path);
  CxfLine(0, {0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(fendrel::test::ReadBytes(path), "old"); // the current file stays until close
  CloseCompiledDrawingForWrite();
  // The extents record and the line: 256 bytes.
  EXPECT_EQ(fendrel::test::ReadBytes(path).size(), 256u);

  // A failed compile keeps what was there; an interrupted one never shows up.
  Begin(path);
  CxfLine(0, {0, 0, 0}, {1, 1, 1});
  CxfLine(0, {0, 0, 0}, {1, 1, 1});
  // Closing with false keeps the earlier 256 bytes, not the 384 of this compile.
  CloseCompiledDrawingForWrite(false);
  EXPECT_EQ(fendrel::test::ReadBytes(path).size(), 256u);
  Begin(dir / "interrupted.cxf");
  CxfLine(0, {0, 0, 0}, {1, 1, 1});
  // Resetting while a write is open removes its temporary file, so swap.cxf is the only name left
  // in the folder.
  ResetCxfWriter();
  std::vector<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(dir.Path()))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"swap.cxf"});
}

TEST_F(CxfWriterTest, OpenFailsInAMissingFolder) {
  EXPECT_FALSE(OpenCompiledDrawingForWrite(dir / "missing" / "x.cxf"));
  // Closing after a failed open must not throw, and the folder is not created.
  CloseCompiledDrawingForWrite();
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(CxfWriterTest, WriteErrorIsLoggedWithLabelAndPosition) {
  fendrel::core::ScopedLogCapture log;
  CxfWriter().CxfOutputOn = true; // no output file open
  CxfLine(0, {0, 0, 0}, {1, 1, 1});
  CxfSetColour(0, 4);
  // Each failed write logs one line that names the record kind and a position of 0.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], "Errore nella compilazione del dxf sul descrittore: linea  0");
  EXPECT_EQ(log.Lines()[1], "Errore nella compilazione del dxf sul descrittore: colore  0");
}

TEST_F(CxfWriterTest, NothingIsEmittedWhileOutputIsOff) {
  const auto path = dir / "off.cxf";
  ASSERT_TRUE(OpenCompiledDrawingForWrite(path));
  CxfSetColour(0, 3);
  CxfSetLineType(2);
  CxfLine(0, {0, 0, 0}, {1, 1, 1});
  CxfPoint(0, {0, 0, 0});
  CxfText(0, {0, 0, 0}, "t", 1, 0);
  CxfLayer(0, 1, 1, false, "L");
  CxfMeshStart(0);
  CloseCompiledDrawingForWrite();
  // No colour record was written, so the current colour stays -1.
  EXPECT_EQ(CxfWriter().CurrentColour, -1);
  const auto r = Records(path);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Type(), 11);
}

namespace {

// A file of 256 bytes, the length of two records.
void Touch(const std::filesystem::path &path) { std::ofstream(path) << std::string(256, 'x'); }

} // namespace

// A leftover is the target's exact name followed by ".tmp", a process id, "_" and digits. It is
// removed only if that process has ended, it sits directly in the folder and it is a file. Each
// removal is logged once, in a line naming its path followed by a comma. A parent process still
// runs, so its leftover stays, and so does this process's own.
TEST_F(CxfWriterTest, LeftoversOfInterruptedWritesOfTheSameTargetAreRemoved) {
  const std::string dead = std::to_string(fendrel::test::EndedProcessId());
  const std::string alive = std::to_string(::getppid());
  const std::string own = std::to_string(::getpid());
  std::filesystem::create_directory(dir / ("lamp.cxf.tmp" + dead + "_9"));
  const std::vector<std::string> kept = {
      "lamp.cxf.tmp" + alive + "_12",     // its writer still runs
      "lamp.cxf.tmp" + own + "_13",       // this process's own
      "other.cxf.tmp" + dead + "_14",     // another target
      "LAMP.cxf.tmp" + dead + "_15",      // another name (letter case)
      "lamp.cxf.tmp" + dead,              // not the writer's pattern
      "lamp.cxf.tmp" + dead + "_",        //
      "lamp.cxf.tmp" + dead + "_1x",      //
      "lamp.cxf.tmpx" + dead + "_1",      //
      "lamp.cxf.bak" + dead + "_1",       //
      "xlamp.cxf.tmp" + dead + "_1",      //
      "lamp.cxf.tmp" + dead + "_9/inner", // inside a folder of that name
  };
  const std::vector<std::string> removed = {"lamp.cxf.tmp" + dead + "_123456", "lamp.cxf.tmp" + dead + "_0"};
  for (const auto &n : kept)
    Touch(dir / n);
  for (const auto &n : removed)
    Touch(dir / n);
  const auto path = dir / "lamp.cxf";
  std::vector<std::string> log;
  {
    fendrel::core::ScopedLogCapture capture;
    Begin(path);
    log = capture.Lines();
  }
  CxfLine(0, {0, 0, 0}, {1, 1, 1});
  CloseCompiledDrawingForWrite();
  EXPECT_TRUE(std::filesystem::exists(path));
  // The log lines that name the file (its path and a comma).
  const auto linesNaming = [&](const std::string &n) {
    return std::count_if(log.begin(), log.end(), [&](const std::string &line) {
      return line.find(" " + (dir / n).string() + ",") != std::string::npos;
    });
  };
  for (const auto &n : kept) {
    EXPECT_TRUE(std::filesystem::exists(dir / n)) << n;
    EXPECT_EQ(linesNaming(n), 0) << n;
  }
  for (const auto &n : removed) {
    EXPECT_FALSE(std::filesystem::exists(dir / n)) << n;
    EXPECT_EQ(linesNaming(n), 1) << n << " " << ::testing::PrintToString(log);
  }
  // A folder that matches the pattern stays, along with the file inside it.
  EXPECT_TRUE(std::filesystem::is_directory(dir / ("lamp.cxf.tmp" + dead + "_9")));
}
