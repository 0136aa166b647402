/*
 * Sets the lamp data. Integer and text values are stored unchecked. Every real goes through
 * RequireFinite, which throws for NaN or infinity before the member changes, so a refused call
 * keeps the earlier value.
 */
#include "platform/dialux/ULDLamp.h"

#include "platform/dialux/ULDError.h"

#include <fmt/format.h>

namespace fendrel::platform::dialux {

void TULDLamp::SetLampName(std::int32_t lcid, const std::string &text) { lampNames_.Set(lcid, text); }
void TULDLamp::SetColourName(std::int32_t lcid, const std::string &text) { colourNames_.Set(lcid, text); }
void TULDLamp::SetTechnology(std::int32_t technology) { technology_ = technology; }
void TULDLamp::SetLampType(const std::string &text) { lampType_ = text; }
void TULDLamp::SetSocket(const std::string &text) { socket_ = text; }
void TULDLamp::SetColourTemperature(std::int32_t kelvin) { colourTemperature_ = kelvin; }
void TULDLamp::SetColourRendering(std::int32_t index) { colourRendering_ = index; }
void TULDLamp::SetLampCount(std::int32_t count) { lampCount_ = count; }
// RequireFinite returns the checked value, so one call both checks and stores.
void TULDLamp::SetPower(double watts) { power_ = RequireFinite(watts, "SetPower"); }
void TULDLamp::SetSystemPower(double watts) { systemPower_ = RequireFinite(watts, "SetSystemPower"); }
void TULDLamp::SetFlux(double lumen) { flux_ = RequireFinite(lumen, "SetFlux"); }
void TULDLamp::SetCoefficient(double value) { coefficient_ = RequireFinite(value, "SetCoefficient"); }
void TULDLamp::SetEmergencyFactor(double value) {
  emergencyFactor_ = RequireFinite(value, "SetEmergencyFactor");
}

// Every pair is checked before either array is assigned, so the spectrum is replaced whole or not
// at all. Example: three wavelengths and two intensities fail with "SetSpectrum: 3 wavelengths and
// 2 intensities".
void TULDLamp::SetSpectrum(const std::vector<double> &wavelengths, const std::vector<double> &intensities) {
  if (wavelengths.empty() || wavelengths.size() != intensities.size())
    throw EULDError(fmt::format("SetSpectrum: {} wavelengths and {} intensities", wavelengths.size(),
                                intensities.size()));
  for (std::size_t i = 0; i < wavelengths.size(); ++i) {
    RequireFinite(wavelengths[i], "SetSpectrum");
    RequireFinite(intensities[i], "SetSpectrum");
  }
  wavelengths_ = wavelengths;
  intensities_ = intensities;
}

} // namespace fendrel::platform::dialux
