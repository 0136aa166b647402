// The loose photometric files of the three demo luminaires for each side and a few other
// choices: every file passes the strict readers, lays the luminous length along C0 and shines
// where the luminaire shines; its light output ratio is its curve row's; its header names its
// own product's report, its lamp and what it stands for; its lamps, lumens and watts are the part list's;
// its name carries the ordered product code, and no two configurations share a name.
#include "ProductExportFixture.h"

#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "config/PartList.h"
#include "export/IesWriter.h"
#include "export/PhotometricFiles.h"
#include "photometry/CurveLoading.h"
#include "platform/TextCodec.h"

#include <cstring>
#include <map>
#include <set>
#include <sstream>

namespace fendrel::dlx::test {
namespace {

namespace fs = std::filesystem;

class PhotometricFilesVariantsTest : public ProductExportFixture {
protected:
  // The luminaire configured as the window leaves it before the command.
  bool Configure(const char *aggregate, const char *body,
                 const std::vector<std::pair<std::string, std::string>> &values) {
    if (!Load(aggregate)) return false;
    config::RunGenerationLoop();
    for (const auto &[code, value] : values) {
      const int a = config::FindAttribute(code);
      EXPECT_GE(a, 1) << code;
      config::SetAttributeValue(a, value);
      config::RunGenerationLoop();
    }
    PrepareAsTheWindowDoes();
    window.body = window.line = body;
    window.box = {-600, -40, -30, 600, 40, 0};
    return true;
  }

  // The "C GAMMA VALUE" answers of the IES checker at every 10 degrees of four planes: the
  // light below and above the horizontal.
  std::pair<double, double> IesLightBelowAndAbove(const fs::path &ies) {
    std::vector<std::string> queries;
    for (int c = 0; c < 360; c += 90)
      for (int g = 0; g <= 180; g += 10)
        queries.push_back(fmt::format("{}:{}", c, g));
    double below = 0, above = 0;
    for (const std::string &line : Check(ies.string(), queries)) {
      std::istringstream in(line);
      double c = 0, g = 0, v = 0;
      if (!(in >> c >> g >> v)) continue;
      (g < 90 ? below : g > 90 ? above : below) += v;
    }
    return {below, above};
  }

  // The row's "Rendimento" of a curve code as the writer finds it (the code, then "_I", "_E").
  static double CurveRowEfficiency(const std::string &code) {
    for (const std::string &c : {code, code + "_I", code + "_E"}) {
      photometry::TSectionedCurveRef curve;
      std::unique_ptr<photometry::PhotometricRecord> record;
      core::ScopedLogCapture quiet;
      if (photometry::LoadCurveByCode(c, true, true, true, false, false, 1, 0, 0, curve, record) ==
          photometry::clrLoaded)
        return curve->efficiency;
    }
    return -1;
  }

  static std::string Keyword(const std::vector<std::string> &lines, const std::string &key) {
    for (const std::string &line : lines)
      if (line.rfind("[" + key + "] ", 0) == 0) return line.substr(key.size() + 3);
    return {};
  }
  static std::vector<std::string> Others(const std::vector<std::string> &lines) {
    std::vector<std::string> others;
    for (const std::string &line : lines)
      if (line.rfind("[OTHER] ", 0) == 0) others.push_back(line.substr(8));
    return others;
  }
  // The counts line and the ballast line after TILT=NONE, as numbers.
  static std::vector<double> IesNumbers(const std::vector<std::string> &lines) {
    std::vector<double> numbers;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i)
      if (lines[i] == "TILT=NONE") {
        for (const std::size_t k : {i + 1, i + 2}) {
          std::istringstream in(lines[k]);
          for (double v; in >> v;)
            numbers.push_back(v);
        }
        break;
      }
    return numbers;
  }
};

TEST_F(PhotometricFilesVariantsTest, EachFileDescribesItsConfiguredSource) {
  const struct {
    const char *aggregate, *body;
    std::vector<std::pair<std::string, std::string>> values;
    const char *lamp; // every source's lamp but the arm's
    const char *arm;  // FEN24RB's arm (source 2): its one 300 mm board or T5 tube
    // The measurement reports (line 8) of the products found for the body's sources and the arm's.
    const char *report, *armReport;
    double coefficient; // the product's photometric coefficient on the curve row's ratio
    bool upward;        // every source shines upward (none of these variants has FEN24EX's pole)
    // The first file's (side 1's: its modules together) lamps, lumens and watts.
    int lamps;
    double lumens, watts;
  } variants[] = {
      {"FEN24RB", "FN24", {}, "L840", "L8403", "ZLV-LAB 24/031", "ZLV-LAB 24/092", 1.0, false, 1, 3200, 26.5},
      {"FEN24RB",
       "FN24",
       {{"SORG", "L830"}},
       "L830",
       "L8303",
       "ZLV-LAB 24/033",
       "ZLV-LAB 24/091",
       1.0,
       false,
       1,
       3000,
       26.5},
      {"FEN24RB",
       "FN24",
       {{"SORG", "L940"}},
       "L940",
       "L9403",
       "ZLV-LAB 24/032",
       "ZLV-LAB 24/093",
       0.98,
       false,
       1,
       3100,
       26.5},
      {"FEN24RB",
       "FN24",
       {{"TIPOLAMP", "FL"}, {"SORG", "T528"}},
       "T528",
       "T508",
       "ZLV-LAB 24/050",
       "ZLV-LAB 24/094",
       1.0,
       false,
       2,
       5200,
       60},
      {"FEN24RB",
       "FN24",
       {{"TIPOLAMP", "FL"}, {"SORG", "T528"}, {"LUNGH1", "1800"}},
       "T528",
       "T508",
       "ZLV-LAB 24/050",
       "ZLV-LAB 24/094",
       1.0,
       false,
       2,
       5200,
       60},
      {"FEN24RB",
       "FN24",
       {{"MONTAGGIO", "SOSP"}, {"KITSOSP", "KS24"}},
       "L840",
       "L8403",
       "ZLV-LAB 24/031",
       "ZLV-LAB 24/092",
       1.0,
       false,
       1,
       3200,
       26.5},
      {"FEN24ST", "FN24", {}, "L840", "", "ZLV-LAB 24/031", "", 1.0, false, 1, 3200, 26.5},
      {"FEN24ST", "FN24", {{"SORG", "L830"}}, "L830", "", "ZLV-LAB 24/033", "", 1.0, false, 1, 3000, 26.5},
      {"FEN24ST", "FN24", {{"SORG", "L940"}}, "L940", "", "ZLV-LAB 24/032", "", 0.98, false, 1, 3100, 26.5},
      {"FEN24ST",
       "FN24",
       {{"TIPOLAMP", "FL"}, {"SORG", "T528"}},
       "T528",
       "",
       "ZLV-LAB 24/050",
       "",
       1.0,
       false,
       2,
       5200,
       60},
      {"FEN24EX", "FE24", {}, "E840", "", "ZLV-LAB 24/104", "", 1.0, true, 1, 3200, 26.5},
      {"FEN24EX", "FE24", {{"SORG", "L830"}}, "E830", "", "ZLV-LAB 24/103", "", 1.0, true, 1, 3000, 26.5},
      {"FEN24EX", "FE24", {{"LUNGH1", "1500"}}, "E8403", "", "ZLV-LAB 24/098", "", 1.0, true, 5, 4000, 35},
      {"FEN24EX", "FE24", {{"LUNGH1", "2400"}}, "E840", "", "ZLV-LAB 24/104", "", 1.0, true, 2, 6400, 53},
  };
  std::map<std::string, std::string> setNames; // [TEST] -> the variant that wrote it
  int index = 0;
  for (const auto &v : variants) {
    const std::string what = fmt::format("{} #{} {}", v.aggregate, ++index, v.lamp);
    SCOPED_TRACE(what);
    ASSERT_TRUE(Configure(v.aggregate, v.body, v.values));
    const fs::path out = dir / fmt::format("variant-{}", index);
    fs::create_directories(out);
    TPhotometricFilesRequest request;
    request.folder = out.string();
    request.issueDate = "2026-12-14";
    TPhotometricFilesResult result;
    {
      core::ScopedLogCapture quiet;
      result = SavePhotometricFiles(request);
    }
    ASSERT_EQ(result.status, TPhotometricFilesStatus::Saved) << result.fileName << ": " << result.reason;
    ASSERT_GE(result.files.size(), 2u);
    ASSERT_TRUE(result.skipped.empty());

    // The code the part list orders the configuration by (its first lit article), when an
    // element carries one.
    config::TPartList list;
    config::BuildPartList(list, true);
    std::string ordered;
    double lampLine = 0, armLine = 0;
    for (const auto &item : list) {
      if (ordered.empty() && !item->productCode.empty() && !item->lampCode.empty())
        ordered = item->productCode + (item->colorCode.empty() ? "" : "." + item->colorCode);
      if (item->productCode.empty() && item->lampCode == v.lamp) lampLine += item->quantity;
      if (item->productCode.empty() && item->lampCode == v.arm) armLine += item->quantity;
    }

    std::string setName;
    for (std::size_t f = 0; f + 1 < result.files.size(); f += 2) {
      const int n = static_cast<int>(f / 2) + 1;
      const fs::path ldt = out / result.files[f], ies = out / result.files[f + 1];
      SCOPED_TRACE(result.files[f]);
      ASSERT_EQ(Check(ldt.string()).front(), "ok");
      ASSERT_EQ(Check(ies.string()).front(), "ok");
      const std::vector<std::string> l = Lines(ldt.string()), i = Lines(ies.string());
      ASSERT_GT(l.size(), 32u);

      // The length along C0: EULUMDAT length and luminous length not below the widths, IES
      // length (after the width) not below the width.
      EXPECT_GE(std::stod(l[12]), std::stod(l[13]));
      EXPECT_GE(std::stod(l[15]), std::stod(l[16]));
      const std::vector<double> counts = IesNumbers(i);
      ASSERT_EQ(counts.size(), 13u);
      EXPECT_GE(counts[8], counts[7]);

      // The light where the luminaire shines.
      const bool upward = v.upward;
      const auto [below, above] = IesLightBelowAndAbove(ies);
      EXPECT_GT(upward ? above : below, 0);
      EXPECT_EQ(upward ? below : above, 0);
      EXPECT_EQ(l[21], upward ? "0" : "100") << "DFF";

      // The light output ratio of the curve row.
      const std::vector<std::string> others = Others(i);
      std::string curve;
      for (const std::string &other : others)
        if (const std::size_t at = other.find("the catalogue curve "); at != std::string::npos)
          curve = other.substr(at + 20, other.find(',', at) - at - 20);
      ASSERT_FALSE(curve.empty());
      // T5 tubes, the arm's among them, are computed from the T5 curve.
      if (std::string(v.lamp) == "T528") {
        EXPECT_EQ(curve, "FN24IR840");
      }
      const double efficiency = CurveRowEfficiency(curve);
      ASSERT_GT(efficiency, 0) << curve;
      EXPECT_NEAR(std::stod(l[22]), efficiency * v.coefficient, 1.0) << curve;

      // The header names the report of the source's own product, and its lamp; the IES file's
      // lamps, lumens and watts are the EULUMDAT file's, and with several sources it says whose
      // they are.
      const bool arm = n == 2 && *v.arm;
      EXPECT_EQ(l[7], arm ? v.armReport : v.report);
      EXPECT_EQ(Keyword(i, "LAMPCAT"), arm ? v.arm : v.lamp);
      if (arm) {
        // The arm's one board or tube, ordered as a lamp of its own when it is a traditional one.
        EXPECT_EQ(std::stoi(l[26]), 1);
        if (armLine > 0) {
          EXPECT_EQ(armLine, 1);
        }
      }
      EXPECT_EQ(counts[0], std::stod(l[26]));
      EXPECT_NEAR(counts[0] * counts[1], std::stod(l[28]), 0.01);
      EXPECT_NEAR(counts[12], std::stod(l[31]), 0.01);
      // Each file says what it stands for in the window's language (the fixture's Italian): side
      // 1 first, then the arm.
      EXPECT_NE(Keyword(i, "LUMINAIRE")
                    .find(n == 1 ? " - lato 1"
                          : arm  ? " - braccio orientabile"
                                 : " - "),
                std::string::npos)
          << Keyword(i, "LUMINAIRE");
      if (result.files.size() > 2) {
        EXPECT_TRUE(std::any_of(others.begin(), others.end(), [](const std::string &o) {
          return o.find("files together") != std::string::npos;
        }));
      }
      if (n == 1) {
        EXPECT_EQ(std::stoi(l[26]), v.lamps);
        EXPECT_EQ(std::stod(l[28]), v.lumens);
        EXPECT_EQ(std::stod(l[31]), v.watts);
        // A traditional lamp's article in the part list counts the body source's lamps.
        if (lampLine > 0) {
          EXPECT_EQ(lampLine, v.lamps);
        }
      }

      // Named after the ordered code and the source; [LUMCAT] and [TEST] carry it.
      const std::string test = Keyword(i, "TEST"), catalogue = Keyword(i, "LUMCAT");
      if (setName.empty()) setName = test;
      EXPECT_EQ(test, setName);
      if (!ordered.empty() && n == 1) {
        EXPECT_EQ(catalogue, ordered);
      }
      std::string base = test + "_" + std::to_string(n);
      SanitizeLdtFileName(base);
      EXPECT_EQ(result.files[f], base + ".ldt");
      if (n == 1) {
        EXPECT_EQ(test.rfind(catalogue + "_", 0), 0u) << test;
      }
    }
    const auto [other, added] = setNames.emplace(setName, what);
    EXPECT_TRUE(added) << setName << " also names " << other->second;
  }
}

// A lighting designer's reading of the pairs: both files of a pair name the same luminaire and
// side (in the window's language, with the catalogue's technical data), article and lamps; the
// EULUMDAT luminaire is as long as the
// side's body, whatever length of it the modules light, and the IES luminous area is the lit
// length.
TEST_F(PhotometricFilesVariantsTest, EachPairNamesOneSideAsLongAsItsBody) {
  // The drawings, as the data home holds them, so that the bodies' lengths are known.
  for (const auto &entry : fs::directory_iterator(fs::path(FENDREL_SOURCE_DIR) / "data/demo/symbols"))
    if (entry.path().extension() == ".DXF") fs::copy_file(entry.path(), symbols / entry.path().filename());

  struct TFile {
    const char *standsFor, *article;
    int length, luminousLength;
    const char *line9 = nullptr, *iesLuminaire = nullptr; // when given, the whole texts
  };
  const struct {
    const char *aggregate, *body;
    std::vector<std::pair<std::string, std::string>> values;
    int language;     // the window's: 2 English, 3 German
    const char *name; // how line 9 starts: the luminaire's name in that language
    const char *lamp; // the first file's lamp type
    std::vector<TFile> files;
  } variants[] = {
      {"FEN24RB",
       "FN24",
       {{"LUNGH1", "2000"}},
       2,
       "Fendrel Orlan 24 linear aluminium body",
       "LED 18W",
       {{"side 1", "FN24.2000.840.015", 2000, 1760,
         "Fendrel Orlan 24 linear aluminium body, Class II - IP40 - side 1"},
        {"adjustable arm", "FN24.ARM.840.015", 300, 290,
         "Fendrel Orlan 24 linear aluminium body, Class II - IP40 - adjustable arm"}}},
      {"FEN24RB",
       "FN24",
       {{"LUNGH1", "1850"}},
       2,
       "Fendrel Orlan 24 linear aluminium body",
       "LED 18W",
       {{"side 1", "FN24.1850.840.015", 1850, 1760}, {"adjustable arm", "FN24.ARM.840.015", 300, 290}}},
      {"FEN24RB",
       "FN24",
       {{"TIPOLAMP", "FL"}, {"SORG", "T528"}, {"LUNGH1", "1800"}},
       2,
       "Fendrel Orlan 24 linear aluminium body",
       "FL G5 28W",
       {{"side 1", "FN24.1800.T5.015", 1800, 1180}, {"adjustable arm", "FN24.ARM.T5.015", 300, 290}}},
      {"FEN24RB",
       "FN24",
       {{"TOPOLOGIA", "L"}, {"LUNGH2", "900"}},
       2,
       "Fendrel Orlan 24 linear aluminium body",
       "LED 24W",
       {{"side 1", "FN24.1200.840.015", 1200, 1180},
        {"adjustable arm", "FN24.ARM.840.015", 300, 290},
        {"side 2", "FN24.0900.840.015", 900, 880}}},
      {"FEN24ST",
       "FN24",
       {{"LUNGH1", "2450"}},
       2,
       "Fendrel Orlan 24 linear aluminium body",
       "LED 49W",
       {{"side 1", "FN24.2450.840.015", 2450, 2409}}},
      {"FEN24ST",
       "FN24",
       {{"LUNGH1", "2450"}},
       3,
       "Lineares Geh\u00e4use Fendrel Orlan 24",
       "LED 49W",
       {{"Seite 1", "FN24.2450.840.015", 2450, 2409}}},
      // In the German window the side words and the arm's are German, and a name too long for
      // line 9 drops its middle clause but keeps its protection.
      {"FEN24RB",
       "FN24",
       {{"LUNGH1", "2000"}},
       3,
       "Lineares Geh\u00e4use Fendrel Orlan 24",
       "LED 18W",
       {{"Seite 1", "FN24.2000.840.015", 2000, 1760,
         "Lineares Geh\u00e4use Fendrel Orlan 24 aus Aluminium - IP40 - Seite 1",
         "Lineares Gehaeuse Fendrel Orlan 24 aus Aluminium - IP40 - Seite 1"},
        {"Schwenkarm", "FN24.ARM.840.015", 300, 290,
         "Lineares Geh\u00e4use Fendrel Orlan 24 aus Aluminium - IP40 - Schwenkarm",
         "Lineares Gehaeuse Fendrel Orlan 24 aus Aluminium - IP40 - Schwenkarm"}}},
      {"FEN24EX",
       "FE24",
       {{"LUNGH1", "2438"}},
       3,
       "Bodeneinbaugeh\u00e4use Fendrel Orlan 24",
       "LED 24W",
       {{"Seite 1", "FN24X.2438.840.003", 2438, 2360,
         "Bodeneinbaugeh\u00e4use Fendrel Orlan 24 aus Aluminium - IP67 - Seite 1",
         "Bodeneinbaugehaeuse Fendrel Orlan 24 aus Aluminium - IP67 - Seite 1"}}},
      {"FEN24EX",
       "FE24",
       {{"LUNGH1", "2438"}},
       2,
       "Fendrel Orlan 24 in-ground aluminium body",
       "LED 24W",
       {{"side 1", "FN24X.2438.840.003", 2438, 2360,
         "Fendrel Orlan 24 in-ground aluminium body, Class I - IP67 - side 1"}}},
  };
  const int language = core::ProgramSettings().Lingua;
  int index = 0;
  for (const auto &v : variants) {
    SCOPED_TRACE(fmt::format("{} #{}", v.aggregate, ++index));
    core::ProgramSettings().Lingua = v.language - 1;
    ASSERT_TRUE(Configure(v.aggregate, v.body, v.values));
    const fs::path out = dir / fmt::format("pair-{}", index);
    fs::create_directories(out);
    TPhotometricFilesRequest request;
    request.folder = out.string();
    request.issueDate = "2026-12-14";
    TPhotometricFilesResult result;
    {
      core::ScopedLogCapture quiet;
      result = SavePhotometricFiles(request);
    }
    core::ProgramSettings().Lingua = language;
    ASSERT_EQ(result.status, TPhotometricFilesStatus::Saved) << result.fileName << ": " << result.reason;
    ASSERT_EQ(result.files.size(), 2 * v.files.size());
    for (std::size_t f = 0; f < v.files.size(); ++f) {
      const TFile &want = v.files[f];
      const std::string ldt = (out / result.files[2 * f]).string(),
                        ies = (out / result.files[2 * f + 1]).string();
      SCOPED_TRACE(result.files[2 * f]);
      ASSERT_EQ(Check(ldt).front(), "ok");
      ASSERT_EQ(Check(ies).front(), "ok");
      const std::vector<std::string> l = Lines(ldt), i = Lines(ies);
      ASSERT_GT(l.size(), 32u);

      // One name, one article, one lamp in both files (the IES file spells its text in ASCII).
      const std::string name = platform::Cp1252ToUtf8(l[8]);
      EXPECT_EQ(name.rfind(v.name, 0), 0u) << name;
      EXPECT_EQ(name.substr(name.size() - std::strlen(want.standsFor) - 3),
                std::string(" - ") + want.standsFor);
      EXPECT_LE(l[8].size(), 78u);
      EXPECT_EQ(Keyword(i, "LUMINAIRE"), IesAscii(name));
      if (want.line9) {
        EXPECT_EQ(name, want.line9);
      }
      if (want.iesLuminaire) {
        EXPECT_EQ(Keyword(i, "LUMINAIRE"), want.iesLuminaire);
      }
      EXPECT_EQ(l[9], want.article);
      EXPECT_EQ(Keyword(i, "LUMCAT"), l[9]);
      if (f == 0) {
        EXPECT_EQ(l[27], v.lamp);
      }
      EXPECT_EQ(Keyword(i, "LAMP"), platform::Cp1252ToUtf8(l[27]));

      // The luminaire as long as its body, the luminous area as long as the light; the IES
      // file's luminous area (metres, width then length) is the EULUMDAT file's.
      EXPECT_EQ(l[12], std::to_string(want.length));
      EXPECT_EQ(l[15], std::to_string(want.luminousLength));
      const std::vector<double> counts = IesNumbers(i);
      ASSERT_EQ(counts.size(), 13u);
      EXPECT_DOUBLE_EQ(counts[7], std::stod(l[16]) / 1000);
      EXPECT_DOUBLE_EQ(counts[8], want.luminousLength / 1000.0);
    }
  }
}

} // namespace
} // namespace fendrel::dlx::test
