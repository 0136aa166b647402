#include "export/SideLdtFile.h"

#include "core/FormatFloat.h"
#include "export/LdtWriter.h"
#include "platform/TextCodec.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

namespace fendrel::dlx {

namespace {

// Lines of the layout with one lamp set (0-based).
constexpr std::size_t kMc = 3, kNg = 5, kName = 8, kNumber = 9, kFileName = 10, kLength = 12, kWidth = 13,
                      kHeight = 14, kLuminousLength = 15, kLuminousWidth = 16, kFirstAreaHeight = 17,
                      kDff = 21, kLorl = 22, kLampSets = 25, kLamps = 26, kLampType = 27, kFlux = 28,
                      kWatts = 31, kFirstDr = 32, kDrCount = 10, kFirstAngle = 42;
constexpr std::size_t kNameLimit = 78;

std::vector<std::string> SplitLines(const std::string &bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::optional<double> Number(const std::string &text) {
  const std::string_view t = platform::TrimView(text);
  double value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string Rounded(double value) { return fmt::format("{}", std::llround(value)); }

// The text within limit bytes. A longer one loses its last clauses (after " - " or ", ") until
// it fits, else its last words, else what the limit leaves: "…body, Class II" rather than a
// dangling "…body, Class".
std::string CutToFit(const std::string &text, std::size_t limit) {
  if (text.size() <= limit) return text;
  const auto last = [&](const char *separator) {
    const std::size_t at = text.rfind(separator, limit);
    return at == std::string::npos || at == 0 ? std::size_t{0} : at;
  };
  if (const std::size_t clause = std::max(last(" - "), last(", ")); clause > 0) return text.substr(0, clause);
  if (const std::size_t word = last(" "); word > 0) return text.substr(0, word);
  return text.substr(0, limit);
}

// The luminaire's name within limit bytes. A longer name keeps its first clause and the
// technical data the catalogue appends after its last " - " ("IP40"), and of the clauses
// between as many as fit, dropping whole ones from the end: "Lineares Gehäuse Fendrel Orlan 24
// aus Aluminium - IP40". A first clause that leaves no room for the data is cut as any text.
std::string NameToFit(const std::string &name, std::size_t limit) {
  if (name.size() <= limit) return name;
  const std::size_t dash = name.rfind(" - ");
  if (dash != std::string::npos && dash > 0) {
    const std::string description = name.substr(0, dash), data = name.substr(dash);
    const std::size_t firstClause =
        std::min({description.find(", "), description.find(" - "), description.size()});
    if (firstClause + data.size() <= limit) return CutToFit(description, limit - data.size()) + data;
  }
  return CutToFit(name, limit);
}

struct TSourceFile {
  std::vector<std::string> lines;
  double flux = 0;
};

} // namespace

bool JoinSideLdtFiles(const std::vector<std::string> &files, const TLooseSide &side, std::string &joined,
                      std::string &reason, std::string &note) {
  joined.clear();
  reason.clear();
  note.clear();
  if (files.empty()) {
    reason = "no file to join";
    return false;
  }
  std::vector<TSourceFile> sources;
  for (std::size_t f = 0; f < files.size(); ++f) {
    TSourceFile source{SplitLines(files[f]), 0};
    const std::vector<std::string> &l = source.lines;
    const auto fault = [&](const std::string &what) {
      reason = fmt::format("file {} of {}: {}", f + 1, files.size(), what);
      return false;
    };
    if (l.size() <= kFirstAngle) return fault("too few lines");
    const auto mc = Number(l[kMc]), ng = Number(l[kNg]), sets = Number(l[kLampSets]), flux = Number(l[kFlux]);
    if (!mc || !ng || !sets || !flux) return fault("a count or the flux is not a number");
    if (*sets != 1) return fault("more than one lamp set");
    if (*mc < 1 || *ng < 1 || l.size() <= kFirstAngle + static_cast<std::size_t>(*mc + *ng))
      return fault("fewer angles than announced");
    for (std::size_t i :
         {kLength, kWidth, kHeight, kLuminousLength, kLuminousWidth, kDff, kLorl, kLamps, kWatts})
      if (!Number(l[i])) return fault(fmt::format("line {} is not a number", i + 1));
    for (std::size_t i = kFirstDr; i < kFirstDr + kDrCount; ++i)
      if (!Number(l[i])) return fault(fmt::format("line {} is not a number", i + 1));
    for (std::size_t i = kFirstAngle; i < l.size(); ++i)
      if (!Number(l[i])) return fault(fmt::format("line {} is not a number", i + 1));
    source.flux = *flux;
    sources.push_back(std::move(source));
  }

  std::vector<std::string> out = sources.front().lines;
  const auto sum = [&](std::size_t line) {
    double total = 0;
    for (const TSourceFile &s : sources)
      total += *Number(s.lines[line]);
    return total;
  };
  const auto largest = [&](std::size_t line) {
    double most = 0;
    for (const TSourceFile &s : sources)
      most = std::max(most, *Number(s.lines[line]));
    return most;
  };
  double totalFlux = 0;
  for (const TSourceFile &s : sources)
    totalFlux += s.flux;
  // The sources' figures weighted by their share of the light; equal shares without light.
  const auto weighted = [&](std::size_t line) {
    double total = 0;
    for (const TSourceFile &s : sources)
      total += *Number(s.lines[line]) * (totalFlux > 0 ? s.flux / totalFlux : 1.0 / sources.size());
    return total;
  };

  // The file's bytes are Windows-1252: one byte per character.
  const std::string tail = platform::Utf8ToCp1252(" - " + side.standsFor);
  const std::string name = NameToFit(platform::Utf8ToCp1252(side.luminaireName),
                                     kNameLimit > tail.size() ? kNameLimit - tail.size() : 0);
  out[kName] = (name + tail).substr(0, kNameLimit);
  if (!side.article.empty()) out[kNumber] = platform::Utf8ToCp1252(side.article).substr(0, kNameLimit);
  // The first source's line names that source's file, which is not in the set the user gets.
  if (std::string own = side.fileName; SanitizeLdtFileName(own)) out[kFileName] = own;
  // A body shorter than its light (an arm's post under its board) does not bound it.
  out[kLength] = Rounded(std::max(side.bodyLength, sum(kLength)));
  out[kLuminousLength] = Rounded(sum(kLuminousLength));
  out[kWidth] = Rounded(largest(kWidth));
  out[kHeight] = Rounded(largest(kHeight));
  out[kLuminousWidth] = Rounded(largest(kLuminousWidth));
  for (std::size_t i = kFirstAreaHeight; i < kFirstAreaHeight + 4; ++i)
    if (Number(out[i])) out[i] = Rounded(largest(i));
  out[kLamps] = Rounded(sum(kLamps));
  std::vector<std::string> types;
  for (const TSourceFile &s : sources)
    if (std::find(types.begin(), types.end(), s.lines[kLampType]) == types.end())
      types.push_back(s.lines[kLampType]);
  out[kLampType].clear();
  for (const std::string &type : types)
    out[kLampType] += (out[kLampType].empty() ? "" : " + ") + type;
  out[kFlux] = core::FormatFloat("####0.##", totalFlux, ".", "");
  out[kWatts] = fmt::format("{:.2f}", sum(kWatts));

  // The curves can be averaged only on one grid: the same type, symmetry, planes and angles.
  bool sameGrid = true;
  const std::vector<std::string> &first = sources.front().lines;
  const std::size_t angleEnd =
      kFirstAngle + static_cast<std::size_t>(*Number(first[kMc]) + *Number(first[kNg]));
  for (const TSourceFile &s : sources) {
    if (s.lines.size() != first.size()) sameGrid = false;
    for (std::size_t i = 1; sameGrid && i <= 6; ++i)
      sameGrid = s.lines[i] == first[i];
    for (std::size_t i = kFirstAngle; sameGrid && i < angleEnd; ++i)
      sameGrid = *Number(s.lines[i]) == *Number(first[i]);
  }
  if (!sameGrid) {
    note = "the light sources' curves lie on different grids: the first source's curve stands for all";
  } else if (sources.size() > 1) {
    out[kDff] = Rounded(weighted(kDff));
    out[kLorl] = Rounded(std::min(100.0, weighted(kLorl)));
    for (std::size_t i = kFirstDr; i < kFirstDr + kDrCount; ++i)
      out[i] = fmt::format("{:7.6f}", weighted(i));
    for (std::size_t i = angleEnd; i < first.size(); ++i)
      out[i] = LdtIntensityText(weighted(i));
  }

  for (const std::string &line : out)
    joined += line + "\r\n";
  return true;
}

} // namespace fendrel::dlx
