// The graphics kernel's application-wide records: GrState (the current output target, the
// world window and the texts start-up stores in it) and GrEnvironment (device metrics).
// Start-up allocates both once; the drawing code reads them through GrCurrentState().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fendrel::graphics {

enum GrOutputTarget : std::uint8_t { GrScreen = 0, GrPrinter = 1, GrBitmap = 2 };

struct TGrState {
  std::uint8_t target = GrScreen;
  std::uint8_t printFlag1 = 0;
  std::uint8_t printFlag2 = 0;

  // Texts written at start-up, each cut to its maximum length.
  std::string productTitle;       // 80
  std::string applicationName;    // 20
  std::string iniFileName;        // 80
  std::string decimalSeparator;   // 20
  std::string thousandsSeparator; // 20
  std::string logFileName;        // 80
  bool logNamedAfterApplication = false;

  // The two fields start-up zeroes.
  std::int32_t messageDepth = 0;
  std::int32_t rubberBandPen = 0;
};

struct TGrEnvironment {
  std::int32_t pageLeft = 0, pageTop = 0, pageRight = 0, pageBottom = 0;
};

// Allocates GrState and GrEnvironment once; false when they existed already.
bool AllocateGraphicsState();
// Releases both (tests).
void ResetGraphicsState();
TGrState* GrCurrentState();
TGrEnvironment* GrCurrentEnvironment();

// Stores a text cut to max characters (never splitting a character).
void GrStoreText(std::string& field, const std::string& value, std::size_t maxChars);

// Splits a path into its folder with the trailing separator, its name without extension and
// its extension with the dot. Both '/' and '\' separate.
void SplitFileName(const std::string& path, std::string& dir, std::string& name, std::string& ext);

// Allocates size bytes into p; when nothing is obtained it shows texts 711 three times and
// then 621 in the self-closing prompt. Returns true in both cases, as the system does.
bool SafeGetMem(void*& p, std::size_t size);
// Frees p when it is set and clears it.
void SafeFreeMem(void*& p);

} // namespace fendrel::graphics
