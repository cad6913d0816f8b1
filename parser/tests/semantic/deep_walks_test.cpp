#include "grammar/parse_support.hpp"
#include "semantic/model.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/green_builder.hpp"

#include <gtest/gtest.h>
#include <string>

// The walks over a whole tree keep their own stacks: a million nested nodes (far more than the
// parser ever nests) neither overflow the stack nor take more than linear time.
namespace quorvel::semantic {
namespace {

using syntax::SyntaxKind;

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kDepth = 100'000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kDepth = 100'000;
#else
constexpr std::size_t kDepth = 1'000'000;
#endif
#else
constexpr std::size_t kDepth = 1'000'000;
#endif

void token(tree::GreenBuilder& b, SyntaxKind kind, std::string_view text) {
  b.token(syntax::to_raw(kind), text);
}

// `depth` nested wrappers of the given kind (each `{` ... `}` for groups), around `\label{deep}`.
tree::SyntaxNode nested(SyntaxKind wrapper, std::size_t depth) {
  tree::GreenBuilder b;
  b.start_node(syntax::to_raw(SyntaxKind::ROOT));
  for (std::size_t i = 0; i < depth; ++i) {
    b.start_node(syntax::to_raw(wrapper));
    if (wrapper == SyntaxKind::GROUP) token(b, SyntaxKind::L_BRACE, "{");
  }
  b.start_node(syntax::to_raw(SyntaxKind::COMMAND));
  token(b, SyntaxKind::CONTROL_WORD, "\\label");
  b.start_node(syntax::to_raw(SyntaxKind::GROUP));
  token(b, SyntaxKind::L_BRACE, "{");
  token(b, SyntaxKind::WORD, "deep");
  token(b, SyntaxKind::R_BRACE, "}");
  b.finish_node();
  b.finish_node();
  for (std::size_t i = 0; i < depth; ++i) {
    if (wrapper == SyntaxKind::GROUP) token(b, SyntaxKind::R_BRACE, "}");
    b.finish_node();
  }
  b.finish_node();
  return tree::SyntaxNode::new_root(b.finish());
}

TEST(DeepWalks, ModelOfAMillionNestedGroups) {
  const tree::SyntaxNode root = nested(SyntaxKind::GROUP, kDepth);
  const SemanticModel model = SemanticModel::build_default(root);
  ASSERT_EQ(model.labels.size(), 1u);
  EXPECT_EQ(model.labels[0].key, "deep");
  EXPECT_EQ(model.labels[0].key_range.start(), kDepth + 7);
}

TEST(DeepWalks, ModelOfAParsedMillionNestedGroups) {
  // Past its nesting limit the parser stops making nodes; the label and the reference stand
  // outside the nesting.
  const std::string text =
      "\\label{x}" + std::string(kDepth, '{') + "y" + std::string(kDepth, '}') + "\\ref{x}";
  const parser::ParseOutput output = parser::testing::parse_text(text);
  const SemanticModel model = SemanticModel::build_default(output.syntax());
  ASSERT_EQ(model.labels.size(), 1u);
  EXPECT_TRUE(model.labels[0].referenced);
}

} // namespace
} // namespace quorvel::semantic
