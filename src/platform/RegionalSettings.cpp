/*
 * Builds the program's number, date and time settings from the user's C locale without touching
 * the process locale. Each locale is loaded with newlocale and queried through nl_langinfo_l.
 * strftime formats are turned into FormatDateTime pictures. ReadRegionalSettings merges a numeric
 * locale and a time locale. CurrentRegionalSettings caches the result in g_current until a test
 * reset clears it or SetCurrentRegionalSettings replaces it.
 */
#include "platform/RegionalSettings.h"

#include "platform/ProgramState.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <optional>

namespace fendrel::platform {

namespace {

// The locale of one category as the C library chooses it: LC_ALL, then the category's own
// variable, then LANG.
std::string UserLocaleName(const char *category) {
  // An unset or empty variable falls through to the next one, so LC_ALL="" does not hide
  // LC_NUMERIC.
  for (const char *var : {"LC_ALL", category, "LANG"}) {
    if (const char *v = std::getenv(var); v && *v) return v;
  }
  // With none of the three set, the name is "C".
  return "C";
}

// Empty until the first CurrentRegionalSettings or SetCurrentRegionalSettings call.
std::optional<RegionalSettings> g_current;

// A strftime picture of the locale as a FormatDateTime picture: fields become their tokens,
// the date fields' separators "/" and the time fields' separators ":" (the separators
// themselves are kept apart); other characters stay, quoted.
std::string PictureOf(const std::string &strftime, bool date, std::string &separator) {
  std::string out;
  bool afterField = false;
  for (std::size_t i = 0; i < strftime.size(); ++i) {
    const char c = strftime[i];
    if (c == '%' && i + 1 < strftime.size()) {
      char f = strftime[++i];
      // The E and O modifiers are skipped, so "%Ey" gives "yy".
      if ((f == 'E' || f == 'O') && i + 1 < strftime.size()) f = strftime[++i];
      switch (f) {
      case 'd':
        out += "dd";
        break;
      case 'e':
        out += "d";
        break;
      case 'm':
        out += "mm";
        break;
      case 'b':
      case 'h':
        out += "mmm";
        break;
      case 'B':
        out += "mmmm";
        break;
      case 'y':
        out += "yy";
        break;
      case 'Y':
        out += "yyyy";
        break;
      case 'H':
      case 'I':
        out += "hh";
        break;
      case 'k':
      case 'l':
        out += "h";
        break;
      case 'M':
        out += "nn";
        break;
      case 'S':
        out += "ss";
        break;
      case 'p':
        out += "ampm";
        break;
      case 'D':
        out += "mm/dd/yy";
        separator = "/";
        break;
      case 'F':
        out += "yyyy/mm/dd";
        separator = "-";
        break;
      case 'T':
        out += "hh:nn:ss";
        separator = ":";
        break;
      case 'R':
        out += "hh:nn";
        separator = ":";
        break;
      case 'r':
        out += "hh:nn:ss ampm";
        separator = ":";
        break;
      default:
        // An unknown field adds nothing to the picture but still counts as a field for the
        // character after it.
        break;
      }
      afterField = true;
      continue;
    }
    // Example: "%d.%m.%Y" with date set gives "dd/mm/yyyy" and separator ".". A letter after a
    // field, as in "%Hh%M", is quoted instead: hh"h"nn.
    if (afterField && c != ' ' && !std::isalpha(static_cast<unsigned char>(c))) {
      separator = std::string(1, c);
      out += date ? '/' : ':';
    } else if (c == ' ') {
      out += ' ';
    } else {
      out += '"';
      out += c;
      out += '"';
    }
    afterField = false;
  }
  return out;
}

// The short time: the long time without its seconds.
std::string WithoutSeconds(std::string picture) {
  for (const char *seconds : {":ss", ":s"}) {
    const auto at = picture.find(seconds);
    // ":ss" is tried before ":s", so "hh:nn:ss ampm" becomes "hh:nn ampm" and no stray "s" is
    // left.
    if (at != std::string::npos) return picture.erase(at, std::string(seconds).size());
  }
  return picture;
}

} // namespace

bool ReadRegionalSettingsOf(const std::string &localeName, RegionalSettings &out) {
  locale_t loc = ::newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, localeName.c_str(), nullptr);
  // An unknown name leaves out untouched and returns false.
  if (loc == nullptr) return false;
  RegionalSettings rs;
  // An empty answer keeps the default, not an empty separator.
  if (const char *d = ::nl_langinfo_l(RADIXCHAR, loc); d && *d) rs.decimalSeparator = d;
  if (const char *t = ::nl_langinfo_l(THOUSEP, loc); t && *t) rs.thousandsSeparator = t;
  if (const char *f = ::nl_langinfo_l(D_FMT, loc); f && *f) {
    std::string fmt = f;
    // These are positions in the raw format, '%' included. For "%m/%d/%y", pm=1 and pd=4, so the
    // order is MDY. For "%d.%m.%Y" neither test holds and DMY stays.
    auto pd = fmt.find_first_of("de"), pm = fmt.find_first_of("mbB"), py = fmt.find_first_of("yY");
    if (fmt == "%D" || (pm != std::string::npos && pd != std::string::npos && pm < pd)) rs.dateOrder = "MDY";
    if (py != std::string::npos && pd != std::string::npos && py < pd && py < pm) rs.dateOrder = "YMD";
    if (fmt == "%F") rs.dateOrder = "YMD";
    // The separator is the first character between two fields of the short form.
    if (fmt == "%D")
      rs.dateSeparator = "/";
    else if (fmt == "%F")
      rs.dateSeparator = "-";
    else
      for (std::size_t i = 1; i + 1 < fmt.size(); ++i)
        if (fmt[i - 1] != '%' && fmt[i] != '%' && !std::isalpha(static_cast<unsigned char>(fmt[i]))) {
          // In "%d.%m.%Y", i=1 is the 'd' after '%', and i=2 gives ".".
          rs.dateSeparator = std::string(1, fmt[i]);
          break;
        }
  }
  if (const char *f = ::nl_langinfo_l(D_FMT, loc); f && *f) {
    std::string separator = rs.dateSeparator;
    rs.shortDateFormat = PictureOf(f, true, separator);
  }
  if (const char *f = ::nl_langinfo_l(T_FMT, loc); f && *f) {
    std::string separator = rs.timeSeparator;
    rs.longTimeFormat = PictureOf(f, false, separator);
    // Stays ":" when the time format has no separator character.
    rs.timeSeparator = separator;
    rs.shortTimeFormat = WithoutSeconds(rs.longTimeFormat);
  }
  // Taken even when empty, unlike the separators above.
  if (const char *am = ::nl_langinfo_l(AM_STR, loc)) rs.timeAMString = am;
  if (const char *pm = ::nl_langinfo_l(PM_STR, loc)) rs.timePMString = pm;
  ::freelocale(loc);
  out = rs;
  return true;
}

RegionalSettings ReadRegionalSettings() {
  RegionalSettings rs;
  // A failed read leaves rs at its defaults, because out is assigned only on success.
  ReadRegionalSettingsOf(UserLocaleName("LC_NUMERIC"), rs);
  // Dates and times follow LC_TIME, which may name another locale than the numbers.
  const std::string timeLocale = UserLocaleName("LC_TIME");
  RegionalSettings time;
  // The numeric read already took the time fields from the same locale, so a second read is needed
  // only when LC_TIME names a different one.
  if (timeLocale != UserLocaleName("LC_NUMERIC") && ReadRegionalSettingsOf(timeLocale, time)) {
    rs.dateOrder = time.dateOrder;
    rs.dateSeparator = time.dateSeparator;
    rs.timeSeparator = time.timeSeparator;
    rs.shortDateFormat = time.shortDateFormat;
    rs.shortTimeFormat = time.shortTimeFormat;
    rs.longTimeFormat = time.longTimeFormat;
    rs.timeAMString = time.timeAMString;
    rs.timePMString = time.timePMString;
  }
  return rs;
}

const RegionalSettings &CurrentRegionalSettings() {
  if (!g_current) g_current = ReadRegionalSettings();
  return *g_current;
}

void SetCurrentRegionalSettings(const RegionalSettings &settings) { g_current = settings; }

namespace {
// The next test reads the user's locale again, as the program does at its first use.
const TStateReset kRegionalSettingsReset{TStateLayer::kPlatform, "platform.RegionalSettings",
                                         [] { g_current.reset(); }};
} // namespace

std::string ApplyDecimalSeparator(std::string numberText, const std::string &separator) {
  // Only the first "." is replaced: "3.14" with "," gives "3,14".
  if (separator == ".") return numberText;
  auto dot = numberText.find('.');
  if (dot != std::string::npos) numberText.replace(dot, 1, separator);
  return numberText;
}

} // namespace fendrel::platform
