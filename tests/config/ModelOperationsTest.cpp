// The model operations: finders and the count rule, value numbers and their specials, setting
// values and descriptions, value codes, code values, the line value, none markers, finish
// codes and the language order.
#include "ModelFixture.h"

#include "config/FinishColors.h"
#include "config/ModelOperations.h"
#include "core/ProgramSettings.h"
#include "core/TextLookup.h"

namespace fendrel::config {
namespace {

using test::ModelFixture;

using ModelOperationsTest = ModelFixture;

// Attribute numbers start at 1 after ResetCounts, so 0 means not found. The three adds get 1, 2
// and 3, and FindAttribute returns the lowest number whose code matches exactly.
TEST_F(ModelOperationsTest, FindersFollowTheCounts) {
  const int a = AddAttribute("LINEA");
  AddAttribute("COLORE");
  AddAttribute("LINEA"); // a second of the same name: the first is found
  EXPECT_EQ(FindAttribute("LINEA"), a);
  EXPECT_EQ(FindAttribute("COLORE"), 2);
  EXPECT_EQ(FindAttribute("linea"), 0) << "exact comparison";
  EXPECT_EQ(FindAttribute("NONE"), 0);

  // A record being filled is not findable until its count moves past it.
  AttributeRecord &next = T().Attribute(T().counts.attributeCount);
  // The slot at the count, here number 4, can already hold a code. FindAttribute only looks below
  // the count, so SORG turns up once the count moves to 5.
  next.code = "SORG";
  EXPECT_EQ(FindAttribute("SORG"), 0);
  T().counts.attributeCount++;
  EXPECT_EQ(FindAttribute("SORG"), 4);

  // A new load starts again.
  T().ResetCounts();
  // ResetCounts moves the count back without clearing the records. The stale LINEA in slot 1 is no
  // longer found, and the next AddAttribute reuses slot 1.
  EXPECT_EQ(FindAttribute("LINEA"), 0);
  AddAttribute("SORG");
  EXPECT_EQ(FindAttribute("SORG"), 1);

  // A renamed record (a .cd read refilling the tables) is found under its new name.
  T().Attribute(1).code = "TIPOLAMP";
  // FindAttribute answers from cached indexes, so a direct write to code stays invisible until
  // InvalidateIndexes rebuilds them. After the rebuild the old name SORG no longer matches.
  EXPECT_EQ(FindAttribute("TIPOLAMP"), 0) << "until the indexes are rebuilt";
  T().InvalidateIndexes();
  EXPECT_EQ(FindAttribute("TIPOLAMP"), 1);
  EXPECT_EQ(FindAttribute("SORG"), 0);

  const int e = AddElement("BODY");
  EXPECT_EQ(FindElement("BODY"), e);
  EXPECT_EQ(FindElement("KIT"), 0);
  // Photometries follow the same count rule: filling slot 1 is not enough, and the count must be
  // 2, one past the last record, before PH_MAIN is found.
  PhotometricTupleRecord &f = T().Photometry(1);
  f.name = "PH_MAIN";
  EXPECT_EQ(FindPhotometricTuple("PH_MAIN"), 0);
  T().counts.photometryCount = 2;
  EXPECT_EQ(FindPhotometricTuple("PH_MAIN"), 1);
}

// FindAttributeValueIndex gives the 1-based position in the attribute's value run. It returns 0
// for "*", -2 for "N_A" and -1 for unknown, empty or differently cased text. A leading "\" only
// clears selectable, so "T528" still matches as 3. Measures answer 0 and text attributes answer 1
// for any text, "N_A" included.
TEST_F(ModelOperationsTest, ValueNumbersAndTheirSpecials) {
  // Values are stored with at most 20 characters and only the first 20 are compared, so long20
  // followed by "UVW" still matches value 4.
  const std::string long20 = "ABCDEFGHIJKLMNOPQRST";
  const int list = AddAttribute("SORG", akSorgente, {"L830", "L840", "\\T528", long20});
  const int measure = AddAttribute("LUNGH1", akMisura);
  const int text = AddAttribute("NOTE", akTesto);
  struct Case {
    int attribute;
    std::string text;
    int expected;
  } cases[] = {
      {list, "L840", 2},    {list, "T528", 3},         {list, "*", 0},
      {list, "N_A", -2},    {list, "L999", -1},        {list, "", -1},
      {list, "l840", -1},   {list, long20 + "UVW", 4}, // only the first 20 characters count
      {measure, "1200", 0}, {measure, "*", 0},         {text, "anything", 1},
      {text, "N_A", 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FindAttributeValueIndex(c.attribute, c.text), c.expected) << c.text;
  // Attribute 351 lies past the attribute table, and the lookup reports this with an exception
  // rather than -1.
  EXPECT_THROW(FindAttributeValueIndex(351, "x"), EConfigRangeError);

  std::string value;
  std::uint8_t selectable = 9;
  ASSERT_TRUE(GetAttributeValue(list, 3, value, selectable));
  EXPECT_EQ(value, "T528");
  EXPECT_EQ(selectable, 0);
  // GetAttributeValue answers false for value 0, for values above the count (5 of 4, or 1001) and
  // for attributes 0 or 351. A run pointing outside the value table throws instead.
  EXPECT_FALSE(GetAttributeValue(list, 5, value, selectable)) << "above the value count";
  EXPECT_FALSE(GetAttributeValue(list, 0, value, selectable));
  EXPECT_FALSE(GetAttributeValue(0, 1, value, selectable));
  EXPECT_FALSE(GetAttributeValue(351, 1, value, selectable));
  EXPECT_FALSE(GetAttributeValue(list, 1001, value, selectable));
  T().Attribute(list).firstValue = 4999; // a run that leaves the value table
  EXPECT_THROW(GetAttributeValue(list, 3, value, selectable), EConfigRangeError);
}

// indexes[a - 1] holds attribute a's current value index: FE24 gives 2, a measure 0, "N_A" -2, and
// "999", absent from COLORE's list, -1. Slots past the last attribute are set to 0, which the fill
// with 77 makes visible.
TEST_F(ModelOperationsTest, ValueIndexesOfTheConfiguration) {
  AddAttribute("LINEA", akListino, {"FN24", "FE24"}, "FE24");
  AddAttribute("LUNGH1", akMisura, {}, "1200");
  AddAttribute("SORG", akSorgente, {"L830"}, "N_A");
  AddAttribute("COLORE", akColore, {"003", "015"}, "999");
  TValueIndexes indexes;
  indexes.fill(77);
  GetAttributeValueIndexes(indexes);
  EXPECT_EQ(indexes[0], 2);
  EXPECT_EQ(indexes[1], 0);
  EXPECT_EQ(indexes[2], -2);
  EXPECT_EQ(indexes[3], -1);
  EXPECT_EQ(indexes[4], 0);
  EXPECT_EQ(indexes[349], 0);
}

// The state rises to 6 only when a measure or text attribute really changes value. An equal value,
// or a list attribute, leaves state 4, and the new value is stored in every case.
TEST_F(ModelOperationsTest, ChangedMeasureOrTextValueSetsStateSix) {
  struct Case {
    std::uint8_t kind;
    std::string from, to;
    int state;
  } cases[] = {
      {akMisura, "1200", "1500", 6}, {akMisura, "1200", "1200", 4},  {akTesto, "a", "b", 6},
      {akTesto, "a", "a", 4},        {akListino, "FN24", "FE24", 4},
  };
  for (const Case &c : cases) {
    const int a = AddAttribute("A", c.kind, {}, c.from);
    T().Attribute(a).state = 4;
    SetAttributeValue(a, c.to);
    EXPECT_EQ(T().Attribute(a).state, c.state) << c.from << " -> " << c.to;
    EXPECT_EQ(T().Attribute(a).currentValue, c.to);
  }
  const int a = AddAttribute("NOTE", akTesto);
  SetAttributeValue(a, std::string(300, 'n'));
  EXPECT_EQ(T().Attribute(a).currentValue, std::string(255, 'n'));
}

// Slot a - 1 holds attribute a's value index, so LINEA 2 becomes FE24 and COLORE 1 becomes "003".
// That finish maps to colour 6, while the list attribute gets GrVgaIndex[15].
TEST_F(ModelOperationsTest, ValuesAndColoursFromIndexes) {
  AddAttribute("LINEA", akListino, {"FN24", "FE24"}, "FN24");
  AddAttribute("COLORE", akColore, {"003", "015"}, "015");
  AddAttribute("G01", akGroupStart, {"X"}, "");
  AddAttribute("LUNGH1", akMisura, {"1"}, "1200");
  TValueIndexes indexes{};
  indexes[0] = 2;
  indexes[1] = 1;
  indexes[2] = 1;
  indexes[3] = 1;
  SetAttributeValuesFromIndexes(indexes);
  EXPECT_EQ(T().Attribute(1).currentValue, "FE24");
  EXPECT_EQ(T().Attribute(1).color, graphics::GrVgaIndex[15]);
  EXPECT_EQ(T().Attribute(2).currentValue, "003");
  EXPECT_EQ(T().Attribute(2).color, 6);
  EXPECT_EQ(T().Attribute(3).currentValue, "") << "group kinds are left alone";
  // The measure keeps 1200 although its index is 1, so measure values are not taken from the
  // indexes.
  EXPECT_EQ(T().Attribute(4).currentValue, "1200");
  // An index above the value count, 3 of 2, leaves the previous value in place.
  indexes[0] = 3; // no such value
  SetAttributeValuesFromIndexes(indexes);
  EXPECT_EQ(T().Attribute(1).currentValue, "FE24");
}

// Before any description is stored, Get answers false and leaves its output alone. Storing one
// cuts it to 255 characters and sets descriptionsFlag, after which the other values read as empty
// text; value numbers outside 1..count fail.
TEST_F(ModelOperationsTest, ValueDescriptions) {
  const int a = AddAttribute("SORG", akSorgente, {"L830", "L840"});
  std::string text = "kept";
  EXPECT_FALSE(GetAttributeValueDescription(a, 1, text)) << "no description stored yet";
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(SetAttributeValueDescription(a, 2, std::string(300, 'd')));
  EXPECT_EQ(T().Attribute(a).descriptionsFlag, 1);
  ASSERT_TRUE(GetAttributeValueDescription(a, 2, text));
  EXPECT_EQ(text, std::string(255, 'd'));
  ASSERT_TRUE(GetAttributeValueDescription(a, 1, text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(SetAttributeValueDescription(a, 3, "x"));
  EXPECT_FALSE(SetAttributeValueDescription(351, 1, "x"));
  EXPECT_FALSE(GetAttributeValueDescription(a, 0, text));
}

// codes[a - 1] receives the selected value cut to 12 characters together with the attribute's
// kind, and an empty text for index 0. Every slot past the attribute count is reset to empty text
// with kind 0.
TEST_F(ModelOperationsTest, CollectValueCodes) {
  AddAttribute("LINEA", akListino, {"FN24", "ABCDEFGHIJKLMNOP"});
  AddAttribute("LUNGH1", akMisura);
  TValueIndexes indexes{};
  indexes[0] = 2;
  indexes[1] = 0;
  TValueCodes codes;
  codes[200] = {"stale", 3};
  EXPECT_TRUE(CollectValueCodes(indexes, codes));
  EXPECT_EQ(codes[0].text, "ABCDEFGHIJKL");
  EXPECT_EQ(codes[0].kind, akListino);
  EXPECT_EQ(codes[1].text, "");
  EXPECT_EQ(codes[1].kind, akMisura);
  EXPECT_EQ(codes[200].text, "");
  EXPECT_EQ(codes[200].kind, 0);
}

TEST_F(ModelOperationsTest, CodeValuesAndTheMainAttribute) {
  // A "\"-prefixed value is not selectable and counts as a code value only as four characters
  // reading as an integer, not three. Selectable values, measures and text attributes, even empty,
  // qualify; an unlisted text or "*" does not.
  const int free = AddAttribute("DESCR", akNormal, {"\\ABCD", "\\0100", "\\010", "OK"}, "\\x");
  const int measure = AddAttribute("LUNGH1", akMisura, {}, "1200");
  const int text = AddAttribute("NOTE", akTesto, {}, "");
  struct Case {
    int attribute;
    std::string current;
    bool expected;
  } cases[] = {
      {free, "ABCD", false}, // neither selectable nor a number
      {free, "0100", true},  // four characters reading as an integer
      {free, "010", false},  // three characters
      {free, "OK", true},    // selectable
      {free, "MISSING", false}, {free, "*", false}, {measure, "1200", true}, {text, "", true},
  };
  for (const Case &c : cases) {
    T().Attribute(c.attribute).currentValue = c.current;
    EXPECT_EQ(IsCodeValue(c.attribute), c.expected) << c.current;
  }
  // Attribute 0 and the number equal to the count are outside the loaded attributes, so both give
  // false.
  EXPECT_FALSE(IsCodeValue(0));
  EXPECT_FALSE(IsCodeValue(T().counts.attributeCount));

  // No main attribute: 1.
  EXPECT_EQ(FirstMainAttribute(), 1);
  // Flags 1 and 3 both mark a main attribute, and without any main attribute the answer is 1. Main
  // attributes without a code value are skipped, so text wins while free holds "ABCD", and the
  // earlier free wins once it holds "OK".
  T().Attribute(free).flags = 1;
  T().Attribute(free).currentValue = "ABCD";
  T().Attribute(text).flags = 3;
  EXPECT_EQ(FirstMainAttribute(), text) << "the first main attribute with a code value";
  T().Attribute(free).currentValue = "OK";
  EXPECT_EQ(FirstMainAttribute(), free);
}

// With nothing main and no rule-based header, attribute 1's value is used, even for a group kind.
// Once flagged, the main attribute's value is used, and a rule-based header switches to LINEA's
// value although a main attribute exists.
TEST_F(ModelOperationsTest, CurrentLineValue) {
  AddAttribute("G01", akGroupStart, {}, "g");
  const int main = AddAttribute("MONTAGGIO", akStruttura, {"INC"}, "INC");
  AddAttribute("LINEA", akListino, {"FN24"}, "FN24");
  std::string text;
  CurrentLineValue(text);
  EXPECT_EQ(text, "g") << "no main attribute, not rule-based: attribute 1";
  T().Attribute(main).flags = 1;
  CurrentLineValue(text);
  EXPECT_EQ(text, "INC");
  T().Header().ruleBased = 1;
  CurrentLineValue(text);
  EXPECT_EQ(text, "FN24");
}

TEST_F(ModelOperationsTest, NoneMarkersBothWays) {
  // The provider answers the two ids the none markers ask for and "x" for any other, so a wrong id
  // shows up as "x".
  core::SetTextProvider([](int id) {
    return id == 70012 ? std::string("Nessuno (it)") : id == 70013 ? std::string("Nessuna (it)") : "x";
  });
  struct Case {
    std::string stored, shown;
  } toText[] = {{"DUMMY", ""}, {"NESSUNO", "Nessuno (it)"}, {"NESSUNA", "Nessuna (it)"}, {"FN24", "FN24"}};
  for (const Case &c : toText) {
    std::string text = "stale";
    NoneMarkerText(c.stored, text);
    EXPECT_EQ(text, c.shown) << c.stored;
  }
  Case fromText[] = {{"DUMMY", ""},
                     {"NESSUNO", "%"},
                     {"NESSUNO", "Nessuno (it)"},
                     {"NESSUNA", "Nessuna (it)"},
                     {"FN24", "FN24"}};
  // The reverse mapping also accepts "%" for NESSUNO and turns the empty text back into DUMMY,
  // overwriting the stale output each time.
  for (const Case &c : fromText) {
    std::string stored = "stale";
    NoneMarkerFromText(c.shown, stored);
    EXPECT_EQ(stored, c.stored) << c.shown;
  }
}

// Known three-character codes map to palette indexes, and several codes can share one index (010
// and 051 both give 48). Unknown codes, wrong lengths, empty text and letters fall back to 15.
TEST_F(ModelOperationsTest, FinishCodesToPaletteIndexes) {
  struct Case {
    std::string code;
    int expected;
  } cases[] = {
      {"003", 6},  {"004", 0},  {"083", 0},   {"006", 14}, {"084", 7},  {"067", 13}, {"009", 47}, // named 33
      {"010", 48}, {"051", 48}, {"031", 57},                                                      // named 43
      {"088", 71},                                                                                // named 57
      {"094", 15}, {"03", 15},  {"0030", 15}, {"", 15},    {"abc", 15},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FinishCodeToColor(c.code), c.expected) << c.code;
  EXPECT_EQ(TextFinishCodeToColor("015"), 8);
  EXPECT_EQ(TextFinishCodeToColor(std::string(400, '0')), 15);

  // The answer is the kernel's current index, not a fixed number.
  graphics::GrNamedIndex[33] = 200;
  EXPECT_EQ(FinishCodeToColor("009"), 200);
}

TEST_F(ModelOperationsTest, ValueFlags) {
  // Both counts reaching 1000 show that FillValueFlags writes every one of the
  // kMaxValuesPerAttribute entries.
  std::array<std::uint8_t, kMaxValuesPerAttribute> flags{};
  FillValueFlags(flags, 1);
  EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 1000);
  FillValueFlags(flags, 0);
  EXPECT_EQ(std::count(flags.begin(), flags.end(), 0), 1000);
}

TEST_F(ModelOperationsTest, LanguageOrderOfTheDescriptions) {
  // Languages 1 and 2 swap places in the description order, 0, 3 and 4 keep theirs, and values
  // outside 0..4 such as 5 or -1 fall back to 0.
  const int expected[] = {0, 2, 1, 3, 4, 0, 0};
  const int languages[] = {0, 1, 2, 3, 4, 5, -1};
  for (int i = 0; i < 7; ++i) {
    core::ProgramSettings().Lingua = languages[i];
    EXPECT_EQ(LdsLanguageIndex(), expected[i]) << languages[i];
  }
}

} // namespace
} // namespace fendrel::config
