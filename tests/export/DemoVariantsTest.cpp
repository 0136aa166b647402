// The three demo luminaires as a lighting designer orders and exports them, variant by variant:
// the part list, the code list's lines and the .uld's light-emitting objects and EULUMDAT files
// agree with the configuration. Every body code carries its side's length and light source,
// FEN24RB's lit arm is ordered with its own code and lamp,
// side 2 of an L is ordered and lit, the body's 3-D model follows its length, and each side's
// files (its modules' for FEN24RB and FEN24EX, its length factor's for FEN24ST) add up to the
// side's length and to its light source's flux and watts per metre.
#include "ProductExportFixture.h"

#include "config/CatalogueDescriptions.h"
#include "config/EnablingRules.h"
#include "config/GenerationLoop.h"
#include "config/ModelOperations.h"
#include "config/PartList.h"
#include "core/MessageTextHook.h"
#include "core/UnitConversions.h"
#include "export/ExportContext.h"
#include "export/ExportDriver.h"
#include "export/PhotometricFiles.h"
#include "export/SourceLdtFiles.h"
#include "photometry/InstanceStore.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

namespace fendrel::dlx::test {
namespace {

namespace fs = std::filesystem;

// One lit body of a variant: its element, the attribute holding its length, its code.
struct TSide {
  const char *element, *length, *code;
};

struct TVariant {
  const char *what, *aggregate;
  std::vector<std::pair<const char *, const char *>> values;
  std::vector<TSide> sides;
  std::vector<std::string> codeList; // the code list's lines, in order
  int litItems; // data items of the .uld with light-emitting objects: one per lit element
  // The 1200 mm module of the variant's source: its flux and watts, against which a side of
  // length L is checked as L / 1200 of them.
  double moduleFlux, moduleWatts;
};

// One variant per entry of two lines, kept so for reading.
// clang-format off
const TVariant kVariants[] = {
    {"FEN24RB default", "FEN24RB", {}, {{"BODY", "LUNGH1", "FN24.1200.840"}},
     {"\"FN24.1200.840\";;1", "\"FN24.ARM.840\";;1"}, 2, 3200, 26.5},
    {"FEN24RB 2400", "FEN24RB", {{"LUNGH1", "2400"}}, {{"BODY", "LUNGH1", "FN24.2400.840"}},
     {"\"FN24.2400.840\";;1", "\"FN24.ARM.840\";;1"}, 2, 3200, 26.5},
    {"FEN24RB 2450, not a catalogue length", "FEN24RB", {{"LUNGH1", "2450"}},
     {{"BODY", "LUNGH1", "FN24.2450.840"}}, {"\"FN24.2450.840\";;1", "\"FN24.ARM.840\";;1"}, 2, 3200, 26.5},
    {"FEN24RB 2000, two 900 mm modules in it", "FEN24RB", {{"LUNGH1", "2000"}},
     {{"BODY", "LUNGH1", "FN24.2000.840"}}, {"\"FN24.2000.840\";;1", "\"FN24.ARM.840\";;1"}, 2, 3200, 26.5},
    {"FEN24RB 2438, eight feet", "FEN24RB", {{"LUNGH1", "2438"}},
     {{"BODY", "LUNGH1", "FN24.2438.840"}}, {"\"FN24.2438.840\";;1", "\"FN24.ARM.840\";;1"}, 2, 3200, 26.5},
    {"FEN24RB 1800", "FEN24RB", {{"LUNGH1", "1800"}}, {{"BODY", "LUNGH1", "FN24.1800.840"}},
     {"\"FN24.1800.840\";;1", "\"FN24.ARM.840\";;1"}, 2, 3200, 26.5},
    {"FEN24RB 1500, five 300 mm modules", "FEN24RB", {{"LUNGH1", "1500"}}, {{"BODY", "LUNGH1", "FN24.1500.840"}},
     {"\"FN24.1500.840\";;1", "\"FN24.ARM.840\";;1"}, 2, 3200, 26.5},
    {"FEN24RB L830", "FEN24RB", {{"SORG", "L830"}}, {{"BODY", "LUNGH1", "FN24.1200.830"}},
     {"\"FN24.1200.830\";;1", "\"FN24.ARM.830\";;1"}, 2, 3000, 26.5},
    {"FEN24RB L940", "FEN24RB", {{"SORG", "L940"}}, {{"BODY", "LUNGH1", "FN24.1200.940"}},
     {"\"FN24.1200.940\";;1", "\"FN24.ARM.940\";;1"}, 2, 3100, 26.5},
    {"FEN24RB T5", "FEN24RB", {{"TIPOLAMP", "FL"}, {"SORG", "T528"}}, {{"BODY", "LUNGH1", "FN24.1200.T5"}},
     {"\"FN24.1200.T5\";;1", "\"FN24.ARM.T5\";;1", "\"T508\";;1", "\"T528\";;2"}, 2, 5200, 60},
    {"FEN24RB T5 1800", "FEN24RB", {{"TIPOLAMP", "FL"}, {"SORG", "T528"}, {"LUNGH1", "1800"}},
     {{"BODY", "LUNGH1", "FN24.1800.T5"}}, {"\"FN24.1800.T5\";;1", "\"FN24.ARM.T5\";;1", "\"T508\";;1", "\"T528\";;2"}, 2, 5200, 60},
    {"FEN24RB L 2400 + 900", "FEN24RB", {{"TOPOLOGIA", "L"}, {"LUNGH1", "2400"}, {"LUNGH2", "900"}},
     {{"BODY", "LUNGH1", "FN24.2400.840"}, {"SIDE2", "LUNGH2", "FN24.0900.840"}},
     {"\"FN24.0900.840\";;1", "\"FN24.2400.840\";;1", "\"FN24.ARM.840\";;1"}, 3, 3200, 26.5},
    {"FEN24RB L 1500 + 2100", "FEN24RB", {{"TOPOLOGIA", "L"}, {"LUNGH1", "1500"}, {"LUNGH2", "2100"}},
     {{"BODY", "LUNGH1", "FN24.1500.840"}, {"SIDE2", "LUNGH2", "FN24.2100.840"}},
     {"\"FN24.1500.840\";;1", "\"FN24.2100.840\";;1", "\"FN24.ARM.840\";;1"}, 3, 3200, 26.5},
    {"FEN24RB suspended with its kit", "FEN24RB", {{"MONTAGGIO", "SOSP"}, {"KITSOSP", "KS24"}},
     {{"BODY", "LUNGH1", "FN24.1200.840"}}, {"\"FN24.1200.840\";;1", "\"FN24.ARM.840\";;1", "\"KS24\";;1"}, 2, 3200, 26.5},

    {"FEN24ST default", "FEN24ST", {}, {{"BODY", "LUNGH1", "FN24.1200.840"}}, {"\"FN24.1200.840\";;1"}, 1,
     3200, 26.5},
    {"FEN24ST 3000", "FEN24ST", {{"LUNGH1", "3000"}}, {{"BODY", "LUNGH1", "FN24.3000.840"}},
     {"\"FN24.3000.840\";;1"}, 1, 3200, 26.5},
    {"FEN24ST 2450, not a catalogue length", "FEN24ST", {{"LUNGH1", "2450"}},
     {{"BODY", "LUNGH1", "FN24.2450.840"}}, {"\"FN24.2450.840\";;1"}, 1, 3200, 26.5},
    {"FEN24ST 2000", "FEN24ST", {{"LUNGH1", "2000"}},
     {{"BODY", "LUNGH1", "FN24.2000.840"}}, {"\"FN24.2000.840\";;1"}, 1, 3200, 26.5},
    {"FEN24ST 2438, eight feet", "FEN24ST", {{"LUNGH1", "2438"}},
     {{"BODY", "LUNGH1", "FN24.2438.840"}}, {"\"FN24.2438.840\";;1"}, 1, 3200, 26.5},
    {"FEN24ST L830", "FEN24ST", {{"SORG", "L830"}}, {{"BODY", "LUNGH1", "FN24.1200.830"}},
     {"\"FN24.1200.830\";;1"}, 1, 3000, 26.5},
    {"FEN24ST L940", "FEN24ST", {{"SORG", "L940"}}, {{"BODY", "LUNGH1", "FN24.1200.940"}},
     {"\"FN24.1200.940\";;1"}, 1, 3100, 26.5},
    {"FEN24ST T5", "FEN24ST", {{"TIPOLAMP", "FL"}, {"SORG", "T528"}}, {{"BODY", "LUNGH1", "FN24.1200.T5"}},
     {"\"FN24.1200.T5\";;1", "\"T528\";;2"}, 1, 5200, 60},
    {"FEN24ST L 2400 + 900", "FEN24ST", {{"TOPOLOGIA", "L"}, {"LUNGH1", "2400"}, {"LUNGH2", "900"}},
     {{"BODY", "LUNGH1", "FN24.2400.840"}, {"SIDE2", "LUNGH2", "FN24.0900.840"}},
     {"\"FN24.0900.840\";;1", "\"FN24.2400.840\";;1"}, 2, 3200, 26.5},
    {"FEN24ST suspended with its kit", "FEN24ST", {{"MONTAGGIO", "SOSP"}, {"KITSOSP", "KS24"}},
     {{"BODY", "LUNGH1", "FN24.1200.840"}}, {"\"FN24.1200.840\";;1", "\"KS24\";;1"}, 1, 3200, 26.5},

    {"FEN24EX default", "FEN24EX", {}, {{"BODYEX", "LUNGH1", "FN24X.1200.840"}}, {"\"FN24X.1200.840\";;1"},
     1, 3200, 26.5},
    {"FEN24EX 2400", "FEN24EX", {{"LUNGH1", "2400"}}, {{"BODYEX", "LUNGH1", "FN24X.2400.840"}},
     {"\"FN24X.2400.840\";;1"}, 1, 3200, 26.5},
    {"FEN24EX 1850, not a catalogue length", "FEN24EX", {{"LUNGH1", "1850"}},
     {{"BODYEX", "LUNGH1", "FN24X.1850.840"}}, {"\"FN24X.1850.840\";;1"}, 1, 3200, 26.5},
    {"FEN24EX 2000, two 900 mm modules in it", "FEN24EX", {{"LUNGH1", "2000"}},
     {{"BODYEX", "LUNGH1", "FN24X.2000.840"}}, {"\"FN24X.2000.840\";;1"}, 1, 3200, 26.5},
    {"FEN24EX 1500, five 300 mm modules", "FEN24EX", {{"LUNGH1", "1500"}}, {{"BODYEX", "LUNGH1", "FN24X.1500.840"}},
     {"\"FN24X.1500.840\";;1"}, 1, 3200, 26.5},
    {"FEN24EX L830", "FEN24EX", {{"SORG", "L830"}}, {{"BODYEX", "LUNGH1", "FN24X.1200.830"}},
     {"\"FN24X.1200.830\";;1"}, 1, 3000, 26.5},
    {"FEN24EX with its pole", "FEN24EX", {{"PALO", "PL35"}}, {{"BODYEX", "LUNGH1", "FN24X.1200.840"}},
     {"\"FN24X.1200.840\";;1", "\"PL35\";;1"}, 1, 3200, 26.5},
    {"FEN24EX 2400 with its pole", "FEN24EX", {{"PALO", "PL35"}, {"LUNGH1", "2400"}},
     {{"BODYEX", "LUNGH1", "FN24X.2400.840"}}, {"\"FN24X.2400.840\";;1", "\"PL35\";;1"}, 1, 3200, 26.5},
    {"FEN24EX 2100 L830 with its pole", "FEN24EX", {{"PALO", "PL35"}, {"LUNGH1", "2100"}, {"SORG", "L830"}},
     {{"BODYEX", "LUNGH1", "FN24X.2100.830"}}, {"\"FN24X.2100.830\";;1", "\"PL35\";;1"}, 1, 3000, 26.5},
};
// clang-format on

// An EULUMDAT file's numbers: luminous length (line 16), lamp flux (29) and watts (32).
struct TLdtFigures {
  double luminousLength = 0, flux = 0, watts = 0;
};

// The equal modules that fit in a side of L mm: of 1200, 900, 600 and 300 mm, the size whose
// modules (at most sixteen) cover the most of it, the longer size first among equals; with T5
// tubes only the 1200 mm module, whose 28 W tubes are the ones chosen. A module's board leaves
// its ends dark: 20 mm, 10 mm on the 300 mm board.
struct TModules {
  int count = 0, length = 0;
  double Covered() const { return count * length; }
  double Lit() const { return count * (length - (length == 300 ? 10 : 20)); }
};

TModules ModulesFitting(double L, bool t5) {
  TModules best;
  for (int m : {1200, 900, 600, 300}) {
    if (t5 && m != 1200) continue;
    const int n = std::min(16, static_cast<int>(L / m));
    if (n * m > best.Covered()) best = {n, m};
  }
  return best;
}

// The length FEN24ST's length factor stretches its 1200 mm product to in a side of L mm: the
// largest step of 50 mm within the side, so that its light never outgrows the body.
double LengthFactorStep(double L) { return std::floor(L / 50) * 50; }

// What a side of L mm lights: FEN24ST's files stretch its 1200 mm product over the side through
// its length factor; the others' modules light what they cover.
double LitLength(const std::string &aggregate, double L, bool t5) {
  return aggregate == "FEN24ST" ? LengthFactorStep(L) : ModulesFitting(L, t5).Lit();
}

// The share of the 1200 mm module's flux and watts a side of L mm gives.
double ModuleShare(const std::string &aggregate, double L, bool t5) {
  return (aggregate == "FEN24ST" ? LengthFactorStep(L) : ModulesFitting(L, t5).Covered()) / 1200;
}

class DemoVariantsTest : public ProductExportFixture {
protected:
  void SetUp() override {
    ProductExportFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    core::ProgramSettings().ConfCode = "DEFAULT";
    core::ProgramSettings().TargetUldPath.clear();
  }

  // The variant as the window leaves it: its values set one by one, each followed by the
  // generation loop; then the luminaire prepared for an export.
  void Configure(const TVariant &v) {
    ASSERT_TRUE(Load(v.aggregate));
    core::ScopedLogCapture quiet;
    config::RunGenerationLoop();
    for (const auto &[code, value] : v.values) {
      const int a = config::FindAttribute(code);
      ASSERT_GE(a, 1) << code;
      config::SetAttributeValue(a, value);
      config::RunGenerationLoop();
      ASSERT_EQ(T().Attribute(a).currentValue, value) << code;
    }
    ASSERT_FALSE(config::GenerationError) << config::GenerationMessage;
    PrepareAsTheWindowDoes();
    // The window's body and line: the configuration's line, which names the whole luminaire.
    config::TValueIndexes indexes{};
    config::GetAttributeValueIndexes(indexes);
    std::string body, second, lamp;
    ASSERT_TRUE(config::ProductCodeParts(indexes, body, second, lamp));
    window.body = window.line = body;
  }

  std::vector<std::string> CodeListLines() {
    config::TPartList list;
    config::BuildPartList(list, false);
    const fs::path file = dir / "codes.csv";
    config::ExportCodeList(list, file);
    std::vector<std::string> lines = Lines(file.string());
    fs::remove(file);
    return lines;
  }

  // The number of the .uld's data items that emit light (one per light source; a lamp of two
  // spectra gives its item two objects), read by the independent reader.
  static int LitItems(const fs::path &uld) {
    int items = 0;
    for (const std::string &line : Run("/usr/bin/python3 " + std::string(FENDREL_SOURCE_DIR) +
                                       "/tests/export/uld_structure.py '" + uld.string() + "'")) {
      std::istringstream words(line);
      std::string kind, depth, name;
      int normal = 0;
      if (words >> kind >> depth >> name >> normal && kind == "item" && normal > 0) ++items;
    }
    return items;
  }

  static bool IsT5(const std::vector<std::pair<const char *, const char *>> &values) {
    return std::any_of(values.begin(), values.end(), [](const auto &v) {
      return std::string(v.first) == "SORG" && std::string(v.second) == "T528";
    });
  }

  static TLdtFigures Figures(const std::string &path) {
    const std::vector<std::string> lines = Lines(path);
    TLdtFigures f;
    if (lines.size() < static_cast<std::size_t>(kLineWatts)) return f;
    f.luminousLength = std::stod(lines[15]);
    f.flux = std::stod(lines[kLineFlux - 1]);
    f.watts = std::stod(lines[kLineWatts - 1]);
    return f;
  }

  // The figures of the export's files of the sources on element e, added up.
  static TLdtFigures SideFigures(int e, int &files) {
    TLdtFigures sum;
    files = 0;
    const TExportContext &c = ExportContext();
    for (int s = 1; s < T().counts.sourceCount && s < static_cast<int>(c.SourceSlots.size()); ++s) {
      const int n = c.SourceSlots[static_cast<std::size_t>(s)];
      if (n < 1 || T().Source(s).element != e) continue;
      const TLdtFigures f = Figures(ExportTempFolder() + "SOURCE_" + std::to_string(n) + ".LDT");
      sum.luminousLength += f.luminousLength;
      sum.flux += f.flux;
      sum.watts += f.watts;
      ++files;
    }
    return sum;
  }
};

TEST_F(DemoVariantsTest, OrderAndLuminaireFileDescribeTheConfiguredLuminaire) {
  for (const TVariant &v : kVariants) {
    SCOPED_TRACE(v.what);
    Configure(v);
    if (HasFatalFailure()) return;

    // The part list holds each side's body under its own side, with its code.
    config::TPartList list;
    ASSERT_TRUE(config::BuildPartList(list, true));
    for (std::size_t k = 0; k < v.sides.size(); ++k) {
      const TSide &side = v.sides[k];
      const int e = T().FindElementIndexed(side.element);
      ASSERT_GE(e, 1) << side.element;
      EXPECT_TRUE(T().Element(e).enabled) << side.element;
      EXPECT_EQ(T().Element(e).code, side.code);
      // Every length's body has its description, which names the length.
      const std::string length = T().Attribute(config::FindAttribute(side.length)).currentValue;
      for (int language = 1; language <= 5; ++language)
        EXPECT_NE(config::BodyDescriptionWithData(side.code, language).find(" " + length + " mm"),
                  std::string::npos)
            << side.code << " in language " << language;
      const bool listed = std::any_of(list.begin(), list.end(), [&](const auto &item) {
        return item->productCode == side.code && item->holder2 == static_cast<int>(k) + 1;
      });
      EXPECT_TRUE(listed) << side.code << " on side " << k + 1;
    }
    EXPECT_EQ(CodeListLines(), v.codeList);
    // The window shows the photo and the dimensional drawing of the body it names.
    for (const char *kind : {"IMAG", "DRAW"}) {
      std::string file, folder;
      db::LookupDescription(0, kind, window.body, file, folder);
      EXPECT_FALSE(file.empty()) << kind << " of " << window.body;
      EXPECT_TRUE(file.empty() || fs::is_regular_file(Demo() / "pictures" / file)) << file;
    }

    // The export: its light-emitting objects and, per side, its files and its 3-D model.
    SendToProject(); // the first export after loading brings the attribute values up to date
    const fs::path uld = SendToProject();
    ASSERT_FALSE(uld.empty());
    EXPECT_EQ(LitItems(uld), v.litItems);
    // The luminaire is named after the body it orders: FEN24EX after its in-ground body, in
    // every language, and so in the luminaire file.
    if (std::string(v.aggregate) == "FEN24EX") {
      for (int language = 1; language <= 5; ++language)
        EXPECT_NE(config::BodyDescriptionWithData(window.body, language).find("IP67"), std::string::npos)
            << window.body << " in language " << language;
      const std::vector<std::string> uldLines = Lines(uld.string());
      const std::string uldText = std::accumulate(uldLines.begin(), uldLines.end(), std::string());
      EXPECT_NE(uldText.find(config::BodyDescription(window.body, 1)), std::string::npos);
      EXPECT_EQ(uldText.find("IP40"), std::string::npos);
    }
    // Every light source's product and lamp are in the catalogue.
    for (const std::string &line : exportLog)
      EXPECT_EQ(line.find("FTM_TrovaProdottiELampadeCoeff"), std::string::npos) << line;
    for (const TSide &side : v.sides) {
      const int e = T().FindElementIndexed(side.element);
      const double L = std::stod(T().Attribute(config::FindAttribute(side.length)).currentValue);
      EXPECT_NEAR(T().Element(e).scale.x, L / 1200, 1e-9) << side.element;
      std::string model;
      ElementModelName(e, model);
      EXPECT_NE(model.find(fmt::format("_{:04d}_1000_1000", static_cast<int>(std::lround(L / 1.2)))),
                std::string::npos)
          << model;
      // Side 1 runs from the origin along x and side 2 from its end along -y, where the side
      // labels stand; the outdoor body is centred on its insertion point.
      const config::ElementRecord &body = T().Element(e);
      const double L1 = std::stod(T().Attribute(config::FindAttribute("LUNGH1")).currentValue);
      const std::string name = side.element;
      const double x = name == "BODY" ? L1 / 2 : name == "SIDE2" ? L1 : 0;
      const double y = name == "SIDE2" ? -L / 2 : 0;
      EXPECT_NEAR(body.position.x, x, 1e-6) << name;
      EXPECT_NEAR(body.position.y, y, 1e-6) << name;
      int files = 0;
      const TLdtFigures f = SideFigures(e, files);
      EXPECT_GE(files, 1) << side.element << " is dark";
      const bool t5 = IsT5(v.values);
      const double lit = LitLength(v.aggregate, L, t5), share = ModuleShare(v.aggregate, L, t5);
      EXPECT_NEAR(f.luminousLength, lit, 0.05 * lit) << side.element << ": " << files << " files";
      EXPECT_NEAR(f.flux, v.moduleFlux * share, 0.1 * v.moduleFlux * share) << side.element;
      EXPECT_NEAR(f.watts, v.moduleWatts * share, 0.1 * v.moduleWatts * share) << side.element;
    }
  }
}

// What the .uld says, read back by the independent reader: its items' positions and its
// light-emitting objects' lamp figures beside their own EULUMDAT files' lumens and watts.
struct TUldFigures {
  struct TPlaced {
    int index = 0;
    std::string name, x, y, z;
  };
  struct TObject {
    int item = 0;
    std::string file, power, systemPower, flux;
    double ldtFlux = 0, ldtWatts = 0;
    std::string x, y, z; // relative to its item
  };
  std::vector<TPlaced> placed;
  std::vector<TObject> objects;
};

// The variants the lighting designer tried, as their catalogue defines them: every figure
// compared below comes from the files and the part list, none is written here.
// clang-format off
const TVariant kUldVariants[] = {
    {"FEN24RB 1200", "FEN24RB", {}, {}, {}, 0, 0, 0},
    {"FEN24RB 2400", "FEN24RB", {{"LUNGH1", "2400"}}, {}, {}, 0, 0, 0},
    {"FEN24RB 3900", "FEN24RB", {{"LUNGH1", "3900"}}, {}, {}, 0, 0, 0},
    {"FEN24RB T5", "FEN24RB", {{"TIPOLAMP", "FL"}, {"SORG", "T528"}}, {}, {}, 0, 0, 0},
    {"FEN24RB L 2400 + 900", "FEN24RB", {{"TOPOLOGIA", "L"}, {"LUNGH1", "2400"}, {"LUNGH2", "900"}}, {}, {}, 0, 0, 0},
    {"FEN24ST 1200", "FEN24ST", {}, {}, {}, 0, 0, 0},
    {"FEN24ST 2400", "FEN24ST", {{"LUNGH1", "2400"}}, {}, {}, 0, 0, 0},
    {"FEN24ST 3000", "FEN24ST", {{"LUNGH1", "3000"}}, {}, {}, 0, 0, 0},
    {"FEN24ST L 2400 + 900", "FEN24ST", {{"TOPOLOGIA", "L"}, {"LUNGH1", "2400"}, {"LUNGH2", "900"}}, {}, {}, 0, 0, 0},
    {"FEN24EX 1200", "FEN24EX", {}, {}, {}, 0, 0, 0},
    {"FEN24EX 2400", "FEN24EX", {{"LUNGH1", "2400"}}, {}, {}, 0, 0, 0},
    {"FEN24EX 2400 with its pole", "FEN24EX", {{"PALO", "PL35"}, {"LUNGH1", "2400"}}, {}, {}, 0, 0, 0},
};
// clang-format on

class UldVariantsTest : public DemoVariantsTest {
protected:
  static TUldFigures ReadUld(const fs::path &uld) {
    TUldFigures f;
    for (const std::string &line : Run("/usr/bin/python3 " + std::string(FENDREL_SOURCE_DIR) +
                                       "/tests/export/uld_structure.py --figures '" + uld.string() + "'")) {
      std::istringstream words(line);
      std::string kind;
      words >> kind;
      if (kind == "placed") {
        TUldFigures::TPlaced p;
        int depth = 0;
        words >> p.index >> depth >> p.name >> p.x >> p.y >> p.z;
        f.placed.push_back(p);
      } else if (kind == "object") {
        TUldFigures::TObject o;
        words >> o.item >> o.file >> o.power >> o.systemPower >> o.flux >> o.ldtFlux >> o.ldtWatts >> o.x >>
            o.y >> o.z;
        f.objects.push_back(o);
      }
    }
    return f;
  }

  // The element whose source the export slot of a "SOURCE_n.LDT" belongs to; 0 when none.
  static int ElementOfFile(const std::string &file) {
    const TExportContext &c = ExportContext();
    int n = 0;
    if (std::sscanf(file.c_str(), "SOURCE_%d.LDT", &n) != 1) return 0;
    for (std::size_t s = 1; s < c.SourceSlots.size(); ++s)
      if (c.SourceSlots[s] == n) return T().Source(static_cast<int>(s)).element;
    return 0;
  }

  // The lit elements in the order of their first export slot.
  static std::vector<int> LitElements() {
    const TExportContext &c = ExportContext();
    std::vector<std::pair<int, int>> firstSlot; // (slot, element)
    for (std::size_t s = 1; s < c.SourceSlots.size(); ++s) {
      const int n = c.SourceSlots[s];
      if (n < 1) continue;
      const int e = T().Source(static_cast<int>(s)).element;
      auto it =
          std::find_if(firstSlot.begin(), firstSlot.end(), [&](const auto &p) { return p.second == e; });
      if (it == firstSlot.end())
        firstSlot.emplace_back(n, e);
      else
        it->first = std::min(it->first, n);
    }
    std::sort(firstSlot.begin(), firstSlot.end());
    std::vector<int> elements;
    for (const auto &p : firstSlot)
      elements.push_back(p.second);
    return elements;
  }

  static std::vector<std::string> Positions(const TUldFigures &f) {
    std::vector<std::string> positions;
    for (const auto &p : f.placed)
      positions.push_back(p.name + " " + p.x + " " + p.y + " " + p.z);
    return positions;
  }
};

// A number as a person writes it: no exponent, at most six significant digits.
bool WrittenAsAPersonWould(const std::string &text) {
  static const std::regex plain(R"(^-?\d+(\.\d+)?$)");
  if (!std::regex_match(text, plain)) return false;
  std::string digits;
  for (char ch : text)
    if (ch >= '0' && ch <= '9') digits += ch;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return true;
  digits.erase(0, first);
  const std::size_t last = digits.find_last_not_of('0');
  // Trailing zeros of an integer part are places, not digits of precision.
  const bool integer = text.find('.') == std::string::npos;
  return (integer ? last + 1 : digits.size()) <= 6;
}

// For each variant: each light-emitting object carries its own file's lumens and watts (the
// length factor counted once, each side its own), each lit element is one data item, the
// luminaire's objects add up to the loose files, which come one per side (and arm, and pole)
// with the side's lumens, watts and lit length, every number is written plainly, and a round
// trip of changes back to the same configuration gives the same positions.
TEST_F(UldVariantsTest, TheLuminaireFileSaysWhatItsPhotometricFilesSay) {
  int index = 0;
  for (const TVariant &v : kUldVariants) {
    SCOPED_TRACE(v.what);
    Configure(v);
    if (HasFatalFailure()) return;
    const fs::path uld = SendToProject();
    ASSERT_FALSE(uld.empty());
    const TUldFigures f = ReadUld(uld);
    ASSERT_FALSE(f.objects.empty());
    const std::vector<int> lit = LitElements();
    ASSERT_FALSE(lit.empty());

    // The objects of each file (a lamp of two spectra has two, sharing its light) against the
    // file; the figures summed per lit element.
    std::map<int, std::set<int>> itemsOfElement, elementsOfItem;
    std::map<int, std::pair<double, double>> perElement; // lumens, watts
    std::map<std::string, std::pair<double, double>> perFile, fileSays;
    double lumens = 0, watts = 0;
    for (const auto &o : f.objects) {
      SCOPED_TRACE(o.file);
      for (const std::string *number : {&o.power, &o.systemPower, &o.flux})
        EXPECT_TRUE(WrittenAsAPersonWould(*number)) << *number;
      perFile[o.file].first += std::stod(o.flux);
      perFile[o.file].second += std::stod(o.systemPower);
      fileSays[o.file] = {o.ldtFlux, o.ldtWatts};
      const int e = ElementOfFile(o.file);
      EXPECT_GE(e, 1);
      itemsOfElement[e].insert(o.item);
      elementsOfItem[o.item].insert(e);
      perElement[e].first += std::stod(o.flux);
      perElement[e].second += std::stod(o.systemPower);
      lumens += std::stod(o.flux);
      watts += std::stod(o.systemPower);
    }
    for (const auto &[file, sum] : perFile) {
      EXPECT_NEAR(sum.first, fileSays[file].first, 0.011) << file << " lumens";
      EXPECT_NEAR(sum.second, fileSays[file].second, 0.011) << file << " watts";
    }
    for (const auto &p : f.placed)
      for (const std::string *number : {&p.x, &p.y, &p.z})
        EXPECT_TRUE(WrittenAsAPersonWould(*number)) << p.name << " " << *number;
    // The in-ground body's light leaves its glass, at ground level (z 0): none above the ground,
    // none inside the body.
    if (std::string(v.aggregate) == "FEN24EX")
      for (const auto &o : f.objects) {
        const auto item = std::find_if(f.placed.begin(), f.placed.end(),
                                       [&](const TUldFigures::TPlaced &p) { return p.index == o.item; });
        ASSERT_NE(item, f.placed.end()) << o.file;
        EXPECT_NEAR(std::stod(item->z) + std::stod(o.z), 0.0, 1e-9) << o.file << " item " << item->z;
      }
    // One item per lit element: the body is drawn once, with all its sources.
    EXPECT_EQ(itemsOfElement.size(), lit.size());
    for (const auto &[e, items] : itemsOfElement)
      EXPECT_EQ(items.size(), 1u) << "element " << e << " is " << items.size() << " items";
    for (const auto &[item, elements] : elementsOfItem)
      EXPECT_EQ(elements.size(), 1u) << "item " << item;

    // The loose files: one pair per lit element, in the order of their first source, each
    // with its element's lumens, watts and lit length; together the luminaire's.
    const fs::path out = dir / fmt::format("loose-{}", ++index);
    fs::create_directories(out);
    TPhotometricFilesRequest request;
    request.folder = out.string();
    request.issueDate = "2026-12-15";
    TPhotometricFilesResult result;
    {
      core::ScopedLogCapture quiet;
      result = SavePhotometricFiles(request);
    }
    ASSERT_EQ(result.status, TPhotometricFilesStatus::Saved) << result.fileName << ": " << result.reason;
    EXPECT_EQ(result.files.size(), 2 * lit.size()) << ::testing::PrintToString(result.files);
    if (result.files.size() != 2 * lit.size()) continue;
    double looseLumens = 0, looseWatts = 0;
    std::set<int> sides;
    for (std::size_t k = 0; k < lit.size(); ++k) {
      const fs::path ldt = out / result.files[2 * k];
      SCOPED_TRACE(ldt.filename().string());
      ASSERT_EQ(Check(ldt.string()).front(), "ok");
      ASSERT_EQ(Check((out / result.files[2 * k + 1]).string()).front(), "ok");
      const TLdtFigures loose = Figures(ldt.string());
      const std::vector<std::string> lines = Lines(ldt.string());
      // The first lit element of a side is that side; the others (the arm, the pole) say
      // what they are; in the window's language (the fixture's Italian).
      const config::ElementRecord &element = T().Element(lit[k]);
      const bool side = element.holder2 >= 1 && sides.insert(element.holder2).second;
      EXPECT_NE(lines[8].find(side ? fmt::format(" - lato {}", element.holder2) : " - "), std::string::npos)
          << lines[8];
      EXPECT_NEAR(loose.flux, perElement[lit[k]].first, 0.011);
      EXPECT_NEAR(loose.watts, perElement[lit[k]].second, 0.011);
      int files = 0;
      EXPECT_NEAR(loose.luminousLength, SideFigures(lit[k], files).luminousLength, 1.0);
      looseLumens += loose.flux;
      looseWatts += loose.watts;
    }
    EXPECT_NEAR(lumens, looseLumens, 0.011 * lit.size());
    EXPECT_NEAR(watts, looseWatts, 0.011 * lit.size());

    // The same configuration, reached again through a round trip of changes: the same places.
    const int a = config::FindAttribute("LUNGH1");
    const std::string length = T().Attribute(a).currentValue;
    {
      core::ScopedLogCapture quiet;
      for (const std::string &value : {std::string(length == "3000" ? "1500" : "3000"), length}) {
        config::SetAttributeValue(a, value);
        config::RunGenerationLoop();
      }
    }
    ASSERT_EQ(T().Attribute(a).currentValue, length);
    {
      core::ScopedLogCapture quiet;
      PrepareAsTheWindowDoes();
    }
    const fs::path again = SendToProject();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(Positions(ReadUld(again)), Positions(f));
  }
}

// A side's light never outgrows its body, in millimetres and in feet: each side's loose file is
// as long as the side's body (line 13), its light (line 16) is at most that long and has the
// lumens and watts of that light. FEN24ST scales its 1200 mm product by the length factor of
// the largest 50 mm step within the side (8 ft, 2438 mm, is lit as 2400 mm, never as 2450);
// FEN24RB and FEN24EX light their sides with the modules that fit, as before. The arm keeps its
// own rule: its board is longer than its post. Each file names its side's article (line 10) and
// itself (line 11), every file passes the strict readers, and the luminaire file's objects of
// each side add up to its loose file.
TEST_F(UldVariantsTest, ASidesLightNeverOutgrowsItsBody) {
  // The drawings, as the data home holds them, so that the bodies' lengths are known.
  for (const auto &entry : fs::directory_iterator(fs::path(FENDREL_SOURCE_DIR) / "data/demo/symbols"))
    if (entry.path().extension() == ".DXF") fs::copy_file(entry.path(), symbols / entry.path().filename());
  struct TFile {
    const char *article;
    int length, luminousLength; // lines 13 and 16
    double lumens, watts;       // lines 29 and 32
  };
  const auto feet = [](double ft) { return std::to_string(core::FeetToMm(ft)); };
  // One row per entry of one to three lines, kept so for reading.
  // clang-format off
  const struct {
    const char *what, *aggregate;
    std::vector<std::pair<std::string, std::string>> values; // as stored: millimetres
    bool feet;
    std::vector<TFile> files; // in the order of the sides' first light sources
  } rows[] = {
      {"FEN24ST 600 mm", "FEN24ST", {{"LUNGH1", "600"}}, false,
       {{"FN24.0600.840.015", 600, 590, 1600, 14.5}}},
      {"FEN24ST 914 mm", "FEN24ST", {{"LUNGH1", "914"}}, false,
       {{"FN24.0914.840.015", 914, 885, 2400, 20.5}}},
      {"FEN24ST 2438 mm", "FEN24ST", {{"LUNGH1", "2438"}}, false,
       {{"FN24.2438.840.015", 2438, 2360, 6400, 50.5}}},
      {"FEN24ST 2450 mm", "FEN24ST", {{"LUNGH1", "2450"}}, false,
       {{"FN24.2450.840.015", 2450, 2409, 6533.33, 51.5}}},
      {"FEN24ST 4800 mm", "FEN24ST", {{"LUNGH1", "4800"}}, false,
       {{"FN24.4800.840.015", 4800, 4720, 12800, 98.5}}},
      {"FEN24ST L 2438 + 914 mm", "FEN24ST",
       {{"TOPOLOGIA", "L"}, {"LUNGH1", "2438"}, {"LUNGH2", "914"}}, false,
       {{"FN24.2438.840.015", 2438, 2360, 6400, 50.5}, {"FN24.0914.840.015", 914, 885, 2400, 20.5}}},
      {"FEN24ST 2 ft", "FEN24ST", {{"LUNGH1", feet(2)}}, true, {{"FN24.0610.840.015", 610, 590, 1600, 14.5}}},
      {"FEN24ST 3 ft", "FEN24ST", {{"LUNGH1", feet(3)}}, true, {{"FN24.0914.840.015", 914, 885, 2400, 20.5}}},
      {"FEN24ST 8 ft", "FEN24ST", {{"LUNGH1", feet(8)}}, true,
       {{"FN24.2438.840.015", 2438, 2360, 6400, 50.5}}},
      {"FEN24ST L 8 + 3 ft", "FEN24ST", {{"TOPOLOGIA", "L"}, {"LUNGH1", feet(8)}, {"LUNGH2", feet(3)}}, true,
       {{"FN24.2438.840.015", 2438, 2360, 6400, 50.5}, {"FN24.0914.840.015", 914, 885, 2400, 20.5}}},
      // As before: the modules that fit, and the arm's board longer than its post.
      {"FEN24RB 2438 mm", "FEN24RB", {{"LUNGH1", "2438"}}, false,
       {{"FN24.2438.840.015", 2438, 2360, 6400, 53}, {"FN24.ARM.840.015", 300, 290, 800, 7}}},
      {"FEN24RB L 8 + 3 ft", "FEN24RB", {{"TOPOLOGIA", "L"}, {"LUNGH1", feet(8)}, {"LUNGH2", feet(3)}}, true,
       {{"FN24.2438.840.015", 2438, 2360, 6400, 53}, {"FN24.ARM.840.015", 300, 290, 800, 7},
        {"FN24.0914.840.015", 914, 880, 2400, 20}}},
      {"FEN24EX 2000 mm", "FEN24EX", {{"LUNGH1", "2000"}}, false,
       {{"FN24X.2000.840.003", 2000, 1760, 4800, 40}}},
      {"FEN24EX 7 ft", "FEN24EX", {{"LUNGH1", feet(7)}}, true,
       {{"FN24X.2134.840.003", 2134, 2030, 5600, 49}}},
      {"FEN24EX 3 ft", "FEN24EX", {{"LUNGH1", feet(3)}}, true, {{"FN24X.0914.840.003", 914, 880, 2400, 20}}},
  };
  // clang-format on
  int index = 0;
  for (const auto &row : rows) {
    SCOPED_TRACE(row.what);
    core::ProgramSettings().UnitaMisura = row.feet ? 1 : 0;
    TVariant v{row.what, row.aggregate, {}, {}, {}, 0, 0, 0};
    for (const auto &[code, value] : row.values)
      v.values.emplace_back(code.c_str(), value.c_str());
    Configure(v);
    if (HasFatalFailure()) return;
    SendToProject(); // the first export after loading brings the attribute values up to date
    const fs::path uld = SendToProject();
    ASSERT_FALSE(uld.empty());
    const std::vector<std::string> uldCheck = fendrel::test::CheckUldFile(uld.string());
    ASSERT_FALSE(uldCheck.empty());
    EXPECT_EQ(uldCheck.back(), "ok") << ::testing::PrintToString(uldCheck);
    std::map<int, std::pair<double, double>> perElement; // the .uld's lumens and watts
    for (const auto &o : ReadUld(uld).objects) {
      perElement[ElementOfFile(o.file)].first += std::stod(o.flux);
      perElement[ElementOfFile(o.file)].second += std::stod(o.systemPower);
    }
    const std::vector<int> lit = LitElements();

    const fs::path out = dir / fmt::format("sides-{}", ++index);
    fs::create_directories(out);
    TPhotometricFilesRequest request;
    request.folder = out.string();
    request.issueDate = "2026-12-16";
    request.feet = row.feet;
    TPhotometricFilesResult result;
    {
      core::ScopedLogCapture quiet;
      result = SavePhotometricFiles(request);
    }
    ASSERT_EQ(result.status, TPhotometricFilesStatus::Saved) << result.fileName << ": " << result.reason;
    ASSERT_EQ(result.files.size(), 2 * row.files.size()) << ::testing::PrintToString(result.files);
    ASSERT_EQ(lit.size(), row.files.size());
    for (std::size_t k = 0; k < row.files.size(); ++k) {
      const TFile &want = row.files[k];
      const std::string name = result.files[2 * k];
      SCOPED_TRACE(name);
      ASSERT_EQ(Check((out / name).string()).front(), "ok");
      ASSERT_EQ(Check((out / result.files[2 * k + 1]).string()).front(), "ok");
      const std::vector<std::string> l = Lines((out / name).string());
      ASSERT_GT(l.size(), 32u);
      std::string own = name;
      SanitizeLdtFileName(own);
      EXPECT_EQ(l[9], want.article);
      EXPECT_EQ(l[10], own);
      EXPECT_EQ(std::stoi(l[12]), want.length);
      EXPECT_EQ(std::stoi(l[15]), want.luminousLength);
      if (std::string(want.article).find(".ARM.") == std::string::npos) {
        EXPECT_LE(std::stoi(l[15]), std::stoi(l[12]));
      }
      EXPECT_NEAR(std::stod(l[28]), want.lumens, 0.011);
      EXPECT_NEAR(std::stod(l[31]), want.watts, 0.011);
      EXPECT_NEAR(perElement[lit[k]].first, std::stod(l[28]), 0.011) << "the .uld's lumens";
      EXPECT_NEAR(perElement[lit[k]].second, std::stod(l[31]), 0.011) << "the .uld's watts";
    }
  }
}

// FEN24RB's arm has its photometry computed with every light source: after the window's rebuild
// and an export, the arm's entry in the working instance carries its light source's curve, never
// the code of a calculation that found no curve, and no calculation failed on the way.
TEST_F(DemoVariantsTest, TheArmsPhotometryIsComputedWithEveryLightSource) {
  const struct {
    const char *what;
    std::vector<std::pair<const char *, const char *>> values;
    const char *curve;
  } cases[] = {
      {"LED 4000 K", {}, "FN24O840"},
      {"LED 3000 K", {{"SORG", "L830"}}, "FN24O830"},
      {"LED 4000 K CRI 90", {{"SORG", "L940"}}, "FN24O840"},
      {"T5", {{"TIPOLAMP", "FL"}, {"SORG", "T528"}}, "FN24IR840"},
  };
  // The working instances and the luminaire type the session and the window's export give them,
  // and the folder the calculation writes its curve files into, as the data home has it.
  core::ProgramSettings().TempDir = (dir / "Temp").string();
  fs::create_directories(dir / "Temp");
  ASSERT_TRUE(photometry::InstAllocInstance(photometry::kWorkingInstance));
  ASSERT_TRUE(photometry::InstAllocInstance(photometry::kWorkingInstance2));
  int type = -1;
  ASSERT_TRUE(photometry::InstNewLuminaireType(type));
  photometry::InstanceStore().currentLuminaireType = type;
  // What the calculations report to the window ("The photometric calculation failed."); the hook
  // goes before what it fills.
  std::vector<std::string> shown;
  core::MessageTextHook = [&shown](const std::string &text) { shown.push_back(text); };
  const std::unique_ptr<void, void (*)(void *)> unhook(&shown,
                                                       [](void *) { core::MessageTextHook = nullptr; });
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    Configure({c.what, "FEN24RB", c.values, {}, {}, 0, 0, 0});
    if (HasFatalFailure()) break;
    // The window's rebuild computes the working instances again, the export follows.
    std::vector<std::string> log;
    {
      core::ScopedLogCapture capture;
      PrepareAsTheWindowDoes();
      log = capture.Lines();
    }
    const bool exported = !SendToProject().empty();
    log.insert(log.end(), exportLog.begin(), exportLog.end());
    EXPECT_TRUE(exported);

    const int arm = T().FindElementIndexed("ARM");
    ASSERT_GE(arm, 1);
    photometry::TLuminaireInstance *instance = nullptr;
    ASSERT_TRUE(photometry::InstGetInstance(photometry::kWorkingInstance, instance) && instance);
    int armEntries = 0;
    for (int k = 0; k < instance->sourceCount; ++k) {
      const photometry::InstanceSourceEntry &entry = instance->sources[static_cast<std::size_t>(k)];
      if (T().Source(entry.sourceNumber).element != arm) continue;
      ++armEntries;
      photometry::PhotometryEntryRecord *photometry = nullptr;
      ASSERT_TRUE(photometry::InstGetPhotometryEntry(entry.photometryEntry, photometry));
      EXPECT_EQ(photometry->curveCode, c.curve);
      // The light of the arm's own lamp (one 300 mm board or T5 tube), not the body's, within the
      // product's photometric coefficient (0.98 for CRI 90).
      const int slot = ExportContext().SourceSlots[static_cast<std::size_t>(entry.sourceNumber)];
      ASSERT_GE(slot, 1);
      const double flux = ExportContext().SourceExports[static_cast<std::size_t>(slot)].totalFlux;
      EXPECT_NEAR(photometry->fluxCoefficient * 1000, flux, 0.03 * flux);
    }
    EXPECT_EQ(armEntries, 1);
    EXPECT_TRUE(shown.empty()) << shown.size() << " calculations failed";
    EXPECT_FALSE(log.empty());
    for (const std::string &line : log) {
      EXPECT_EQ(line.find("XXXXXXXXX"), std::string::npos) << line;
      EXPECT_EQ(line.find("nuova non corretta"), std::string::npos) << line;
    }
  }
}

// The outdoor lines are lit for emergency only, in every luminaire that offers one: FE24 in
// FEN24RB and FEN24ST, FEN24EX's in-ground FY24. The indoor lines keep their normal light.
TEST_F(DemoVariantsTest, TheOutdoorLinesAreLitForEmergencyOnly) {
  const struct {
    const char *aggregate, *line;
    bool emergencyOnly;
  } cases[] = {
      {"FEN24RB", "FE24", true},  {"FEN24ST", "FE24", true},  {"FEN24EX", "FY24", true},
      {"FEN24RB", "FN24", false}, {"FEN24ST", "FN24", false}, {"FEN24EX", "FX24", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.aggregate) + " " + c.line);
    Configure({c.line, c.aggregate, {{"LINEA", c.line}}, {}, {}, 0, 0, 0});
    if (HasFatalFailure()) return;
    config::TValueIndexes indexes{};
    config::GetAttributeValueIndexes(indexes);
    std::string summary;
    config::ConfigurationSummaryText(indexes, summary);
    // The first two export slots, as the table has them.
    for (int slot : {0, 1}) {
      double coefficient = 7;
      const bool found = ConfigurationEmergencyCoefficient(slot, "L840", coefficient);
      EXPECT_EQ(found && coefficient < 0, c.emergencyOnly)
          << summary << " slot " << slot << ": " << coefficient;
    }
  }
}

// Every line a luminaire offers has its photo and its dimensional drawing in the dictionary:
// the window's pictures show them whichever line is chosen.
TEST_F(DemoVariantsTest, EveryLineHasItsPhotoAndItsDrawing) {
  for (const char *line : {"FN24", "FE24", "FX24", "FY24"}) {
    for (const char *kind : {"IMAG", "DRAW"}) {
      std::string file, folder;
      db::LookupDescription(0, kind, line, file, folder);
      EXPECT_FALSE(file.empty()) << kind << " of " << line;
      EXPECT_TRUE(file.empty() || fs::is_regular_file(Demo() / "pictures" / file)) << file;
    }
  }
}

// Every length a side accepts, in steps of 150 mm and at a few odd values, stays as set: its
// code carries it, and its files' luminous lengths add up to what the modules that fit in it
// light (FEN24ST: to the largest 50 mm step within the side, through its length factor), their
// flux and watts to the modules' share of the 1200 mm module's within 10 % (the modules differ a
// little in efficacy; the 8 W tubes of the 300 mm T5 module and their ballast draw a quarter
// more per metre than the 28 W ones).
TEST_F(DemoVariantsTest, EveryAllowedLengthIsKeptAndLitByTheModulesThatFit) {
  const struct {
    const char *what, *aggregate;
    std::vector<std::pair<const char *, const char *>> values;
    TSide side;
    int lowest, highest;
    double moduleFlux, moduleWatts, wattsTolerance;
  } sweeps[] = {
      {"FEN24RB side 1", "FEN24RB", {}, {"BODY", "LUNGH1", ""}, 600, 4800, 3200, 26.5, 0.1},
      {"FEN24RB side 1, T5",
       "FEN24RB",
       {{"TIPOLAMP", "FL"}, {"SORG", "T528"}},
       {"BODY", "LUNGH1", ""},
       1200,
       4800,
       5200,
       60,
       0.25},
      {"FEN24RB side 2",
       "FEN24RB",
       {{"TOPOLOGIA", "L"}},
       {"SIDE2", "LUNGH2", ""},
       600,
       4800,
       3200,
       26.5,
       0.1},
      {"FEN24ST", "FEN24ST", {}, {"BODY", "LUNGH1", ""}, 600, 4800, 3200, 26.5, 0.1},
      {"FEN24EX", "FEN24EX", {}, {"BODYEX", "LUNGH1", ""}, 600, 2400, 3200, 26.5, 0.1},
  };
  for (const auto &sweep : sweeps) {
    TVariant v{sweep.what, sweep.aggregate, sweep.values, {}, {}, 0, 0, 0};
    Configure(v);
    if (HasFatalFailure()) return;
    std::vector<int> lengths;
    for (int L = sweep.lowest; L <= sweep.highest; L += 150)
      lengths.push_back(L);
    for (int L : {601, 649, 899, 1150, 1499, 1880, 2449, 2399, 4799})
      if (L >= sweep.lowest && L <= sweep.highest) lengths.push_back(L);
    const int a = config::FindAttribute(sweep.side.length);
    const int e = T().FindElementIndexed(sweep.side.element);
    ASSERT_GE(a, 1);
    ASSERT_GE(e, 1);
    for (int L : lengths) {
      SCOPED_TRACE(fmt::format("{} at {} mm", sweep.what, L));
      {
        core::ScopedLogCapture quiet;
        config::SetAttributeValue(a, std::to_string(L));
        config::RunGenerationLoop();
        for (int k = 1; k < T().counts.elementCount; ++k)
          config::EvaluateElementEnabling(k);
        photometry::InstPreparePrimaryWorkInstance();
        photometry::InstPrepareSecondaryWorkInstance();
        SetSourceExportFlags();
        ExportSourceLdtFiles(-1);
      }
      EXPECT_EQ(T().Attribute(a).currentValue, std::to_string(L));
      EXPECT_NE(T().Element(e).code.find(fmt::format(".{:04d}", L)), std::string::npos)
          << T().Element(e).code;
      const bool t5 = IsT5(sweep.values);
      const double lit = LitLength(sweep.aggregate, L, t5), share = ModuleShare(sweep.aggregate, L, t5);
      if (t5) {
        // The tubes ordered are the 28 W ones chosen, and no shorter side can hold one.
        EXPECT_EQ(T().Element(e).lamp, "T528");
        EXPECT_EQ(T().Attribute(a).minValue, 1200);
        EXPECT_FALSE(config::GenerationError) << config::GenerationMessage;
      }
      int files = 0;
      const TLdtFigures f = SideFigures(e, files);
      EXPECT_GE(files, 1);
      EXPECT_NEAR(f.luminousLength, lit, 0.05 * lit) << files << " files";
      EXPECT_NEAR(f.flux, sweep.moduleFlux * share, 0.1 * sweep.moduleFlux * share);
      EXPECT_NEAR(f.watts, sweep.moduleWatts * share, sweep.wattsTolerance * sweep.moduleWatts * share);
    }
    if (IsT5(sweep.values)) {
      // A side kept from before the T5 tubes and shorter than one is a configuration error, not
      // a silent change of its length.
      core::ScopedLogCapture quiet;
      config::SetAttributeValue(a, "900");
      config::RunGenerationLoop();
      EXPECT_EQ(T().Attribute(a).currentValue, "900");
      EXPECT_TRUE(config::GenerationError);
    }
  }
}

} // namespace
} // namespace fendrel::dlx::test
