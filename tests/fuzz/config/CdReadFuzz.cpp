// The compiled aggregate cache: a `.cd` of any bytes decoded into the configuration arrays,
// encoded again when it was accepted, and read as the aggregate compiler reads a current
// cache beside its description.
#include "ConfigFuzzSupport.h"

#include "config/CompiledComposition.h"

using namespace fendrel::config;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::filesystem::path &folder = fendrel::fuzz::AggregateFolder();
  const std::string_view bytes = fendrel::fuzz::Bytes(data, size);
  if (DecodeCompiledComposition(bytes)) (void)EncodeCompiledComposition();
  Aggregate().ResetCounts();

  const std::filesystem::path lds = folder / "FUZZ.lds";
  const std::filesystem::path cd = folder / "FUZZ.cd";
  fendrel::fuzz::WriteFile(lds, "");
  fendrel::fuzz::WriteFile(cd, bytes);
  CopyFileTime(lds, cd);
  (void)ReadCompiledComposition(lds);
  Aggregate().ResetCounts();
  return 0;
}
