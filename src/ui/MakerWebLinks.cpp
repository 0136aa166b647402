/*
 * Builds the paths of the maker's pages from the language number by table lookup (1 to 5, index
 * number - 1) and joins them to the site's root. Any other number falls back to English.
 */
#include "ui/MakerWebLinks.h"

#include <QByteArray>
#include <QUrl>

namespace fendrel::ui {

std::string LanguagePathSegment(int languageNumber) {
  static const char *const segments[] = {"it", "en", "de", "fr", "es"};
  return languageNumber >= 1 && languageNumber <= 5 ? segments[languageNumber - 1] : "en";
}

std::string ContactPath(int languageNumber) {
  static const char *const paths[] = {"it/contatti", "contacts", "de/kontakte", "fr/contacts",
                                      "es/contactos"};
  return languageNumber >= 1 && languageNumber <= 5 ? paths[languageNumber - 1] : "contacts";
}

std::string HomePath(int languageNumber) { return LanguagePathSegment(languageNumber) + "/"; }

// Example: language 3 and line "AB C" give "de/AB%20C"; "VKDA" gives "de/varnel-duo"; language 2
// gives no prefix.
std::string ProductLinePath(int languageNumber, const std::string &lineCode) {
  const std::string page = lineCode == "VKDA" || lineCode == "VKDB"
                               ? std::string("varnel-duo")
                               : QUrl::toPercentEncoding(QString::fromStdString(lineCode)).toStdString();
  static const char *const prefixes[] = {"it/", "", "de/", "fr/", "es/"};
  const std::string prefix = languageNumber >= 1 && languageNumber <= 5 ? prefixes[languageNumber - 1] : "";
  return prefix + page;
}

// Root "site" with path "contacts" gives "site/contacts"; root "site/" gives the same, with no
// doubled "/".
std::string MakerSiteAddress(const std::string &siteRoot, const std::string &path) {
  if (siteRoot.empty()) return {};
  return siteRoot.back() == '/' ? siteRoot + path : siteRoot + "/" + path;
}

} // namespace fendrel::ui
