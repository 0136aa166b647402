// What the table layer needs of the application around it: whether the application is
// terminating (the guarded helpers then do nothing), the clock (milliseconds since midnight
// for the load time limit, the current time for change stamps, the pause between open
// tries), the status display of the active form and the screen cursor. The GUI installs the
// display and cursor hooks; tests install a fake clock.
#pragma once

#include "db/Value.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fendrel::db {

// The SQL-wait screen cursor shown while a long load runs.
constexpr int crSQLWait = -17;
constexpr int crDefault = 0;

class IDbClock {
public:
  virtual ~IDbClock() = default;
  virtual TDateTime Now() const = 0;                  // local date and time
  virtual std::int64_t MillisecondsOfDay() const = 0; // since local midnight
  virtual void Sleep(int milliseconds) = 0;
};

// The real clock.
IDbClock &SystemDbClock();

struct TDbEnvironment {
  bool terminating = false;
  IDbClock *clock = nullptr; // null: the system clock
  // The status display of the active form (panel number, text); unset when no form is active.
  std::function<void(int panel, const std::string &text)> statusText;
  int screenCursor = crDefault;
  std::function<void(int cursor)> screenCursorChanged;

  IDbClock &Clock() { return clock ? *clock : SystemDbClock(); }
  void SetScreenCursor(int cursor) {
    screenCursor = cursor;
    if (screenCursorChanged) screenCursorChanged(cursor);
  }
};

TDbEnvironment &DbEnvironment();
void ResetDbEnvironment();

// Installs a clock for the lifetime of the guard (tests).
class ScopedDbClock {
public:
  explicit ScopedDbClock(IDbClock &clock) : previous_(DbEnvironment().clock) {
    DbEnvironment().clock = &clock;
  }
  ~ScopedDbClock() { DbEnvironment().clock = previous_; }
  ScopedDbClock(const ScopedDbClock &) = delete;
  ScopedDbClock &operator=(const ScopedDbClock &) = delete;

private:
  IDbClock *previous_;
};

} // namespace fendrel::db
