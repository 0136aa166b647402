// The instance store's working instances and project list: allocation through the graphics
// kernel, value-initialised records, and an allocation that cannot be satisfied.
#include "photometry/InstanceStore.h"
#include "config/AggregateTables.h"
#include "core/Log.h"
#include "core/TextLookup.h"
#include "graphics/kernel/GrState.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

namespace fendrel::photometry {
namespace {

// Installs a scripted prompt before each test, so every message the store shows is recorded in
// prompt.shown for the test to inspect.
class InstanceStoreTest : public ::testing::Test {
protected:
  void SetUp() override { platform::SetPrompt(&prompt); }
  platform::ScriptedPrompt prompt;
};

TEST_F(InstanceStoreTest, WorkingInstancesAreAllocatedOnce) {
  TLuminaireInstance other;
  TLuminaireInstance *record = &other;
  // record starts at a live address so the lookup is seen to overwrite it: a working instance that
  // is not allocated answers true with null.
  ASSERT_TRUE(InstGetInstance(kWorkingInstance, record));
  EXPECT_EQ(record, nullptr);
  ASSERT_TRUE(InstAllocInstance(kWorkingInstance));
  ASSERT_TRUE(InstGetInstance(kWorkingInstance, record));
  ASSERT_TRUE(record);
  // A fresh allocation is value-initialised. Writing -1 next marks the record, so the following
  // allocate can be shown to leave it untouched.
  EXPECT_EQ(record->luminaireType, 0);
  record->luminaireType = -1;
  // A second call keeps the record and answers false.
  EXPECT_FALSE(InstAllocInstance(kWorkingInstance));
  TLuminaireInstance *again = nullptr;
  // The return value is ignored here; what matters is that the same address comes back.
  InstGetInstance(kWorkingInstance, again);
  EXPECT_EQ(again, record);
  EXPECT_EQ(again->luminaireType, -1);
  // Freed, it is allocated again, value-initialised.
  EXPECT_TRUE(InstFreeInstance(kWorkingInstance));
  ASSERT_TRUE(InstGetInstance(kWorkingInstance, again));
  EXPECT_EQ(again, nullptr);
  // After the free the slot answers true with null again, and the new record starts from zeros,
  // not from the -1 written before.
  ASSERT_TRUE(InstAllocInstance(kWorkingInstance));
  ASSERT_TRUE(InstGetInstance(kWorkingInstance, again));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->luminaireType, 0);
}

TEST_F(InstanceStoreTest, ProjectRecordsByNumber) {
  TLuminaireInstance *record = nullptr;
  // Project records differ from working instances: a number never allocated answers false rather
  // than true with null.
  EXPECT_FALSE(InstGetInstance(2, record));
  EXPECT_TRUE(InstAllocInstance(2));
  EXPECT_TRUE(InstGetInstance(2, record));
  EXPECT_TRUE(record);
  // Allocating number 2 does not make number 1 readable, and a negative number is refused by both
  // allocate and get.
  EXPECT_FALSE(InstGetInstance(1, record));
  EXPECT_FALSE(InstAllocInstance(-5));
  EXPECT_FALSE(InstGetInstance(-5, record));
}

TEST_F(InstanceStoreTest, AnAllocationThatFailsRaises) {
  // Every request to the graphics kernel's allocator now yields null, so any allocation by the
  // store fails.
  graphics::SafeGetMemAllocator = [](std::size_t) -> void * { return nullptr; };
  core::ScopedLogCapture quiet;
  // Both kinds of instance raise std::bad_alloc. Afterwards the working slot still answers true
  // with null and project number 0 stays absent, and the failure is also shown through the prompt.
  EXPECT_THROW(InstAllocInstance(kWorkingInstance2), std::bad_alloc);
  EXPECT_THROW(InstAllocInstance(0), std::bad_alloc);
  TLuminaireInstance *record = nullptr;
  EXPECT_TRUE(InstGetInstance(kWorkingInstance2, record));
  EXPECT_EQ(record, nullptr);
  EXPECT_FALSE(InstGetInstance(0, record));
  EXPECT_FALSE(prompt.shown.empty());
}

TEST_F(InstanceStoreTest, FreedSlotsAreReusedFirst) {
  // n starts at -1 to show the call overwrites it; with no freed slots the new entry numbers run
  // 0, 1, 2.
  int n = -1;
  for (int expected : {0, 1, 2}) {
    ASSERT_TRUE(InstNewPhotometryEntry(n));
    EXPECT_EQ(n, expected);
  }
  PhotometryEntryRecord *entry = nullptr;
  ASSERT_TRUE(InstGetPhotometryEntry(1, entry));
  // Setting a field here makes the later check meaningful: the reused slot must come back without
  // this code.
  entry->curveCode = "FN24O840";
  // Freeing entry 1 empties that slot, so the next new entry takes index 1 before any index past
  // the end.
  EXPECT_TRUE(FreeProjectListRecord(1, InstanceStore().photometryEntries));
  EXPECT_FALSE(InstGetPhotometryEntry(1, entry));
  ASSERT_TRUE(InstNewPhotometryEntry(n));
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(InstGetPhotometryEntry(1, entry));
  EXPECT_EQ(entry->curveCode, ""); // a fresh record
  ASSERT_TRUE(InstNewPhotometryEntry(n));
  EXPECT_EQ(n, 3); // no empty slot: the count
  // Freeing an index past the end answers true, while a negative index answers false.
  EXPECT_TRUE(FreeProjectListRecord(10, InstanceStore().photometryEntries));
  EXPECT_FALSE(FreeProjectListRecord(-1, InstanceStore().photometryEntries));
}

TEST_F(InstanceStoreTest, AllocatingBeyondTheCountLeavesEmptySlots) {
  TProjectList<LuminaireTypeRecord> &list = InstanceStore().luminaireTypes;
  ASSERT_TRUE(InstAllocLuminaireType(0));
  ASSERT_TRUE(InstAllocLuminaireType(1));
  LuminaireTypeRecord *type = nullptr;
  ASSERT_TRUE(InstGetLuminaireType(1, type));
  type->aggregateCode = "FEN24RB";
  // With two records, allocating index 5 grows the list to six, leaving 2, 3 and 4 as empty slots
  // that lookups refuse.
  ASSERT_TRUE(InstAllocLuminaireType(5));
  EXPECT_EQ(list.records.size(), 6u);
  for (int i : {2, 3, 4})
    EXPECT_FALSE(InstGetLuminaireType(i, type)) << i;
  EXPECT_TRUE(InstGetLuminaireType(5, type));
  // The first free index is the lowest empty slot, 2, not the count 6.
  EXPECT_EQ(FirstFreeListIndex(list), 2);
  // Allocating an index that is already filled answers true and keeps the existing record; a
  // working instance answers false in the same case.
  ASSERT_TRUE(InstAllocLuminaireType(1)); // filled: kept
  ASSERT_TRUE(InstGetLuminaireType(1, type));
  EXPECT_EQ(type->aggregateCode, "FEN24RB");
  EXPECT_FALSE(InstAllocLuminaireType(-1));
  // Clearing removes the records themselves, so the size drops to 0 rather than leaving empty
  // slots.
  ClearLuminaireTypeList();
  EXPECT_TRUE(list.records.empty());
}

TEST_F(InstanceStoreTest, ANewRecordThatCannotBeHadIsReported) {
  // The provider maps an id to "text <id>", so the prompt's text names the message id that was
  // shown.
  core::SetTextProvider([](int id) { return "text " + std::to_string(id); });
  graphics::SafeGetMemAllocator = [](std::size_t) -> void * { return nullptr; };
  core::ScopedLogCapture quiet;
  int n = 0;
  // When allocation fails, creating a luminaire type answers false instead of raising, sets n to
  // -1 and shows message 3691.
  EXPECT_FALSE(InstNewLuminaireType(n));
  EXPECT_EQ(n, -1);
  ASSERT_FALSE(prompt.shown.empty());
  EXPECT_EQ(prompt.shown.back().text, "text 3691");
}

// Adds aggregate tables and an allocated working instance, so each test reads and writes the
// instance through the value accessors.
class InstanceValuesTest : public InstanceStoreTest {
protected:
  void SetUp() override {
    InstanceStoreTest::SetUp();
    // The accessors check indices against counts in the aggregate tables, such as angleCount and
    // attributeCount, so the tables must exist first.
    config::AllocateAggregateTables();
    core::SetTextProvider([](int id) { return "text " + std::to_string(id); });
    ASSERT_TRUE(InstAllocInstance(kWorkingInstance));
    // instance points into the store's working record; tests change it both directly and through
    // the put functions.
    InstGetInstance(kWorkingInstance, instance);
  }
  TLuminaireInstance *instance = nullptr;
};

TEST_F(InstanceValuesTest, AnglesOutsideOneTo300AreRefused) {
  core::ScopedLogCapture log;
  // 1 and 300 are the inclusive ends of the accepted range.
  InstPutAngolo(300, *instance, 12.5);
  InstPutAngolo(1, *instance, 3);
  EXPECT_EQ(InstGetAngolo(300, *instance), 12.5);
  EXPECT_EQ(InstGetAngolo(1, *instance), 3);
  EXPECT_TRUE(prompt.shown.empty());
  for (int n : {301, 0, -5}) {
    prompt.shown.clear();
    // A copy of the whole record lets the test show that a refused put changed no angle.
    const TLuminaireInstance before = *instance;
    InstPutAngolo(n, *instance, 99);
    EXPECT_EQ(instance->angles, before.angles) << n;
    EXPECT_EQ(InstGetAngolo(n, *instance), 0) << n;
    // Each refused index shows two prompts, one from the put and one from the get, the first being
    // message 9531. Each also logs an error line naming the requested index.
    ASSERT_EQ(prompt.shown.size(), 2u) << n;
    EXPECT_EQ(prompt.shown[0].text, "text 9531");
  }
  const std::vector<std::string> &lines = log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "InstPutAngolo: errore !! Richiesto angolo 301"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "InstGetAngolo: errore !! Richiesto angolo 301"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "InstGetAngolo: errore !! Richiesto angolo 0"),
            lines.end());
  // An aggregate with more than 300 angles has every request refused.
  config::Aggregate().counts.angleCount = 302;
  prompt.shown.clear();
  // With the count at 302, even index 1 is refused: the get shows one prompt and returns 0. A
  // count of 301 is accepted again.
  EXPECT_EQ(InstGetAngolo(1, *instance), 0);
  EXPECT_EQ(prompt.shown.size(), 1u);
  config::Aggregate().counts.angleCount = 301;
  EXPECT_EQ(InstGetAngolo(300, *instance), 12.5);
}

TEST_F(InstanceValuesTest, AttributeValuesOutsideOneTo300AreRefused) {
  InstPutAttributeValue(300, *instance, 4, std::string(300, 'x'));
  std::int32_t index = 0;
  std::string text;
  EXPECT_TRUE(InstGetAttributeValue(300, *instance, index, text));
  EXPECT_EQ(index, 4);
  // The 300-character text is stored cut to 255 characters.
  EXPECT_EQ(text.size(), 255u);
  for (int a : {0, 301, -1}) {
    const TLuminaireInstance before = *instance;
    InstPutAttributeValue(a, *instance, 7, "L840");
    EXPECT_EQ(instance->valueIndexes, before.valueIndexes) << a;
    EXPECT_EQ(instance->valueTexts, before.valueTexts) << a;
    // index and text are preset so the test can see that a refused get still answers true but
    // resets them to -1 and empty.
    index = 3;
    text = "old";
    EXPECT_TRUE(InstGetAttributeValue(a, *instance, index, text));
    EXPECT_EQ(index, -1) << a;
    EXPECT_EQ(text, "") << a;
  }
  // As with angles, a count of 302 refuses every index, but attribute values show nothing to the
  // user.
  config::Aggregate().counts.attributeCount = 302;
  EXPECT_TRUE(InstGetAttributeValue(300, *instance, index, text));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(prompt.shown.empty()); // attribute values refuse silently
}

TEST_F(InstanceValuesTest, LampValueFallsBackToTheFirstResolvingLampAttribute) {
  config::TAggregateTables &t = config::Aggregate();
  // Values of all attributes share one table, and each attribute owns valueCount entries from
  // firstValue: attribute 2 owns entry 2, attribute 3 owns entries 3 and 4. Attribute 1 is not a
  // lamp attribute.
  t.counts.attributeCount = 4;
  t.Attribute(1).kind = config::akNormal; // not a lamp attribute
  t.Attribute(1).firstValue = 1;
  t.Attribute(1).valueCount = 1;
  t.Attribute(2).kind = config::akSorgente; // a lamp attribute whose stored value does not resolve
  t.Attribute(2).firstValue = 2;
  t.Attribute(2).valueCount = 1;
  t.Attribute(3).kind = config::akSorgente;
  t.Attribute(3).firstValue = 3;
  t.Attribute(3).valueCount = 2;
  t.AttributeValue(1).value = "OPAL";
  t.AttributeValue(2).value = "L830";
  t.AttributeValue(3).value = "L840";
  t.AttributeValue(4).value = "L940";
  InstPutAttributeValue(1, *instance, 1, "OPAL");
  // Attribute 2 stores index 5, outside its single value, so it does not resolve. Attribute 3
  // stores its second value, table entry 4, "L940".
  InstPutAttributeValue(2, *instance, 5, "L999");
  InstPutAttributeValue(3, *instance, 2, "L940");
  int found = 0;
  std::string text;
  // Attribute 1 is not a lamp attribute, so the search falls back to the first lamp attribute that
  // resolves: 2 fails, and 3 is found with L940.
  EXPECT_TRUE(InstFindLampValue(*instance, 1, found, text));
  EXPECT_EQ(found, 3);
  EXPECT_EQ(text, "L940");
  // Once attribute 2 holds its first value, asking for 3 still gives 3, while asking for 0 takes
  // the first resolving lamp attribute, 2.
  InstPutAttributeValue(2, *instance, 1, "L830");
  EXPECT_TRUE(InstFindLampValue(*instance, 3, found, text)); // the given one resolves
  EXPECT_EQ(found, 3);
  EXPECT_TRUE(InstFindLampValue(*instance, 0, found, text));
  EXPECT_EQ(found, 2);
  EXPECT_EQ(text, "L830");
  // With -1 and -2 stored, no lamp attribute resolves, so the search answers false with found -1
  // and an empty text.
  InstPutAttributeValue(2, *instance, -1, "");
  InstPutAttributeValue(3, *instance, -2, "N_A");
  EXPECT_FALSE(InstFindLampValue(*instance, 3, found, text));
  EXPECT_EQ(found, -1);
  EXPECT_EQ(text, "");
}

TEST_F(InstanceValuesTest, PreparationNeedsALuminaireType) {
  instance->luminaireType = -1;
  instance->rotationZ = 30;
  // With no current luminaire type (-1), preparation leaves the instance as it was, rotationZ
  // included.
  InstPreparePrimaryWorkInstance();
  EXPECT_EQ(instance->luminaireType, -1);
  EXPECT_EQ(instance->rotationZ, 30);

  int type = -1;
  ASSERT_TRUE(InstNewLuminaireType(type));
  InstanceStore().currentLuminaireType = type;
  config::TAggregateTables &t = config::Aggregate();
  t.counts.angleCount = 2;
  t.Angle(1).rotations[0].angle = 45;
  t.Angle(1).defaultValue = 10;
  t.Header().runTimeFlags = 7;
  // With a current type, preparation sets the type, resets rotationZ to 0, takes angles[0] from
  // Angle(1)'s first rotation and puts the header's run-time flags in headerIntegers[1].
  InstPreparePrimaryWorkInstance();
  EXPECT_EQ(instance->luminaireType, type);
  EXPECT_EQ(instance->rotationZ, 0);
  EXPECT_EQ(instance->angles[0], 45);
  EXPECT_EQ(instance->headerIntegers[1], 7);
  // An all-zero geometry block gives the identity.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(instance->placement.m[i][j], i == j ? 1.0 : 0.0) << i << j;

  // A non-zero transform is copied as it stands, so m[0][0] stays 0 rather than being made an
  // identity.
  t.Header().transform.m[3][0] = 2.5;
  TLuminaireInstance page{};
  // Initialising a separate record differs from preparation: luminaireType stays 0, angles[0]
  // takes Angle(1)'s default of 10 rather than the rotation angle, and headerIntegers[1] is not
  // filled.
  InstInitFromAggregate(page);
  EXPECT_EQ(page.luminaireType, 0);
  EXPECT_EQ(page.angles[0], 10); // the default
  EXPECT_EQ(page.placement.m[3][0], 2.5);
  EXPECT_EQ(page.placement.m[0][0], 0.0);
  EXPECT_EQ(page.headerIntegers[1], 0);
}

} // namespace
} // namespace fendrel::photometry
