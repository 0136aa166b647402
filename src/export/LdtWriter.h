// The EULUMDAT writer: the photometry of one light source of the configured luminaire as a
// text file in the published EULUMDAT layout (".LDT"), joining the source's curve, the
// catalogue product found for its candidate codes and lamp, and, without a product, the size
// of the 3-D scene. Its caller is the per-source step of the export (SourceLdtFiles.h).
//
// The file is built in memory (CR LF lines, Windows-1252) and written to a temporary name that
// is renamed over the target when complete; every failure leaves no file at the path.
#pragma once

#include "photometry/CatalogueReaders.h"
#include "photometry/InstancePhotometry.h"

#include <string>
#include <vector>

namespace fendrel::dlx {

// Results of WriteLdtFile; any other negative value is the curve loader's result for the last
// of the three curve codes tried.
enum LdtWriteResult : int {
  ldtWritten = 1,
  ldtNoTables = -1,
  ldtWriteFailed = -2,
  ldtLuminaireType = -4,
  ldtSymmetry = -5,
  ldtPlaneCount = -6,
  ldtPlaneDistance = -7,
  ldtDownwardFlux = -11,
  ldtLightOutputRatio = -12,
  ldtConversionFactor = -13,
  ldtLampNotFound = -16,
  ldtNoLamps = -17,
  ldtNoFlux = -18,
  ldtColourTemperature = -19,
  ldtColourRendering = -20,
  ldtGammaDistance = -21,
};

// The first line's company part.
inline constexpr const char *kLdtCompanyLine = "Zelvoro S.p.A. - Orvasco - Italia";

// The sizes of the 3-D scene (absolute max - min per axis of the window's scene box, mm).
struct TSceneSizes {
  double SceneSizeX = 0, SceneSizeY = 0, SceneSizeZ = 0;
};
TSceneSizes &SceneSizes();
// Refreshes the three sizes from the main window; nothing without a window.
void ComputeSceneSizes();

// Set while the element being exported is turned by 90 degrees about the vertical axis.
bool &Turned90();

// Empty text: false and left empty. Otherwise every character but "-", ".", "0".."9" and the
// codes 65..122 becomes "_", then "a".."z" are upper-cased; true.
bool SanitizeLdtFileName(std::string &name);

// How a file lays the luminaire out. The export's own files (the .uld's SOURCE_n.LDT) follow the
// export's rule, the .uld's light-emitting object carrying the placement. A loose file stands on
// its own: the luminous length lies along C0-C180 whatever the scene's orientation, and a
// source that shines upward has its flux in the upper hemisphere, the distribution turned over
// as the .uld turns its object (180 degrees about the C90-C270 axis: C becomes 180 - C, gamma
// 180 - gamma).
struct TLdtLayout {
  bool loose = false;
  bool upward = false;
};

// Writes the photometric file of one source; see LdtWriteResult. The totals and the lamp
// count are set at the start (0, 0, 1) and the product record is zeroed; the record then holds
// the product found, with Lampade 1 once the lamp lines are reached. Exceptions of the table
// layer reach the caller after the file at path has been removed.
int WriteLdtFile(std::vector<std::string> &candidates, const std::string &curveCode,
                 const std::string &fileNameText, const std::string &path, const std::string &lamp,
                 double photometricCoefficient, double lengthFactor, double rotation, double tilt,
                 double &totalPower, double &totalFlux, int &lampCount, photometry::ProductRecord &product,
                 const TLdtLayout &layout = {});

// The same on product and lamp tables the caller keeps open across several files (they are
// left positioned and limited as the writing leaves them).
int WriteLdtFileWith(const photometry::TCatalogueTables &tables, std::vector<std::string> &candidates,
                     const std::string &curveCode, const std::string &fileNameText, const std::string &path,
                     const std::string &lamp, double photometricCoefficient, double lengthFactor,
                     double rotation, double tilt, double &totalPower, double &totalFlux, int &lampCount,
                     photometry::ProductRecord &product, const TLdtLayout &layout = {});

// An intensity as line 30 writes it: 4 decimals below 10, 3 below 100, 2 below 1000, 1 below
// 10000, else none.
std::string LdtIntensityText(double value);

} // namespace fendrel::dlx
