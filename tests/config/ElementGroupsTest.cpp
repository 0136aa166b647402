// Sides and element groups from the marker attributes, quantities of price-list attributes,
// the priority order and the summary text, on hand-built configuration arrays.
#include "ModelFixture.h"

#include "config/ElementGroups.h"
#include "config/ModelOperations.h"
#include "core/ProgramSettings.h"
#include "core/UnitConversions.h"

#include <memory>

namespace fendrel::config {
namespace {

// Builds configuration arrays attribute by attribute through `ModelFixture`. The helpers add group
// start and end markers, and `Build` returns a fresh list from `BuildElementGroupList`.
class ElementGroupsTest : public test::ModelFixture {
protected:
  // The markers of a composition: sides region, one side, groups region.
  void Markers() {
    AddAttribute("G02", akGroupStart);
    AddAttribute("GRAMO2", akGroupStart);
    AddAttribute("X", akNormal, {}, "x");
    // The side's length is read two places after `GRAMO2`. Only the leading number counts, so
    // "1200 (sinistra)" gives 1200.
    AddAttribute("LUNGH2", akMisura, {}, "1200 (sinistra)");
    AddAttribute("GRAMO2_END", akGroupEnd);
    AddAttribute("G02_END", akGroupEnd);
    AddAttribute("GE00", akGroupStart);
  }
  int Group(const std::string &code) { return AddAttribute(code, akGroupStart); }
  int End(const std::string &code) { return AddAttribute(code, akGroupEnd); }
  TElementGroupList Build() {
    TElementGroupList list;
    BuildElementGroupList(list);
    return list;
  }
};

// A group's side comes from its `GER_` value, with surrounding spaces trimmed: 2, 3 and 4 select
// that side, while 0, 7, -2 and non-numbers fall back to side 1. The `GER_` attribute itself is
// not listed in the group.
TEST_F(ElementGroupsTest, SideOfAGroupFromItsGERValue) {
  struct Case {
    const char *value;
    int side;
  } cases[] = {{"7", 1}, {"0", 1}, {"ABC", 1}, {"3", 3}, {"4", 4}, {"-2", 1}, {" 2 ", 2}};
  for (const Case &c : cases) {
    // The model is rebuilt for every case because all the cases run inside one test.
    SetUp();
    Markers();
    Group("GE01");
    AddAttribute("GER_1", akStruttura, {}, c.value);
    End("GE01_END");
    const TElementGroupList list = Build();
    ASSERT_EQ(list.size(), 1u) << c.value;
    EXPECT_EQ(list[0]->side, c.side) << c.value;
    EXPECT_TRUE(list[0]->attributes.empty()) << c.value;
    TearDown();
  }
}

TEST_F(ElementGroupsTest, SideLengthTwoPlacesAfterItsGRAMO) {
  Markers();
  Build();
  // `CAT_Lati` is zero-based, so index 1 is side 2; a side with no marker stays absent with length
  // -1.
  const TCatLato &side = T().CAT_Lati[1];
  EXPECT_TRUE(side.present);
  EXPECT_EQ(side.name, "LATO2");
  EXPECT_DOUBLE_EQ(side.length, 1200);
  EXPECT_FALSE(T().CAT_Lati[0].present);
  EXPECT_DOUBLE_EQ(T().CAT_Lati[0].length, -1);
}

// The attribute holds millimetres whatever the unit; the side carries the user's unit, feet in
// imperial units, as its label shows it.
TEST_F(ElementGroupsTest, InImperialUnitsTheSideLengthIsInFeet) {
  core::ProgramSettings().UnitaMisura = 1;
  Markers();
  Build();
  EXPECT_DOUBLE_EQ(T().CAT_Lati[1].length, core::MmToFeet(1200));
  EXPECT_DOUBLE_EQ(T().CAT_Lati[0].length, -1);
  // Setting the unit back and building again shows that the length is recomputed on each build,
  // not kept from the previous one.
  core::ProgramSettings().UnitaMisura = 0;
  Build();
  EXPECT_DOUBLE_EQ(T().CAT_Lati[1].length, 1200);
}

// `EARLY` comes before the sides marker and is collected by no group. `GEC_1` is left out of
// `GE01`'s list, and a group without `GER_` has side -1. The price-list value of `LINEA` is kept
// as the part-list line value.
TEST_F(ElementGroupsTest, GroupsCollectTheirAttributesOnlyAfterTheSidesMarker) {
  AddAttribute("GE00", akGroupStart);
  Group("GE05");
  const int early = AddAttribute("EARLY", akStruttura, {}, "A");
  End("GE05_END");
  Markers(); // from here on GRAMO2 opens a group of its own as well
  const int start = Group("GE01");
  const int a = AddAttribute("BODY", akStruttura, {}, "FN24");
  AddAttribute("GEC_1", akStruttura, {}, "X");
  const int b = AddAttribute("GET_2", akStruttura, {}, "DRITTO");
  const int c = AddAttribute("LINEA", akListino, {}, "FN24");
  End("GE01_END");
  const TElementGroupList list = Build();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->groupStart, FindAttribute("GRAMO2"));
  EXPECT_EQ(list[0]->attributes, (std::vector<std::string>{std::to_string(FindAttribute("X")),
                                                           std::to_string(FindAttribute("LUNGH2"))}));
  EXPECT_EQ(list[1]->groupStart, start);
  EXPECT_EQ(list[1]->side, -1);
  EXPECT_EQ(list[1]->attributes,
            (std::vector<std::string>{std::to_string(a), std::to_string(b), std::to_string(c)}));
  for (const auto &group : list)
    for (const std::string &n : group->attributes)
      EXPECT_NE(n, std::to_string(early));
  EXPECT_EQ(T().partListLineValue, "FN24");
}

// The same record is listed twice. `FreeRecordList` with false empties the list but keeps it, and
// releases the shared record once, which the weak pointer shows. With true it also drops the list.
TEST_F(ElementGroupsTest, AGroupEndMetTwiceListsTheGroupTwiceAndReleasesItOnce) {
  Markers();
  Group("GE01");
  AddAttribute("BODY", akStruttura, {}, "FN24");
  End("GE01_END");
  End("GE01_END");
  auto list = std::make_unique<TElementGroupList>();
  BuildElementGroupList(*list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0], (*list)[1]);
  std::weak_ptr<ElementGroup> record = (*list)[0];
  FreeRecordList(list, false);
  EXPECT_TRUE(list && list->empty());
  EXPECT_TRUE(record.expired());
  FreeRecordList(list, true);
  EXPECT_FALSE(list);
  FreeRecordList(list, true); // a null list is ignored
}

// `GET_2` set to ANGO makes the scan read an angle three places later. Only whole integers count,
// so 12.5, text and empty all give 0, and the second group still collects both of its attributes.
TEST_F(ElementGroupsTest, AnAngleThatIsNoIntegerOrMissingCountsAsZeroAndTheScanGoesOn) {
  struct Case {
    const char *angle;
    int expected;
  } cases[] = {{"250", 250}, {"12.5", 0}, {"ABC", 0}, {"", 0}};
  for (const Case &c : cases) {
    SetUp();
    Markers();
    Group("GE01");
    AddAttribute("GET_2", akStruttura, {}, "ANGO");
    End("GE01_END");
    Group("GE02");
    AddAttribute("ANGOLO", akMisura, {}, c.angle); // three places after GET_2
    AddAttribute("BODY", akStruttura, {}, "FN24");
    End("GE02_END");
    const TElementGroupList list = Build();
    EXPECT_EQ(T().partListGroupAngle, c.expected) << c.angle;
    ASSERT_EQ(list.size(), 2u) << c.angle;
    EXPECT_EQ(list[1]->attributes.size(), 2u) << c.angle;
    TearDown();
  }
  SetUp();
  Markers();
  Group("GE01");
  AddAttribute("GET_2", akStruttura, {}, "ANGO"); // the last attribute: the read passes the end
  EXPECT_NO_THROW(Build());
  EXPECT_EQ(T().partListGroupAngle, 0);
}

TEST_F(ElementGroupsTest, HiddenAndDisabledAttributesAreSkipped) {
  Markers();
  Group("GE01");
  AddAttribute("CHECK", akStruttura, {}, "A");
  // Flag value 512 on `CHECK` keeps it out of the group. Index count-2 is `TIPOLAMP`, because the
  // `GE01_END` marker is count-1.
  T().Attribute(T().counts.attributeCount - 1).flags = 512;
  AddAttribute("TIPOLAMP", akStruttura, {}, "FL");
  End("GE01_END");
  const TElementGroupList list = Build();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->attributes, std::vector<std::string>{std::to_string(T().counts.attributeCount - 2)});
  EXPECT_EQ(T().partListLampTypeValue, "FL");
}

// Leading spaces are skipped and a comma is read as the decimal point. The number must end at a
// space or at the end of the text: "7x" and "(3)" give 0.
TEST_F(ElementGroupsTest, ParseLeadingNumber) {
  struct Case {
    const char *text;
    double value;
  } cases[] = {{"1200", 1200}, {" 1200 (left)", 1200}, {"12,5", 12.5}, {"abc", 0}, {"", 0}, {"(3)", 0},
               {"7x", 0}};
  for (const Case &c : cases)
    EXPECT_DOUBLE_EQ(ParseLeadingNumber(c.text), c.value) << c.text;
}

// The quantities array is indexed by attribute minus one. A mode-1 attribute counts 1, and a
// mode-2 attribute counts the elements flagged `listino` with its colour attribute. A price-list
// attribute with no quantity gets -2, and slots past the last attribute get -1.
TEST_F(ElementGroupsTest, AutomaticInsertionCountsTheEnabledElementsOfItsColour) {
  const int colour = AddAttribute("COLORE", akColore, {"003", "015"}, "003");
  const int single = AddAttribute("LINEA", akListino, {"FN24"}, "FN24");
  T().Attribute(single).listinoMode = 1;
  const int early = AddAttribute("KIT1", akListino, {"KS24"}, "KS24");
  T().Attribute(early).listinoMode = 2;
  T().Attribute(early).colorAttribute = colour;
  const int later = AddAttribute("KIT2", akListino, {"KS24"}, "KS24");
  T().Attribute(later).listinoMode = 2;
  T().Attribute(later).colorAttribute = colour; // the later one wins the colour
  const int plain = AddAttribute("OTHER", akListino, {"X"}, "X");
  for (int k = 0; k < 3; ++k) {
    const int e = AddElement("BODY" + std::to_string(k));
    T().Element(e).listino = k < 2 ? 1 : 0;
    T().Element(e).colorAttribute = colour;
  }
  TValueIndexes indexes{};
  GetAttributeValueIndexes(indexes);
  TAttributeQuantities q{};
  CountAttributeQuantities(indexes, q);
  EXPECT_EQ(q[static_cast<std::size_t>(colour - 1)], 0);
  EXPECT_EQ(q[static_cast<std::size_t>(single - 1)], 1);
  EXPECT_EQ(q[static_cast<std::size_t>(early - 1)], 0);
  EXPECT_EQ(q[static_cast<std::size_t>(later - 1)], 2);
  EXPECT_EQ(q[static_cast<std::size_t>(plain - 1)], -2);
  EXPECT_EQ(q[static_cast<std::size_t>(plain)], -1);
  EXPECT_EQ(q[kMaxAttributes - 1], -1);
}

// Sorted with priority 5 first, and the tie between 3 and 7 goes to 3 although 7 came first. The
// priority -4 of attribute 2 sorts before the 0 of attribute 5.
TEST_F(ElementGroupsTest, PriorityOrderWithTiesAndNegativePriorities) {
  for (int i = 1; i <= 8; ++i)
    AddAttribute("A" + std::to_string(i));
  T().Attribute(3).priority = 5;
  T().Attribute(7).priority = 5;
  T().Attribute(2).priority = -4;
  std::vector<std::string> order{"2", "7", "5", "3"};
  SortAttributesByPriority(order);
  EXPECT_EQ(order, (std::vector<std::string>{"3", "7", "2", "5"}));
}

// A measure is always significant. A source is significant at value index 1 (`L840`) but not at 2
// (`NESSUNO`) or at 3, past its values, and a colour is not significant at index 1. Index 0 and
// `attributeCount` are out of range and give false.
TEST_F(ElementGroupsTest, SignificantValues) {
  const int measure = AddAttribute("LUNGH", akMisura, {}, "600");
  const int lamp = AddAttribute("SORG", akSorgente, {"L840", "NESSUNO"});
  const int colour = AddAttribute("COLORE", akColore, {"003"});
  TValueIndexes indexes{};
  indexes[static_cast<std::size_t>(lamp - 1)] = 1;
  indexes[static_cast<std::size_t>(colour - 1)] = 1;
  EXPECT_TRUE(IsSignificantValue(indexes, measure));
  EXPECT_TRUE(IsSignificantValue(indexes, lamp));
  EXPECT_FALSE(IsSignificantValue(indexes, colour));
  indexes[static_cast<std::size_t>(lamp - 1)] = 2;
  EXPECT_FALSE(IsSignificantValue(indexes, lamp));
  indexes[static_cast<std::size_t>(lamp - 1)] = 3;
  EXPECT_FALSE(IsSignificantValue(indexes, lamp));
  EXPECT_FALSE(IsSignificantValue(indexes, 0));
  EXPECT_FALSE(IsSignificantValue(indexes, T().counts.attributeCount));
}

// The priorities run 10 down to 4. "fn24" repeats "FN24" without regard to case and is dropped,
// and the text stops after five values, so `DARK` is left out.
TEST_F(ElementGroupsTest, SummaryOfFiveDistinctTextsInPriorityOrder) {
  const char *values[] = {"FN24", "fn24", "L840", "KS24", "PL35", "OPAL", "DARK"};
  TValueIndexes indexes{};
  int priority = 10;
  for (const char *v : values) {
    const int a = AddAttribute(std::string("P") + v, priority % 2 ? akSorgente : akListino, {v});
    T().Attribute(a).priority = priority--;
    indexes[static_cast<std::size_t>(a - 1)] = 1;
  }
  std::string text;
  ConfigurationSummaryText(indexes, text);
  EXPECT_EQ(text, "FN24,L840,KS24,PL35,OPAL");
  EXPECT_EQ(T().Attribute(1).currentValue, "FN24");
}

} // namespace
} // namespace fendrel::config
