// The aggregate's angle text (RELUX_TRANSFORM of the description): any bytes read as the global
// rotation's flags and angle, and applied to an empty luminaire tree. A flag word that is no
// integer raises EConvertError, which ends an export; nothing else may escape.
#include "config/ConfigFuzzSupport.h"

#include "export/DataItemTree.h"
#include "export/ElementExport.h"
#include "platform/ProgramState.h"

using namespace fendrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // The input reaches the aggregate's header (set anew here) and the export's tree: the
  // export layer's state starts afresh, the configuration arrays stay as allocated once.
  (void)fuzz::AggregateFolder();
  platform::ResetProgramState(platform::TStateLayer::kExport);
  config::Aggregate().Header().reluxTransform = std::string(fuzz::Bytes(data, size));
  try {
    double x = 0, y = 0, z = 0;
    dlx::ReadGlobalRotationAngles(x, y, z);
    dlx::ApplyGlobalRotation();
  } catch (const dlx::EConvertError &) {
  }
  return 0;
}
