// The scrambled lamp and body description tables: written line by line with the reader's
// scheme into an aggregate folder, then searched as the technical description searches them;
// the demo's files as the demo build writes them.
#include "photometry/DescriptionTextTables.h"

#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "platform/TextCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fendrel::photometry {
namespace {

// Places texts (in Windows-1252) at 1-based columns of a blank line.
std::string Line(std::initializer_list<std::pair<int, std::string>> fields) {
  // Columns count bytes, so each text is first converted to Windows-1252, one byte per character.
  std::string line;
  for (const auto &[column, utf8] : fields) {
    const std::string text = platform::Utf8ToCp1252(utf8);
    const auto start = static_cast<std::size_t>(column - 1);
    // The line grows with blanks only as far as the field needs, so fields may be given in any
    // order and gaps stay blank.
    if (line.size() < start + text.size()) line.resize(start + text.size(), ' ');
    line.replace(start, text.size(), text);
  }
  return line;
}

// Each test points the program folder at its own temporary directory, so the lookups read only the
// tables written there under Lds.
class DescriptionTextTablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    core::ProgramFolder() = home.Path().string() + "/";
    std::filesystem::create_directories(home / "Lds");
  }

  // Every line is scrambled with its 1-based line number and ended with CRLF; the binary stream
  // keeps those endings exactly as written.
  void Write(const char *name, const std::vector<std::string> &lines, int parameter) {
    std::ofstream out(home / "Lds" / name, std::ios::binary);
    int n = 0;
    for (const std::string &line : lines)
      out << ScrambleTextTableLine(line, parameter, ++n) << "\r\n";
  }
  std::string Lamp(const std::string &code) {
    std::string text;
    LookupLampDescription(code, text);
    return text;
  }
  std::string Body(const std::string &code) {
    std::string text;
    LookupBodyDescription(code, text);
    return text;
  }

  fendrel::test::TempDir home;
};

TEST_F(DescriptionTextTablesTest, ScramblingShiftsPrintableBytesByParameterAndLine) {
  EXPECT_EQ(ScrambleTextTableLine("A", 1, 1), "C");
  EXPECT_EQ(ScrambleTextTableLine("~", 0, 1), " ");
  // Tabs and bytes above the printable range pass through unchanged.
  EXPECT_EQ(ScrambleTextTableLine("\t\xE9", 5, 3), "\t\xE9");
  const std::string line = "L840  Lampada è ~ /* 123";
  // Line numbers far beyond the printable range still round-trip.
  for (int n : {1, 94, 95, 1000})
    EXPECT_EQ(UnscrambleTextTableLine(ScrambleTextTableLine(line, 17, n), 17, n), line) << n;
}

TEST_F(DescriptionTextTablesTest, LampTable) {
  Write("LAMPADE",
        {"/* L840 only in a comment", "",
         Line({{1, "L840"},
               {13, "24"},
               {125, "Lampada quaranta"},
               {225, "Lamp forty"},
               {325, "Lampe vierzig"},
               {425, "Lámpara cuarenta"},
               {525, "Lampe quarante"}}),
         Line({{1, "T528"}, {13, "28"}, {125, "Tubo T5  "}}) + "     ", Line({{1, "SHORT"}, {13, "1"}})},
        kLampTextTableParameter);
  // The code sits at column 1 and the descriptions start at 125, then every 100 columns; the
  // default language reads column 125.
  EXPECT_EQ(Lamp("L840"), "Lampada quaranta");
  EXPECT_EQ(Lamp("T528"), "Tubo T5"); // trailing blanks of the file are trimmed
  EXPECT_EQ(Lamp("SHORT"), "");       // the line ends before the description
  // A code that is only a prefix of a stored code does not match, and neither does one found only
  // inside a comment line.
  EXPECT_EQ(Lamp("L84"), "");
  EXPECT_EQ(Lamp("NONE"), "");
  const struct {
    int lingua;
    const char *text;
  } languages[] = {{1, "Lamp forty"}, {2, "Lampe vierzig"}, {3, "Lampe quarante"}, {4, "Lámpara cuarenta"}};
  for (const auto &l : languages) {
    core::ProgramSettings().Lingua = l.lingua;
    EXPECT_EQ(Lamp("L840"), l.text) << l.lingua;
  }
  std::string field;
  LampTableField(2, Line({{1, "L840"}, {13, "24"}}), 0, field);
  EXPECT_EQ(field, "24");
  LampTableField(15, Line({{1, "L840"}}), 0, field);
  // A field that lies past the end of the line comes back empty rather than failing.
  EXPECT_EQ(field, "");
}

TEST_F(DescriptionTextTablesTest, BodyTableAndItsLogLines) {
  Write("CORPI",
        {"/* FN24 in a comment",
         Line({{2, "FN24"}, {11, "Corpo"}, {112, "Body"}, {213, "Corps"}, {314, "Gehäuse"}, {415, "Cuerpo"}}),
         Line({{2, "KS24"}})},
        kBodyTextTableParameter);
  core::ScopedLogCapture log;
  EXPECT_EQ(Body("FN24"), "Corpo");
  // Each successful body lookup writes two log lines: the raw tuple, ending in '#', and then the
  // code with its text between % signs.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].rfind("Tupla 420 # FN24", 0), 0u);
  EXPECT_EQ(log.Lines()[0].back(), '#');
  EXPECT_EQ(log.Lines()[1], "Descrizione corpo: FN24%Corpo%");
  core::ProgramSettings().Lingua = 2; // German: columns 314-413 here, 325-423 in the lamps
  EXPECT_EQ(Body("FN24"), "Gehäuse");
  EXPECT_EQ(Body("KS24"), "");
  EXPECT_EQ(Body("XX99"), "");
  std::string field;
  // Language 5 has no column, so field 2 comes back empty, while field 1 is the code for any
  // language.
  BodyTableField(2, Line({{2, "FN24"}, {11, "Corpo"}}), 5, field); // no such language column
  EXPECT_EQ(field, "");
  BodyTableField(1, Line({{2, "FN24"}, {11, "Corpo"}}), 5, field);
  EXPECT_EQ(field, "FN24");
}

TEST_F(DescriptionTextTablesTest, MissingFilesGiveTheEmptyText) {
  EXPECT_EQ(Lamp("L840"), "");
  EXPECT_EQ(Body("FN24"), "");
  std::ifstream file;
  // Without the file the open fails, and both lookups give the empty text instead of an error.
  EXPECT_FALSE(OpenLampTextFile(file));
}

TEST_F(DescriptionTextTablesTest, TheDemoFilesReadBack) {
  const std::string command =
      "python3 " + std::string(FENDREL_SOURCE_DIR) + "/data/demo/texttables.py " + (home / "Lds").string();
  // The test needs python3 on the path, and the demo script writes its scrambled tables straight
  // into the Lds folder.
  ASSERT_EQ(std::system(command.c_str()), 0);
  // L830 has no description in the default language, but with language 1 it does, as the last
  // check shows.
  EXPECT_EQ(Lamp("L830"), "");
  EXPECT_EQ(Lamp("L840"), "LED 24 W 4000 K (tabella)");
  core::ScopedLogCapture quiet;
  EXPECT_EQ(Body("FN24"), "Corpo Fendrel Orlan 24 (tabella)");
  core::ProgramSettings().Lingua = 2;
  EXPECT_EQ(Lamp("T528"), "Leuchtstoffröhre T5 28 W");
  EXPECT_EQ(Body("FE24"), "Außengehäuse Fendrel Orlan 24");
  core::ProgramSettings().Lingua = 1;
  EXPECT_EQ(Lamp("L830"), "LED 24 W 3000 K");
}

} // namespace
} // namespace fendrel::photometry
