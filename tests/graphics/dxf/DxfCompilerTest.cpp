#include "DxfTestSupport.h"

#include "graphics/dxf/CxfReader.h"
#include "graphics/dxf/DxfTables.h"

#include <cstdlib>

using namespace fendrel::test;
using fendrel::dxf::CompileDrawing;
using fendrel::dxf::EnsureCompiledDrawing;
namespace fs = std::filesystem;

namespace {

class DxfCompilerTest : public DxfCompileTest {
protected:
  static std::string SimpleDrawing(double x) {
    DxfText d;
    d.Section("ENTITIES").Line("0", {0, 0, 0}, {x, 0, 0}).EndSec().Eof();
    return d.Text();
  }

  void SetTime(const std::string &name, fs::file_time_type time) { fs::last_write_time(dir / name, time); }
  fs::file_time_type Time(const std::string &name) { return fs::last_write_time(dir / name); }

  // How many compiles the log shows.
  std::size_t CompileCount() const {
    const std::string log = Log();
    std::size_t n = 0;
    for (auto at = log.find(" In corso lettura "); at != std::string::npos;
         at = log.find(" In corso lettura ", at + 1))
      ++n;
    return n;
  }
};

constexpr std::int32_t TypeLine = 1, TypeFace = 4, TypeLayer = 12, TypeChunk = 8, TypeChain = 25;

} // namespace

TEST_F(DxfCompilerTest, UpToDateRuleWithFileTimes) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  const auto recent = old + std::chrono::hours(1);

  // A compiled drawing without its source is used as it is.
  WriteFile("ONLYCXF.cxf", std::string(128, '\x01'));
  EXPECT_TRUE(EnsureCompiledDrawing(Folder(), Folder(), "ONLYCXF"));
  EXPECT_EQ(ReadBytes(dir / "ONLYCXF.cxf"), std::string(128, '\x01'));

  // An older .cxf is compiled again; afterwards both files carry the source's time.
  WriteFile("LAMP.dxf", SimpleDrawing(4));
  WriteFile("LAMP.cxf", std::string(128, '\x01'));
  SetTime("LAMP.cxf", old);
  SetTime("LAMP.dxf", recent);
  EXPECT_TRUE(EnsureCompiledDrawing(Folder(), Folder(), "LAMP"));
  EXPECT_EQ(CompileCount(), 1u);
  EXPECT_EQ(Records("LAMP.cxf").Count(TypeLine), 1u);
  EXPECT_EQ(Time("LAMP.cxf"), Time("LAMP.dxf"));
  EXPECT_TRUE(EnsureCompiledDrawing(Folder(), Folder(), "LAMP"));
  EXPECT_EQ(CompileCount(), 1u); // up to date now

  // An empty .cxf is compiled whatever its time.
  WriteFile("LAMP.cxf", "");
  SetTime("LAMP.cxf", recent + std::chrono::hours(1));
  EXPECT_TRUE(EnsureCompiledDrawing(Folder(), Folder(), "LAMP"));
  EXPECT_EQ(CompileCount(), 2u);

  // A .cxf in another folder keeps the time of its writing, later than the source's.
  fs::create_directories(dir / "symbols");
  EXPECT_TRUE(EnsureCompiledDrawing(Folder(), Folder() + "symbols/", "LAMP"));
  EXPECT_GT(fs::last_write_time(dir / "symbols" / "LAMP.cxf"), Time("LAMP.dxf"));
  EXPECT_EQ(CompileCount(), 3u);
  EXPECT_TRUE(EnsureCompiledDrawing(Folder(), Folder() + "symbols/", "LAMP"));
  EXPECT_EQ(CompileCount(), 3u);

  // Neither file: the source cannot be opened.
  EXPECT_FALSE(EnsureCompiledDrawing(Folder(), Folder(), "NOTHING"));
  EXPECT_NE(Log().find("Errore nella apertura del file sorgente " + Folder() + "NOTHING\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "NOTHING.cxf"));
}

TEST_F(DxfCompilerTest, FailedCompileLeavesNoCompiledDrawing) {
  WriteFile("BROKEN.cxf", std::string(256, '\x01'));
  SetTime("BROKEN.cxf", fs::file_time_type::clock::now() - std::chrono::hours(2));
  const std::string text = SimpleDrawing(1);
  WriteFile("BROKEN.dxf", text.substr(0, text.rfind("EOF"))); // ends inside ENTITIES
  EXPECT_FALSE(EnsureCompiledDrawing(Folder(), Folder(), "BROKEN"));
  EXPECT_FALSE(fs::exists(dir / "BROKEN.cxf"));
  EXPECT_NE(Log().find("Lettura e disegno entita: Prematuro EOF \n"), std::string::npos);

  // A compile killed while it wrote left only its temporary output: it does not count.
  WriteFile("KILLED.dxf", SimpleDrawing(2));
  WriteFile("KILLED.cxf.tmp4242_17", std::string(1280, '\x01'));
  EXPECT_TRUE(EnsureCompiledDrawing(Folder(), Folder(), "KILLED"));
  EXPECT_EQ(Records("KILLED.cxf").Count(TypeLine), 1u);

  // A binary DXF is refused with its own line.
  WriteFile("BINARY.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION", 30));
  EXPECT_FALSE(EnsureCompiledDrawing(Folder(), Folder(), "BINARY"));
  EXPECT_NE(Log().find("Errore nella apertura del file sorgente " + Folder() +
                       "BINARY: DXF in formato binario, non leggibile\n"),
            std::string::npos);
  EXPECT_EQ(Log().find("\nPrematuro EOF \n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "BINARY.cxf"));
}

TEST_F(DxfCompilerTest, HeaderValuesDoNotCarryOver) {
  DxfText first;
  first.Section("HEADER").Extents(100).G(9, "$INSBASE").Point(10, {5, 6, 7}).EndSec();
  first.Section("ENTITIES").Circle("0", {0, 0, 0}, 10).EndSec().Eof();
  DxfText second;
  second.Section("ENTITIES").Circle("0", {0, 0, 0}, 10).EndSec().Eof();

  const CxfFile a = Compile(first.Text(), "FIRST");
  EXPECT_EQ(a.Count(TypeChain), 11u); // 31 segments
  EXPECT_EQ(a.records[0].F64(60), 5);
  EXPECT_EQ(a.records[0].F64(76), 7);
  const CxfFile b = Compile(second.Text(), "SECOND");
  EXPECT_EQ(b.Count(TypeChain), 17u); // no extents: the maximum of 50 segments
  EXPECT_EQ(b.records[0].F64(60), 0);
  EXPECT_EQ(b.records[0].F64(76), 0);
}

TEST_F(DxfCompilerTest, NamesAsTheCatalogueWritesThem) {
  fs::create_directories(dir / "Dxf");
  fs::create_directories(dir / "Cxf");
  {
    std::ofstream out(dir / "Dxf" / "Lamp_Body.DXF", std::ios::binary);
    out << SimpleDrawing(3);
  }
  // Folders relative to the program folder with back-slashes, a name with its own folder and
  // extension in another letter case.
  EXPECT_TRUE(EnsureCompiledDrawing(".\\dxf\\", ".\\CXF\\", "SYMBOLS\\LAMP_BODY.DXF"));
  EXPECT_TRUE(fs::exists(dir / "Cxf" / "LAMP_BODY.cxf"));
  EXPECT_TRUE(
      fendrel::dxf::CompiledDrawingUpToDate(dir / "Dxf" / "Lamp_Body.DXF", dir / "Cxf" / "LAMP_BODY.cxf"));
  // A name that does not make a plain file name never leaves its folder.
  EXPECT_FALSE(EnsureCompiledDrawing(".\\dxf\\", ".\\CXF\\", ".."));
  EXPECT_FALSE(EnsureCompiledDrawing(".\\dxf\\", ".\\CXF\\", ""));
}

TEST_F(DxfCompilerTest, TemporaryViewWorkFiles) {
  WriteFile("LAMP.dxf", SimpleDrawing(1));
  EXPECT_TRUE(CompileDrawing(Folder(), Folder(), "LAMP"));
  EXPECT_FALSE(fs::exists(dir / "tmp" / "DUMMY.TMP"));
  EXPECT_FALSE(fs::exists(dir / "tmp" / "DUMMY.HLR"));
  EXPECT_NE(fendrel::dxf::DxfCompiler().view, nullptr);
  fendrel::geometry::TVector3 min, max;
  EXPECT_TRUE(fendrel::dxf::CompiledDrawingExtents(dir / "LAMP.dxf", min, max));
  EXPECT_EQ(fendrel::dxf::DxfCompiler().view, nullptr);
  EXPECT_EQ(max.x, 1);

  // Without a place for the work file no compile runs.
  WriteFile("afile", "x");
  fendrel::platform::SetOwnTempFolder(dir / "afile" / "tmp");
  EXPECT_FALSE(CompileDrawing(Folder(), Folder(), "LAMP"));
  EXPECT_NE(Log().find("DefinisciProiezioneProspettica: errore nella definizione di DUMMY\n"
                       "Errore nella creazione della vista temporanea\n"),
            std::string::npos);

  // Without a private temporary folder at all, the work file is not made in the current
  // folder instead: the compile fails as above.
  {
    const fs::path before = fs::current_path();
    fs::create_directory(dir / "current");
    fs::current_path(dir / "current");
    ScopedEnv systemTemp{"TMPDIR", (dir / "afile").string()}; // no folder can be made in a file
    fendrel::platform::SetOwnTempFolder({});
    ASSERT_EQ(fendrel::platform::OwnTempFolder(), fs::path());
    EXPECT_FALSE(CompileDrawing(Folder(), Folder(), "LAMP"));
    EXPECT_TRUE(fs::is_empty(dir / "current"));
    fs::current_path(before);
  }
}

// Drawings written by ezdxf: an R12 file in Windows-1252 and an R2013 file in UTF-8 with the
// same content.
class DxfFixtureTest : public DxfCompileTest {
protected:
  static void SetUpTestSuite() {
    fixtures_ = new TempDir();
    const std::string command = "/usr/bin/python3 " FENDREL_SOURCE_DIR
                                "/tests/graphics/dxf/fixtures/make_fixtures.py " +
                                fixtures_->Path().string();
    made_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    delete fixtures_;
    fixtures_ = nullptr;
  }
  static std::string FixtureFolder() { return fixtures_->Path().string() + "/"; }

  static TempDir *fixtures_;
  static bool made_;
};

TempDir *DxfFixtureTest::fixtures_ = nullptr;
bool DxfFixtureTest::made_ = false;

TEST_F(DxfFixtureTest, LampDrawingsOfBothVersions) {
  ASSERT_TRUE(made_) << "make_fixtures.py failed: python3-ezdxf is needed for /usr/bin/python3";
  for (const std::string name : {"lamp_r12.dxf", "lamp_r2013.dxf"}) {
    SCOPED_TRACE(name);
    const bool r12 = name == "lamp_r12.dxf";
    ASSERT_TRUE(EnsureCompiledDrawing(FixtureFolder(), Folder(), name));
    const std::string cxf = r12 ? "lamp_r12.cxf" : "lamp_r2013.cxf";
    const CxfFile f = Records(cxf);
    ASSERT_FALSE(f.records.empty());

    // Extents record with the drawing's base point.
    EXPECT_EQ(f.records[0].Type(), 11);
    EXPECT_EQ(f.records[0].F64(60), 1);
    EXPECT_EQ(f.records[0].F64(76), 3);

    // Texts and layer names reach the compiled drawing in Windows-1252.
    const auto chunks = f.OfType(TypeChunk);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].bytes.substr(13, chunks[0].U8(12)), "Lampada \xe8 gi\xe0 \x80");
    bool layerFound = false;
    for (const auto &l : f.OfType(TypeLayer))
      layerFound |= l.bytes.substr(22, l.U8(21)) == "Diffusore \xe8";
    EXPECT_TRUE(layerFound);

    // Arc of 90 degrees: 10 segments; the circle of the nested block: 31; the bulge of the
    // lightweight polyline (R2013 only): 12.
    EXPECT_EQ(f.Count(TypeChain), r12 ? 4u + 11u : 4u + 11u + 4u);
    EXPECT_EQ(f.Count(TypeLine), r12 ? 1u + 3u : 1u + 2u);
    // The 3 x 3 mesh and the polyface with its triangle.
    EXPECT_EQ(f.Count(TypeFace), 9u + 2u);
    // The circle on layer 0 inside two inserts takes the colour of the outer insert's layer.
    const auto colours = f.Colours();
    EXPECT_NE(std::find(colours.begin(), colours.end(), 3), colours.end());
    EXPECT_NE(std::find(colours.begin(), colours.end(), 1), colours.end());
  }
}

TEST_F(DxfFixtureTest, DamagedDrawingsFailCleanly) {
  ASSERT_TRUE(made_);
  const std::string text = ReadBytes(fixtures_->Path() / "LAMP_R2013.DXF");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  const char *replacements[] = {"0",   "POLYLINE", "VERTEX",      "SEQEND", "INSERT", "ENDBLK",
                                "EOF", "-1",       "99999999999", "1e308",  "nan",    "",
                                "128", "4000",     "BULBO",       "x"};
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string> damaged = lines;
    const std::size_t at = (lines.size() * (i % 30)) / 30 + i;
    if (i < 30)
      damaged.resize(at); // cut short
    else
      for (int k = 0; k < 4; ++k) // some lines replaced
        damaged[(at + k * 97) % damaged.size()] = replacements[(i + k) % std::size(replacements)];
    std::string out;
    for (const auto &l : damaged)
      out += l + "\n";
    bool ok = false;
    const CxfFile f = Compile(out, "DAMAGED", &ok);
    EXPECT_EQ(ok, !f.records.empty());
  }
}
