// The configuration file named on the program's command line: how the parameters name it and
// which names count as configuration files. The main window's first show opens it; a second
// start hands it to the running instance (app/Application.cpp), which opens it the same way.
#pragma once

#include <string>
#include <vector>

namespace fendrel::core {

// The parameters (without the program's name) joined by blanks, trimmed and without enclosing
// double quotes; empty when nothing is left or the name is "NONE".
std::string CommandLineFileName(const std::vector<std::string> &parameters);

// True for the extensions of configuration files, .zvu and the older .zvl (same format), in
// any letter case.
bool IsConfigurationFileName(const std::string &fileName);

} // namespace fendrel::core
