/*
 * Tests the reading of one block of section values from the "Dati" field of a section row. The
 * curve row's BuildNo decides how the bytes are read: up to 20020902 the bytes are raw, and any
 * later build is a zlib stream to inflate. The result must fill the block exactly. Null, short,
 * non-blob and unreadable fields fail, as do closed tables and a table without a current row. The
 * helpers make patterned bytes, compress them with zlib and build one-row in-memory tables.
 */
#include "photometry/PhotometryBlob.h"
#include "db/MemTable.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>

using namespace fendrel;
using namespace fendrel::photometry;

namespace {

// Byte i is (7 i + 3) mod 256, so byte 0 is 3 and byte 1 is 10; a shifted or cut block cannot
// compare equal to the original.
std::string BlockBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return bytes;
}

// compressBound gives the worst-case length, compress2 writes the real length back into size, and
// the resize trims the string to it.
std::string Compress(const std::string &raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                      reinterpret_cast<const Bytef *>(raw.data()), static_cast<uLong>(raw.size()),
                      Z_BEST_COMPRESSION),
            Z_OK);
  out.resize(size);
  return out;
}

// A curve row with "BuildNo" (or none) and a section row with "Dati" of the given type.
struct TBlobTables {
  db::TMemTable curves{"CURVE"};
  db::TMemTable sections{"SEZIONI"};

  // A missing build leaves out the BuildNo column entirely, a missing data value leaves Dati null,
  // and dataType lets a test make Dati a non-blob field.
  TBlobTables(std::optional<std::int64_t> build, const std::optional<std::string> &data,
              db::TFieldType dataType = db::ftBlob) {
    curves.FieldDefs() = {{"Id", db::ftInteger}};
    if (build) curves.FieldDefs().push_back({"BuildNo", db::ftInteger});
    curves.Open();
    curves.Append();
    curves.FieldByName("Id").SetValue(1);
    if (build) curves.FieldByName("BuildNo").SetValue(static_cast<long long>(*build));
    curves.Post();
    sections.FieldDefs() = {{"Id", db::ftInteger}, {"Dati", dataType}};
    sections.Open();
    sections.Append();
    sections.FieldByName("Id").SetValue(1);
    if (data) sections.FieldByName("Dati").SetValue(db::TValue(*data));
    sections.Post();
  }
};

} // namespace

// The case with "xyz" appended shows that bytes past the block are ignored when read raw.
TEST(PhotometryBlob, BuildNumberChoosesRawOrCompressed) {
  const std::string raw = BlockBytes(kSectionValuesSize);
  const std::string packed = Compress(raw);
  struct {
    std::optional<std::int64_t> build;
    std::string data;
    bool ok;
  } cases[] = {
      {20020902, raw, true},     // the last raw build
      {20020903, packed, true},  // any later build is inflated
      {20020903, raw, false},    // raw bytes are no zlib stream
      {20020902, packed, false}, // a stream read raw is short
      {std::nullopt, raw, true}, // no build number: raw
      {20020902, raw + "xyz", true},
  };
  for (const auto &c : cases) {
    TBlobTables t(c.build, c.data);
    // The destination is zeroed for each case, and on success the whole block must equal the raw
    // bytes.
    TSectionValuesBlock dest{};
    EXPECT_EQ(ReadPhotometryBlob(t.curves, t.sections, dest), c.ok)
        << c.build.value_or(0) << " " << c.data.size();
    if (c.ok) {
      EXPECT_EQ(std::string(dest.begin(), dest.end()), raw);
    }
  }
}

// A stream that inflates to any size other than the block size fails, from empty to far larger.
TEST(PhotometryBlob, StreamsOfAnyOtherSizeAreRefused) {
  for (std::size_t size : {std::size_t{2171}, std::size_t{2173}, std::size_t{0}, std::size_t{100000}}) {
    TBlobTables t(20030101, Compress(BlockBytes(size)));
    TSectionValuesBlock dest{};
    EXPECT_FALSE(ReadPhotometryBlob(t.curves, t.sections, dest)) << size;
  }
  const std::string packed = Compress(BlockBytes(kSectionValuesSize));
  TSectionValuesBlock dest{};
  const auto bytes = [](const std::string &s) {
    return std::span(reinterpret_cast<const std::uint8_t *>(s.data()), s.size());
  };
  EXPECT_TRUE(InflateSectionValues(bytes(packed), dest));
  // Cutting 5 bytes removes the stream's end, including zlib's 4-byte Adler-32 trailer. A flipped
  // middle byte and empty input must fail as well.
  EXPECT_FALSE(InflateSectionValues(bytes(packed.substr(0, packed.size() - 5)), dest)); // truncated
  std::string damaged = packed;
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
  EXPECT_FALSE(InflateSectionValues(bytes(damaged), dest));
  EXPECT_FALSE(InflateSectionValues({}, dest));
}

TEST(PhotometryBlob, MissingNullOrNonBlobFieldsAreRefused) {
  const std::string raw = BlockBytes(kSectionValuesSize);
  TSectionValuesBlock dest{};
  {
    TBlobTables t(20020902, std::nullopt); // null
    EXPECT_FALSE(ReadPhotometryBlob(t.curves, t.sections, dest));
  }
  {
    TBlobTables t(20020902, raw.substr(0, 2171)); // short read
    EXPECT_FALSE(ReadPhotometryBlob(t.curves, t.sections, dest));
  }
  {
    TBlobTables t(20020902, std::string("12"), db::ftInteger); // not a blob
    EXPECT_FALSE(ReadPhotometryBlob(t.curves, t.sections, dest));
  }
  {
    // Default-constructed tables are closed and have no fields, so no BuildNo or Dati can be
    // found.
    db::TMemTable curves, sections; // closed tables, no fields
    EXPECT_FALSE(ReadPhotometryBlob(curves, sections, dest));
  }
  {
    // Deleting the only row leaves the table with no current record to read.
    TBlobTables t(20020902, raw);
    t.sections.First();
    t.sections.Delete(); // no current row
    EXPECT_FALSE(ReadPhotometryBlob(t.curves, t.sections, dest));
  }
}
