#include "bib/parse.hpp"
#include "syntax/bibtex/nodes.hpp"

#include <gtest/gtest.h>
#include <string>

// A million nested brace groups parse without exhausting the stack, the tree stays lossless, and
// it can be walked and dropped.
namespace quorvel::bib {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kLevels = 100'000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kLevels = 100'000;
#else
constexpr std::size_t kLevels = 1'000'000;
#endif
#else
constexpr std::size_t kLevels = 1'000'000;
#endif

TEST(BibDeepNesting, ClosedGroupsParseWithoutErrors) {
  const std::string text =
      "@misc{k, title = " + std::string(kLevels, '{') + "x" + std::string(kLevels, '}') + "}";
  const Parse parse = bib::parse(text);
  EXPECT_TRUE(parse.errors.empty());
  EXPECT_EQ(parse.green->text(), text);
  const tree::SyntaxNode root = parse.syntax();
  std::size_t depth = 0;
  std::size_t deepest = 0;
  for (const auto& event : root.preorder()) {
    if (event.is_enter()) {
      deepest = std::max(deepest, ++depth);
    } else {
      --depth;
    }
  }
  // ROOT, ENTRY, FIELD, VALUE and the groups.
  EXPECT_EQ(deepest, kLevels + 4);
  EXPECT_EQ(syntax::Entry::key(*root.first_child())->text, "k");
}

TEST(BibDeepNesting, UnclosedGroupsReportEveryLevel) {
  const std::string text = "@misc{k, title = " + std::string(kLevels, '{');
  const Parse parse = bib::parse(text);
  ASSERT_EQ(parse.errors.size(), kLevels + 1);
  EXPECT_EQ(parse.errors.front().message, "unterminated `{`");
  EXPECT_EQ(parse.errors.back().message, "unterminated entry");
  EXPECT_EQ(parse.errors.back().start, text.size());
  EXPECT_EQ(parse.green->text(), text);
}

} // namespace
} // namespace quorvel::bib
