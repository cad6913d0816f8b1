/*
 * Checks lookups in resolved declarations and the two narrowed copies taken from them. The
 * populated inputs go through from_config, so the tests compare resolved values, not hand-filled
 * ones. parse_declarations keeps the environments and delimiters, semantic_declarations keeps the
 * like targets, and comparing copies shows which changes each one ignores.
 */
#include "declarations/from_config.hpp"
#include "declarations/resolved.hpp"
#include "declarations_fixture.hpp"

#include <gtest/gtest.h>

namespace quorvel::declarations {
namespace {

// Input that does not resolve records a test failure and yields empty declarations, so the calling
// test runs on without touching the value of a failed result.
ResolvedDeclarations resolve(const std::vector<testing::Cmd>& commands,
                             const std::vector<testing::Env>& envs) {
  auto result = from_config(testing::make_commands(commands), testing::make_environments(envs));
  if (!result) ADD_FAILURE() << result.error().message();
  return result ? std::move(*result) : ResolvedDeclarations{};
}

TEST(ResolvedDeclarations, LikeTargetLooksUpDeclaredCommandsOnly) {
  const ResolvedDeclarations d =
      resolve({{"myref", "ref"}, {"a_very_long_command_name", "textcite"}}, {});
  EXPECT_EQ(d.like_target("myref"), "ref");
  EXPECT_EQ(d.like_target("a_very_long_command_name"), "textcite");
  // `ref` appears only as a target here, and targets are not themselves declared names.
  EXPECT_EQ(d.like_target("ref"), std::nullopt);
  EXPECT_EQ(d.like_target(""), std::nullopt);
  EXPECT_EQ(ResolvedDeclarations{}.like_target("myref"), std::nullopt);
}

TEST(ResolvedDeclarations, NarrowedCopiesIgnoreTheOtherHalf) {
  const ResolvedDeclarations a =
      resolve({{"myref", "ref"}}, {{"myeq", "equation", {"beq"}, {"eeq"}}});
  // Each variant differs from `a` in one half: this one only in the target of `myref`, the next in
  // the base of `myeq` and its missing end delimiter.
  const ResolvedDeclarations other_like =
      resolve({{"myref", "cref"}}, {{"myeq", "equation", {"beq"}, {"eeq"}}});
  const ResolvedDeclarations other_envs = resolve(
      {
          {"myref", "ref"},
      },
      {{"myeq", "align", {"beq"}, {}}});

  const ResolvedDeclarations parse = parse_declarations(a);
  EXPECT_TRUE(parse.like_targets.empty());
  EXPECT_EQ(parse.signatures.begin_delimiter("beq"), "myeq");
  EXPECT_TRUE(parse.signatures.is_declared_environment("myeq"));
  EXPECT_EQ(parse, parse_declarations(other_like)) << "a change of like targets alone";
  EXPECT_NE(parse, parse_declarations(other_envs));

  const ResolvedDeclarations semantic = semantic_declarations(a);
  EXPECT_EQ(semantic.like_target("myref"), "ref");
  EXPECT_TRUE(semantic.signatures.environments().empty());
  EXPECT_TRUE(semantic.signatures.begin_delimiters().empty());
  EXPECT_EQ(semantic, semantic_declarations(other_envs)) << "a change of the maps alone";
  EXPECT_NE(semantic, semantic_declarations(other_like));

  EXPECT_NE(a, other_like);
  EXPECT_NE(a, other_envs);
  // Equality goes by content, so a second resolve of the same input compares equal.
  EXPECT_EQ(a, resolve({{"myref", "ref"}}, {{"myeq", "equation", {"beq"}, {"eeq"}}}));
}

} // namespace
} // namespace quorvel::declarations
