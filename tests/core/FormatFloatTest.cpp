/*
 * Checks FormatFloat number pictures. "0" always prints a digit and "#" prints one only when
 * needed, with "," for grouping. Values that are exactly half in decimal round away from zero,
 * even 1.005 and 2.675, whose doubles lie just below the half. Semicolon sections give separate
 * forms for positive, negative and zero values, and "E"/"e" parts give exponents. Quoted text,
 * separators chosen by the caller, and the names printed for infinity and NaN are covered as well.
 */
#include "core/FormatFloat.h"

#include <gtest/gtest.h>

#include <limits>

namespace fendrel::core {
namespace {

// The input shape shared by both tables of cases.
struct TFormatCase {
  const char *picture;
  double value;
  const char *expected;
};

TEST(FormatFloatTest, PicturesAsTheListingsUseThem) {
  const TFormatCase cases[] = {
      {"#0.#", 600, "600"},
      {"#0.#", 600.25, "600.3"},
      {"#0.#", 4800.04, "4800"},
      {"#0.#", 0, "0"},
      {"#0.#", 0.04, "0"},
      {"#0.#", -0.04, "0"},
      {"#0.#", -12.35, "-12.4"},
      {"#0.#", 9.96, "10"},
      {"#0.#", 0.5, "0.5"},
      {"#0.00", 1.005, "1.01"},
      {"#0.00", 3, "3.00"},
      {"0000", 12, "0012"},
      {"#,##0.0", 1234567.89, "1,234,567.9"},
      {"#", 0.4, "0"},
      {"#0", 2.5, "3"},
      {"#0", -2.5, "-3"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected) << c.picture << " " << c.value;
}

TEST(FormatFloatTest, SeparatorsAreTheCallers) {
  EXPECT_EQ(FormatFloat("#0.#", 12.25, ","), "12,3");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, ",", "."), "1.234,50");
}

TEST(FormatFloatTest, ValuesWithoutANumberPrintTheirName) {
  EXPECT_EQ(FormatFloat("#0.#", std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FormatFloat("#0.#", -std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(FormatFloat("#0.#", std::numeric_limits<double>::quiet_NaN()), "NAN");
}

} // namespace
} // namespace fendrel::core

namespace fendrel::core {
namespace {

// The negative section prints the absolute value in its own form, and an empty negative section
// falls back to the first section with a minus sign. The zero section is used when the value
// rounds to zero under the first section, as 0.01 does with "0.0". Rounding 9.999 to "1.00" moves
// the exponent up to 01. "e-" shows a sign only for negative exponents, and integer digits beyond
// the placeholders are always printed.
TEST(FormatFloatTest, SectionsExponentsAndQuotedText) {
  const TFormatCase cases[] = {
      {"0.00", 2.675, "2.68"},
      {"0.00;(0.00)", -2.5, "(2.50)"},
      {"0.00;(0.00);\"zero\"", 0, "zero"},
      {"0.00;;\"zero\"", -1.25, "-1.25"},
      {"0.0;-0.0;\"none\"", 0.01, "none"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.0e-0", 0.00012, "1.2e-4"},
      {"00.0E+0", 1234.5, "12.3E+2"},
      {"0.00E+00", 9.999, "1.00E+01"},
      {"\"L=\"0\" mm\"", 1200, "L=1200 mm"},
      {"'#'0", 7, "#7"},
      {"##0.##", 0.5, "0.5"},
      {"####0", 12345678, "12345678"},
      {"00", 5, "05"},
      {"00", 600, "600"},
      {"#,##0", -1234567, "-1,234,567"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected) << c.picture << " " << c.value;
}

} // namespace
} // namespace fendrel::core
