/*
 * Converts an EULUMDAT text into an IES LM-63 type C text. TLineReader walks the split lines in
 * order and keeps only the first fault. ReadEulumdatText uses it to fill TEulumdatData, checks the
 * exact line count the symmetry implies, and then checks the angles and intensities. BuildIesText
 * sums the lamp sets and checks that the gamma range is a type C range. HorizontalPlanes expands
 * the planes the symmetry keeps into the full horizontal angle list. The keyword, parameter, angle
 * and candela lines are then emitted; IesAscii and IesNumber keep every line ASCII and short.
 */
#include "export/IesWriter.h"

#include "platform/TextCodec.h"
#include "platform/TextTrim.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace fendrel::dlx {

namespace {

// Angles are written with at most three decimals.
constexpr double kAngleTolerance = 1e-3;
// Lines of numbers stay well below the limit, as most IES files do.
constexpr std::size_t kNumberLineWidth = 80;
// Upper bounds the reader enforces on the number of lamp sets, on Mc (C planes) and on Ng (gamma
// angles).
constexpr int kMaxLampSets = 20;
constexpr int kMaxPlanes = 360;
constexpr int kMaxGammaAngles = 361;

// Every angle comparison goes through this tolerance, so 89.9995 counts as 90 while 89.99 does
// not.
bool Near(double a, double b) { return std::fabs(a - b) <= kAngleTolerance; }

// Parses a decimal number after trimming blanks; empty, partly numeric or non-finite text gives
// nullopt.
std::optional<double> ParseNumber(std::string_view text) {
  std::string t(platform::TrimView(text, platform::kBlanks));
  if (t.empty()) return std::nullopt;
  // Files written under a decimal-comma locale spell their decimals with ",".
  if (const auto comma = t.find(','); comma != std::string::npos && t.find('.') == std::string::npos)
    t[comma] = '.';
  // from_chars rejects a leading plus sign, so "+12.5" is read as "12.5"; a lone "+" becomes empty
  // and then fails.
  if (t.front() == '+') t.erase(0, 1);
  double value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  // Trailing characters fail the parse: for "12abc" from_chars stops at "a", so end is not the
  // string end. "1,234.5" keeps its comma and fails the same way. "inf" and "nan" parse, so
  // isfinite rejects them.
  if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Unlike ParseNumber, no sign is stripped and no decimal part is allowed: "+3" and "3.0" both give
// nullopt.
std::optional<int> ParseInteger(std::string_view text) {
  const std::string_view t = platform::TrimView(text, platform::kBlanks);
  int value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || error != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// The lines of the text without their line ends; empty lines at the end are dropped.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    // Drops the CR of a CR LF line end, so both line-end styles give the same lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A final "\n" adds no empty line, because the loop ends once pos reaches the size.
    pos = end + 1;
  }
  // Only trailing blank lines go; blank lines inside the file stay as (empty) text fields. This
  // lets a file that ends in blank lines still match the exact line count ReadEulumdatText
  // demands.
  while (!lines.empty() && platform::TrimView(lines.back(), platform::kBlanks).empty())
    lines.pop_back();
  return lines;
}

// Reads the lines in order; the first fault ends the reading.
class TLineReader {
public:
  // Holds a reference to the lines, so the vector must outlive the reader, as both locals do in
  // ReadEulumdatText.
  explicit TLineReader(const std::vector<std::string_view> &lines) : lines_(lines) {}

  bool Ok() const { return fault_.empty(); }
  const std::string &Fault() const { return fault_; }
  std::size_t Position() const { return next_; }

  // Converts the Windows-1252 line to UTF-8. After a fault it returns empty and does not advance.
  std::string Text() {
    if (!Available(1, "text")) return {};
    return platform::Cp1252ToUtf8(lines_[next_++]);
  }
  double Number(const char *what) {
    if (!Available(1, what)) return 0;
    const std::string_view line = lines_[next_++];
    const std::optional<double> value = ParseNumber(line);
    if (!value) Fail(fmt::format("line {} ({}) is not a number: \"{}\"", next_, what, Shown(line)));
    return value.value_or(0);
  }
  // A number that must lie within lowest..highest.
  double Number(const char *what, double lowest, double highest) {
    const double value = Number(what);
    // The range is checked only when the parse succeeded. A value outside the range yields 0 and
    // records the fault.
    if (Ok() && (value < lowest || value > highest)) {
      Fail(fmt::format("line {} ({}) is {:g}, outside {:g}..{:g}", next_, what, value, lowest, highest));
      return 0;
    }
    return value;
  }
  // On a range fault the out-of-range value is still returned, so callers must check Ok before
  // relying on it.
  int Integer(const char *what, int lowest, int highest) {
    if (!Available(1, what)) return 0;
    const std::string_view line = lines_[next_++];
    const std::optional<int> value = ParseInteger(line);
    if (!value)
      Fail(fmt::format("line {} ({}) is not an integer: \"{}\"", next_, what, Shown(line)));
    else if (*value < lowest || *value > highest)
      Fail(fmt::format("line {} ({}) is {}, outside {}..{}", next_, what, *value, lowest, highest));
    return value.value_or(0);
  }
  // Once a fault is set, every later read returns 0 or empty without moving. next_ never passes
  // the size, so the subtraction cannot wrap.
  bool Available(std::size_t count, const char *what) {
    if (!Ok()) return false;
    if (lines_.size() - next_ >= count) return true;
    Fail(fmt::format("the file ends at line {} before the {}", lines_.size(), what));
    return false;
  }
  // Only the first fault is kept, so the message names the earliest bad line.
  void Fail(std::string fault) {
    if (fault_.empty()) fault_ = std::move(fault);
  }

private:
  // At most 40 bytes of the line are quoted in messages. Windows-1252 is one byte per character,
  // so no character is split.
  static std::string Shown(std::string_view line) {
    return platform::Cp1252ToUtf8(line.substr(0, std::min<std::size_t>(line.size(), 40)));
  }

  const std::vector<std::string_view> &lines_;
  std::size_t next_ = 0;
  std::string fault_;
};

// Number of intensity planes the symmetry keeps. Isym 0 keeps all Mc and Isym 1 keeps one. Isym 2
// and 3 keep Mc/2+1 (Mc 24 gives 13). Isym 4, the only other value the reader allows, keeps Mc/4+1
// (Mc 24 gives 7).
int BlockPlanes(int isym, int mc) {
  switch (isym) {
  case 0:
    return mc;
  case 1:
    return 1;
  case 2:
  case 3:
    return mc / 2 + 1;
  default:
    return mc / 4 + 1;
  }
}

// Strictly ascending: any neighbour pair with b <= a, including a duplicate angle, fails.
bool Ascending(const std::vector<double> &values) {
  return std::adjacent_find(values.begin(), values.end(), [](double a, double b) { return b <= a; }) ==
         values.end();
}

// One horizontal angle of the IES file and the EULUMDAT plane it repeats.
struct THorizontalPlane {
  double angle = 0;
  // Points into TEulumdatData::planes, so it is valid only while that data lives and its planes
  // are not resized.
  const std::vector<double> *values = nullptr;
};

// The horizontal angles by the EULUMDAT symmetry; false (reason set) when the planes do not
// give a type C range.
bool HorizontalPlanes(const TEulumdatData &d, std::vector<THorizontalPlane> &out, std::string &reason) {
  const std::vector<double> &cs = d.cAngles;
  const int count = static_cast<int>(d.planes.size());
  const auto misplaced = [&](const char *what, double found, double wanted) {
    reason =
        fmt::format("symmetry {}: {} is C{}, not C{}", d.Isym, what, IesNumber(found), IesNumber(wanted));
    return false;
  };
  // Isym 1 gives the single angle C0; in IES type C one horizontal angle means the same
  // distribution in every direction.
  switch (d.Isym) {
  case 1:
    out.push_back({0, &d.planes[0]});
    return true;
  // The kept planes are the first count C angles. Example for Isym 4 with Mc 24 and Dc 15: count
  // is 7 and cs[6] must be 90. A last angle of 90 or 180 is the IES quadrant or bilateral
  // symmetry.
  case 2:
  case 4: {
    const double last = d.Isym == 2 ? 180 : 90;
    if (!Near(cs[0], 0)) return misplaced("the first plane", cs[0], 0);
    if (!Near(cs[static_cast<std::size_t>(count - 1)], last))
      return misplaced("the last plane of the block", cs[static_cast<std::size_t>(count - 1)], last);
    for (int k = 0; k < count; ++k)
      out.push_back({cs[static_cast<std::size_t>(k)], &d.planes[static_cast<std::size_t>(k)]});
    return true;
  }
  case 0: {
    // Only the first angle is checked; with no symmetry the C angles otherwise stand as read.
    if (!Near(cs[0], 0)) return misplaced("the first plane", cs[0], 0);
    for (int k = 0; k < count; ++k)
      out.push_back({cs[static_cast<std::size_t>(k)], &d.planes[static_cast<std::size_t>(k)]});
    // Type C closes the circle: C360 repeats C0.
    if (!Near(cs.back(), 360)) out.push_back({360, &d.planes[0]});
    return true;
  }
  default: {
    // The block runs from C270 through C0 to C90; the other half mirrors it, I(C) = I(180 - C).
    const int mc = d.Mc;
    // The block starts at index 3*Mc/4 and wraps. Example with Mc 24: first is 18 (C270), and the
    // 13 block planes are indices 18..23 then 0..6, i.e. C270..C345 and C0..C90. planes[k] follows
    // this block order.
    const int first = (3 * mc) / 4;
    const auto blockAngle = [&](int k) { return cs[static_cast<std::size_t>((first + k) % mc)]; };
    if (!Near(blockAngle(0), 270)) return misplaced("the first plane of the block", blockAngle(0), 270);
    if (!Near(blockAngle(count - 1), 90))
      return misplaced("the last plane of the block", blockAngle(count - 1), 90);
    if (!Near(cs[0], 0)) return misplaced("the first plane", cs[0], 0);
    // Matches with a 360 offset either way, so C360 finds the block plane at C0.
    const auto planeAt = [&](double angle) -> const std::vector<double> * {
      for (int k = 0; k < count; ++k) {
        const double a = blockAngle(k);
        if (Near(a, angle) || Near(a + 360, angle) || Near(a, angle + 360))
          return &d.planes[static_cast<std::size_t>(k)];
      }
      return nullptr;
    };
    // Every full C angle is emitted, closed at 360 as with no symmetry; each one borrows a block
    // plane.
    std::vector<double> angles(cs.begin(), cs.end());
    if (!Near(cs.back(), 360)) angles.push_back(360);
    for (double h : angles) {
      const double a = std::fmod(h, 360.0);
      const bool inBlock = a >= 270 - kAngleTolerance || a <= 90 + kAngleTolerance;
      // Angles outside C270..C90 mirror to 180 - a. Example: 120 reads 60, 180 reads 0, and 240
      // gives -60, which becomes 300.
      double source = inBlock ? a : 180 - a;
      if (source < 0) source += 360;
      const std::vector<double> *values = planeAt(source);
      if (!values) {
        reason =
            fmt::format("symmetry 3: no plane of the block at C{} for C{}", IesNumber(source), IesNumber(h));
        return false;
      }
      out.push_back({h, values});
    }
    return true;
  }
  }
}

// The lines of one keyword: its text cut at blanks into lines of at most kIesMaxLine
// characters, the first under the keyword and the others under [MORE].
void AppendKeyword(std::vector<std::string> &lines, const std::string &keyword, const std::string &utf8) {
  // Converted to ASCII before measuring, so an expanded spelling such as "ae" counts as two
  // characters.
  const std::string text = IesAscii(utf8);
  std::string label = "[" + keyword + "]";
  std::vector<std::string> parts;
  std::size_t pos = 0;
  // A line break in the text starts a [MORE] line.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view paragraph =
        platform::TrimView(std::string_view(text).substr(pos, end - pos), platform::kBlanks);
    while (!paragraph.empty()) {
      // Room is 132 minus the label ("[MORE]" is 6 characters) minus the separating blank. For
      // "[MANUFAC]" that is 132 - 9 - 1 = 122.
      const std::size_t room = kIesMaxLine - (parts.empty() ? label.size() : 6) - 1;
      std::size_t take = std::min(room, paragraph.size());
      if (take < paragraph.size()) {
        // Searches take+1 characters, so a word ending exactly at the limit stays whole. A word
        // with no earlier blank is cut hard at the room.
        const std::size_t blank = paragraph.substr(0, take + 1).find_last_of(' ');
        if (blank != std::string_view::npos && blank > 0) take = blank;
      }
      parts.emplace_back(platform::TrimView(paragraph.substr(0, take), platform::kBlanks));
      paragraph = platform::TrimView(paragraph.substr(take), platform::kBlanks);
    }
    pos = end + 1;
  }
  // An empty text still yields the bare label, which is how the four mandatory keywords appear
  // even when empty.
  if (parts.empty()) {
    lines.push_back(label);
    return;
  }
  for (std::size_t i = 0; i < parts.size(); ++i)
    lines.push_back((i == 0 ? label : std::string("[MORE]")) + " " + parts[i]);
}

// Numbers separated by blanks, starting on a new line and wrapped before kNumberLineWidth.
void AppendNumbers(std::vector<std::string> &lines, const std::vector<double> &values) {
  std::string line;
  for (double v : values) {
    const std::string number = IesNumber(v);
    // Breaks only a non-empty line, so each line gets at least one number. The +1 is the
    // separating blank.
    if (!line.empty() && line.size() + 1 + number.size() > kNumberLineWidth) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += number;
  }
  // An empty value list adds no line at all.
  if (!line.empty()) lines.push_back(line);
}

// The ASCII spelling of a character, or null when it has none: a letter with an umlaut as it is
// written without one (ae, oe, ue), any other accented letter without its accent.
const char *AsciiSpelling(char32_t c) {
  struct TSpelling {
    char32_t from, to;
    const char *ascii;
  };
  // Inclusive code point ranges, scanned in order; the first range containing the character wins.
  static const TSpelling kSpellings[] = {
      {U'\u00C0', U'\u00C3', "A"},  {U'\u00C4', U'\u00C4', "Ae"},  {U'\u00C5', U'\u00C5', "A"},
      {U'\u00C6', U'\u00C6', "AE"}, {U'\u00C7', U'\u00C7', "C"},   {U'\u00C8', U'\u00CB', "E"},
      {U'\u00CC', U'\u00CF', "I"},  {U'\u00D0', U'\u00D0', "D"},   {U'\u00D1', U'\u00D1', "N"},
      {U'\u00D2', U'\u00D5', "O"},  {U'\u00D6', U'\u00D6', "Oe"},  {U'\u00D7', U'\u00D7', "x"},
      {U'\u00D8', U'\u00D8', "O"},  {U'\u00D9', U'\u00DB', "U"},   {U'\u00DC', U'\u00DC', "Ue"},
      {U'\u00DD', U'\u00DD', "Y"},  {U'\u00DF', U'\u00DF', "ss"},  {U'\u00E0', U'\u00E3', "a"},
      {U'\u00E4', U'\u00E4', "ae"}, {U'\u00E5', U'\u00E5', "a"},   {U'\u00E6', U'\u00E6', "ae"},
      {U'\u00E7', U'\u00E7', "c"},  {U'\u00E8', U'\u00EB', "e"},   {U'\u00EC', U'\u00EF', "i"},
      {U'\u00F0', U'\u00F0', "d"},  {U'\u00F1', U'\u00F1', "n"},   {U'\u00F2', U'\u00F5', "o"},
      {U'\u00F6', U'\u00F6', "oe"}, {U'\u00F8', U'\u00F8', "o"},   {U'\u00F9', U'\u00FB', "u"},
      {U'\u00FC', U'\u00FC', "ue"}, {U'\u00FD', U'\u00FD', "y"},   {U'\u00FF', U'\u00FF', "y"},
      {U'\u0152', U'\u0152', "OE"}, {U'\u0153', U'\u0153', "oe"},  {U'\u00B0', U'\u00B0', " deg"},
      {U'\u00B5', U'\u00B5', "u"},  {U'\u00B2', U'\u00B2', "2"},   {U'\u00B3', U'\u00B3', "3"},
      {U'\u00A0', U'\u00A0', " "},  {U'\u2013', U'\u2014', "-"},   {U'\u2018', U'\u2019', "'"},
      {U'\u201C', U'\u201D', "\""}, {U'\u2026', U'\u2026', "..."}, {U'\u20AC', U'\u20AC', "EUR"},
      {U'\u00AB', U'\u00AB', "\""}, {U'\u00BB', U'\u00BB', "\""},
  };
  for (const TSpelling &s : kSpellings)
    if (c >= s.from && c <= s.to) return s.ascii;
  return nullptr;
}

} // namespace

// Decodes one code point per step; NextCodePoint advances pos.
std::string IesAscii(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t c = platform::NextCodePoint(utf8, pos);
    // Newlines survive so AppendKeyword can turn them into [MORE] lines. CR, tab, other controls
    // and DEL become blanks.
    if (c == U'\n') {
      out += '\n';
    } else if (c < 0x20 || c == 0x7F) {
      out += ' ';
    } else if (c < 0x7F) {
      out += static_cast<char>(c);
    } else if (const char *spelling = AsciiSpelling(c)) {
      out += spelling;
    } else {
      out += '?';
    }
  }
  return out;
}

// Six significant digits come from decimals = 5 - floor(log10|v|), clamped to 0..9. 1234.567 has
// magnitude 3, so 2 decimals give "1234.57". 7.5 gets 5 decimals and trims to "7.5". From 1e6 up
// no decimals remain, so all integer digits are written. Zero, NaN and infinities give "0".
std::string IesNumber(double value) {
  if (!std::isfinite(value) || value == 0) return "0";
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const int decimals = std::clamp(5 - magnitude, 0, 9);
  std::string text = fmt::format("{:.{}f}", value, decimals);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0')
      text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -1e-12 prints as "-0.000000000" and trims to "-0", which becomes "0".
  if (text == "-0") text = "0";
  return text;
}

bool ReadEulumdatText(std::string_view bytes, TEulumdatData &d, std::string &fault) {
  // Cleared first, so a failed read leaves no values from an earlier call.
  d = TEulumdatData{};
  // The size check comes before splitting, so an oversized text is never scanned.
  if (bytes.size() > kEulumdatMaxBytes) {
    fault = fmt::format("the file has {} bytes, more than {}", bytes.size(), kEulumdatMaxBytes);
    return false;
  }
  const std::vector<std::string_view> lines = SplitLines(bytes);
  TLineReader in(lines);
  // The header fields are read one per line in EULUMDAT order; after a fault the remaining reads
  // are no-ops.
  d.company = in.Text();
  d.Ityp = in.Integer("Ityp", 0, 3);
  d.Isym = in.Integer("Isym", 0, 4);
  d.Mc = in.Integer("Mc", 1, kMaxPlanes);
  d.Dc = in.Number("Dc");
  d.Ng = in.Integer("Ng", 1, kMaxGammaAngles);
  d.Dg = in.Number("Dg");
  d.report = in.Text();
  d.name = in.Text();
  d.number = in.Text();
  d.fileName = in.Text();
  d.dateUser = in.Text();
  constexpr double kMm = kEulumdatMaxDimension;
  d.length = in.Number("length of the luminaire", -kMm, kMm);
  d.width = in.Number("width of the luminaire", -kMm, kMm);
  d.height = in.Number("height of the luminaire", -kMm, kMm);
  d.areaLength = in.Number("length of the luminous area", -kMm, kMm);
  d.areaWidth = in.Number("width of the luminous area", -kMm, kMm);
  for (double &h : d.areaHeights)
    h = in.Number("height of the luminous area", -kMm, kMm);
  d.downwardFlux = in.Number("DFF");
  d.lightOutputRatio = in.Number("LORL");
  d.conversionFactor = in.Number("conversion factor", -kEulumdatMaxConversion, kEulumdatMaxConversion);
  d.tilt = in.Number("tilt");
  const int sets = in.Integer("number of lamp sets", 1, kMaxLampSets);
  // Stops at a fault, e.g. a lamp count out of range, instead of reading sets from the wrong
  // lines.
  for (int i = 0; i < sets && in.Ok(); ++i) {
    TEulumdatLampSet set;
    set.count = in.Integer("number of lamps", 1, 1000000);
    set.type = in.Text();
    set.flux = in.Number("total luminous flux", -kEulumdatMaxFlux, kEulumdatMaxFlux);
    set.colour = in.Text();
    set.rendering = in.Text();
    set.watts = in.Number("wattage", -kEulumdatMaxWatts, kEulumdatMaxWatts);
    d.lampSets.push_back(std::move(set));
  }
  for (double &r : d.dr)
    r = in.Number("DR");
  if (!in.Ok()) {
    fault = in.Fault();
    return false;
  }

  // Expected lines = header + Mc C angles + Ng gamma angles + Ng per kept plane. With one lamp set
  // the header is 42 lines. Mc 24, Ng 19, Isym 4 then give 42 + 24 + 19*(1+7) = 218. Any extra
  // non-blank line fails.
  const int planes = BlockPlanes(d.Isym, d.Mc);
  const std::size_t expected =
      in.Position() + static_cast<std::size_t>(d.Mc) + static_cast<std::size_t>(d.Ng) * (1 + planes);
  if (lines.size() != expected) {
    fault = fmt::format("{} lines, the layout (Isym {}, Mc {}, Ng {}) gives {}", lines.size(), d.Isym, d.Mc,
                        d.Ng, expected);
    return false;
  }
  for (int i = 0; i < d.Mc; ++i)
    d.cAngles.push_back(in.Number("C angle"));
  for (int j = 0; j < d.Ng; ++j)
    d.gammaAngles.push_back(in.Number("gamma angle"));
  d.planes.assign(static_cast<std::size_t>(planes), {});
  for (std::vector<double> &plane : d.planes)
    for (int j = 0; j < d.Ng; ++j)
      plane.push_back(in.Number("intensity", -kEulumdatMaxIntensity, kEulumdatMaxIntensity));
  if (!in.Ok()) {
    fault = in.Fault();
    return false;
  }

  // Strict ascent means checking the ends against 0 and 360 covers every angle.
  if (d.cAngles.front() < 0 || d.cAngles.back() > 360 || !Ascending(d.cAngles)) {
    fault = "the C angles are not ascending within 0..360";
    return false;
  }
  if (d.gammaAngles.front() < 0 || d.gammaAngles.back() > 180 || !Ascending(d.gammaAngles)) {
    fault = "the gamma angles are not ascending within 0..180";
    return false;
  }
  for (const std::vector<double> &plane : d.planes)
    if (std::any_of(plane.begin(), plane.end(), [](double v) { return v < 0; })) {
      fault = "a negative intensity";
      return false;
    }
  // A factor of 0 passes here; BuildIesText reads it as 1.
  if (d.conversionFactor < 0) {
    fault = "a negative conversion factor";
    return false;
  }
  return true;
}

int BuildIesText(std::string_view eulumdat, const TIesKeywords &keywords, bool feet, std::string &ies,
                 std::string &reason) {
  // Both outputs are cleared, so a failure never returns a partial IES text.
  ies.clear();
  reason.clear();
  TEulumdatData d;
  if (!ReadEulumdatText(eulumdat, d, reason)) return iesNotEulumdat;

  // Each set has at least one lamp and there is at least one set, so lamps >= 1 and flux / lamps
  // below cannot divide by zero.
  int lamps = 0;
  double flux = 0, watts = 0;
  for (const TEulumdatLampSet &set : d.lampSets) {
    lamps += set.count;
    flux += set.flux;
    watts += set.watts;
  }
  // Set fluxes may be negative within bounds; only the total must be positive.
  if (flux <= 0) {
    reason = "the lamps have no luminous flux";
    return iesNotEulumdat;
  }

  const double first = d.gammaAngles.front(), last = d.gammaAngles.back();
  // Accepted vertical ranges are 0..90, 0..180 and 90..180, each within the angle tolerance.
  const bool typeC =
      (Near(first, 0) && (Near(last, 90) || Near(last, 180))) || (Near(first, 90) && Near(last, 180));
  if (!typeC) {
    reason =
        fmt::format("the vertical angles run from {} to {} degrees; type C needs 0..90, 90..180 or 0..180",
                    IesNumber(first), IesNumber(last));
    return iesGammaRange;
  }
  std::vector<THorizontalPlane> horizontal;
  if (!HorizontalPlanes(d, horizontal, reason)) return iesPlaneRange;

  // A factor of 0 would erase the distribution: such a file means the values as they stand.
  const double factor = d.conversionFactor > 0 ? d.conversionFactor : 1.0;
  // EULUMDAT intensities are cd per 1000 lm, so they scale by the total flux in klm. Example: 3000
  // lm with factor 1 gives 3, so 250 cd/klm becomes 750 cd.
  const double candelaScale = factor * flux / 1000.0;
  // Millimetres per foot or per metre; negative dimensions are written as 0.
  const double unit = feet ? 304.8 : 1000.0;
  const auto dimension = [unit](double mm) { return std::max(0.0, mm) / unit; };
  // The IES height is the largest of the four luminous-area heights.
  const double areaHeight = *std::max_element(d.areaHeights.begin(), d.areaHeights.end());

  std::vector<std::string> lines{"IESNA:LM-63-2002"};
  AppendKeyword(lines, "TEST", keywords.test);
  AppendKeyword(lines, "TESTLAB", keywords.testLab);
  AppendKeyword(lines, "ISSUEDATE", keywords.issueDate);
  AppendKeyword(lines, "MANUFAC", keywords.manufacturer);
  // Optional keywords are written only when their text is not blank.
  const std::pair<const char *, const std::string *> optional[] = {{"LUMCAT", &keywords.luminaireCatalogue},
                                                                   {"LUMINAIRE", &keywords.luminaire},
                                                                   {"LAMPCAT", &keywords.lampCatalogue},
                                                                   {"LAMP", &keywords.lamp}};
  for (const auto &[keyword, text] : optional)
    if (!platform::TrimView(*text, platform::kBlanks).empty()) AppendKeyword(lines, keyword, *text);
  for (const std::string &text : keywords.other)
    if (!platform::TrimView(text, platform::kBlanks).empty()) AppendKeyword(lines, "OTHER", text);
  lines.emplace_back("TILT=NONE");
  // Lamp count, lumens per lamp, candela multiplier 1, vertical and horizontal angle counts,
  // photometric type 1 (type C), units type, then width, length and height. Example: 2 lamps with
  // 3000 lm in total give 1500 per lamp.
  lines.push_back(fmt::format("{} {} 1 {} {} 1 {} {} {} {}", lamps, IesNumber(flux / lamps), d.Ng,
                              horizontal.size(), feet ? 1 : 2, IesNumber(dimension(d.areaWidth)),
                              IesNumber(dimension(d.areaLength)), IesNumber(dimension(areaHeight))));
  // Ballast factor and the next field are both 1, followed by the lamp sets' summed wattage.
  lines.push_back("1 1 " + IesNumber(watts));
  AppendNumbers(lines, d.gammaAngles);
  std::vector<double> angles;
  angles.reserve(horizontal.size());
  for (const THorizontalPlane &plane : horizontal)
    angles.push_back(plane.angle);
  AppendNumbers(lines, angles);
  // One candela block per horizontal angle, in order. Repeated planes (C360, mirrored angles)
  // share the same stored values.
  for (const THorizontalPlane &plane : horizontal) {
    std::vector<double> candela;
    candela.reserve(plane.values->size());
    for (double v : *plane.values)
      candela.push_back(v * candelaScale);
    AppendNumbers(lines, candela);
  }

  // Every line, including the last, ends in CR LF.
  for (const std::string &line : lines) {
    ies += line;
    ies += "\r\n";
  }
  return iesBuilt;
}

} // namespace fendrel::dlx
