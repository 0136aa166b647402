// The small value types the luminaire-data components pass: three reals for positions
// (metres) and rotations (degrees), the five values of a rotation range, texts per LCID, and
// the files an object has loaded (kept in memory so the .uld can embed them after the
// temporary folder is gone).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fendrel::platform::dialux {

struct TULDVector {
  double X = 0, Y = 0, Z = 0;
  friend bool operator==(const TULDVector &, const TULDVector &) = default;
};

// The array SetRotationRangeX/Y/Z take: enabled, minimum, maximum, step, current.
struct TULDRotationRange {
  bool Enabled = true;
  double Minimum = 0, Maximum = 0, Step = 1.0, Current = 0;
  friend bool operator==(const TULDRotationRange &, const TULDRotationRange &) = default;
};

// Texts keyed by LCID (0 neutral) in the order they were first set; setting an LCID again
// replaces its text in place.
class TULDLangTexts {
public:
  void Set(std::int32_t lcid, const std::string &text);
  // Empty when the LCID was never set.
  std::string Get(std::int32_t lcid) const;
  bool Has(std::int32_t lcid) const;
  const std::vector<std::pair<std::int32_t, std::string>> &Entries() const { return entries_; }

private:
  std::vector<std::pair<std::int32_t, std::string>> entries_;
};

// A file read by LoadModel3D, LoadFile or SetPicture: its plain name, bytes and digest. One
// object per source file and creator, shared by every object that loaded it.
struct TULDFile {
  std::string Name;   // plain file name
  std::string Source; // absolute path it was read from
  std::string Bytes;
  std::string Sha256; // lower-case hex
};
using TULDFileRef = std::shared_ptr<const TULDFile>;

} // namespace fendrel::platform::dialux
