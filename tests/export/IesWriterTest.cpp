// The IES LM-63-2002 writer on EULUMDAT fixture texts of all five symmetries: the IES file and
// the EULUMDAT file agree, read by the two independent checkers, on the intensity at every
// (C, gamma) of the full sphere and on the flux integrated from the intensities; the type C
// ranges; the counts, ballast and keyword lines; and EULUMDAT texts that are not files of the
// layout.
#include "ExportFixture.h"
#include "IesAgreement.h"

#include "export/IesWriter.h"

#include <clocale>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <sstream>

namespace fendrel::dlx::test {
namespace {

namespace fs = std::filesystem;

constexpr double kDegree = std::numbers::pi / 180.0;

// An EULUMDAT text of the layout, intensities from f(C, gamma) at the block's true angles.
struct TLdtFixture {
  int isym = 0;
  int mc = 24;
  int ng = 19;
  double dg = 10;
  double gammaStart = 0;
  // Not 1: the fixture's DFF and LORL are set values, not integrated from its block, and the
  // strict reader compares the two only for a factor of 1.
  double factor = 1.5;
  double flux = 3000;
  int lamps = 2;
  double watts = 31.5;
  std::array<double, 9> dimensions{1200, 80, 60, 1150, 40, 0, 5, 0, 3};
  std::function<double(double, double)> f = [](double, double g) { return 200 + 80 * std::cos(g * kDegree); };

  int BlockPlanes() const { return isym == 0 ? mc : isym == 1 ? 1 : isym == 4 ? mc / 4 + 1 : mc / 2 + 1; }
  std::string Text() const {
    std::ostringstream out;
    const auto line = [&out](const auto &v) { out << v << "\r\n"; };
    const double dc = mc > 1 ? 360.0 / mc : 0.0;
    line("Fixture maker/Lab");
    line(1);
    line(isym);
    line(mc);
    line(fmt::format("{:.1f}", dc));
    line(ng);
    // A gamma range that does not start at 0 is not evenly spaced from 0: Dg 0, as the layout
    // marks such a range.
    line(fmt::format("{:.1f}", gammaStart == 0 ? dg : 0.0));
    for (const char *text : {"report", "fixture luminaire", "F-1", "FIXTURE.LDT", "01/02/2020/tester"})
      line(text);
    for (double d : dimensions)
      line(d);
    line(95);
    line(88);
    line(fmt::format("{:.2f}", factor));
    line("0.00");
    line(1);
    line(lamps);
    line("LED 24W");
    line(fmt::format("{:.2f}", flux));
    line("nw/4000");
    line("1B/85");
    line(fmt::format("{:.2f}", watts));
    for (int i = 0; i < 10; ++i)
      line("0.500000");
    for (int i = 0; i < mc; ++i)
      line(fmt::format("{:.1f}", i * dc));
    for (int j = 0; j < ng; ++j)
      line(fmt::format("{:.1f}", gammaStart + j * dg));
    const double first = isym == 3 ? 270.0 : 0.0;
    for (int k = 0; k < BlockPlanes(); ++k)
      for (int j = 0; j < ng; ++j)
        line(LdtIntensityText(f(std::fmod(first + k * dc, 360.0), gammaStart + j * dg)));
    return out.str();
  }
};

TIesKeywords Keywords() {
  TIesKeywords k;
  k.test = "FN24_L840";
  k.testLab = kLdtCompanyLine;
  k.issueDate = "2026-12-14";
  k.manufacturer = kLdtCompanyLine;
  k.luminaireCatalogue = "FN24_L840";
  k.luminaire = "Fendrel Orlan 24 recessed - body";
  k.lampCatalogue = "L840";
  k.lamp = "LED 4000 K";
  k.other = {"Configuration FN24,L840"};
  return k;
}

class IesWriterTest : public IesAgreement<ExportFixture> {
protected:
  // Writes both files of the fixture; the IES result.
  int WriteBoth(const TLdtFixture &fixture, const std::string &name, bool feet = false) {
    ldtPath = (folder / (name + ".ldt")).string();
    iesPath = (folder / (name + ".ies")).string();
    const std::string ldt = fixture.Text();
    EXPECT_TRUE(platform::WriteFileAtomically(ldtPath, ldt));
    std::string ies, reason;
    const int result = BuildIesText(ldt, Keywords(), feet, ies, reason);
    if (result == iesBuilt) {
      EXPECT_TRUE(platform::WriteFileAtomically(iesPath, ies));
    }
    lastReason = reason;
    return result;
  }

  // Every (C, gamma) of the fixture's grid over the full sphere, each checker answering.
  void ExpectAgreement(const TLdtFixture &fixture, const std::string &what) {
    std::vector<double> cs, gs;
    const double dc = 360.0 / fixture.mc;
    for (int i = 0; i < fixture.mc; ++i)
      cs.push_back(i * dc);
    for (int j = 0; j < fixture.ng; ++j)
      gs.push_back(fixture.gammaStart + j * fixture.dg);
    IesAgreement::ExpectAgreement(ldtPath, iesPath, cs, gs, fixture.factor * fixture.flux / 1000.0, what);
  }

  // The text in a file of the test's folder; its path.
  std::string WriteTemp(const std::string &text) {
    const std::string path = (folder / "text.tmp").string();
    EXPECT_TRUE(platform::WriteFileAtomically(path, text));
    return path;
  }

  std::string ldtPath, iesPath, lastReason;
};

TEST_F(IesWriterTest, TheIesFileAgreesWithTheEulumdatFileForEverySymmetry) {
  const struct {
    int isym;
    int mc;
    std::function<double(double, double)> f;
  } cases[] = {
      {0, 24,
       [](double c, double g) {
         return 200 + 60 * std::cos(c * kDegree) + 25 * std::sin(2 * c * kDegree) +
                80 * std::cos(g * kDegree);
       }},
      {1, 1, [](double, double g) { return 150 + 140 * std::cos(g * kDegree); }},
      {2, 24,
       [](double c, double g) { return 200 + 60 * std::cos(c * kDegree) + 80 * std::cos(g * kDegree); }},
      {3, 24,
       [](double c, double g) { return 200 + 60 * std::sin(c * kDegree) + 80 * std::cos(g * kDegree); }},
      {4, 36,
       [](double c, double g) {
         return 200 + 60 * std::cos(2 * c * kDegree) + 80 * std::cos(g * kDegree) * std::cos(g * kDegree);
       }},
  };
  for (const auto &c : cases) {
    TLdtFixture fixture;
    fixture.isym = c.isym;
    fixture.mc = c.mc;
    fixture.f = c.f;
    fixture.factor = 1.25;
    const std::string name = fmt::format("SYM{}", c.isym);
    ASSERT_EQ(WriteBoth(fixture, name), iesBuilt) << name << ": " << lastReason;
    ExpectAgreement(fixture, name);
  }
}

// The horizontal angles each symmetry gives, and the vertical ranges of type C.
TEST_F(IesWriterTest, TheAnglesOfTypeC) {
  const auto horizontal = [&](const TLdtFixture &fixture) {
    std::string ies, reason;
    EXPECT_EQ(BuildIesText(fixture.Text(), Keywords(), false, ies, reason), iesBuilt) << reason;
    const std::vector<std::string> lines = Lines(WriteTemp(ies));
    const auto tilt = std::find(lines.begin(), lines.end(), "TILT=NONE");
    EXPECT_NE(tilt, lines.end());
    // Counts, ballast, the vertical angles (one line here), then the horizontal ones.
    return tilt + 4 < lines.end() ? *(tilt + 4) : std::string();
  };
  TLdtFixture fixture;
  fixture.mc = 8;
  const struct {
    int isym;
    const char *angles;
  } cases[] = {{1, "0"},
               {2, "0 45 90 135 180"},
               {4, "0 45 90"},
               {3, "0 45 90 135 180 225 270 315 360"},
               {0, "0 45 90 135 180 225 270 315 360"}};
  for (const auto &c : cases) {
    fixture.isym = c.isym;
    EXPECT_EQ(horizontal(fixture), c.angles) << "Isym " << c.isym;
  }

  // Vertical ranges: 0..90 and 90..180 are written, others not (and say why).
  const struct {
    double start, step;
    int count;
    int result;
  } ranges[] = {{0, 5, 19, iesBuilt},       {90, 5, 19, iesBuilt},       {0, 10, 19, iesBuilt},
                {0, 10, 13, iesGammaRange}, {10, 10, 18, iesGammaRange}, {0, 10, 1, iesGammaRange}};
  for (const auto &r : ranges) {
    TLdtFixture f;
    f.isym = 1;
    f.mc = 1;
    f.gammaStart = r.start;
    f.dg = r.step;
    f.ng = r.count;
    const std::string name = fmt::format("G{}_{}", r.start, r.count);
    EXPECT_EQ(WriteBoth(f, name), r.result) << name;
    if (r.result == iesBuilt) {
      ExpectAgreement(f, name);
    } else {
      EXPECT_NE(lastReason.find("vertical angles run from"), std::string::npos) << lastReason;
    }
  }

  // A block whose last plane is not where the symmetry puts it gives no type C range.
  TLdtFixture odd;
  odd.isym = 2;
  odd.mc = 7;
  std::string ies, reason;
  EXPECT_EQ(BuildIesText(odd.Text(), Keywords(), false, ies, reason), iesPlaneRange);
  EXPECT_NE(reason.find("last plane"), std::string::npos) << reason;
  EXPECT_TRUE(ies.empty());
}

TEST_F(IesWriterTest, CountsBallastAndKeywordLines) {
  TLdtFixture fixture;
  fixture.isym = 2;
  fixture.dimensions = {1200, 80, 60, 1150, -40, 0, 5, 12.5, 3};
  for (const bool feet : {false, true}) {
    ASSERT_EQ(WriteBoth(fixture, feet ? "FEET" : "METRES", feet), iesBuilt) << lastReason;
    const std::vector<std::string> checked = Check(iesPath);
    ASSERT_FALSE(checked.empty());
    ASSERT_EQ(checked.front(), "ok") << ::testing::PrintToString(checked);
    // Two lamps of 1500 lm; width (negative in the file) 0, length 1150 mm, height the
    // highest of the four area heights, 12.5 mm.
    EXPECT_EQ(checked[1], feet ? "lamps 2 lumens 1500 multiplier 1 vertical 19 horizontal 13 type 1 units 1 "
                                 "width 0 length 3.77297 height 0.0410105"
                               : "lamps 2 lumens 1500 multiplier 1 vertical 19 horizontal 13 type 1 units 2 "
                                 "width 0 length 1.15 height 0.0125");
    EXPECT_EQ(checked[2], "ballast 1 future 1 watts 31.5");
  }

  const std::vector<std::string> lines = Lines(iesPath);
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "IESNA:LM-63-2002");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 11),
            (std::vector<std::string>{"[TEST] FN24_L840", "[TESTLAB] Zelvoro S.p.A. - Orvasco - Italia",
                                      "[ISSUEDATE] 2026-12-14", "[MANUFAC] Zelvoro S.p.A. - Orvasco - Italia",
                                      "[LUMCAT] FN24_L840", "[LUMINAIRE] Fendrel Orlan 24 recessed - body",
                                      "[LAMPCAT] L840", "[LAMP] LED 4000 K",
                                      "[OTHER] Configuration FN24,L840", "TILT=NONE"}));

  // Long texts go on [MORE] lines of at most 132 characters, cut at blanks; other characters
  // than ASCII are spelled in ASCII; line breaks in a text continue it; empty optional
  // keywords are left out, required ones kept.
  TIesKeywords k;
  k.test = "";
  k.issueDate = "2026-12-14";
  k.luminaire = "Lampada à sospensione " + std::string(200, 'x') + " für Außen – 4000 K\u2122";
  k.other = {"first\nsecond line", "   "};
  std::string ies, reason;
  ASSERT_EQ(BuildIesText(fixture.Text(), k, false, ies, reason), iesBuilt);
  iesPath = (folder / "LONG.ies").string();
  ASSERT_TRUE(platform::WriteFileAtomically(iesPath, ies));
  const std::vector<std::string> checked = Check(iesPath);
  ASSERT_FALSE(checked.empty());
  EXPECT_EQ(checked.front(), "ok") << ::testing::PrintToString(checked);
  const std::vector<std::string> long_ = Lines(iesPath);
  EXPECT_EQ(std::vector<std::string>(long_.begin() + 1, long_.begin() + 10),
            (std::vector<std::string>{"[TEST]", "[TESTLAB]", "[ISSUEDATE] 2026-12-14", "[MANUFAC]",
                                      "[LUMINAIRE] Lampada a sospensione", "[MORE] " + std::string(125, 'x'),
                                      "[MORE] " + std::string(75, 'x') + " fuer Aussen - 4000 K?",
                                      "[OTHER] first", "[MORE] second line"}));
}

// A letter the IES file cannot hold takes its usual ASCII spelling: an umlaut as it is written
// without one, any other accent dropped.
TEST(IesAsciiTest, LettersTakeTheirUsualSpelling) {
  const struct {
    const char *text, *ascii;
  } cases[] = {
      {"Lineares Geh\u00e4use", "Lineares Gehaeuse"},
      {"\u00d6l, \u00dcber, \u00c4u\u00dferes, gr\u00f6\u00dfer, T\u00fcr",
       "Oel, Ueber, Aeusseres, groesser, Tuer"},
      {"M\u00e2t, c\u00f4t\u00e9, Cuerpo empotrado en el s\u00f3tano, \u00c5",
       "Mat, cote, Cuerpo empotrado en el sotano, A"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(IesAscii(c.text), c.ascii) << c.text;
}

// Decimals are written with "." under a comma locale too.
TEST_F(IesWriterTest, NumbersIgnoreTheLocale) {
  const std::string ldt = TLdtFixture{}.Text();
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "it_IT.UTF-8"), nullptr) << "scripts/setup generates it_IT.UTF-8";
  std::locale::global(std::locale("it_IT.UTF-8"));
  const std::string numbers[] = {IesNumber(1.5), IesNumber(1234.5678), IesNumber(0.000123456789),
                                 IesNumber(7.0), IesNumber(0)};
  std::string ies, reason;
  const int result = BuildIesText(ldt, Keywords(), false, ies, reason);
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(std::vector<std::string>(std::begin(numbers), std::end(numbers)),
            (std::vector<std::string>{"1.5", "1234.57", "0.000123457", "7", "0"}));
  ASSERT_EQ(result, iesBuilt);
  // The keyword lines carry texts as they are; the numbers follow TILT=NONE.
  EXPECT_EQ(ies.find(',', ies.find("TILT=NONE")), std::string::npos);
}

TEST_F(IesWriterTest, TextsThatAreNoEulumdatFile) {
  TLdtFixture fixture;
  const std::string good = fixture.Text();
  const auto replaceLine = [&](int number, const std::string &text) {
    std::string t = good;
    std::size_t pos = 0;
    for (int i = 1; i < number; ++i)
      pos = t.find("\r\n", pos) + 2;
    t.replace(pos, t.find("\r\n", pos) - pos, text);
    return t;
  };
  const struct {
    std::string text;
    const char *fault;
  } cases[] = {
      {"", "the file ends"},
      {good.substr(0, good.size() / 2), "lines, the layout"},
      {good + "12.5\r\n", "lines, the layout"},
      {replaceLine(3, "7"), "Isym"},
      {replaceLine(4, "0"), "Mc"},
      {replaceLine(4, "twelve"), "not an integer"},
      {replaceLine(13, "1e999"), "not a number"},
      {replaceLine(13, "nan"), "not a number"},
      {replaceLine(26, "0"), "lamp sets"},
      {replaceLine(24, "-1.00"), "negative conversion factor"},
      // Numbers beyond physical bounds, which the IES lines would spell digit by digit.
      {replaceLine(17, "2000000"), "line 17 (width of the luminous area) is 2e+06, outside -1e+06..1e+06"},
      {replaceLine(13, "-1e7"), "(length of the luminaire) is -1e+07, outside"},
      {replaceLine(24, "1e7"), "(conversion factor) is 1e+07, outside"},
      {replaceLine(29, "5e9"), "(total luminous flux) is 5e+09, outside"},
      {replaceLine(32, "-2e9"), "(wattage) is -2e+09, outside"},
      {replaceLine(static_cast<int>(Lines(WriteTemp(good)).size()), "1e10"), "(intensity) is 1e+10, outside"},
      {replaceLine(43, "-3.0"), "C angles"},
      {replaceLine(static_cast<int>(Lines(WriteTemp(good)).size()), "-1.0"), "negative intensity"},
      {std::string(kEulumdatMaxBytes + 1, '1'), "bytes, more than"},
  };
  for (const auto &c : cases) {
    std::string ies = "left", reason;
    EXPECT_EQ(BuildIesText(c.text, Keywords(), false, ies, reason), iesNotEulumdat) << c.fault;
    EXPECT_NE(reason.find(c.fault), std::string::npos) << c.fault << ": " << reason;
    EXPECT_TRUE(ies.empty());
  }

  // Decimal commas, LF line ends and blanks around numbers are read as the layout means them.
  std::string loose;
  for (const std::string &line : Lines(WriteTemp(good))) {
    std::string l = line;
    if (l.find('.') != std::string::npos && l.find_first_not_of("0123456789.") == std::string::npos)
      l = " " + l.replace(l.find('.'), 1, ",") + " ";
    loose += l + "\n";
  }
  std::string strict, relaxed, reason;
  ASSERT_EQ(BuildIesText(good, Keywords(), false, strict, reason), iesBuilt) << reason;
  ASSERT_EQ(BuildIesText(loose, Keywords(), false, relaxed, reason), iesBuilt) << reason;
  EXPECT_EQ(relaxed, strict);
}

TEST_F(IesWriterTest, AHugeDimensionIsRefusedNotWrittenPastTheLineLimit) {
  // The ies_from_ldt fuzz target's input: a luminous area 6.7e116 mm wide, which the dimension
  // line spelt in metres in 114 digits (a line of 147 characters, over the 132 of LM-63).
  std::ifstream in(FENDREL_SOURCE_DIR "/tests/fuzz/corpus/ies_from_ldt/huge_luminous_area_width",
                   std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(text.size(), 500u);
  std::string ies = "left", reason;
  EXPECT_EQ(BuildIesText(text, Keywords(), false, ies, reason), iesNotEulumdat);
  EXPECT_NE(reason.find("line 17 (width of the luminous area) is 6.66667e+116, outside"), std::string::npos)
      << reason;
  EXPECT_TRUE(ies.empty());

  // At the bounds every line keeps within the limit.
  TLdtFixture fixture;
  fixture.dimensions = {kEulumdatMaxDimension, -kEulumdatMaxDimension, kEulumdatMaxDimension,
                        kEulumdatMaxDimension, kEulumdatMaxDimension,  kEulumdatMaxDimension,
                        kEulumdatMaxDimension, kEulumdatMaxDimension,  kEulumdatMaxDimension};
  fixture.flux = kEulumdatMaxFlux;
  fixture.watts = kEulumdatMaxWatts;
  fixture.factor = kEulumdatMaxConversion;
  fixture.f = [](double, double) { return kEulumdatMaxIntensity; };
  for (const bool feet : {false, true}) {
    ASSERT_EQ(BuildIesText(fixture.Text(), Keywords(), feet, ies, reason), iesBuilt) << reason;
    for (const std::string &line : Lines(WriteTemp(ies)))
      EXPECT_LE(line.size(), kIesMaxLine) << line;
  }
}

} // namespace
} // namespace fendrel::dlx::test
