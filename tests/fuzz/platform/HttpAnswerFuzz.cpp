// The HTTP answer reader of the web-service calls: any bytes as a connection delivers them, in
// pieces whose sizes the input's first byte chooses, then the close, and the body decoded by
// the content coding the answer names (gzip and deflate through zlib, with the size cap).
#include "platform/HttpAnswer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace fendrel::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
  THttpAnswerReader reader(64 * 1024);
  for (std::size_t at = 0; at < bytes.size() && !reader.Failed(); at += piece)
    reader.Feed(bytes.substr(at, piece));
  if (!reader.Close()) return 0;
  (void)reader.Status();
  (void)reader.Reason();
  const std::string *coding = reader.Header("Content-Encoding");
  std::string decoded, error;
  bool tooLarge = false;
  DecodeContent(coding ? *coding : std::string(), reader.Body(), 256 * 1024, decoded, error, tooLarge);
  return 0;
}
