// The splash of an installed program's first start: while the data home is copied from the
// package's template (FirstStart.h), the program's splash picture with a line saying what the
// user waits for, kept painted by the event loop while the copy runs on a thread of its own.
// The entry point passes it to PrepareFirstStart; the data home, and with it the text tables,
// does not exist yet, so the line is the program's own.
#pragma once

#include <QString>
#include <functional>

namespace fendrel::app {

// Shows the splash with message, runs work on a thread of its own and returns when it has
// ended, with the splash closed. A request to quit the event loops meanwhile (a termination
// signal) does not cut the work short: it always runs to its end.
void RunBehindSplash(const QString &message, const std::function<void()> &work);

} // namespace fendrel::app
