#include "config/document/ConfigurationRefusals.h"

#include "core/TextHelpers.h"

#include <array>
#include <vector>

namespace fendrel::config {

namespace {

constexpr std::array<const TRefusalReason *, 10> kReasons = {
    &kMissingFileReason,   &kNotConfigurationFileReason, &kNotRegularFileReason, &kLargerThanCapSizeReason,
    &kLargerThanCapReason, &kUnreadableReason,           &kTooManyPairsReason,   &kLineValueTooLongReason,
    &kValueTooLongReason,  &kModuleListTooLongReason,
};

// The words of a reason between its marks: the text before %1, between the marks, after the
// last (as many pieces as marks + 1).
std::vector<std::string_view> Pieces(std::string_view english) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < english.size(); ++i)
    if (english[i] == '%' && (english[i + 1] == '1' || english[i + 1] == '2')) {
      pieces.push_back(english.substr(start, i - start));
      start = i + 2;
      ++i;
    }
  pieces.push_back(english.substr(start));
  return pieces;
}

// The values that make text of the reason's words; nullopt when they do not. A value runs to
// the last place where the words after it stand, so a value that holds those words itself (an
// attribute's code) is still taken whole, as the values after it are numbers.
std::optional<TRefusalWords> Match(const TRefusalReason &reason, std::string_view text) {
  const std::vector<std::string_view> pieces = Pieces(reason.english);
  if (pieces.size() == 1) {
    if (text != reason.english) return std::nullopt;
    return TRefusalWords{&reason, {}, {}};
  }
  const std::string_view head = pieces.front(), tail = pieces.back();
  if (text.size() < head.size() + tail.size() || text.substr(0, head.size()) != head ||
      text.substr(text.size() - tail.size()) != tail)
    return std::nullopt;
  std::string_view rest = text.substr(head.size(), text.size() - head.size() - tail.size());
  std::vector<std::string> values;
  for (std::size_t piece = 1; piece + 1 < pieces.size(); ++piece) {
    const std::size_t at = rest.rfind(pieces[piece]);
    if (at == std::string_view::npos) return std::nullopt;
    values.emplace_back(rest.substr(0, at));
    rest = rest.substr(at + pieces[piece].size());
  }
  values.emplace_back(rest);
  TRefusalWords words{&reason, values[0], values.size() > 1 ? values[1] : std::string()};
  return words;
}

} // namespace

std::string RefusalText(std::string_view text, const std::string &first, const std::string &second) {
  return core::FilledText(text, first, second);
}

std::optional<TRefusalWords> RefusalWords(std::string_view text) {
  for (const TRefusalReason *reason : kReasons)
    if (auto words = Match(*reason, text)) return words;
  return std::nullopt;
}

} // namespace fendrel::config
