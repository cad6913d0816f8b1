#include "layout/ir.hpp"
#include "layout/printer.hpp"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace quorvel::formatter {
namespace {

// A list of `count` numbered texts.
Ir numbered(std::size_t count, const std::string& stem) {
  std::vector<Ir> items;
  for (std::size_t i = 0; i < count; ++i)
    items.push_back(Ir::text(stem + std::to_string(i)));
  return Ir::list(Ir::Concat, std::move(items));
}

void expect_numbered(const Ir& list, std::size_t count, const std::string& stem) {
  ASSERT_EQ(list.items().size(), count);
  for (std::size_t i = 0; i < count; ++i)
    EXPECT_EQ(list.items()[i].str(), stem + std::to_string(i));
}

// Lists of every size up to past the largest pooled block, built, freed and built again, so
// that later lists reuse the blocks of earlier ones of other sizes.
TEST(NodePool, ListsOfEverySizeKeepTheirItemsThroughReuse) {
  for (int round = 0; round < 2; ++round) {
    std::vector<Ir> kept;
    for (std::size_t count = 0; count <= 48; ++count) {
      Ir list = numbered(count, "r" + std::to_string(round) + "-");
      expect_numbered(list, count, "r" + std::to_string(round) + "-");
      if (count % 3 == 0) kept.push_back(std::move(list));
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
      expect_numbered(kept[i], 3 * i, "r" + std::to_string(round) + "-");
  }
}

TEST(NodePool, SharedItemsOutliveTheListsThatHeldThem) {
  const Ir shared = Ir::group(Ir::concat(Ir::text("x"), Ir::line(), Ir::text("y")));
  Ir first = Ir::concat(Ir::text("a"), shared, Ir::text("b"));
  {
    const Ir second = Ir::list(Ir::Fill, {shared, Ir::line(), Ir::text("c")});
    first = Ir::empty();
    EXPECT_EQ(printer::print({}, second), "x y c");
  }
  EXPECT_EQ(printer::print({}, shared), "x y");
}

// More payloads freed at once than a thread keeps for reuse: the rest go back to the general
// allocator, and what is built next is whole.
TEST(NodePool, FreeingMoreThanTheThreadKeeps) {
  for (int round = 0; round < 2; ++round) {
    const std::string stem = "w" + std::to_string(round) + "-";
    Ir many = numbered(300000, stem);
    expect_numbered(many, 300000, stem);
  }
}

// A layout built on one thread may be freed on another (and outlive the thread that built it).
TEST(NodePool, LayoutsMayBeFreedOnAnotherThread) {
  Ir built;
  std::thread maker([&built] { built = numbered(40, "t"); });
  maker.join();
  expect_numbered(built, 40, "t");
  std::thread freer([moved = std::move(built)]() mutable { moved = Ir::empty(); });
  freer.join();
  const Ir again = numbered(40, "u");
  expect_numbered(again, 40, "u");
}

} // namespace
} // namespace quorvel::formatter
