// Decoding .cxf bytes for the tests, by offsets and without the library's record type, so
// that the tests check the layout itself.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fendrel::test {

// Reads the whole file, and gives an empty string when it can't be opened.
inline std::string ReadBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One 128-byte record. Each reader copies its value in native byte order and checks no bounds, so
// offset plus width must stay within the record. Offset 0 holds the marker, 4 the layer and 8 the
// type.
struct RawRecord {
  std::string bytes;
  std::int32_t I32(std::size_t offset) const {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  }
  double F64(std::size_t offset) const {
    double v;
    std::memcpy(&v, bytes.data() + offset, 8);
    return v;
  }
  std::uint8_t U8(std::size_t offset) const { return static_cast<std::uint8_t>(bytes[offset]); }
  std::int32_t Type() const { return I32(8); }
  std::int32_t Layer() const { return I32(4); }
};

// Cuts the bytes into 128-byte records; a trailing piece shorter than 128 is dropped.
inline std::vector<RawRecord> SplitRecords(const std::string &bytes) {
  std::vector<RawRecord> out;
  for (std::size_t at = 0; at + 128 <= bytes.size(); at += 128)
    out.push_back({bytes.substr(at, 128)});
  return out;
}

// Builds a zero-filled record with marker -1, the layer, the type, and the doubles from offset 12
// on, 8 bytes each. At most 14 doubles fit (12 + 8 × 14 = 124), and a 15th would write past the
// record.
inline void AppendRaw(std::string &bytes, std::int32_t layer, std::int32_t type,
                      const std::vector<double> &doubles = {}) {
  std::string r(128, '\0');
  const std::int32_t marker = -1;
  std::memcpy(r.data(), &marker, 4);
  std::memcpy(r.data() + 4, &layer, 4);
  std::memcpy(r.data() + 8, &type, 4);
  for (std::size_t i = 0; i < doubles.size(); ++i)
    std::memcpy(r.data() + 12 + 8 * i, &doubles[i], 8);
  bytes += r;
}

} // namespace fendrel::test
