/*
 * Tests the built-in BibTeX field database and the reader that loads such a database from JSON
 * text. The built-in data is checked for its counts and for references between its tables, then
 * through lookups by entry type, field and alias. The reader is given small documents, both broken
 * and good, and the last test checks the key folding by itself. Two helpers turn lists and
 * requirements into plain strings so that expectations can be written as literals.
 */
#include "bib/semantic/field_db.hpp"

#include <gtest/gtest.h>
#include <set>

namespace quorvel::bib {
namespace {

// The iterator pair builds a new std::string from each element, so the result does not refer to
// the database's storage.
std::vector<std::string> names(const std::vector<tree::CompactString>& list) {
  return {list.begin(), list.end()};
}

// A requirement written as "a" or "a|b|c" (alternatives).
std::vector<std::string> requirements(const BibEntryType& type) {
  std::vector<std::string> out;
  for (const BibRequirement& r : type.required) {
    std::string text;
    for (const auto& name : r.names)
      text += (text.empty() ? "" : "|") + name.str();
    // A list of alternatives holding one name would look like a plain requirement, so it gets a
    // trailing bar: "a|" against "a".
    if (r.alternatives && r.names.size() == 1) text += "|";
    out.push_back(text);
  }
  return out;
}

TEST(BibFieldDb, CountsAndCategories) {
  const BibFieldDb& db = BibFieldDb::builtin();
  // Equal addresses show that repeated calls return one shared object and not a fresh copy.
  EXPECT_EQ(&db, &BibFieldDb::builtin());
  EXPECT_EQ(db.entry_types().size(), 54u);
  EXPECT_EQ(db.fields().size(), 192u);
  EXPECT_EQ(db.aliases().size(), 8u);
  // The category's numeric value is the index, so the enumerators must stay within 0 to 3 and in
  // the order checked below. The four counts add up to the total: 19 + 50 + 8 + 115 = 192.
  std::size_t per_category[4] = {};
  for (const auto& [name, def] : db.fields())
    ++per_category[static_cast<int>(def.category)];
  EXPECT_EQ(per_category[0], 19u);  // name
  EXPECT_EQ(per_category[1], 50u);  // date
  EXPECT_EQ(per_category[2], 8u);   // verbatim
  EXPECT_EQ(per_category[3], 115u); // literal
  // Every name the entry types and aliases use is a known field.
  for (const auto& [type_name, type] : db.entry_types()) {
    for (const auto& r : type.required)
      for (const auto& name : r.names)
        EXPECT_TRUE(db.field(name)) << type_name.str() << ": " << name.str();
    for (const auto& name : type.optional)
      EXPECT_TRUE(db.field(name)) << type_name.str() << ": " << name.str();
  }
  // An alias must be a field in its own right, as well as the name it leads to.
  for (const auto& [alias, canonical] : db.aliases()) {
    EXPECT_TRUE(db.field(alias));
    EXPECT_TRUE(db.field(canonical));
  }
}

TEST(BibFieldDb, EntryTypes) {
  const BibFieldDb& db = BibFieldDb::builtin();
  const BibEntryType* article = db.entry_type("Article");
  // Stops the test on a null pointer, because the lines below dereference it.
  ASSERT_TRUE(article);
  // Lookup ignores case, so both spellings must reach the same record, not just equal ones.
  EXPECT_EQ(article, db.entry_type("ARTICLE"));
  EXPECT_EQ(requirements(*article),
            (std::vector<std::string>{"author", "title", "journaltitle", "date|year"}));
  EXPECT_EQ(names(article->optional).front(), "journal");
  EXPECT_EQ(requirements(*db.entry_type("online")),
            (std::vector<std::string>{"title", "date|year", "url|doi|eprint"}));
  EXPECT_EQ(requirements(*db.entry_type("booklet")).front(), "author|editor");
  const BibEntryType* artwork = db.entry_type("artwork");
  ASSERT_TRUE(artwork);
  EXPECT_TRUE(artwork->required.empty());
  EXPECT_TRUE(artwork->optional.empty());
  // `incollection` lists `editor` among both its required and optional fields.
  const BibEntryType* incollection = db.entry_type("incollection");
  EXPECT_EQ(requirements(*incollection)[1], "editor");
  EXPECT_EQ(names(incollection->optional).front(), "editor");
  // An unknown type gives a null pointer, unlike artwork above, which is known but has two empty
  // lists.
  EXPECT_EQ(db.entry_type("foo"), nullptr);
}

TEST(BibFieldDb, FieldsAndAliases) {
  const BibFieldDb& db = BibFieldDb::builtin();
  const struct {
    const char* name;
    BibFieldCategory category;
    bool known;
    const char* canonical;
  } cases[] = {
      {"Author", BibFieldCategory::Name, true, "author"},
      {"sortname", BibFieldCategory::Name, true, "sortname"},
      {"doi", BibFieldCategory::Verbatim, true, "doi"},
      {"urlendtimezone", BibFieldCategory::Date, true, "urlendtimezone"},
      {"Journal", BibFieldCategory::Literal, true, "journaltitle"},
      {"journaltitle", BibFieldCategory::Literal, true, "journaltitle"},
      {"Title", BibFieldCategory::Literal, true, "title"},
      {"Year", BibFieldCategory::Date, true, "year"},
      {"pdf", BibFieldCategory::Verbatim, true, "file"},
      {"foo", BibFieldCategory::Literal, false, "foo"},
      {"ÉDITION", BibFieldCategory::Literal, false, "édition"},
  };
  // An unknown field still gets a category, Literal, so only the field() lookup tells "foo" from a
  // real literal field such as "Title". canonical_field follows aliases ("pdf" gives "file") and
  // otherwise returns the name in lower case, beyond ASCII too.
  for (const auto& c : cases) {
    EXPECT_EQ(db.field_category(c.name), c.category) << c.name;
    EXPECT_EQ(db.field(c.name) != nullptr, c.known) << c.name;
    EXPECT_EQ(db.canonical_field(c.name), c.canonical) << c.name;
  }
}

TEST(BibFieldDocument, ReaderErrors) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"[]", "invalid type: sequence, expected struct RawDb"},
      {R"({"fields": {"a": {}}})", "missing field `category` (struct RawField at fields.a)"},
      {R"({"fields": {"a": {"category": "names"}}})",
       "unknown variant `names`, expected one of `name`, `date`, `verbatim`, `literal` (enum "
       "RawCategory at fields.a.category)"},
      {R"({"entries": {"x": {"required": [1]}}})",
       "data did not match any variant of untagged enum RawRequired at entries.x"},
      {R"({"aliases": {}, "aliases": {}})", "duplicate field `aliases`"},
  };
  // Messages are compared whole, including the path to the faulty value, so a change of wording
  // breaks these cases. A failed read must also leave db empty.
  for (const auto& c : cases) {
    const auto document = signature::read_field_document(c.text);
    EXPECT_FALSE(document.db) << c.text;
    EXPECT_EQ(document.error, c.error) << c.text;
  }
  // Comment keys and unknown keys of the records are ignored; names are lower-cased at load.
  const auto document = signature::read_field_document(
      R"({"_comment": 1, "entries": {"X": {"required": [["A", "b"]], "extra": 2}},
          "fields": {"ΟΔΟΣ": {"category": "name", "x": true}}, "aliases": {"P": "Q"}})");
  ASSERT_TRUE(document.db) << document.error;
  // The inner array ["A", "b"] is one requirement with two alternatives; two separate requirements
  // would give two strings.
  EXPECT_EQ(requirements(*document.db->entry_type("x")), std::vector<std::string>{"a|b"});
  EXPECT_EQ(document.db->fields().begin()->first, "οδος");
  EXPECT_EQ(document.db->canonical_field("p"), "q");
}

TEST(BibFieldDb, LowerKey) {
  // These need the full mapping: a one-for-one mapping would end the Greek word in σ and could not
  // turn U+0130 into two code points.
  EXPECT_EQ(signature::lower_key("JournalTitle"), "journaltitle");
  EXPECT_EQ(signature::lower_key("ΟΔΟΣ"), "οδος");
  EXPECT_EQ(signature::lower_key("\u0130"), "i\u0307");
}

} // namespace
} // namespace quorvel::bib
