/*
 * Tests how the compiler reads DXF sections. It checks the LTYPE and LAYER tables and their effect
 * on an entity's colour, line type and layer index, including frozen layers. It also covers the
 * caps on table and block counts, and entities and group codes that are not kept. Malformed or
 * truncated files must fail, be logged and leave no compiled file behind.
 */
#include "DxfTestSupport.h"

#include "graphics/dxf/DxfBlockStore.h"
#include "graphics/dxf/DxfTables.h"

using namespace fendrel::test;
using fendrel::dxf::MAX_BLOCCHI;

namespace {

class DxfSectionsTest : public DxfCompileTest {};

constexpr std::int32_t TypeLine = 1, TypeLineType = 3, TypeLayer = 12;

} // namespace

TEST_F(DxfSectionsTest, LayerTableAndLayerLookups) {
  DxfText d;
  // The LTYPE table has three entries: a solid one, DASHED with two dash lengths in group 49, and
  // DASHDOT with a dash count of 4 but no 49 groups.
  d.Section("TABLES").G(0, "TABLE").G(2, "LTYPE").G(70, 2);
  d.G(0, "LTYPE").G(2, "CONTINUOUS").G(70, 0).G(3, "Solid").G(72, 65).G(73, 0).G(40, 0.0);
  d.G(0, "LTYPE")
      .G(2, "DASHED")
      .G(70, 0)
      .G(3, "__ __")
      .G(72, 65)
      .G(73, 2)
      .G(40, 0.75)
      .G(49, 0.5)
      .G(49, -0.25);
  d.G(0, "LTYPE").G(2, "DASHDOT").G(70, 0).G(72, 65).G(73, 4).G(40, 1.0);
  d.G(0, "ENDTAB");
  d.G(0, "TABLE").G(2, "STYLE").G(0, "STYLE").G(2, "STANDARD").G(40, 0.0).G(0, "ENDTAB");
  d.G(0, "TABLE").G(2, "LAYER").G(70, 4);
  // Flags 1 and 3 include bit 1 and are expected to freeze the layer; flag 4 alone is expected to
  // leave it drawn.
  d.Layer("0", 7).Layer("DASH", 3, 0, "DASHED").Layer("FROZEN", 5, 1).Layer("OFF", 6, 4).Layer("BOTH", 2, 3);
  d.G(0, "ENDTAB").EndSec();
  d.Section("ENTITIES");
  d.Line("DASH", {0, 0, 0}, {1, 0, 0});    // colour 3, line type 2
  d.Line("FROZEN", {0, 0, 0}, {2, 0, 0});  // frozen: nothing
  d.Line("OFF", {0, 0, 0}, {3, 0, 0});     // flags 4: drawn
  d.Line("BOTH", {0, 0, 0}, {4, 0, 0});    // flags 3: frozen
  d.Line("NOWHERE", {0, 0, 0}, {5, 0, 0}); // not in the table: colour 7, kind 1, layer -1
  d.Line("0", {0, 0, 0}, {6, 0, 0});       // layer "0": colour 0, written as 7
  d.EndSec().Eof();
  bool ok = false;
  const CxfFile f = Compile(d.Text(), "DRAW", &ok);
  ASSERT_TRUE(ok);

  const auto layers = f.OfType(TypeLayer);
  // Five layer records in table order: colour at offset 12, line type at 16, and a byte at 20 that
  // is 1 exactly for the layers whose flags have bit 1 set.
  ASSERT_EQ(layers.size(), 5u);
  EXPECT_EQ(layers[1].I32(12), 3);
  EXPECT_EQ(layers[1].I32(16), 2);
  EXPECT_EQ(layers[2].U8(20), 1);
  EXPECT_EQ(layers[3].U8(20), 0);
  EXPECT_EQ(layers[4].U8(20), 1);

  const auto lines = f.OfType(TypeLine);
  // FROZEN and BOTH drop their lines, leaving four; the value at offset 36 is the first point's x,
  // which tells the lines apart.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].Layer(), 1);
  EXPECT_EQ(lines[0].F64(36), 1);
  EXPECT_EQ(lines[1].F64(36), 3);
  EXPECT_EQ(lines[2].Layer(), -1);
  EXPECT_EQ(lines[3].Layer(), 0);
  // NOWHERE and layer 0 both draw in 7, yet only three colour records appear, so the two
  // consecutive lines share one.
  EXPECT_EQ(f.Colours(), (std::vector<std::int32_t>{3, 6, 7}));
  std::vector<std::int32_t> kinds;
  for (const auto &r : f.OfType(TypeLineType))
    kinds.push_back(r.I32(12));
  // One line type record of kind 2 for the DASHED layer, then one of kind 1 for the lines after
  // it.
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{2, 1}));
  EXPECT_TRUE(hook.Lines().empty()) << hook.Lines().front();
}

// 110 line types and 320 layers go past the caps of 101 and 301 named in the log; the extra
// entries are cut and logged, and the compile still succeeds.
TEST_F(DxfSectionsTest, TablesBeyondTheirLimitsAreCut) {
  DxfText d;
  d.Section("TABLES").G(0, "TABLE").G(2, "LTYPE");
  for (int i = 0; i < 110; ++i)
    d.G(0, "LTYPE").G(2, fmt::format("LT{}", i)).G(73, i == 105 ? 2 : 0);
  d.G(0, "ENDTAB").G(0, "TABLE").G(2, "LAYER");
  for (int i = 0; i < 320; ++i)
    d.Layer(fmt::format("L{}", i), i % 250 + 1);
  d.G(0, "ENDTAB").EndSec();
  d.Section("ENTITIES");
  d.Line("L300", {0, 0, 0}, {1, 0, 0}); // the last layer kept
  d.Line("L310", {0, 0, 0}, {2, 0, 0}); // beyond the table: as a layer that is not there
  // LT105 is the only line type with dashes, and it lies beyond the 101 kept.
  d.G(0, "LINE").G(8, "L1").G(6, "LT105").Point(10, {}).Point(11, {3, 0, 0}); // a line type not kept
  d.EndSec().Eof();
  bool ok = false;
  const CxfFile f = Compile(d.Text(), "DRAW", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(f.Count(TypeLayer), 301u);
  const auto lines = f.OfType(TypeLine);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Layer(), 300);
  EXPECT_EQ(lines[1].Layer(), -1);
  // Worked: L300 has colour 300 % 250 + 1 = 51; L310 is past the table and draws in 7 like an
  // unknown layer; L1 has colour 2.
  EXPECT_EQ(f.Colours(), (std::vector<std::int32_t>{51, 7, 2}));
  const std::string log = Log();
  EXPECT_NE(log.find("  Numero di tipi di linea del file DXF eccessivo Max = 101"), std::string::npos);
  EXPECT_NE(log.find("  Numero di piani del file DXF eccessivo Max = 301"), std::string::npos);
}

// Given the limit of 10000 named in the log, B9998 is the last block when MAX_BLOCCHI - 1 blocks
// are written.
TEST_F(DxfSectionsTest, BlockCountLimit) {
  auto drawing = [](int blocks) {
    DxfText d;
    d.Section("BLOCKS");
    for (int i = 0; i < blocks; ++i)
      d.Block(fmt::format("B{}", i)).Line("0", {0, 0, 0}, {1, 0, 0}).EndBlk();
    d.EndSec().Section("ENTITIES").Insert("B9998", {5, 0, 0}).EndSec().Eof();
    return d.Text();
  };
  bool ok = false;
  CxfFile f = Compile(drawing(MAX_BLOCCHI - 1), "MANY", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(f.Count(TypeLine), 1u);

  f = Compile(drawing(MAX_BLOCCHI), "TOOMANY", &ok);
  EXPECT_FALSE(ok);
  // One block too many fails the whole compile: no records are read back and no .cxf file exists.
  EXPECT_TRUE(f.records.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "TOOMANY.cxf"));
  const std::string log = Log();
  EXPECT_NE(
      log.find("                 ERRORE !!!\n  Numero di blocchi del file DXF eccessivo Max = 10000\n"
               "  Ricompilare dopo aver aumentato il valore MAX_BLOCCHI ..\nErrore nella leggi_blocchi \n"),
      std::string::npos);
}

// The POINT, ELLIPSE and MTEXT in the block are not kept, and the LINE with the unknown group 999
// is still drawn, so two lines come out; that group is reported once through the log hook.
TEST_F(DxfSectionsTest, EntitiesOfBlocksThatAreNotKeptAndUnknownCodes) {
  DxfText d;
  d.Section("BLOCKS").Block("B", {0, 0, 0});
  d.G(0, "POINT").G(8, "0").Point(10, {1, 1, 1});
  d.G(0, "ELLIPSE")
      .G(8, "0")
      .Point(10, {0, 0, 0})
      .Point(11, {5, 0, 0})
      .G(40, 0.5)
      .G(41, 0.0)
      .G(42, 6.283185307179586);
  d.G(0, "MTEXT").G(8, "0").G(1, "note");
  d.Line("0", {0, 0, 0}, {1, 0, 0});
  d.G(0, "LINE").G(8, "0").G(999, "odd").Point(10, {}).Point(11, {2, 0, 0});
  d.EndBlk().EndSec();
  d.Section("ENTITIES").Insert("B", {0, 0, 0}).EndSec().Eof();
  bool ok = false;
  const CxfFile f = Compile(d.Text(), "DRAW", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(f.Count(TypeLine), 2u);
  EXPECT_EQ(f.Count(15), 0u);
  ASSERT_EQ(hook.Lines().size(), 1u);
  EXPECT_EQ(hook.Lines()[0].rfind("DXF: Errore lettura \"LINEA\" *** Codice 0::999 *** Riga n: ", 0), 0u);
}

// Each case first writes a stale .cxf, so the test also shows that a failed compile removes it.
TEST_F(DxfSectionsTest, MalformedFilesFailWithTheirLines) {
  struct Case {
    std::string name;
    std::string text;
    std::string line;
  };
  DxfText complete;
  complete.Section("HEADER")
      .Extents(10)
      .EndSec()
      .Section("ENTITIES")
      .Line("0", {0, 0, 0}, {1, 1, 0})
      .EndSec()
      .Eof();
  const std::string full = complete.Text();
  // Cases: an empty file; a file cut before ENTITIES; the last 20 bytes cut, so the failure is
  // reported while entities are read; text that is not DXF; and a non-numeric group code.
  const std::vector<Case> cases = {
      {"EMPTY", "", "Prematuro EOF "},
      {"NOENTITIES", full.substr(0, full.find("ENTITIES")), "Prematuro EOF "},
      {"TRUNCATED", full.substr(0, full.size() - 20), "Lettura e disegno entita: Prematuro EOF "},
      {"GARBAGE", "this is\nnot a\ndrawing at all\n\x01\x02\x03\n", "Prematuro EOF "},
      {"BADCODES", "  0\nSECTION\nxx\nENTITIES\n  0\nLINE\n 10\nfoo\nbar\n1.0\n", "Prematuro EOF "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.name + ".cxf", "an old compiled drawing");
    bool ok = true;
    Compile(c.text, c.name, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(dir / (c.name + ".cxf")));
    EXPECT_NE(Log().find(" In corso lettura " + c.name + " ... \n"), std::string::npos);
    EXPECT_NE(Log().find(c.line), std::string::npos);
  }
  // The code "xx" of BADCODES cannot be read as a number and is reported with code -1.
  EXPECT_TRUE(hook.Contains("DXF: Errore lettura \"xx\" *** Codice -1::-1"));
}

// A LAYER table with no ENDTAB stops at ENDSEC, and its RED layer still gives the line colour 1.
TEST_F(DxfSectionsTest, TableWithoutItsEndStopsAtTheSectionEnd) {
  DxfText d;
  d.Section("TABLES").G(0, "TABLE").G(2, "LAYER").Layer("RED", 1).EndSec();
  d.Section("ENTITIES").Line("RED", {0, 0, 0}, {1, 0, 0}).EndSec().Eof();
  bool ok = false;
  const CxfFile f = Compile(d.Text(), "DRAW", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(f.Colours(), (std::vector<std::int32_t>{1}));
}
