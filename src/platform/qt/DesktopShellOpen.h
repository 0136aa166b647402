// The desktop's handler for ShellOpen: main() installs it. A local file goes to the desktop's
// launcher (xdg-open), watched until it ends so that a file no program took is reported through
// ShellOpenEnded; anything else, or a desktop without that launcher, goes to QDesktopServices.
#pragma once

#include <string>

namespace fendrel::platform {

// Opens a URL, or a local file when the target is a path, with the desktop's program.
bool DesktopShellOpen(const std::string &target);

} // namespace fendrel::platform
