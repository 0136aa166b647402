// The id of a process that has ended and been reaped, for the tests of the sweeps that remove
// what a killed writer left: a name that carries it stands for a writer that is gone.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fendrel::test {

inline pid_t EndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

} // namespace fendrel::test
