// The language server's workspace database: paths, revisions that share what did not change,
// the project-wide results and cancellation.
#include "database/database.hpp"
#include "database/once_value.hpp"

#include <atomic>
#include <chrono>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <thread>

namespace quorvel::incremental {
namespace {

TEST(Database, NormalisesPathsLexically) {
  const struct {
    std::string_view path;
    std::string_view expected;
  } cases[] = {
      {"/a/./b//c.tex", "/a/b/c.tex"},
      {"/a/x/../b.tex", "/a/b.tex"},
      {"/a/b/", "/a/b"},
      {"/../a", "/a"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IncrementalDb::normalize_path(c.path), c.expected) << c.path;
  }
  EXPECT_TRUE(IncrementalDb::normalize_path("rel/x.tex").starts_with("/"));
}

TEST(Database, RegistersFilesUnderOneNormalPath) {
  IncrementalDb db;
  db.set_file_text("/p/a.tex", "x");
  EXPECT_TRUE(db.has_file("/p/./a.tex"));
  EXPECT_TRUE(db.has_file("/p/q/../a.tex"));
  EXPECT_TRUE(db.file_text_equals("/p//a.tex", "x"));
  EXPECT_FALSE(db.file_text_equals("/p/a.tex", "y"));
  EXPECT_EQ(db.files(), std::vector<std::string>{"/p/a.tex"});
  EXPECT_FALSE(db.remove_file("/p/b.tex"));
  EXPECT_TRUE(db.remove_file("/p/a.tex"));
  EXPECT_TRUE(db.files().empty());
  EXPECT_EQ(db.snapshot().latex("/p/a.tex"), nullptr);
}

TEST(Database, KeepsTheFactsOfFilesThatDidNotChange) {
  IncrementalDb db;
  db.set_file_text("/p/a.tex", "\\section{A}\n");
  db.set_file_text("/p/b.tex", "\\section{B}\n");
  const Snapshot first = db.snapshot();
  const auto a = first.latex("/p/a.tex");
  const auto b = first.latex("/p/b.tex");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(first.latex("/p/a.tex"), a);

  db.set_file_text("/p/a.tex", "\\section{A2}\n");
  const Snapshot second = db.snapshot();
  EXPECT_EQ(second.latex("/p/b.tex"), b);
  EXPECT_NE(second.latex("/p/a.tex"), a);
  EXPECT_EQ(*second.latex("/p/a.tex")->text, "\\section{A2}\n");
  // The earlier snapshot still reads its own revision.
  EXPECT_EQ(*first.latex("/p/a.tex")->text, "\\section{A}\n");
  EXPECT_EQ(second.bib("/p/a.tex"), nullptr);
}

TEST(Database, OpenTextIsTheDatabasesWhenEqual) {
  IncrementalDb db;
  db.set_file_text("/p/a.tex", "text\n");
  const Snapshot snapshot = db.snapshot();
  EXPECT_EQ(snapshot.latex_of_text("/p/a.tex", std::make_shared<const std::string>("text\n")),
            snapshot.latex("/p/a.tex"));
  const auto other =
      snapshot.latex_of_text("/p/a.tex", std::make_shared<const std::string>("\\label{x}\n"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->labels.size(), 1u);
  EXPECT_NE(snapshot.latex_of_text("/p/new.tex", std::make_shared<const std::string>("y")),
            nullptr);
}

TEST(Database, ResolvesLabelsAndCitationsAcrossIncludes) {
  IncrementalDb db;
  db.set_file_text("/p/main.tex", "\\documentclass{article}\n\\begin{document}\n"
                                  "\\input{chapter}\n\\ref{sec:one}\\cite{knuth}\n"
                                  "\\bibliography{refs}\n\\end{document}\n");
  db.set_file_text("/p/chapter.tex", "\\section{One}\\label{sec:one}\n");
  db.set_file_text("/p/refs.bib", "@book{knuth, title={T}}\n@book{knuth, title={U}}\n");
  const Snapshot snapshot = db.snapshot();
  EXPECT_EQ(snapshot.resolved_labels().definitions("/p/main.tex", "sec:one").size(), 1u);
  EXPECT_TRUE(snapshot.resolved_citations().is_defined("/p/main.tex", "knuth"));
  EXPECT_EQ(snapshot.bib("/p/refs.bib")->cite_names, std::vector<std::string>{"knuth"});
  ASSERT_NE(snapshot.project_graph().edges.find("/p/main.tex"), nullptr);
  EXPECT_EQ(snapshot.project_graph().edges.find("/p/main.tex")->size(), 1u);
}

TEST(Database, ScopeSignaturesLayerPackagesDocumentAndConfiguration) {
  IncrementalDb db;
  db.set_file_text("/p/mypkg.sty", "\\newcommand{\\foo}[2]{#1#2}\n\\newcommand{\\bar}{b}\n");
  db.set_file_text("/p/doc.tex", "\\usepackage{mypkg}\n\\newcommand{\\bar}[1]{#1}\n");
  db.set_file_text("/p/outside.tex", "\\usepackage{graphicx}\n");
  const Snapshot snapshot = db.snapshot();
  const semantic::SignatureDb scope = snapshot.scope_signatures("/p/doc.tex");
  ASSERT_NE(scope.command("foo"), nullptr);
  EXPECT_EQ(scope.command_origin("foo"), std::optional<std::string_view>("mypkg"));
  // The document's own definition wins over its package's.
  EXPECT_EQ(scope.command_origin("bar"), std::nullopt);
  EXPECT_EQ(snapshot.scope_signatures("/p/outside.tex").command("foo"), nullptr);
}

TEST(Database, CancellingStopsEarlierSnapshotsOnly) {
  IncrementalDb db;
  db.set_file_text("/p/a.tex", "x\n");
  const Snapshot before = db.snapshot();
  db.cancel_running();
  const Snapshot after = db.snapshot();
  EXPECT_THROW(before.latex("/p/a.tex"), Cancelled);
  EXPECT_NO_THROW(after.latex("/p/a.tex"));
}

// A computation that throws leaves the value for the next caller, who computes it afresh.
TEST(Database, OnceValueIsLeftUncomputedByAThrow) {
  const OnceValue<int> value;
  int calls = 0;
  EXPECT_THROW(value.get([&]() -> int {
    ++calls;
    throw Cancelled{};
  }),
               Cancelled);
  EXPECT_EQ(value.get([&] { return ++calls * 10; }), 20);
  EXPECT_EQ(value.get([&] { return ++calls * 10; }), 20);
  EXPECT_EQ(calls, 2);
}

// Cancelling while jobs resolve the project's labels and citations stops those computations
// with `Cancelled` (in the shipped binary this used to abort the process: the exception left
// std::call_once; the lsp_soak test shows that through the binary); the cancelled snapshot
// keeps failing, a fresh one resolves.
TEST(Database, CancellingDuringAProjectWideResultStopsItCleanly) {
  const auto fill = [](IncrementalDb& db) {
    std::string main = "\\documentclass{article}\n\\begin{document}\n";
    for (int i = 0; i < 200; ++i) {
      db.set_file_text(fmt::format("/p/part{:03}.tex", i),
                       fmt::format("\\section{{Part {0}}}\\label{{sec:{0}}}\n"
                                   "See \\ref{{sec:{0}}} and \\cite{{key{0}}}.\n",
                                   i));
      main += fmt::format("\\input{{part{:03}}}\n", i);
    }
    db.set_file_text("/p/main.tex", main + "\\end{document}\n");
  };
  std::atomic<int> cancelled = 0;
  for (int round = 0; round < 20 && cancelled < 3; ++round) {
    IncrementalDb db;
    fill(db);
    const Snapshot snapshot = db.snapshot();
    // Several jobs ask at once, in either order; the labels need the include graph inside.
    std::vector<std::thread> readers;
    for (int k = 0; k < 4; ++k) {
      readers.emplace_back([&, k] {
        try {
          if (k % 2 == 0) (void)snapshot.resolved_citations();
          (void)snapshot.resolved_labels();
          (void)snapshot.resolved_citations();
        } catch (const Cancelled&) {
          ++cancelled;
          EXPECT_THROW((void)snapshot.resolved_labels(), Cancelled);
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    db.cancel_running();
    for (std::thread& reader : readers)
      reader.join();
    EXPECT_EQ(db.snapshot().resolved_labels().definitions("/p/part007.tex", "sec:7").size(), 1u);
  }
  EXPECT_GT(cancelled, 0);
}

TEST(Database, DeclarationsAndAliasesChangeOnlyWhenDifferent) {
  IncrementalDb db;
  EXPECT_FALSE(db.set_declarations({}));
  EXPECT_TRUE(db.set_bibliography_alias("/p/refs.bib", "/texmf/refs.bib"));
  EXPECT_FALSE(db.set_bibliography_alias("/p/./refs.bib", "/texmf/refs.bib"));
  EXPECT_EQ(db.has_bibliography_alias("/p/refs.bib"),
            std::optional<std::string>("/texmf/refs.bib"));
  EXPECT_EQ(db.has_bibliography_alias("/p/other.bib"), std::nullopt);
}

// Edits the editor reported are replayed on the last parse; edits that do not lead to the new
// text fall back to a full parse. Either way the facts are those of the new text.
TEST(Database, EditedTextsGetTheTreeOfTheirText) {
  const std::string before = "Some words here.\n\\section{Title}\nMore text $x^2$.\n";
  const std::string after = "Some words there.\n\\section{Title}\nMore text $x^2$.\n";
  const std::size_t at = before.find("here");
  const struct {
    std::vector<parser::Edit> edits;
  } cases[] = {
      {{parser::Edit{"t", at, at}}},
      // Edits that describe another change: the text is parsed in full.
      {{parser::Edit{"zzz", 0, 0}}},
      {{}},
  };
  for (const auto& c : cases) {
    IncrementalDb db;
    db.set_file_text("/p/a.tex", before);
    ASSERT_NE(db.snapshot().latex("/p/a.tex"), nullptr);
    db.set_file_text("/p/a.tex", after);
    db.set_file_entries("/p/a.tex", c.edits);
    const auto facts = db.snapshot().latex("/p/a.tex");
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(facts->root().text(), after);
    EXPECT_TRUE(facts->output.errors.empty());
    IncrementalDb fresh;
    fresh.set_file_text("/p/a.tex", after);
    EXPECT_EQ(facts->model.labels.size(), fresh.snapshot().latex("/p/a.tex")->model.labels.size());
  }
}

} // namespace
} // namespace quorvel::incremental
