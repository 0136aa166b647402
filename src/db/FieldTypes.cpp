/*
 * Maps each field type to the way its values are stored, picks out date-time and large-object
 * types, and gives each enumerator its spelled name. All three functions depend on the enumerator
 * order declared with TFieldType. IsLargeObjectType uses a range test over that order, and
 * FieldTypeName indexes an array laid out in the same order.
 */
#include "db/FieldTypes.h"

namespace fendrel::db {

// Integer-like types map to Integer, and numeric and date-time types share Float. Fixed and
// variable bytes and the binary blob types map to Bytes. Every other type, including strings,
// memos, ftOraClob, ftGuid and ftUnknown, falls through to Text.
TStorageKind StorageKindOf(TFieldType type) {
  switch (type) {
  case ftSmallint:
  case ftInteger:
  case ftWord:
  case ftAutoInc:
  case ftLargeint:
    return TStorageKind::Integer;
  case ftFloat:
  case ftCurrency:
  case ftBCD:
  case ftFMTBcd:
  case ftDate:
  case ftTime:
  case ftDateTime:
  case ftTimeStamp:
    return TStorageKind::Float;
  case ftBoolean:
    return TStorageKind::Boolean;
  case ftBytes:
  case ftVarBytes:
  case ftBlob:
  case ftGraphic:
  case ftParadoxOle:
  case ftDBaseOle:
  case ftTypedBinary:
  case ftOraBlob:
    return TStorageKind::Bytes;
  default:
    return TStorageKind::Text;
  }
}

bool IsDateTimeType(TFieldType type) {
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

bool IsLargeObjectType(TFieldType type) {
  // The range ftBlob..ftTypedBinary covers ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle,
  // ftDBaseOle and ftTypedBinary.
  return (type >= ftBlob && type <= ftTypedBinary) || type == ftOraBlob || type == ftOraClob ||
         type == ftWideMemo;
}

std::string_view FieldTypeName(TFieldType type) {
  static constexpr std::string_view kNames[] = {
      "ftUnknown",    "ftString",     "ftSmallint",      "ftInteger",     "ftWord",      "ftBoolean",
      "ftFloat",      "ftCurrency",   "ftBCD",           "ftDate",        "ftTime",      "ftDateTime",
      "ftBytes",      "ftVarBytes",   "ftAutoInc",       "ftBlob",        "ftMemo",      "ftGraphic",
      "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle",      "ftTypedBinary", "ftCursor",    "ftFixedChar",
      "ftWideString", "ftLargeint",   "ftADT",           "ftArray",       "ftReference", "ftDataSet",
      "ftOraBlob",    "ftOraClob",    "ftVariant",       "ftInterface",   "ftIDispatch", "ftGuid",
      "ftTimeStamp",  "ftFMTBcd",     "ftFixedWideChar", "ftWideMemo"};
  auto i = static_cast<std::size_t>(type);
  // The array holds 40 names, one per enumerator. Any uint8_t value past them gets "ftUnknown"
  // instead of reading out of bounds.
  return i < std::size(kNames) ? kNames[i] : std::string_view("ftUnknown");
}

} // namespace fendrel::db
