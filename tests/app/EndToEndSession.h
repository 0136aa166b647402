// The end-to-end test's sections inside the program (EndToEndSession.cpp): what the child
// process does before its tests, after them (the close through File > Exit) and at its end.
#pragma once

#include <filesystem>

namespace fendrel::test::e2e {

// Installs the user's scripted answers and the shell-open recorder and counts the window's
// composition rebuilds; files are saved under work.
void PrepareSession(const std::filesystem::path &work);
// Leaves a work file in the program's temporary folder (printing the folder) and closes the
// main window through File > Exit.
void CloseSession();
// Removes what PrepareSession installed.
void EndSession();

} // namespace fendrel::test::e2e
