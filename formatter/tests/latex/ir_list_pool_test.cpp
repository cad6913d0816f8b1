// The lists lent to nested layout routines: each depth gets its own list, every list comes back
// empty, and a list that grew too large does not keep its room.
#include "latex/ir_list_pool.hpp"

#include <gtest/gtest.h>

namespace quorvel::formatter::core {
namespace {

TEST(IrListPool, NestedBorrowersGetTheirOwnEmptyListsBackInOrder) {
  IrListPool pool;
  const std::vector<Ir>* outer_list = nullptr;
  {
    BorrowedIrList outer(&pool, 4);
    outer_list = &outer.items;
    EXPECT_TRUE(outer.items.empty());
    EXPECT_GE(outer.items.capacity(), 4u);
    outer.items.push_back(Ir::verbatim("a"));
    {
      BorrowedIrList inner(&pool, 2);
      EXPECT_NE(&inner.items, outer_list);
      EXPECT_TRUE(inner.items.empty());
      inner.items.push_back(Ir::verbatim("b"));
    }
    // The inner list went back without touching the outer one.
    ASSERT_EQ(outer.items.size(), 1u);
    EXPECT_EQ(outer.items.front().str(), "a");
  }
  BorrowedIrList again(&pool, 1);
  EXPECT_EQ(&again.items, outer_list);
  EXPECT_TRUE(again.items.empty());
  EXPECT_GE(again.items.capacity(), 4u);
}

TEST(IrListPool, LargeListsGiveTheirRoomBack) {
  IrListPool pool;
  {
    BorrowedIrList list(&pool, 10'000);
    list.items.resize(10'000, Ir::line());
  }
  BorrowedIrList list(&pool, 0);
  EXPECT_TRUE(list.items.empty());
  EXPECT_LT(list.items.capacity(), 10'000u);
}

TEST(IrListPool, WithoutAPoolAListOfItsOwn) {
  BorrowedIrList list(nullptr, 8);
  EXPECT_TRUE(list.items.empty());
  EXPECT_GE(list.items.capacity(), 8u);
  list.items.push_back(Ir::hard_line());
  EXPECT_EQ(list.items.size(), 1u);
}

} // namespace
} // namespace quorvel::formatter::core
