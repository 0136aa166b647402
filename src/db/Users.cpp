/*
 * Checks log-ins against UTENTI and keeps the current user in a global that the test state reset
 * restores. CheckUserLogin opens the table, hands it to GetUserRights and closes it on each path.
 * GetUserRights finds the row by name, compares names exactly and verifies the password through
 * CheckPassword. Each refusal goes through Refuse, which logs a reason when one is given and
 * returns kRightsRefused; several refusals first call SpendPasswordCheckTime, so an unknown name
 * takes about as long as a wrong password.
 */
#include "db/Users.h"

#include "core/Log.h"
#include "db/Cmdb.h"
#include "db/PasswordHash.h"
#include "platform/ProgramState.h"

#include <algorithm>
#include <limits>

namespace fendrel::db {

namespace {

TCurrentUser g_currentUser;

constexpr const char *kConversionHint = "python3 data/demo/passwords.py convert DATABASE";

int Refuse(std::string_view reason) {
  if (!reason.empty()) core::LogLine(reason);
  return kRightsRefused;
}

} // namespace

int CheckUserLogin(const std::string &dataFolder, const std::string &userName, const std::string &password) {
  (void)dataFolder;
  std::unique_ptr<TK9Table> users;
  try {
    if (!Cmdb_OpenTable(users, "NELONET", "UTENTI", "", true)) {
      // An unknown user must not be told apart from a missing table by the time it takes.
      SpendPasswordCheckTime();
      return Refuse("Errore apertura tabella Utenti");
    }
    core::LogLine("Aperta tabella Utenti");
    int rights = GetUserRights(*users, userName, password);
    // Closed here on success; the catch closes it when opening or the check throws.
    Cmdb_CloseTable(users);
    return rights;
  } catch (const std::exception &e) {
    Cmdb_CloseTable(users);
    return Refuse(std::string("Error opening tabella Utenti: ") + e.what());
  }
}

int GetUserRights(TK9Table &users, const std::string &userName, const std::string &password) {
  try {
    // An empty name is refused like an unknown one, without searching.
    if (userName.empty() || !Cmdb_FindKey(users, {TValue(userName)})) {
      SpendPasswordCheckTime();
      return Refuse("Errore ricerca chiave nella tabella Utenti");
    }
    std::string storedName = users.FieldByName("Utente").AsString();
    std::string stored = users.FieldByName("Password").AsString();
    // The key search ignores letter case; the name must match exactly.
    if (storedName != userName) {
      SpendPasswordCheckTime();
      return Refuse("Errore ricerca chiave nella tabella Utenti");
    }
    if (stored.empty()) return Refuse("User " + userName + " has no password in UTENTI: log-in refused");
    if (password.empty()) {
      SpendPasswordCheckTime();
      // An empty password is refused with no log line and no hash check.
      return Refuse({});
    }
    switch (CheckPassword(password, stored)) {
    case TPasswordCheck::NotAHash:
      return Refuse("The password of user " + userName +
                    " in UTENTI is not a password hash: log-in refused. Convert the users table with: " +
                    kConversionHint);
    case TPasswordCheck::Mismatch:
      // A wrong password is refused with no log line.
      return kRightsRefused;
    case TPasswordCheck::Match:
      break;
    }
    TField rights = users.FindField("Diritti");
    if (!rights) return kRightsDefault;
    // Rights wider than int are clamped: 5000000000 gives 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(rights.AsInteger(), std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
  } catch (const std::exception &e) {
    return Refuse(std::string("Error GetDiritti: ") + e.what());
  }
}

TCurrentUser &CurrentUser() { return g_currentUser; }

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kCurrentUserReset{platform::TStateLayer::kDb, "db.CurrentUser",
                                              [] { g_currentUser = TCurrentUser{}; }};
} // namespace

void SetCurrentUser(const std::string &userName, const std::string &password, int rights) {
  // Replaces the whole record, so secondText goes back to empty.
  g_currentUser = TCurrentUser{userName, password, rights};
}

} // namespace fendrel::db
