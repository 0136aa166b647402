/*
 * Writes and reads the one-line hand-over request. EncodeHandOverRequest builds the verb, the
 * encoded path and the notice fields with Encoded. DecodeHandOverRequest splits the line at
 * blanks, checks each part's prefix and turns each value back with Decoded, refusing the whole
 * line at the first part it does not accept. Both sides share the Plain set, so an encoded value
 * holds no blank.
 */
#include "platform/HandOverRequest.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <utility>

namespace fendrel::platform {

namespace {

constexpr std::string_view kActivate = "activate";
constexpr std::string_view kOpen = "open ";
constexpr std::string_view kStartupId = "startup-id=";
constexpr std::string_view kActivationToken = "activation-token=";

// Bytes in this set are written as they are. Every other byte, the blank and '%' among them, is
// escaped.
bool Plain(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
         c == '-' || c == '_' || c == '~';
}

std::string Encoded(const std::string &bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (Plain(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // Each escaped byte gives two upper-case hex digits: a blank (0x20) becomes %20, and byte
      // 0xE9 becomes %E9.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The bytes of one encoded field; nothing for a raw byte outside the plain set (a blank among
// them), a bad escape or an escaped NUL.
std::optional<std::string> Decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '%') {
      if (!Plain(static_cast<unsigned char>(c))) return std::nullopt;
      out += c;
      continue;
    }
    // Both hex digits must be present: "%4" at the end of a field is refused, while "%41" gives
    // 'A'.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigitValue(text[i + 1]), low = HexDigitValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const char byte = static_cast<char>(high * 16 + low);
    // A path never holds a NUL byte; one would cut it short further down.
    if (byte == '\0') return std::nullopt;
    out += byte;
    i += 2;
  }
  return out;
}

} // namespace

std::string EncodeHandOverRequest(const std::string &file, const TStartupNotice &notice) {
  std::string line = file.empty() ? std::string(kActivate) : std::string(kOpen) + Encoded(file);
  const auto field = [&line](std::string_view name, const std::string &value) {
    // An empty value, or one over the reader's limit, is left out rather than sent, so every field
    // written passes DecodeHandOverRequest's checks.
    if (!value.empty() && value.size() <= kStartupNoticeLimit)
      line += " " + std::string(name) + Encoded(value);
  };
  field(kStartupId, notice.startupId);
  field(kActivationToken, notice.activationToken);
  return line + "\n";
}

std::optional<THandOverRequest> DecodeHandOverRequest(std::string_view line) {
  // The limit counts the line end that the caller has cut off, so the line itself must be shorter
  // than the limit.
  if (line.size() >= kHandOverRequestLimit) return std::nullopt;
  THandOverRequest request;
  // The fields are blank-separated: no encoded value holds a blank.
  std::string_view rest;
  if (line.substr(0, kOpen.size()) == kOpen) {
    std::string_view path = line.substr(kOpen.size());
    const std::size_t end = path.find(' ');
    // rest keeps the blank before the first field, because the loop below expects one blank before
    // each field. A path with no fields after it leaves rest empty.
    rest = end == std::string_view::npos ? std::string_view() : path.substr(end);
    path = path.substr(0, std::min(end, path.size()));
    std::optional<std::string> file = Decoded(path);
    // The running instance has a folder of its own: only an absolute path names the same file.
    if (!file || file->empty() || file->front() != '/') return std::nullopt;
    request.file = std::move(*file);
  } else if (line.substr(0, kActivate.size()) == kActivate) {
    rest = line.substr(kActivate.size());
  } else {
    return std::nullopt;
  }
  while (!rest.empty()) {
    if (rest.front() != ' ') return std::nullopt;
    rest.remove_prefix(1);
    // Two blanks in a row, or a blank at the end, give an empty field. An empty field matches no
    // name, so the line is refused.
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end);
    std::string *value = nullptr;
    std::string_view name;
    if (field.substr(0, kStartupId.size()) == kStartupId) {
      value = &request.notice.startupId;
      name = kStartupId;
    } else if (field.substr(0, kActivationToken.size()) == kActivationToken) {
      value = &request.notice.activationToken;
      name = kActivationToken;
    } else {
      return std::nullopt;
    }
    std::optional<std::string> decoded = Decoded(field.substr(name.size()));
    // A field given twice, an empty value or a value over kStartupNoticeLimit refuses the whole
    // request.
    if (!value->empty() || !decoded || decoded->empty() || decoded->size() > kStartupNoticeLimit)
      return std::nullopt;
    *value = std::move(*decoded);
  }
  return request;
}

} // namespace fendrel::platform
