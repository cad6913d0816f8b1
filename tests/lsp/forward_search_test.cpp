/*
 * Checks the way from a position in a TeX source to a running PDF viewer, one stage at a time. The
 * first tests call the pure steps directly: naming the PDF, expanding argument templates, and
 * deciding whether a request is answered at once or becomes a task. The launch tests start a real
 * shell script, which writes its arguments to a file in the fixture's temporary tree, and compare
 * that file with the templates. The project tests add a database, from which a chapter's root
 * document and so its PDF are found.
 */
#include "database/database.hpp"
#include "discovery/temp_tree.hpp"
#include "lsp/forward_search.hpp"
#include "lsp/forward_search_pdf.hpp"
#include "lsp/viewer_launch.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace quorvel::lsp {
namespace {

namespace fs = std::filesystem;
using forward_search::expand_arg;
using forward_search::pdf_path;

// A relative `pdf_dir` is joined to the TeX file's directory and an absolute one replaces it. A
// `pdf_filename` gets `.pdf` only when it has no extension: `out` becomes `out.pdf`, but
// `thesis.final` stays. Without one, just the last extension of the TeX file is replaced, so
// `archive.tar.tex` gives `archive.tar.pdf`.
TEST(ForwardSearchPdf, NamedFromTheTexFileAndTheBuildSettings) {
  const struct {
    const char* tex;
    std::optional<fs::path> pdf_dir;
    std::optional<std::string> pdf_filename;
    std::optional<fs::path> expected;
  } cases[] = {
      {"/p/main.tex", {}, {}, fs::path("/p/main.pdf")},
      {"/p/main.tex", fs::path("build"), std::string("out"), fs::path("/p/build/out.pdf")},
      {"/p/main.tex", fs::path("build"), std::string("out.pdf"), fs::path("/p/build/out.pdf")},
      {"/p/main.tex", fs::path("/abs/dir"), {}, fs::path("/abs/dir/main.pdf")},
      {"/p/main.tex", {}, std::string("thesis.final"), fs::path("/p/thesis.final")},
      {"/p/archive.tar.tex", {}, {}, fs::path("/p/archive.tar.pdf")},
      {"main.tex", {}, {}, fs::path("main.pdf")},
      {"/p/noext", {}, {}, fs::path("/p/noext.pdf")},
      // No stem: no PDF can be named.
      {"/", {}, {}, std::nullopt},
      {"", {}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    BuildSettings build;
    build.pdf_dir = c.pdf_dir;
    build.pdf_filename = c.pdf_filename;
    EXPECT_EQ(pdf_path(c.tex, build), c.expected) << c.tex;
  }
}

// Expansion is one pass from left to right, and its output is not scanned again: `%%f` gives `%f`,
// not the file. An unknown placeholder loses its percent sign and keeps its character, while a
// percent sign at the very end stays, so `%x%` gives `x%`. Quoting needs two separate quotes; a
// lone quote is ordinary text.
TEST(ForwardSearchArgs, PlaceholdersAreReplacedInsideOneArgument) {
  const struct {
    const char* arg;
    const char* expected;
  } cases[] = {
      {"%f", "/p/ch 1.tex"},
      {"%p", "/p/main.pdf"},
      {"%l", "1"},
      {"--synctex-forward=%l:0:%f", "--synctex-forward=1:0:/p/ch 1.tex"},
      {"%p#line=%l", "/p/main.pdf#line=1"},
      {"100%%", "100%"},
      {"%x%", "x%"},
      {"%", "%"},
      {"%%f", "%f"},
      {"%é", "é"},
      {"", ""},
      // Quoted: the text between the quotes, unexpanded.
      {"\"%f\"", "%f"},
      {"\"\"", ""},
      {"\"", "\""},
      {"\"%l", "\"1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expand_arg(c.arg, "/p/ch 1.tex", "/p/main.pdf", 1), c.expected) << c.arg;
  }
  // The largest 32-bit line number must print in full, without turning negative.
  EXPECT_EQ(expand_arg("%l", "", "", 4294967295u), "4294967295");
}

// A relative path with a leading dash gets `./` in front, otherwise a viewer could read it as an
// option.
TEST(ForwardSearchArgs, APathThatLooksLikeAnOptionStaysAFile) {
  const auto context = forward_search::launch_context("-x.tex", "-x.pdf", 3);
  EXPECT_EQ(context.document, "./-x.tex");
  EXPECT_EQ(context.pdf, "./-x.pdf");
  // The byte 0xFF cannot occur in UTF-8, so it becomes U+FFFD, whose encoding is EF BF BD.
  EXPECT_EQ(forward_search::launch_context("/p/\xff.tex", "/p/a.pdf", 1).document,
            "/p/\xEF\xBF\xBD.tex");
}

// A start holds either a finished answer or a task for later. An executable without arguments, or
// arguments without an executable, both count as not configured.
TEST(ForwardSearchStart, TheMainLoopAnswersWhatNeedsNoDocument) {
  ForwardSearchSettings settings;
  settings.executable = "viewer";
  auto start = start_forward_search(settings, "file:///p/a.tex", 0);
  ASSERT_TRUE(start.answer);
  EXPECT_EQ(start.answer->serialize(), Json::parse(R"({"status":3})"));

  settings.executable.reset();
  settings.args = std::vector<std::string>{"%p"};
  start = start_forward_search(settings, "file:///p/a.tex", 0);
  ASSERT_TRUE(start.answer);
  EXPECT_EQ(start.answer->status, ForwardSearchResult::NotConfigured);

  // The settings are complete from here on. An `untitled:` document has no file, so there is
  // nothing to name a PDF after.
  settings.executable = "viewer";
  start = start_forward_search(settings, "untitled:Untitled-1", 0);
  ASSERT_TRUE(start.answer);
  EXPECT_EQ(start.answer->status, ForwardSearchResult::NoPdf);

  // The line goes in counted from 0 and comes out counted from 1. The templates are still
  // unexpanded in the task, since the PDF is not known yet.
  start = start_forward_search(settings, "file:///p/a.tex", 0);
  ASSERT_FALSE(start.answer);
  EXPECT_EQ(start.task.path, fs::path("/p/a.tex"));
  EXPECT_EQ(start.task.line, 1u);
  EXPECT_EQ(start.task.executable, "viewer");
  EXPECT_EQ(start.task.args, std::vector<std::string>{"%p"});
}

// A viewer that writes its arguments, one a line, to the file named by its first argument.
class ViewerLaunch : public ::testing::Test {
protected:
  ViewerLaunch() {
    // The script writes to a temporary name and renames it, so that a reader waiting for the final
    // file never finds it half written.
    tree.write("viewer.sh", "#!/bin/sh\nout=\"$1\"\nshift\nprintf '%s\\n' \"$@\" > \"$out.tmp\" && "
                            "mv \"$out.tmp\" \"$out\"\n");
    ::chmod(tree.path("viewer.sh").c_str(), 0755);
    tree.write("p/main.tex", "\\documentclass{article}");
    tree.write("p/main.pdf", "%PDF");
  }

  // The output path goes first because the script shifts it away; the file then lists just the
  // expansions of `args`. The path names a chapter while the tests pass the root separately, which
  // keeps `%f` and `%p` distinguishable.
  ForwardSearchTask task(std::vector<std::string> args) const {
    ForwardSearchTask t;
    t.path = tree.path("p/chapter.tex");
    t.line = 1;
    t.executable = tree.path("viewer.sh").string();
    t.args = {tree.path("seen").string()};
    t.args.insert(t.args.end(), args.begin(), args.end());
    return t;
  }

  // The arguments the viewer received; waits for the viewer to run.
  std::vector<std::string> seen_args() const {
    const fs::path seen = tree.path("seen");
    // Waits up to about ten seconds (1000 times 10 ms). If the viewer never ran, the stream does
    // not open and the result is empty. The file is not removed afterwards, so a second launch in
    // the same test could read the first one's arguments.
    for (int i = 0; i < 1000 && !fs::exists(seen); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(seen);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  testing::TempTree tree;
};

TEST_F(ViewerLaunch, StartsTheViewerWithOneArgumentPerTemplateArgument) {
  // The argument with spaces and a semicolon must arrive whole, which shows that no shell splits
  // or runs it. The empty one must arrive too, as an empty line.
  const auto result = open_pdf_of(tree.path("p/main.tex"),
                                  task({"%f", "%p", "--line=%l", "\"%l\"", "a b; rm -rf x", ""}));
  EXPECT_EQ(result, Json::parse(R"({"status":0})"));
  const std::vector<std::string> expected = {tree.path("p/chapter.tex").string(),
                                             tree.path("p/main.pdf").string(),
                                             "--line=1",
                                             "%l",
                                             "a b; rm -rf x",
                                             ""};
  EXPECT_EQ(seen_args(), expected);
}

TEST_F(ViewerLaunch, TheBuildSettingsChooseThePdf) {
  tree.write("p/build/out.pdf", "%PDF");
  auto t = task({"%p"});
  t.build.pdf_dir = fs::path("build");
  t.build.pdf_filename = "out";
  EXPECT_EQ(open_pdf_of(tree.path("p/main.tex"), t), Json::parse(R"({"status":0})"));
  EXPECT_EQ(seen_args(), std::vector<std::string>{tree.path("p/build/out.pdf").string()});
}

TEST_F(ViewerLaunch, FailuresAreStatuses) {
  // No PDF compiled, or a directory where the PDF should be.
  EXPECT_EQ(open_pdf_of(tree.path("p/other.tex"), task({"%p"})), Json::parse(R"({"status":2})"));
  tree.mkdir("p/dir.pdf");
  EXPECT_EQ(open_pdf_of(tree.path("p/dir.tex"), task({"%p"})), Json::parse(R"({"status":2})"));
  EXPECT_EQ(open_pdf_of("/", task({"%p"})), Json::parse(R"({"status":2})"));

  // The PDF exists in these cases, so status 1 comes from the launch alone: a missing path, a bare
  // name not found on the search path, and an empty name.
  auto missing = task({"%p"});
  missing.executable = tree.path("no-such-viewer").string();
  EXPECT_EQ(open_pdf_of(tree.path("p/main.tex"), missing), Json::parse(R"({"status":1})"));
  missing.executable = "quorvel-no-such-viewer-on-path";
  EXPECT_EQ(open_pdf_of(tree.path("p/main.tex"), missing), Json::parse(R"({"status":1})"));
  missing.executable = "";
  EXPECT_EQ(open_pdf_of(tree.path("p/main.tex"), missing), Json::parse(R"({"status":1})"));

  // A viewer that exits with an error at once was still started.
  tree.write("fail.sh", "#!/bin/sh\nexit 3\n");
  ::chmod(tree.path("fail.sh").c_str(), 0755);
  auto failing = task({});
  failing.executable = tree.path("fail.sh").string();
  EXPECT_EQ(open_pdf_of(tree.path("p/main.tex"), failing), Json::parse(R"({"status":0})"));
}

// A project of a root document and a chapter, in the database as the worker keeps it.
class ProjectViewer : public ViewerLaunch {
protected:
  // The database gets the same texts as the disk, because the root is looked up in a snapshot of
  // it.
  ProjectViewer() {
    const std::string main =
        "\\documentclass{article}\n\\begin{document}\n\\include{chapter}\n\\end{document}\n";
    tree.write("p/main.tex", main);
    tree.write("p/chapter.tex", "\\section{One}\n");
    db.set_file_text(tree.path("p/main.tex").string(), main);
    db.set_file_text(tree.path("p/chapter.tex").string(), "\\section{One}\n");
  }

  incremental::IncrementalDb db;
};

TEST_F(ProjectViewer, AChapterOpensThePdfOfItsRootDocument) {
  EXPECT_EQ(forward_search_root(db.snapshot(), tree.path("p/chapter.tex")),
            tree.path("p/main.tex"));
  // `%f` stays the chapter the user is in, while `%p` is the PDF of the root that includes it.
  auto t = task({"%f", "%p", "%l"});
  t.line = 12;
  EXPECT_EQ(handle_forward_search(db.snapshot(), t), Json::parse(R"({"status":0})"));
  const std::vector<std::string> expected = {tree.path("p/chapter.tex").string(),
                                             tree.path("p/main.pdf").string(), "12"};
  EXPECT_EQ(seen_args(), expected);
}

TEST_F(ProjectViewer, TheBuildRootWinsAndADocumentWithoutRootStandsAlone) {
  tree.write("p/other.pdf", "%PDF");
  auto t = task({"%p"});
  // `main.pdf` exists as well, so opening `other.pdf` proves that the setting was used.
  // `other.tex` itself is never written; only its name matters.
  t.build.root = tree.path("p/other.tex");
  EXPECT_EQ(handle_forward_search(db.snapshot(), t), Json::parse(R"({"status":0})"));
  EXPECT_EQ(seen_args(), std::vector<std::string>{tree.path("p/other.pdf").string()});

  // A file outside the project is its own root; it has no PDF.
  tree.write("q/alone.tex", "text");
  db.set_file_text(tree.path("q/alone.tex").string(), "text");
  // The lookup reports no root instead of returning the file itself.
  EXPECT_EQ(forward_search_root(db.snapshot(), tree.path("q/alone.tex")), std::nullopt);
  auto alone = task({"%p"});
  alone.path = tree.path("q/alone.tex");
  EXPECT_EQ(handle_forward_search(db.snapshot(), alone), Json::parse(R"({"status":2})"));
}

} // namespace
} // namespace quorvel::lsp
