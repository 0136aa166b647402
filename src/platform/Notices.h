// Lines the platform layer has to tell the application log: a temporary folder refused and
// replaced, a settings file made private. The platform layer sits below the log, so it hands
// them to a sink that the program start installs once the log is open; lines sent before
// there is a sink wait for it (at most a few dozen are kept).
#pragma once

#include <functional>
#include <string>

namespace fendrel::platform {

using TNoticeSink = std::function<void(const std::string&)>;

// Sends one line to the sink, or keeps it until a sink is installed.
void Notice(std::string line);

// Installs the sink (empty: none) and hands it the lines that waited; returns the previous one.
TNoticeSink SetNoticeSink(TNoticeSink sink);

} // namespace fendrel::platform
