// completionItem/resolve and the resolve data that completion items carry.
#include "hover_fixture.hpp"
#include "lsp/completion_resolve.hpp"
#include "lsp/completion_resolve_data.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using Data = CompletionResolveData;

// The last path holds a non-ASCII letter in valid UTF-8, which must survive the trip unchanged.
TEST(CompletionResolveData, RoundTripsEachKind) {
  const Data cases[] = {
      Data{Data::Citation{"/p/main.tex", "knuth84"}},
      Data{Data::Command{"section", "/p/main.tex"}},
      Data{Data::Environment{"figure", "/p/ch\xC3\xA4p.tex"}},
  };
  for (const Data& data : cases) {
    const std::optional<Json> value = data.to_value();
    ASSERT_TRUE(value);
    const auto back = Data::deserialize(*value);
    // A failed read carries an error, which is printed with the value to show why it was refused.
    ASSERT_TRUE(back) << *value << back.error();
    EXPECT_EQ(*back, data) << *value;
  }
  EXPECT_EQ(*(Data{Data::Citation{"/p/main.tex", "k"}}.to_value()),
            Json::parse(R"({"kind": "Citation", "lint_path": "/p/main.tex", "key": "k"})"));
  EXPECT_EQ(*(Data{Data::Command{"x", "/p/a.tex"}}.to_value()),
            Json::parse(R"({"kind": "Command", "name": "x", "file": "/p/a.tex"})"));
}

// No payload is better than one that names a different file, so writing gives nothing here.
TEST(CompletionResolveData, PathsThatAreNotUtf8CannotBeWritten) {
  EXPECT_FALSE((Data{Data::Command{"x", "/p/\xFF.tex"}}.to_value()));
  EXPECT_FALSE((Data{Data::Citation{"/p/\xC3.tex", "k"}}.to_value()));
}

// A missing member, a member of the wrong type and an unknown kind such as "Label" are all
// refused, as are values that are not objects.
TEST(CompletionResolveData, ReadsOnlyItsOwnForm) {
  const char* rejected[] = {
      R"({"kind": "citation", "lint_path": "/p/a.tex", "key": "k"})", // kinds compare exactly
      R"({"kind": "Citation", "lint_path": "/p/a.tex"})",
      R"({"kind": "Command", "name": "x", "file": 3})",
      R"({"kind": "Environment", "file": "/p/a.tex"})",
      R"({"name": "x", "file": "/p/a.tex"})",
      R"({"kind": "Label", "name": "x", "file": "/p/a.tex"})",
      R"(["Command", "x", "/p/a.tex"])",
      R"("Command")",
      R"(null)",
  };
  for (const char* text : rejected) {
    EXPECT_FALSE(Data::deserialize(Json::parse(text))) << text;
  }
  // Members beyond the variant's are ignored.
  EXPECT_TRUE(Data::deserialize(
      Json::parse(R"({"kind": "Command", "name": "x", "file": "/p/a.tex", "extra": 1})")));
}

// Texts go into the database under paths in a temporary folder, and resolve() takes a new snapshot
// on each call, so it sees everything added before it.
class CompletionResolveTest : public ::testing::Test {
protected:
  void add(std::string_view name, std::string_view text) {
    db_.set_file_text(dir_.file(name), std::string(text));
  }
  // Builds an item as a client would send it back. The kind is 3 whatever the data holds, so
  // resolving has to go by the data. The path must be valid UTF-8, because the payload is
  // dereferenced unchecked.
  Json item(const Data& data, std::string_view label = "label") const {
    return Json{{"label", label}, {"kind", 3}, {"insertText", "ins"}, {"data", *data.to_value()}};
  }
  Json resolve(const Json& item) { return completion_resolve(db_.snapshot(), item); }

  testing::TempDir dir_;
  incremental::IncrementalDb db_;
};

TEST_F(CompletionResolveTest, CitationItems) {
  add("refs.bib", "@Book{Knuth84, author = {Donald E. Knuth and Another One}, year = {1984},\n"
                  "  title = {The TeXbook}}\n"
                  "@misc{bare, note = {x}}\n"
                  "@misc{edited, editor = { Ed  Itor }}\n"
                  "@misc{dated, year = 2001}\n");
  // The citation is looked up from this document, so it has to name the bibliography for its
  // entries to be visible.
  add("main.tex", "\\documentclass{article}\n\\bibliography{refs}\n");
  const std::string main = dir_.file("main.tex");

  // The item says "knuth84" and the entry "Knuth84": the lookup ignores case, the documentation
  // shows the entry's spelling and the label stays as sent.
  const Json knuth = resolve(item(Data{Data::Citation{main, "knuth84"}}, "knuth84"));
  // The detail is built from the first author and the year; the second author is left out.
  EXPECT_EQ(knuth["detail"], "Donald E. Knuth (1984)");
  EXPECT_EQ(knuth["documentation"]["kind"], "markdown");
  // The title comes before the year here, although the entry has them the other way round.
  EXPECT_EQ(knuth["documentation"]["value"],
            "@book · `Knuth84`\n\n**author:** {Donald E. Knuth and Another One}\n\n"
            "**title:** {The TeXbook}\n\n**year:** {1984}");
  EXPECT_EQ(knuth["label"], "knuth84");
  EXPECT_EQ(knuth["insertText"], "ins");
  // The data is kept, so the answer can be resolved again.
  EXPECT_EQ(knuth["data"], item(Data{Data::Citation{main, "knuth84"}})["data"]);

  const struct {
    std::string_view key;
    std::string_view detail;
  } details[] = {{"bare", "@misc"}, {"edited", "Ed Itor"}, {"dated", "(2001)"}};
  // Each entry lacks a part of the usual detail. An editor stands in for the author, with extra
  // blanks removed; a year alone appears in its brackets; with none of these the entry type is
  // shown.
  for (const auto& c : details) {
    EXPECT_EQ(resolve(item(Data{Data::Citation{main, std::string(c.key)}}))["detail"], c.detail)
        << c.key;
  }
  // A key that no visible bibliography has leaves the item as it came.
  const Json missing = item(Data{Data::Citation{main, "missing"}});
  EXPECT_EQ(resolve(missing), missing);
}

// The detail shows the call with empty argument groups. "om" means one optional and one required
// argument, hence "[]{}", and the environment's "[1]" gives a single "{}" after its \begin.
TEST_F(CompletionResolveTest, CommandAndEnvironmentItems) {
  add("a.tex", "\\NewDocumentCommand{\\greet}{om}{#1 #2}\n\\newenvironment{boxed}[1]{}{}\n");
  const std::string file = dir_.file("a.tex");

  const Json greet = resolve(item(Data{Data::Command{"greet", file}}));
  EXPECT_EQ(greet["detail"], "\\greet[]{}");
  EXPECT_EQ(greet["documentation"]["value"],
            "```latex\n\\greet[]{}\n```\nuser-defined command · 1 required, 1 optional arguments");

  const Json boxed = resolve(item(Data{Data::Environment{"boxed", file}}));
  EXPECT_EQ(boxed["detail"], "\\begin{boxed}{}");

  // A file the database does not have still resolves the built-in names.
  const Json figure = resolve(item(Data{Data::Environment{"figure", dir_.file("gone.tex")}}));
  EXPECT_EQ(figure["detail"], "\\begin{figure}");
  EXPECT_EQ(figure["documentation"]["value"],
            "```latex\n\\begin{figure} … \\end{figure}\n```\nenvironment · float");
  // The definition of \greet is in a.tex, so from another file the command is unknown and the item
  // comes back unchanged.
  const Json gone = item(Data{Data::Command{"greet", dir_.file("gone.tex")}});
  EXPECT_EQ(resolve(gone), gone);
}

// The items have no data, data with a kind in the wrong case, and data that is not an object. The
// detail already present in the second one must survive.
TEST_F(CompletionResolveTest, ItemsWithoutUsableDataComeBackAsSent) {
  const Json items[] = {
      Json{{"label", "x"}},
      Json{{"label", "x"},
           {"detail", "d"},
           {"data", {{"kind", "citation"}, {"lint_path", "/a"}, {"key", "k"}}}},
      Json{{"label", "x"}, {"data", "opaque"}},
  };
  for (const Json& sent : items) {
    EXPECT_EQ(resolve(sent), sent) << sent;
  }
}

TEST_F(CompletionResolveTest, ACancelledResolveAnswersTheItemAsItCame) {
  add("a.tex", "\\newcommand{\\greet}{hi}\n");
  const Json sent = item(Data{Data::Command{"greet", dir_.file("a.tex")}});
  // The snapshot has to be taken before the cancellation, since that is the one whose work is
  // stopped. A snapshot taken afterwards resolves normally, as the last check shows.
  const incremental::Snapshot before = db_.snapshot();
  db_.cancel_running();
  EXPECT_EQ(completion_resolve(before, sent), sent);
  EXPECT_EQ(resolve(sent)["detail"], "\\greet");
}

} // namespace
} // namespace quorvel::lsp
