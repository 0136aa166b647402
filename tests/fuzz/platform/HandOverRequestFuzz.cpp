// The single-instance channel's request reader: a line of any bytes from the socket. What it
// takes must encode back to the same line.
#include "FuzzSupport.h"

#include "platform/HandOverRequest.h"

using namespace fendrel::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string line(fendrel::fuzz::Bytes(data, size));
  const auto request = DecodeHandOverRequest(line);
  if (!request) return 0;
  const std::string again = EncodeHandOverRequest(request->file, request->notice);
  const auto back = DecodeHandOverRequest(std::string_view(again).substr(0, again.size() - 1));
  if (!back || back->file != request->file || !(back->notice == request->notice)) std::abort();
  return 0;
}
