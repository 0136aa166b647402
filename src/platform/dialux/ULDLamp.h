// The lamp of one light-emitting object (GetLamp(0)): the lamp data the export's data-item
// tree gives it. Integer settings are stored as given; reads return the values last set.
#pragma once

#include "platform/dialux/ULDTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fendrel::platform::dialux {

class TULDLamp {
public:
  void SetLampName(std::int32_t lcid, const std::string &text);
  void SetColourName(std::int32_t lcid, const std::string &text);
  void SetTechnology(std::int32_t technology); // 1 LED, 2 other
  void SetLampType(const std::string &text);
  void SetSocket(const std::string &text);
  void SetColourTemperature(std::int32_t kelvin);
  void SetColourRendering(std::int32_t index);
  void SetLampCount(std::int32_t count);
  // Reals must be finite.
  void SetPower(double watts);
  void SetSystemPower(double watts);
  void SetFlux(double lumen);
  void SetCoefficient(double value);
  void SetEmergencyFactor(double value);
  // Both arrays of the same, non-zero length, every value finite.
  void SetSpectrum(const std::vector<double> &wavelengths, const std::vector<double> &intensities);

  // Reads: the values last set; nullopt (or empty) when never set.
  const TULDLangTexts &LampNames() const { return lampNames_; }
  const TULDLangTexts &ColourNames() const { return colourNames_; }
  std::optional<std::int32_t> Technology() const { return technology_; }
  std::optional<std::string> LampType() const { return lampType_; }
  std::optional<std::string> Socket() const { return socket_; }
  std::optional<std::int32_t> ColourTemperature() const { return colourTemperature_; }
  std::optional<std::int32_t> ColourRendering() const { return colourRendering_; }
  std::optional<std::int32_t> LampCount() const { return lampCount_; }
  std::optional<double> Power() const { return power_; }
  std::optional<double> SystemPower() const { return systemPower_; }
  std::optional<double> Flux() const { return flux_; }
  std::optional<double> Coefficient() const { return coefficient_; }
  std::optional<double> EmergencyFactor() const { return emergencyFactor_; }
  const std::vector<double> &SpectrumWavelengths() const { return wavelengths_; }
  const std::vector<double> &SpectrumIntensities() const { return intensities_; }

private:
  TULDLangTexts lampNames_, colourNames_;
  std::optional<std::int32_t> technology_, colourTemperature_, colourRendering_, lampCount_;
  std::optional<std::string> lampType_, socket_;
  std::optional<double> power_, systemPower_, flux_, coefficient_, emergencyFactor_;
  std::vector<double> wavelengths_, intensities_;
};

} // namespace fendrel::platform::dialux
