// The aggregate description compiler: the input written as a `.lds` into the target's own
// aggregate folder and loaded as the attribute tree loads an aggregate (no current cache, so
// the five passes, name resolution, the `.cd` and the listing run); a good compile is loaded
// again from the cache it wrote.
#include "ConfigFuzzSupport.h"

#include "config/CompiledComposition.h"

using namespace fendrel::config;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::filesystem::path &folder = fendrel::fuzz::AggregateFolder();
  const std::filesystem::path lds = folder / "FUZZ.lds";
  std::error_code ec;
  std::filesystem::remove(folder / "FUZZ.cd", ec);
  fendrel::fuzz::WriteFile(lds, fendrel::fuzz::Bytes(data, size));
  if (CompileAggregateDescription(folder.string(), "FUZZ", 2)) {
    Aggregate().ResetCounts();
    (void)CompileAggregateDescription(folder.string(), "FUZZ", 2);
  }
  return 0;
}
