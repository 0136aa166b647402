// Password hashes in the text form the users table and the stored database password use:
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>", PBKDF2-HMAC-SHA256 of the
// password's UTF-8 bytes (data/demo/passwords.py writes the same form). The log-in and the
// database start call these; nothing here ever logs or keeps a password.
#pragma once

#include <string>
#include <string_view>

namespace fendrel::db {

inline constexpr int kPasswordHashIterations = 120000;

// A new hash of the password with a random 16-byte salt.
std::string HashPassword(std::string_view password, int iterations = kPasswordHashIterations);

// Whether the text has the hash form (prefix, iterations in range, base64 salt of 8 bytes or
// more, base64 hash of 32 bytes).
bool IsPasswordHash(std::string_view stored);

enum class TPasswordCheck { Match, Mismatch, NotAHash };

// Derives the password's hash with the stored salt and iterations and compares the two in
// constant time.
TPasswordCheck CheckPassword(std::string_view password, std::string_view stored);

// Spends the time of one check, so that a refusal for an unknown user takes as long as one
// for a wrong password.
void SpendPasswordCheckTime();

} // namespace fendrel::db
