// Catalogue texts read as numbers and article codes: a decimal-comma number is always finite,
// and an article code keeps its length up to 8 characters and grows by the two points after.
#include "FuzzSupport.h"

#include "photometry/CatalogueReaders.h"

#include <cmath>
#include <cstdlib>
#include <string>

using namespace fendrel::photometry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  if (!std::isfinite(StrToFloatComma(text))) std::abort();
  const std::string code = FormatArticleCode(text);
  if (text.size() <= 8 ? code != text : code.size() != text.size() + 2) std::abort();
  return 0;
}
