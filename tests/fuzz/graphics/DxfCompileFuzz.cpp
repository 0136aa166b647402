// The whole DXF compile: the input written as a drawing into the target's own temporary
// folder, compiled by EnsureCompiledDrawing as the 3-D scene asks for it, and the compiled
// drawing's extents read back.
#include "FuzzSupport.h"

#include "graphics/dxf/CxfReader.h"
#include "graphics/dxf/CxfWriter.h"
#include "graphics/dxf/DxfCompiler.h"

using namespace fendrel::dxf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fendrel::fuzz::FreshProgramState();
  const std::filesystem::path &folder = fendrel::fuzz::FuzzFolder();
  const std::filesystem::path dxf = folder / "FUZZ.dxf";
  const std::filesystem::path cxf = folder / "FUZZ.cxf";
  std::error_code ec;
  std::filesystem::remove(cxf, ec);
  fendrel::fuzz::WriteFile(dxf, fendrel::fuzz::Bytes(data, size));
  const std::string where = folder.string() + "/";
  if (EnsureCompiledDrawing(where, where, "FUZZ")) {
    fendrel::geometry::TVector3 min, max;
    (void)CompiledDrawingExtents(cxf, min, max);
  }
  return 0;
}
