// The IES LM-63-2002 photometric file of one light source, built from the EULUMDAT file the
// EULUMDAT writer (LdtWriter.h) has just written for it, so that both files carry the same
// numbers: the EULUMDAT text is read back (ReadEulumdatText) and turned into the IES text
// (BuildIesText). The photometric-files command (PhotometricFiles.h) is the caller.
//
// The IES file is type C: the EULUMDAT gamma angles are its vertical angles, the C planes its
// horizontal angles (0 along the luminaire's length). Lines end in CR LF, are at most 132
// characters long and hold ASCII only; numbers use "." whatever the locale.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fendrel::dlx {

// A larger text is no EULUMDAT file of ours (360 planes of 361 values fit well within it).
inline constexpr std::size_t kEulumdatMaxBytes = std::size_t{4} * 1024 * 1024;
// The longest line of an IES file.
inline constexpr std::size_t kIesMaxLine = 132;

// One lamp set of an EULUMDAT file (lines 26a to 26f).
struct TEulumdatLampSet {
  int count = 0;
  std::string type;
  double flux = 0;
  std::string colour, rendering;
  double watts = 0;
};

// The values of an EULUMDAT file that the IES file needs, as the file holds them.
struct TEulumdatData {
  int Ityp = 0, Isym = 0, Mc = 0, Ng = 0;
  double Dc = 0, Dg = 0;
  std::string company, report, name, number, fileName, dateUser;
  // Lines 13 to 21 in millimetres: luminaire length, width, height; luminous area length
  // (along C0-C180), width (along C90-C270); luminous area heights at C0, C90, C180, C270.
  double length = 0, width = 0, height = 0, areaLength = 0, areaWidth = 0;
  std::array<double, 4> areaHeights{};
  double downwardFlux = 0, lightOutputRatio = 0, conversionFactor = 0, tilt = 0;
  std::vector<TEulumdatLampSet> lampSets;
  std::array<double, 10> dr{};
  std::vector<double> cAngles, gammaAngles;
  // The intensity block, cd/klm: one row of Ng values per plane the symmetry keeps.
  std::vector<std::vector<double>> planes;
};

// Reads an EULUMDAT text (CR LF or LF lines, Windows-1252, "." or "," as decimal separator).
// False for anything that does not follow the layout; fault then says what. Numbers the IES
// file carries must lie within physical bounds (kEulumdatMaxDimension and the others below): a
// number beyond them would be written out digit by digit, past the IES line limit.
inline constexpr double kEulumdatMaxDimension = 1e6;   // mm, either sign
inline constexpr double kEulumdatMaxFlux = 1e9;        // lm per lamp set, either sign
inline constexpr double kEulumdatMaxWatts = 1e9;       // W per lamp set, either sign
inline constexpr double kEulumdatMaxIntensity = 1e9;   // cd/klm
inline constexpr double kEulumdatMaxConversion = 1e6;  // the conversion factor
bool ReadEulumdatText(std::string_view bytes, TEulumdatData &data, std::string &fault);

// The keyword lines of the IES file; texts are UTF-8 and become ASCII. An empty optional text
// leaves its keyword out; [TEST], [TESTLAB], [ISSUEDATE] and [MANUFAC] are always written.
struct TIesKeywords {
  std::string test;      // the configuration's product code
  std::string testLab;   // the maker
  std::string issueDate; // today
  std::string manufacturer;
  std::string luminaireCatalogue; // the article code
  std::string luminaire;          // the luminaire's name
  std::string lampCatalogue;      // the lamp code
  std::string lamp;               // the lamp description
  std::vector<std::string> other; // one [OTHER] keyword each
};

enum TIesBuildResult : int {
  iesBuilt = 1,
  // The text is no EULUMDAT file (reason: the fault).
  iesNotEulumdat = -1,
  // The gamma angles do not run 0..90, 90..180 or 0..180, as type C demands.
  iesGammaRange = -2,
  // The C planes do not give a type C range (the symmetry's last plane is not where it should be).
  iesPlaneRange = -3,
};

// The IES text of the EULUMDAT text; feet: dimensions in feet (units type 1), else in metres
// (units type 2). reason says why for a result other than iesBuilt.
int BuildIesText(std::string_view eulumdat, const TIesKeywords &keywords, bool feet, std::string &ies,
                 std::string &reason);

// The text as printable ASCII: letters with an umlaut are spelled as without one ("ä" "ae",
// "ß" "ss"), other accented Latin letters lose their accents, a few signs get an ASCII
// spelling, control characters become blanks, anything else becomes "?".
std::string IesAscii(std::string_view utf8);

// A number of the IES file: six significant digits, no exponent, "." as decimal separator,
// no trailing zeros ("0", "7.5", "1234.57").
std::string IesNumber(double value);

} // namespace fendrel::dlx
