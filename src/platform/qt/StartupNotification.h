// The desktop's startup notification: the busy pointer or launch feedback a desktop shows from
// the start of a menu entry with StartupNotify=true until the program started says it is up.
// A first start ends it with its first window (Qt does that). A second start shows no window of
// its own: it takes its notice along with the hand-over (HandOverRequest.h, SingleInstance) and
// the running instance ends it when it takes the request, on X11 with the protocol's "remove"
// message, on Wayland by activating its window with the token.
#pragma once

#include "platform/HandOverRequest.h"

#include <string>

namespace fendrel::platform {

// Keeps this start's notice from the environment. Called before the application object, whose
// X11 connection takes DESKTOP_STARTUP_ID out of the environment.
void RememberStartupNotice();
// The notice RememberStartupNotice kept; empty before it or when the start had none.
const TStartupNotice &StartupNoticeOfThisStart();

// In the running instance, before it brings its window forward for a second start: the
// Wayland activation goes with the second start's token.
void PrepareActivationFor(const TStartupNotice &notice);
// In the running instance, once it has taken a second start's request: the X11 notification of
// that start ends. Does nothing on other platforms or without an id.
void EndStartupNotification(const TStartupNotice &notice);

// The protocol's "remove" message for an id, the value quoted when it needs it.
std::string StartupRemoveMessage(const std::string &startupId);

} // namespace fendrel::platform
