/*
 * Pins down which new names a command may be given and how collected text edits become JSON. Edits
 * are gathered per document URI with `push_edit`, brought into order by `normalize_edits` and then
 * written out by `changes_json`. The expected JSON lists them in sorted order, so the normalising
 * step has to come before the writing.
 */
#include "lsp/edit_map.hpp"
#include "lsp/rename.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

TEST(CommandName, KeepsToLettersAndTheOldNamesPunctuation) {
  const struct {
    std::string_view new_name;
    std::string_view old_name;
    bool valid;
  } cases[] = {
      {"bar", "foo", true},          {"new@cmd", "my@cmd", true}, {"a:b_c", "x_y:z", true},
      {"foo@bar", "foo", false},     {"foo2", "foo", false},      {"", "foo", false},
      {"a_b", "a@b", false},         {"abc", "", true},           {"a@", "", false},
      {"caf\xC3\xA9", "foo", false}, {"a b", "foo", false},
  };
  // `@`, `:` and `_` are each allowed if the old name has that same character: `a_b` fails for
  // `a@b`. An empty old name leaves letters alone.
  for (const auto& c : cases)
    EXPECT_EQ(is_valid_command_name(c.new_name, c.old_name), c.valid)
        << c.new_name << " for " << c.old_name;
}

TEST(EditMap, NormalisingSortsByPlaceAndDropsRepeats) {
  const std::string text = "line one\nline two\n";
  const text::PositionMapper mapper(text, text::PositionEncoding::Utf16);
  EditMap edits;
  push_edit(edits, "file:///b.tex", mapper, 14, 17, "X");
  push_edit(edits, "file:///b.tex", mapper, 0, 4, "Y");
  push_edit(edits, "file:///b.tex", mapper, 14, 17, "X");
  push_edit(edits, "file:///b.tex", mapper, 0, 2, "Z");
  push_edit(edits, "file:///a.tex", mapper, 5, 8, "W");
  // Indexing creates an entry with no edits; normalising must drop it, as the expected JSON lacks
  // this URI.
  edits["file:///empty.tex"];
  // Edits with one start are ordered by their end, so Z (0 to 2) precedes Y (0 to 4).
  normalize_edits(edits);

  const Json expected = {
      {"file:///a.tex",
       {{{"range",
          {{"start", {{"line", 0}, {"character", 5}}}, {"end", {{"line", 0}, {"character", 8}}}}},
         {"newText", "W"}}}},
      {"file:///b.tex",
       {{{"range",
          {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 2}}}}},
         {"newText", "Z"}},
        {{"range",
          {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 4}}}}},
         {"newText", "Y"}},
        {{"range",
          {{"start", {{"line", 1}, {"character", 5}}}, {"end", {{"line", 1}, {"character", 8}}}}},
         {"newText", "X"}}}},
  };
  EXPECT_EQ(changes_json(edits), expected);
}

} // namespace
} // namespace quorvel::lsp
