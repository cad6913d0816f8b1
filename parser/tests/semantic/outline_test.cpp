/*
 * Checks the outline of a LaTeX document and the context that encloses a label. Most tests parse a
 * short text, collect its symbols and compare the result as one compact string, then check
 * selected ranges by cutting them out of the source again. The nesting of sections is also tested
 * alone, on a flat list built by hand. The last tests ask for label contexts by offset and read
 * titles straight from command nodes.
 */
#include "grammar/parse_support.hpp"
#include "semantic/outline.hpp"
#include "syntax/latex/nodes.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::semantic {
namespace {

// Owns the parse result together with the items made from it, so the tree lives as long as they
// do.
struct Outline {
  parser::ParseOutput output;
  std::vector<OutlineItem> items;
};

// `dtx` fills both of the last two parse options, so a documented source switches them on
// together.
Outline outline_of(const std::string& text, bool dtx = false) {
  parser::ParseOutput output = parser::testing::parse_text(text, {{}, dtx, dtx});
  // Has to run before the return statement, which moves `output` away.
  std::vector<OutlineItem> items = document_symbols(output.syntax());
  return {std::move(output), std::move(items)};
}

// The result points into `text`, so the string must outlive it; passing a temporary and keeping
// the view would leave it dangling. A range that starts past the end makes `substr` throw.
std::string_view at(const std::string& text, TextRange range) {
  return std::string_view(text).substr(range.start(), range.len());
}

// The outline written as `Kind:name(children...)`, for comparing shapes at a glance.
std::string shape(const std::vector<OutlineItem>& items) {
  // Indexed by the numeric value of the kind, so the order must match `OutlineItemKind`. A kind
  // inserted in the middle of the enum would shift the names after it.
  static constexpr const char* kKinds[] = {"Section", "Float", "Theorem", "Frame",
                                           "Label",   "Macro", "Env"};
  std::string out;
  for (const OutlineItem& item : items) {
    if (!out.empty()) out += ' ';
    out += kKinds[static_cast<int>(item.kind)];
    out += ':' + item.name;
    // Recurses only for items with children, so a leaf has no empty parentheses: a section `S`
    // holding a label `a` gives `Section:S(Label:a)`.
    if (!item.children.empty()) out += '(' + shape(item.children) + ')';
  }
  return out;
}

TEST(Outline, SectionsNestByLevel) {
  const std::string text = "\\section{Intro}\nA\n\\subsection{ A }\nB\n\\section{Next}\nC\n";
  const Outline o = outline_of(text);
  EXPECT_EQ(shape(o.items), "Section:Intro(Section:A) Section:Next");
  // A section runs up to the next one of the same or a higher rank. `\section{Next}` starts at
  // byte 37, so both `Intro` and its subsection end there, and the last section runs to the end of
  // the text.
  const auto next = static_cast<tree::TextSize>(text.find("\\section{Next}"));
  EXPECT_EQ(o.items[0].range, TextRange(0, next));
  EXPECT_EQ(o.items[0].children[0].range.end(), next);
  // The name is trimmed to `A`, but the selection keeps the braces and the spaces inside them.
  EXPECT_EQ(at(text, o.items[0].children[0].selection_range), "{ A }");
  EXPECT_EQ(o.items[1].range.end(), text.size());
  EXPECT_FALSE(o.items[0].level); // the nested outline drops levels
}

TEST(Outline, SectionNamesAndSelections) {
  // A blank or absent title falls back to the command name without its backslash. The blank one
  // still has a group to select, while the bare `\section` can only select itself, at bytes 12 to
  // 20. Markup inside a title is kept as source text.
  const std::string text = "\\chapter{ }\n\\section\n\\paragraph{A \\emph{b}}\n";
  const Outline o = outline_of(text);
  EXPECT_EQ(shape(o.items), "Section:chapter(Section:section(Section:A \\emph{b}))");
  EXPECT_EQ(at(text, o.items[0].selection_range), "{ }");
  const OutlineItem& bare = o.items[0].children[0];
  EXPECT_EQ(bare.selection_range, TextRange(12, 20)); // the command itself
}

TEST(Outline, LabelsOutsideCommandArguments) {
  // Only the first label becomes an item: an empty key and a key holding a command are dropped.
  // The label in the title stays part of the section's name, and the figure inside `\fbox` is not
  // listed because it sits in a command argument.
  const std::string text = "\\label{ key }\\label{}\\label{\\x}\n"
                           "\\section{T \\label{in-title}}\n"
                           "\\fbox{\\begin{figure}x\\end{figure}}\n";
  const Outline o = outline_of(text);
  EXPECT_EQ(shape(o.items), "Label:key Section:T \\label{in-title}");
  EXPECT_EQ(at(text, o.items[0].range), "\\label{ key }");
  EXPECT_EQ(o.items[0].selection_range, o.items[0].range);
}

TEST(Outline, FloatsAndTheoremsHoldTheirItems) {
  const std::string text = "\\section{S}\n"
                           "\\begin{figure}\\caption{C}\\label{fig}\\end{figure}\n"
                           "\\begin{theorem}[Note]\\label{thm}\\end{theorem}\n";
  const Outline o = outline_of(text);
  // The optional `[Note]` does not change the theorem's name, which is that of its environment.
  EXPECT_EQ(shape(o.items), "Section:S(Float:figure(Label:fig) Theorem:theorem(Label:thm))");
  const OutlineItem& figure = o.items[0].children[0];
  // The selection covers only the opening command, while the range reaches to the end of the
  // environment.
  EXPECT_EQ(at(text, figure.selection_range), "\\begin{figure}");
  EXPECT_TRUE(at(text, figure.range).ends_with("\\end{figure}"));
}

TEST(Outline, Frames) {
  struct Case {
    const char* text;
    const char* shape;
  };
  // The title may be an argument or a `\frametitle` anywhere inside, even after a label or within
  // `\only`. A frame environment without a usable title is left out, and its label moves up one
  // level. For the `\frame` command the label vanishes as well, being in a command argument. In
  // the last case the untitled outer frame takes the title of the inner one, so `In` appears
  // twice.
  const Case cases[] = {
      {"\\begin{frame}{Title}\\label{a}\\end{frame}", "Frame:Title(Label:a)"},
      {"\\begin{frame}\\frametitle{ Inner }\\label{a}\\end{frame}", "Frame:Inner(Label:a)"},
      {"\\begin{frame}\\label{a}\\frametitle{Late}\\end{frame}", "Frame:Late(Label:a)"},
      {"\\begin{frame}\\only<1>{\\frametitle{Deep}}\\end{frame}", "Frame:Deep"},
      {"\\begin{frame}\\label{a}\\end{frame}", "Label:a"},
      {"\\begin{frame}\\frametitle{ }\\label{a}\\end{frame}", "Label:a"},
      {"\\frame{\\frametitle{Cmd}\\label{a}}", "Frame:Cmd(Label:a)"},
      {"\\frame{\\label{a}}", ""},
      {"\\begin{frame}{Outer}\\begin{frame}\\frametitle{In}\\end{frame}\\end{frame}",
       "Frame:Outer(Frame:In)"},
      {"\\begin{frame}\\begin{frame}\\frametitle{In}\\end{frame}\\end{frame}",
       "Frame:In(Frame:In)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shape(outline_of(c.text).items), c.shape) << c.text;

  const std::string text = "\\begin{frame}{Title}x\\end{frame}";
  const Outline o = outline_of(text);
  EXPECT_EQ(at(text, o.items[0].selection_range), "{Title}");
  EXPECT_EQ(o.items[0].range, TextRange(0, static_cast<tree::TextSize>(text.size())));
}

TEST(Outline, DocumentedItemsOfADocumentedSource) {
  const std::string text = "% \\section{Usage}\n"
                           "% \\DescribeMacro{\\foo} \\DescribeEnv{bar}\n"
                           "% \\begin{environment}{bar}\n"
                           "% \\begin{macro}{\\foo}\n"
                           "%    \\begin{macrocode}\n"
                           "\\def\\foo{}\n"
                           "%    \\end{macrocode}\n"
                           "% \\end{macro}\n"
                           "% \\end{environment}\n";
  const Outline o = outline_of(text, true);
  // An `environment` environment documents an environment, as `\DescribeEnv` does; it is no
  // label.
  EXPECT_EQ(shape(o.items), "Section:Usage(Macro:\\foo Env:bar Env:bar Macro:\\foo)");
  EXPECT_EQ(at(text, o.items[0].children[0].selection_range), "{\\foo}");
}

TEST(Outline, NestOutlineClosesSectionsAtTheEnd) {
  std::vector<OutlineItem> flat;
  // The last argument is the section level, where a smaller number ranks higher; the label has
  // none. With levels 2, 4 and 3, `b` goes under `a`, then `c` closes `b` at 20 but stays under
  // `a`, because 3 is still deeper than 2.
  flat.emplace_back("a", TextRange(0, 5), TextRange(0, 5), OutlineItemKind::Section, 2);
  flat.emplace_back("x", TextRange(6, 7), TextRange(6, 7), OutlineItemKind::Label);
  flat.emplace_back("b", TextRange(10, 15), TextRange(10, 15), OutlineItemKind::Section, 4);
  flat.emplace_back("c", TextRange(20, 25), TextRange(20, 25), OutlineItemKind::Section, 3);
  // 40 is the end of the document, where the sections still open, `a` and `c`, are closed.
  const std::vector<OutlineItem> nested = nest_outline(std::move(flat), 40);
  EXPECT_EQ(shape(nested), "Section:a(Label:x Section:b Section:c)");
  EXPECT_EQ(nested[0].range, TextRange(0, 40));
  EXPECT_EQ(nested[0].children[1].range, TextRange(10, 20));
  EXPECT_EQ(nested[0].children[2].range, TextRange(20, 40));
}

TEST(LabelContext, WhatEnclosesALabel) {
  const std::string text = "Intro \\label{l0}\n"
                           "\\section{ First }\n"
                           "\\begin{equation}x\\label{l1}\\end{equation}\n"
                           "$y\\label{l2}$\n"
                           "\\begin{itemize}\\item z\\label{l3}\\end{itemize}\n"
                           "\\begin{figure}\\caption{ A cap }\\label{l4}\\end{figure}\n"
                           "\\begin{table}\\label{l5}\\end{table}\n"
                           "\\begin{theorem}[ Fermat ]\\label{l6}\\end{theorem}\n"
                           "\\begin{lemma}\\label{l7}\\end{lemma}\n"
                           "\\subsection\n"
                           "\\begin{frame}{F}\\label{l8}\\end{frame}\n";
  const parser::ParseOutput output = parser::testing::parse_text(text);
  // Finds the first occurrence of the key, so each key must be present and must not occur earlier
  // in the text. The offset falls inside the braces of `\label`.
  const auto context = [&](const char* label) {
    const auto offset = static_cast<tree::TextSize>(text.find(label));
    return label_context(output.syntax(), offset);
  };
  // No section has started yet and nothing else encloses this label, so there is no context.
  EXPECT_FALSE(context("l0"));
  // The label is also under `First`, but the closer math context wins over the section.
  EXPECT_EQ(context("l1"), LabelContext(MathContext{}));
  EXPECT_EQ(context("l2"), LabelContext(MathContext{}));
  EXPECT_EQ(context("l3"), LabelContext(ListContext{}));
  // Captions and theorem notes are trimmed. Where they are missing, as for `l5` and `l7`, the
  // context still names the environment and leaves the text empty.
  EXPECT_EQ(context("l4"), LabelContext(FloatContext{"A cap", "figure"}));
  EXPECT_EQ(context("l5"), LabelContext(FloatContext{std::nullopt, "table"}));
  EXPECT_EQ(context("l6"), LabelContext(TheoremContext{"Fermat", "theorem"}));
  EXPECT_EQ(context("l7"), LabelContext(TheoremContext{std::nullopt, "lemma"}));
  // The `\subsection` before the frame has no title, so its command name is used.
  EXPECT_EQ(context("l8"), LabelContext(SectionContext{"subsection"})); // frames are passed over
  // The label command itself, as the language server asks.
  EXPECT_EQ(label_context(output.syntax(), static_cast<tree::TextSize>(text.find("\\label{l4}"))),
            LabelContext(FloatContext{"A cap", "figure"}));
  // One byte back is the newline after `\section{ First }`, outside the equation, so only the
  // section is left as context.
  const auto after_section = static_cast<tree::TextSize>(text.find("\\begin{equation}")) - 1;
  EXPECT_EQ(label_context(output.syntax(), after_section), LabelContext(SectionContext{"First"}));
}

TEST(OutlineHelpers, TitlesAndNotes) {
  const std::string text = "\\x{ a {b} }\\y{}\\z\\begin{theorem}[]x\\end{theorem}";
  const parser::ParseOutput output = parser::testing::parse_text(text);
  std::vector<tree::SyntaxNode> commands;
  for (const tree::SyntaxNode& node : output.syntax().descendants()) {
    // Collects the commands of the text so that `\x`, `\y` and `\z` can be addressed by index; the
    // assertion below guards that indexing.
    if (syntax::kind_of_node(node) == syntax::SyntaxKind::COMMAND) commands.push_back(node);
  }
  ASSERT_GE(commands.size(), 3u);
  const auto title = group_title(commands[0]);
  ASSERT_TRUE(title);
  // Only the outer braces and the spaces next to them are removed; the inner group `{b}` stays in
  // the title.
  EXPECT_EQ(title->first, "a {b}");
  EXPECT_EQ(at(text, title->second), "{ a {b} }");
  // Neither an empty group nor a missing one gives a title.
  EXPECT_FALSE(group_title(commands[1]));
  EXPECT_FALSE(group_title(commands[2]));
  // This command does have a titled group, but it is no frame.
  EXPECT_FALSE(frame_title(commands[0]));
}

} // namespace
} // namespace quorvel::semantic
