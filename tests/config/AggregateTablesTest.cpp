// The configuration arrays: allocation and its log, range-checked access, cleared records,
// the counts, and the storage of constraint entries.
#include "ModelFixture.h"

#include "config/ValueConstraints.h"
#include "support/ThreadlessProcess.h"

namespace fendrel::config {
namespace {

using test::ModelFixture;

// Tests built on this fixture reach the tables through T() and add attributes with AddAttribute,
// both from ModelFixture. The checks on cleared records and starting counts rely on each test
// getting freshly allocated tables.
class AggregateTablesTest : public ModelFixture {};

TEST(AggregateAllocation, LogsTheSizesWordForWord) {
  core::ScopedLogCapture log;
  // ASSERT rather than EXPECT, so a failed allocation stops the test before the log is compared.
  ASSERT_TRUE(AllocateAggregateTables());
  const std::vector<std::string> expected = {
      "Grandezze LDS  -----------------------------------",
      "Testata     : 3599",
      "Sorgenti    : 78000",
      "Ganci       : 60450",
      "Fotometriche: 3889200",
      "Attributi   : 413350",
      "Attributi I : 357350",
      "Valori attr : 2565000",
      "Valori_cond : 27197800",
      "Inserimenti : 298800",
      "Condins     : 765000",
      "Angoli      : 2064600",
      "Disegni     : 101760",
      "1 sorgente  : 260",
      "1 gancio    : 403",
      "1 fotom     : 38892",
      "1 attrib    : 1181",
      "1 valore at : 513",
      "1 inserim   : 498",
      "1 condins   : 1275",
      "1 angolo    : 6882",
      "1 tipocompo : 1",
  };
  // Whole-vector equality: an added, dropped, reordered or reworded line fails the test, spacing
  // included.
  EXPECT_EQ(log.Lines(), expected);
  EXPECT_TRUE(FreeAggregateTables());
  // A second free with nothing allocated still reports success.
  EXPECT_TRUE(FreeAggregateTables()); // nothing left to free: skipped
  EXPECT_FALSE(Aggregate().Allocated());
  // Once freed, even index 1, valid while allocated, is out of range: unallocated tables accept no
  // index.
  EXPECT_THROW(Aggregate().Attribute(1), EConfigRangeError);
}

// Tables made ahead on their own thread are taken by the next allocation only: cleared, with
// the same log, and an allocation after it makes new ones again.
TEST(AggregateAllocation, TablesPreparedAheadAreClearedAndTakenOnce) {
  PrepareAggregateTables();
  // The second call must not start another set; the next allocation takes the one already on its
  // way.
  PrepareAggregateTables(); // one set on its way is enough
  {
    core::ScopedLogCapture log;
    ASSERT_TRUE(AllocateAggregateTables());
    // Checked as a precondition, because front() on an empty vector is undefined.
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().front(), "Grandezze LDS  -----------------------------------");
  }
  EXPECT_TRUE(Aggregate().Allocated());
  // Index 350 is the last attribute and entries[299] the last entry of block 350, so these check
  // that clearing reached the ends of the tables.
  EXPECT_TRUE(Aggregate().Attribute(350).code.empty());
  EXPECT_EQ(Aggregate().ConstraintBlock(350).entries[299].value, 0);
  // Dirtying these records makes the allocation at the next step prove that it clears again, now
  // that the prepared set has been taken.
  Aggregate().Attribute(350).code = "OLD";
  Aggregate().ConstraintBlock(350).entries[299].value = 7;
  ASSERT_TRUE(AllocateAggregateTables());
  EXPECT_TRUE(Aggregate().Attribute(350).code.empty());
  EXPECT_EQ(Aggregate().ConstraintBlock(350).entries[299].value, 0);
}

// A machine that cannot make another thread still starts: the tables are made on the thread
// that allocates them.
TEST(AggregateAllocation, WithoutAThreadTheTablesAreMadeWhenAllocated) {
  // Under AddressSanitizer the address space cannot be limited this way, so the check would not
  // hold.
  if (!fendrel::test::kAddressSpaceCanBeLimited) GTEST_SKIP() << "AddressSanitizer maps memory of its own";
  const int result = fendrel::test::RunWithoutRoomForAThread(
      [] {
        PrepareAggregateTables();
        return 0;
      },
      [] {
        core::ScopedLogCapture quiet;
        // Return codes tell the failures apart: 1 when allocation fails or leaves the tables
        // unallocated, 2 when record 350 was not cleared; only 0 passes.
        if (!AllocateAggregateTables() || !Aggregate().Allocated()) return 1;
        return Aggregate().Attribute(350).code.empty() ? 0 : 2;
      });
  EXPECT_EQ(result, 0) << "103: the start would end; 101/102: no child without room for a thread";
}

// Records are numbered from 1, so valid indexes run from 1 to the table's maximum. Index 0, -1 and
// maximum+1 must each throw EConfigRangeError.
TEST_F(AggregateTablesTest, RecordAccessIsRangeChecked) {
  // Each case names its table, so a failure message shows which accessor broke the rule.
  struct Case {
    const char *table;
    std::function<void(int)> access;
    int maximum;
  } cases[] = {
      {"sources", [this](int n) { T().Source(n); }, 300},
      {"hooks", [this](int n) { T().Hook(n); }, 150},
      {"photometries", [this](int n) { T().Photometry(n); }, 100},
      {"attributes", [this](int n) { T().Attribute(n); }, 350},
      {"value states", [this](int n) { T().ValueState(n); }, 350},
      {"values", [this](int n) { T().AttributeValue(n); }, 5000},
      {"blocks", [this](int n) { T().ConstraintBlock(n); }, 350},
      {"elements", [this](int n) { T().Element(n); }, 600},
      {"conditions", [this](int n) { T().Condition(n); }, 600},
      {"angles", [this](int n) { T().Angle(n); }, 300},
      {"drawings", [this](int n) { T().Drawing(n); }, 240},
  };
  for (const Case &c : cases) {
    EXPECT_NO_THROW(c.access(1)) << c.table;
    EXPECT_NO_THROW(c.access(c.maximum)) << c.table;
    EXPECT_THROW(c.access(0), EConfigRangeError) << c.table;
    EXPECT_THROW(c.access(c.maximum + 1), EConfigRangeError) << c.table;
    EXPECT_THROW(c.access(-1), EConfigRangeError) << c.table;
  }
}

// Most counts start at 1, while symbolCount, blocksUsed and drawingCount start at 0.
TEST_F(AggregateTablesTest, AllocationGivesClearedRecordsAndEmptyCounts) {
  AttributeRecord &a = T().Attribute(350);
  EXPECT_TRUE(a.code.empty());
  EXPECT_EQ(a.state, 0);
  // The last photometry, its last tuple and its last value index, as the far corner of the cleared
  // memory.
  EXPECT_EQ(T().Photometry(100).tuples[499].valueIndexes[9], 0);
  EXPECT_EQ(T().ValueState(7).available[999], 0);
  const AggregateCounts &c = T().counts;
  EXPECT_EQ(c.symbolCount, 0);
  EXPECT_EQ(c.blocksUsed, 0);
  for (int count : {c.photometryCount, c.sourceCount, c.hookCount, c.attributeCount, c.valueCount,
                    c.elementCount, c.conditionCount, c.angleCount})
    EXPECT_EQ(count, 1);
  EXPECT_EQ(T().Header().drawingCount, 0);

  // A record cleared before it is filled keeps nothing of an earlier aggregate.
  a.code = "OLD";
  // Both a text and an array element are set, so the check covers strings and fixed arrays alike.
  a.reserved[5] = 9;
  ClearRecord(a);
  EXPECT_TRUE(a.code.empty());
  EXPECT_EQ(a.reserved[5], 0);
}

TEST_F(AggregateTablesTest, GlobalsBesideTheTables) {
  // The array has 101 slots, one more than the 100 photometries, so indexes 0 to 100 all exist.
  // Slot 100 starts with tuple -1 and slot 0 with coefficient 1.0.
  EXPECT_EQ(T().Lds_fotom_attiva.size(), 101u);
  EXPECT_EQ(T().Lds_fotom_attiva[100].tuple, -1);
  EXPECT_EQ(T().Lds_fotom_attiva[0].coefficients[0], 1.0);
  EXPECT_EQ(T().CAT_Lati.size(), 4u);
  EXPECT_EQ(T().CAT_Lati[3].length, -1);
  // The hook starts empty, which tests as false.
  EXPECT_FALSE(T().GenerationHook);
}

TEST_F(AggregateTablesTest, TextsKeepTheirLimitInCharacters) {
  std::string field;
  // The limit counts characters, not bytes: 5 accented letters, 10 digits and 5 letters make the
  // 20 kept. In UTF-8 each accented letter takes two bytes, so a cut at 20 bytes would keep only
  // 15 characters.
  AssignText(field, "àèìòù0123456789abcdefghij", 20);
  EXPECT_EQ(field, "àèìòù0123456789abcde");
  AssignText(field, "short", 20);
  EXPECT_EQ(field, "short");
}

TEST_F(AggregateTablesTest, FirstConstraintTakesBlockOne) {
  const int a = AddAttribute("SORG", akSorgente, {"L830", "L840"});
  const int c = AddAttribute("LINEA", akListino, {"FN24", "FE24"});
  // The first constraint of an attribute with no block takes block 1 and raises blocksUsed from 0
  // to 1.
  ASSERT_TRUE(AddValueConstraint(2, a, c, "FN24"));
  EXPECT_EQ(T().Attribute(a).constraintBlock, 1);
  EXPECT_EQ(T().counts.blocksUsed, 1);
  const ValueConstraintBlock &block = T().ConstraintBlock(1);
  EXPECT_EQ(block.attribute, a);
  // lastEntry counts the entries in use. The first one goes into entries[0], and entries from 1
  // onward stay marked free with -1.
  EXPECT_EQ(block.lastEntry, 1);
  EXPECT_EQ(block.entries[1].conditioningAttribute, -1); // the rest marked free
  EXPECT_EQ(block.entries[299].conditioningAttribute, -1);

  // Later constraints of the same attribute go on filling its block without taking a new one,
  // whatever their value number.
  ASSERT_TRUE(AddValueConstraint(1, a, c, "FE24"));
  ASSERT_TRUE(AddValueConstraint(2, a, c, "\\OR\\ FE24"));
  EXPECT_EQ(T().counts.blocksUsed, 1);
  EXPECT_EQ(T().ConstraintBlock(1).lastEntry, 3);

  // Walk the entries of value 2 from position -1, going on from the entry after each one found.
  std::vector<std::string> lists;
  int position = -1, conditioning = 0;
  std::string values;
  // The entry for value 1 between the two hits is skipped. Advancing position past each hit keeps
  // the next call from returning the same entry.
  while (GetNextConstraint(2, a, position, values, conditioning)) {
    EXPECT_EQ(conditioning, c);
    lists.push_back(values);
    ++position;
  }
  EXPECT_EQ(lists, (std::vector<std::string>{"FN24", "\\OR\\ FE24"}));

  position = -1;
  // c has no block, so nothing is found and position is left at -1.
  EXPECT_FALSE(GetNextConstraint(2, c, position, values, conditioning)) << "no block of its own";
  EXPECT_EQ(position, -1);
  EXPECT_FALSE(GetNextConstraint(9, a, position, values, conditioning)) << "no entry for value 9";
}

TEST_F(AggregateTablesTest, ABlockHoldsThreeHundredEntries) {
  const int a = AddAttribute("A", akNormal, {"1"});
  for (int k = 1; k <= kConstraintEntries; ++k)
    ASSERT_TRUE(AddValueConstraint(1, a, a, std::to_string(k))) << k;
  // The 301st entry is refused rather than spilling into a second block, so lastEntry stays 300
  // and blocksUsed stays 1.
  EXPECT_FALSE(AddValueConstraint(1, a, a, "301"));
  EXPECT_EQ(T().ConstraintBlock(1).lastEntry, 300);
  EXPECT_EQ(T().counts.blocksUsed, 1);
  int position = 300, conditioning = 0;
  std::string values;
  // Starting from position 300 still returns the list of the 300th entry.
  ASSERT_TRUE(GetNextConstraint(1, a, position, values, conditioning));
  EXPECT_EQ(values, "300");
}

TEST_F(AggregateTablesTest, ThreeHundredFiftyBlocksAtMost) {
  for (int k = 1; k <= kMaxAttributes; ++k) {
    const int a = AddAttribute("A" + std::to_string(k), akNormal, {"1"});
    ASSERT_TRUE(AddValueConstraint(1, a, 1, "1")) << k;
    // Blocks are handed out in order, so the k-th attribute gets block k.
    EXPECT_EQ(T().Attribute(a).constraintBlock, k);
  }
  EXPECT_EQ(T().counts.blocksUsed, 350);
  // A further attribute (stale block number of a former load) finds no block to take.
  AttributeRecord &last = T().Attribute(350);
  last.constraintBlock = 0;
  // With all 350 blocks used, a new block cannot be taken, so the add fails and blocksUsed does
  // not pass 350.
  EXPECT_FALSE(AddValueConstraint(1, 350, 1, "1"));
  EXPECT_EQ(T().counts.blocksUsed, 350);
}

TEST_F(AggregateTablesTest, ConstraintListsAreCutTo250Characters) {
  const int a = AddAttribute("A", akNormal, {"1"});
  const std::string list(300, 'x');
  // Storing a list longer than the limit still succeeds; only the stored text is cut.
  ASSERT_TRUE(AddValueConstraint(1, a, a, list));
  int position = -1, conditioning = 0;
  std::string values;
  ASSERT_TRUE(GetNextConstraint(1, a, position, values, conditioning));
  EXPECT_EQ(values, std::string(250, 'x'));
}

TEST_F(AggregateTablesTest, ABlockOfAnotherAttributeIsNotWalked) {
  const int a = AddAttribute("A", akNormal, {"1"});
  const int b = AddAttribute("B", akNormal, {"1"});
  ASSERT_TRUE(AddValueConstraint(1, a, b, "1"));
  T().Attribute(b).constraintBlock = 1; // names a's block
  int position = -1, conditioning = 0;
  std::string values;
  // Block 1 records a as its attribute, so b finds nothing there even though it names that block.
  EXPECT_FALSE(GetNextConstraint(1, b, position, values, conditioning));
  // Adding to b takes a block of its own rather than writing into a's.
  ASSERT_TRUE(AddValueConstraint(1, b, a, "1"));
  EXPECT_EQ(T().Attribute(b).constraintBlock, 2);
  // a's block still holds only its one entry.
  EXPECT_EQ(T().ConstraintBlock(1).lastEntry, 1);
}

} // namespace
} // namespace fendrel::config
