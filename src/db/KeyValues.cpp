/*
 * Converts values into the key values that key requests carry, and turns keys back into text. It
 * classifies field types as numeric or text and maps a field value to a key, either by the value's
 * own kind or by a target field type. It also renders a key as text and copies a capped list of
 * keys. Conversion failures come back as a false result, with an EKorvex9Error passed to
 * Cmdb_SetLastError.
 */
#include "db/KeyValues.h"

#include "db/DbError.h"

namespace fendrel::db {

bool Cmdb_IsNumericType(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftFloat || type == ftCurrency ||
         type == ftAutoInc;
}

bool Cmdb_IsTextType(TFieldType type) { return type == ftString || type == ftWideString; }

bool Cmdb_VariantToTVarRec(const TValue &value, TValue &key) {
  // Null becomes the empty text key and any other value is kept unchanged, so this conversion
  // cannot fail.
  key = value.IsNull() ? TValue(std::string()) : value;
  return true;
}

bool Cmdb_KeyValueByFieldType(const TValue &value, TFieldType type, TValue &key) {
  TValue v = value;
  bool integerField = type == ftSmallint || type == ftInteger || type == ftWord || type == ftBytes;
  // For integer-like types an absent or empty-text value counts as 0, so a blank master field
  // still yields key 0 rather than a conversion failure. ftAutoInc, ftLargeint and the float types
  // get no such default.
  if (integerField && (v.IsNull() || (v.IsText() && v.Text().empty()))) v = TValue(0);
  key = TValue();
  switch (type) {
  case ftUnknown:
    key = TValue(std::string());
    return true;
  case ftString:
    key = TValue(v.IsNull() ? std::string() : v.ToText());
    return true;
  case ftSmallint:
  case ftInteger:
  case ftWord:
  case ftBytes:
  case ftAutoInc:
  case ftLargeint:
  case ftBoolean:
  case ftFloat:
  case ftCurrency: {
    // ftBytes keys are converted as integers, e.g. the text "7" with ftBytes becomes the integer
    // 7.
    TFieldType target = type == ftBytes ? ftInteger : type;
    TValue converted;
    if (v.IsNull() || !ConvertToFieldType(v, target, converted)) {
      // The helpers' conversion error 1001: built, reported only through the result.
      Cmdb_SetLastError(
          EKorvex9Error("'" + v.ToText() + "' is not a valid key value", 1001, "Cmdb_KeyValueByFieldType"));
      return false;
    }
    key = converted;
    return true;
  }
  default: {
    Cmdb_SetLastError(
        EKorvex9Error("Unknown type " + std::string(FieldTypeName(type)), 1003, "Cmdb_VariantToTVarRec"));
    return false;
  }
  }
}

std::string Cmdb_KeyValueToText(const TValue &key) {
  switch (key.GetKind()) {
  case TValue::Kind::Boolean:
    // True is rendered as "-1", not "1".
    return key.Bool() ? "-1" : "0";
  case TValue::Kind::Integer:
    return std::to_string(key.Int());
  case TValue::Kind::Float:
    return FloatToText(key.Float());
  case TValue::Kind::Text:
    return key.Text();
  default:
    return {};
  }
}

std::size_t Cmdb_CopyKeyValues(const TValues &from, TValues &to, std::size_t capacity) {
  // Example: 15 values with capacity 11 copy the first 11 and return 11. The target is replaced,
  // not appended to.
  std::size_t n = std::min(from.size(), capacity);
  to.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

} // namespace fendrel::db
