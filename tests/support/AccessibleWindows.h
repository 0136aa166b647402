// What the real program's windows say, read as a screen reader reads them: the windows and the
// texts in them (labels, buttons) that the program offers on the accessibility bus of its
// session. The program's session starts at-spi-bus-launcher beside it (kAtSpiBusLauncher) and
// the program runs with QT_LINUX_ACCESSIBILITY_ALWAYS_ON set; the launcher starts the bus in the
// session's runtime folder, where the test, another process, finds it. For the tests that start
// the real program and check the text of a message box it shows.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QString>
#include <QVariant>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fendrel::test {

// at-spi2-core's launcher of the accessibility bus.
inline constexpr const char *kAtSpiBusLauncher = "/usr/libexec/at-spi-bus-launcher";

struct TShownWindow {
  std::string title;
  // The names of what it holds, depth first: a label's text, a button's caption.
  std::vector<std::string> texts;
};

// The accessibility bus of one session, found in its runtime folder once the launcher has
// started it.
class TAccessibilityBus {
public:
  explicit TAccessibilityBus(std::filesystem::path runtimeFolder)
      : folder_(std::move(runtimeFolder)),
        name_(QStringLiteral("fendrel-test-a11y-%1").arg(QString::fromStdString(folder_.string()))) {}
  ~TAccessibilityBus() { QDBusConnection::disconnectFromBus(name_); }
  TAccessibilityBus(const TAccessibilityBus &) = delete;
  TAccessibilityBus &operator=(const TAccessibilityBus &) = delete;

  // The top-level windows every program on the bus shows; none while the bus is not there yet.
  std::vector<TShownWindow> Windows() {
    std::vector<TShownWindow> windows;
    if (!Connect()) return windows;
    // The registry lists the programs; each program lists its windows.
    for (const auto &[service, path] : Children("org.a11y.atspi.Registry", kRootPath))
      for (const auto &window : Children(service, path)) {
        TShownWindow shown{Name(window.first, window.second), {}};
        CollectTexts(window.first, window.second, shown.texts, 0);
        windows.push_back(std::move(shown));
      }
    return windows;
  }

private:
  using TObject = std::pair<QString, QString>; // the program's bus name, the object's path
  static constexpr const char *kRootPath = "/org/a11y/atspi/accessible/root";
  static constexpr const char *kAccessible = "org.a11y.atspi.Accessible";
  // Far beyond a message box; bounds a walk through a window full of controls.
  static constexpr int kMaxDepth = 32;
  static constexpr std::size_t kMaxTexts = 4096;
  static constexpr int kCallLimitMs = 10000;

  bool Connect() {
    if (QDBusConnection(name_).isConnected()) return true;
    QDBusConnection::disconnectFromBus(name_);
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(folder_ / "at-spi", ec))
      if (entry.path().filename().string().rfind("bus", 0) == 0 && entry.is_socket(ec))
        return QDBusConnection::connectToBus("unix:path=" + QString::fromStdString(entry.path().string()),
                                             name_)
            .isConnected();
    return false;
  }

  QDBusMessage Call(const QDBusMessage &message) {
    return QDBusConnection(name_).call(message, QDBus::Block, kCallLimitMs);
  }

  std::vector<TObject> Children(const QString &service, const QString &path) {
    std::vector<TObject> children;
    const QDBusMessage reply =
        Call(QDBusMessage::createMethodCall(service, path, kAccessible, QStringLiteral("GetChildren")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return children;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
      QString childService;
      QDBusObjectPath childPath;
      list.beginStructure();
      list >> childService >> childPath;
      list.endStructure();
      children.emplace_back(childService, childPath.path());
    }
    list.endArray();
    return children;
  }

  std::string Name(const QString &service, const QString &path) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(kAccessible) << QStringLiteral("Name");
    const QDBusMessage reply = Call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toString().toStdString();
  }

  void CollectTexts(const QString &service, const QString &path, std::vector<std::string> &texts, int depth) {
    if (depth >= kMaxDepth) return;
    for (const auto &[childService, childPath] : Children(service, path)) {
      if (texts.size() >= kMaxTexts) return;
      if (std::string text = Name(childService, childPath); !text.empty()) texts.push_back(std::move(text));
      CollectTexts(childService, childPath, texts, depth + 1);
    }
  }

  std::filesystem::path folder_;
  QString name_;
};

} // namespace fendrel::test
