// The storage of the CONSTRAINTS entries: one block per constrained attribute among the 350
// blocks of the configuration arrays. The aggregate compiler writes entries through
// AddValueConstraint; the value-constraint checks walk them with GetNextConstraint.
#pragma once

#include <string>
#include <string_view>

namespace fendrel::config {

inline constexpr std::size_t kConstraintListLength = 250;

// Adds the entry (value number n, conditioning attribute c, value list L cut to 250
// characters) to the block of attribute a, taking the next free block for the attribute's
// first entry. False when the block has no free entry or all 350 blocks are in use.
bool AddValueConstraint(int n, int a, int c, std::string_view values);

// From position (a negative position means 1) on, the first entry of attribute a's block for
// value number n: its conditioning attribute and value list, and position set to that entry
// (a walk goes on from position + 1). False when the attribute has no block of its own or no
// entry from there names n.
bool GetNextConstraint(int n, int a, int &position, std::string &values, int &conditioningAttribute);

} // namespace fendrel::config
