// The palette index variables of the graphics kernel: the sixteen VGA colour indexes and the
// named index fields 1 to 59, through which the drawing code and the configuration model
// (finish codes to colours) address the kernel's palette. Start-up (InitPaletteIndexes)
// assigns them; they start with the same values, so code that only reads them needs no
// kernel start. Qt-free.
#pragma once

#include <array>
#include <cstdint>

namespace fendrel::graphics {

inline constexpr int kVgaColorCount = 16;
inline constexpr int kNamedPaletteFieldCount = 59;

namespace detail {
constexpr std::array<std::int32_t, kVgaColorCount> InitialVgaIndexes() {
  std::array<std::int32_t, kVgaColorCount> a{};
  for (int i = 0; i < kVgaColorCount; ++i)
    a[static_cast<std::size_t>(i)] = i;
  return a;
}
// Entry 0 is unused: the named fields count from 1. Fields 1..30 take 16..45, field 31 its
// own default (the first index after the named runs), fields 32..59 take 46..73.
constexpr std::array<std::int32_t, kNamedPaletteFieldCount + 1> InitialNamedIndexes() {
  std::array<std::int32_t, kNamedPaletteFieldCount + 1> a{};
  for (int k = 1; k <= 30; ++k)
    a[static_cast<std::size_t>(k)] = 15 + k;
  a[31] = 74;
  for (int k = 32; k <= kNamedPaletteFieldCount; ++k)
    a[static_cast<std::size_t>(k)] = 14 + k;
  return a;
}
} // namespace detail

// VgaColorIndex[i]: the palette index of VGA colour i (0..15).
inline std::array<std::int32_t, kVgaColorCount> VgaColorIndex = detail::InitialVgaIndexes();
// NamedPaletteIndex[k]: the palette index of named field k (1..59).
inline std::array<std::int32_t, kNamedPaletteFieldCount + 1> NamedPaletteIndex =
    detail::InitialNamedIndexes();

// Puts both back to their starting values (tests).
inline void ResetPaletteIndexes() {
  VgaColorIndex = detail::InitialVgaIndexes();
  NamedPaletteIndex = detail::InitialNamedIndexes();
}

} // namespace fendrel::graphics
