/*
 * Trims and splits text for the line parsers and fills the message marks. CutFirstWord and
 * CutFirstToken consume the text they are given, so calling them repeatedly walks a line from left
 * to right.
 */
#include "core/TextHelpers.h"

#include "platform/TextCodec.h"

namespace fendrel::core {

namespace {

constexpr std::size_t MaxRestCharacters = 10000;

} // namespace

std::string TrimText(std::string_view text) { return std::string(platform::TrimView(text)); }

std::string CutFirstWord(std::string &text) {
  text = TrimText(text);
  if (text.empty()) return {};
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos) {
    std::string word = std::move(text);
    text.clear();
    return word;
  }
  std::string word = text.substr(0, blank);
  // The rest keeps its leading blank. For example, "  ab cd " gives the word "ab" and leaves "
  // cd". The rest is cut by UTF-8 characters, not bytes.
  text = platform::Utf8Left(std::string_view(text).substr(blank), MaxRestCharacters);
  return word;
}

void CutFirstToken(std::string &token, std::string &text, std::string_view separator) {
  if (separator.empty()) separator = " ";
  // Only the blank separator trims. With "," as the separator, the text " a,b" gives the token "
  // a".
  if (separator == " ") text = TrimText(text);
  if (text.empty()) {
    token.clear();
    return;
  }
  const std::size_t at = text.find(separator);
  if (at == std::string::npos) {
    token = std::move(text);
    text.clear();
    return;
  }
  // For example, ",x" with "," gives the token " " and leaves "x", so an empty field is still told
  // apart from the end of the text.
  token = at == 0 ? std::string(" ") : text.substr(0, at);
  text.erase(0, at + separator.size());
}

std::string XmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&apos;"; break;
    default: out += c;
    }
  }
  return out;
}

std::string FilledText(std::string_view text, const std::string &first, const std::string &second) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only %1 and %2 are marks. "%3" or a final "%" is copied unchanged, and an inserted value is
    // never scanned again. For example, "%1 of %2" with "3" and "5" gives "3 of 5".
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out += text[i + 1] == '1' ? first : second;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

} // namespace fendrel::core
