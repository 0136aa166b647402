/*
 * Holds one process-wide TDbEnvironment and the real IDbClock it falls back on. TSystemClock reads
 * system_clock, converts it to local broken-down time with localtime_r and adds the millisecond
 * remainder of the epoch count. TDbEnvironment::Clock() uses it whenever no clock pointer is
 * installed. ResetDbEnvironment assigns a default-built environment, which clears the terminating
 * flag, the clock pointer, the cursor value and both hooks.
 */
#include "db/DbEnvironment.h"

#include "platform/ProgramState.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace fendrel::db {

namespace {

class TSystemClock : public IDbClock {
public:
  TDateTime Now() const override {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The seconds come from local time and the milliseconds from the epoch count; both are taken
    // from the same now, so they agree.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec, static_cast<int>(ms)});
  }
  std::int64_t MillisecondsOfDay() const override {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // For example, 13:05:07 with 250 ms gives ((13*60+5)*60+7)*1000+250 = 47107250.
    return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000LL + ms;
  }
  void Sleep(int milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

TDbEnvironment &Storage() {
  static TDbEnvironment environment;
  return environment;
}

} // namespace

IDbClock &SystemDbClock() {
  static TSystemClock clock;
  return clock;
}

TDbEnvironment &DbEnvironment() { return Storage(); }

void ResetDbEnvironment() { Storage() = TDbEnvironment{}; }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kDbEnvironmentReset{platform::TStateLayer::kDb, "db.DbEnvironment",
                                                [] { ResetDbEnvironment(); }};
} // namespace

} // namespace fendrel::db
