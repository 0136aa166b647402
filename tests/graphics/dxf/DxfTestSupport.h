// Test support for the DXF compiler: a small writer of DXF text (group by group), a fixture
// that compiles a drawing in a temporary folder with the application log captured, and
// decoding of the compiled records.
#pragma once

#include "CxfTestSupport.h"

#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "graphics/dxf/CxfWriter.h"
#include "graphics/dxf/DxfCompiler.h"
#include "platform/Folders.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::test {

struct P3 {
  double x = 0, y = 0, z = 0;
};

// DXF text written group by group: the code right-aligned in three characters, as AutoCAD
// writes it, lines ending in CR LF unless asked otherwise.
class DxfText {
public:
  explicit DxfText(bool crlf = true) : eol_(crlf ? "\r\n" : "\n") {}

  DxfText &G(int code, std::string_view value) {
    text_ += fmt::format("{:>3}{}{}{}", code, eol_, value, eol_);
    return *this;
  }
  DxfText &G(int code, double value) { return G(code, fmt::format("{}", value)); }
  DxfText &G(int code, int value) { return G(code, std::string_view(std::to_string(value))); }
  DxfText &Point(int base, P3 p) { return G(base, p.x).G(base + 10, p.y).G(base + 20, p.z); }

  DxfText &Section(std::string_view name) { return G(0, "SECTION").G(2, name); }
  DxfText &EndSec() { return G(0, "ENDSEC"); }
  DxfText &Eof() { return G(0, "EOF"); }
  // $EXTMIN and $EXTMAX spanning 0..span in x and y.
  DxfText &Extents(double span) {
    G(9, "$EXTMIN").Point(10, {0, 0, 0});
    return G(9, "$EXTMAX").Point(10, {span, span, 0});
  }
  DxfText &Layer(std::string_view name, int colour, int flags = 0, std::string_view lineType = "CONTINUOUS") {
    return G(0, "LAYER").G(2, name).G(70, flags).G(62, colour).G(6, lineType);
  }
  DxfText &Line(std::string_view layer, P3 a, P3 b) {
    return G(0, "LINE").G(8, layer).Point(10, a).Point(11, b);
  }
  DxfText &Circle(std::string_view layer, P3 c, double r) {
    return G(0, "CIRCLE").G(8, layer).Point(10, c).G(40, r);
  }
  DxfText &Block(std::string_view name, P3 base = {}, std::string_view layer = "0") {
    return G(0, "BLOCK").G(8, layer).G(2, name).G(70, 0).Point(10, base);
  }
  DxfText &EndBlk() { return G(0, "ENDBLK"); }
  DxfText &Insert(std::string_view name, P3 at, std::string_view layer = "0") {
    return G(0, "INSERT").G(8, layer).G(2, name).Point(10, at);
  }
  DxfText &Raw(std::string_view text) {
    text_ += text;
    return *this;
  }

  const std::string &Text() const { return text_; }

private:
  std::string text_;
  std::string eol_;
};

// A header with the given extents span, a layer table and the start of the ENTITIES section.
inline DxfText DrawingStart(double span, const std::vector<std::tuple<std::string, int, int>> &layers = {}) {
  DxfText d;
  d.Section("HEADER").Extents(span).EndSec();
  d.Section("TABLES").G(0, "TABLE").G(2, "LAYER").G(70, static_cast<int>(layers.size()));
  for (const auto &[name, colour, flags] : layers)
    d.Layer(name, colour, flags);
  d.G(0, "ENDTAB").EndSec();
  return d;
}

inline std::string ReadText(const std::filesystem::path &path) { return ReadBytes(path); }

// The records of a compiled drawing, decoded by offsets.
struct CxfFile {
  std::vector<RawRecord> records;

  std::vector<RawRecord> OfType(std::int32_t type) const {
    std::vector<RawRecord> out;
    for (const auto &r : records)
      if (r.Type() == type) out.push_back(r);
    return out;
  }
  std::size_t Count(std::int32_t type) const { return OfType(type).size(); }
  // The colours of the type 2 records in order.
  std::vector<std::int32_t> Colours() const {
    std::vector<std::int32_t> out;
    for (const auto &r : OfType(2))
      out.push_back(r.I32(12));
    return out;
  }
};

inline P3 PointAt(const RawRecord &r, std::size_t offset) {
  return {r.F64(offset), r.F64(offset + 8), r.F64(offset + 16)};
}

MATCHER_P2(Near3, expected, tolerance, "") {
  return std::abs(arg.x - expected.x) <= tolerance && std::abs(arg.y - expected.y) <= tolerance &&
         std::abs(arg.z - expected.z) <= tolerance;
}

// Compiles drawings in a temporary folder: the program folder and our temporary folder point
// into it, the application log is a file there and the log hook is captured.
class DxfCompileTest : public ::testing::Test {
protected:
  void SetUp() override {
    core::ProgramFolder() = dir.Path().string() + "/";
    std::filesystem::create_directories(dir / "tmp");
    platform::SetOwnTempFolder(dir / "tmp");
    ASSERT_TRUE(core::LogFile().Create(dir / "app.log"));
  }
  void TearDown() override { core::LogFile().Close(); }

  std::string Folder() const { return dir.Path().string() + "/"; }

  void WriteFile(const std::string &name, const std::string &bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out << bytes;
  }

  // Writes NAME.dxf and compiles it; the records of NAME.cxf (none when it is missing).
  CxfFile Compile(const std::string &dxfText, const std::string &name = "DRAW", bool *result = nullptr) {
    WriteFile(name + ".dxf", dxfText);
    const bool ok = dxf::CompileDrawing(Folder(), Folder(), name);
    if (result) *result = ok;
    return Records(name + ".cxf");
  }

  CxfFile Records(const std::string &name) const {
    const std::string bytes = ReadBytes(dir / name);
    return CxfFile{SplitRecords(bytes)};
  }

  std::string Log() const { return ReadText(dir / "app.log"); }

  TempDir dir;
  core::ScopedLogCapture hook;
};

} // namespace fendrel::test
