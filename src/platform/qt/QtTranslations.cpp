/*
 * Maps the settings' language index to a Qt language code and keeps at most one translator of Qt's
 * own texts installed. Each install call first removes the translator installed before it, so
 * switching languages never leaves two active.
 */
#include "platform/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <iterator>
#include <memory>

namespace fendrel::platform {

namespace {
// Null while no translator is installed; it owns the translator only as long as the application
// uses it.
std::unique_ptr<QTranslator> g_translator;
} // namespace

QString QtLanguageCode(int language) {
  static const char *const kCodes[] = {"it", "en", "de", "fr", "es"};
  if (language < 0 || language >= static_cast<int>(std::size(kCodes))) return {};
  return QString::fromLatin1(kCodes[language]);
}

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool InstallQtTranslations(int language) {
  if (g_translator) {
    QCoreApplication::removeTranslator(g_translator.get());
    g_translator.reset();
  }
  const QString code = QtLanguageCode(language);
  // English and unknown indexes end here with no translator, after the old one was removed. For
  // example, index 1 gives "en" and returns true with Qt's built-in texts.
  if (code.isEmpty() || code == QLatin1String("en")) return true;
  auto translator = std::make_unique<QTranslator>();
  // qtbase holds the texts of the widgets the program uses: message boxes, file and print
  // dialogs.
  if (!translator->load(QStringLiteral("qtbase_") + code, QtTranslationsFolder())) return false;
  QCoreApplication::installTranslator(translator.get());
  // The translator must outlive its installation, so it is kept here until the next call removes
  // it.
  g_translator = std::move(translator);
  return true;
}

} // namespace fendrel::platform
