#include "db/DbError.h"

#include "platform/ProgramState.h"

#include <optional>

namespace fendrel::db {

namespace {
std::optional<EKorvex9Error> &LastError() {
  static std::optional<EKorvex9Error> error;
  return error;
}

// Restores the state above for the next test (platform/ProgramState.h): an error one test's
// helper built is no answer to the next test's question.
const platform::TStateReset kLastErrorReset{platform::TStateLayer::kDb, "db.LastError",
                                            [] { LastError().reset(); }};
} // namespace

const EKorvex9Error *Cmdb_LastError() { return LastError() ? &*LastError() : nullptr; }
void Cmdb_SetLastError(EKorvex9Error error) { LastError() = std::move(error); }
void Cmdb_ClearLastError() { LastError().reset(); }

} // namespace fendrel::db
