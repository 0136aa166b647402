// Decisions of the main window's photometry page: whether the lighting-design export commands
// may be enabled, how the first light source's aim turns the polar diagram, and the order in
// which a photometry's curve is looked for. The main window calls these after each rebuild.
#pragma once

#include <QString>

#include <vector>

namespace fendrel::ui {

// Item data role of the angle list's items: the global angle's number.
inline constexpr int kAngleNumberRole = Qt::UserRole + 10;

// What the export commands depend on, as the last rebuild and photometry page left it.
struct TExportGate {
  bool RedrawPending = false;      // the redraw timer runs
  bool ConfigurationError = false; // the generation loop or the rebuild reported an error
  int SourceTableCount = 0;        // the aggregate's light-source table count (next free index)
  int PhotometryCount = 0;         // photometries listed by the last rebuild
  int SourceCount = 0;             // light sources listed by the last rebuild
  bool PhotometryShown = false;    // the selected photometry's curve was found
  QString CurrentPhotometryCode;   // first word of the selected photometry item
};

// The one enabled state of btOk, muUsainDIALux and muSalvafileDIALux.
bool ExportCommandsEnabled(const TExportGate &gate);

// Brings the rotation into [0, 360) once for negative sums and takes 360 off once at or above
// 360 (so 730 stays 370); a tilt at or above 360 loses 360 once, and a tilt below 20 degrees
// either way is drawn flat.
void NormalizeDiagramAngles(double &rotation, double &tilt);

// One attempt at finding a photometry's curve: the code to load and whether it comes from the
// catalogue tables (true) or the user tables (false).
struct TCurveAttempt {
  QString Code;
  bool FromNet = false;
};

// The four attempts in order: the code from the user tables, from the catalogue tables, then
// with the suffix of the aggregate's environment and with the other one, from the catalogue.
std::vector<TCurveAttempt> PhotometryCurveAttempts(const QString &code, bool exterior);

// The code of a photometry list item, as the page paints and the export gate reads it: the
// first blank-separated word of the trimmed text (core::CutFirstWord).
QString PhotometryItemCode(const QString &itemText);

} // namespace fendrel::ui
