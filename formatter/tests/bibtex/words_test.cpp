/*
 * Checks the helpers that decide how a value may be reshaped and where its comments go. Text is
 * split into words at blanks outside braces and math, and names are then built from those words.
 * Other checks tell which quoted or braced parts may be rewritten at all, by brace balance and by
 * unescaped percent signs. The last part assigns each comment of an entry to a field or to the
 * loose ones, and prints the placement as one line to compare.
 */
#include "bib/parse.hpp"
#include "bibtex/comments.hpp"
#include "bibtex/words.hpp"
#include "syntax/bibtex/nodes.hpp"

#include <gtest/gtest.h>

namespace quorvel::bib::formatter {
namespace {

using Words = std::vector<std::string_view>;

// Runs of blanks count as one separator, and blanks at either end give no empty word. In `a} b {c
// d` the first brace takes the depth to -1 and the second back to 0, so only the last space
// splits. An unclosed `$` holds everything up to the end.
TEST(BibSplitWords, Cases) {
  const struct {
    const char* text;
    Words words;
  } cases[] = {
      {"A {Very  Long} $a b$ title", {"A", "{Very  Long}", "$a b$", "title"}},
      {"  a\t\nb  ", {"a", "b"}},
      {"", {}},
      {"{a\n b}", {"{a\n b}"}},
      {"a\\ b", {"a\\ b"}},                  // an escaped space belongs to the word
      {"\\\\ b", {"\\\\", "b"}},             // an escaped backslash escapes nothing more
      {"a} b {c d", {"a} b {c", "d"}},       // below depth 0 no space ends a word
      {"x\xc2\xa0y z", {"x\xc2\xa0y", "z"}}, // a no-break space is no separator
      {"\va\vb \fc\f", {"\va\vb", "\fc\f"}}, // nor a vertical tab or a form feed
      {"a\r\nb\rc", {"a", "b", "c"}},        // line breaks are
      {"$a b", {"$a b"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(split_words(c.text), c.words) << c.text;
}

// Only a whole lower-case `and` separates names, and empty names between or beside separators are
// dropped. The `and` in `{Barnes and Noble}` is never seen as a separator, because the word
// splitting has already kept the braces together.
TEST(BibSplitNames, Cases) {
  const struct {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"A. Author and B. Editor", {"A. Author", "B. Editor"}},
      {"A and B and and C", {"A", "B", "C"}},
      {"A AND B", {"A AND B"}},
      {"and A and", {"A"}},
      {"{Barnes and Noble} and X", {"{Barnes and Noble}", "X"}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(split_names(split_words(c.text)), c.names) << c.text;
}

// Equal numbers of braces are not enough: `a } {b` ends at depth 0 but passes through -1, and
// would close the new outer brace early. A single quote character cannot serve as both the opening
// and the closing one.
TEST(BibReshapeable, QuotedBalance) {
  EXPECT_TRUE(is_convertible_quoted("\"a {b} c\""));
  EXPECT_TRUE(is_convertible_quoted("\"\""));
  EXPECT_FALSE(is_convertible_quoted("\"a } {b\"")); // closes before it opens
  EXPECT_FALSE(is_convertible_quoted("\"a {b\""));
  EXPECT_FALSE(is_convertible_quoted("\""));
  EXPECT_FALSE(is_convertible_quoted("{a}"));
}

// The inner text comes back untouched, double spaces and escapes included. A bare name or number
// has no delimiters and so no inner text.
TEST(BibReshapeable, Parts) {
  const struct {
    const char* value;
    std::optional<std::string_view> inner;
  } cases[] = {
      {"{A  b}", "A  b"},           {"\"A {b}\"", "A {b}"},
      {"\"a } b\"", std::nullopt}, // a stray closing brace inside the quotes
      {"{50\\% off}", "50\\% off"}, {"{50% off}", std::nullopt},
      {"{a\\\\% b}", std::nullopt}, // the % after an escaped backslash starts a comment
      {"jan", std::nullopt},        {"2020", std::nullopt},
  };
  for (const auto& c : cases) {
    const Parse parse = bib::parse(std::string("@m{k, f = ") + c.value + "}");
    // The lines below dereference the entry, its field and its value, so a failed parse has to end
    // the test here.
    ASSERT_TRUE(parse.errors.empty()) << c.value;
    const auto field = bib::syntax::Entry::first_field(*parse.syntax().first_child());
    const auto part = *bib::syntax::Field::value(*field)->first_child();
    EXPECT_EQ(reshapeable_inner(bib::syntax::kind_of(part), part.text()), c.inner) << c.value;
  }
}

// Each field's leading and trailing comments and the loose ones, written as
// `field:<leading>|<trailing>` items and `loose:<texts>`.
std::string placement_of(std::string_view text) {
  const Parse parse = bib::parse(text);
  EXPECT_TRUE(parse.errors.empty()) << text;
  const tree::SyntaxNode entry = *parse.syntax().first_child();
  const std::vector<FieldRef> fields = fields_of(entry);
  // Slot `i` of `leading` and `trailing` belongs to `fields[i]`, so the loop below must walk the
  // same vector that was passed in.
  const CommentPlacement placement = place_comments(entry, fields);
  auto join = [](const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts)
      out += (out.empty() ? "" : ",") + t;
    return out;
  };
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    out += fields[i].name() + ":" + join(placement.leading[i]) + "|" + join(placement.trailing[i]) +
           " ";
  }
  return out + "loose:" + join(placement.loose);
}

// A comment on the line of a finished field trails it; one on its own line leads the next field,
// or is loose if none follows. In `a = x % part` the `#` on the next line continues the value, so
// the comment lies inside the field and moves in front of it. Comments before the first field,
// even between `@` and the type, lead that field.
TEST(BibCommentPlacement, Cases) {
  const struct {
    const char* name;
    const char* text;
    const char* placement;
  } cases[] = {
      {"trailing after the comma", "@m{k,\n a = 1, % see errata  \n b = 2}",
       "a:|% see errata b:| loose:"},
      {"own line leads the next field", "@m{k,\n a = 1,\n % about b\n b = 2}",
       "a:| b:% about b| loose:"},
      {"after the key leads the first field", "@m{k, % key comment\n a = 1}",
       "a:% key comment| loose:"},
      {"after the last field is loose", "@m{k,\n a = 1\n % end\n}", "a:| loose:% end"},
      {"trailing the last field", "@m{k,\n a = 1 % end\n}", "a:|% end loose:"},
      {"inside a value", "@m{k,\n a = x % part\n # y, b = 2}", "a:% part| b:| loose:"},
      {"before the type", "@ % odd\nm{k, a = 1}", "a:% odd| loose:"},
      {"no fields", "@m{k % only\n}", "loose:% only"},
      {"two on own lines", "@m{k,\n % one\n % two\n a = 1}", "a:% one,% two| loose:"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(placement_of(c.text), c.placement) << c.name;
}

} // namespace
} // namespace quorvel::bib::formatter
