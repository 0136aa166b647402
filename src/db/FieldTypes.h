// Field types of the table layer, in the order of the data-set layer the system was written
// for (so that ranges such as "ftBlob through ftTypedBinary" keep their meaning), and the
// storage kind each type keeps its values in. Used by the memory table, the ODBC layer and
// the key-value conversions of the helpers.
#pragma once

#include <cstdint>
#include <string_view>

namespace fendrel::db {

enum TFieldType : std::uint8_t {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo,
};

// How a field keeps its value in memory.
enum class TStorageKind : std::uint8_t { Integer, Float, Boolean, Text, Bytes };

TStorageKind StorageKindOf(TFieldType type);
bool IsDateTimeType(TFieldType type);
// Blob, memo and wide-memo types: ftBlob through ftTypedBinary, ftOraBlob, ftOraClob, ftWideMemo.
bool IsLargeObjectType(TFieldType type);
std::string_view FieldTypeName(TFieldType type);

} // namespace fendrel::db
