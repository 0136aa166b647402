// Throughput of the DXF compiler: a generated drawing of about 50 MB (3-D faces, lightweight
// polylines with bulges and classic polylines) compiled to a .cxf, and the same file read
// group by group without conversion. Reported as bytes of DXF text per second.
//
//   build/<folder>/bench/graphics/dxf/fendrel_dxf_bench
#include "core/ProgramSettings.h"
#include "graphics/dxf/DxfCompiler.h"
#include "graphics/dxf/DxfGroupReader.h"
#include "platform/Folders.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The size is counted in decimal bytes. The entity loop checks it only before each entity, so the
// output ends slightly over it.
constexpr std::size_t TargetBytes = 50u * 1000 * 1000;

// Writes the drawing with fmt into one buffer, as AutoCAD lays out its groups.
std::string GenerateDrawing() {
  fmt::memory_buffer out;
  // Writes one group as its code right-aligned in three characters, a CRLF, the value and another
  // CRLF. For example, code 8 with "BODY" gives "  8\r\nBODY\r\n".
  auto group = [&](int code, auto value) {
    fmt::format_to(std::back_inserter(out), "{:>3}\r\n{}\r\n", code, value);
  };
  // Numbers are written with six decimals, so 1000 becomes "1000.000000".
  auto number = [&](int code, double value) {
    fmt::format_to(std::back_inserter(out), "{:>3}\r\n{:.6f}\r\n", code, value);
  };
  group(0, "SECTION");
  group(2, "HEADER");
  group(9, "$ACADVER");
  group(1, "AC1027");
  group(9, "$EXTMIN");
  number(10, 0);
  number(20, 0);
  number(30, 0);
  group(9, "$EXTMAX");
  number(10, 1000);
  number(20, 1000);
  number(30, 100);
  group(0, "ENDSEC");
  group(0, "SECTION");
  group(2, "TABLES");
  group(0, "TABLE");
  group(2, "LAYER");
  for (const char *name : {"0", "BODY", "GLASS"}) {
    group(0, "LAYER");
    group(2, name);
    group(70, 0);
    group(62, 3);
    group(6, "CONTINUOUS");
  }
  group(0, "ENDTAB");
  group(0, "ENDSEC");
  group(0, "SECTION");
  group(2, "ENTITIES");
  // The fixed seed makes the generated drawing, and so the bytes measured, identical on every run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coord(0, 1000);
  // Handles count up from 0x100 and are written in upper-case hex: 100, 101, … 10A.
  std::uint64_t handle = 0x100;
  for (std::size_t n = 0; out.size() < TargetBytes; ++n) {
    const double x = coord(rng), y = coord(rng), z = coord(rng) / 10;
    // n % 10 chooses the mix: 0–6 give a 3DFACE (7 in 10), 7–8 a LWPOLYLINE (2 in 10) and 9 a
    // POLYLINE with its vertices (1 in 10).
    if (n % 10 < 7) {
      group(0, "3DFACE");
      group(5, fmt::format("{:X}", handle++));
      group(100, "AcDbEntity");
      group(8, "BODY");
      group(100, "AcDbFace");
      for (int c = 0; c < 4; ++c) {
        // The four corners use codes 10–13, 20–23 and 30–33. With c from 0 to 3 they are (x,y,z),
        // (x+5,y,z+1), (x+5,y+5,z+2) and (x,y+5,z+3).
        number(10 + c, x + (c == 1 || c == 2 ? 5 : 0));
        number(20 + c, y + (c >= 2 ? 5 : 0));
        number(30 + c, z + c);
      }
    } else if (n % 10 < 9) {
      group(0, "LWPOLYLINE");
      group(5, fmt::format("{:X}", handle++));
      group(100, "AcDbEntity");
      group(8, "GLASS");
      group(100, "AcDbPolyline");
      // Group 90 states 20 vertices, which matches the loop below. Bulge 42 is written on vertices
      // 0, 5, 10 and 15.
      group(90, 20);
      group(70, 1);
      for (int v = 0; v < 20; ++v) {
        number(10, x + v);
        number(20, y + (v % 2));
        if (v % 5 == 0) number(42, 0.4);
      }
    } else {
      group(0, "POLYLINE");
      group(8, "BODY");
      group(66, 1);
      number(10, 0);
      number(20, 0);
      number(30, 0);
      group(70, 8);
      // Ten VERTEX entities follow the POLYLINE header, and the SEQEND after them ends the
      // sequence.
      for (int v = 0; v < 10; ++v) {
        group(0, "VERTEX");
        group(8, "BODY");
        number(10, x + v);
        number(20, y);
        number(30, z + v % 3);
        group(70, 32);
      }
      group(0, "SEQEND");
      group(8, "BODY");
    }
  }
  group(0, "ENDSEC");
  group(0, "EOF");
  return std::string(out.data(), out.size());
}

struct TBenchDrawing {
  fs::path folder;
  std::string text;

  TBenchDrawing() {
    folder = fs::temp_directory_path() / ("fendrel-dxf-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "tmp");
    // The program folder gets a trailing slash appended. Both it and the temporary folder point
    // inside the bench folder, which the destructor removes.
    fendrel::core::ProgramFolder() = folder.string() + "/";
    fendrel::platform::SetOwnTempFolder(folder / "tmp");
    text = GenerateDrawing();
    // If the file cannot be opened, nothing is written here, and the benchmarks then fail to
    // compile or open BENCH.dxf.
    std::FILE *f = std::fopen((folder / "BENCH.dxf").c_str(), "wb");
    if (f) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  }
  ~TBenchDrawing() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

// The drawing is generated once and kept. Its text stays in memory so its size can be used for the
// byte counts.
TBenchDrawing &Drawing() {
  static TBenchDrawing drawing;
  return drawing;
}

void BM_CompileDrawing(benchmark::State &state) {
  TBenchDrawing &d = Drawing();
  const std::string folder = d.folder.string() + "/";
  for (auto _ : state) {
    // The source and output folders are the same, so BENCH.dxf is compiled to BENCH.cxf beside it.
    if (!fendrel::dxf::CompileDrawing(folder, folder, "BENCH")) state.SkipWithError("the compile failed");
  }
  // Bytes processed are iterations times the DXF text length, so the rate is DXF bytes per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(d.text.size()));
  // Reports the size of the .cxf left by the last iteration, in decimal megabytes.
  state.counters["cxf_MB"] = static_cast<double>(fs::file_size(d.folder / "BENCH.cxf")) / 1e6;
}
BENCHMARK(BM_CompileDrawing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadGroups(benchmark::State &state) {
  TBenchDrawing &d = Drawing();
  for (auto _ : state) {
    // The source is reopened at the top of each iteration so that every pass reads the file from
    // its start.
    if (!fendrel::dxf::OpenDxfSource(d.folder / "BENCH.dxf")) state.SkipWithError("cannot open the drawing");
    std::string_view value;
    std::int64_t groups = 0;
    while (!fendrel::dxf::DxfAtEnd()) {
      fendrel::dxf::ReadGroupView(value);
      ++groups;
    }
    benchmark::DoNotOptimize(groups);
  }
  fendrel::dxf::CloseDxfSource();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(d.text.size()));
}
BENCHMARK(BM_ReadGroups)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
