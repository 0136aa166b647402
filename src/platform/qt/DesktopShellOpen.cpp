#include "platform/qt/DesktopShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace fendrel::platform {

bool DesktopShellOpen(const std::string &target) {
  QString text = QString::fromStdString(target);
  QUrl url = QUrl::fromUserInput(text);
  if (!url.isValid()) return false;
  return QDesktopServices::openUrl(url);
}

} // namespace fendrel::platform
