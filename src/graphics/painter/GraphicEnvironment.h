// The application environment the graphics kernel and the windows rely on: operating-system
// facts, display metrics, the [Interfaccia] settings, default palettes, pens and fonts,
// cursors 50-59, the main window, printer metrics and a few helpers (user stamp, list filling,
// message processing, beep). Start-up calls InitGraphicEnvironment (the main window's start
// and the catalogue start); what needs a widget goes through the hooks the GUI installs in
// GrEnvironmentHooks(), so the kernel links QtGui only. No function here raises.
#pragma once

#include "graphics/kernel/GrControl.h"

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

class QObject;
class QPainter;

namespace fendrel::graphics {

// What the kernel asks of the GUI.
struct TGrEnvironmentHooks {
  // The size of the style's check indicator (menu check mark).
  std::function<QSize()> checkMarkSize;
  // The error beep.
  std::function<void()> beep;
  // Appends lines to a list or combo control; false when the control is of neither kind.
  std::function<bool(QObject *control, const std::vector<std::string> &lines)> fillList;
};
TGrEnvironmentHooks &GrEnvironmentHooks();

// The whole initialisation; a second call repeats only the system facts, screen metrics and
// the main window, whose control fonts it makes again only when their settings changed.
void InitGraphicEnvironment(IGrControl *mainControl, bool log);
bool Is64BitWindows();
bool IsAdministrator();
void InitDisplayMetrics(bool log);
void ResetGraphicsDefaults(bool log);
void CreateDefaultGdiObjects(bool log);
void CreateControlFonts();
void SetMainWindow(IGrControl *mainControl, bool log);
// Stores an output device's metrics; nothing without a canvas.
void SetPrintDeviceMetrics(QPainter *canvas, const TGrRect &printable);
// "dd/mm/yyyy hh:mm:ss", the computer and the user name upper-cased.
void GetUserStamp(std::string &stamp, std::string &computer, std::string &user);
void FillListControl(QObject *control, const std::vector<std::string> &lines);
void NoOperation();

// The shared work list, created at the first initialisation (nil before).
std::vector<std::string> *GrSharedWorkList();
// Cursor 50 (wait) to 59; the arrow for any other number.
QCursor GrCursor(int number);
// The check-mark bitmaps 819 (first) and 820; null pictures when not loaded.
const QImage &GrCheckBitmap(int which);

// Processes pending events, counting the nesting depth.
void GrProcessMessages();
void GrBeep();
QPoint GrGetCursorPos();

} // namespace fendrel::graphics
