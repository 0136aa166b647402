// Key values: the values a key search, range or query request carries, and the conversions
// of the Cmdb_ helpers between field values, key values and the texts pasted into the
// statements' literal form. A key value is a TValue; "no key value" is null.
#pragma once

#include "db/FieldTypes.h"
#include "db/Value.h"

#include <cstddef>
#include <string>

namespace fendrel::db {

// At most this many key values take part in one request.
constexpr std::size_t kMaxKeyValues = 11;

bool Cmdb_IsNumericType(TFieldType type); // ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftAutoInc
bool Cmdb_IsTextType(TFieldType type);    // ftString, ftWideString

// A field value (variant) as a key value by its own kind: null becomes the empty text.
// Every kind of value we hold is supported, so the result is always true.
bool Cmdb_VariantToTVarRec(const TValue &value, TValue &key);

// A value as the key value of a field type (master values for detail fields). False, with
// key null, for field types without a key form (ftDate, ...) and for values that do not
// convert (the helper's error 1003 and 1001, not raised).
bool Cmdb_KeyValueByFieldType(const TValue &value, TFieldType type, TValue &key);

// The text of a key value: integers in decimal, Booleans as -1 and 0, floats in the general
// form with "." as decimal separator, texts as they are, null as the empty text.
std::string Cmdb_KeyValueToText(const TValue &key);

// Copies at most capacity key values; the count copied.
std::size_t Cmdb_CopyKeyValues(const TValues &from, TValues &to, std::size_t capacity);

} // namespace fendrel::db
