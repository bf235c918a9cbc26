// The handle table every platform object kind shares: handles that name their
// kind, a capacity, oldest-first reuse of freed slots and stale handles refused.
#include <gtest/gtest.h>

#include <memory>

#include "platform/HandleTable.h"

namespace {

TEST(HandleTable, StaleHandlesFailAndFreedSlotsAreReusedOldestFirst) {
  HandleTable<int> table(HANDLE_KIND_FILE, 3);
  const int32_t a = table.Add(std::make_unique<int>(1));
  const int32_t b = table.Add(std::make_unique<int>(2));
  const int32_t c = table.Add(std::make_unique<int>(3));
  ASSERT_GT(a, 0);
  EXPECT_EQ(a >> 24, HANDLE_KIND_FILE);
  EXPECT_EQ(table.Add(std::make_unique<int>(4)), -1) << "full";
  EXPECT_EQ(table.Count(), 3);

  EXPECT_TRUE(table.Remove(b));
  EXPECT_TRUE(table.Remove(a));
  EXPECT_FALSE(table.Remove(a));
  const int32_t first = table.Add(std::make_unique<int>(5));
  const int32_t second = table.Add(std::make_unique<int>(6));
  // b's slot was freed first, so it is taken first; neither old handle matches.
  EXPECT_EQ(first & HandleTable<int>::MAX_SLOTS, b & HandleTable<int>::MAX_SLOTS);
  EXPECT_EQ(second & HandleTable<int>::MAX_SLOTS, a & HandleTable<int>::MAX_SLOTS);
  EXPECT_EQ(table.Find(a), nullptr);
  EXPECT_EQ(table.Find(b), nullptr);
  EXPECT_EQ(*table.Find(first), 5);
  EXPECT_EQ(*table.Find(c), 3);

  HandleTable<int> other(HANDLE_KIND_SEARCH);
  EXPECT_EQ(other.Find(c), nullptr) << "a handle of another kind";
  EXPECT_EQ(table.Find(0), nullptr);
  EXPECT_EQ(table.Find(-1), nullptr);
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Find(c), nullptr);
}

}  // namespace
