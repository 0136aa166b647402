// Every reading of an intensity out of a photometry: the section lookup of a curve (regular
// or irregular), the plane-grid lookup of a record, the bilinear cell interpolation both use,
// and the resampling of a curve onto the record's 72-plane grid. Callers: the loaders, the
// filters and the tilt, the classification, the polar diagram and the photometric writers.
// None of them fails: out-of-range or degenerate input reads 0 (or a clamped neighbour),
// never NaN or infinity.
#pragma once

#include "photometry/PhotometricData.h"

namespace fendrel::photometry {

// p00 at (x0, y0), p10 at (x1, y0), p01 at (x0, y1), p11 at (x1, y1); a cell side shorter
// than 1e-5 gives weight 0 along it.
double BilinearInterpolate(double x, double y, double x0, double x1, double y0, double y1, double p00,
                           double p10, double p01, double p11);

// Intensity of a curve at (c, gamma); c, gamma and cOffset in degrees, c a true C angle for
// every symmetry. Irregular curves go to IrregularIntensityAt; pairs beyond gamma index 180
// read 0.
double SectionIntensityAt(const SectionedCurve &curve, double c, double gamma, double cOffset);

// The same for a curve whose planes or gamma angles are irregular: all sections are taken to
// share section 1's gamma angles; a gamma beyond the last one by more than 0.5 reads 0.
double IrregularIntensityAt(const SectionedCurve &curve, double gamma, double c);

// Intensity from a record's plane grid: planeCount planes evenly spread over 360 degrees (two
// planes read as C0 and C90 of an elliptical distribution). c and gamma in radians, cOffset
// in degrees; gamma is rounded to whole degrees and must lie in 0..pi (else 0). The result
// is the absolute value of the interpolation.
double IntensityAt(int planeCount, double c, double gamma, double cOffset, const TPlaneGrid &grid);

// IntensityAt for callers that think in degrees.
double IntensityAtDegrees(int planeCount, double cDegrees, double gammaDegrees, double cOffset,
                          const TPlaneGrid &grid);

// Resamples a curve onto 72 planes (C = 0, 5, .. 355) by gamma 0..180 in grid and sets
// planeCount to 72; false for a curve without sections.
bool ResampleCurveToGrid(const SectionedCurve &curve, TPlaneGrid &grid, int &planeCount);

} // namespace fendrel::photometry
