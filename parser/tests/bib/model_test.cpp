/*
 * Parses short BibTeX texts and checks two layers on top of the tree. The accessor tests read
 * types, keys, fields and values straight from syntax nodes, while the model tests pass the whole
 * tree to Model::build and look at the entries, strings and macro uses it collects. In both, Parse
 * is kept in a local variable while its nodes are in use.
 */
#include "bib/parse.hpp"
#include "bib/semantic/model.hpp"
#include "syntax/bibtex/nodes.hpp"

#include <gtest/gtest.h>

namespace quorvel::bib {
namespace {

using semantic::Model;

// Dereferences the first child node without a check, so the text must start with an entry.
tree::SyntaxNode first_entry(const Parse& parse) {
  return *parse.syntax().first_child();
}

TEST(BibAccessors, EntryFieldsAndValues) {
  const Parse parse = bib::parse(
      "@Article{Key1, TITLE = { The   {Big}\n Book }, author = {}, editor = {Ed}, year = 2020}");
  const tree::SyntaxNode entry = first_entry(parse);
  EXPECT_EQ(syntax::Entry::type_name(entry), "Article");
  EXPECT_EQ(syntax::Entry::key(entry)->text, "Key1");
  // Offsets count bytes from the start of the text: "@Article{" takes 0 to 8, so the four bytes of
  // Key1 span 9 up to, but not including, 13.
  EXPECT_EQ(syntax::Entry::key(entry)->range, tree::TextRange(9, 13));
  // The outer braces go, the inner pair around Big stays, and each run of blanks and newlines
  // becomes one space.
  EXPECT_EQ(syntax::Entry::field_value(entry, "title"), "The {Big} Book");
  EXPECT_EQ(syntax::Entry::field_value(entry, "author"), std::nullopt); // empty
  EXPECT_EQ(syntax::Entry::field_value(entry, "year"), "2020");
  EXPECT_EQ(syntax::Entry::field_value(entry, "note"), std::nullopt);
  const auto field = syntax::Entry::first_field(entry);
  ASSERT_TRUE(field);
  EXPECT_EQ(syntax::Field::name_text(*field), "TITLE");
  EXPECT_TRUE(syntax::Field::cast(*field));
  EXPECT_FALSE(syntax::Field::cast(entry));
}

TEST(BibAccessors, PlainValueText) {
  const struct {
    const char* value;
    const char* text;
  } cases[] = {
      {"\"A\" # \" B\"", "A\" # \" B"},        // only the outer quotes go
      {"{A} # {B}", "A} # {B"},                // braces that do not belong together
      {"{ a \t\n b }", "a b"},                 // white space collapsed
      {"{\xe2\x80\x83x\xe2\x80\x83y}", "x y"}, // Unicode white space too
      {"\"\"", ""},
      {"jan", "jan"},
  };
  for (const auto& c : cases) {
    const Parse parse = bib::parse(std::string("@m{k, f = ") + c.value + "}");
    const auto field = syntax::Entry::first_field(first_entry(parse));
    EXPECT_EQ(syntax::value_text(*syntax::Field::value(*field)), c.text) << c.value;
  }
}

TEST(BibAccessors, FieldLookupStopsAtTheFirstFieldWithAValue) {
  // The bare title has no value and is passed over. Title = {} does have one, so the search ends
  // there and its empty text gives nullopt; Second is not reached.
  const Parse parse = bib::parse("@m{k, title, Title = {}, title = {Second}}");
  EXPECT_EQ(syntax::Entry::field_value(first_entry(parse), "title"), std::nullopt);
}

TEST(BibModel, EntriesKeysAndAuthors) {
  const Parse parse = bib::parse("@misc{A1, title = {x}}\n"
                                 "@BOOK{a1, title = {y}, author = {Au}}\n"
                                 "@article{k, author = {}, editor = {Ed}}\n"
                                 "@misc{title = {no key}}\n"
                                 "@comment{@misc{c}}\n"
                                 "@{x}");
  const Model model = Model::build(parse.syntax());
  // Three of the six blocks become entries. The one without a key, the @comment with an entry
  // inside it and the one without a type are left out.
  ASSERT_EQ(model.entries.size(), 3u);
  EXPECT_EQ(model.entries[0].key, "A1");
  // Only the later of two equal keys is marked, so A1 stays unmarked and a1 in the next entry is
  // the duplicate.
  EXPECT_FALSE(model.entries[0].duplicate);
  EXPECT_EQ(model.entries[0].title, "x");
  EXPECT_EQ(model.entries[0].author, std::nullopt);
  // The range ends after the closing brace, at byte 22, and leaves out the newline.
  EXPECT_EQ(model.entries[0].range, tree::TextRange(0, 22));
  EXPECT_EQ(model.entries[1].entry_type, "book");
  EXPECT_TRUE(model.entries[1].duplicate);
  EXPECT_EQ(model.entries[1].author, "Au");
  // An empty author counts as absent, so the editor takes its place.
  EXPECT_EQ(model.entries[2].author, "Ed");
  EXPECT_FALSE(model.entries[2].duplicate);
}

TEST(BibModel, DuplicateKeysCompareUnicodeLowerCase) {
  const Parse parse = bib::parse("@m{ΣΑΣ}\n@m{σας}\n@m{Straße}\n@m{STRASSE}");
  // ΣΑΣ lower-cases to σας, with the final form of sigma at the end, and so equals the second key.
  // Straße becomes straße but STRASSE becomes strasse, so these two stay different.
  const Model model = Model::build(parse.syntax());
  ASSERT_EQ(model.entries.size(), 4u);
  EXPECT_TRUE(model.entries[1].duplicate);  // final sigma on both sides
  EXPECT_FALSE(model.entries[3].duplicate); // lower-casing is no case folding
}

TEST(BibModel, StringsAndMacroUses) {
  const Parse parse = bib::parse("@misc{k, publisher = PUB # { x } # undefined, month = Jan, "
                                 "year = 2020, note = {inner}}\n"
                                 "@String{Pub = \"P\"}\n"
                                 "@string{other = pub # later}\n"
                                 "@preamble{\"a\" # inpreamble}\n"
                                 "@misc{publisher = nokey}");
  const Model model = Model::build(parse.syntax());
  ASSERT_EQ(model.strings.size(), 2u);
  EXPECT_EQ(model.strings[0].name, "pub");
  EXPECT_EQ(model.strings[1].name, "other");
  std::vector<std::pair<std::string, bool>> uses;
  for (const auto& use : model.macro_uses)
    uses.emplace_back(use.name, use.defined);
  // Uses come in text order with lower-cased names. PUB is defined although its @String follows
  // later, and jan is defined without any @string. The number 2020, the braced inner and the name
  // in @preamble give no use, whereas the entry without a key still gives nokey.
  const std::vector<std::pair<std::string, bool>> expected = {
      {"pub", true}, {"undefined", false}, {"jan", true},
      {"pub", true}, {"later", false},     {"nokey", false}};
  EXPECT_EQ(uses, expected);
  const auto usage = model.string_usage();
  EXPECT_TRUE(usage.used.contains("pub"));
  // other is defined, but no value refers to it.
  EXPECT_FALSE(usage.used.contains("other"));
  EXPECT_FALSE(usage.used.contains("inpreamble"));
}

} // namespace
} // namespace quorvel::bib
