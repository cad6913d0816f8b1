/*
 * Each test writes a BibTeX text with a "|" where the cursor stands, takes the bar out and asks
 * what can be completed at that byte offset. The context tests parse the text first and look at
 * the kind of position and the typed prefix; the item tests hand over the plain text and look at
 * the labels offered. Together they fix how the place in an entry picks entry types, field names
 * or values, and how the prefix and the fields already present narrow the list.
 */
#include "bib/parse.hpp"
#include "lsp/bib_completion.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

// Splits a marked text into the plain text and the byte offset of its first "|": "@art|" becomes
// "@art" and 4. The bar must be there, because erasing at npos throws.
std::pair<std::string, std::size_t> unmark(std::string_view marked) {
  std::string text(marked);
  const std::size_t offset = text.find('|');
  text.erase(offset, 1);
  return {text, offset};
}

// The parse stays in a local while the context is computed, since the syntax is taken from it.
BibCompletionContext context_at(std::string_view marked) {
  const auto [text, offset] = unmark(marked);
  const bib::Parse parse = bib::parse(text);
  return bib_completion_context(parse.syntax(), offset);
}

// Labels keep the order in which the items came, so callers can also check the sorting.
std::vector<std::string> labels_at(std::string_view marked) {
  const auto [text, offset] = unmark(marked);
  std::vector<std::string> labels;
  for (const CompletionItem& item : bib_completion(text, offset))
    labels.push_back(item.label);
  return labels;
}

bool contains(const std::vector<std::string>& labels, std::string_view label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Bare words after "=" are completed as values, while text inside braces or quotes is not. A
// prefix is the part before the cursor only. A comment between the comma and the cursor gives no
// field names, though a plain line break does.
TEST(BibCompletion, Contexts) {
  const struct {
    const char* text;
    BibContextKind kind;
    const char* prefix;
  } cases[] = {
      {"@|", BibContextKind::EntryType, ""},
      {"@art|", BibContextKind::EntryType, "art"},
      {"@article{k, ti|", BibContextKind::FieldName, "ti"},
      {"@article{k,\n  author = {A},\n  |\n}", BibContextKind::FieldName, ""},
      {"@article{k, month = |}", BibContextKind::Value, ""},
      {"@article{k, month = ja|}", BibContextKind::Value, "ja"},
      {"@article{k, title = {Fo|o}}", BibContextKind::None, ""},
      {"@article{k, title = \"Fo|o\"}", BibContextKind::None, ""},
      {"@article{ke|y, title = {x}}", BibContextKind::None, ""},
      {"@article{k, % note\n |}", BibContextKind::None, ""},
      {"@string{k, |}", BibContextKind::None, ""}, // a comma outside an `@entry` gives no fields
      {"outside | entries", BibContextKind::None, ""},
      {"|", BibContextKind::None, ""},
  };
  for (const auto& c : cases) {
    const BibCompletionContext context = context_at(c.text);
    EXPECT_EQ(context.kind, c.kind) << c.text;
    EXPECT_EQ(context.prefix, c.prefix) << c.text;
  }
}

TEST(BibCompletion, FieldContextKnowsTheEntry) {
  const BibCompletionContext context = context_at("@Article{k, Author = {A}, ti|, year = 1}");
  // The type and the field names come back in lower case, whatever the text uses. "year" stands
  // after the cursor and still counts as present, while the half-typed "ti" is left out.
  EXPECT_EQ(context.entry_type, "article");
  EXPECT_EQ(context.field_names, (std::vector<std::string>{"author", "year"}));
}

TEST(BibCompletion, EntryTypesAfterTheAtSign) {
  const std::vector<std::string> labels = labels_at("@|");
  EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end()));
  // The commands that are not entries are offered in the same list as the entry types.
  for (const char* name : {"article", "book", "comment", "preamble", "string"})
    EXPECT_TRUE(contains(labels, name)) << name;
  // The "@" is already in the text, so a label that repeated it would double it.
  for (const std::string& label : labels)
    EXPECT_FALSE(label.starts_with("@"));
  // The typed prefix is lower-cased first.
  const std::vector<std::string> capitals = labels_at("@Art|");
  EXPECT_TRUE(contains(capitals, "article"));
  for (const std::string& label : capitals)
    EXPECT_TRUE(label.starts_with("art")) << label;
}

// Fields the entry has are matched without regard to case: AUTHOR and Title in the text remove
// "author" and "title" from the list.
TEST(BibCompletion, FieldNamesLeaveOutThoseTheEntryHas) {
  const std::vector<std::string> labels =
      labels_at("@article{k,\n  AUTHOR = {A},\n  Title = {T},\n  |\n}");
  EXPECT_TRUE(contains(labels, "journal"));
  EXPECT_TRUE(contains(labels, "year"));
  EXPECT_FALSE(contains(labels, "author"));
  EXPECT_FALSE(contains(labels, "title"));
  // The predicate finds a neighbouring pair that is not strictly ascending, so reaching the end
  // shows that the list is sorted and has no duplicates.
  EXPECT_TRUE(std::adjacent_find(labels.begin(), labels.end(),
                                 [](auto& a, auto& b) { return !(a < b); }) == labels.end());

  // The field being typed does not count as present.
  EXPECT_TRUE(contains(labels_at("@article{k, title = {T}, auth|}"), "author"));
  // The same holds when the field under the cursor already has its value.
  EXPECT_TRUE(contains(labels_at("@article{k, auth| = {A}}"), "author"));
}

// A type without a field list of its own must not leave the user with nothing, so it gets a wider
// choice than "article" does.
TEST(BibCompletion, UnknownEntryTypeOffersEveryField) {
  const std::vector<std::string> unknown = labels_at("@whatever{k, |}");
  const std::vector<std::string> article = labels_at("@article{k, |}");
  EXPECT_GT(unknown.size(), article.size());
  EXPECT_TRUE(contains(unknown, "journal"));
  EXPECT_TRUE(contains(unknown, "publisher"));
}

TEST(BibCompletion, ValuesAreMacrosAndMonths) {
  const std::vector<std::string> labels =
      labels_at("@string{acm = {ACM}}\n@string{ieee = {IEEE}}\n@article{k, month = |}");
  // Two @string names and twelve month abbreviations make 14.
  EXPECT_EQ(labels.size(), 14u);
  EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end()));
  for (const char* name : {"acm", "ieee", "jan", "dec"})
    EXPECT_TRUE(contains(labels, name)) << name;
  // The order is by spelling, not by calendar, so "jul" comes before "jun".
  EXPECT_EQ(labels_at("@article{k, month = j|}"), (std::vector<std::string>{"jan", "jul", "jun"}));
  // Macro names are case-insensitive in BibTeX: one defined in capitals is found by its
  // lower-case form.
  EXPECT_EQ(labels_at("@string{ACM = {x}}\n@article{k, publisher = AC|}"),
            (std::vector<std::string>{"acm"}));
}

TEST(BibCompletion, ItemsHaveALabelAndAKindOnly) {
  const auto [text, offset] = unmark("@article{k, month = |}");
  for (const CompletionItem& item : bib_completion(text, offset)) {
    EXPECT_EQ(item.kind, item_kind::kConstant);
    // Comparing with an item built from just the label and the kind catches other members that get
    // filled in.
    EXPECT_EQ(item, (item_of(item.label, item_kind::kConstant)));
  }
  const auto [types, at] = unmark("@|");
  // One item stands for the whole list here, and front() needs that list to be non-empty.
  EXPECT_EQ(bib_completion(types, at).front().kind, item_kind::kStruct);
  const auto [fields, there] = unmark("@article{k, |}");
  EXPECT_EQ(bib_completion(fields, there).front().kind, item_kind::kField);
}

} // namespace
} // namespace quorvel::lsp
