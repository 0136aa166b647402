// The scene's reading of a compiled drawing: a .cxf of any bytes added as a symbol (records
// transformed, faces and their planes, layers, hooks claimed by faces, extents), then the fit,
// a paint's projection and capture, the refinement and the symbol queries.
#include "FuzzSupport.h"

#include "core/FileHelpers.h"
#include "core/ProgramSettings.h"
#include "graphics/geometry/Matrices.h"
#include "scene3d/model/OJO.h"

#include <memory>

using namespace fendrel;
using namespace fendrel::scene3d;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // The drawing cache goes with the rest of the state: one file is rewritten within the same
  // clock tick.
  fuzz::FreshProgramState();
  const auto &folder = fuzz::FuzzFolder();
  core::ProgramFolder() = folder.string() + "/";
  static std::unique_ptr<TOJO> scene = [&folder] {
    std::filesystem::create_directories(folder / "Symbols");
    auto s = std::make_unique<TOJO>();
    s->AttachPanel(nullptr, 320, 240);
    return s;
  }();
  fuzz::WriteFile(folder / "Symbols" / "FUZZ.cxf", fuzz::Bytes(data, size));
  scene->ClearScene();
  scene->AddHook(-1, kPointHook, 1, -1, -1, geometry::IdentityMatrix4, geometry::IdentityMatrix4, {0, 0, 0},
                 {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0, 0, 1);
  const TMatrix4 m = geometry::MATH_MatrixMultiply(geometry::MATH_ScaleMatrix(2, 1, 0.5),
                                                   geometry::MATH_TranslationMatrix({10, -20, 5}));
  const int index = scene->AddSymbol(kDrawingSymbol, ".\\Symbols\\", ".\\Symbols\\", "FUZZ.DXF", 1, 1, 0, 80,
                                     255, 255, m, nullptr, true);
  if (index >= 0) {
    for (int n = 1; const tj_item *item = scene->GetSymbolItem(index, n); ++n)
      (void)GeometryItemIsPlanar(*item);
    double e[6];
    (void)scene->GetSymbolExtents(index, e[0], e[1], e[2], e[3], e[4], e[5]);
    for (int preset : {1, 12}) {
      scene->SetViewPreset(preset);
      scene->FitView();
      scene->SetupProjection(false, 0, 0, 0, 0);
      scene->CaptureMatrices();
      (void)scene->RefineFit();
      double x1, y1, x2, y2;
      (void)scene->GetViewWorldWindow(x1, y1, x2, y2);
    }
    scene->AddHook(-1, kGridHook, 1, -1, index, geometry::IdentityMatrix4, geometry::IdentityMatrix4,
                   {0, 0, 0}, {5, 5, 0}, {0, 1, 0}, {1, 0, 0}, 0, 0, 2);
  }
  return 0;
}
