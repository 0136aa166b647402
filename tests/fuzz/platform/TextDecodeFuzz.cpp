// The text decoder: bytes of a text file (byte-order marks, UTF-8, Windows-1252 fallback) and
// the conversions and counts that work on the decoded text.
#include "FuzzSupport.h"

#include "platform/TextCodec.h"

using namespace fendrel::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes = fendrel::fuzz::Bytes(data, size);
  const std::string text = DecodeTextBytes(bytes);
  if (!IsValidUtf8(text)) std::abort();
  const std::string line = DecodeTextLine(bytes);
  if (!IsValidUtf8(line)) std::abort();
  const std::size_t length = Utf8Length(text);
  const std::string left = Utf8Left(text, length / 2);
  if (Utf8Length(left) != length / 2) std::abort();
  (void)Utf8Offset(text, length / 3);
  const std::string cp1252 = Utf8ToCp1252(text);
  if (Cp1252ToUtf8(cp1252).empty() != text.empty()) std::abort();
  if (Utf16ToUtf8(Utf8ToUtf16(text)) != text) std::abort();
  (void)Utf8Upper(text);
  (void)Utf8Lower(bytes); // raw bytes too: the helpers must cope with text that is not UTF-8
  (void)Utf8Length(bytes);
  (void)Utf8Left(bytes, size / 2);
  std::size_t pos = 0;
  while (pos < bytes.size())
    (void)NextCodePoint(bytes, pos);
  return 0;
}
