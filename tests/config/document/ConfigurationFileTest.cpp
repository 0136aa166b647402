// The configuration file's document: its pieces (type and status codes, colours, branch
// numbers, the time of writing, module entries), its reader (byte-order marks, the last
// conf_save, DTDs refused, the string cut into pairs, the limits checked before reading or
// splitting), the restore with the module check lists it hands to the screen, and the largest
// model saved and reopened. The main window's commands around it are tested in
// tests/ui/ConfigurationFileTest.cpp.
#include "config/document/ConfigurationFile.h"
#include "config/AggregateTables.h"
#include "config/ModelOperations.h"
#include "config/document/ConfSaveReader.h"
#include "config/document/ConfigurationRestore.h"
#include "core/Log.h"
#include "core/PowerModules.h"
#include "graphics/kernel/GrPalette.h"
#include "platform/Interruption.h"
#include "platform/RegionalSettings.h"
#include "platform/SafeFile.h"
#include "support/TempDir.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace fendrel;
namespace fs = std::filesystem;

namespace {

// The refusal of a file of that size, beyond the cap.
std::string LargerThanTheCap(std::uintmax_t size) {
  return "it is larger than " + std::to_string(config::kMaxConfigurationFileBytes / 1024) + " KB (" +
         std::to_string(size) + " bytes)";
}

// 14 December 2026, 08:30:05.
QDateTime PinnedTime() { return QDateTime(QDate(2026, 12, 14), QTime(8, 30, 5)); }

// The file's bytes as they lie on disk.
std::string FileBytes(const fs::path &file) {
  std::string bytes;
  platform::ReadWholeFile(file, bytes);
  return bytes;
}

// ---- the pieces

TEST(ConfigurationFilePieces, TypeCodesFollowTheKindAndTheTwoFlags) {
  const struct {
    int kind;
    std::int32_t flags;
    const char *code;
  } cases[] = {{0, 0, "0"}, {3, 0, "3"},    {8, 0, "8"},        {9, 0, ""},   {1, 1, "9"},
               {7, 1, "9"}, {8, 512, "10"}, {1, 512 | 1, "10"}, {12, 1, "9"}, {4, 4, "4"}};
  for (const auto &c : cases)
    EXPECT_EQ(config::AttributeTypeCode(c.kind, c.flags), c.code) << c.kind << " " << c.flags;
}

TEST(ConfigurationFilePieces, StatusCodesFollowTheValueAndTheState) {
  const struct {
    const char *value;
    int state;
    const char *code;
  } cases[] = {{"N_A", 0, "1"},  {"N_A", -1, "1"}, {"N_A", 3, "3"}, {"FN24", 6, "2"},
               {"FN24", 0, "0"}, {"", 0, "0"},     {"n_a", 0, "0"}};
  for (const auto &c : cases)
    EXPECT_EQ(config::AttributeStatusCode(c.value, c.state), c.code) << c.value << c.state;
}

TEST(ConfigurationFilePieces, ColourElementsTakeThePaletteAndANegativeIndexIsBlack) {
  EXPECT_EQ(config::ColorElement(-1), "<val_color value=\"-1\" r=\"0\" g=\"0\" b=\"0\" a=\"255\" />");
  int r = 0, g = 0, b = 0;
  if (graphics::GrPaletteRGB(12, r, g, b) >= 0) {
    EXPECT_EQ(config::ColorElement(12), "<val_color value=\"12\" r=\"" + std::to_string(r) + "\" g=\"" +
                                            std::to_string(g) + "\" b=\"" + std::to_string(b) +
                                            "\" a=\"255\" />");
  }
}

TEST(ConfigurationFilePieces, BranchValuesOutsideOneToFourGiveTheFirstBranch) {
  const struct {
    const char *value;
    int branch;
  } cases[] = {{"1", 1}, {"2", 2}, {"4", 4}, {"0", 1}, {"7", 1}, {"x", 1}, {"", 1}, {"2x", 1}, {"-2", 1}};
  for (const auto &c : cases)
    EXPECT_EQ(config::BranchNumberOf(c.value), c.branch) << c.value;
}

TEST(ConfigurationFilePieces, TheTimeOfWritingTakesTheRegionalSeparators) {
  platform::RegionalSettings regional;
  const QDateTime when(QDate(2026, 3, 4), QTime(7, 8, 9));
  EXPECT_EQ(config::ConfigurationDateTime(when, regional), "26/03/04-07:08:09");
  regional.dateSeparator = ".";
  regional.timeSeparator = ".";
  EXPECT_EQ(config::ConfigurationDateTime(when, regional), "26.03.04-07.08.09");
  platform::RegionalSettings italian;
  if (platform::ReadRegionalSettingsOf("it_IT.UTF-8", italian)) {
    EXPECT_EQ(config::ConfigurationDateTime(when, italian),
              "26" + italian.dateSeparator + "03" + italian.dateSeparator + "04-07" + italian.timeSeparator +
                  "08" + italian.timeSeparator + "09");
  }
}

TEST(ConfigurationFilePieces, ModuleEntriesAreSortedItemsUntilTheWalkStops) {
  const struct {
    const char *value;
    std::vector<std::string> entries;
  } cases[] = {{"24W-1200 12W-600 18W-900", {"12W", "18W", "24W"}},
               {"12W-600 12W-900", {"12W"}},
               {"12W-600 -none- 18W-900", {"12W"}},
               {"12W 18W-900", {"12W"}}, // no text after a "-": the walk ends
               {"-600 18W-900", {}},
               {"", {}}};
  for (const auto &c : cases)
    EXPECT_EQ(config::ModuleEntryList(c.value), c.entries) << c.value;
}

TEST(ConfigurationFileReader, TheByteOrderMarkDecidesTheEncoding) {
  const std::string doc = "<att_attrib><conf_save>A[Lè[X[1[</conf_save></att_attrib>";
  const QString text = QString::fromStdString(doc);
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (QChar c : text) {
    const char16_t u = c.unicode();
    le += static_cast<char>(u & 0xFF);
    le += static_cast<char>(u >> 8);
    be += static_cast<char>(u >> 8);
    be += static_cast<char>(u & 0xFF);
  }
  const struct {
    const char *what;
    std::string bytes;
  } cases[] = {{"UTF-16LE", le}, {"UTF-16BE", be}, {"UTF-8 mark", "\xEF\xBB\xBF" + doc}, {"no mark", doc}};
  for (const auto &c : cases) {
    std::string confSave, error;
    EXPECT_TRUE(config::ReadConfSaveText(config::DecodeConfigurationFile(c.bytes), confSave, error))
        << c.what << error;
    EXPECT_EQ(confSave, "A[Lè[X[1[") << c.what;
  }
}

// A large document is decoded and read a piece at a time: no character is cut where one piece
// ends, whatever its length in bytes.
TEST(ConfigurationFileReader, ALargeDocumentReadsAsAWholeOne) {
  for (const std::string &character :
       {std::string("\xF0\x9F\x98\x80"), std::string("\xC3\xA8"), std::string("\xE2\x82\xAC")}) {
    SCOPED_TRACE(character);
    std::string value = "A[L[X[";
    for (std::size_t i = 0; value.size() < (std::size_t{3} << 19); ++i)
      value += i % 7 == 0 ? std::string("y") : character;
    const std::string doc =
        "<att_attrib><x>" + value + "</x><conf_save>" + value + "</conf_save></att_attrib>";
    const QString text = QString::fromStdString(doc);
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (QChar c : text) {
      const char16_t u = c.unicode();
      le += static_cast<char>(u & 0xFF);
      le += static_cast<char>(u >> 8);
      be += static_cast<char>(u >> 8);
      be += static_cast<char>(u & 0xFF);
    }
    for (const std::string &bytes : {le, be, "\xEF\xBB\xBF" + doc}) {
      const std::string decoded = config::DecodeConfigurationFile(bytes);
      ASSERT_TRUE(decoded == doc);
      std::string confSave, error;
      ASSERT_TRUE(config::ReadConfSaveText(decoded, confSave, error)) << error;
      EXPECT_TRUE(confSave == value);
    }
  }
}

TEST(ConfigurationFileReader, TheLastConfSaveCountsAndADtdIsRefused) {
  std::string confSave, error;
  EXPECT_TRUE(config::ReadConfSaveText("<r><conf_save>A[1[</conf_save><x><conf_save>C</conf_save></x>"
                                       "<conf_save>B[2[</conf_save></r>",
                                       confSave, error));
  EXPECT_EQ(confSave, "B[2[");
  const char *refused[] = {
      "<!DOCTYPE r [<!ENTITY e \"A[L[X[1[\">]><r><conf_save>&e;</conf_save></r>",
      "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r><conf_save>A[</conf_save></r>",
      "<r><conf_save>&e;</conf_save></r>",
      "<r><conf_save>A[L[</r>",
      "",
      "<r/><r/>",
  };
  for (const char *text : refused) {
    EXPECT_FALSE(config::ReadConfSaveText(text, confSave, error)) << text;
    EXPECT_TRUE(confSave.empty()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(ConfigurationFileReader, TheStringIsCutIntoPairsToItsEnd) {
  std::string line;
  using TPairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(config::SplitConfigurationString("AB12[L[COL[012[LEN[1200[", line),
            (TPairs{{"COL", "012"}, {"LEN", "1200"}}));
  EXPECT_EQ(line, "L");
  EXPECT_EQ(config::SplitConfigurationString("AB12[[COL[[LEN[ 1200 [", line),
            (TPairs{{"COL", ""}, {"LEN", "1200"}}));
  EXPECT_EQ(line, "");
  EXPECT_EQ(config::SplitConfigurationString("AB12", line), TPairs{});
  EXPECT_EQ(config::SplitConfigurationString("AB12[L[COL", line), (TPairs{{"COL", ""}}));

  // A long string is split in one pass (cut by cut it took minutes): every pair, in order.
  std::string longText = "AB12[L[";
  for (int i = 0; i < 400000; ++i)
    longText += "C" + std::to_string(i) + "[" + std::to_string(i % 7) + "[";
  const TPairs pairs = config::SplitConfigurationString(longText, line);
  ASSERT_EQ(pairs.size(), 400000u);
  EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>{"C399999", "5"}));
}

// The luminaire a string was saved for, and whether it is the loaded one: trimmed, letter case
// aside.
TEST(ConfigurationFileReader, TheStringNamesTheLuminaireItWasSavedFor) {
  const struct {
    const char *text, *code;
  } strings[] = {{"FEN24ST[FN24[COLORE[003[", "FEN24ST"},
                 {" FEN24ST \t[FN24[", "FEN24ST"},
                 {"[FN24[COLORE[003[", ""},
                 {"  [FN24[", ""},
                 {"FEN24ST", "FEN24ST"},
                 {"", ""}};
  for (const auto &s : strings)
    EXPECT_EQ(config::ConfigurationStringAggregate(s.text), s.code) << s.text;
  EXPECT_TRUE(config::SameAggregateCode("FEN24RB", "FEN24RB"));
  EXPECT_TRUE(config::SameAggregateCode(" fen24Rb ", "FEN24RB"));
  EXPECT_FALSE(config::SameAggregateCode("FEN24ST", "FEN24RB"));
  EXPECT_FALSE(config::SameAggregateCode("FEN24R", "FEN24RB"));
}

TEST(ConfigurationFileReader, LimitsAreCheckedBeforeReadingOrSplitting) {
  std::string pairs;
  for (std::size_t i = 0; i < config::kMaxConfigurationPairs; ++i)
    pairs += "A" + std::to_string(i) + "[v[";
  EXPECT_EQ(config::ConfigurationStringRefusal("AGG[LINE[" + pairs).English(), "");
  EXPECT_EQ(config::ConfigurationStringRefusal("AGG[LINE[" + pairs + "X[").English(),
            "it holds more than " + std::to_string(config::kMaxConfigurationPairs) + " attribute values");
  EXPECT_EQ(config::ConfigurationStringRefusal("").English(), "");
  // Values as long as an attribute holds, in characters; one beyond is none the writer made.
  const std::string longest(config::kMaxValueChars - 1, 'v');
  const std::string tooLong = longest + "vv";
  EXPECT_EQ(config::ConfigurationStringRefusal("AGG[LINE[COLORE[" + longest + "\xC3\xA8[").English(), "");
  EXPECT_EQ(config::ConfigurationStringRefusal("AGG[" + longest + "v[COLORE[016[").English(), "");
  EXPECT_EQ(config::ConfigurationStringRefusal("AGG[LINE[COLORE[" + tooLong + "[").English(),
            "its value of COLORE is longer than 255 characters");
  EXPECT_EQ(config::ConfigurationStringRefusal("AGG[" + tooLong + "[COLORE[016[").English(),
            "its line value is longer than 255 characters");

  test::TempDir dir;
  struct Case {
    const char *what;
    std::uintmax_t size;
    std::string refusal;
  } cases[] = {
      {"at the cap", config::kMaxConfigurationFileBytes, ""},
      {"one byte beyond", config::kMaxConfigurationFileBytes + 1,
       LargerThanTheCap(config::kMaxConfigurationFileBytes + 1)},
      {"a hundred megabytes", 100u << 20, LargerThanTheCap(100u << 20)},
  };
  for (const Case &c : cases) {
    const fs::path file = dir / "sized.zvu";
    { std::ofstream(file) << ""; }
    fs::resize_file(file, c.size); // sparse: made in no time, never read by the check
    EXPECT_EQ(config::ConfigurationFileRefusal(file).English(), c.refusal) << c.what;
  }
  EXPECT_EQ(config::ConfigurationFileRefusal("/dev/zero").English(), "it is not a regular file");
  EXPECT_EQ(config::ConfigurationFileRefusal(dir / "missing.zvu").English(), "")
      << "reading it fails as before";
}

// A file that passed the check and was replaced by a larger one before the reading is not
// read whole: the reading stops one byte beyond the cap.
TEST(ConfigurationFileReader, AFileThatGrewAfterItsCheckIsReadOnlyToTheCap) {
  test::TempDir dir;
  const fs::path file = dir / "grown.zvu";
  const std::string document = "<att_attrib><conf_save>A[L[X[1[</conf_save></att_attrib>";
  std::ofstream(file) << document;
  ASSERT_EQ(config::ConfigurationFileRefusal(file).English(), "");
  std::string bytes;
  EXPECT_EQ(config::ReadConfigurationFileBytes(file, bytes).English(), "");
  EXPECT_EQ(bytes, document);

  fs::resize_file(file, std::uintmax_t{1} << 40); // sparse: a terabyte made in no time
  bytes = "untouched";
  EXPECT_EQ(config::ReadConfigurationFileBytes(file, bytes).English(),
            "it is larger than " + std::to_string(config::kMaxConfigurationFileBytes / 1024) + " KB");
  EXPECT_EQ(bytes, "untouched");
  EXPECT_EQ(config::ReadConfigurationFileBytes(dir / "missing.zvu", bytes).English(),
            "it cannot be read (No such file or directory)");
}

// A termination signal's request stops the reading of a document, however far it got; it is
// told apart from a fault of the document.
TEST(ConfigurationFileReader, AnInterruptionStopsTheReadingAndIsNoFaultOfTheDocument) {
  test::TempDir dir;
  std::string document = "<att_attrib>";
  for (int i = 0; i < 1000; ++i)
    document += "<a n=\"" + std::to_string(i) + "\"/>";
  document += "<conf_save>A[L[X[1[</conf_save></att_attrib>";
  std::ofstream(dir / "file.zvu") << document;
  std::string confSave;
  config::TConfSaveError error;
  ASSERT_TRUE(config::ReadConfSaveText(document, confSave, error));
  EXPECT_FALSE(error.interrupted);

  platform::RequestInterruption();
  EXPECT_FALSE(config::ReadConfSaveText(document, confSave, error));
  EXPECT_TRUE(error.interrupted);
  EXPECT_EQ(error.message, config::kReadingInterrupted);
  EXPECT_TRUE(confSave.empty());
  std::string bytes;
  EXPECT_EQ(config::ReadConfigurationFileBytes(dir / "file.zvu", bytes).English(),
            config::kReadingInterrupted);
  EXPECT_TRUE(bytes.empty());
}

TEST(ConfigurationFileReader, AModuleCheckListHoldsAtMostOneEntryPerModuleOfItsValue) {
  const std::string more = "more entries than the ";
  const struct {
    const char *what;
    std::string configuration, refusal;
  } cases[] = {
      {"as written", "AGG[L[MODINI[12W-600 18W-900 24W-1200%12W1-18W1-24W0[", ""},
      {"one entry too many", "AGG[L[A[1[MODINT[12W-60 18W-90%12W1-18W0-24W1[B[2[",
       "its MODINT check list holds " + more + "2 modules of its value"},
      {"modules counted once", "AGG[L[MODINI[12W-600 12W-900%12W1-12W0[",
       "its MODINI check list holds " + more + "1 modules of its value"},
      {"no module", "AGG[L[MODINI[-none-%12W1[",
       "its MODINI check list holds " + more + "0 modules of its value"},
      {"hidden: the value and \"%\" alone", "AGG[L[MODINI[12W-60 18W-90%[", ""},
      {"no check list", "AGG[L[MODINI[12W-600[", ""},
      // The reader stops at an empty entry and after an entry without its mark.
      {"an empty entry ends the list", "AGG[L[MODINI[12W-600%12W1--18W1-24W1[", ""},
      {"an entry without its mark ends the list", "AGG[L[MODINI[12W-600%12W-18W1-24W1[", ""},
      {"another attribute", "AGG[L[MODULI[12W-600%12W1-18W1-24W1[", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(config::ConfigurationStringRefusal(c.configuration).English(), c.refusal) << c.what;

  // A value of many modules with its whole list, as the writer writes it, is restored.
  std::string value, list;
  for (int i = 0; i < 500; ++i) {
    value += (i ? " " : "") + std::to_string(i) + "W-" + std::to_string(10 * i);
    list += (i ? "-" : "") + std::to_string(i) + "W" + std::to_string(i % 2);
  }
  EXPECT_EQ(config::ConfigurationStringRefusal("AGG[L[MODINI[" + value + "%" + list + "[").English(), "");
  EXPECT_EQ(config::ConfigurationStringRefusal("AGG[L[MODINI[" + value + "%" + list + "-9999W1[").English(),
            "its MODINI check list holds " + more + "500 modules of its value");
}

// ---- the restore

TEST(ConfigurationFileRestore, ACheckListIsReadUntilItsWalkStops) {
  using TChecks = std::vector<config::TModuleCheck>;
  const struct {
    const char *list;
    TChecks entries;
  } cases[] = {
      {"12W1-18W0-24W1", {{"12W", true}, {"18W", false}, {"24W", true}}},
      {"", {}},
      {"12W2-18Wx-24W1", {{"12W", false}, {"18W", false}, {"24W", true}}}, // only "1" checks
      {"12W1--18W1", {{"12W", true}}},                                     // an empty entry ends it
      {"12W1-W1-18W1", {{"12W", true}}},                                   // so does an empty item
      {"12W-18W1", {{"12W", false}}}, // an entry without its mark is the last
      {"12-18W1", {{"12W", false}}},  // so is one without "W"
  };
  for (const auto &c : cases)
    EXPECT_EQ(config::ModuleCheckListEntries(c.list), c.entries) << c.list;
}

// The screen's module check lists, as the restore hands them over.
class TRecordedCheckLists : public config::TModuleCheckLists {
public:
  void Restore(const std::string &code, const std::vector<config::TModuleCheck> &entries) override {
    restored.emplace_back(code, entries);
  }
  std::vector<std::pair<std::string, std::vector<config::TModuleCheck>>> restored;
};

TEST(ConfigurationFileRestore, ModuleValuesAreSetAndTheirCheckListsHandedToTheScreen) {
  {
    core::ScopedLogCapture quiet;
    config::AllocateAggregateTables();
  }
  config::TAggregateTables &t = config::Aggregate();
  t.ResetCounts();
  t.Header().name = "AGG";
  for (const char *code : {"MODINI", "NOTE", "MODINT"}) {
    const int a = t.counts.attributeCount++;
    t.Attribute(a).number = a;
    t.Attribute(a).code = code;
    t.Attribute(a).kind = config::akTesto;
  }
  const std::string text = "AGG[L[MODINI[12W-60 18W-90%12W1-18W0[NOTE[x[MODINT[6W-10[";
  const auto value = [&](const char *code) { return t.Attribute(config::FindAttribute(code)).currentValue; };
  core::TPowerModules &pm = core::PowerModules();

  TRecordedCheckLists lists;
  std::string line;
  EXPECT_TRUE(config::ApplyConfigurationText(text, line, &lists));
  EXPECT_EQ(line, "L");
  using TRestored = std::vector<std::pair<std::string, std::vector<config::TModuleCheck>>>;
  EXPECT_EQ(lists.restored, (TRestored{{"MODINI", {{"12W", true}, {"18W", false}}}, {"MODINT", {}}}));
  EXPECT_EQ(value("MODINI"), "12W-60 18W-90");
  EXPECT_EQ(value("MODINT"), "6W-10");
  EXPECT_EQ(value("NOTE"), "x");
  EXPECT_EQ(pm.LastInitialModuleValue, "12W-60 18W-90");
  EXPECT_EQ(pm.LastIntermediateModuleValue, "6W-10");

  // Without a screen the values are restored all the same.
  for (const char *code : {"MODINI", "NOTE", "MODINT"})
    t.Attribute(config::FindAttribute(code)).currentValue = "other";
  pm.LastInitialModuleValue = pm.LastIntermediateModuleValue = "";
  EXPECT_TRUE(config::ApplyConfigurationText(text, line, nullptr));
  EXPECT_EQ(value("MODINI"), "12W-60 18W-90");
  EXPECT_EQ(value("MODINT"), "6W-10");
  EXPECT_EQ(value("NOTE"), "x");
  EXPECT_EQ(pm.LastInitialModuleValue, "12W-60 18W-90");
  EXPECT_EQ(pm.LastIntermediateModuleValue, "6W-10");
}

// ---- the largest model

// The writer's largest model: 350 attributes (a group around 348 texts with pictures) and
// 5,000 values, every text at the limit of its field, with accents, quotes, ampersands and
// angle brackets to escape.
class ConfigurationFileOfTheLargestModel : public ::testing::Test {
protected:
  void SetUp() override {
    {
      core::ScopedLogCapture quiet;
      config::AllocateAggregateTables();
    }
    config::TAggregateTables &t = config::Aggregate();
    t.ResetCounts();
    t.Header().name = Text("AGG", 20);
    const int texts = config::kMaxAttributes - 2;
    int value = 1;
    const auto add = [&](const std::string &code, std::uint8_t kind, int values) {
      const int a = t.counts.attributeCount++;
      config::AttributeRecord &r = t.Attribute(a);
      r.number = a;
      r.code = code;
      r.kind = kind;
      r.flags = kind == config::akTesto ? config::kFlagPictures : 0;
      const bool group = kind != config::akTesto;
      r.description = Text("Descrizione " + std::to_string(a), 80);
      // A group's one value is its code, as the aggregate compiler gives it.
      r.currentValue = r.defaultValue = group ? code : Text("Valore " + std::to_string(a), 255);
      r.firstValue = value;
      r.valueCount = values;
      for (int v = 1; v <= values; ++v, ++value) {
        config::AttributeValueRecord &record = t.AttributeValue(value);
        record.value = group ? code : Text(std::to_string(value), 20);
        record.description = Text("Descrizione " + std::to_string(value), 255);
        record.selectable = 1;
        t.ValueState(a).available[static_cast<std::size_t>(v - 1)] = 1;
      }
    };
    add("G01", config::akGroupStart, 1);
    // The other values spread over the texts: the first ones take one more.
    const int spread = config::kMaxAttributeValues - 2;
    for (int k = 0; k < texts; ++k)
      add(fmt::format("ATTR_{:015d}", k), config::akTesto, spread / texts + (k < spread % texts ? 1 : 0));
    add("G01_END", config::akGroupEnd, 1);
    t.counts.valueCount = value;
    ASSERT_EQ(t.counts.attributeCount, config::kMaxAttributes + 1);
    ASSERT_EQ(value, config::kMaxAttributeValues + 1);
  }

  // n characters (not bytes) of a text that starts with the seed and ends with a letter.
  static std::string Text(const std::string &seed, std::size_t n) {
    static const char *const kPieces[] = {"è", " ", "\"", "&", "<", "x", ">", "'", "à", "Z"};
    std::string text = seed.substr(0, n);
    std::size_t characters = text.size();
    for (std::size_t k = 0; characters + 1 < n; ++k, ++characters)
      text += kPieces[k % std::size(kPieces)];
    if (characters < n) text += "Z";
    return text;
  }

  static std::vector<std::string> CurrentValues() {
    std::vector<std::string> values;
    const config::TAggregateTables &t = config::Aggregate();
    for (int i = 1; i < t.counts.attributeCount; ++i)
      values.push_back(config::Aggregate().Attribute(i).currentValue);
    return values;
  }

  test::TempDir dir;
};

TEST_F(ConfigurationFileOfTheLargestModel, IsSavedWithinTheBoundAndReopensEqual) {
  config::TConfigurationWriteContext context;
  context.listenerConfigFolder = ".\\" + Text("Listener", 250) + "\\";
  context.when = PinnedTime();
  const std::string document = config::BuildConfigurationDocument(context);
  const fs::path file = dir / "largest.zvu";
  std::string reason;
  ASSERT_TRUE(config::SaveConfigurationFile(file.string(), document, reason)) << reason;
  const std::uintmax_t size = fs::file_size(file);
  EXPECT_GT(size, 16u << 20) << "the model's every value is in the file";
  EXPECT_LE(size, config::kMaxConfigurationFileBytes);

  // Opened as the open command opens it: checked, read, decoded, its string checked and
  // restored into a configuration whose every value changed.
  ASSERT_EQ(config::ConfigurationFileRefusal(file).English(), "");
  const std::string text = config::DecodeConfigurationFile(FileBytes(file));
  EXPECT_TRUE(text == document + "\r\n");
  std::string confSave, error;
  ASSERT_TRUE(config::ReadConfSaveText(text, confSave, error)) << error;
  ASSERT_EQ(config::ConfigurationStringRefusal(confSave).English(), "");
  const std::vector<std::string> saved = CurrentValues();
  for (int i = 1; i < config::Aggregate().counts.attributeCount; ++i)
    config::Aggregate().Attribute(i).currentValue = "other";
  std::string lineValue;
  ASSERT_TRUE(config::ApplyConfigurationText(confSave, lineValue, nullptr));
  EXPECT_TRUE(CurrentValues() == saved) << "every value restored";

  // The same file one byte beyond the bound is refused before it is read.
  fs::resize_file(file, config::kMaxConfigurationFileBytes + 1);
  EXPECT_EQ(config::ConfigurationFileRefusal(file).English(),
            LargerThanTheCap(config::kMaxConfigurationFileBytes + 1));
}

} // namespace
