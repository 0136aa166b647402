// The memory-table targets' shared step: bytes loaded into an open table as the table cache
// loads them, then again with their checksum made right, so that the fuzzer reaches the
// reading of fields and rows behind the checksum; every row read back and saved again.
#pragma once

#include "db/MemTable.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::fuzz {

inline void LoadAndWalk(db::TMemTable &table, std::string_view bytes) {
  std::string error;
  auto walk = [&] {
    for (table.First(); !table.Eof(); table.Next())
      for (const db::TFieldDef &def : table.FieldDefs())
        (void)table.FieldByName(def.name).AsString();
    (void)table.SaveToBinary();
  };
  if (table.LoadFromBinary(bytes, error)) walk();
  if (bytes.size() < 4) return;
  std::string fixed(bytes);
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(fixed.data()),
                          static_cast<uInt>(fixed.size() - 4));
  const std::uint32_t value = static_cast<std::uint32_t>(crc);
  for (int i = 0; i < 4; ++i)
    fixed[fixed.size() - 4 + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
  if (table.LoadFromBinary(fixed, error)) walk();
}

} // namespace fendrel::fuzz
