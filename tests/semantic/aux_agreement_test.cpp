// The semantic model against LaTeX itself: a small real document is compiled twice with the TeX
// installation's pdflatex, and the labels, references and citations that the model finds must
// be those LaTeX writes into the .aux file and reports in the log.
#include "declarations/resolved.hpp"
#include "discovery/temp_tree.hpp"
#include "document/two_pass.hpp"
#include "e2e/run_binary.hpp"
#include "model/model.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace quorvel::semantic {
namespace {

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The first brace group's text after each occurrence of `command` at a line start.
std::set<std::string> arguments(std::string_view text, std::string_view command) {
  std::set<std::string> out;
  for (std::size_t at = text.find(command); at != std::string_view::npos;
       at = text.find(command, at + 1)) {
    if (at != 0 && text[at - 1] != '\n') continue;
    const std::size_t open = at + command.size();
    if (open >= text.size() || text[open] != '{') continue;
    const std::size_t close = text.find('}', open);
    out.emplace(text.substr(open + 1, close - open - 1));
  }
  return out;
}

// The keys of LaTeX's "Reference `key' on page N undefined" warnings.
std::set<std::string> undefined_references(std::string_view log) {
  std::set<std::string> out;
  constexpr std::string_view kWarning = "LaTeX Warning: Reference `";
  for (std::size_t at = log.find(kWarning); at != std::string_view::npos;
       at = log.find(kWarning, at + 1)) {
    const std::size_t start = at + kWarning.size();
    out.emplace(log.substr(start, log.find('\'', start) - start));
  }
  return out;
}

TEST(AuxAgreement, LabelsReferencesAndCitationsMatchWhatLatexWrites) {
  testing::TempTree tree;
  const std::string source =
      read(std::filesystem::path(QUORVEL_FIXTURES_DIR) / "semantic/labels.tex");
  ASSERT_FALSE(source.empty());
  tree.write("labels.tex", source);

  // Twice, so that the second run knows every label; -draftmode writes no PDF and so needs no
  // fonts to be made, and the run keeps its files in the temporary tree.
  testing::RunOptions options;
  options.cwd = tree.root().string();
  options.stdin_is_null = true;
  options.env["HOME"] = tree.root().string();
  options.env["TEXMFVAR"] = tree.path("texmf-var").string();
  for (int run = 0; run < 2; ++run) {
    const testing::RunResult result =
        testing::run_program("pdflatex",
                             {"-draftmode", "-interaction=nonstopmode", "-halt-on-error",
                              "-no-shell-escape", "labels.tex"},
                             options);
    ASSERT_EQ(result.status, 0) << "pdflatex (texlive-latex-base) must compile the fixture:\n"
                                << result.out << result.err;
  }
  const std::string aux = read(tree.path("labels.aux"));
  const std::string log = read(tree.path("labels.log"));

  const declarations::ResolvedDeclarations none;
  const auto parsed = document::two_pass_parse(source, none, false, false);
  const SemanticModel model = SemanticModel::build_default(parsed.output.syntax());

  std::set<std::string> labels;
  for (const LabelDefinition& label : model.labels)
    labels.insert(label.key.str());
  EXPECT_EQ(labels, arguments(aux, "\\newlabel"));
  EXPECT_EQ(labels.size(), model.labels.size()) << "no label is defined twice";

  std::set<std::string> unresolved;
  for (const LabelReference& reference : model.references) {
    if (!reference.resolved) unresolved.insert(reference.key.str());
  }
  EXPECT_EQ(unresolved, undefined_references(log));
  EXPECT_EQ(unresolved, (std::set<std::string>{"sec:missing", "eq:none"}));

  std::set<std::string> cited;
  for (const CitationUse& citation : model.citations)
    cited.insert(citation.key.str());
  EXPECT_EQ(cited, arguments(aux, "\\citation"));
  EXPECT_FALSE(model.nocite_all);
}

} // namespace
} // namespace quorvel::semantic
