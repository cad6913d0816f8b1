/*
 * Tests the lookups that start from a byte offset in a parsed document: the command or environment
 * under the cursor, the keys of a reference, the ranges to highlight, and the innermost
 * environment around the cursor. A test parses a short text and mostly finds its offsets by
 * searching that same text. Symbols and environments are looked up in the syntax tree, references
 * and highlight targets in a semantic model built from it. Returned ranges are checked by cutting
 * them out of the text or by their start.
 */
#include "document/parse_document.hpp"
#include "lsp/change_environment.hpp"
#include "lsp/document_highlight.hpp"
#include "lsp/reference_at.hpp"
#include "lsp/symbol_at.hpp"
#include "model/model.hpp"
#include "semantic/define/definitions.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::lsp {
namespace {

struct Parsed {
  parser::ParseOutput output;
  tree::SyntaxNode root() const { return output.syntax(); }
};

Parsed parse(const std::string& text) {
  return Parsed{document::parse_document(text)};
}

// Takes the first occurrence, so a needle must be long enough to pick the intended place. A
// missing needle is reported but does not stop the test, which then goes on with a meaningless
// offset.
std::size_t offset_of(const std::string& text, std::string_view needle, std::size_t delta = 0) {
  const auto at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  return at + delta;
}

// The range counts bytes of the text that was parsed, so the same string must be passed here;
// substr throws if the start lies past its end.
std::string spelled(const std::string& text, tree::TextRange range) {
  return text.substr(range.start(), range.len());
}

TEST(SymbolAt, FindsTheCommandOrEnvironmentUnderTheCursor) {
  const std::string text = "\\newenvironment{proof}{}{}\n\\newcommand{\\foo}{x}\n"
                           "\\begin{ proof }\\foo \\bar{y}\\end{proof}\nword\n";
  const auto parsed = parse(text);
  // Collected from the same tree that is searched below, so the definitions and the cursor offsets
  // refer to one text.
  const auto definitions = semantic::define::collect_definitions(parsed.root());
  const struct {
    std::string_view needle;
    std::size_t delta;
    std::optional<std::string> name;
    SymbolKind kind;
    // The range keeps the blanks inside the braces while the name drops them: \begin{ proof }
    // gives the name "proof" but the range text " proof ".
    std::string range_text;
  } cases[] = {
      // Anywhere in `\begin{...}`, the control word included, means the environment.
      {"\\begin{ proof", 0, "proof", SymbolKind::Environment, " proof "},
      {"\\begin{ proof", 3, "proof", SymbolKind::Environment, " proof "},
      {"\\begin{ proof", 9, "proof", SymbolKind::Environment, " proof "},
      {"\\end{proof}", 2, "proof", SymbolKind::Environment, "proof"},
      // The name inside a definition of the environment.
      {"proof}{}{}", 2, "proof", SymbolKind::Environment, "proof"},
      // A control word: the name after its backslash.
      {"\\foo \\bar", 1, "foo", SymbolKind::Command, "foo"},
      {"\\foo \\bar", 4, "foo", SymbolKind::Command, "foo"},
      {"\\bar{y}", 2, "bar", SymbolKind::Command, "bar"},
      {"\\newcommand{\\foo}", 14, "foo", SymbolKind::Command, "foo"},
      {"{y}", 1, std::nullopt, SymbolKind::Command, ""},
      {"word", 2, std::nullopt, SymbolKind::Command, ""},
  };
  for (const auto& c : cases) {
    // Delta 4 on "\foo \bar" is the offset just after \foo, which still counts as being on that
    // command.
    const auto symbol = symbol_at(parsed.root(), offset_of(text, c.needle, c.delta), definitions);
    ASSERT_EQ(symbol.has_value(), c.name.has_value()) << c.needle << " +" << c.delta;
    // Rows without a name fill kind and range_text with placeholders. The assertion above has
    // already matched the absence, so nothing is left to compare.
    if (!symbol) continue;
    EXPECT_EQ(symbol->name, *c.name) << c.needle;
    EXPECT_EQ(symbol->kind, c.kind) << c.needle;
    EXPECT_EQ(spelled(text, symbol->range), c.range_text) << c.needle;
  }
}

TEST(SymbolAt, AtABoundaryTheDelimiterOfTheLeftTokenWins) {
  // The offset between `\end{a}` and `\foo` touches both; the `\end` decides.
  const std::string text = "\\begin{a}x\\end{a}\\foo";
  // The offset looked up is 17: \begin{a} takes 9 bytes, x one and \end{a} seven, so \foo starts
  // where the \end group stops.
  const auto parsed = parse(text);
  const auto symbol = symbol_at(parsed.root(), offset_of(text, "\\foo"), {});
  ASSERT_TRUE(symbol);
  EXPECT_EQ(symbol->kind, SymbolKind::Environment);
  EXPECT_EQ(symbol->name, "a");
  // Between two control words the left one is taken.
  const std::string words = "\\foo\\bar";
  // Offset 4 is both the end of \foo and the start of \bar.
  const auto between = symbol_at(parse(words).root(), 4, {});
  ASSERT_TRUE(between);
  EXPECT_EQ(between->name, "foo");
  // An offset far beyond the text finds nothing and does not fail.
  EXPECT_FALSE(symbol_at(parsed.root(), std::size_t{1} << 40, {}));
}

TEST(SymbolAt, ABlankEnvironmentNameIsNoSymbol) {
  // Offset 2 lies in the control word \begin, which would otherwise select the environment. With
  // its blanks dropped the name is empty, so there is no symbol, unlike the padded "proof" above.
  const std::string text = "\\begin{ }x\\end{ }";
  EXPECT_FALSE(symbol_at(parse(text).root(), 2, {}));
}

TEST(ReferenceAt, LabelsBeforeCitationsBothEndsIncluded) {
  const std::string text = "\\cref{a,b} \\cite{K1,K2} \\label{c}";
  const auto parsed = parse(text);
  const auto model = semantic::SemanticModel::build_default(parsed.root());
  using Kind = ReferenceAtCursor::Kind;
  // The result carries all keys of the command in their order, even with the cursor on the control
  // word.
  EXPECT_EQ(reference_at(model, 0), (ReferenceAtCursor{Kind::Labels, {"a", "b"}}));
  // This is offset 10, the blank right after \cref{a,b}; the end of a command still belongs to it.
  EXPECT_EQ(reference_at(model, offset_of(text, " \\cite")),
            (ReferenceAtCursor{Kind::Labels, {"a", "b"}}));
  EXPECT_EQ(reference_at(model, offset_of(text, "\\cite", 1)),
            (ReferenceAtCursor{Kind::Citations, {"K1", "K2"}}));
  // A \label defines a key and refers to none, so the result equals a default-constructed one.
  EXPECT_EQ(reference_at(model, offset_of(text, "\\label", 3)), ReferenceAtCursor{});

  // Highlighting needs the single key under the cursor, K2, where reference_at returns the whole
  // list.
  const auto on_key = highlight_target_at(model, offset_of(text, "K2"));
  ASSERT_TRUE(on_key);
  EXPECT_EQ(on_key->kind, HighlightTarget::Kind::Citation);
  EXPECT_EQ(on_key->name, "K2");
  // Unlike reference_at, the highlight lookup does accept the key inside a defining \label.
  const auto on_label = highlight_target_at(model, offset_of(text, "c}"));
  ASSERT_TRUE(on_label);
  EXPECT_EQ(on_label->kind, HighlightTarget::Kind::Label);
  // On a command's control word, outside its braces, there is no highlight target.
  EXPECT_FALSE(highlight_target_at(model, offset_of(text, "\\cite", 2)));
}

// Both environments have the same name, so matching by name alone would also mark the inner pair;
// only the tree tells which \begin and \end belong together.
TEST(EnvironmentHighlights, MarksTheOwnBeginAndEndOnly) {
  const std::string text = "\\begin{itemize}\\item x\n\\begin{itemize}\\item y\\end{itemize}\n"
                           "\\end{itemize}\n\\begin{lonely} z";
  const auto parsed = parse(text);
  auto names = [&](std::size_t offset) {
    std::vector<std::size_t> starts;
    for (const auto range : environment_highlights(parsed.root(), offset))
      starts.push_back(range.start());
    return starts;
  };
  const auto outer_begin = offset_of(text, "itemize");
  // The last \end closes the outer environment, and the 5 skips "\end{" to reach the name. The
  // first "itemize" in the text is likewise the outer one.
  const auto outer_end = text.rfind("\\end{itemize}") + 5;
  // The cursor may be on either end: both lookups give the same two starts, in document order.
  EXPECT_EQ(names(outer_begin + 2), (std::vector<std::size_t>{outer_begin, outer_end}));
  EXPECT_EQ(names(outer_end), (std::vector<std::size_t>{outer_begin, outer_end}));
  // In the body, away from `\begin` and `\end`, nothing.
  EXPECT_TRUE(names(offset_of(text, "x\n")).empty());
  const auto lonely = offset_of(text, "lonely");
  // An environment that is never closed still highlights the one name it has.
  EXPECT_EQ(names(lonely), (std::vector<std::size_t>{lonely}));
}

TEST(EnvironmentAt, FindsTheInnermostEnvironmentAndItsOwnNames) {
  const std::string text = "\\begin{figure}\n\\begin{center}\nbody\n\\end{center}\n\\end{figure}\n"
                           "outside\n\\begin{open} text";
  const auto parsed = parse(text);
  const auto center = environment_at(parsed.root(), offset_of(text, "body"));
  ASSERT_TRUE(center);
  EXPECT_EQ(center->name, "center");
  // The first range is the name in \begin, the second the name in \end.
  ASSERT_EQ(center->name_ranges.size(), 2u);
  EXPECT_EQ(spelled(text, center->name_ranges[0]), "center");
  EXPECT_EQ(center->name_ranges[0].start(), offset_of(text, "center"));
  // The longer needle skips the name in \begin{center}, which is followed by the body and not by
  // \end{figure}.
  EXPECT_EQ(center->name_ranges[1].start(), text.find("center}\n\\end{figure}"));

  // A cursor on the control word \begin already counts as inside that environment. The two ranges
  // are its own names; those of the nested center are left out.
  const auto figure = environment_at(parsed.root(), offset_of(text, "\\begin{figure}", 3));
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->name, "figure");
  EXPECT_EQ(figure->name_ranges.size(), 2u);

  EXPECT_FALSE(environment_at(parsed.root(), offset_of(text, "outside", 2)));

  // Without its `\end`, the `\begin` alone.
  const auto open = environment_at(parsed.root(), offset_of(text, "text"));
  ASSERT_TRUE(open);
  EXPECT_EQ(open->name, "open");
  ASSERT_EQ(open->name_ranges.size(), 1u);
  EXPECT_EQ(spelled(text, open->name_ranges[0]), "open");
}

TEST(EnvironmentAt, AnEnvironmentWithAnEmptyNameIsNothing) {
  // The cursor is in the body, where a named environment would be found, so it is the empty name
  // that rules this one out.
  const std::string text = "\\begin{}x\\end{}";
  const auto parsed = parse(text);
  EXPECT_FALSE(environment_at(parsed.root(), offset_of(text, "x")));
}

} // namespace
} // namespace quorvel::lsp
