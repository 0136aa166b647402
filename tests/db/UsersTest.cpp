// The log-in check against the demo's users table (hashes made by data/demo/passwords.py),
// its refusals, the password hash form, and the current user.
#include "StartFixture.h"
#include "db/PasswordHash.h"

#include <gtest/gtest.h>

namespace fendrel::db {
namespace {

// SetUp clears the log after the databases start, so each test sees only its own log-in lines.
// LogMentions is true when any log line contains the text as a substring.
class UsersTest : public test::StartFixture {
protected:
  void SetUp() override {
    StartFixture::SetUp();
    ASSERT_TRUE(test::StartsTheDatabases());
    log.Clear();
  }
  bool LogMentions(const std::string &text) const {
    for (const std::string &line : log.Lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

// Each case is a user, a password and the expected rights. Only the exact name with its exact
// password gets the stored rights. A wrong password, an empty one, a password differing only in
// case, a user name differing only in case, an unknown user and an empty user all give 0.
TEST_F(UsersTest, DemoUsersLogInWithTheirRights) {
  struct Case {
    std::string user, password;
    int rights;
  } cases[] = {
      {"Brivane", "8417", 10},
      {"ospite", "ospite", 1},
      {"bloccato", "bloccato", 0}, // rights 0: refused
      {"Brivane", "8418", 0},
      {"Brivane", "", 0},
      {"ospite", "OSPITE", 0},
      {"brivane", "8417", 0}, // the key search ignores case, the name must match exactly
      {"nessuno", "8417", 0},
      {"", "", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CheckUserLogin(".\\", c.user, c.password), c.rights) << c.user << " / " << c.password;
  // The log records that the users table was opened, and records a key search error for the cases
  // that find no user.
  EXPECT_TRUE(log.Contains("Aperta tabella Utenti"));
  EXPECT_TRUE(log.Contains("Errore ricerca chiave nella tabella Utenti"));
  // No non-empty password tried in any case may appear in any log line.
  for (const Case &c : cases) {
    if (!c.password.empty()) {
      EXPECT_FALSE(LogMentions(c.password)) << "the log shows a password";
    }
  }
}

TEST_F(UsersTest, EmptyOrPlainStoredPasswordsAreRefused) {
  // Three users are added with a stored password that is empty, null or plain text, each with
  // rights 10. The restart makes the start read the changed table.
  test::RunSql(netFile,
               {"INSERT INTO UTENTI VALUES ('vuoto', '', 10), ('nullo', NULL, 10), ('chiaro', 'Pl4in', 10)"});
  Restart();
  ASSERT_TRUE(test::StartsTheDatabases());
  log.Clear();
  // An empty stored password is refused even for an empty typed password.
  EXPECT_EQ(CheckUserLogin("", "vuoto", ""), kRightsRefused);
  EXPECT_EQ(CheckUserLogin("", "vuoto", "anything"), kRightsRefused);
  EXPECT_EQ(CheckUserLogin("", "nullo", "anything"), kRightsRefused);
  // A plain stored password is refused even when the typed one equals it. The log then names the
  // conversion command, but never the plain value.
  EXPECT_EQ(CheckUserLogin("", "chiaro", "Pl4in"), kRightsRefused);
  EXPECT_TRUE(LogMentions("python3 data/demo/passwords.py convert DATABASE"));
  EXPECT_FALSE(LogMentions("Pl4in"));
}

TEST_F(UsersTest, MissingUsersTableOrColumnsRefuse) {
  // With no users table at all, every log-in is refused and the opening error is logged.
  test::RunSql(netFile, {"DROP TABLE UTENTI"});
  Restart();
  ASSERT_TRUE(test::StartsTheDatabases());
  EXPECT_EQ(CheckUserLogin("", "Brivane", "8417"), kRightsRefused);
  EXPECT_TRUE(log.Contains("Errore apertura tabella Utenti"));

  // A verified user whose table has no rights column gets the default rights; a table
  // without passwords refuses everyone.
  test::RunSql(netFile, {"CREATE TABLE UTENTI (Utente VARCHAR(40) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                         "Password VARCHAR(200))",
                         "INSERT INTO UTENTI VALUES ('Brivane', '" + HashPassword("8417", 1000) + "')"});
  // This table has names and hashed passwords but no rights column. The correct password gives
  // kRightsDefault and a wrong one is still refused.
  Restart();
  ASSERT_TRUE(test::StartsTheDatabases());
  EXPECT_EQ(CheckUserLogin("", "Brivane", "8417"), kRightsDefault);
  EXPECT_EQ(CheckUserLogin("", "Brivane", "8416"), kRightsRefused);

  // This table has rights but no password column. Everyone is refused and a line starting "Error
  // GetDiritti: " is logged.
  test::RunSql(netFile, {"DROP TABLE UTENTI",
                         "CREATE TABLE UTENTI (Utente VARCHAR(40) NOT NULL PRIMARY KEY, "
                         "Diritti INT)",
                         "INSERT INTO UTENTI VALUES ('Brivane', 10)"});
  Restart();
  ASSERT_TRUE(test::StartsTheDatabases());
  log.Clear();
  EXPECT_EQ(CheckUserLogin("", "Brivane", "8417"), kRightsRefused);
  EXPECT_TRUE(LogMentions("Error GetDiritti: "));
}

TEST_F(UsersTest, CurrentUserIsKeptInMemory) {
  // SetCurrentUser keeps the name and rights, and CurrentUser gives them back unchanged.
  SetCurrentUser("ospite", "ospite", 1);
  EXPECT_EQ(CurrentUser().userName, "ospite");
  EXPECT_EQ(CurrentUser().rights, 1);
}

TEST(PasswordHash, MatchesThePythonMadeForm) {
  // hashlib.pbkdf2_hmac('sha256', 'Città €'.encode(), bytes(range(16)), 1000): the password
  // crosses as UTF-8.
  const std::string stored =
      "pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$SBrVYSpwmTLoFwnPBmvtE3JmIK1VHoSKmNzymAp4O+A=";
  // The stored form is the digest name, the iteration count, the base64 salt and the base64 hash,
  // joined by "$". Replacing the accented letter with a plain one must give Mismatch, so the
  // non-ASCII characters take part in the derivation.
  EXPECT_EQ(CheckPassword("Citt\u00e0 \u20ac", stored), TPasswordCheck::Match);
  EXPECT_EQ(CheckPassword("Citta \u20ac", stored), TPasswordCheck::Mismatch);
}

TEST(PasswordHash, OwnHashesVerifyAndDiffer) {
  // Two hashes of the same password with the same count differ, so each call salts differently.
  // Both still verify and both start with the 1000-iteration prefix.
  std::string a = HashPassword("pw", 1000);
  std::string b = HashPassword("pw", 1000);
  EXPECT_NE(a, b);
  EXPECT_TRUE(IsPasswordHash(a));
  EXPECT_EQ(a.rfind("pbkdf2-sha256$1000$", 0), 0u);
  EXPECT_EQ(CheckPassword("pw", a), TPasswordCheck::Match);
  // Checking "pW" against a hash of "pw" must fail, so the comparison counts case.
  EXPECT_EQ(CheckPassword("pW", b), TPasswordCheck::Mismatch);
}

TEST(PasswordHash, MalformedFormsAreNotHashes) {
  const std::string salt = "AAECAwQFBgcICQoLDA0ODw==";
  const std::string hash = "SBrVYSpwmTLoFwnPBmvtE3JmIK1VHoSKmNzymAp4O+A=";
  // Each form has to be rejected by IsPasswordHash and give NotAHash, not Mismatch, from
  // CheckPassword. The forms are: empty; plain digits; another digest name; an iteration count
  // that is zero, negative, huge or followed by a letter; an extra trailing field; a salt that is
  // not base64; and a salt or hash that is too short.
  for (const std::string &bad : {
           std::string(""), std::string("8417"), "pbkdf2-sha1$1000$" + salt + "$" + hash,
           "pbkdf2-sha256$0$" + salt + "$" + hash, "pbkdf2-sha256$-5$" + salt + "$" + hash,
           "pbkdf2-sha256$99999999999$" + salt + "$" + hash, // would stall the log-in
           "pbkdf2-sha256$1000x$" + salt + "$" + hash, "pbkdf2-sha256$1000$" + salt + "$" + hash + "$",
           "pbkdf2-sha256$1000$not*base64$" + hash,
           "pbkdf2-sha256$1000$AAEC$" + hash,                          // salt too short
           "pbkdf2-sha256$1000$" + salt + "$AAECAwQFBgcICQoLDA0ODw==", // hash too short
       }) {
    EXPECT_FALSE(IsPasswordHash(bad)) << bad;
    EXPECT_EQ(CheckPassword("x", bad), TPasswordCheck::NotAHash) << bad;
  }
}

} // namespace
} // namespace fendrel::db
