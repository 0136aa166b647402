/*
 * Loads the program's own pictures from the compiled-in Qt resources at
 * :/fendrel/<folder>/<key>.png, registering the resource file once before the first lookup. A
 * missing file yields a transparent square placeholder of the size the caller passes (16 for
 * bitmaps, 32 for icons and cursors), logs it and still reports success; a file that fails to
 * decode, or a null target, reports failure. ThemeIcon asks the user's icon theme first and falls
 * back to the 16 and 32 pixel files drawn for that name.
 */
#include "graphics/resources/ResourceBitmaps.h"

#include "core/Log.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QString>
#include <mutex>

// The resource file is compiled into this static library; registering it by hand keeps the
// linker from dropping it.
static void RegisterFendrelResources() { Q_INIT_RESOURCE(fendrel_resources); }

namespace fendrel::resources {

namespace {

// Every public entry point calls this first; call_once makes the registration happen a single time
// even with concurrent callers.
void EnsureRegistered() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterFendrelResources(); });
}

bool LoadPicture(QImage *picture, const QString &folder, const QString &key, int placeholderSize) {
  if (!picture) return false;
  EnsureRegistered();
  const QString path =
      QStringLiteral(":/fendrel/") + folder + QLatin1Char('/') + key + QStringLiteral(".png");
  // The placeholder keeps index-based image lists aligned: e.g. a missing bitmap 7 still occupies
  // slot 7 as an empty 16 by 16 image.
  if (!QFile::exists(path)) {
    QImage empty(placeholderSize, placeholderSize, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    *picture = empty;
    core::LogLine("Resource picture " + folder.toStdString() + "/" + key.toStdString() +
                  " missing: empty placeholder");
    return true;
  }
  QImage image;
  // On a decode failure the target image is left as it was.
  if (!image.load(path, "PNG")) return false;
  *picture = image;
  return true;
}

} // namespace

bool LoadResourceBitmap(QImage *picture, int number) {
  return LoadPicture(picture, QStringLiteral("bitmaps"), QString::number(number), 16);
}

bool LoadResourceBitmap(QImage *picture, std::string_view name) {
  return LoadPicture(picture, QStringLiteral("bitmaps"),
                     QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), 16);
}

bool LoadResourceIcon(QImage *picture, int number) {
  return LoadPicture(picture, QStringLiteral("icons"), QString::number(number), 32);
}

bool LoadResourceCursor(QImage *picture, int number) {
  return LoadPicture(picture, QStringLiteral("cursors"), QString::number(number), 32);
}

QIcon ThemeIcon(const QString &themeName) {
  EnsureRegistered();
  QIcon own;
  // Only the sizes that exist are added, so the fallback icon may hold one size, both or none.
  for (int size : {16, 32}) {
    const QString path = QStringLiteral(":/fendrel/icons/%1-%2.png").arg(themeName).arg(size);
    if (QFile::exists(path)) own.addFile(path, QSize(size, size));
  }
  // With neither a theme entry nor an own file the fallback is empty and the result is a null
  // icon.
  return QIcon::fromTheme(themeName, own);
}

} // namespace fendrel::resources
