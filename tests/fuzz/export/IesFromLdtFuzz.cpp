// Any bytes read as an EULUMDAT file and turned into an IES LM-63-2002 text. A text it takes
// must come out as the format's lines: CR LF ends, at most 132 printable ASCII characters.
#include "FuzzSupport.h"

#include "export/IesWriter.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace fendrel::dlx;
  const std::string_view bytes = fendrel::fuzz::Bytes(data, size);
  TIesKeywords keywords;
  keywords.test = "FUZZ";
  keywords.issueDate = "2026-12-14";
  // The text's own bytes also go through the keyword lines.
  keywords.luminaire = std::string(bytes.substr(0, 300));
  std::string ies, reason;
  const int result = BuildIesText(bytes, keywords, size % 2 == 1, ies, reason);
  if (result != iesBuilt) {
    if (!ies.empty() || reason.empty()) std::abort();
    return 0;
  }
  std::size_t start = 0;
  while (start < ies.size()) {
    const std::size_t end = ies.find("\r\n", start);
    if (end == std::string::npos || end - start > kIesMaxLine) std::abort();
    for (std::size_t i = start; i < end; ++i)
      if (ies[i] < 0x20 || ies[i] > 0x7E) std::abort();
    start = end + 2;
  }
  return 0;
}
