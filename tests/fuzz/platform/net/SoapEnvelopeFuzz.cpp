// The SOAP answer reader: an answer of any bytes read as an envelope, and the fields of its
// response element looked up as the version check reads them.
#include "platform/net/SoapClient.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace fendrel::platform;

namespace {

void Walk(const TSoapElement &element, int depth) {
  (void)element.ChildText("Result");
  if (depth > TSoapClient::kMaxDepth) return;
  for (const TSoapElement &child : element.children)
    Walk(child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray xml(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  TSoapElement response;
  std::string error;
  if (TSoapClient::ParseEnvelope(xml, response, error)) Walk(response, 0);
  return 0;
}
