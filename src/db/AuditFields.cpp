/*
 * Stamps the audit fields of the row being written. StampAuditFields checks that all four fields
 * exist, takes the user from GetComputerAndUserName and the time from its caller, and writes each
 * field through WriteField. XMLGuid, when present, gets a fresh NewGuidText value.
 */
#include "db/AuditFields.h"

#include "platform/TextCodec.h"

#include <array>
#include <cstdio>
#include <pwd.h>
#include <random>
#include <unistd.h>

namespace fendrel::db {

namespace {

constexpr const char *kAuditFields[] = {"CreazioneUtente", "CreazioneData", "ModificaUtente", "ModificaData"};

// Writes a field of the row being edited, lifting a read-only mark for the write.
void WriteField(TField field, const TValue &value) {
  // The read-only mark is restored on both paths, including when SetValue throws, so a stamp never
  // leaves a field writable.
  const bool readOnly = field.ReadOnly();
  if (readOnly) field.SetReadOnly(false);
  try {
    field.SetValue(value);
  } catch (...) {
    if (readOnly) field.SetReadOnly(true);
    throw;
  }
  if (readOnly) field.SetReadOnly(true);
}

// A date field takes the time itself; any other field its text.
TValue TimeFor(const TField &field, TDateTime now) {
  return IsDateTimeType(field.DataType()) ? TValue(now) : TValue(DateTimeToText(now));
}

} // namespace

void GetComputerAndUserName(std::string &computer, std::string &user) {
  computer.clear();
  user.clear();
  std::array<char, 256> host{};
  // One byte is held back from the zeroed buffer, so the name is always terminated even when it is
  // truncated.
  if (::gethostname(host.data(), host.size() - 1) == 0) computer = platform::Utf8Upper(host.data());
  struct passwd entry {};
  struct passwd *found = nullptr;
  std::array<char, 4096> buffer{};
  // The name is taken for the effective user id. A failed lookup or a missing name leaves the user
  // empty.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    user = platform::Utf8Upper(found->pw_name);
}

std::string NewGuidText() {
  std::random_device device;
  std::array<unsigned char, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    // Each call supplies the next four bytes, low byte first. Four calls fill the sixteen bytes.
    unsigned int word = device();
    for (std::size_t k = 0; k < 4; ++k)
      bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4: random
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // the standard variant
  std::string out = "{";
  char hex[3];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A dash goes before bytes 4, 6, 8 and 10, which groups the 32 digits as 8-4-4-4-12.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    out += hex;
  }
  return out + "}";
}

bool HasAuditFields(TMemTable &table) {
  for (const char *name : kAuditFields)
    if (!table.FindField(name)) return false;
  return true;
}

void StampAuditFields(TMemTable &table, bool inserting, TDateTime now) {
  if (!HasAuditFields(table)) return;
  std::string computer, user;
  // Only the user name is stamped. The same user and time go to both the creator and the modifier
  // on insert.
  GetComputerAndUserName(computer, user);
  TField createdBy = table.FindField("CreazioneUtente");
  TField createdAt = table.FindField("CreazioneData");
  // On edit, a creator field that reads empty is filled now, while one that already holds a value
  // is kept.
  if (inserting || createdBy.AsString().empty()) WriteField(createdBy, TValue(user));
  if (inserting || createdAt.AsString().empty()) WriteField(createdAt, TimeFor(createdAt, now));
  WriteField(table.FindField("ModificaUtente"), TValue(user));
  TField changedAt = table.FindField("ModificaData");
  WriteField(changedAt, TimeFor(changedAt, now));
  // The GUID is renewed on every write, not only on insert.
  if (TField guid = table.FindField("XMLGuid")) WriteField(guid, TValue(NewGuidText()));
}

} // namespace fendrel::db
