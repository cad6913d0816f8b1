#include "declarations/resolved.hpp"
#include "document/two_pass.hpp"
#include "grammar/parse_support.hpp"
#include "model/model.hpp"
#include "semantic/doc.hpp"
#include "semantic/outline.hpp"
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

void begin_figure(tree::GreenBuilder& b) {
  b.start_node(syntax::to_raw(SyntaxKind::BEGIN));
  token(b, SyntaxKind::CONTROL_WORD, "\\begin");
  b.start_node(syntax::to_raw(SyntaxKind::NAME_GROUP));
  token(b, SyntaxKind::L_BRACE, "{");
  token(b, SyntaxKind::WORD, "figure");
  token(b, SyntaxKind::R_BRACE, "}");
  b.finish_node();
  b.finish_node();
}

// `depth` nested wrappers of the given kind (`{` ... `}` for groups, a figure for
// environments), around `\label{deep}`.
tree::SyntaxNode nested(SyntaxKind wrapper, std::size_t depth) {
  tree::GreenBuilder b;
  b.start_node(syntax::to_raw(SyntaxKind::ROOT));
  for (std::size_t i = 0; i < depth; ++i) {
    b.start_node(syntax::to_raw(wrapper));
    if (wrapper == SyntaxKind::GROUP) token(b, SyntaxKind::L_BRACE, "{");
    if (wrapper == SyntaxKind::ENVIRONMENT) begin_figure(b);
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

TEST(DeepWalks, ParsedMillionNestedGroupsWithDefinitions) {
  // The whole road of a document: the two-pass parse (its definition scan follows which
  // definitions change category codes), the model and the outline. Past its nesting limit the
  // parser stops making nodes; the label and the reference stand outside the nesting.
  const std::string text = "\\label{x}\\section{S}" + std::string(kDepth, '{') +
                           "\\def\\a{\\b}\\def\\b{\\makeatletter}" + std::string(kDepth, '}') +
                           "\\ref{x}";
  const declarations::ResolvedDeclarations none;
  const auto parsed = document::two_pass_parse(text, none, false, false);
  const SemanticModel model = SemanticModel::build_default(parsed.output.syntax());
  ASSERT_EQ(model.labels.size(), 1u);
  EXPECT_TRUE(model.labels[0].referenced);
  const std::vector<OutlineItem> items = document_symbols(parsed.output.syntax());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].name, "S");
  EXPECT_EQ(items[1].range.end(), text.size());
}

TEST(DeepWalks, OutlineAndLabelContextOfAMillionNestedGroups) {
  const tree::SyntaxNode root = nested(SyntaxKind::GROUP, kDepth);
  const std::vector<OutlineItem> items = document_symbols(root);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "deep");
  EXPECT_FALSE(label_context(root, static_cast<tree::TextSize>(kDepth + 2)));
  EXPECT_TRUE(doc::doc_associations(root).empty());
}

TEST(DeepWalks, NestedFloatsMakeAndFreeADeepOutline) {
  // A quarter of the depth keeps the test quick and is still far past what a recursive free
  // of the outline would survive.
  constexpr std::size_t kFloats = kDepth / 4;
  const tree::SyntaxNode root = nested(SyntaxKind::ENVIRONMENT, kFloats);
  {
    const std::vector<OutlineItem> items = document_symbols(root);
    std::size_t depth = 0;
    const std::vector<OutlineItem>* level = &items;
    while (!level->empty()) {
      ++depth;
      level = &level->front().children;
    }
    EXPECT_EQ(depth, kFloats + 1); // every figure, then the label
  }                                // freed here, without recursion
  EXPECT_EQ(label_context(root, static_cast<tree::TextSize>(kFloats * 14 + 7)),
            LabelContext(FloatContext{std::nullopt, "figure"}));
}

} // namespace
} // namespace quorvel::semantic
