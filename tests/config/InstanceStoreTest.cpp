// The instance store's working instances and project list: allocation through the graphics
// kernel, value-initialised records, and an allocation that cannot be satisfied.
#include "config/InstanceStore.h"
#include "core/Log.h"
#include "graphics/kernel/GrState.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <new>

namespace fendrel::config {
namespace {

// Each test starts from an empty store with a scripted prompt. TearDown restores the allocator and
// empties the store again.
class InstanceStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetInstanceStore();
    platform::SetPrompt(&prompt);
  }
  void TearDown() override {
    graphics::SafeGetMemAllocator = previous;
    platform::SetPrompt(nullptr);
    ResetInstanceStore();
  }
  platform::ScriptedPrompt prompt;
  // Captured when the fixture is constructed, before any test replaces the allocator.
  void *(*previous)(std::size_t) = graphics::SafeGetMemAllocator;
};

// Getting a working instance that was never allocated still succeeds but yields null. Allocation
// yields a record whose link is 0, and a second allocation keeps the same record and its link of
// -1.
TEST_F(InstanceStoreTest, WorkingInstancesAreAllocatedOnce) {
  TLuminaireInstance other;
  TLuminaireInstance *record = &other;
  ASSERT_TRUE(InstGetInstance(kWorkingInstance, record));
  EXPECT_EQ(record, nullptr);
  ASSERT_TRUE(InstAllocInstance(kWorkingInstance));
  ASSERT_TRUE(InstGetInstance(kWorkingInstance, record));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->link, 0);
  record->link = -1;
  // A second call keeps the record.
  ASSERT_TRUE(InstAllocInstance(kWorkingInstance));
  TLuminaireInstance *again = nullptr;
  InstGetInstance(kWorkingInstance, again);
  EXPECT_EQ(again, record);
  EXPECT_EQ(again->link, -1);
}

// Only project 2 is allocated, so project 1 is not found. Negative numbers are refused for both
// allocation and lookup.
TEST_F(InstanceStoreTest, ProjectRecordsByNumber) {
  TLuminaireInstance *record = nullptr;
  EXPECT_FALSE(InstGetInstance(2, record));
  EXPECT_TRUE(InstAllocInstance(2));
  EXPECT_TRUE(InstGetInstance(2, record));
  EXPECT_TRUE(record);
  EXPECT_FALSE(InstGetInstance(1, record));
  EXPECT_FALSE(InstAllocInstance(-5));
  EXPECT_FALSE(InstGetInstance(-5, record));
}

// With an allocator that returns null, both allocations throw bad_alloc. The working slot stays
// null, project 0 is not created, and the prompt has shown something.
TEST_F(InstanceStoreTest, AnAllocationThatFailsRaises) {
  graphics::SafeGetMemAllocator = [](std::size_t) -> void * { return nullptr; };
  core::ScopedLogCapture quiet;
  EXPECT_THROW(InstAllocInstance(kWorkingInstance2), std::bad_alloc);
  EXPECT_THROW(InstAllocInstance(0), std::bad_alloc);
  TLuminaireInstance *record = nullptr;
  EXPECT_TRUE(InstGetInstance(kWorkingInstance2, record));
  EXPECT_EQ(record, nullptr);
  EXPECT_FALSE(InstGetInstance(0, record));
  EXPECT_FALSE(prompt.shown.empty());
}

} // namespace
} // namespace fendrel::config
