/*
 * Tests the six-byte real codec. Hand-worked byte patterns must decode to their values and encode
 * back to the same bytes. 20000 random values must survive a round trip within one unit of the
 * 39-bit fraction, and their decoded values must re-encode unchanged. Values the format cannot
 * hold must fail and leave zeroed bytes. Blocks of gamma/intensity pairs are laid out at
 * twelve-byte steps, and a value that fails to encode decodes as 0.
 */
#include "photometry/SixByteReal.h"
#include "photometry/PhotometricData.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

using namespace fendrel::photometry;

namespace {

using TBytes = std::array<std::uint8_t, 6>;

struct TCodecCase {
  double value;
  TBytes bytes;
};

// Worked out by hand from sign * (1 + m / 2^39) * 2^(e - 129).
const TCodecCase kCodecCases[] = {
    {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}}, {-1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
    {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}}, {180.0, {0x88, 0x00, 0x00, 0x00, 0x00, 0x34}},
    {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

} // namespace

TEST(SixByteReal, DecodesAndEncodesTheHandWorkedBytes) {
  for (const auto &c : kCodecCases) {
    SCOPED_TRACE(c.value);
    // Every other case is exactly representable, so it is compared for equality.
    if (c.value == 0.1)
      EXPECT_NEAR(DecodeSixByteReal(c.bytes), 0.1, 1e-13); // 0.1 has no exact binary form
    else
      EXPECT_EQ(DecodeSixByteReal(c.bytes), c.value);
    TBytes out{};
    EXPECT_TRUE(EncodeSixByteReal(c.value, out));
    EXPECT_EQ(out, c.bytes);
  }
}

TEST(SixByteReal, RandomValuesRoundTripWithin39BitsAndDecodedValuesExactly) {
  // The fixed seed makes any failing value repeatable.
  std::mt19937_64 gen(20020903);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-100, 100);
  for (int i = 0; i < 20000; ++i) {
    // The magnitude is below 1 times 2^e with e in -100..100, so every value stays inside the
    // format's range.
    const double v = std::ldexp(mantissa(gen), exponent(gen));
    TBytes b{};
    ASSERT_TRUE(EncodeSixByteReal(v, b));
    const double back = DecodeSixByteReal(b);
    // The bound |v| * 2^-39 is one unit in the last place of a 39-bit fraction.
    ASSERT_LE(std::fabs(back - v), std::fabs(v) * std::ldexp(1.0, -39)) << v;
    TBytes again{};
    // A decoded value is exactly representable, so encoding it again must give the same bytes.
    ASSERT_TRUE(EncodeSixByteReal(back, again));
    ASSERT_EQ(again, b) << v;
  }
}

TEST(SixByteReal, ReportsValuesItCannotRepresent) {
  const double cases[] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                          1e39, -1e39, 1e-40};
  for (double v : cases) {
    // The bytes start nonzero so the check shows that a failed encode clears them.
    TBytes b{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(EncodeSixByteReal(v, b)) << v;
    EXPECT_EQ(b, TBytes{}) << v;
  }
  // The largest exponent with a mantissa that rounds up overflows.
  TBytes b{};
  // By the formula above, 1.5 * 2^126 needs e - 129 = 126, so e = 255, the largest exponent byte.
  EXPECT_TRUE(EncodeSixByteReal(std::ldexp(1.5, 126), b));
  EXPECT_EQ(b[0], 255);
  // 2 - 2^-45 has more fraction bits than the 39 kept, and it rounds up to 2.0, whose exponent
  // byte would be 256.
  EXPECT_FALSE(EncodeSixByteReal(std::ldexp(2.0 - std::ldexp(1.0, -45), 126), b));
}

TEST(SixByteReal, ValueBlocksHoldPairsAtTwelveByteSteps) {
  SectionValues values{};
  values[0] = {0, 1.0};
  values[1] = {180, -1.0};
  TSectionValuesBlock block{};
  EXPECT_TRUE(EncodeSectionValues(values, block));
  // Pair i starts at byte 12 * i, with gamma in its first six bytes and intensity in the next six.
  // The first byte of each value is its exponent byte, and its sixth byte carries the sign.
  EXPECT_EQ(block[6], 0x81);  // intensity of pair 0
  EXPECT_EQ(block[12], 0x88); // gamma of pair 1
  EXPECT_EQ(block[17], 0x34);
  EXPECT_EQ(block[23], 0x80); // sign of pair 1's intensity
  SectionValues back{};
  DecodeSectionValues(block, back);
  EXPECT_EQ(back[1].gamma, 180);
  EXPECT_EQ(back[1].intensity, -1);
  // One unencodable intensity makes the whole block report failure.
  values[2].intensity = 1e300;
  EXPECT_FALSE(EncodeSectionValues(values, block));
  // The failed value decodes as 0, while the pairs around it are still written.
  DecodeSectionValues(block, back);
  EXPECT_EQ(back[2].intensity, 0);
  EXPECT_EQ(back[1].gamma, 180);
}
