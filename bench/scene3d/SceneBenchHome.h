// The demo aggregate FEN24RB compiled in a private program folder, and the scene's part of
// its composition rebuild; shared by the scene benchmarks.
#pragma once

#include "config/AggregateCompiler.h"
#include "config/AggregateTables.h"
#include "config/ElementTransforms.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "graphics/geometry/Vectors.h"
#include "platform/TextCodec.h"
#include "scene3d/model/OJO.h"

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fendrel::scene3d::bench {

namespace fs = std::filesystem;

// The constructor builds a folder in the temporary directory named with the process id, fills its
// Lds and Symbols folders from the demo, points the program folder there and compiles the
// aggregate; loaded holds the compile's result, and the destructor removes the folder.
struct TBenchHome {
  fs::path home;
  bool loaded = false;
  TBenchHome() {
    home = fs::temp_directory_path() / ("fendrel-scene-bench-" + std::to_string(::getpid()));
    fs::create_directories(home / "Lds");
    fs::create_directories(home / "Symbols");
    // The program folder is kept with a trailing slash.
    core::ProgramFolder() = home.string() + "/";
    core::LogProc = [](const core::TLogLines &) {};
    const fs::path demo = fs::path(FENDREL_SOURCE_DIR) / "data/demo";
    // The extension test is case-sensitive: only files ending exactly in .DXF are copied.
    for (const auto &entry : fs::directory_iterator(demo / "symbols"))
      if (entry.path().extension() == ".DXF")
        fs::copy_file(entry.path(), home / "Symbols" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    fs::copy_file(demo / "lds/FEN24RB.lds", home / "Lds/FEN24RB.lds", fs::copy_options::overwrite_existing);
    // The aggregate tables are allocated before the compile fills them.
    config::AllocateAggregateTables();
    loaded = config::CompileAggregateFile(home / "Lds/FEN24RB.lds", 0);
  }
  ~TBenchHome() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(home, ec);
  }
};

inline TBenchHome &Home() {
  static TBenchHome home;
  return home;
}

// What the composition rebuild asks of the scene, for every element of the aggregate.
inline int Rebuild(TOJO &scene) {
  // Element, source and hook indexes start at 1 and stop before each count. first holds the scene
  // index of the first symbol of the whole rebuild, or -1 before any, and every later marker and
  // hook is attached to it.
  auto &t = config::Aggregate();
  scene.ClearScene();
  int first = -1, symbols = 0;
  for (int e = 1; e < t.counts.elementCount; ++e) {
    const config::ElementRecord &element = t.Element(e);
    TMatrix4 world, rotation;
    config::ElementMatrices(e, world, rotation);
    // Uppercasing and rfind at 0 test for a DUMMY prefix in any case: such elements get no symbol
    // but keep their markers and hooks.
    if (platform::AsciiUpper(element.file).rfind("DUMMY", 0) != 0) {
      const int index = scene.AddSymbol(kDrawingSymbol, ".\\Symbols\\", ".\\Symbols\\", element.file, e, e, 0,
                                        80, 255, 255, world, &element, true);
      // An element whose symbol fails is skipped entirely, its sources and hooks included.
      if (index < 0) continue;
      ++symbols;
      if (first < 0) first = index;
    }
    for (int s = 1; s < t.counts.sourceCount; ++s) {
      const config::SourceRecord &source = t.Source(s);
      if (source.element != e) continue;
      const TVector3 p = geometry::MATH_TransformPointRec(source.position, world);
      scene.AddSourceMarker(-1, true, p.x, p.y, p.z, 0, first, &source);
    }
    for (int h = 1; h < t.counts.hookCount; ++h) {
      const config::HookRecord &hook = t.Hook(h);
      if (hook.element != e) continue;
      scene.AddHook(-1, hook.kind, 1, -1, first, world, rotation, hook.point1, hook.point2, hook.axisA,
                    hook.axisB, hook.spacing, 0, h);
    }
  }
  // The benchmarks treat zero symbols as a failed load.
  return symbols;
}

} // namespace fendrel::scene3d::bench
