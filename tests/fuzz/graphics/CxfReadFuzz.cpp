// The .cxf reader: a compiled drawing of any bytes read record by record through the global
// read stream, its extents read as the scene and the export read them, and the up-to-date
// test of the compile driver.
#include "FuzzSupport.h"

#include "graphics/dxf/CxfReader.h"
#include "graphics/dxf/CxfWriter.h"

#include <array>

using namespace fendrel::dxf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fendrel::fuzz::FreshProgramState();
  const std::filesystem::path cxf = fendrel::fuzz::FuzzFolder() / "FUZZ.cxf";
  fendrel::fuzz::WriteFile(cxf, fendrel::fuzz::Bytes(data, size));
  if (OpenCompiledDrawingStream(cxf)) {
    CxfRecord record;
    while (ReadCompiledDrawingRecord(record)) {
      (void)record.Marker();
      (void)record.Layer();
      (void)record.Type();
      (void)record.Point(12);
      (void)record.ShortString(12, 64);
      (void)CompiledDrawingStreamPosition();
    }
    CloseCompiledDrawingStream();
  }
  fendrel::geometry::TVector3 min, max;
  (void)CompiledDrawingExtents(cxf, min, max);
  std::array<double, 9> values{};
  ReadCompiledDrawingExtentRecord(cxf, values);
  (void)CompiledDrawingUpToDate(cxf.parent_path() / "FUZZ.dxf", cxf);
  return 0;
}
