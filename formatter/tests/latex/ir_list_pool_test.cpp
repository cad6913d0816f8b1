// The lists lent to nested layout routines: each depth gets its own list, every list comes back
// empty, and a list that grew too large does not keep its room.
#include "latex/ir_list_pool.hpp"
#include "layout_fixture.hpp"

#include <algorithm>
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

TEST(IrListPool, BorrowedChildrenNestAndComeBackEmpty) {
  const tree::SyntaxNode root = testing::parse_tree("\\a{b}c\n");
  IrListPool pool;
  const std::vector<tree::SyntaxElement>* outer_list = nullptr;
  {
    const BorrowedChildren outer(&pool, root);
    outer_list = &outer.items;
    ASSERT_EQ(outer.items.size(), root.child_count());
    for (std::uint32_t i = 0; i < root.child_count(); ++i)
      EXPECT_EQ(outer.items[i].text_range(), root.child_at(i).text_range());
    const auto node = std::find_if(outer.items.begin(), outer.items.end(),
                                   [](const tree::SyntaxElement& e) { return e.is_node(); });
    ASSERT_NE(node, outer.items.end());
    const tree::SyntaxNode first = node->node();
    ASSERT_GT(first.child_count(), 0u);
    {
      const BorrowedChildren inner(&pool, first);
      EXPECT_NE(&inner.items, outer_list);
      EXPECT_EQ(inner.items.size(), first.child_count());
    }
    // The inner list went back without touching the outer one.
    EXPECT_EQ(outer.items.size(), root.child_count());
  }
  const BorrowedChildren again(&pool, root);
  EXPECT_EQ(&again.items, outer_list);
  EXPECT_EQ(again.items.size(), root.child_count());
  const BorrowedChildren own(nullptr, root);
  EXPECT_EQ(own.items.size(), root.child_count());
}

} // namespace
} // namespace quorvel::formatter::core
