// The running program as the version check sees it: the executable's file name and full name
// and the program's four-part version. The log-in splash (PresentForm) hands it to
// webservices::CheckApplicationVersion; the version lives here because the program's
// composition owns it (ProgramVersion.h).
#pragma once

#include "webservices/CheckVersionApplication.h"

namespace fendrel::app {

webservices::TRunningProgram CurrentProgram();

} // namespace fendrel::app
