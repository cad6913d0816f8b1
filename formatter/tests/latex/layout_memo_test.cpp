// The cost of nests of constructs that lay a subtree out more than once (a layout and its
// fallback, an inline command tried as pieces and then whole, an expl3 conditional on one line
// and with its branches), counted in nodes laid out: it grows with the depth, not with two to
// the depth.
#include "latex/document_flow.hpp"
#include "latex/layout_memo.hpp"
#include "latex/session.hpp"
#include "layout_fixture.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace quorvel::formatter::core {
namespace {

using testing::parse_tree;

class Discard final : public LayoutSink {
public:
  void push_back(Ir) override {}
};

// How many nodes `format_node` lays out for `text`.
std::size_t layouts_made(const std::string& text, std::size_t width) {
  const tree::SyntaxNode root = parse_tree(text);
  LayoutOptions layout;
  layout.line_width = width;
  const FormatSession session(root, {}, layout, semantic::SignatureDb{}, FormatMode::document());
  LayoutMemo memo;
  FormatContext context = session.context();
  context.layout_memo = &memo;
  Discard sink;
  format_document(root, context, sink);
  return memo.layouts_made();
}

std::string nest(const std::function<std::string(const std::string&)>& level, int depth) {
  std::string text = "x";
  for (int i = 0; i < depth; ++i)
    text = level(text);
  return text;
}

TEST(LayoutMemo, NestedConstructsCostLinearlyManyLayouts) {
  const struct {
    const char* name;
    std::function<std::string(const std::string&)> level;
    std::size_t width;
  } cases[] = {
      {"inline commands in a citation list",
       [](const std::string& in) { return "\\cite{a,\\emph{w " + in + "}}"; }, 1000},
      {"groups that break", [](const std::string& in) { return "{w\n" + in + "\n}"; }, 20},
      {"optional and required arguments",
       [](const std::string& in) { return "\\a[k=" + in + "]{" + in.substr(0, 1) + "}"; }, 20},
      {"expl3 conditionals",
       [](const std::string& in) { return "\\bool_if:NTF \\l_a_bool { " + in + " } { y }"; }, 1000},
      // A table in a cell breaks, so the rows of the table around it decline and the
      // environment's generic layout takes over.
      {"tables in cells",
       [](const std::string& in) {
         return "\\begin{tabular}{ll}\na & " + in + "\\\\\nc & d\n\\end{tabular}\n";
       },
       80},
      {"math alignments in cells",
       [](const std::string& in) {
         return "\\begin{cases} b & " + in + "\\\\\nc & d\n\\end{cases}\n";
       },
       80},
  };
  for (const auto& c : cases) {
    const auto count = [&](int depth) {
      std::string text = "x " + nest(c.level, depth) + "\n";
      if (std::string(c.name).starts_with("expl3"))
        text = "\\ExplSyntaxOn\n" + text + "\\ExplSyntaxOff\n";
      if (std::string(c.name).starts_with("math"))
        text = "\\begin{align}\na &= " + nest(c.level, depth) + "\\end{align}\n";
      return layouts_made(text, c.width);
    };
    // Twice the depth, about twice the layouts: a level that laid its nest out twice over would
    // double them.
    const std::size_t shallow = count(8);
    const std::size_t deep = count(16);
    EXPECT_GT(shallow, 8u) << c.name;
    EXPECT_LT(deep, 3 * shallow) << c.name << ": " << shallow << " then " << deep;
  }
}

} // namespace
} // namespace quorvel::formatter::core
