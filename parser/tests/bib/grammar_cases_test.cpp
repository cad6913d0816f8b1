/*
 * Checks the BibTeX parser against tables of short texts. Each test fills a local array of cases
 * and hands it to check_all, which parses a text once and compares three results: the rendered
 * tree, the rendered errors and the text read back from the tree. The last check applies to broken
 * input too, so error recovery may move tokens into FIELD or JUNK but may not lose one. Cases
 * share no state, so their order carries no meaning.
 */
#include "bib_support.hpp"

#include <gtest/gtest.h>

// The BibTeX grammar on short texts: each case gives the tree (notation in bib_support.hpp) and
// the errors as `message@start..end`.
namespace quorvel::bib {
namespace {

// The root's kind is not written, which is why empty text expects an empty tree. A plain space in
// the tree string separates elements; one token of two blanks shows as `␣␣`, and a tab stays a
// tab. Error offsets count bytes from 0, with the end excluded.
struct Case {
  const char* name;
  const char* text;
  const char* tree;
  const char* errors;
};

template <std::size_t N>
void check_all(const Case (&cases)[N]) {
  // The array is taken by reference, so N is deduced and a new row needs no count. EXPECT lets the
  // remaining rows run after a mismatch, and the name tells which row failed.
  for (const Case& c : cases) {
    const Parse parse = bib::parse(c.text);
    EXPECT_EQ(testing::render(*parse.green), c.tree) << c.name;
    EXPECT_EQ(testing::render_errors(parse), c.errors) << c.name;
    // The rendered tree contains added separators and markers, so only this comparison shows that
    // the source survived byte for byte.
    EXPECT_EQ(parse.green->text(), c.text) << c.name;
  }
}

// The first word after the delimiter is a KEY unless `=` follows it: `@misc{title = {x}}` has no
// key, while `@misc{key title = {x}}` has one and needs no comma after it. Between fields a
// missing comma is reported, yet the next field is still parsed. The closing delimiter must match
// the opening one, so `}` in a parenthesised entry becomes a bad FIELD and `)` still closes the
// entry.
TEST(BibGrammar, Entries) {
  // In `@misc{k, {x}}` the `{` at 9 cannot name a field and is wrapped in a FIELD of its own. Then
  // x is taken as a name, the `}` at 11 stands where `=` should be and closes the entry, and the
  // last `}` is left as JUNK. An `@` where a value should start, as in `@a{k, t = @b{c}}`, ends
  // the open entry with two errors at 10..11, and the new entry is parsed normally.
  const Case cases[] = {
      {"empty", "", "", ""},
      {"blank", " \n\t", "␣ ⏎ \t", ""},
      {"full entry", "@article{key, title = {A {B} C}, year = 2020}",
       "ENTRY(@ ENTRY_TYPE(article) { KEY(key) , ␣ FIELD(FIELD_NAME(title) ␣ = ␣ "
       "VALUE(BRACE_GROUP({ A ␣ BRACE_GROUP({ B }) ␣ C }))) , ␣ FIELD(FIELD_NAME(year) ␣ = ␣ "
       "VALUE(LITERAL(2020))) })",
       ""},
      {"parentheses", "@book(k,a=1)",
       "ENTRY(@ ENTRY_TYPE(book) ( KEY(k) , FIELD(FIELD_NAME(a) = VALUE(LITERAL(1))) ))", ""},
      {"trivia around the type", "@ % c\n misc {k}",
       "ENTRY(@ ␣ COMMENT(% ␣ c) ⏎ ␣ ENTRY_TYPE(misc) ␣ { KEY(k) })", ""},
      {"no comma after the key", "@misc{key title = {x}}",
       "ENTRY(@ ENTRY_TYPE(misc) { KEY(key) ␣ FIELD(FIELD_NAME(title) ␣ = ␣ VALUE(BRACE_GROUP({ "
       "x }))) })",
       ""},
      {"no key", "@misc{title = {x}}",
       "ENTRY(@ ENTRY_TYPE(misc) { FIELD(FIELD_NAME(title) ␣ = ␣ VALUE(BRACE_GROUP({ x }))) })",
       ""},
      {"comma instead of key", "@misc{, title = {x}}",
       "ENTRY(@ ENTRY_TYPE(misc) { , ␣ FIELD(FIELD_NAME(title) ␣ = ␣ VALUE(BRACE_GROUP({ x }))) "
       "})",
       ""},
      {"numeric key and trailing commas", "@misc{2020,,a=b,}",
       "ENTRY(@ ENTRY_TYPE(misc) { KEY(2020) , , FIELD(FIELD_NAME(a) = VALUE(LITERAL(b))) , })",
       ""},
      {"missing comma between fields", "@misc{a = {x} b = {y}}",
       "ENTRY(@ ENTRY_TYPE(misc) { FIELD(FIELD_NAME(a) ␣ = ␣ VALUE(BRACE_GROUP({ x }))) ␣ "
       "FIELD(FIELD_NAME(b) ␣ = ␣ VALUE(BRACE_GROUP({ y }))) })",
       "expected `,` between fields@14..15"},
      {"two words without =", "@misc{k, title = foo bar}",
       "ENTRY(@ ENTRY_TYPE(misc) { KEY(k) , ␣ FIELD(FIELD_NAME(title) ␣ = ␣ VALUE(LITERAL(foo))) "
       "␣ FIELD(FIELD_NAME(bar)) })",
       "expected `,` between fields@21..24; expected `=` after the field name@24..25"},
      {"stray token as a field", "@misc{k, {x}}",
       "ENTRY(@ ENTRY_TYPE(misc) { KEY(k) , ␣ FIELD({) FIELD(FIELD_NAME(x)) }) JUNK(})",
       "expected a field name@9..10; expected `=` after the field name@11..12"},
      {"brace in a parenthesised entry", "@misc(k, a = 1})",
       "ENTRY(@ ENTRY_TYPE(misc) ( KEY(k) , ␣ FIELD(FIELD_NAME(a) ␣ = ␣ VALUE(LITERAL(1))) "
       "FIELD(}) ))",
       "expected `,` between fields@14..15; expected a field name@14..15"},
      {"entry type missing", "@123{x}", "ENTRY(@) JUNK(123 { x })",
       "expected an entry type after `@`@1..4"},
      {"file ends at @", "x @", "JUNK(x ␣) ENTRY(@)", "expected an entry type after `@`@3..3"},
      {"opening delimiter missing", "@misc k}", "ENTRY(@ ENTRY_TYPE(misc) ␣) JUNK(k })",
       "expected `{` or `(` after the entry type@6..7"},
      {"unterminated brace in a value", "@article{key, title = {x",
       "ENTRY(@ ENTRY_TYPE(article) { KEY(key) , ␣ FIELD(FIELD_NAME(title) ␣ = ␣ "
       "VALUE(BRACE_GROUP({ x))))",
       "unterminated `{`@24..24; unterminated entry@24..24"},
      {"new entry inside a field", "@a{k, t = @b{c}}",
       "ENTRY(@ ENTRY_TYPE(a) { KEY(k) , ␣ FIELD(FIELD_NAME(t) ␣ = ␣ VALUE())) ENTRY(@ "
       "ENTRY_TYPE(b) { KEY(c) }) JUNK(})",
       "expected a value@10..11; unterminated entry@10..11"},
      {"unterminated entry", "@misc{k, a = 1",
       "ENTRY(@ ENTRY_TYPE(misc) { KEY(k) , ␣ FIELD(FIELD_NAME(a) ␣ = ␣ VALUE(LITERAL(1))))",
       "unterminated entry@14..14"},
  };
  // Errors at the end of input have an empty range at the text's length, the inner construct
  // first: the 24 bytes of `@article{key, title = {x` give the brace and then the entry, both at
  // 24..24.
  check_all(cases);
}

// A `#` with nothing after it is accepted, but one with nothing before it reports a missing value.
// Blanks after a dangling `#` stay inside VALUE. Braces hide quotes, so a `"` in a group does not
// end the quoted string around it. Inside braces `%` and `@` are plain tokens; between the parts
// of a value `%` starts a COMMENT that runs to the line's end.
TEST(BibGrammar, Values) {
  // Offsets count the characters after C++ unescaping. The unterminated quote case is 13 bytes
  // long; its `}` falls inside the open string, so both the quote and the entry are reported at
  // 13..13.
  const Case cases[] = {
      {"concatenation", "@m{k, n = \"a\" # x # {b}}",
       "ENTRY(@ ENTRY_TYPE(m) { KEY(k) , ␣ FIELD(FIELD_NAME(n) ␣ = ␣ VALUE(QUOTED(\" a \") ␣ # ␣ "
       "LITERAL(x) ␣ # ␣ BRACE_GROUP({ b }))) })",
       ""},
      {"dangling # before the closing brace", "@m{k, note = a # }",
       "ENTRY(@ ENTRY_TYPE(m) { KEY(k) , ␣ FIELD(FIELD_NAME(note) ␣ = ␣ VALUE(LITERAL(a) ␣ # ␣)) "
       "})",
       ""},
      {"# without a first part", "@m{k, note = # b}",
       "ENTRY(@ ENTRY_TYPE(m) { KEY(k) , ␣ FIELD(FIELD_NAME(note) ␣ = ␣ VALUE(# ␣ LITERAL(b))) })",
       "expected a value@13..14"},
      {"value missing at the end", "@m{k, a =",
       "ENTRY(@ ENTRY_TYPE(m) { KEY(k) , ␣ "
       "FIELD(FIELD_NAME(a) ␣ = VALUE()))",
       "expected a value@9..9; unterminated entry@9..9"},
      {"quote inside braces", "@m{k, t = \"a {\"} b\"}",
       "ENTRY(@ ENTRY_TYPE(m) { KEY(k) , ␣ FIELD(FIELD_NAME(t) ␣ = ␣ VALUE(QUOTED(\" a ␣ "
       "BRACE_GROUP({ \" }) ␣ b \"))) })",
       ""},
      {"unterminated quote", "@m{k, t = \"a}",
       "ENTRY(@ ENTRY_TYPE(m) { KEY(k) , ␣ FIELD(FIELD_NAME(t) ␣ = ␣ VALUE(QUOTED(\" a }))))",
       "unterminated `\"`@13..13; unterminated entry@13..13"},
      {"raw tokens in braces", "@m{k, t = {@x %y\n\"z\"}}",
       "ENTRY(@ ENTRY_TYPE(m) { KEY(k) , ␣ FIELD(FIELD_NAME(t) ␣ = ␣ VALUE(BRACE_GROUP({ @ x ␣ "
       "% y ⏎ \" z \" }))) })",
       ""},
      {"comment inside an entry", "@m{k, % c {\nt = 1}",
       "ENTRY(@ ENTRY_TYPE(m) { KEY(k) , ␣ COMMENT(% ␣ c ␣ {) ⏎ FIELD(FIELD_NAME(t) ␣ = ␣ "
       "VALUE(LITERAL(1))) })",
       ""},
      {"comment around #", "@m{k, t = a % c\n # b}",
       "ENTRY(@ ENTRY_TYPE(m) { KEY(k) , ␣ FIELD(FIELD_NAME(t) ␣ = ␣ VALUE(LITERAL(a) ␣ "
       "COMMENT(% ␣ c) ⏎ ␣ # ␣ LITERAL(b))) })",
       ""},
  };
  check_all(cases);
}

// The entry type is matched without regard to case, and the tree keeps the spelling of the source.
// A @string holds at most one definition: in the case with two, the comma at 15 stands where the
// closing delimiter should be, so the entry ends there and the rest is JUNK up to the next `@`.
TEST(BibGrammar, SpecialEntriesAndJunk) {
  // In @comment braces nest, but in the parenthesised form the first `)` ends the entry, which
  // leaves `b )` as JUNK. A missing delimiter is an error for @string and none for @comment. The
  // blank after the type also lands differently: inside STRING_ENTRY, but outside COMMENT_ENTRY.
  const Case cases[] = {
      {"string", "@STRING{x = \"y\"}",
       "STRING_ENTRY(@ ENTRY_TYPE(STRING) { FIELD(FIELD_NAME(x) ␣ = ␣ VALUE(QUOTED(\" y \"))) })",
       ""},
      {"string in parentheses", "@String(x = \"y\")",
       "STRING_ENTRY(@ ENTRY_TYPE(String) ( FIELD(FIELD_NAME(x) ␣ = ␣ VALUE(QUOTED(\" y \"))) ))",
       ""},
      {"string with two definitions", "@string{a = \"x\", b = \"y\"}\n@misc{k}",
       "STRING_ENTRY(@ ENTRY_TYPE(string) { FIELD(FIELD_NAME(a) ␣ = ␣ VALUE(QUOTED(\" x \")))) "
       "JUNK(, ␣ b ␣ = ␣ \" y \" } ⏎) ENTRY(@ ENTRY_TYPE(misc) { KEY(k) })",
       "expected the closing delimiter@15..16"},
      {"empty string", "@string{}", "STRING_ENTRY(@ ENTRY_TYPE(string) { })", ""},
      {"string without a name", "@string{= 1}",
       "STRING_ENTRY(@ ENTRY_TYPE(string) {) JUNK(= ␣ 1 })",
       "expected `name = value` in @string@8..9; expected the closing delimiter@8..9"},
      {"unterminated string", "@string{a = 1",
       "STRING_ENTRY(@ ENTRY_TYPE(string) { FIELD(FIELD_NAME(a) ␣ = ␣ VALUE(LITERAL(1))))",
       "unterminated entry@13..13"},
      {"preamble", "@preamble{ \"\\x\" # {y} }",
       "PREAMBLE_ENTRY(@ ENTRY_TYPE(preamble) { ␣ VALUE(QUOTED(\" \\x \") ␣ # ␣ BRACE_GROUP({ y "
       "})) ␣ })",
       ""},
      {"empty preamble", "@PREAMBLE()", "PREAMBLE_ENTRY(@ ENTRY_TYPE(PREAMBLE) ( ))", ""},
      {"comment", "@comment{a {b} c}",
       "COMMENT_ENTRY(@ ENTRY_TYPE(comment) { a ␣ BRACE_GROUP({ b }) ␣ c })", ""},
      {"comment in parentheses", "@comment(a)b)",
       "COMMENT_ENTRY(@ ENTRY_TYPE(comment) ( a )) "
       "JUNK(b ))",
       ""},
      {"comment with raw tokens", "@Comment{% x @y \"}",
       "COMMENT_ENTRY(@ ENTRY_TYPE(Comment) { % ␣ x ␣ @ y ␣ \" })", ""},
      {"unterminated comment", "@comment{a", "COMMENT_ENTRY(@ ENTRY_TYPE(comment) { a)",
       "unterminated @comment@10..10"},
      // BibTeX skips what follows `@comment` up to the next `@`, with or without a delimiter.
      {"comment without delimiter", "@comment a}\n@misc{k}",
       "COMMENT_ENTRY(@ ENTRY_TYPE(comment)) ␣ JUNK(a } ⏎) ENTRY(@ ENTRY_TYPE(misc) { KEY(k) })",
       ""},
      {"comment at the end", "@Comment", "COMMENT_ENTRY(@ ENTRY_TYPE(Comment))", ""},
      {"string without delimiter", "@string x", "STRING_ENTRY(@ ENTRY_TYPE(string) ␣) JUNK(x)",
       "expected `{` or `(` after the entry type@8..9"},
      {"percent line before an entry", "% c\n@misc{k}",
       "JUNK(% ␣ c ⏎) ENTRY(@ ENTRY_TYPE(misc) { KEY(k) })", ""},
      // An entry on a line that starts with `%` is commented out; an `@` later on a junk line
      // that starts otherwise still starts an entry.
      {"commented-out entry", "%@misc{a,\n  % t = {x},\n%}\n@misc{b}",
       "JUNK(% @ misc { a , ⏎ ␣␣ % ␣ t ␣ = ␣ { x } , ⏎ % } ⏎) ENTRY(@ ENTRY_TYPE(misc) { KEY(b) "
       "})",
       ""},
      {"percent later on a junk line", "x % @misc{a}",
       "JUNK(x ␣ % ␣) ENTRY(@ ENTRY_TYPE(misc) { KEY(a) })", ""},
      {"junk between entries", "@misc{a}\ntext here\n@misc{b}",
       "ENTRY(@ ENTRY_TYPE(misc) { KEY(a) }) ⏎ JUNK(text ␣ here ⏎) ENTRY(@ ENTRY_TYPE(misc) { "
       "KEY(b) })",
       ""},
  };
  // Where junk follows an entry, the line break between them stands directly under the root. JUNK
  // starts at the first other token and then takes in later breaks up to the next entry.
  check_all(cases);
}

} // namespace
} // namespace quorvel::bib
