/*
 * Creates and checks password hashes in a dollar-separated text form. HashPassword draws a random
 * salt, derives the key with PBKDF2-HMAC-SHA256 through OpenSSL and base64-encodes both parts.
 * CheckPassword parses the stored text, re-derives the key with the stored salt and iteration
 * count, and compares the two in constant time. SpendPasswordCheckTime runs one derivation at the
 * default count and throws the result away.
 */
#include "db/PasswordHash.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <charconv>
#include <optional>
#include <vector>

namespace fendrel::db {

namespace {

constexpr std::string_view kPrefix = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
// Stored salts are accepted down to this size, while new hashes always get kSaltBytes.
constexpr int kMinSaltBytes = 8;
constexpr int kHashBytes = 32;
// A stored row must not be able to stall the log-in.
constexpr int kMaxIterations = 10'000'000;

struct TParsedHash {
  int iterations = 0;
  QByteArray salt;
  QByteArray hash;
};

// Decoding aborts on any invalid character, so a malformed field yields nullopt rather than partly
// decoded bytes.
std::optional<QByteArray> DecodeBase64(std::string_view text) {
  auto result = QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                               QByteArray::AbortOnBase64DecodingErrors);
  if (!result) return std::nullopt;
  return *result;
}

std::optional<TParsedHash> ParseHash(std::string_view stored) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // "a$b$c$d" splits into four parts; a trailing '$' adds an empty fifth part, which the count
  // check rejects.
  while (true) {
    std::size_t dollar = stored.find('$', start);
    parts.push_back(
        stored.substr(start, dollar == std::string_view::npos ? std::string_view::npos : dollar - start));
    if (dollar == std::string_view::npos) break;
    start = dollar + 1;
  }
  if (parts.size() != 4 || parts[0] != kPrefix) return std::nullopt;
  TParsedHash parsed;
  const char *first = parts[1].data();
  const char *last = first + parts[1].size();
  auto [ptr, ec] = std::from_chars(first, last, parsed.iterations);
  // from_chars also reads a leading '-', which the lower bound then rejects. Trailing characters
  // ("120000x") fail the ptr check, and an overflowing number sets ec.
  if (parts[1].empty() || ec != std::errc() || ptr != last || parsed.iterations < 1 ||
      parsed.iterations > kMaxIterations)
    return std::nullopt;
  auto salt = DecodeBase64(parts[2]);
  auto hash = DecodeBase64(parts[3]);
  // The hash must have exactly kHashBytes, the length Derive produces.
  if (!salt || !hash || salt->size() < kMinSaltBytes || hash->size() != kHashBytes) return std::nullopt;
  parsed.salt = *salt;
  parsed.hash = *hash;
  return parsed;
}

// PBKDF2-HMAC-SHA256 through OpenSSL: the log-in waits on it, and Qt's own derivation
// (QPasswordDigestor) takes about five times as long for the same bytes. An empty result
// (OpenSSL failed) matches no stored hash.
QByteArray Derive(std::string_view password, const QByteArray &salt, int iterations) {
  QByteArray key(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char *>(salt.constData()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char *>(key.data())) != 1)
    return {};
  return key;
}

// Every byte pair is ORed into difference with no early exit; a length mismatch, such as an empty
// result from a failed Derive, returns false.
bool EqualInConstantTime(const QByteArray &a, const QByteArray &b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

} // namespace

std::string HashPassword(std::string_view password, int iterations) {
  QByteArray salt(kSaltBytes, '\0');
  // The salt is filled as 32-bit words, so kSaltBytes must stay a multiple of 4.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
  QByteArray hash = Derive(password, salt, iterations);
  // With the defaults, the salt encodes to 24 base64 characters and the hash to 44.
  return std::string(kPrefix) + "$" + std::to_string(iterations) + "$" + salt.toBase64().toStdString() + "$" +
         hash.toBase64().toStdString();
}

bool IsPasswordHash(std::string_view stored) { return ParseHash(stored).has_value(); }

TPasswordCheck CheckPassword(std::string_view password, std::string_view stored) {
  auto parsed = ParseHash(stored);
  if (!parsed) return TPasswordCheck::NotAHash;
  QByteArray derived = Derive(password, parsed->salt, parsed->iterations);
  return EqualInConstantTime(derived, parsed->hash) ? TPasswordCheck::Match : TPasswordCheck::Mismatch;
}

void SpendPasswordCheckTime() {
  static const QByteArray salt(kSaltBytes, '\x5a');
  // The result is discarded; only the time spent matters.
  Derive("", salt, kPasswordHashIterations);
}

} // namespace fendrel::db
