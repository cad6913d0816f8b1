/*
 * Checks the rules that look at labels, package loads, package options and provides declarations,
 * alone and with project data. A case lints one text, narrows the findings to one rule and
 * compares counts, messages or byte offsets. The project data is built by hand from label names or
 * from a small package source and handed over as pointers, where a null pointer means that kind of
 * data is absent. It is not derived from the linted text, so the two must be kept in step.
 */
#include "lint_support.hpp"
#include "linter/explain.hpp"
#include "project/graph.hpp"
#include "project/labels.hpp"
#include "project/options.hpp"

#include <gtest/gtest.h>

namespace quorvel::linter {
namespace {

using testing::parse;

// Takes the findings by value and erases the others, so a caller can filter the same result for
// several rules, and the order of the remaining findings is kept.
std::vector<Finding> of_rule(std::vector<Finding> findings, std::string_view rule) {
  std::erase_if(findings, [&](const Finding& f) { return f.rule != rule; });
  return findings;
}

// Like `testing::lint`, but passes `project` on to the check and can parse `@` as a letter, as
// package and class sources need.
std::vector<Finding> lint_with(std::string_view text, std::string_view path, ProjectInputs project,
                               bool at_letter = false) {
  const testing::Parsed parsed = parse(text, at_letter);
  const semantic::SemanticModel model = semantic::SemanticModel::build_default(parsed.root());
  return check::check(path, parsed.root(), model, project);
}

TEST(DuplicateLabel, WithinOneFile) {
  struct Case {
    std::string_view text;
    std::size_t findings;
  };
  // Definitions in opposite branches of one conditional cannot both run, so they do not clash,
  // while one inside a conditional and one after it do. A key defined three times gives two
  // findings, one for each definition after the first.
  for (const Case& c : std::vector<Case>{
           {"\\section{One}\\label{sec:x}\n\\section{Two}\\label{sec:x}\n", 1},
           {"\\iftrue\\label{a}\\else\\label{a}\\fi", 0},
           {"\\iftrue\\label{a}\\fi\\label{a}", 1},
           {"\\label{k}\\label{k}\\label{k}", 2},
       }) {
    EXPECT_EQ(of_rule(testing::lint(c.text), "duplicate-label").size(), c.findings) << c.text;
  }
  const std::string_view text = "\\label{k}\\label{k}";
  const auto found = of_rule(testing::lint(text), "duplicate-label");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].message, "label `k` is defined more than once");
  // The finding starts at the second command, but its related location starts at the key:
  // `\label{` fills bytes 0 to 6, `k` is byte 7, `}` is byte 8, and the next `\label` begins at 9.
  EXPECT_EQ(found[0].start, 9u);
  ASSERT_EQ(found[0].related.size(), 1u);
  EXPECT_EQ(found[0].related[0].message, "first definition of `k`");
  EXPECT_EQ(found[0].related[0].start, 7u); // the first key
}

// A two-file project: main.tex (a root) includes other.tex; both are given as label facts.
struct TwoFiles {
  project::graph::IncludeGraph graph;
  project::ResolvedLabels labels;

  // `rooted` applies to main.tex alone; other.tex is never a root, and it has no references.
  TwoFiles(project::labels::Names main_labels, project::labels::Names main_refs,
           project::labels::Names other_labels, bool rooted = true, bool closed = true) {
    std::vector<project::include::IncludeEdgeKey> edges{
        {"/p/other.tex", project::include::IncludeKind::Input}};
    // An include whose target is unknown leaves the project open, since labels could come from a
    // file that cannot be named.
    if (!closed) edges.push_back({std::nullopt, project::include::IncludeKind::Input});
    // The graph has to be filled first, because resolving the labels reads it.
    graph = project::graph::build_include_graph({{"/p/main.tex", edges}, {"/p/other.tex", {}}});
    labels = project::labels::resolve(
        {{"/p/main.tex", std::move(main_labels), std::move(main_refs), rooted},
         {"/p/other.tex", std::move(other_labels), {}, false}},
        graph);
  }
};

project::labels::Names names(std::initializer_list<const char*> list) {
  project::labels::Names out;
  for (const char* name : list)
    out.emplace_back(name);
  return out;
}

TEST(DuplicateLabel, AcrossTheProject) {
  const TwoFiles project(names({"k"}), {}, names({"k"}));
  // The text defines `k` once, so the duplicate can come only from the label facts. They name
  // main.tex too, yet the finding points at other.tex and not back at the linted file.
  const auto found =
      of_rule(lint_with("\\label{k}", "/p/main.tex", {&project.labels, nullptr, nullptr}),
              "duplicate-label");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].message, "label `k` is also defined in `/p/other.tex`");
  ASSERT_EQ(found[0].related.size(), 1u);
  EXPECT_EQ(found[0].related[0].path, "/p/other.tex");
  EXPECT_EQ(found[0].related[0].message, "other definition of `k`");
}

TEST(UndefinedRefAndUnreferencedLabel, GatedByAClosedRootedProject) {
  // `mine` is defined but not referenced, `theirs` is defined in other.tex, and `nowhere` is
  // defined in neither file. With a closed, rooted project this gives one unreferenced label and
  // one undefined reference.
  const std::string_view text = "\\label{mine}\\ref{theirs}\\ref{nowhere}";
  struct Case {
    bool rooted;
    bool closed;
    std::size_t undefined;
    std::size_t unreferenced;
  };
  // Either missing condition silences both rules: without a root or with an unknown include, a
  // label or a reference may exist elsewhere.
  for (const Case& c :
       std::vector<Case>{{true, true, 1, 1}, {false, true, 0, 0}, {true, false, 0, 0}}) {
    // These names repeat what `text` defines and references; changing one without the other makes
    // the facts disagree with the linted source.
    const TwoFiles project(names({"mine"}), names({"nowhere", "theirs"}), names({"theirs"}),
                           c.rooted, c.closed);
    const auto findings = lint_with(text, "/p/main.tex", {&project.labels, nullptr, nullptr});
    const auto undefined = of_rule(findings, "undefined-ref");
    EXPECT_EQ(undefined.size(), c.undefined);
    if (!undefined.empty()) {
      EXPECT_EQ(undefined[0].message, "reference to undefined label `nowhere`");
    }
    EXPECT_EQ(of_rule(findings, "unreferenced-label").size(), c.unreferenced);
  }
  // No project data at all: the project rules are silent, the in-file duplicate still counts.
  const auto alone = testing::lint("\\ref{x}\\label{y}\\label{y}");
  EXPECT_TRUE(of_rule(alone, "undefined-ref").empty());
  EXPECT_TRUE(of_rule(alone, "unreferenced-label").empty());
  EXPECT_EQ(of_rule(alone, "duplicate-label").size(), 1u);
}

TEST(DuplicatePackage, LoadsInOneFile) {
  struct Case {
    std::string_view text;
    std::size_t findings;
  };
  for (const Case& c : std::vector<Case>{
           {"\\usepackage{amsmath}\n\\usepackage{amsmath}\n", 1},
           {"\\usepackage{amsmath,amsmath}", 1},
           {"\\iftrue\\usepackage{x}\\else\\usepackage{x}\\fi", 0},
           {"\\usepackage{x}\\RequirePackage{x}", 1},
           {"\\usepackage{amsmath}\\usepackage{amsmath.sty}", 1},
           {"\\usepackage{a, a}", 1},
           {"\\documentclass{article}\\documentclass{article}", 0},
       }) {
    EXPECT_EQ(of_rule(testing::lint(c.text), "duplicate-package").size(), c.findings) << c.text;
  }
  EXPECT_EQ(
      of_rule(testing::lint("\\usepackage{amsmath}\\usepackage{amsmath}"), "duplicate-package")[0]
          .message,
      "package `amsmath` is loaded more than once");
}

TEST(MissingProvides, PackageAndClassSources) {
  struct Case {
    std::string_view path;
    std::string_view text;
    std::size_t findings;
  };
  // The file's extension decides which declaration is wanted: `\ProvidesFile` does not satisfy a
  // package, nor `\ProvidesPackage` a class, while the `Expl` form does. The extension match is
  // case-sensitive, so an empty `x.STY` is silent although an empty `x.cls` is reported below.
  for (const Case& c : std::vector<Case>{
           {"x.sty", "\\NeedsTeXFormat{LaTeX2e}\n\\RequirePackage{xcolor}\n", 1},
           {"x.sty", "\\ProvidesPackage{x}", 0},
           {"x.sty", "\\ProvidesFile{x.sty}", 1},
           {"x.cls", "\\ProvidesExplClass{x}{2020/01/01}{1}{d}", 0},
           {"x.cls", "\\ProvidesPackage{x}", 1},
           {"x.STY", "", 0},
           {"x.tex", "", 0},
       }) {
    EXPECT_EQ(of_rule(lint_with(c.text, c.path, {}, true), "missing-provides").size(), c.findings)
        << c.path << ": " << c.text;
  }
  const auto needs =
      of_rule(lint_with("\\NeedsTeXFormat{LaTeX2e}", "x.sty", {}, true), "missing-provides");
  EXPECT_EQ(needs[0].message, "package file lacks `\\ProvidesPackage`");
  // `\NeedsTeXFormat` is a backslash and 14 letters, so the range stops before the argument.
  EXPECT_EQ(needs[0].end, 15u); // the control word
  const auto bare = of_rule(lint_with("", "x.cls", {}, true), "missing-provides");
  EXPECT_EQ(bare[0].message, "class file lacks `\\ProvidesClass`");
  // With no command to point at, the finding falls back to an empty range at the start of the
  // file.
  EXPECT_EQ(bare[0].start, 0u);
  EXPECT_EQ(bare[0].end, 0u);
}

TEST(UnknownOption, AgainstTheProjectsPackages) {
  // Builds an option table from one package source. The table is used after `parsed` and `model`
  // are gone, and the path's stem, `mypkg`, is the name under which the cases below load it.
  const auto table_with = [](std::string_view source) {
    const testing::Parsed parsed = parse(source, true);
    const semantic::SemanticModel model = semantic::SemanticModel::build_default(parsed.root());
    project::ResolvedPackageOptions table;
    table.insert(*project::options::extract_option_facts("/p/mypkg.sty", parsed.root(), model));
    return table;
  };
  const project::ResolvedPackageOptions closed =
      table_with("\\ProvidesPackage{mypkg}\\DeclareOption{draft}{}\\ProcessOptions\\relax");
  struct Case {
    std::string_view text;
    std::vector<std::string> messages;
  };
  // `draft` is the one declared option. A package missing from the table, such as `amsmath`, is
  // not judged, and neither are `key=value` options or options of `\documentclass`. Several
  // unknown options in one list give one message apiece, in source order.
  for (const Case& c : std::vector<Case>{
           {"\\usepackage[final]{mypkg}", {"unknown option `final` for package `mypkg`"}},
           {"\\usepackage[draft]{mypkg}", {}},
           {"\\usepackage[final=true]{mypkg}", {}},
           {"\\usepackage[final]{mypkg,amsmath}", {"unknown option `final` for package `mypkg`"}},
           {"\\RequirePackage[a,draft,b]{mypkg}",
            {"unknown option `a` for package `mypkg`", "unknown option `b` for package `mypkg`"}},
           {"\\documentclass[final]{mypkg}", {}},
       }) {
    std::vector<std::string> messages;
    for (const Finding& f :
         of_rule(lint_with(c.text, "/p/doc.tex", {nullptr, nullptr, &closed}), "unknown-option")) {
      messages.push_back(f.message);
    }
    EXPECT_EQ(messages, c.messages) << c.text;
  }
  const auto at =
      of_rule(lint_with("\\usepackage[ final ]{mypkg}", "/p/doc.tex", {nullptr, nullptr, &closed}),
              "unknown-option");
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0].start, 13u);
  EXPECT_EQ(at[0].end, 18u);

  // `\DeclareOption*` handles whatever is not declared, so no option of this package can be called
  // unknown.
  const project::ResolvedPackageOptions open = table_with("\\DeclareOption*{}");
  EXPECT_TRUE(
      of_rule(lint_with("\\usepackage[final]{mypkg}", "/p/doc.tex", {nullptr, nullptr, &open}),
              "unknown-option")
          .empty());
  EXPECT_TRUE(of_rule(testing::lint("\\usepackage[final]{mypkg}"), "unknown-option").empty());
}

TEST(ProjectRulesExplain, LiveExamplesReportWithTheirOneFileProject) {
  // An id without an explanation becomes empty text, in which the message searches below find
  // nothing.
  const auto text = [](std::string_view id) { return rules::explain(id).value_or(""); };
  EXPECT_NE(text("unknown-option").find("unknown option `final` for package `mypkg`"),
            std::string::npos);
  // The example of a lone fragment has no document root, so the gated rule stays silent there.
  EXPECT_EQ(text("undefined-ref").find("reference to undefined label"), std::string::npos);
  EXPECT_NE(text("duplicate-label").find("label `sec:x` is defined more than once"),
            std::string::npos);
  EXPECT_NE(text("duplicate-package").find("package `amsmath` is loaded more than once"),
            std::string::npos);
  EXPECT_NE(text("missing-provides").find("package file lacks `\\ProvidesPackage`"),
            std::string::npos);
}

} // namespace
} // namespace quorvel::linter
