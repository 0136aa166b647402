// The desktop's handler for ShellOpen (QDesktopServices): main() installs it.
#pragma once

#include <string>

namespace fendrel::platform {

// Opens a URL, or a local file when the target is a path, with the desktop's program.
bool DesktopShellOpen(const std::string &target);

} // namespace fendrel::platform
