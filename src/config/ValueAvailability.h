// The value-availability pass: which values of each enabled attribute the rules admit (the
// value-state flags the value list shows), moving a current value that is no longer admitted
// to the first admitted one and putting disabled attributes to "N_A". The generation loop
// runs it once per pass.
#pragma once

#include <string_view>

namespace fendrel::config {

// Restarts after a forced change stop once this many passes have run.
inline constexpr int kMaxAvailabilityPasses = 50;

void EvaluateValueAvailability();
// Passes (the first run plus its restarts) of the last EvaluateValueAvailability.
int LastAvailabilityPasses();
// SetAttributeValue for a positive attribute number.
void TrySetAttributeValue(int attribute, std::string_view value);

} // namespace fendrel::config
