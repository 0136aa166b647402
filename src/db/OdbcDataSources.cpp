#include "db/OdbcDataSources.h"

#include <odbcinst.h>

namespace fendrel::db {

namespace {

std::string InstallerError() {
  DWORD code = 0;
  char message[SQL_MAX_MESSAGE_LENGTH] = {};
  WORD length = 0;
  if (SQLInstallerError(1, &code, message, sizeof message, &length) == SQL_SUCCESS) return message;
  return "ODBC installer error";
}

// Restores the installer's configuration mode on every way out.
class TConfigModeGuard {
public:
  explicit TConfigModeGuard(UWORD mode) {
    SQLGetConfigMode(&previous_);
    SQLSetConfigMode(mode);
  }
  ~TConfigModeGuard() { SQLSetConfigMode(previous_); }

private:
  UWORD previous_ = ODBC_BOTH_DSN;
};

} // namespace

bool WriteUserDataSource(const std::string &name, const std::string &driver,
                         const std::vector<std::pair<std::string, std::string>> &attributes,
                         std::string &error) {
  TConfigModeGuard guard(ODBC_USER_DSN);
  if (!SQLWriteDSNToIni(name.c_str(), driver.c_str())) {
    error = InstallerError();
    return false;
  }
  for (const auto &[key, value] : attributes) {
    if (!SQLWritePrivateProfileString(name.c_str(), key.c_str(), value.c_str(), "odbc.ini")) {
      error = InstallerError();
      return false;
    }
  }
  return true;
}

} // namespace fendrel::db
