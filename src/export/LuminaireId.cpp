/*
 * Turns the loaded configuration into the export's luminaire identifier. The configuration text is
 * summed into a hash, and that hash ranges the id table to find or append the text's row, whose
 * HASH_Id becomes the base. A GUID's hex tail and a clock-derived term are then added, each sum
 * checked for 32-bit overflow. Look-up and append share the scoped range guard, and the clock is a
 * replaceable function that the state reset restores between tests.
 */
#include "export/LuminaireId.h"

#include "config/AggregateTables.h"
#include "db/Cmdb.h"
#include "db/K9Table.h"
#include "export/ExportContext.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <QUuid>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fendrel::dlx {

namespace {

constexpr double kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<std::int32_t>::max();

std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
  std::int32_t sum = 0;
  // The builtin stores the wrapped sum even on overflow, so the throw is what keeps a wrapped
  // value from being returned.
  if (__builtin_add_overflow(a, b, &sum))
    throw ELuminaireIdError("luminaire id: " + std::to_string(a) + " + " + std::to_string(b) +
                            " is outside the 32-bit range");
  return sum;
}

// The GUID part read as hexadecimal; raises on an empty text or a character that is no digit.
std::int32_t HexValue(const std::string &text) {
  std::int32_t value = 0;
  const char *end = text.data() + text.size();
  // from_chars accepts a leading minus for signed types, which is why a negative result is
  // rejected below. A six-digit part peaks at FFFFFF = 16777215, well inside the range.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0)
    throw ELuminaireIdError("luminaire id: \"" + text + "\" is not a hexadecimal number");
  return value;
}

// Restricts the table to the rows of one hash for the lifetime of the guard.
class TScopedHashRange {
public:
  // Both range ends are the same key, so only the rows of that one hash are visible. The
  // destructor cancels the range even when an exception leaves the scan early.
  TScopedHashRange(db::TK9Table &table, double hash) : table_(table) {
    db::Cmdb_SetRange(table_, {db::TValue(hash)}, {db::TValue(hash)});
  }
  ~TScopedHashRange() { db::Cmdb_CancelRange(table_); }
  TScopedHashRange(const TScopedHashRange &) = delete;
  TScopedHashRange &operator=(const TScopedHashRange &) = delete;

private:
  db::TK9Table &table_;
};

} // namespace

std::function<QDateTime()> LuminaireIdClock = [] { return QDateTime::currentDateTime(); };

namespace {
// Restores the state above for the next test (platform/ProgramState.h).
const platform::TStateReset kLuminaireIdClockReset{
    platform::TStateLayer::kExport, "export.LuminaireIdClock",
    [] { LuminaireIdClock = [] { return QDateTime::currentDateTime(); }; }};
} // namespace

std::string LuminaireIdText(const std::string &prefix) {
  config::TAggregateTables &tables = config::Aggregate();
  std::string text = prefix + " " + tables.Header().name + " ";
  // The loop starts at index 1, so attribute 0 is not part of the text.
  for (int a = 1; a < tables.counts.attributeCount; ++a) {
    const config::AttributeRecord &attribute = tables.Attribute(a);
    text += "%" + attribute.code + attribute.currentValue;
  }
  return text;
}

std::int32_t LuminaireIdBase(const std::string &prefix) {
  const double value = std::nearbyint(LuminaireHashValue(LuminaireIdText(prefix)));
  // Written as a negated pair so that a NaN, which fails both comparisons, also raises.
  if (!(value >= kInt32Min && value <= kInt32Max))
    throw ELuminaireIdError("luminaire id: the base " + std::to_string(value) +
                            " is outside the 32-bit range");
  return static_cast<std::int32_t>(value);
}

double LuminaireTextSum(const std::string &text) {
  double sum = 0;
  for (char16_t unit : platform::Utf8ToUtf16(text))
    sum += static_cast<double>(unit);
  return sum;
}

double LuminaireHashValue(const std::string &text) {
  // Different texts can share a sum (any reordering of the same characters does), so the row is
  // found by the full text among the rows of that hash.
  const double hash = LuminaireTextSum(text);
  db::TK9Table *table = ExportContext().IdTable;
  if (!table || !table->Active()) return hash;
  double found = LookupLuminaireHash(*table, text, hash);
  if (found >= 0) return found;
  if (!AppendLuminaireHash(*table, text, hash)) return hash;
  // The second look-up reads back the HASH_Id the database assigned to the posted row.
  found = LookupLuminaireHash(*table, text, hash);
  return found >= 0 ? found : hash;
}

double LookupLuminaireHash(db::TK9Table &table, const std::string &text, double hash) {
  TScopedHashRange range(table, hash);
  table.First();
  while (!table.Eof()) {
    // The column compares without regard to case on both engines; the identifier does not.
    if (table.FieldByName("HASH_CX").AsString() == text) return table.FieldByName("HASH_Id").AsFloat();
    table.Next();
  }
  return -1;
}

bool AppendLuminaireHash(db::TK9Table &table, const std::string &text, double hash) {
  try {
    // Starting at -1 gives the first row of a hash HASH_Progressivo 0.
    std::int64_t largest = -1;
    {
      TScopedHashRange range(table, hash);
      table.First();
      while (!table.Eof()) {
        largest = std::max(largest, table.FieldByName("HASH_Progressivo").AsInteger());
        table.Next();
      }
    }
    // The inner block has already ended the range guard, so the new row is appended on the
    // unranged table.
    table.Append();
    try {
      table.FieldByName("HASH_C1").SetValue(db::TValue(hash));
      table.FieldByName("HASH_Progressivo").SetValue(db::TValue(static_cast<long long>(largest + 1)));
      table.FieldByName("HASH_CX").SetAsString(text);
      table.Post();
    } catch (...) {
      table.Cancel();
      throw;
    }
    // The database gives the identity; a row without it would give every later look-up 0.
    return !table.FieldByName("HASH_Id").IsNull();
  } catch (const std::exception &) {
    // This also catches the exception rethrown after Cancel; exceptions not derived from
    // std::exception pass through.
    return false;
  }
}

std::string GuidSuffix() {
  try {
    const QUuid guid = QUuid::createUuid();
    if (guid.isNull()) return {};
    // The braced registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": characters 32 to 37
    // (counted from 1) are the last six digits of the final group.
    const std::string braced = guid.toString(QUuid::WithBraces).toUpper().toStdString();
    if (braced.size() < 37) return {};
    // Zero-based offsets 31 to 36 of the 38-character braced form.
    return braced.substr(31, 6);
  } catch (const std::exception &) {
    return {};
  }
}

std::int32_t LuminaireIdVaryingTerm(const QDateTime &now) {
  const std::int64_t ms = now.toMSecsSinceEpoch();
  // Adding 2^20 keeps times before the epoch non-negative: ms = -1 gives -1 % 1048576 = -1, then
  // (-1 + 1048576) % 1048576 = 1048575.
  return static_cast<std::int32_t>(((ms % (1 << 20)) + (1 << 20)) % (1 << 20));
}

std::int32_t ComputeLuminaireId(const std::string &prefix, const std::string &guidPart,
                                std::int32_t varying) {
  try {
    const std::int32_t base = LuminaireIdBase(prefix);
    return CheckedAdd(CheckedAdd(base, HexValue(guidPart)), varying);
  } catch (const std::exception &) {
    // The base is computed again, look-up included. If the base itself was what failed, it raises
    // again here and reaches the caller.
    return CheckedAdd(LuminaireIdBase(prefix), varying);
  }
}

std::int32_t ComputeLuminaireId(const std::string &prefix) {
  return ComputeLuminaireId(prefix, GuidSuffix(), LuminaireIdVaryingTerm(LuminaireIdClock()));
}

} // namespace fendrel::dlx
