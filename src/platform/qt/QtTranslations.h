// Qt's own texts (the buttons of message boxes, the file and print dialogs, the input box's
// standard parts) in the program's language, from the translations Debian installs with
// qt6-translations-l10n. The start installs them once the settings name the language.
#pragma once

#include <QString>

namespace fendrel::platform {

// The language code of a language index of the settings (0 Italian, 1 English, 2 German,
// 3 French, 4 Spanish); empty for any other index.
QString QtLanguageCode(int language);

// Qt's texts in the language from now on, in place of any installed before; English needs
// none. False when the translation file is missing (Qt's texts stay English).
bool InstallQtTranslations(int language);

// The folder Qt's translation files are read from.
QString QtTranslationsFolder();

} // namespace fendrel::platform
