#include "platform/HandOverRequest.h"

#include "platform/TextCodec.h"

namespace fendrel::platform {

namespace {

constexpr std::string_view kActivate = "activate";
constexpr std::string_view kOpen = "open ";

bool Plain(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
         c == '-' || c == '_' || c == '~';
}

} // namespace

std::string EncodeHandOverRequest(const std::string &file) {
  if (file.empty()) return std::string(kActivate) + "\n";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line(kOpen);
  for (unsigned char c : file) {
    if (Plain(c)) {
      line += static_cast<char>(c);
    } else {
      line += '%';
      line += kHex[c >> 4];
      line += kHex[c & 15];
    }
  }
  return line + "\n";
}

std::optional<THandOverRequest> DecodeHandOverRequest(std::string_view line) {
  if (line.size() >= kHandOverRequestLimit) return std::nullopt;
  if (line == kActivate) return THandOverRequest{};
  if (line.substr(0, kOpen.size()) != kOpen) return std::nullopt;
  std::string file;
  for (std::size_t i = kOpen.size(); i < line.size(); ++i) {
    const char c = line[i];
    if (c != '%') {
      if (!Plain(static_cast<unsigned char>(c))) return std::nullopt;
      file += c;
      continue;
    }
    if (i + 2 >= line.size()) return std::nullopt;
    const int high = HexDigitValue(line[i + 1]), low = HexDigitValue(line[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const char byte = static_cast<char>(high * 16 + low);
    // A path never holds a NUL byte; one would cut it short further down.
    if (byte == '\0') return std::nullopt;
    file += byte;
    i += 2;
  }
  // The running instance has a folder of its own: only an absolute path names the same file.
  if (file.empty() || file.front() != '/') return std::nullopt;
  return THandOverRequest{file};
}

} // namespace fendrel::platform
