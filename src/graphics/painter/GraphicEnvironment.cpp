/*
 * Sets up the graphics kernel's environment at start-up. It reads the primary screen's metrics
 * into the display record, resets the drawing state to its starting values, builds the cursor
 * table and the check-mark pictures, creates the default palettes, pen and fonts, and binds the
 * main window. InitGraphicEnvironment runs these steps in a fixed order. The
 * environmentInitialised flag limits the one-time steps to the first call on a state. Module
 * globals hold the GUI hooks, the cursors and the check bitmaps; until ResetGraphicsDefaults fills
 * them, GrCursor gives standard shapes and GrCheckBitmap gives null images.
 */
#include "graphics/painter/GraphicEnvironment.h"

#include "core/FileHelpers.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "graphics/kernel/GrPalette.h"
#include "graphics/kernel/GrState.h"
#include "graphics/kernel/PaletteIndexes.h"
#include "graphics/painter/GrAttributes.h"
#include "graphics/resources/ResourceBitmaps.h"
#include "platform/ProgramState.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <exception>
#include <stdexcept>

namespace fendrel::graphics {

using core::LogLine;

namespace {

// Empty functions until the GUI installs them, so beep, check-mark size and list filling do
// nothing in a program without widgets; kEnvironmentHooksReset empties them again between tests.
TGrEnvironmentHooks g_hooks;
// Built at start-up; a cursor made before the GUI application exists is empty and must not be
// copied, so until then GrCursor gives the standard shapes.
std::array<QCursor, 10> g_cursors;
// Becomes true only after ResetGraphicsDefaults has stored a complete table.
bool g_cursorsLoaded = false;
// Index 0 and 1 hold pictures only when the style's check indicator is 14 by 14; otherwise both
// stay null images.
std::array<QImage, 2> g_checkBitmaps;

// Allocates the state on first use, so callers of State never see null, unlike the functions below
// that read GrCurrentState and check it.
TGrState &State() {
  AllocateGraphicsState();
  return *GrCurrentState();
}

// Pads to 20 columns so logged values line up, e.g. "Height" (6 characters) gains 14 spaces;
// longer labels are kept whole.
std::string Padded(const std::string &label) {
  std::string out = label;
  if (out.size() < 20) out.append(20 - out.size(), ' ');
  return out;
}

void LogValue(const std::string &label, long long value) { LogLine(Padded(label) + std::to_string(value)); }

// Only a QGuiApplication has screens, so under a plain QCoreApplication or with no application
// this gives null and callers fall back to empty sizes.
QScreen *PrimaryScreen() {
  return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                       : nullptr;
}

// Depth 4 or less gives 16, up to 8 gives 256, anything deeper 16777216 (1 << 24), e.g. depth 32
// gives 16777216.
int ColourCountOfDepth(int depth) {
  if (depth <= 4) return 16;
  if (depth <= 8) return 256;
  return 1 << 24;
}

void DumpDeviceCapabilities(QScreen *screen) {
  // Without a screen, every size and the depth are logged as 0.
  QSize pixels = screen ? screen->geometry().size() : QSize();
  QSizeF mm = screen ? screen->physicalSize() : QSizeF();
  int depth = screen ? screen->depth() : 0;
  const auto &d = GrDisplay();
  // Values of the platform that have no counterpart here are written as 0.
  LogValue("Driver version", 0);
  LogValue("Device technology", 0);
  LogValue("Width phys. display", std::llround(mm.width()));
  LogValue("Height (mm.)", std::llround(mm.height()));
  LogValue("Width display pix", pixels.width());
  LogValue("Height", pixels.height());
  LogValue("No.pix per log inch", d.screenPixelsPerInchX);
  LogValue("No.pix per log inch", d.screenPixelsPerInchY);
  LogValue("No.adj.colbits pixel", depth);
  LogValue("No.color planes", 0);
  LogValue("No.device brushes", 0);
  LogValue("No.device-spec.pens", 0);
  LogValue("No.dev-spec markers.", 0);
  LogValue("No.dev-spec fonts", 0);
  LogValue("No. colors", 0);
  LogValue("Aspectx", 0);
  LogValue("Aspecty", 0);
  LogValue("AspectXY", 0);
  LogValue("PDEVICE size", 0);
  LogValue("Clip CAPS", 0);
  LogValue("No.entries sys pal", d.paletteEntries);
  LogValue("raster caps", 0);
  for (const char *flag :
       {"RC_BANDING", "RC_BIGFONT", "RC_BITBLT", "RC_BITMAP64", "RC_DEVBITS", "RC_DI_BITMAP", "RC_DIBTODEV",
        "RC_FLOODFILL", "RC_GDI20_OUTPUT", "RC_GDI20_STATE", "RC_OP_DX_OUTPUT", "RC_PALETTE", "RC_SAVEBITMAP",
        "RC_SCALING", "RC_STRETCHBLT", "RC_STRETCHDIB"})
    LogLine(Padded(std::string("  ->") + flag) + "0");
  for (const char *caps : {"curve caps", "line caps", "poly caps", "text caps"})
    LogValue(caps, 0);
  for (const char *flag : {"text output prec.", "text op stroke", "text cp stroke", "text cr 90",
                           "text cr any", "text sf xy", "text sa double", "text sa integer", "text sa contin",
                           "text ea double", "text ia able", "text ua", "text so", "text ra", "text va"})
    LogLine(Padded(flag) + "0");
}

// Every drawing field of GrState back to its starting value; the start-up texts, the
// message depth and the environment's own records stay.
void ResetDrawingFields(TGrState &s) {
  TGrState fresh;
  s.target = fresh.target;
  s.canvasOrigin = {};
  s.windowOrigin = {};
  s.screenControl = nullptr;
  s.screenControlObject = nullptr;
  s.bitmapControl = nullptr;
  s.bitmapControlObject = nullptr;
  s.screenCanvas = s.printerCanvas = s.bitmapCanvas = nullptr;
  s.paletteHandle = 0;
  s.screenPalette = s.printPalette = nullptr;
  s.bitmapOffsetX = s.bitmapOffsetY = s.bitmapWidth = s.bitmapHeight = s.bitmapResolution = 0;
  s.printFlag1 = s.printFlag2 = 0;
  s.pageLeft = s.pageTop = s.pageWidth = s.pageHeight = 0;
  s.penColor = -1;
  s.penStyle = 0;
  s.penWidth = -1;
  s.brushColor = -1;
  s.fillStyle = -1;
  s.windowWidth = s.windowHeight = 0;
  s.x1 = s.y2 = s.dx = s.dy = s.Ox = s.Oy = s.Kx = s.Ky = s.ux = s.uy = -1.0L;
  s.textColorIndex = -1;
  s.textColor = -1;
  s.textBackground = -1;
  s.fontHandle = 0;
  s.font = {};
  s.glRendering = false;
}

} // namespace

TGrEnvironmentHooks &GrEnvironmentHooks() { return g_hooks; }

namespace {
// Restores the hooks for the next test (platform/ProgramState.h).
const platform::TStateReset kEnvironmentHooksReset{platform::TStateLayer::kGraphics,
                                                   "graphics.EnvironmentHooks", [] { g_hooks = {}; }};
} // namespace

bool Is64BitWindows() {
  try {
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
  } catch (const std::exception &e) {
    LogLine(std::string("Error IsWOW64: ") + e.what());
    return false;
  }
}

// Root is recognised by an effective user id of 0.
bool IsAdministrator() { return geteuid() == 0; }

void InitGraphicEnvironment(IGrControl *mainControl, bool log) {
  auto &s = State();
  if (Is64BitWindows()) LogLine("Sistema operativo a 64Bit");
  LogLine(IsAdministrator() ? "Utente Admin" : "Utente non Admin");
  // Read before the flag is set, so only the first call on this state runs the one-time blocks
  // below.
  bool first = !s.environmentInitialised;
  s.environmentInitialised = true;
  LogLine("Init graphic 1!");
  if (first) {
    s.sharedWorkList = std::make_unique<std::vector<std::string>>();
    // Waits that keep the application responsive pump events through the kernel.
    core::ProcessMessagesHook = [] { GrProcessMessages(); };
  }
  LogLine("Init graphic 2!");
  try {
    s.glRendering = false;
    QScreen *screen = PrimaryScreen();
    // With no screen the display metrics keep their earlier values; the error is only logged.
    if (!screen) throw std::runtime_error("No screen");
    auto &d = GrDisplay();
    d.screenPixelsPerInchX = static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
    d.screenPixelsPerInchY = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    // The largest pixel coordinate, e.g. a screen 1920 wide gives 1919; ResetGraphicsDefaults
    // derives its limits from this, so this block must run before it.
    d.screenMaxX = screen->geometry().width() - 1;
    d.screenMaxY = screen->geometry().height() - 1;
  } catch (const std::exception &e) {
    LogLine(std::string(e.what()) + " Error 1");
  }
  if (first) {
    if (log) LogLine("Init graphic 3!");
    s.worldWindowSeedX = 0;
    s.worldWindowSeedY = 0;
    if (log) LogLine("Init graphic 4!");
    InitDisplayMetrics(log);
    if (log) LogLine("Init graphic 5!");
    if (log) {
      // Only with logging are the interface settings read again, and their card type overrides the
      // one InitDisplayMetrics stored, cut to 30.
      core::ReadInterfaceIni();
      GrDisplay().cardType = platform::Utf8Left(core::ProgramSettings().GraphicCardType, 30);
    }
    if (log) LogLine("Init graphic 6!");
    ResetGraphicsDefaults(log);
    if (log) LogLine("Init graphic 7!");
    CreateDefaultGdiObjects(log);
    if (log) LogLine("Init graphic 8!");
  }
  // Runs on every call, so a repeated initialisation rebinds the main window and rechecks the
  // control fonts.
  SetMainWindow(mainControl, log);
  if (log) LogLine("Init graphic 9!");
}

void InitDisplayMetrics(bool log) {
  QScreen *screen = PrimaryScreen();
  auto &d = GrDisplay();
  if (log) DumpDeviceCapabilities(screen);
  // With no palette entries, colorCount always takes the count from the depth; without a screen
  // depth 24 is assumed, giving 16777216.
  d.paletteEntries = 0;
  int colours = ColourCountOfDepth(screen ? screen->depth() : 24);
  d.colorCount = d.paletteEntries >= 1 ? d.paletteEntries : colours;
  if (log) {
    LogValue("Reserved entries", 0);
    LogValue("Color resolution", screen ? screen->depth() : 0);
    LogValue("Raster caps", 0);
    LogValue("Curve caps", 0);
    LogValue("Line caps", 0);
    LogValue("Polygon caps", 0);
    LogValue("Text caps", 0);
  }
  LogLine("Info Fonts");
  InitPaletteIndexes();
  // Only an existing state is touched; this call does not allocate one.
  if (auto *s = GrCurrentState()) s->messageDepth = 0;
  d.cardType = platform::Utf8Left(core::SetDefaultInterfaceSettings(), 30);
  if (log) {
    const auto &p = core::ProgramSettings();
    LogLine("GraphicCardType     : " + d.cardType);
    LogLine("TextHeightGlb       : " + std::to_string(p.TextHeightGlb));
    LogLine("TextWidthGlb        : " + std::to_string(p.TextWidthGlb));
    LogLine("DialogTextHeightGlb : " + std::to_string(p.DialogTextHeightGlb));
    LogLine("DialogTextWidthGlb  : " + std::to_string(p.DialogTextWidthGlb));
    LogLine("ControlFontHeight   : " + std::to_string(p.ControlFontHeight));
    LogLine("ControlFontWidth    : " + std::to_string(p.ControlFontWidth));
  }
}

void ResetGraphicsDefaults(bool log) {
  auto &s = State();
  if (log) LogLine("Init graphic 61 !");
  ResetDrawingFields(s);
  constexpr int kCursorPictures[9] = {803, 806, 805, 808, 811, 812, 821, 813, 814};
  // Built locally and assigned whole, so GrCursor never sees a half-filled table.
  std::array<QCursor, 10> cursors;
  // Slot 0 answers cursor 50.
  cursors[0] = QCursor(Qt::WaitCursor);
  for (int i = 0; i < 9; ++i) {
    QImage picture;
    // A picture that fails to load or is empty falls back to the arrow, so every slot holds a
    // usable cursor.
    if (resources::LoadResourceCursor(&picture, kCursorPictures[i]) && !picture.isNull())
      cursors[i + 1] =
          QCursor(QPixmap::fromImage(picture), resources::CursorHotSpot, resources::CursorHotSpot);
    else
      cursors[i + 1] = QCursor(Qt::ArrowCursor);
  }
  if (log) LogLine("Init graphic 62 !");
  g_cursors = cursors;
  g_cursorsLoaded = true;
  if (log) LogLine("Init graphic 63 !");
  // Cleared first so that a style with another check size leaves null pictures rather than older
  // ones.
  g_checkBitmaps = {};
  QSize check = g_hooks.checkMarkSize ? g_hooks.checkMarkSize() : QSize();
  if (check == QSize(14, 14)) {
    resources::LoadResourceBitmap(&g_checkBitmaps[0], 819);
    resources::LoadResourceBitmap(&g_checkBitmaps[1], 820);
  }
  if (auto *env = GrCurrentEnvironment()) {
    if (log) LogLine("Init graphic 64 !");
    *env = TGrEnvironment{};
    if (log) LogLine("Init graphic 65 !");
  }
  auto &d = GrDisplay();
  // Limits follow the screen, e.g. screenMaxX 1919 gives upperLimitX 5919 and extentX 1929.
  d.lowerLimit = -5000;
  d.upperLimitX = d.screenMaxX + 4000;
  d.upperLimitY = d.screenMaxY + 4000;
  d.margin = -10;
  d.extentX = d.screenMaxX + 10;
  d.extentY = d.screenMaxY + 10;
  if (log) LogLine("Init graphic 66 !");
}

void CreateDefaultGdiObjects(bool log) {
  auto &s = State();
  // Only the first palette's handle is stored.
  s.paletteHandle = GrCreatePalette(s.defaultPalettes[0]);
  GrCreatePalette(s.defaultPalettes[1]);
  s.screenPalette = &s.defaultPalettes[0];
  s.printPalette = &s.defaultPalettes[1];
  GrMakeLogPen(GrBlackIndex, 0, 1, s.defaultPen);
  s.defaultPenHandle = 1;
  s.rubberBandPenDescription = s.defaultPen;
  s.defaultBrushColor = GrPaletteColor(GrWhiteIndex);
  s.defaultFont = {};
  // Reads the control font settings as they stand, so these must be set before this call.
  s.defaultFont.faceName = core::ProgramSettings().ControlFontName;
  s.defaultFont.height = core::ProgramSettings().ControlFontHeight;
  s.defaultFont.weight = 400;
  if (log) {
    // Stock objects have no handles here.
    for (const char *name : {"Stk Black brush ", "Stk White brush ", "Stk Null brush  ", "Stk Black pen   ",
                             "Stk White pen   ", "Stk Null pen    ", "Stk Syst font   ", "Stk Defau palet "})
      LogLine(std::string(name) + "0");
  }
}

void CreateControlFonts() {
  auto &s = State();
  const auto &p = core::ProgramSettings();
  for (std::size_t i = 0; i < s.controlFonts.size(); ++i) {
    TGrFontKey key;
    key.height = p.ControlFontHeight;
    key.width = p.ControlFontWidth;
    // Index 1 is the bold, italic, underlined variant; every other index is regular.
    key.weight = i == 1 ? 700 : 400;
    key.italic = key.underline = i == 1 ? 1 : 0;
    key.faceName = p.ControlFontName;
    // A later initialisation with the same settings keeps the font it made (building one
    // measures the face); changed settings make a new one.
    const bool same = s.controlFontHandles[i] != 0 && s.controlFonts[i].SameFont(key);
    // The key is stored even when the handle is kept, so the next comparison uses the latest
    // settings.
    s.controlFonts[i] = key;
    if (!same) s.controlFontHandles[i] = GrCreateFont(key);
  }
}

void SetMainWindow(IGrControl *mainControl, bool log) {
  auto &s = State();
  s.mainWindow = mainControl;
  // A null main control leaves a null object, and the logged handle is then 0.
  s.mainWindowObject = mainControl ? mainControl->GrControlObject() : nullptr;
  auto handle = std::to_string(reinterpret_cast<quintptr>(s.mainWindowObject.data()));
  if (log) LogLine("main window handle " + handle);
  CreateControlFonts();
  if (log) {
    LogLine(std::string("MainOperatingObject: ") + (s.mainWindowObject ? "-1" : "0"));
    LogLine("MainOperatingwindow: " + handle);
  }
}

void SetPrintDeviceMetrics(QPainter *canvas, const TGrRect &printable) {
  if (!canvas || !canvas->device()) return;
  auto *env = GrCurrentEnvironment();
  if (!env) return;
  const QPaintDevice *d = canvas->device();
  env->resolutionX = d->width();
  env->resolutionY = d->height();
  // The physical size is taken equal to the device size, so no unprintable offset is recorded.
  env->physicalWidth = d->width();
  env->physicalHeight = d->height();
  env->pageLeft = printable.left;
  env->pageTop = printable.top;
  env->pageRight = printable.right;
  env->pageBottom = printable.bottom;
  env->technology = d->devType();
  env->sizeMmX = d->widthMM();
  env->sizeMmY = d->heightMM();
  env->pixelsPerInchX = d->logicalDpiX();
  env->pixelsPerInchY = d->logicalDpiY();
  auto &disp = GrDisplay();
  disp.printResolutionX = env->resolutionX;
  disp.printResolutionY = env->resolutionY;
  // The margin's magnitude is added, e.g. margin -10 and resolution 4960 give 4970.
  disp.pageExtentX = std::abs(disp.margin) + env->resolutionX;
  disp.pageExtentY = std::abs(disp.margin) + env->resolutionY;
}

void GetUserStamp(std::string &stamp, std::string &computer, std::string &user) {
  // Day, month, four-digit year and 24-hour time, with literal separators.
  stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd'/'MM'/'yyyy hh':'mm':'ss")).toStdString();
  user.clear();
  // The name belongs to the effective user; if the lookup fails the user stays empty. Otherwise it
  // is upper-cased and cut to 255.
  if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
    user = platform::Utf8Left(QString::fromLocal8Bit(pw->pw_name).toUpper().toStdString(), 255);
  computer = QSysInfo::machineHostName().toUpper().toStdString();
}

void FillListControl(QObject *control, const std::vector<std::string> &lines) {
  // The hook's result is not used, and an exception it raises is swallowed below.
  if (!control || !g_hooks.fillList) return;
  try {
    g_hooks.fillList(control, lines);
  } catch (...) {
    // A control that refuses its lines keeps what it had.
  }
}

void NoOperation() {}

std::vector<std::string> *GrSharedWorkList() {
  auto *s = GrCurrentState();
  return s ? s->sharedWorkList.get() : nullptr;
}

QCursor GrCursor(int number) {
  // Numbers 50 to 59 map to slots 0 to 9, e.g. 53 gives slot 3.
  if (number < 50 || number > 59) return QCursor(Qt::ArrowCursor);
  if (!g_cursorsLoaded) return QCursor(number == 50 ? Qt::WaitCursor : Qt::ArrowCursor);
  return g_cursors[number - 50];
}

// Any number other than 0 selects the second picture.
const QImage &GrCheckBitmap(int which) { return g_checkBitmaps[which == 0 ? 0 : 1]; }

void GrProcessMessages() {
  auto *s = GrCurrentState();
  // The depth is raised while events run, so code reached from those events can tell it runs
  // nested.
  if (s) ++s->messageDepth;
  QCoreApplication::processEvents();
  if (s) --s->messageDepth;
}

void GrBeep() {
  if (g_hooks.beep) g_hooks.beep();
}

QPoint GrGetCursorPos() { return QCursor::pos(); }

} // namespace fendrel::graphics
