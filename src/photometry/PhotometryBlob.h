// Reading one section's value block from the catalogue: the row of the curve table says by
// its "BuildNo" whether the section row's blob "Dati" is stored raw (build 20020902 and
// older) or as a zlib stream. The curve loaders call ReadPhotometryBlob for every section
// row; InflateSectionValues is the part that reads untrusted bytes, also driven by its fuzz
// target.
#pragma once

#include "photometry/PhotometricData.h"

#include <cstdint>
#include <span>

namespace fendrel::db {
class TMemTable;
}

namespace fendrel::photometry {

// Blobs of curves built after this build number are compressed.
constexpr std::int64_t kLastRawBlobBuild = 20020902;

// Inflates a zlib stream that must give exactly the 2172 bytes of a value block. Inflating
// stops as soon as the output would pass that size, so a damaged stream never grows a
// buffer; false for a corrupt, truncated, short or oversized stream (dest may then hold part
// of the output).
bool InflateSectionValues(std::span<const std::uint8_t> compressed, TSectionValuesBlock &dest);

// Fills dest from the current rows: "BuildNo" of the curve table, "Dati" of the section
// table. False when "Dati" is missing, neither a blob nor bytes, or null, when a raw blob is shorter than
// 2172 bytes (a longer one gives its first 2172) or a compressed one does not inflate to exactly 2172 bytes;
// dest is then partly or wholly unwritten. Never raises.
bool ReadPhotometryBlob(db::TMemTable &curveTable, db::TMemTable &sectionTable, TSectionValuesBlock &dest);

} // namespace fendrel::photometry
