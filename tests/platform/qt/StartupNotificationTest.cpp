// The desktop's startup notification of a second start, on a real X display (Xvfb): the
// second start's id goes over the single-instance socket with its file, and the running
// instance, taking the request, sends the protocol's "remove" for exactly that id to the root
// window, where a desktop's launch feedback listens.
#include "platform/qt/StartupNotification.h"
#include "platform/qt/SingleInstance.h"
#include "support/EventWait.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace fendrel;

namespace {

// Watches the root window of the display as a desktop's launch feedback does and collects the
// startup-notification messages sent there.
class TRootWatcher {
public:
  TRootWatcher() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    begin_ = Atom("_NET_STARTUP_INFO_BEGIN");
    more_ = Atom("_NET_STARTUP_INFO");
    xcb_flush(connection_);
  }
  ~TRootWatcher() { xcb_disconnect(connection_); }
  TRootWatcher(const TRootWatcher &) = delete;
  TRootWatcher &operator=(const TRootWatcher &) = delete;

  bool Usable() const { return !xcb_connection_has_error(connection_) && root_ != 0; }

  // The whole messages that arrived by now, each assembled from its pieces up to its NUL.
  std::vector<std::string> Messages() {
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
        if (message->type == begin_ || message->type == more_) {
          std::string &text = pieces_[message->window];
          if (message->type == begin_) text.clear();
          const char *data = reinterpret_cast<const char *>(message->data.data8);
          const std::size_t length = strnlen(data, 20);
          text.append(data, length);
          if (length < 20) {
            done_.push_back(text);
            pieces_.erase(message->window);
          }
        }
      }
      std::free(event);
    }
    return done_;
  }

private:
  xcb_atom_t Atom(const char *name) {
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  xcb_connection_t *connection_;
  xcb_window_t root_ = 0;
  xcb_atom_t begin_ = XCB_ATOM_NONE, more_ = XCB_ATOM_NONE;
  std::map<xcb_window_t, std::string> pieces_;
  std::vector<std::string> done_;
};

} // namespace

TEST(StartupNotification, TheRemoveMessageQuotesAnIdThatNeedsIt) {
  const struct {
    std::string id, message;
  } cases[] = {
      {"kde-launcher-1702-host_TIME123", "remove: ID=kde-launcher-1702-host_TIME123"},
      {"with blank", "remove: ID=\"with blank\""},
      {"say \"x\" \\ y", "remove: ID=\"say \\\"x\\\" \\\\ y\""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(platform::StartupRemoveMessage(c.id), c.message);
}

// The running instance (listening) and a second start (handing over) in one process: the
// second start's notice is the one this start remembered from its environment.
TEST(StartupNotification, ARunningInstanceEndsTheNoticeOfTheSecondStartItTakesOver) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "a test for the X display";
  TRootWatcher watcher;
  ASSERT_TRUE(watcher.Usable());
  test::TempDir runtime;
  std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
  const QString title = QStringLiteral("Fendrel notice probe %1").arg(::getpid());

  platform::SingleInstance running(title);
  ASSERT_TRUE(running.Listen());
  std::vector<std::string> steps;
  running.onActivate = [&] { steps.push_back("activated"); };
  running.SetOpenFileHandler([&](const QString &file) { steps.push_back("open " + file.toStdString()); });

  // An id long enough to take several pieces of 20 bytes, with a blank that must be quoted.
  const std::string id = "fendrel-launcher/1702 host-4711_TIME1234567";
  qputenv("DESKTOP_STARTUP_ID", QByteArray::fromStdString(id));
  platform::RememberStartupNotice();
  qunsetenv("DESKTOP_STARTUP_ID");
  platform::SingleInstance second(title);
  ASSERT_TRUE(second.AnotherInstanceRuns(QStringLiteral("/x/Lamp.zvu")));

  const std::string wanted = "remove: ID=\"" + id + "\"";
  const auto ended = [&] {
    for (const std::string &message : watcher.Messages())
      if (message == wanted) return true;
    return false;
  };
  EXPECT_TRUE(test::WaitUntil(ended)) << "no " << wanted;
  EXPECT_EQ(steps, (std::vector<std::string>{"activated", "open /x/Lamp.zvu"}));
  qunsetenv("XDG_RUNTIME_DIR");
}
