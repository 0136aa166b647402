// The corrections a catalogue curve row can ask for, applied to a record's plane grid:
// smoothing ("Filtro"), the symmetrisation chosen by the "Ribaltamento" letter, and the
// cut-off above or below a gamma angle ("FLDF001"). The curve loader's filter step calls
// them. A record in state 0 is taken to hold planeCount planes evenly spread over 360
// degrees; one in another state 72 planes at 5 degrees.
#pragma once

#include "photometry/PhotometricData.h"

#include <string_view>

namespace fendrel::photometry {

// Smooths every plane with the opposite plane as its continuation through nadir and zenith.
// window 10 tries windows 10 down to 2 and keeps the first that moves no strong value by 10
// percent or more; any other window is used once as |window|, at most 361 (the widest whose
// continuation stays inside the opposite plane).
void SmoothCurves(int window, PhotometricRecord &record);

// True when the letter is one of A, C, D, E, F, G, H, I, L, M and the record was rebuilt by
// it; false, the record unchanged, for an empty text, "B" or anything else.
bool ApplyMirrorLetter(std::string_view letter, PhotometricRecord &record);

// angle > 0 zeroes gamma angle..180, angle < 0 zeroes gamma 0..|angle|; false (nothing done)
// for exactly 0.
bool ApplyGammaCutOff(PhotometricRecord &record, double angle);

} // namespace fendrel::photometry
