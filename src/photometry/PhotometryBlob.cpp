#include "photometry/PhotometryBlob.h"

#include "db/MemTable.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

namespace fendrel::photometry {

namespace {

// Ends the inflate stream on every path.
class TInflater {
public:
  TInflater() { ok_ = inflateInit(&stream_) == Z_OK; }
  ~TInflater() {
    if (ok_) inflateEnd(&stream_);
  }
  TInflater(const TInflater &) = delete;
  TInflater &operator=(const TInflater &) = delete;

  bool Ok() const { return ok_; }
  z_stream &Stream() { return stream_; }

private:
  z_stream stream_{};
  bool ok_ = false;
};

} // namespace

bool InflateSectionValues(std::span<const std::uint8_t> compressed, TSectionValuesBlock &dest) {
  if (compressed.size() > std::numeric_limits<uInt>::max()) return false;
  TInflater inflater;
  if (!inflater.Ok()) return false;
  // One byte more than the block: output that reaches it means the stream is too long.
  std::array<std::uint8_t, kSectionValuesSize + 1> out{};
  z_stream &s = inflater.Stream();
  s.next_in = const_cast<Bytef *>(compressed.data());
  s.avail_in = static_cast<uInt>(compressed.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&s, Z_FINISH);
  if (rc != Z_STREAM_END || s.total_out != kSectionValuesSize) return false;
  std::memcpy(dest.data(), out.data(), dest.size());
  return true;
}

bool ReadPhotometryBlob(db::TMemTable &curveTable, db::TMemTable &sectionTable, TSectionValuesBlock &dest) {
  try {
    bool compressed = false;
    if (db::TField build = curveTable.FindField("BuildNo"))
      compressed = build.AsInteger() > kLastRawBlobBuild;
    db::TField data = sectionTable.FindField("Dati");
    // The drivers report a blob column as a large object or as plain bytes.
    const db::TFieldType type = data ? data.DataType() : db::ftUnknown;
    const bool binary = db::IsLargeObjectType(type) || type == db::ftBytes || type == db::ftVarBytes;
    if (!binary || data.IsNull() || !data.Value().IsText()) return false;
    const std::string &bytes = data.Value().Text();
    const auto content = std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    if (compressed) return InflateSectionValues(content, dest);
    // A raw block is read as its first 2172 bytes; a shorter blob is a short read.
    if (content.size() < dest.size()) return false;
    std::copy_n(content.begin(), dest.size(), dest.begin());
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

} // namespace fendrel::photometry
