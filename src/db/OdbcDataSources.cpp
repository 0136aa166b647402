#include "db/OdbcDataSources.h"

#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <cstdlib>
#include <fcntl.h>
#include <odbcinst.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The ODBCINI value this process set itself (empty: none), told apart from the user's own.
std::string &OwnOdbcIni() {
  static std::string file;
  return file;
}

// The data home a test's start pointed ODBCINI at is that test's: the variable is taken back when
// it still names that file, and the next start points it at its own data home. Left set and
// forgotten, it would pass for the user's own choice and keep the next start in a data home
// that is gone.
const platform::TStateReset kOwnOdbcIniReset{platform::TStateLayer::kDb, "db.OwnOdbcIni", [] {
                                               const char *current = std::getenv("ODBCINI");
                                               if (current && !OwnOdbcIni().empty() &&
                                                   OwnOdbcIni() == current)
                                                 ::unsetenv("ODBCINI");
                                               OwnOdbcIni().clear();
                                             }};

} // namespace

bool IsPasswordAttribute(const std::string &key) {
  return platform::EqualsNoCase(key, "PWD") || platform::EqualsNoCase(key, "Password");
}

std::filesystem::path UseDataHomeDataSources(const std::filesystem::path &dataHome) {
  const char *current = std::getenv("ODBCINI");
  if (current && *current && OwnOdbcIni() != current) return current;
  std::filesystem::path file = dataHome / "odbc.ini";
  // Created private before the installer writes into it; a link is not followed.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
  }
  ::setenv("ODBCINI", file.c_str(), 1);
  OwnOdbcIni() = file.string();
  return file;
}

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
