/*
 * Tests of the photometric classification. Each test builds a 24-plane record from an intensity
 * formula, classifies it for a lamp flux and checks the results: cumulative cone fluxes and the
 * flux code text, the downward fraction and its class letter, utilisation factors and class
 * digits, the G intensity class, and how degenerate input is handled. ClassifyPhotometry also
 * leaves normalising figures in the shared ClassifyState, which the G test sets directly. The
 * least-squares cubic and the small matrix helpers are tested on their own.
 */
#include "photometry/PhotometricClassification.h"
#include "photometry/LeastSquaresCubic.h"

#include "PhotometryFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace fendrel::photometry;
using fendrel::photometry::test::Lambertian;
using fendrel::photometry::test::Rad;
using fendrel::photometry::test::RecordByFormula;
using fendrel::photometry::test::TDistribution;

namespace {

// downward of 1000 lumen below the horizontal, the rest above, both Lambertian.
std::unique_ptr<PhotometricRecord> DirectIndirect(double downward) {
  // Up to 90 degrees the downward share follows a Lambertian curve. Above it the upward share
  // follows a Lambertian mirrored about the horizontal, with 180 - g measured from the zenith.
  return RecordByFormula(24, [downward](double c, double g) {
    return g <= 90 ? downward * Lambertian(c, g) : (1 - downward) * Lambertian(c, 180 - g);
  });
}

class Classification : public ::testing::Test {
protected:
};

} // namespace

TEST_F(Classification, LambertianRecord) {
  const auto r = RecordByFormula(24, Lambertian);
  TPhotometricClassification out;
  ASSERT_TRUE(ClassifyPhotometry(*r, 1000, 2000, out));
  // A Lambertian emitter of 1000 lumen holds 1000 sin^2(t) lumen inside the cone of half-angle t.
  const double cones[4] = {std::acos(0.75), std::acos(0.5), std::acos(0.25), std::acos(0.0)};
  for (int k = 0; k < 3; ++k) {
    const double s = std::sin(cones[k]);
    // Codes are percentages rounded to the nearest integer: 43.75 becomes 44, 75 stays 75, and
    // 93.75 becomes 94.
    EXPECT_EQ(out.fluxCode[k], std::nearbyint(100 * s * s)) << k;
    EXPECT_NEAR(out.coneFluxes[k], 1000 * s * s, 1.0) << k;
  }
  EXPECT_EQ(out.fluxCode[3], 100);
  EXPECT_EQ(out.fluxCode[4], 100);
  EXPECT_EQ(out.fluxCodeText, "44-75-94-100-100");
  EXPECT_EQ(out.fluxText, "nL 1.00");
  EXPECT_NEAR(out.downwardFraction, 1, 1e-12);
  EXPECT_EQ(out.classText.substr(0, 2), "A.");
  EXPECT_EQ(out.intensityClassG, "G*6");
  EXPECT_NEAR(out.efficiency, 100, 0.1);
  // The call stores the lamp flux and the second flux in the shared state as thousands of lumen:
  // 1000 gives 1 and 2000 gives 2.
  EXPECT_EQ(ClassifyState().ClassifyFluxNorm, 1);
  EXPECT_EQ(ClassifyState().secondFlux, 2);
  EXPECT_EQ(ClassifyState().ClassifyScale, 1);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_GT(out.utilisationFactors[i], 0) << i;
    EXPECT_LE(out.utilisationFactors[i], 1.2) << i;
  }
  EXPECT_GT(out.utilisationFactors[11], out.utilisationFactors[0]); // larger rooms use more light

  // Twice the lamp flux halves every normalised figure.
  TPhotometricClassification half;
  // With a lamp flux of 2000 only fluxCode[4] halves, to 50. fluxCode[0] stays 44, being a share
  // of the record's own flux.
  ClassifyPhotometry(*r, 2000, 0, half);
  EXPECT_EQ(half.fluxCode[4], 50);
  EXPECT_EQ(half.fluxCode[0], out.fluxCode[0]);
}

TEST_F(Classification, NoPlanesReadAsTwentyFour) {
  auto r = RecordByFormula(24, Lambertian);
  TPhotometricClassification with24, with0;
  ClassifyPhotometry(*r, 1000, 0, with24);
  // A plane count of 0 gives the same codes and class as 24, so zero is read as 24.
  r->planeCount = 0;
  ClassifyPhotometry(*r, 1000, 0, with0);
  EXPECT_EQ(with0.fluxCodeText, with24.fluxCodeText);
  EXPECT_EQ(with0.classText, with24.classText);
  TGammaCurve mean{}, a{}, b{};
  double maximum = 0;
  int plane = -1;
  // With a Lambertian record the plane average at the nadir is 1000/pi. a[60] is half that, as cos
  // 60 degrees is 0.5, and the maximum lies in plane 0.
  MeanIntensityCurves(*r, mean, a, b, maximum, plane);
  EXPECT_NEAR(mean[0], 1000 / std::numbers::pi, 1e-9);
  EXPECT_NEAR(a[60], 1000 / std::numbers::pi * 0.5, 1e-9); // mean of C0 and C180
  EXPECT_NEAR(maximum, 1000 / std::numbers::pi, 1e-9);
  EXPECT_EQ(plane, 0);
}

TEST_F(Classification, DownwardFractionsGiveTheLetter) {
  struct {
    double downward;
    char letter;
  } cases[] = {{0.7, 'B'}, {0.5, 'C'}, {0.25, 'D'}, {0.05, 'E'}};
  // The letter follows the downward fraction: 0.7 gives B, 0.5 C, 0.25 D and 0.05 E. Efficiency
  // stays 100 because the whole 1000 lumen is always emitted.
  for (const auto &c : cases) {
    TPhotometricClassification out;
    ClassifyPhotometry(*DirectIndirect(c.downward), 1000, 0, out);
    EXPECT_NEAR(out.downwardFraction, c.downward, 1e-4);
    ASSERT_FALSE(out.classText.empty()) << c.downward;
    EXPECT_EQ(out.classText[0], c.letter) << c.downward;
    EXPECT_NEAR(out.efficiency, 100, 0.1);
  }
}

TEST(LuminaireClassText, LettersAndDigits) {
  struct {
    double upper, lower, downward;
    const char *text;
  } cases[] = {
      {0.2, 0.2, 1.0, "A.11"},  {0.2, 0.2, 0.9, "B.11"},  {0.2, 0.2, 0.6, "C.11"},  {0.2, 0.2, 0.4, "D.11"},
      {0.2, 0.2, 0.1, "E.11"},  {0.2, 0.2, 0.0, ""},      {0.2, 0.2, 1.01, ""},     {-1, -1, 0.95, "A.00"},
      {0.5, 0.3, 0.95, "A.11"}, {0.7, 0.4, 0.95, "A.22"}, {0.9, 0.5, 0.95, "A.33"}, {1.0, 0.6, 0.95, "A.44"},
      {1.0, 0.7, 0.95, "A.54"}, {1.0, 1.0, 0.95, "A.64"}, {1.1, 1.1, 0.95, "A."},
  };
  // The letter comes from the downward fraction alone, with no text for 0 or above 1. The first
  // digit follows the lower utilisation and the second the upper: negatives give 0 and values
  // above 1 leave both digits out.
  for (const auto &c : cases)
    EXPECT_EQ(LuminaireClassText(c.upper, c.lower, c.downward), c.text)
        << c.upper << " " << c.lower << " " << c.downward;
}

// The factors behind the class digits against figures computed apart from the program, from the
// method's definition alone (class_text_reference.py beside this file prints them).
TEST_F(Classification, ClassTextFactorsMatchAnIndependentComputation) {
  // The integral of 2 pi cos^6 g sin g over the lower hemisphere is 2 pi / 7, so the factor
  // 7000/(2 pi) makes this beam 1000 lumen.
  const auto narrow = [](double g) {
    return g <= 90 ? 7000 / (2 * std::numbers::pi) * std::pow(std::cos(Rad(g)), 6) : 0.0;
  };
  const auto directIndirect = [](double share) {
    return [share](double, double g) {
      return g <= 90 ? share * Lambertian(0, g) : (1 - share) * Lambertian(0, 180 - g);
    };
  };
  struct {
    const char *name;
    TDistribution f;
    double upper, lower, downward;
    const char *text;
  } cases[] = {
      {"lambertian", Lambertian, 0.0, 0.504034351613, 1.0, "A.41"},
      {"cos^6 beam", [&](double, double g) { return narrow(g); }, 0.0, 0.789317085712, 1.0, "A.61"},
      {"uniform", [](double, double g) { return g <= 90 ? 1000 / (2 * std::numbers::pi) : 0.0; }, 0.0,
       0.325043172132, 0.991349284681, "A.21"},
      {"batwing", [](double, double g) { return g <= 90 ? 1500 / std::numbers::pi * std::sin(Rad(g)) : 0.0; },
       0.0, 0.236802884802, 0.989010989011, "A.11"},
      {"upward cos^6 beam, 5 % down",
       [&](double, double g) { return g <= 90 ? 0.05 * Lambertian(0, g) : 0.95 * narrow(180 - g); },
       0.910833840639, 0.504034347320, 0.049985535850, "E.44"},
      {"direct 0.7", directIndirect(0.7), 0.708059685562, 0.504034348385, 0.7, "B.43"},
      {"direct 0.5", directIndirect(0.5), 0.708059686278, 0.504034351613, 0.5, "C.43"},
      {"direct 0.25", directIndirect(0.25), 0.708059679315, 0.504034351613, 0.25, "D.43"},
      {"direct 0.05", directIndirect(0.05), 0.708059675049, 0.504034347320, 0.05, "E.43"},
  };
  for (const auto &c : cases) {
    TPhotometricClassification out;
    ClassifyPhotometry(*RecordByFormula(24, c.f), 1000, 0, out);
    // The cubic fits solve ill-conditioned normal equations: the two methods agree to about 1e-8.
    EXPECT_NEAR(out.upperUtilisation, c.upper, 1e-7) << c.name;
    EXPECT_NEAR(out.lowerUtilisation, c.lower, 1e-7) << c.name;
    EXPECT_NEAR(out.downwardFraction, c.downward, 1e-9) << c.name;
    EXPECT_EQ(out.classText, c.text) << c.name;
  }
}

TEST(UtilisationClasses, IntervalsOfTheBoundaryTable) {
  std::array<double, 12> f{};
  f.fill(0.0);
  f[0] = 0.55;  // between 0.562 and 0.507: class 1
  f[1] = 0.581; // exactly b1 of row 2: class 2
  f[2] = 0.8;   // above b0: none
  f[3] = 0.241; // exactly b10: none
  f[4] = 0.3;   // between b10 and b9 of row 5: class 10
  std::array<int, 12> cls{};
  UtilisationClasses(f, cls);
  EXPECT_EQ(cls[0], 1);
  EXPECT_EQ(cls[1], 2);
  EXPECT_EQ(cls[2], 0);
  EXPECT_EQ(cls[3], 0);
  EXPECT_EQ(cls[4], 10);
  EXPECT_EQ(cls[5], 0);

  std::array<double, 12> factors{};
  // With unit weights, factor 0 combines the table terms of class 1: (943 - 318 + 145 - 27)/1000 =
  // 0.743. With the text "B" every factor comes out 0.
  UtilisationFactors(factors, cls, {1, 1, 1, 1, 1}, "");
  EXPECT_NEAR(factors[0], (943 - 318 + 145 - 27) / 1000.0, 1e-12);
  UtilisationFactors(factors, cls, {1, 1, 1, 1, 1}, "B");
  for (double x : factors)
    EXPECT_EQ(x, 0);
}

TEST_F(Classification, IntensityClassG) {
  // IntensityClassG reads the flux norm from the shared state, so the test sets it directly.
  ClassifyState().ClassifyFluxNorm = 1;
  const auto band = [](double level) {
    return RecordByFormula(24, [level](double, double g) { return g >= 90 && g <= 94 ? level : 0.0; });
  };
  // Light only between 90 and 94 degrees: levels of 10.5, 0.5, 25 and 60 give G*3, G*6, G*2 and
  // G*0. With ratio 2, 21 gives the same class as 10.5 with ratio 1.
  EXPECT_EQ(IntensityClassG(*band(10.5), 1), "G*3");
  EXPECT_EQ(IntensityClassG(*band(0.5), 1), "G*6");
  EXPECT_EQ(IntensityClassG(*band(25), 1), "G*2");
  EXPECT_EQ(IntensityClassG(*band(60), 1), "G*0");
  EXPECT_EQ(IntensityClassG(*band(21), 2), "G*3");   // per 1000 lumen of the luminaire
  EXPECT_EQ(IntensityClassG(*band(10.5), 0), "G*3"); // a ratio of 0 counts as 1
  // Light only between 70 and 80 degrees, at 400, gives G*4, so directions below 90 degrees also
  // count.
  const auto wide = RecordByFormula(24, [](double, double g) { return g >= 70 && g < 80 ? 400.0 : 0.0; });
  EXPECT_EQ(IntensityClassG(*wide, 1), "G*4");
}

TEST_F(Classification, DegenerateDataGiveZerosNeverNaN) {
  // Neither zero intensity nor zero lamp flux may produce NaN or infinity; either one gives zero
  // codes, no class text and a downward fraction of 0.
  const auto dark = RecordByFormula(24, [](double, double) { return 0.0; });
  const auto lit = RecordByFormula(24, Lambertian);
  for (const auto *r : {dark.get(), lit.get()})
    for (double flux : {0.0, 1000.0}) {
      TPhotometricClassification out;
      ASSERT_TRUE(ClassifyPhotometry(*r, flux, 0, out));
      for (double v : out.fluxCode)
        EXPECT_TRUE(std::isfinite(v));
      for (double v : out.fluxRatios)
        EXPECT_TRUE(std::isfinite(v));
      for (double v : out.utilisationFactors)
        EXPECT_TRUE(std::isfinite(v));
      EXPECT_TRUE(std::isfinite(out.efficiency));
      EXPECT_TRUE(std::isfinite(out.downwardFraction));
      if (r == dark.get() || flux == 0) {
        EXPECT_EQ(out.fluxCodeText, "0-0-0-0-0");
        EXPECT_EQ(out.classText, "");
        EXPECT_EQ(out.downwardFraction, 0);
      }
    }
}

TEST(LeastSquaresCubic, FitsAndSingularSystems) {
  double a = 0, b = 0, c = 0;
  const auto y = [](double x) { return 2 * x * x * x - x * x + 3 * x; };
  // Abscissas near 40 make the normal equations ill-conditioned, hence the widening tolerances. a,
  // b and c come back as the cubic, square and linear coefficients of 2x^3 - x^2 + 3x.
  ASSERT_TRUE(LeastSquaresCubic({40, 41, 42, 43}, {y(40), y(41), y(42), y(43)}, a, b, c));
  EXPECT_NEAR(a, 2, 1e-6);
  EXPECT_NEAR(b, -1, 1e-4);
  EXPECT_NEAR(c, 3, 1e-2);
  // Equal abscissas make the system singular: the fit answers false and zeroes every coefficient.
  EXPECT_FALSE(LeastSquaresCubic({0, 0, 0, 0}, {1, 2, 3, 4}, a, b, c));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);

  TMatrix3x3 m{{{2, 0, 0}, {0, 0, 4}, {0, 1, 0}}};
  // The inverse takes 2 to 0.5, the 4 at [1][2] to 0.25 at [2][1], and the 1 at [2][1] to 1 at
  // [1][2].
  ASSERT_TRUE(GaussJordanInverse(m));
  EXPECT_DOUBLE_EQ(m[0][0], 0.5);
  EXPECT_DOUBLE_EQ(m[1][2], 1);
  EXPECT_DOUBLE_EQ(m[2][1], 0.25);
  TMatrix3x3 singular{{{1, 2, 3}, {2, 4, 6}, {1, 1, 1}}};
  // The second row is twice the first, so there is no inverse.
  EXPECT_FALSE(GaussJordanInverse(singular));
  const TMatrix4x3 d{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 0, 1}}};
  const TMatrix3x4 t = TransposeMatrix(d);
  EXPECT_EQ(t[2][1], 6);
  // t times d at [0][0] is the sum of squares of d's first column, 1+16+49+1 = 67. The vector
  // product's element 1 sums d's second column, 2+5+8+0 = 15.
  EXPECT_EQ(MultiplyMatrix3x4By4x3(t, d)[0][0], 1 + 16 + 49 + 1);
  EXPECT_EQ(MultiplyMatrixVector(t, {1, 1, 1, 1})[1], 15);
}
