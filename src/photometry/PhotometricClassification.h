// The classification the EULUMDAT writer puts into every photometric file, computed from a
// record's intensity grid alone: mean intensity curves, the CIE flux code of the five cones,
// twelve utilisation factors and their classes, the class text (a letter and two digits),
// the G* intensity class and the light output ratio.
//
// The normalisation (lamp flux / 1000, a scale) is unit state kept between calls, reached
// through ClassifyState() so tests can reset it. Nothing fails: degenerate data give zeros.
#pragma once

#include "photometry/PhotometricData.h"

#include <array>
#include <string>
#include <string_view>

namespace fendrel::photometry {

struct TClassifyState {
  double ClassifyFluxNorm = 0; // lamp flux of the last classification / 1000
  double ClassifyScale = 0;    // 1 once a classification has run
  double secondFlux = 0;       // the second flux / 1000, kept and not used
};

TClassifyState &ClassifyState();
void ResetClassifyState();

using TGammaCurve = std::array<double, kGammaValues>;

struct TPhotometricClassification {
  double efficiency = 0;       // light output ratio in percent
  double downwardFraction = 0; // F(90) / F(180) of the mean curve
  std::string intensityClassG; // "G*0" .. "G*6"
  std::array<double, 12> utilisationFactors{};
  std::array<int, 12> utilisationClasses{};
  std::string classText; // letter, ".", two digits; empty without a letter
  std::array<double, 5> fluxCode{};
  std::array<double, 5> fluxRatios{};
  std::array<double, 5> coneFluxes{};
  double upperUtilisation = 0;
  double lowerUtilisation = 0;
  std::string fluxCodeText; // "N1-N2-N3-N4-N5"
  std::string fluxText;     // "nL " and r5 with two decimals, a point as separator
};

// Always true.
bool ClassifyPhotometry(const PhotometricRecord &record, double lampFlux, double secondFlux,
                        TPhotometricClassification &out);

// The mean curve over planeCount planes (24 when 0), and the means of the C0/C180 and the
// C90/C270 planes, in candela per 1000 lumen; the largest value and its plane index.
void MeanIntensityCurves(const PhotometricRecord &record, TGammaCurve &mean, TGammaCurve &c0c180,
                         TGammaCurve &c90c270, double &maximum, int &maximumPlane);

struct TZonalFlux {
  std::array<double, 5> coneFluxes{}; // F1..F5
  std::array<double, 5> ratios{};     // r1..r5
  std::array<double, 5> fluxCode{};   // N1..N5
  std::string fluxCodeText;
  std::string fluxText;
};

// typeLetter "B" zeroes the four inner cones.
void ZonalFluxCode(const TGammaCurve &curve, std::string_view typeLetter, TZonalFlux &out);

// The lower and upper factors behind the class digits and the downward fraction, each at
// least 0.
void UtilisationAtRoomIndex(const TGammaCurve &mean, double &upper, double &lower, double &downwardFraction);

std::string LuminaireClassText(double upper, double lower, double downwardFraction);

// typeLetter "B" gives twelve zeros.
void UtilisationFactors(std::array<double, 12> &factors, std::array<int, 12> &classes,
                        const std::array<double, 5> &ratios, std::string_view typeLetter);
void UtilisationClasses(const std::array<double, 12> &factors, std::array<int, 12> &classes);

// lightOutputRatio 0 counts as 1.
std::string IntensityClassG(const PhotometricRecord &record, double lightOutputRatio);

} // namespace fendrel::photometry
