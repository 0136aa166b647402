// The maker's web pages that the main window opens: the home page of the user's language (the
// logo), the contact page (the help menu) and the product line's page (the line picture). The
// paths are fixed; the site's root is the setting [WebServices] MakerSiteUrl. The window's
// handlers (SchedaCatalogoFiles.cpp) build the address here and open it with the shell.
#pragma once

#include <string>

namespace fendrel::ui {

// "it", "en", "de", "fr", "es" for the languages 1 to 5; "en" for any other number.
std::string LanguagePathSegment(int languageNumber);
// The contact page's path: "it/contatti", "contacts", "de/kontakte", "fr/contacts",
// "es/contactos"; "contacts" for any other number.
std::string ContactPath(int languageNumber);
// The logo's path: the language segment and "/".
std::string HomePath(int languageNumber);
// The product line's page: the line code percent-encoded, "varnel-duo" for VKDA and VKDB,
// under "it/", "de/", "fr/" or "es/" (no prefix for English and any other number).
std::string ProductLinePath(int languageNumber, const std::string &lineCode);
// The site's root followed by the path (a "/" put between them when the root has none);
// empty when the root is empty.
std::string MakerSiteAddress(const std::string &siteRoot, const std::string &path);

} // namespace fendrel::ui
