/*
 * Keeps this start's startup id and activation token from the environment. For a second start, it
 * either passes that start's token to Qt's Wayland activation or sends the X11
 * startup-notification "remove" message for its id. StartupRemoveMessage builds that message,
 * which goes out in 20-byte client-message pieces from a short-lived input-only window.
 */
#include "platform/qt/StartupNotification.h"

#include "platform/ProgramState.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fendrel::platform {

namespace {

// Filled by RememberStartupNotice; empty fields mean this start had no notice.
TStartupNotice g_notice;

// The next start of a test process reads its own environment (platform/ProgramState.h).
const TStateReset kStartupNoticeReset{TStateLayer::kPlatform, "platform.StartupNotification",
                                      [] { g_notice = {}; }};

// An unset variable reads as empty, the same as one set to an empty value.
std::string Environment(const char *name) {
  const char *value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Interns the atom by name, creating it if absent because only_if_exists is 0. Gives XCB_ATOM_NONE
// when no reply comes back; the reply is allocated by xcb and freed here.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name) {
  xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

} // namespace

void RememberStartupNotice() {
  g_notice = {Environment("DESKTOP_STARTUP_ID"), Environment("XDG_ACTIVATION_TOKEN")};
}

const TStartupNotice &StartupNoticeOfThisStart() { return g_notice; }

void PrepareActivationFor(const TStartupNotice &notice) {
  // Qt's Wayland platform activates a window with the token it finds in the environment.
  if (!notice.activationToken.empty() && QGuiApplication::platformName() == QLatin1String("wayland"))
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(notice.activationToken));
}

std::string StartupRemoveMessage(const std::string &startupId) {
  // A space, quote or backslash makes the value quoted, with quotes and backslashes escaped. For
  // example, the id a b"c gives remove: ID="a b\"c", while abc gives remove: ID=abc.
  const bool quoted = startupId.find_first_of(" \"\\") != std::string::npos;
  std::string value;
  for (char c : startupId) {
    if (c == '"' || c == '\\') value += '\\';
    value += c;
  }
  return "remove: ID=" + (quoted ? "\"" + value + "\"" : value);
}

void EndStartupNotification(const TStartupNotice &notice) {
  if (notice.startupId.empty()) return;
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
  // Without an X11 connection, as on Wayland, nothing is sent.
  if (!connection) return;
  const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return;
  // The message goes to the root window in pieces of 20 bytes, the first of type
  // _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO, ended by a NUL; a window of the sender
  // holds the pieces of one message together.
  const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
  if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) return;
  // A fresh window ties the pieces of this one message together.
  const xcb_window_t sender = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, sender, screen->root, -100, -100, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  const std::string message = StartupRemoveMessage(notice.startupId);
  // The terminating NUL counts. A 25-byte message gives length 26, sent as pieces at offsets 0 and
  // 20; the second piece carries 6 bytes and the rest stays zero from the value-initialised event.
  const std::size_t length = message.size() + 1;
  for (std::size_t sent = 0; sent < length; sent += 20) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = sender;
    event.type = sent == 0 ? begin : more;
    std::memcpy(event.data.data8, message.c_str() + sent, std::min<std::size_t>(20, length - sent));
    xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char *>(&event));
  }
  // The window is only needed to tag the pieces. The flush pushes all queued requests to the
  // server before returning.
  xcb_destroy_window(connection, sender);
  xcb_flush(connection);
}

} // namespace fendrel::platform
