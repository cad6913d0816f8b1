// The node handlers: begin-line arguments, list arguments, picture coordinates, and the layouts
// of commands, groups, environments and conditionals through the formatter.
#include "latex/argument_lists.hpp"
#include "latex/environment_arguments.hpp"
#include "latex/session.hpp"
#include "layout/printer.hpp"
#include "layout_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::formatter::core {
namespace {

using syntax::SyntaxKind;
using testing::find_node;
using testing::format_text;
using testing::parse_tree;

LayoutOptions width(std::size_t columns, WrapMode wrap = WrapMode::Reflow) {
  LayoutOptions layout;
  layout.line_width = columns;
  layout.wrap = wrap;
  return layout;
}

// Non-white-space characters in order: what no layout may change.
std::string ink(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') out += c;
  }
  return out;
}

TEST(Handlers, PictureCoordinates) {
  const std::pair<const char*, bool> cases[] = {
      {"(100,50)", true}, {"(100,50)(10,10)", true},  {"(1.5,2)", true}, {"", false},
      {"(100)", false},   {"(1,2)(3,4)(5,6)", false}, {"(1,(2)", false}, {"(1,2", false},
      {"x(1,2)", false},  {"(1,2)x", false},          {"(,2)", false},   {"(1,)", false},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(is_picture_coordinates(text), expected) << text;
  }
}

struct Split {
  std::string text;
  std::size_t breaks;
};

std::optional<Split> split(std::string_view source, bool declared) {
  const tree::SyntaxNode root = parse_tree(source);
  const FormatSession session(root, {}, {}, semantic::SignatureDb{}, FormatMode::document());
  const std::optional<tree::SyntaxNode> optional = find_node(root, SyntaxKind::OPTIONAL);
  if (!optional) return std::nullopt;
  std::optional<ListParts> parts = split_list_argument(
      *optional, SyntaxKind::L_BRACKET, SyntaxKind::R_BRACKET, session.context(), declared);
  if (!parts) return std::nullopt;
  const Ir all = Ir::concat(std::move(parts->open), Ir::concat(std::move(parts->pieces)),
                            std::move(parts->close));
  // Printed broken: every break opportunity shows as a line break.
  return Split{printer::print({1, 2}, Ir::group(all)), parts->breaks};
}

TEST(Handlers, ListArgumentsBreakAfterCommas) {
  // A declared key-value word splits after each of its commas.
  std::optional<Split> declared = split("\\x[a=1,b=2,c]{y}", true);
  ASSERT_TRUE(declared);
  EXPECT_EQ(declared->breaks, 2u);
  EXPECT_EQ(declared->text, "[a=1,\nb=2,\nc]");
  // Undeclared: only a space after a comma is a break opportunity.
  std::optional<Split> plain = split("\\x[a=1,b=2, c]{y}", false);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->breaks, 1u);
  EXPECT_EQ(plain->text, "[a=1,b=2,\nc]");
  // Nothing after a comma inside a nested bracket, and a trailing opportunity is dropped.
  std::optional<Split> nested = split("\\x[a, [b, c], d]{y}", false);
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->breaks, 1u);
  // A comment or a blank line makes the list unsplittable.
  EXPECT_FALSE(split("\\x[a, % c\n b]{y}", false));
  EXPECT_FALSE(split("\\x[a,\n\n b]{y}", false));
  // A lone comma joins the part after it.
  std::optional<Split> lone = split("\\x[,a,b]{y}", true);
  ASSERT_TRUE(lone);
  EXPECT_EQ(ink(lone->text), "[,a,b]");
}

struct Parts {
  std::string begin;
  std::size_t moved = 0;
  bool comment = false;
};

Parts begin_of(std::string_view source) {
  const tree::SyntaxNode root = parse_tree(source);
  const FormatSession session(root, {}, {}, semantic::SignatureDb{}, FormatMode::document());
  const std::optional<tree::SyntaxNode> environment = find_node(root, SyntaxKind::ENVIRONMENT);
  EnvironmentParts parts = format_arguments(*environment, session.context());
  return {printer::print({80, 2}, parts.begin), parts.moved_count, parts.begin_comment.has_value()};
}

TEST(Handlers, BeginLineKeepsTheDeclaredArguments) {
  // The space before a matching argument goes; declared arguments stay on the line.
  EXPECT_EQ(begin_of("\\begin{tabular} {l c}\na\n\\end{tabular}").begin, "\\begin{tabular}{l c}");
  EXPECT_EQ(begin_of("\\begin{minipage}[t]{3cm}\nx\n\\end{minipage}").begin,
            "\\begin{minipage}[t]{3cm}");
  // Without a signature, a group right after the name stays; one after a space moves on.
  EXPECT_EQ(begin_of("\\begin{foo}{x}\nb\n\\end{foo}").begin, "\\begin{foo}{x}");
  // A comment that opens the body is put right after the begin line, without its spaces.
  const Parts commented = begin_of("\\begin{center}   % note\nx\n\\end{center}");
  EXPECT_EQ(commented.begin, "\\begin{center}% note");
  EXPECT_TRUE(commented.comment);
  // A picture keeps its size and offset on its begin line.
  EXPECT_EQ(begin_of("\\begin{picture}(10,5)(1,1)\n\\put(0,0){x}\n\\end{picture}").begin,
            "\\begin{picture}(10,5)(1,1)");
  EXPECT_EQ(begin_of("\\begin{picture} (10,5)\nx\n\\end{picture}").begin, "\\begin{picture}");
}

TEST(Handlers, ColumnSpecificationBreaksBetweenItsColumns) {
  std::string spec;
  for (int i = 0; i < 20; ++i)
    spec += i == 0 ? "l" : " | l";
  const tree::SyntaxNode root = parse_tree("\\begin{tabular}{" + spec + "}\na\n\\end{tabular}");
  const FormatSession session(root, {}, {}, semantic::SignatureDb{}, FormatMode::document());
  EnvironmentParts parts =
      format_arguments(*find_node(root, SyntaxKind::ENVIRONMENT), session.context());
  const std::string wide = printer::print({200, 2}, parts.begin);
  EXPECT_EQ(wide, "\\begin{tabular}{" + spec + "}");
  const std::string narrow = printer::print({40, 2}, parts.begin);
  EXPECT_TRUE(narrow.starts_with("\\begin{tabular}{\n    l\n    |\n    l\n")) << narrow;
  EXPECT_TRUE(narrow.ends_with("\n    l\n  }")) << narrow;
  // Without spaces the column preamble never breaks.
  const tree::SyntaxNode tight = parse_tree("\\begin{tabular}{|l|l|l|}\na\n\\end{tabular}");
  const FormatSession tight_session(tight, {}, {}, semantic::SignatureDb{}, FormatMode::document());
  EnvironmentParts tight_parts =
      format_arguments(*find_node(tight, SyntaxKind::ENVIRONMENT), tight_session.context());
  EXPECT_EQ(printer::print({10, 2}, tight_parts.begin), "\\begin{tabular}{|l|l|l|}");
}

TEST(Handlers, NoHandlerLosesOrMovesText) {
  // Shapes that make the layouts fall back or keep comments where they stand, in every wrap
  // mode and at a width that forces breaks: the words and comments come out in order.
  const char* sources[] = {
      "\\section{A title that is long enough to break % with a comment\n}\n",
      "\\section{% after the brace\nTitle words}\n",
      "\\includegraphics[width=1cm,% why\n height=2cm]{f}\n",
      "\\foo[a, [b, c], d]{x}\n",
      "\\begin{tabular}% comment\n{ll}\na & b\n\\end{tabular}\n",
      "\\begin{minipage}[t]% c\n  {3cm}\nx\n\\end{minipage}\n",
      "\\begin{center}x y\n\\end{center}\n",
      "{a % c\nb}\n",
      "{a\n\nb}\n",
      "\\ifx\\a\\b\nfoo % c\n\\else\nbar\n\\fi\n",
      "\\ifnum1=1 \\else\\fi\n",
      "\\begin{center}\nline\\\n\\end{center}\n",
      "{\\\n}\n",
      "x {a\\\n} y\n",
      "\\foo[a\\\n]{b}\n",
      "\\section{A title\\\n}b\n{a bb}\n",
      "\\cite{a,\n b, % c\n c}\n",
  };
  for (const char* source : sources) {
    for (const WrapMode wrap : {WrapMode::Reflow, WrapMode::Stable, WrapMode::Sentence,
                                WrapMode::Semantic, WrapMode::Preserve}) {
      const std::string once = format_text(source, width(20, wrap));
      EXPECT_EQ(ink(once), ink(source)) << source << " => " << once;
      EXPECT_EQ(format_text(once, width(20, wrap)), once) << source;
    }
  }
}

TEST(Handlers, ConditionalsOnOneLineOrBranchByBranch) {
  const std::string block = "\\begin{center}\n\\ifx\\a\\b\nfoo\n\\else\nbar\n\\fi\n\\end{center}\n";
  EXPECT_EQ(format_text(block),
            "\\begin{center}\n  \\ifx\\a\\b foo \\else bar \\fi\n\\end{center}\n");
  // Inside a paragraph the branches keep the paragraph's flow; each ends its line, and a line
  // that holds only commands (`\ifx\a\b`, `\else`) keeps its own.
  EXPECT_EQ(format_text(block, width(20)),
            "\\begin{center}\n  \\ifx\\a\\b\n  foo\n  \\else\n  bar\n  \\fi\n\\end{center}\n");
  const std::string joined = "\\begin{center}\n\\ifx\\a\\b foo\n\\else bar\n\\fi\n\\end{center}\n";
  EXPECT_EQ(format_text(joined, width(20)),
            "\\begin{center}\n  \\ifx\\a\\b foo\n  \\else bar\n  \\fi\n\\end{center}\n");
  // A branch that ends right before `\else` keeps the conditional as written.
  const std::string glued = "\\ifx\\a\\b foo\\else bar\\fi\n";
  EXPECT_EQ(format_text(glued), glued);
  // Under preserve nothing is reshaped.
  const std::string lines = "\\ifx\\a\\b\nfoo\n\\else\nbar\n\\fi\n";
  EXPECT_EQ(format_text(lines, width(80, WrapMode::Preserve)), lines);
  // A blank line that ends a branch is a paragraph end: it stays, and a `$` before it stays
  // unpaired with one after the conditional.
  for (const char* ended : {"\\if$\n\n\\fi\\l$\n", "\\ifx\\a\\b\nfoo\n\n\\else\nbar\n\\fi\n"}) {
    for (const WrapMode wrap : {WrapMode::Reflow, WrapMode::Stable, WrapMode::Sentence}) {
      const std::string once = format_text(ended, width(25, wrap));
      EXPECT_NE(once.find("\n\n\\"), std::string::npos) << ended << " => " << once;
      EXPECT_EQ(format_text(once, width(25, wrap)), once) << ended;
    }
  }
}

TEST(Handlers, EnvironmentBodies) {
  EXPECT_EQ(format_text("\\begin{quote}\n\n\n\nx\n\n\n\\end{quote}\n"),
            "\\begin{quote}\n\n  x\n\n\\end{quote}\n");
  EXPECT_EQ(format_text("\\begin{center}  \n \n\\end{center}\n"),
            "\\begin{center}\n\\end{center}\n");
  EXPECT_EQ(format_text("\\begin{document}\nx\n\\end{document}\n"),
            "\\begin{document}\nx\n\\end{document}\n");
  // A control space at the end of the body keeps its backslash; the line break is the end's.
  EXPECT_EQ(format_text("\\begin{center}\nx\\\n\\end{center}\n"),
            "\\begin{center}\n  x\\\n\\end{center}\n");
  // In a documented source, a guard or comment line that starts the body keeps its line break
  // as written: the one after `\begin` is not added to it.
  for (const char* pinned : {"% \\begin{macro}{\\x}\n%<*a>\n% t\n%</a>\n% \\end{macro}\n",
                             "% \\begin{macro}{\\x}\n\n%<*a>\n% t\n%</a>\n% \\end{macro}\n"}) {
    for (const WrapMode wrap : {WrapMode::Reflow, WrapMode::Stable, WrapMode::Preserve})
      EXPECT_EQ(format_text(pinned, width(80, wrap), true), pinned) << pinned;
  }
}

TEST(Handlers, GroupsFillOrKeepTheirLines) {
  EXPECT_EQ(format_text("{a  b}\n"), "{a  b}\n");
  EXPECT_EQ(format_text("{ a b }\n"), "{ a b }\n");
  EXPECT_EQ(format_text("{}\n"), "{}\n");
  EXPECT_EQ(format_text("{one two three four five six}\n", width(16)),
            "{one two three\n  four five six}\n");
  EXPECT_EQ(format_text("{\ncontent\n}\n", width(80, WrapMode::Stable)), "{\n  content\n}\n");
}

// Groups inside groups, where an inner one gives up filling (a comment, a paragraph break) while
// the outer ones hold words: every group's children and words are its own to the end.
TEST(Handlers, GroupsNestedInGroupsKeepTheirWords) {
  const struct {
    const char* source;
    const char* formatted;
  } cases[] = {
      {"{a {b {c % note\n d} e} f {g {h} i}}\n",
       "{a\n  {b\n    {c % note\n      d} e} f {g {h} i}}\n"},
      {"\\textbf{one {two\n\nthree} four {five {six} seven} eight}\n",
       "\\textbf{one\n{two\n\n  three} four {five {six} seven} eight}\n"},
      {"{x {y} {z {w % c\n v}} u}\n{p {q} r}\n",
       "{x {y}\n  {z\n    {w % c\n      v}} u} {p {q} r}\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format_text(c.source), c.formatted) << c.source;
}

} // namespace
} // namespace quorvel::formatter::core
