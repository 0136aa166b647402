// The palette index variables of the graphics kernel: the sixteen VGA colour indexes and the
// named colour fields 1..59, plus the black and white indexes that the colour swap on paper
// and the compiled-drawing writer use. They start with the values InitPaletteIndexes gives,
// so code that turns colour codes into palette colours (the configuration model, the
// compiled-drawing writer, tests) works without a kernel start. Qt-free.
#pragma once

#include <array>

namespace fendrel::graphics {

inline constexpr int GrPaletteSize = 80;
inline constexpr int GrNamedIndexCount = 59;
// Field 31 receives no colour of its own; it starts at the first palette entry past the two
// tables of named colours, which the palette leaves black.
inline constexpr int GrNamedIndex31Default = 74;

namespace detail {
constexpr std::array<int, 16> VgaIndexStart() {
  std::array<int, 16> a{};
  for (int i = 0; i < 16; ++i)
    a[i] = i;
  return a;
}
// Named fields are 1-based; entry 0 is unused.
constexpr std::array<int, GrNamedIndexCount + 1> NamedIndexStart() {
  std::array<int, GrNamedIndexCount + 1> a{};
  for (int n = 1; n <= 30; ++n)
    a[n] = 15 + n; // 16..45
  a[31] = GrNamedIndex31Default;
  for (int n = 32; n <= GrNamedIndexCount; ++n)
    a[n] = 14 + n; // 46..73
  return a;
}
} // namespace detail

// VGA colour indexes 0..15.
inline std::array<int, 16> GrVgaIndex = detail::VgaIndexStart();
// Named colour fields 1..59 (index 0 unused).
inline std::array<int, GrNamedIndexCount + 1> GrNamedIndex = detail::NamedIndexStart();
// The black and white indexes exchanged on paper and bitmaps.
inline int GrBlackIndex = 0;
inline int GrWhiteIndex = 7;
// Two further indexes that start-up sets (the last palette entry and index 19).
inline int GrLastIndex = 79;
inline int GrFurtherIndex = 19;
// Number of colours of the kernel's palette.
inline int GrColorCount = GrPaletteSize;

// Gives every index variable its starting value again.
inline void InitPaletteIndexes() {
  GrVgaIndex = detail::VgaIndexStart();
  GrNamedIndex = detail::NamedIndexStart();
  GrBlackIndex = 0;
  GrWhiteIndex = 7;
  GrLastIndex = 79;
  GrColorCount = GrPaletteSize;
  GrFurtherIndex = 19;
}

} // namespace fendrel::graphics
