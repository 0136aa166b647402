#include "db/DbError.h"

#include <optional>

namespace fendrel::db {

namespace {
std::optional<EKorvex9Error> &LastError() {
  static std::optional<EKorvex9Error> error;
  return error;
}
} // namespace

const EKorvex9Error *Cmdb_LastError() { return LastError() ? &*LastError() : nullptr; }
void Cmdb_SetLastError(EKorvex9Error error) { LastError() = std::move(error); }
void Cmdb_ClearLastError() { LastError().reset(); }

} // namespace fendrel::db
