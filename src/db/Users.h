// The log-in check against the users table UTENTI of the network catalogue, and the current
// user. The log-in splash calls CheckUserLogin and, when the rights are above 0,
// SetCurrentUser. Passwords are stored as salted PBKDF2-SHA256 hashes (PasswordHash.h);
// every failure refuses the log-in with rights 0, and no password is ever logged.
#pragma once

#include <string>

namespace fendrel::db {

class TK9Table;

// Rights of a refused log-in.
inline constexpr int kRightsRefused = 0;
// Rights of a verified user whose row has no Diritti column.
inline constexpr int kRightsDefault = 10;

// Opens UTENTI on NELONET with all rows, checks the user (GetUserRights) and closes it. A
// table that cannot be opened refuses the log-in. dataFolder is not used.
int CheckUserLogin(const std::string &dataFolder, const std::string &userName, const std::string &password);

// Searches the user by name in the open users table: the rights (Diritti) when the row's
// Utente equals the name exactly and the password matches the stored hash; otherwise 0. A
// stored password that is not a hash is refused with a log line naming the conversion tool.
int GetUserRights(TK9Table &users, const std::string &userName, const std::string &password);

// The user logged in: name, password and rights given at log-in (the password is kept only
// in memory, never written or logged).
struct TCurrentUser {
  std::string userName;
  std::string password;
  int rights = kRightsRefused;
  std::string secondText; // stored with the name (empty when none); the report exports use it
};

TCurrentUser &CurrentUser();
void SetCurrentUser(const std::string &userName, const std::string &password, int rights);

} // namespace fendrel::db
