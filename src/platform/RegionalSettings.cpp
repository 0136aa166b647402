#include "platform/RegionalSettings.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <optional>

namespace fendrel::platform {

namespace {

std::string UserLocaleName() {
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) return v;
  }
  return "C";
}

std::optional<RegionalSettings> g_current;

} // namespace

bool ReadRegionalSettingsOf(const std::string& localeName, RegionalSettings& out) {
  locale_t loc = ::newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, localeName.c_str(), static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return false;
  RegionalSettings rs;
  if (const char* d = ::nl_langinfo_l(RADIXCHAR, loc); d && *d) rs.decimalSeparator = d;
  if (const char* t = ::nl_langinfo_l(THOUSEP, loc); t && *t) rs.thousandsSeparator = t;
  if (const char* f = ::nl_langinfo_l(D_FMT, loc); f && *f) {
    std::string fmt = f;
    auto pd = fmt.find_first_of("de"), pm = fmt.find_first_of("mbB"), py = fmt.find_first_of("yY");
    if (fmt == "%D" || (pm != std::string::npos && pd != std::string::npos && pm < pd)) rs.dateOrder = "MDY";
    if (py != std::string::npos && pd != std::string::npos && py < pd && py < pm) rs.dateOrder = "YMD";
    if (fmt == "%F") rs.dateOrder = "YMD";
    // The separator is the first character between two fields of the short form.
    if (fmt == "%D") rs.dateSeparator = "/";
    else if (fmt == "%F") rs.dateSeparator = "-";
    else
      for (std::size_t i = 1; i + 1 < fmt.size(); ++i)
        if (fmt[i - 1] != '%' && fmt[i] != '%' && !std::isalpha(static_cast<unsigned char>(fmt[i]))) {
          rs.dateSeparator = std::string(1, fmt[i]);
          break;
        }
  }
  ::freelocale(loc);
  out = rs;
  return true;
}

RegionalSettings ReadRegionalSettings() {
  RegionalSettings rs;
  ReadRegionalSettingsOf(UserLocaleName(), rs);
  return rs;
}

const RegionalSettings& CurrentRegionalSettings() {
  if (!g_current) g_current = ReadRegionalSettings();
  return *g_current;
}

void SetCurrentRegionalSettings(const RegionalSettings& settings) { g_current = settings; }

std::string ApplyDecimalSeparator(std::string numberText, const std::string& separator) {
  if (separator == ".") return numberText;
  auto dot = numberText.find('.');
  if (dot != std::string::npos) numberText.replace(dot, 1, separator);
  return numberText;
}

} // namespace fendrel::platform
