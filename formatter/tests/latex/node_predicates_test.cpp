// The small tests the dispatcher and the flows route by, the token layout, and the two `Ir`
// builders for prefixed and zero-width text.
#include "latex/doc_predicates.hpp"
#include "latex/green_walk.hpp"
#include "latex/node_predicates.hpp"
#include "latex/session.hpp"
#include "latex/signature_cache.hpp"
#include "latex/token_ir.hpp"
#include "layout/printer.hpp"
#include "layout_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::formatter::core {
namespace {

using syntax::SyntaxKind;
using testing::find_node;
using testing::find_token;
using testing::parse_tree;

// A context over a parsed tree, as the driver builds it.
struct Fixture {
  explicit Fixture(std::string_view text, bool dtx = false)
      : root(parse_tree(text, dtx)),
        session(root, prose, layout, declarations, FormatMode::document()) {}
  FormatContext context() const { return session.context(); }

  ProseOptions prose;
  LayoutOptions layout;
  semantic::SignatureDb declarations;
  tree::SyntaxNode root;
  FormatSession session;
};

std::string print(const Ir& ir) {
  return printer::print({}, ir);
}

TEST(NodeTests, GuardText) {
  const struct {
    const char* text;
    bool guard;
  } cases[] = {
      {"%<*driver>", true}, {"%<a>\n%<b>", true}, {"\n\n%<a>\r\n\n%<b>\n", true},
      {"%<", true},         {"", false},          {"\n\r\n", false},
      {"%<a>\n%b", false},  {"%<a>\n x", false},  {"%", false},
      {" %<a>", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_guard_text(c.text), c.guard) << c.text;
}

// A lone carriage return ends a line as a line feed does; a CRLF pair is one line end.
TEST(NodeTests, GuardTextWithCarriageReturns) {
  const struct {
    const char* text;
    bool guard;
  } cases[] = {
      {"%<a>\r%<b>", true}, {"\r\r%<a>\r\r%<b>\r", true},
      {"%<a>\rx", false},   {"%<a>\r\n%<b>\rx", false},
      {"\r", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_guard_text(c.text), c.guard) << c.text;
}

TEST(NodeTests, StructuralTests) {
  const Fixture f("\\begin{tabular}{ll}\na & b\n\\end{tabular}\n"
                  "\\begin{verbatim}\n  x\n\\end{verbatim}\n"
                  "{a\nb} {c}\n");
  const tree::SyntaxNode tabular = *find_node(f.root, SyntaxKind::ENVIRONMENT, 0);
  const tree::SyntaxNode verbatim = *find_node(f.root, SyntaxKind::ENVIRONMENT, 1);
  EXPECT_TRUE(has_ampersand(tabular));
  EXPECT_FALSE(has_ampersand(verbatim));
  EXPECT_TRUE(has_verbatim_body(verbatim));
  EXPECT_FALSE(has_verbatim_body(tabular));

  std::vector<tree::SyntaxNode> groups;
  for (const tree::SyntaxNode& node : f.root.descendants()) {
    if (syntax::kind_of_node(node) == SyntaxKind::GROUP && node.parent() &&
        syntax::kind_of_node(*node.parent()) == SyntaxKind::PARAGRAPH) {
      groups.push_back(node);
    }
  }
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_TRUE(has_newline_child(groups[0]));
  EXPECT_FALSE(has_newline_child(groups[1]));
}

TEST(NodeTests, SignatureTests) {
  const Fixture f("\\frac{a}{b} \\section{T} \\text{t} \\undeclaredthing{x} \\emph{e}\n");
  const FormatContext context = f.context();
  const auto command = [&](int n) { return *find_node(f.root, SyntaxKind::COMMAND, n); };
  EXPECT_TRUE(has_math_argument(command(0), context));
  EXPECT_FALSE(has_math_argument(command(1), context));
  EXPECT_TRUE(has_structured_argument(command(1), context));
  EXPECT_FALSE(has_math_argument(command(2), context));
  EXPECT_FALSE(has_structured_argument(command(2), context));
  EXPECT_FALSE(has_structured_argument(command(3), context));
  EXPECT_FALSE(is_inline_command(command(3), context));
  EXPECT_TRUE(is_inline_command(command(4), context));

  // The document's own definitions are found.
  const Fixture own("\\newcommand{\\mine}[1]{#1}\n\\mine{x}\n");
  EXPECT_NE(command_signature(*find_node(own.root, SyntaxKind::COMMAND, 2), own.context()),
            nullptr);
}

// Asks the cache for `extra` made-up names besides common and odd ones, each from two places,
// three times over, and compares every answer with the look-up.
void expect_cache_answers(CommandSignatureCache& cache, const semantic::SignatureDb& db,
                          std::size_t extra) {
  std::vector<std::string> names = {"mine",
                                    "section",
                                    "frac",
                                    "emph",
                                    "verb",
                                    "textbf",
                                    "label",
                                    "cite",
                                    "",
                                    "undeclaredthing",
                                    "averyveryverylongcommandnamethatisnotkept"};
  for (std::size_t i = 0; i < extra; ++i)
    names.push_back("x" + std::to_string(i));
  // The same names at other addresses (as in another token) are asked in between.
  const std::vector<std::string> copies = names;
  for (int round = 0; round < 3; ++round) {
    const std::vector<std::string>* lists[] = {&names, &copies};
    for (const std::vector<std::string>* list : lists) {
      for (const std::string& name : *list)
        EXPECT_EQ(cache.find(name), semantic::resolve_command(db, name)) << name;
    }
  }
  EXPECT_NE(cache.find("mine"), nullptr);
  EXPECT_NE(cache.find("section"), nullptr);
  EXPECT_EQ(cache.find("x1"), nullptr);
}

// The cache answers as the look-up it saves does, also after other names took a name's slot,
// for long names and for the same name read from another place, with the table of a small
// text, of a larger one and the largest (more names than slots in each).
TEST(NodeTests, SignatureCacheAnswersAsTheLookUp) {
  const Fixture own("\\newcommand{\\mine}[1]{#1}\n\\mine{x}\n");
  const semantic::SignatureDb& db = own.context().signatures();
  struct Case {
    std::size_t text_size;
    std::size_t slots;
  };
  for (const Case c : {Case{0, 512}, Case{1 << 20, 4096}, Case{std::size_t{1} << 32, 16384}}) {
    SCOPED_TRACE(c.text_size);
    CommandSignatureCache cache(db, c.text_size);
    EXPECT_EQ(cache.slot_count(), c.slots);
    expect_cache_answers(cache, db, c.slots + 100);
  }
}

// The first token read from the green tree is the cursor's, for every node, including nodes
// without text (an empty group's contents, missing arguments).
TEST(NodeTests, FirstGreenTokenAsTheCursorFindsIt) {
  for (const char* text : {"\\section{A} text {} \\begin{x}\\end{x} $a^{}_b$\n\n%c\n",
                           "\\newcommand{\\m}[1]{#1}\\m{}\\begin{itemize}\\item\\end{itemize}",
                           "{{{}}}\\verb|x| \\[ \\]", ""}) {
    const Fixture f(text);
    for (const tree::SyntaxNode& node : f.root.descendants()) {
      const std::optional<tree::SyntaxToken> expected = node.first_token();
      const tree::GreenToken* found = first_green_token(node.green());
      ASSERT_EQ(found != nullptr, expected.has_value()) << text;
      if (found) {
        EXPECT_EQ(found, &expected->green()) << text;
      }
    }
  }
}

TEST(NodeTests, IndentedComments) {
  const tree::SyntaxNode root = parse_tree("a\n  % indented\nb % after text\n% column zero\n");
  EXPECT_TRUE(is_indented_comment(*find_token(root, SyntaxKind::COMMENT, 0)));
  EXPECT_FALSE(is_indented_comment(*find_token(root, SyntaxKind::COMMENT, 1)));
  EXPECT_FALSE(is_indented_comment(*find_token(root, SyntaxKind::COMMENT, 2)));
  // The first line starts a line too: in a documented source its indentation is kept.
  EXPECT_TRUE(is_indented_comment(*find_token(parse_tree("  % start\n"), SyntaxKind::COMMENT)));
  EXPECT_TRUE(holds_indented_comment(parse_tree("{a\n  % x\n}\n")));
  EXPECT_FALSE(holds_indented_comment(parse_tree("{a % x\n}\n")));
}

TEST(NodeTests, DocumentedSourceTests) {
  const std::string text = "% Text \\emph{x}\n" // doc paragraph
                           "% \\begin{itemize}\n%   \\item a\n% \\end{itemize}\n"
                           "%\n"
                           "%    \\begin{macrocode}\n\\def\\a{1}\n%    \\end{macrocode}\n"
                           "% \\begin{center} % c\n% \\end{center}\n";
  const Fixture f(text, true);
  const tree::SyntaxNode itemize = *find_node(f.root, SyntaxKind::ENVIRONMENT, 0);
  const tree::SyntaxNode macrocode = *find_node(f.root, SyntaxKind::ENVIRONMENT, 1);
  const tree::SyntaxNode center = *find_node(f.root, SyntaxKind::ENVIRONMENT, 2);

  EXPECT_TRUE(is_doc_block_env(itemize, false, true));
  EXPECT_FALSE(is_doc_block_env(itemize, true, true));   // inside a comment block already
  EXPECT_FALSE(is_doc_block_env(itemize, false, false)); // not a documented source
  EXPECT_FALSE(is_doc_block_env(macrocode, false, true));
  EXPECT_FALSE(is_doc_block_env(center, false, true)); // holds a comment

  EXPECT_TRUE(begin_line_alone(macrocode));
  EXPECT_TRUE(is_macrocode_block(macrocode));
  EXPECT_TRUE(begin_line_alone(itemize));
  EXPECT_FALSE(begin_line_alone(center)); // not followed by a line break
  EXPECT_FALSE(begin_line_alone(*find_node(parse_tree("\\begin{x}\n\\end{x}\n"),
                                           SyntaxKind::ENVIRONMENT))); // no margin before it
  EXPECT_TRUE(line_starts_with_margin(itemize, false, true));
  EXPECT_FALSE(line_starts_with_margin(itemize, true, true));
  EXPECT_TRUE(holds_margin_or_guard(itemize, false, true));
  EXPECT_FALSE(holds_margin_or_guard(itemize, false, false));
  EXPECT_FALSE(holds_margin_or_guard(*find_node(f.root, SyntaxKind::BEGIN), false, true));

  const tree::SyntaxNode paragraph = *find_node(f.root, SyntaxKind::PARAGRAPH);
  EXPECT_TRUE(is_doc_paragraph(paragraph));
  EXPECT_FALSE(is_doc_paragraph(*find_node(parse_tree("text\n"), SyntaxKind::PARAGRAPH)));

  // The margin before the itemize is written by its comment block; the one before the doc
  // paragraph is kept, since no reflow lays that paragraph out yet.
  const FormatContext context = f.context();
  const tree::SyntaxToken first_margin = *find_token(f.root, SyntaxKind::DOC_MARGIN, 0);
  const tree::SyntaxToken itemize_margin = *find_token(f.root, SyntaxKind::DOC_MARGIN, 1);
  EXPECT_TRUE(margin_absorbed_by_next(itemize_margin, false, true));
  EXPECT_FALSE(margin_absorbed_by_next(itemize_margin, true, true));
  EXPECT_FALSE(margin_absorbed_by_next(first_margin, false, true));
  EXPECT_TRUE(margin_dropped_for_block(itemize_margin, context));
  EXPECT_FALSE(margin_before_reflowed_paragraph(first_margin, context));
}

TEST(NodeTests, MarginsStayWhenTheBlockIsCopied) {
  // The documentation environment lies in a format-off region: it is copied as written, so the
  // margin before it must stay.
  const std::string text = "\\x % quorvel-format off\n"
                           "% \\begin{itemize}\n%   \\item a\n% \\end{itemize}\n";
  const Fixture f(text, true);
  const tree::SyntaxToken margin = *find_token(f.root, SyntaxKind::DOC_MARGIN, 0);
  EXPECT_TRUE(margin_absorbed_by_next(margin, false, true));
  EXPECT_FALSE(margin_dropped_for_block(margin, f.context()));
  EXPECT_EQ(testing::format_text(text, {}, true), text);
}

TEST(TokenIr, MarginsGuardsAndAbsorbedBreaks) {
  const Fixture f("%<*pkg>\n% text \\\\\nx\n", true);
  FormatContext context = f.context();
  const tree::SyntaxToken guard = *find_token(f.root, SyntaxKind::GUARD);
  const tree::SyntaxToken margin = *find_token(f.root, SyntaxKind::DOC_MARGIN);
  EXPECT_EQ(token_ir(guard, context).tag(), Ir::RawText);
  EXPECT_EQ(token_ir(margin, context).tag(), Ir::RawText);
  EXPECT_EQ(token_ir(margin, context).str(), "%");
  context.margins_absorbed = true;
  EXPECT_TRUE(token_ir(margin, context).is_empty());
  EXPECT_EQ(token_ir(guard, context).tag(), Ir::RawText);

  const Fixture g("a\\\n b\n");
  FormatContext plain = g.context();
  const tree::SyntaxToken symbol = *find_token(g.root, SyntaxKind::CONTROL_SYMBOL);
  ASSERT_EQ(symbol.text(), "\\\n");
  EXPECT_EQ(token_ir(symbol, plain).str(), "\\\n");
  plain.absorbed_break = symbol.text_range();
  EXPECT_EQ(token_ir(symbol, plain).str(), "\\");
}

TEST(IrBuilders, PrefixedTextAndZeroWidthText) {
  EXPECT_TRUE(Ir::prefixed_text("% ", Ir::empty()).is_empty());
  const Ir block = Ir::prefixed_text("> ", Ir::concat(Ir::text("a"), Ir::hard_line(), Ir::text("b"),
                                                      Ir::blank_line(), Ir::text("c")));
  EXPECT_EQ(print(block), "> a\n> b\n\n> c");

  const Ir owned = Ir::text_owned("wide text");
  EXPECT_EQ(owned.tag(), Ir::ZeroWidthVerbatim);
  EXPECT_EQ(owned.str(), "wide text");
}

} // namespace
} // namespace quorvel::formatter::core
