// The DXF group reader: any text read as groups, with the typed reads, the push-back, the
// skipping of extended data and the encoding switch the compiler's readers use.
#include "FuzzSupport.h"

#include "graphics/dxf/DxfGroupReader.h"

using namespace fendrel::dxf;

// Reads the input as DXF source text group by group until it ends, driving the same group readers
// the compiler uses. A `$ACADVER` value is kept so that a later `$DWGCODEPAGE` can pick the text
// encoding from both. Codes 10, 11, 40–49 and 60–79 are pushed back so that the typed read starts
// from that group.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fendrel::fuzz::FuzzFolder();
  OpenDxfSourceText(std::string(fendrel::fuzz::Bytes(data, size)));
  // A binary source is closed before any group is read.
  if (DxfSourceIsBinary()) {
    CloseDxfSource();
    return 0;
  }
  std::string version;
  std::string_view value;
  while (!DxfAtEnd()) {
    const std::int32_t code = ReadGroupView(value);
    // The header's value is read only while text remains after its name.
    if (code == 9 && value == "$ACADVER" && !DxfAtEnd()) {
      std::string text;
      leggi_gruppo(text);
      version = text;
    } else if (code == 9 && value == "$DWGCODEPAGE" && !DxfAtEnd()) {
      std::string text;
      leggi_gruppo(text);
      // If `$DWGCODEPAGE` comes before `$ACADVER`, the version passed here is still empty.
      SetDxfTextEncoding(DxfEncodingForVersion(version, text));
    } else if (code == 1002) {
      SkipToClosingBrace();
    } else if (code == 10) {
      PushBackGroup(code, value);
      double x = 0, y = 0, z = 0;
      ReadFloatTriple(x, y, z);
    } else if (code == 11) {
      PushBackGroup(code, value);
      double x = 0, y = 0;
      ReadFloatPair(x, y);
    } else if (code >= 60 && code < 80) {
      PushBackGroup(code, value);
      std::int32_t n = 0;
      leggi_intero(n);
    } else if (code >= 40 && code < 50) {
      PushBackGroup(code, value);
      double d = 0;
      leggi_float(d);
    } else if (code == 0) {
      ForEachGroup([](std::int32_t, std::string_view v) { (void)DxfDouble(v); });
    } else if (code == 999) {
      std::string line;
      ReadDxfLine(line);
    }
  }
  CloseDxfSource();
  return 0;
}
