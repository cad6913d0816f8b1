// The "Add column at end" refactor of tables.
#include "document/parse_document.hpp"
#include "lsp/table_column.hpp"
#include "parser/parse.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp::table {
namespace {

// The text with the refactor applied at the first "@" (which is removed first), or "none".
std::string refactored(std::string text) {
  // Each text must hold an "@", since erase throws when find returns npos. Afterwards the cursor
  // is the offset of whatever followed the mark.
  const std::size_t cursor = text.find('@');
  text.erase(cursor, 1);
  const parser::ParseOutput output = document::parse_document(text);
  const auto insertions = column_insertions(output.syntax(), cursor, text);
  if (!insertions) return "none";
  // Offsets refer to the text before any insertion and come in ascending order. Going from last to
  // first keeps them valid: with insertions at 17 and 20, doing 17 first would move the other
  // place to 21.
  for (auto insertion = insertions->rbegin(); insertion != insertions->rend(); ++insertion) {
    text.insert(insertion->offset, insertion->text);
  }
  return text;
}

// Cells are counted by the columns they span: \multicolumn{2} and one plain cell fill {lll}. Lines
// with only \hline, and the empty rest after a final \\, are not rows and get no cell.
TEST(TableColumn, AddsACellToEveryRow) {
  const struct {
    std::string_view text;
    std::string_view expected;
  } cases[] = {
      {"\\begin{tabular}{ll} a & b \\\\ c@ & d \\end{tabular}",
       "\\begin{tabular}{llc} a & b & \\\\ c & d & \\end{tabular}"},
      {"\\begin{tabular}{ll}\n\\hline\na & b@\\\\\n\\hline\n\\end{tabular}\n",
       "\\begin{tabular}{llc}\n\\hline\na & b & \\\\\n\\hline\n\\end{tabular}\n"},
      {"\\begin{tabular*}{5cm}{|l|}\nx\\\\ y@\n\\end{tabular*}\n",
       "\\begin{tabular*}{5cm}{|l|c}\nx & \\\\ y &\n\\end{tabular*}\n"},
      {"\\begin{tabular}{lll}\\multicolumn{2}{c}{x} & y\\\\@\\end{tabular}",
       "\\begin{tabular}{lllc}\\multicolumn{2}{c}{x} & y & \\\\\\end{tabular}"},
      {"\\begin{tabular}{ll}\\multicolumn{ 2 }{c}{x}@\\end{tabular}",
       "\\begin{tabular}{llc}\\multicolumn{ 2 }{c}{x} & \\end{tabular}"},
      // The innermost table around the cursor is the one changed.
      {"\\begin{tabular}{ll} a & \\begin{tabular}{l} x@ \\end{tabular} \\end{tabular}",
       "\\begin{tabular}{ll} a & \\begin{tabular}{lc} x & \\end{tabular} \\end{tabular}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(refactored(std::string(c.text)), c.expected) << c.text;
}

// One unreadable part refuses the whole table, so no row is changed alone. A \multicolumn needs a
// positive count and must fill its cell by itself, each row must match the column count, and a
// document that redefines tabular gets no offer.
TEST(TableColumn, OffersNothingForATableItCannotRead) {
  const std::string_view cases[] = {
      "\\begin{tabular}{ll}\\multicolumn{0}{c}{x}@\\end{tabular}",
      "\\begin{tabular}{ll}\\multicolumn{x}{c}{x}@\\end{tabular}",
      "\\begin{tabular}{ll}\\multicolumn{2}{c}{x} y@\\end{tabular}",
      "\\begin{tabular}{lll} a & b@ \\end{tabular}",             // too few cells
      "\\begin{tabular}{l} a & b@ \\end{tabular}",               // too many
      "\\begin{tabular}{ll} a & b@ % note\n\\end{tabular}",      // a comment
      "\\begin{tabular}{ll} a & b \\\\\n\nc & d@\\end{tabular}", // a blank line
      "\\begin{tabular}{ll} a & b \\\\ c & d@",                  // no \end
      "\\begin{tabular}{XY} a & b@ \\end{tabular}",              // unknown column types
      "\\begin{tabular}{} @\\end{tabular}",                      // no column
      "\\begin{itemize} \\item a & b@ \\end{itemize}",
      "a & b@",
      "\\newenvironment{tabular}{}{}\\begin{tabular}{ll} a & b@ \\end{tabular}",
  };
  for (const std::string_view text : cases)
    EXPECT_EQ(refactored(std::string(text)), "none") << text;
}

TEST(TableColumn, TheActionEditsTheDocumentAtItsUri) {
  const std::string text = "\\begin{tabular}{l} a \\end{tabular}\n";
  const parser::ParseOutput output = document::parse_document(text);
  const text::PositionMapper mapper(text, text::PositionEncoding::Utf16);
  // Offset 20 is the blank after "a", inside the table.
  const std::optional<Json> action =
      add_column_at_end(output.syntax(), 20, text, mapper, "file:///w/a.tex");
  ASSERT_TRUE(action);
  EXPECT_EQ((*action)["title"], "Add column at end");
  EXPECT_EQ((*action)["kind"], "refactor.rewrite");
  // The keys must be absent altogether: contains would also find a key whose value is null.
  EXPECT_FALSE(action->contains("isPreferred"));
  EXPECT_FALSE(action->contains("diagnostics"));
  const Json& edits = (*action)["edit"]["changes"]["file:///w/a.tex"];
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits[0]["newText"], "c");
  // The closing brace of {l}: \begin{tabular} takes 0 to 14, then "{" is 15 and "l" is 16.
  EXPECT_EQ(edits[0]["range"]["start"]["character"], 17);
  EXPECT_EQ(edits[1]["newText"], " &");
  // Still 20 and not 21, although the first edit adds a character before it: the edits of one LSP
  // change set all refer to the original document.
  EXPECT_EQ(edits[1]["range"]["start"]["character"], 20);
}

} // namespace
} // namespace quorvel::lsp::table
