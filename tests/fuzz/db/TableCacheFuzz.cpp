// The table cache files: a file of any bytes in the data home under the cache name of the
// text table, read back and loaded into that table's fields as a fully loaded table does.
#include "FuzzSupport.h"
#include "MemTableStreamSupport.h"

#include "platform/SafeFile.h"

using namespace fendrel::db;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::filesystem::path file = fendrel::fuzz::FuzzFolder() / "O7_TRAD.mec";
  fendrel::fuzz::WriteFile(file, fendrel::fuzz::Bytes(data, size));
  std::string bytes;
  if (!fendrel::platform::ReadWholeFile(file, bytes)) return 0;
  TMemTable table("tbTrad");
  table.FieldDefs() = {{"Id", ftInteger, 0, true}, {"Testi0", ftString, 200}, {"Testi1", ftString, 200}};
  table.IndexDefs() = {{"PK_O7_TRAD", "Id", ixPrimary | ixUnique}};
  table.SetIndexName("PK_O7_TRAD");
  table.Open();
  fendrel::fuzz::LoadAndWalk(table, bytes);
  return 0;
}
