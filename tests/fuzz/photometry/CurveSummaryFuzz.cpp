// The head of a curve file in the temporary folder as the instance calculation reads it: the
// input is written as the file of a curve code and its summary (plane count and fluxes of the
// first twenty six-byte reals) read back.
#include "FuzzSupport.h"

#include "core/ProgramSettings.h"
#include "photometry/InstancePhotometry.h"

#include <cstddef>
#include <cstdint>

using namespace fendrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::filesystem::path &folder = fuzz::FuzzFolder();
  core::ProgramSettings().TempDir = folder.string() + "/";
  fuzz::WriteFile(folder / "FUZZCURVE", fuzz::Bytes(data, size));
  photometry::TCurveSummary summary;
  int kind = 0;
  (void)photometry::ReadCurveSummary("FUZZCURVE", "", summary, kind);
  return 0;
}
