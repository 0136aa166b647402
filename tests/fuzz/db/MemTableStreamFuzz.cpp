// The memory table's binary stream: bytes loaded into a table with a field of every kind the
// stream stores and a unique primary index.
#include "FuzzSupport.h"
#include "MemTableStreamSupport.h"

using namespace fendrel::db;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fendrel::fuzz::FuzzFolder();
  TMemTable table("Fuzz");
  table.FieldDefs() = {{"Id", ftInteger},     {"Code", ftString, 20}, {"Qty", ftFloat},
                       {"Done", ftBoolean},   {"Day", ftDateTime},    {"Note", ftMemo},
                       {"Big", ftLargeint},   {"Small", ftSmallint},  {"Picture", ftBlob},
                       {"Price", ftCurrency}, {"Wide", ftWideString, 10}};
  table.IndexDefs() = {{"PK", "Id", ixPrimary | ixUnique}, {"IX_CODE", "Code", ixCaseInsensitive}};
  table.SetIndexName("PK");
  table.Open();
  fendrel::fuzz::LoadAndWalk(table, fendrel::fuzz::Bytes(data, size));
  return 0;
}
