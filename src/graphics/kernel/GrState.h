// The graphics kernel's application-wide records: GrState (the current output target, the
// canvases bound to each target, the world window with its factors, the pen, brush, text and
// font state, the palettes) and GrEnvironment (device metrics and the printer page). Start-up
// allocates both once; the drawing code reads them through GrCurrentState(). Beside them sit
// the display globals that start-up sets (card type, colour count, screen size). Qt-free
// apart from the weak reference to a bound control.
#pragma once

#include "graphics/kernel/GrControl.h"

#include <QPointer>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace fendrel::graphics {

enum GrOutputTarget : std::uint8_t { GrScreen = 0, GrPrinter = 1, GrBitmap = 2 };

// A platform pen description: style (0 solid .. 4 dash-dot-dot), width and colour.
struct TGrLogPen {
  int style = 0;
  int width = 1;
  std::int32_t color = 0;
};

// One palette entry with its flags (PC_RESERVED).
struct TGrPaletteEntry {
  std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
};
inline constexpr std::uint8_t PC_RESERVED = 0x01;

// A logical palette: version and entries. The "platform palette" made from it is an id.
struct TGrLogPalette {
  int version = 0x300;
  std::vector<TGrPaletteEntry> entries;
};

// The key of the cached font and the rest of its description.
struct TGrFontKey {
  std::int32_t width = 0, height = 0, escapement = 0, orientation = 0, weight = 0;
  std::uint8_t italic = 0, underline = 0, strikeOut = 0, charset = 0, outPrecision = 0, clipPrecision = 0,
               quality = 0, pitchAndFamily = 0;
  std::string faceName;

  // The fields the cache compares: face name, sizes, angles, weight and the three styles.
  bool SameFont(const TGrFontKey &other) const;
};

struct TGrState {
  std::uint8_t target = GrScreen;
  TGrPoint canvasOrigin;
  TGrPoint windowOrigin;

  // The control owning each target's canvas (the printer control stays nil). The weak
  // reference turns nil when the control's object is destroyed.
  IGrControl *screenControl = nullptr;
  QPointer<QObject> screenControlObject;
  IGrControl *bitmapControl = nullptr;
  QPointer<QObject> bitmapControlObject;
  // The canvas of each target: one painter active on the target's device (the platform's
  // canvas and device context in one).
  QPainter *screenCanvas = nullptr;
  QPainter *printerCanvas = nullptr;
  QPainter *bitmapCanvas = nullptr;

  int paletteHandle = 0;
  TGrLogPalette *screenPalette = nullptr;

  std::int32_t bitmapOffsetX = 0, bitmapOffsetY = 0;
  std::int32_t bitmapWidth = 0, bitmapHeight = 0;
  std::int32_t bitmapResolution = 0;

  std::uint8_t printFlag1 = 0;
  std::uint8_t printFlag2 = 0;
  TGrLogPalette *printPalette = nullptr;

  std::int32_t pageLeft = 0, pageTop = 0, pageWidth = 0, pageHeight = 0;
  // Page-to-screen mapping read by the printer branch of the normalized conversions: the
  // identity.
  double pageOffsetX = 0, pageOffsetY = 0;
  double screenToPageX = 1, screenToPageY = 1;
  double pageToScreenX = 1, pageToScreenY = 1;

  // The two palettes of the default objects (screen, print) that the pointers above refer to.
  TGrLogPalette defaultPalettes[2];

  std::int32_t penColor = -1;
  std::uint8_t penStyle = 0;
  std::int32_t penWidth = -1;
  std::int32_t brushColor = -1;
  std::int32_t fillStyle = -1;
  int rubberBandPen = 0;
  TGrLogPen rubberBandPenDescription;

  // World window.
  std::int32_t windowWidth = 0, windowHeight = 0;
  long double x1 = -1.0L, y2 = -1.0L, dx = -1.0L, dy = -1.0L;
  long double Ox = -1.0L, Oy = -1.0L;
  long double Kx = -1.0L, Ky = -1.0L;
  long double ux = -1.0L, uy = -1.0L;
  // The two values the drawing panel hands to GrSetWorldWindow.
  long double worldWindowSeedX = 0, worldWindowSeedY = 0;

  std::int32_t textColorIndex = -1;
  std::int32_t textColor = -1;
  std::int32_t textBackground = -1;
  int fontHandle = 0;
  TGrFontKey font;
  std::string printFaceName = "Arial";

  // Control fonts (normal; bold, italic and underlined; normal) and their handles.
  std::array<TGrFontKey, 3> controlFonts;
  std::array<int, 3> controlFontHandles{};

  // Default pen, brush and font descriptions.
  TGrLogPen defaultPen;
  int defaultPenHandle = 0;
  std::int32_t defaultBrushColor = -1;
  TGrFontKey defaultFont;

  // The main window: a windowed control (and its weak reference).
  IGrControl *mainWindow = nullptr;
  QPointer<QObject> mainWindowObject;

  // Set while an OpenGL panel renders.
  bool glRendering = false;

  // Texts written at start-up, each cut to its maximum length.
  std::string productTitle;       // 80
  std::string applicationName;    // 20
  std::string iniFileName;        // 80
  std::string decimalSeparator;   // 20
  std::string thousandsSeparator; // 20
  std::string logFileName;        // 80
  bool logNamedAfterApplication = false;

  // Set by the first InitGraphicEnvironment, with the shared work list it creates.
  bool environmentInitialised = false;
  std::unique_ptr<std::vector<std::string>> sharedWorkList;

  // Nesting depth of GrProcessMessages.
  std::int32_t messageDepth = 0;
};

struct TGrEnvironment {
  std::int32_t pageLeft = 0, pageTop = 0, pageRight = 0, pageBottom = 0;
  // An output device's metrics (SetPrintDeviceMetrics).
  std::int32_t resolutionX = 0, resolutionY = 0;
  std::int32_t physicalWidth = 0, physicalHeight = 0;
  std::int32_t technology = 0;
  std::int32_t sizeMmX = 0, sizeMmY = 0;
  std::int32_t pixelsPerInchX = -1, pixelsPerInchY = -1;
  std::string deviceName;
};

// The display globals start-up sets from the screen and [Interfaccia].
struct TGrDisplay {
  std::string cardType = "HIRES";
  int paletteEntries = 0;
  int colorCount = 1 << 24;
  int screenMaxX = 1023, screenMaxY = 767;
  int screenPixelsPerInchX = 96, screenPixelsPerInchY = 96;
  // Drawing limits.
  int lowerLimit = -5000;
  int upperLimitX = 1023 + 4000, upperLimitY = 767 + 4000;
  int margin = -10;
  int extentX = 1023 + 10, extentY = 767 + 10;
  // Printer resolution copied by SetPrintDeviceMetrics, and the page extents.
  int printResolutionX = 0, printResolutionY = 0;
  int pageExtentX = 0, pageExtentY = 0;
};
TGrDisplay &GrDisplay();

// Allocates GrState and GrEnvironment once; false when they existed already.
bool AllocateGraphicsState();
// Releases both and restores the display globals and palette indexes (tests).
void ResetGraphicsState();
TGrState *GrCurrentState();
TGrEnvironment *GrCurrentEnvironment();

// Stores a text cut to max characters (never splitting a character).
void GrStoreText(std::string &field, const std::string &value, std::size_t maxChars);

// Splits a path into its folder with the trailing separator, its name without extension and
// its extension with the dot. Both '/' and '\' separate.
void SplitFileName(const std::string &path, std::string &dir, std::string &name, std::string &ext);

// Allocates size bytes into p. When nothing is obtained it shows texts 711 three times and
// then 621 in the self-closing prompt, leaves p nil and returns false; the caller raises the
// out-of-memory error.
bool SafeGetMem(void *&p, std::size_t size);
// Frees p when it is set and clears it.
void SafeFreeMem(void *&p);
// The allocator behind SafeGetMem (replaceable by tests to make an allocation fail).
extern void *(*SafeGetMemAllocator)(std::size_t);

} // namespace fendrel::graphics
