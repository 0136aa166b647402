// The one question asked before a save replaces a file the user chose in a save dialog. The
// dialog asks none of its own, so every command that writes to the chosen name (configuration
// file, code list, DIALux luminaire file, report PDF) asks this one before it writes anything.
#pragma once

#include <string>

namespace fendrel::ui {

// True when no file of that name exists (a folder of that name is no file: the write then
// fails and says so) or the user answers Yes; false on No, and then nothing may be written.
bool ConfirmReplaceFile(const std::string &fileName);

} // namespace fendrel::ui
