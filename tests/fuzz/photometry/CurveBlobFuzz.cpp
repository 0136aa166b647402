// The section value blob of a curve row ("Dati"), the one reader of a section's value block:
// the first byte chooses the stored form (odd: a zlib stream, as BuildNo above 20020902 says;
// even: the raw block), the rest is the blob. The blob's six-byte reals are also decoded one
// by one, whatever its form.
#include "FuzzSupport.h"

#include "photometry/PhotometricData.h"
#include "photometry/PhotometryBlob.h"
#include "photometry/SixByteReal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

using namespace fendrel::photometry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  const bool compressed = data[0] & 1;
  const std::span<const std::uint8_t> blob(data + 1, size - 1);
  for (std::size_t at = 0; at + kSixByteRealSize <= blob.size(); at += kSixByteRealSize) {
    const double value = DecodeSixByteReal(blob.subspan(at).first<kSixByteRealSize>());
    std::uint8_t back[kSixByteRealSize];
    (void)EncodeSixByteReal(value, back);
  }
  TSectionValuesBlock block{};
  if (compressed) {
    if (!InflateSectionValues(blob, block)) return 0;
  } else {
    if (blob.size() < block.size()) return 0;
    std::copy_n(blob.begin(), block.size(), block.begin());
  }
  SectionValues values{};
  DecodeSectionValues(block, values);
  for (const TAnglePair &p : values)
    if (!std::isfinite(p.gamma) || !std::isfinite(p.intensity)) std::abort();
  TSectionValuesBlock again{};
  if (EncodeSectionValues(values, again) && again != block) {
    // Every decoded value encodes back; only the bytes of a zero exponent may differ.
    SectionValues round{};
    DecodeSectionValues(again, round);
    for (std::size_t j = 0; j < values.size(); ++j)
      if (round[j].gamma != values[j].gamma || round[j].intensity != values[j].intensity) std::abort();
  }
  return 0;
}
