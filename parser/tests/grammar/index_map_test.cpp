// The lookahead memos' map answers as a standard map does, through growth and clearing.
#include "parser/grammar/index_map.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <unordered_map>

namespace quorvel::parser::grammar {
namespace {

TEST(IndexMap, AnswersAsAStandardMap) {
  std::mt19937 rng(7);
  IndexMap<std::optional<TokenIndex>> map;
  std::unordered_map<TokenIndex, std::optional<TokenIndex>> expected;
  for (int round = 0; round < 200'000; ++round) {
    // Keys cluster like token indices, with a few far ones and the largest possible index.
    const TokenIndex key = rng() % 8 == 0 ? static_cast<TokenIndex>(rng()) : rng() % 3000;
    switch (rng() % 10) {
    case 0:
      if (rng() % 50 == 0) {
        map.clear();
        expected.clear();
      }
      break;
    case 1:
    case 2: {
      const std::optional<TokenIndex> value =
          rng() % 3 == 0 ? std::nullopt : std::optional<TokenIndex>(rng());
      EXPECT_EQ(map.emplace(key, value), expected.emplace(key, value).second);
      break;
    }
    case 3:
    case 4:
    case 5: {
      const std::optional<TokenIndex> value = rng() % 2 == 0 ? std::nullopt : std::optional(key);
      map.insert_or_assign(key, value);
      expected.insert_or_assign(key, value);
      break;
    }
    default: {
      const auto* found = map.find(key);
      const auto it = expected.find(key);
      ASSERT_EQ(found != nullptr, it != expected.end()) << key;
      if (found) {
        EXPECT_EQ(*found, it->second) << key;
      }
    }
    }
    ASSERT_EQ(map.size(), expected.size());
  }
  map.insert_or_assign(~TokenIndex{0} - 1, 5u);
  ASSERT_NE(map.find(~TokenIndex{0} - 1), nullptr);
  EXPECT_EQ(**map.find(~TokenIndex{0} - 1), 5u);
}

} // namespace
} // namespace quorvel::parser::grammar
