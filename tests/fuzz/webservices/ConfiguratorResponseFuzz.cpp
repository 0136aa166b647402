// The configurator service's answers: an answer of any bytes read as an envelope, its result
// read as a ResponseMessage as the two called operations read it, and written back.
#include "platform/net/SoapClient.h"
#include "webservices/ServiceConfiguratore.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace fendrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray xml(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  platform::TSoapElement response;
  std::string error;
  if (!platform::TSoapClient::ParseEnvelope(xml, response, error)) return 0;
  for (const char *operation : {"RequestDocuments", "RequestConfigurationData"}) {
    const platform::TSoapElement *result = response.Child(std::string(operation) + "Result");
    if (!result) continue;
    try {
      const webservices::ResponseMessage message = webservices::ReadResponseMessage(*result);
      (void)platform::TSoapClient::BuildElementEnvelope("urn:fuzz/", operation,
                                                        {webservices::ToSoapElement("Result", message)});
    } catch (const webservices::EServiceConfiguratoreError &) {
    }
  }
  return 0;
}
