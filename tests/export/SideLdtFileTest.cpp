// One loose file for the modules of a side: the luminaire as long as the side's body, the lit
// length end to end, lamps, lumens and watts added, the relative curve and its ratios weighted
// by each module's lumens, named after the luminaire, the side and its article within the
// format's field lengths; a file that is not the writer's layout is refused.
#include "export/SideLdtFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fendrel::dlx::test {
namespace {

// A rotationally symmetric file of three gamma angles, one lamp set, as the writer lays it out.
std::string Module(int length, int lamps, double flux, double watts, int lorl, double intensity,
                   const std::string &type = "LED 24W") {
  std::vector<std::string> l = {"Zelvoro",
                                "1",
                                "1",
                                "1",
                                "0.0",
                                "3",
                                "45.0",
                                "report",
                                "module name",
                                "number",
                                "FILE",
                                "date",
                                std::to_string(length),
                                "30",
                                "60",
                                std::to_string(length - 10),
                                "20",
                                "0",
                                "0",
                                "0",
                                "0",
                                "100",
                                std::to_string(lorl),
                                "1.00",
                                "0.00",
                                "1",
                                std::to_string(lamps),
                                type,
                                std::to_string(flux),
                                "nw/4000",
                                "1B/85",
                                std::to_string(watts)};
  for (int i = 0; i < 10; ++i)
    l.push_back(lorl == 80 ? "0.400000" : "0.800000");
  for (const char *angle : {"0.0", "0.0", "45.0", "90.0"})
    l.push_back(angle);
  for (double v : {intensity, intensity / 2, 0.0})
    l.push_back(std::to_string(v));
  std::string bytes;
  for (const std::string &line : l)
    bytes += line + "\r\n";
  return bytes;
}

std::vector<std::string> Lines(const std::string &bytes) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0, end; pos < bytes.size(); pos = end + 2) {
    end = bytes.find("\r\n", pos);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(pos, end - pos));
  }
  return lines;
}

TEST(SideLdtFileTest, TheModulesOfASideAreOneFile) {
  // A 1200 mm module of 3000 lm and a 300 mm one of 1000 lm with a different curve, in a
  // 1600 mm body.
  std::string joined, reason, note;
  ASSERT_TRUE(
      JoinSideLdtFiles({Module(1200, 1, 3000, 26.5, 80, 400), Module(300, 2, 1000, 7, 60, 200, "LED 7W")},
                       {"Luminaire", "side 1", "FN24.1600.840.015", 1600}, joined, reason, note))
      << reason;
  EXPECT_TRUE(note.empty()) << note;
  const std::vector<std::string> l = Lines(joined);
  ASSERT_EQ(l.size(), 49u);
  EXPECT_EQ(l[8], "Luminaire - side 1");
  EXPECT_EQ(l[9], "FN24.1600.840.015");
  EXPECT_EQ(l[12], "1600"); // the body
  EXPECT_EQ(l[13], "30");   // the widest
  EXPECT_EQ(l[15], "1480"); // lit length end to end
  EXPECT_EQ(l[22], "75");   // 80 x 3/4 + 60 x 1/4
  EXPECT_EQ(l[26], "3");    // lamps
  EXPECT_EQ(l[27], "LED 24W + LED 7W");
  EXPECT_EQ(l[28], "4000");     // lumens
  EXPECT_EQ(l[31], "33.50");    // watts
  EXPECT_EQ(l[32], "0.500000"); // 0.4 x 3/4 + 0.8 x 1/4
  EXPECT_EQ(l[46], "350.00");   // cd/klm: 400 x 3/4 + 200 x 1/4
  EXPECT_EQ(l[47], "175.00");
  EXPECT_EQ(l[48], "0.0000");
}

// The luminaire is as long as its body; a body not known, or shorter than the light it carries
// (an arm's post under its board), leaves the modules' lengths end to end.
TEST(SideLdtFileTest, TheLuminaireIsAsLongAsItsBody) {
  const struct {
    double body;
    const char *length;
  } cases[] = {{2000, "2000"}, {1850.4, "1850"}, {1500, "1500"}, {0, "1500"}, {20, "1500"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.body);
    std::string joined, reason, note;
    ASSERT_TRUE(JoinSideLdtFiles({Module(900, 1, 3000, 26.5, 80, 400), Module(600, 1, 2000, 18, 80, 400)},
                                 {"x", "side 1", "A", c.body}, joined, reason, note))
        << reason;
    const std::vector<std::string> l = Lines(joined);
    EXPECT_EQ(l[12], c.length);
    EXPECT_EQ(l[15], "1480"); // the lit length stays the modules'
  }
}

// Line 9 keeps what the file stands for whole and the luminaire's name up to the format's 78
// characters: its first clause and its technical data after the last " - ", with whole clauses
// dropped from the end of the description between them, else cut between clauses or words;
// both lines are Windows-1252; without an article line 10 stays the first file's.
TEST(SideLdtFileTest, TheNamesFitTheirFields) {
  const std::string module = Module(1200, 1, 3000, 26.5, 80, 400);
  const std::string longName =
      "Lineares Geh\u00e4use Fendrel Orlan 24 aus Aluminium, Schutzklasse II - IP40 - "
      "mit langer Beschreibung";
  const std::string tooLong(100, 'A');
  const struct {
    std::string name, standsFor, article, line9, line10;
  } cases[] = {
      {"Stra\u00dfenleuchte", "side 1", "FN24.1200.840.015",
       "Stra\xdf"
       "enleuchte - side 1",
       "FN24.1200.840.015"},
      {longName, "side 2", "B",
       "Lineares Geh\xe4use Fendrel Orlan 24 aus Aluminium, Schutzklasse II - side 2", "B"},
      {"Lineares Geh\u00e4use Fendrel Orlan 24 aus Aluminium, Schutzklasse II - IP40", "adjustable arm", "C",
       "Lineares Geh\xe4use Fendrel Orlan 24 aus Aluminium - IP40 - adjustable arm", "C"},
      {"Lineares Geh\u00e4use Fendrel Orlan 24 aus Aluminium, Schutzklasse II - IP40", "Schwenkarm", "C",
       "Lineares Geh\xe4use Fendrel Orlan 24 aus Aluminium - IP40 - Schwenkarm", "C"},
      {"Bodeneinbaugeh\u00e4use Fendrel Orlan 24 aus Aluminium, Schutzklasse I - IP67", "Seite 1", "E",
       "Bodeneinbaugeh\xe4use Fendrel Orlan 24 aus Aluminium - IP67 - Seite 1", "E"},
      {"Fendrel Orlan 24 outdoor housing, 2400 mm, LED 4000 K high colour rendering, Class I - IP66",
       "side 2", "F", "Fendrel Orlan 24 outdoor housing, 2400 mm - IP66 - side 2", "F"},
      {"Fendrel Orlan 24 linear aluminium body with a rather long name of many words", "adjustable arm", "D",
       "Fendrel Orlan 24 linear aluminium body with a rather long - adjustable arm", "D"},
      {tooLong, "pole", tooLong, std::string(71, 'A') + " - pole", std::string(78, 'A')},
      {"Kanji \u6f22", "adjustable arm", "", "Kanji ? - adjustable arm", "number"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line9);
    std::string joined, reason, note;
    ASSERT_TRUE(JoinSideLdtFiles({module}, {c.name, c.standsFor, c.article, 0}, joined, reason, note))
        << reason;
    const std::vector<std::string> l = Lines(joined);
    EXPECT_EQ(l[8], c.line9);
    EXPECT_LE(l[8].size(), 78u);
    EXPECT_EQ(l[9], c.line10);
  }
}

TEST(SideLdtFileTest, OneModuleKeepsItsCurveAndFilesOnOtherGridsKeepTheFirstCurve) {
  std::string joined, reason, note;
  ASSERT_TRUE(JoinSideLdtFiles({Module(1200, 1, 3000, 26.5, 80, 400)}, {"Luminaire", "pole", "P", 0}, joined,
                               reason, note));
  std::vector<std::string> l = Lines(joined);
  EXPECT_EQ(l[8], "Luminaire - pole");
  EXPECT_EQ(l[46], Lines(Module(1200, 1, 3000, 26.5, 80, 400))[46]);

  std::string other = Module(300, 1, 1000, 7, 60, 200);
  other.replace(other.find("45.0\r\n"), 6, "30.0\r\n"); // Dg 30: another grid
  other.replace(other.find("module name"), 11, "other product");
  ASSERT_TRUE(JoinSideLdtFiles({Module(1200, 1, 3000, 26.5, 80, 400), other}, {"x", "side 2", "A", 0}, joined,
                               reason, note));
  EXPECT_FALSE(note.empty());
  l = Lines(joined);
  EXPECT_EQ(l[8], "x - side 2");
  EXPECT_EQ(l[28], "4000");
  EXPECT_EQ(l[46], Lines(Module(1200, 1, 3000, 26.5, 80, 400))[46]);
}

TEST(SideLdtFileTest, AFileOutOfTheLayoutIsRefused) {
  std::string joined, reason, note;
  EXPECT_FALSE(JoinSideLdtFiles({}, {"x", "side 2", "A", 0}, joined, reason, note));
  const std::string good = Module(1200, 1, 3000, 26.5, 80, 400);
  for (const std::string &bad : {std::string("short\r\n"), good.substr(0, good.size() / 2), [&] {
                                   std::string b = good;
                                   b.replace(b.find("\r\n3000.000000\r\n") + 2, 11, "many");
                                   return b;
                                 }()}) {
    EXPECT_FALSE(JoinSideLdtFiles({good, bad}, {"x", "side 2", "A", 0}, joined, reason, note));
    EXPECT_NE(reason.find("file 2 of 2"), std::string::npos) << reason;
  }
}

} // namespace
} // namespace fendrel::dlx::test
