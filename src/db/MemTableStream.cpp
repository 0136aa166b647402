// Saving and loading all rows of a memory table: the byte form of the table cache files.
//
//   "FNDRMEMT" | u32 version | u32 field count | per field: u32 name length, name, u8 type,
//   i32 size, u8 flags | u64 row count | per row, per field: u8 tag (0 null, 1 false, 2 true,
//   3 integer i64, 4 float f64, 5 text u32 length + bytes) | u32 CRC-32 of all bytes before it
//
// Numbers are little-endian. The checksum catches damaged files before anything is read.
#include "db/MemIndex.h"
#include "db/MemTable.h"
#include "platform/TextCodec.h"

#include <bit>
#include <cstring>
#include <zlib.h>

namespace fendrel::db {

namespace {

// These are the file's first 8 bytes; LoadFromBinary compares them before reading anything else.
constexpr char kMagic[8] = {'F', 'N', 'D', 'R', 'M', 'E', 'M', 'T'};
// LoadFromBinary refuses any other version number.
constexpr std::uint32_t kVersion = 1;

// Value tags, numbered 0 to 5 in this order. A boolean has no payload, because its value is the
// tag itself.
enum : std::uint8_t { kNull, kFalse, kTrue, kInt, kFloat, kText };

// Appends the little-endian encoding to bytes; writing never fails, the string only grows.
class TWriter {
public:
  std::string bytes;
  void U8(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  void U32(std::uint32_t v) {
    // The lowest byte goes first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
      U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
      U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // A length prefix and the raw bytes, with no terminator, so an empty text is four zero bytes.
  void Text(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    bytes.append(s);
  }
};

// Reads the same encoding from a view. Each read checks the bytes left first and returns false on
// failure, so callers only test the result.
class TReader {
public:
  explicit TReader(std::string_view b) : b_(b) {}
  bool U8(std::uint8_t &v) {
    if (pos_ + 1 > b_.size()) return false;
    v = static_cast<std::uint8_t>(b_[pos_++]);
    return true;
  }
  bool U32(std::uint32_t &v) {
    if (pos_ + 4 > b_.size()) return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool U64(std::uint64_t &v) {
    if (pos_ + 8 > b_.size()) return false;
    v = 0;
    for (int i = 0; i < 8; ++i)
      v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(b_[pos_ + i])) << (8 * i);
    pos_ += 8;
    return true;
  }
  bool Text(std::string &s) {
    std::uint32_t n = 0;
    // The length is compared with the bytes left instead of being added to pos_, so a huge stored
    // length cannot wrap the sum.
    if (!U32(n) || n > b_.size() - pos_) return false;
    s.assign(b_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  // These are the bytes not yet read; LoadFromBinary uses this count to bound the row count and to
  // require that nothing follows the rows.
  std::size_t Left() const { return b_.size() - pos_; }

private:
  std::string_view b_;
  std::size_t pos_ = 0;
};

std::uint32_t Crc(std::string_view bytes) {
  // crc32 with a null buffer returns the starting value. Each chunk then continues the running
  // CRC, so the result equals one pass over all the bytes.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GB per call.
  while (!bytes.empty()) {
    // Chunks of at most 1 GiB fit in uInt.
    auto n = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef *>(bytes.data()), n);
    bytes.remove_prefix(n);
  }
  return static_cast<std::uint32_t>(crc);
}

} // namespace

// Fields are written in fields_ order, and every row's values follow that same order;
// LoadFromBinary reads them back by position.
std::string TMemTable::SaveToBinary() const {
  TWriter w;
  w.bytes.append(kMagic, sizeof kMagic);
  w.U32(kVersion);
  w.U32(static_cast<std::uint32_t>(fields_.size()));
  for (const TFieldDef &f : fields_) {
    w.Text(f.name);
    w.U8(static_cast<std::uint8_t>(f.dataType));
    w.U32(static_cast<std::uint32_t>(f.size));
    // Flag bit 0 means required and bit 1 means read-only, so a required, writable field stores 1.
    w.U8(static_cast<std::uint8_t>((f.required ? 1 : 0) | (f.readOnly ? 2 : 0)));
  }
  w.U64(records_.size());
  for (const auto &record : records_) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const TValue &v = record->values[i];
      switch (v.GetKind()) {
      case TValue::Kind::Null:
        w.U8(kNull);
        break;
      case TValue::Kind::Boolean:
        w.U8(v.Bool() ? kTrue : kFalse);
        break;
      case TValue::Kind::Integer:
        w.U8(kInt);
        // A negative integer travels as its two's-complement bits and is cast back on load: -1 is
        // written as eight 0xFF bytes.
        w.U64(static_cast<std::uint64_t>(v.Int()));
        break;
      case TValue::Kind::Float:
        w.U8(kFloat);
        // The double's exact bits are stored, so every value reads back identical, NaN and
        // infinities included.
        w.U64(std::bit_cast<std::uint64_t>(v.Float()));
        break;
      case TValue::Kind::Text:
        w.U8(kText);
        w.Text(v.Text());
        break;
      }
    }
  }
  // The CRC covers the magic, the header and the rows, so the file's last four bytes are its
  // checksum.
  w.U32(Crc(w.bytes));
  return std::move(w.bytes);
}

// Everything is parsed into a local vector, and the table changes only after the whole file has
// passed. Any error return therefore leaves the rows, the ids and the position as they were.
bool TMemTable::LoadFromBinary(std::string_view bytes, std::string &error) {
  if (!Active()) {
    error = "the table is closed";
    return false;
  }
  // 28 bytes is the smallest file: magic 8, version 4, field count 4, row count 8 and CRC 4, which
  // is a table with zero fields and zero rows.
  if (bytes.size() < sizeof kMagic + 4 + 4 + 8 + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a table cache file";
    return false;
  }
  // The stored CRC is checked before any parsing, so a damaged file fails with the checksum
  // message rather than a parsing error.
  std::string_view body = bytes.substr(0, bytes.size() - 4);
  TReader tail(bytes.substr(bytes.size() - 4));
  std::uint32_t storedCrc = 0;
  tail.U32(storedCrc);
  if (Crc(body) != storedCrc) {
    error = "checksum mismatch (damaged file)";
    return false;
  }
  TReader r(body.substr(sizeof kMagic));
  std::uint32_t version = 0, fieldCount = 0;
  if (!r.U32(version) || version != kVersion) {
    error = "unknown format version " + std::to_string(version);
    return false;
  }
  if (!r.U32(fieldCount) || fieldCount != fields_.size()) {
    error = "the file's fields do not match the table";
    return false;
  }
  for (std::size_t i = 0; i < fieldCount; ++i) {
    std::string name;
    std::uint8_t type = 0, flags = 0;
    std::uint32_t size = 0;
    if (!r.Text(name) || !r.U8(type) || !r.U32(size) || !r.U8(flags)) {
      error = "truncated field definitions";
      return false;
    }
    // Only two things must match the table's field at the same position: the name, ignoring letter
    // case, and the storage kind. The stored size and flags are read but not compared, and any
    // type with the same storage kind passes.
    if (!platform::EqualsNoCase(name, fields_[i].name) ||
        StorageKindOf(static_cast<TFieldType>(type)) != StorageKindOf(fields_[i].dataType)) {
      error = "the file's fields do not match the table (field " + name + ")";
      return false;
    }
  }
  std::uint64_t rowCount = 0;
  // Each value takes at least its tag byte, so a row needs at least fieldCount bytes. With 100
  // bytes left and 3 fields, at most 33 rows are accepted; this also bounds the reserve below.
  if (!r.U64(rowCount) || (fieldCount > 0 && rowCount > r.Left() / fieldCount)) {
    error = "bad row count";
    return false;
  }
  std::vector<std::unique_ptr<TMemRecord>> rows;
  rows.reserve(static_cast<std::size_t>(rowCount));
  for (std::uint64_t n = 0; n < rowCount; ++n) {
    auto record = std::make_unique<TMemRecord>();
    // Ids are renumbered 1..rowCount in file order, since the file stores no ids.
    record->id = n + 1;
    record->values = std::make_unique<TValue[]>(fieldCount);
    for (std::size_t i = 0; i < fieldCount; ++i) {
      std::uint8_t tag = 0;
      if (!r.U8(tag)) {
        error = "truncated rows";
        return false;
      }
      TStorageKind kind = StorageKindOf(fields_[i].dataType);
      bool fits = true;
      // The tag must suit the field's storage kind, and text is accepted for both a Text and a
      // Bytes field. An unknown tag, or a payload cut short, fails the load with the 1-based row
      // number.
      switch (tag) {
      // A null is accepted for any field and leaves the value default-constructed.
      case kNull:
        break;
      case kFalse:
      case kTrue:
        fits = kind == TStorageKind::Boolean;
        record->values[i] = TValue(tag == kTrue);
        break;
      case kInt: {
        std::uint64_t v = 0;
        if (!r.U64(v)) fits = false;
        fits = fits && kind == TStorageKind::Integer;
        record->values[i] = TValue(static_cast<std::int64_t>(v));
        break;
      }
      case kFloat: {
        std::uint64_t v = 0;
        if (!r.U64(v)) fits = false;
        fits = fits && kind == TStorageKind::Float;
        record->values[i] = TValue(std::bit_cast<double>(v));
        break;
      }
      case kText: {
        std::string s;
        if (!r.Text(s)) fits = false;
        fits = fits && (kind == TStorageKind::Text || kind == TStorageKind::Bytes);
        record->values[i] = TValue(std::move(s));
        break;
      }
      default:
        fits = false;
      }
      if (!fits) {
        error = "bad value in row " + std::to_string(n + 1);
        return false;
      }
    }
    rows.push_back(std::move(record));
  }
  // Trailing bytes mean the row count does not match the data, so the file is refused.
  if (r.Left() != 0) {
    error = "unexpected bytes after the rows";
    return false;
  }
  CheckBrowseMode();
  // The next record created gets the id after the last loaded one: 5 loaded rows give nextId_ 6.
  records_ = std::move(rows);
  nextId_ = records_.size() + 1;
  MarkAllIndexesDirty();
  // cur_ is cleared after the assignment above has released the old rows. The position then moves
  // to the first loaded row, and the change is announced.
  cur_ = nullptr;
  MoveToFirstSilently();
  DataEvent(TDataEvent::DataSetChange);
  NotifyDetails();
  return true;
}

} // namespace fendrel::db
