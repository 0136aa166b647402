// The check LoadFile makes on a photometric file before a light-emitting object takes it: an
// EULUMDAT text whose header numbers (symmetry, C-planes, gamma angles, lamp sets) agree with
// the count of angles and intensity values that follow. It reads outside input, so it never
// trusts a number before checking its range.
#pragma once

#include <string>
#include <string_view>

namespace fendrel::platform::dialux {

// The number of intensity values an EULUMDAT file holds for its symmetry (0..4), C-plane and
// gamma-angle counts; -1 for a symmetry outside 0..4.
long EulumdatValueCount(int symmetry, long planes, long gammaAngles);

// True when bytes are an EULUMDAT text whose counts agree; otherwise false and message says
// what disagrees (without the file name).
bool CheckEulumdat(std::string_view bytes, std::string &message);

} // namespace fendrel::platform::dialux
