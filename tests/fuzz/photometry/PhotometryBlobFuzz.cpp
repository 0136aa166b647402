// A section's value block from the catalogue: the input inflated as a compressed blob and,
// when it has the block's size, taken as a raw one; every block that results is decoded into
// its section values and encoded back, and the input's six-byte reals are decoded one by one.
#include "photometry/PhotometricData.h"
#include "photometry/PhotometryBlob.h"
#include "photometry/SixByteReal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

using namespace fendrel::photometry;

namespace {

void DecodeBlock(const TSectionValuesBlock &block) {
  const auto values = std::make_unique<SectionValues>();
  DecodeSectionValues(block, *values);
  const auto again = std::make_unique<TSectionValuesBlock>();
  (void)EncodeSectionValues(*values, *again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const auto block = std::make_unique<TSectionValuesBlock>();
  if (InflateSectionValues(input, *block)) DecodeBlock(*block);
  if (size >= static_cast<std::size_t>(kSectionValuesSize)) {
    std::copy_n(data, kSectionValuesSize, block->begin());
    DecodeBlock(*block);
  }
  for (std::size_t at = 0; at + kSixByteRealSize <= size; at += kSixByteRealSize) {
    const double value =
        DecodeSixByteReal(std::span<const std::uint8_t, kSixByteRealSize>(data + at, kSixByteRealSize));
    std::uint8_t back[kSixByteRealSize];
    (void)EncodeSixByteReal(value, back);
  }
  return 0;
}
