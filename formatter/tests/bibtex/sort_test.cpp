/*
 * Parses short bibliography texts, sorts their entries or fields and flattens the result to one
 * line, so that each case shows its input beside the expected order. Entries sort by lower-cased
 * key within a run; strings, junk and comments keep their place and end the run. Fields follow the
 * order declared for the entry type, then their names. The last test covers the reading of comment
 * entries as directives, which decides whether the entry sorting pins the entry after them.
 */
#include "bib/parse.hpp"
#include "bibtex/directive.hpp"
#include "bibtex/sort.hpp"
#include "syntax/bibtex/nodes.hpp"

#include <gtest/gtest.h>

namespace quorvel::bib::formatter {
namespace {

// The output order of a text's top-level nodes: an entry as its key (`-` without one), every
// other node as its kind's name.
std::string entry_order(std::string_view text) {
  const Parse parse = bib::parse(text);
  // An ASSERT returns from the function without a value, which a function with a result does not
  // allow, so a parse error is only recorded and the order is still built.
  EXPECT_TRUE(parse.errors.empty()) << text;
  std::string out;
  for (const tree::SyntaxNode& node : sort_entries(parse.syntax())) {
    if (!out.empty()) out += ' ';
    if (bib::syntax::kind_of(node) == SyntaxKind::ENTRY) {
      const auto key = bib::syntax::Entry::key(node);
      out += key ? key->text : "-";
    } else {
      out += kind_name(bib::syntax::kind_of(node));
    }
  }
  return out;
}

// Equal keys keep their input order, and lower-casing reaches past ASCII: `É` (C3 89) would
// precede `é` (C3 A9) if compared as written, yet the two stay as given, after `z` (7A). A pin
// holds one entry: of `z b a` after the directive, `z` stays and the rest becomes `a b`. A
// cross-reference keeps its whole run as written, since BibTeX needs the parent after the child;
// the runs around it still sort.
TEST(BibSortEntries, Runs) {
  const struct {
    const char* name;
    const char* text;
    const char* order;
  } cases[] = {
      {"empty", "", ""},
      {"lower-cased keys", "@m{b}@m{A}@m{c}", "A b c"},
      {"equal keys keep their order", "@m{x}@m{X}@m{x2}@m{X1}", "x X X1 x2"},
      {"a prefix sorts first", "@m{ab}@m{a}", "a ab"},
      {"an entry without key sorts first", "@m{b}@m{title = x}", "- b"},
      {"byte order of non-ASCII keys", "@m{é}@m{z}@m{É}", "z é É"},
      {"string splits the runs", "@m{d}@m{c}@string{x = 1}@m{b}@m{a}", "c d STRING_ENTRY a b"},
      {"junk splits the runs", "@m{d}@m{c}\njunk\n@m{b}@m{a}", "c d JUNK a b"},
      {"skip pins the next entry", "@comment{quorvel-lint skip}@m{z}@m{a}", "COMMENT_ENTRY z a"},
      {"skip pins through more comments",
       "@m{y}@m{x}@comment{quorvel skip}@comment{other}@m{z}@m{b}@m{a}",
       "x y COMMENT_ENTRY COMMENT_ENTRY z a b"},
      {"a percent line cancels the pin", "@comment{quorvel-lint skip}\n% why\n@m{z}@m{a}",
       "COMMENT_ENTRY JUNK a z"},
      {"a string cancels the pin", "@comment{quorvel-lint skip}@string{s=1}@m{z}@m{a}",
       "COMMENT_ENTRY STRING_ENTRY a z"},
      {"a format skip pins nothing", "@comment{quorvel-format skip}@m{z}@m{a}",
       "COMMENT_ENTRY a z"},
      {"crossref keeps the run",
       "@m{z}@m{y}@string{s=1}@m{b, Crossref = {a}}@m{a}@comment{x}@m{d}@m{c}",
       "y z STRING_ENTRY b a COMMENT_ENTRY c d"},
      {"xdata keeps the run", "@m{b, XData = {a}}@m{a}", "b a"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(entry_order(c.text), c.order) << c.name;
}

// The text must start with an entry whose fields all have values, because the node and the values
// are dereferenced unchecked. Names print as spelled in the source, while values print without
// their braces: `{x}` gives `x`.
std::string field_order(std::string_view text) {
  const Parse parse = bib::parse(text);
  EXPECT_TRUE(parse.errors.empty()) << text;
  std::string out;
  for (const tree::SyntaxNode& field :
       sort_fields(*parse.syntax().first_child(), BibFieldDb::builtin())) {
    if (!out.empty()) out += ' ';
    out += bib::syntax::Field::name_text(field).value_or("-") + "=" +
           bib::syntax::value_text(*bib::syntax::Field::value(field));
  }
  return out;
}

// In the article case `zzz` stands before `abc` in the input, but neither is declared, so they go
// last and by name. A repeated field moves as a group: `title=1 title=3` both pass `note`, in
// their input order.
TEST(BibSortFields, DeclaredThenByName) {
  const struct {
    const char* name;
    const char* text;
    const char* order;
  } cases[] = {
      {"article", "@article{k, note=1, title=2, author=3, year=4, zzz=5, abc=6}",
       "author=3 title=2 year=4 note=1 abc=6 zzz=5"},
      {"type in any case, names too", "@ARTICLE{k, Year=1, TITLE=2}", "TITLE=2 Year=1"},
      {"unknown type sorts by name", "@foo{k, b = 1, a = 2}", "a=2 b=1"},
      {"same field twice keeps its order", "@misc{k, title = 1, note = 2, title = 3}",
       "title=1 title=3 note=2"},
      {"aliases are not mapped", "@article{k, journal = J, journaltitle = T, address = A}",
       "journaltitle=T journal=J address=A"},
      {"first place of a repeated name", "@incollection{k, editor = E, author = A}",
       "author=A editor=E"},
      {"one field", "@misc{k, zz = 1}", "zz=1"},
      {"a name without a value", "@misc{k, title = {x}, a = b}", "title=x a=b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(field_order(c.text), c.order) << c.name;
}

// No verb is the answer both for a directive meant for formatting alone and for an entry that is
// not a comment, even when its text equals that of a valid directive.
TEST(BibCommentDirective, Verbs) {
  const struct {
    const char* text;
    std::optional<directives::DirectiveVerb> verb;
  } cases[] = {
      {"@comment{quorvel-lint skip}", directives::DirectiveVerb::Skip},
      {"@comment{% quorvel skip duplicate-key}", directives::DirectiveVerb::Skip},
      {"@comment(quorvel-lint off)", directives::DirectiveVerb::Off},
      {"@Comment{ quorvel on }", directives::DirectiveVerb::On},
      {"@comment{quorvel-ignore duplicate-key}", directives::DirectiveVerb::Skip},
      {"@comment{quorvel-ignore-file}", directives::DirectiveVerb::SkipFile},
      {"@comment{quorvel-format skip}", std::nullopt},
      {"@comment{quorvel-lint}", std::nullopt},
      {"@comment{anything}", std::nullopt},
      {"@misc{quorvel-lint skip}", std::nullopt},
  };
  for (const auto& c : cases) {
    const Parse parse = bib::parse(c.text);
    EXPECT_EQ(comment_directive(*parse.syntax().first_child()), c.verb) << c.text;
  }
}

} // namespace
} // namespace quorvel::bib::formatter
