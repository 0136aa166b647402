// The polar intensity diagram of a catalogue curve: rings, radials every 15 degrees, up to
// three pairs of half-plane curves with angle and ring labels and a small legend. It loads the
// curve by code and draws through the graphics kernel on whatever canvas is bound: a paint
// event of the photometry page, a printer page or a QImage. Called by the photometry page
// and its print and picture commands.
#pragma once

#include "graphics/kernel/GrControl.h"
#include "photometry/PhotometricData.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QPainter;

namespace fendrel::photometry {

struct TPolarDiagramOptions {
  bool angleLabels = true;
  bool ringLabels = true;
  bool legendTexts = true;
  bool legendSwatches = true;
  bool gridLines = true;
  bool rawValues = false;
  int axisLineWidth = 1;
  int curveLineWidth = 1;
  int gridColor = 8;                       // palette index
  std::int32_t backgroundColor = 0xFFFFFF; // RGB
  int diagramColor = 12;                   // palette index of pair 1; pairs 2 and 3 follow it
  double tilt = 0;
  double rotation = 0;
  double multiplier = 1;
  bool writeBack = false;
  bool applyFilters = true;
};

// What a painting drew, for the callers that list it: the pairs' labels and every text.
struct TPolarDiagramReport {
  int pairs = 0;
  std::vector<std::string> labels;
  std::vector<std::string> texts;
  // The kernel's drawing limits (lower, upper X, upper Y) while the curves were drawn; a
  // printer page reaches far beyond the screen's, so printing widens them by 5000.
  std::array<int, 3> drawingLimits{};
};

// False for an empty code, a curve that does not load (result other than 1) or no canvas to
// draw on (a control outside its paint); true after drawing, also when the maximum is too
// large to draw (above 5e6) or the kernel refuses the world window. maxPlane and maximum
// are those of the loaded record. canvas and control are bound to the current target.
bool PaintPolarDiagram(const std::string &code, QPainter *canvas, graphics::IGrControl *control, bool fromNet,
                       int &maxPlane, double &maximum, const TPolarDiagramOptions &options,
                       TPolarDiagramReport *report = nullptr);

// Paints an already loaded record on the bound canvas; the number of pairs drawn.
int PaintPolarRecord(const PhotometricRecord &record, const TPolarDiagramOptions &options,
                     TPolarDiagramReport *report = nullptr);

// The ring step for a maximum intensity; 100 for a maximum that is not a number.
void PolarScaleStep(double &step, double maximum);

// The overall maximum of planes 1..planeCount and the first plane holding it (1-based);
// planeMax and planeMaxAt (when given) receive every plane's maximum and its gamma.
void FindPolarMaxima(const PhotometricRecord &record, double &maximum, int &plane,
                     std::vector<double> *planeMax = nullptr, std::vector<int> *planeMaxAt = nullptr);

} // namespace fendrel::photometry
