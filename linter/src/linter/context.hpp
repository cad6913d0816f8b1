#pragma once

#include "directives/collect.hpp"
#include "linter/conditional.hpp"
#include "model/model.hpp"
#include "semantic/domains.hpp"
#include "semantic/signature.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The project results that the project rules read; they belong to the project model.
namespace quorvel::project {
class ResolvedLabels;
class ResolvedCitations;
class ResolvedPackageOptions;
} // namespace quorvel::project

namespace quorvel::semantic::define {
class TextFacts;
}

namespace quorvel::linter {

// The project data of one lint run: absent for standard input and in the fix pass, where the
// rules that need it report nothing.
struct ProjectInputs {
  const project::ResolvedLabels* labels = nullptr;
  const project::ResolvedCitations* citations = nullptr;
  const project::ResolvedPackageOptions* package_options = nullptr;
};

// What every rule hook reads about one document. Built once per run over a document and handed
// to the hooks by reference; the derived data is computed on first request and kept for the
// rest of the run (one run is one thread).
class LintContext {
public:
  // The model must outlive the context. `text` is the document's text (the text of `root`) when
  // the caller holds it, and must then outlive the context too; without it (or when its length
  // is not the tree's) the context builds the text from the tree when something needs it.
  // `facts`, when given, describe that text for the definitions scan (see TextFacts): what the
  // parse read of it, and the signatures it found in this tree, are not looked for again.
  LintContext(std::string_view path, tree::SyntaxNode root, const semantic::SemanticModel& model,
              ProjectInputs project = {}, std::optional<std::string_view> text = std::nullopt,
              semantic::define::TextFacts* facts = nullptr);

  LintContext(const LintContext&) = delete;
  LintContext& operator=(const LintContext&) = delete;

  // The document's path as the caller gave it.
  const std::string& path() const { return path_; }
  const tree::SyntaxNode& root() const { return root_; }
  // What the document means: its labels, references, citations, package metadata, ...
  const semantic::SemanticModel& semantic() const { return semantic_; }
  // The directive comments of the document and the ranges they suppress.
  const directives::Directives& directives() const { return directives_; }
  const ProjectInputs& project() const { return project_; }
  // The document's text.
  std::string_view text() const;

  // Whether offsets lie in math or text arguments, by the signatures of their commands.
  const semantic::RangeDomains& argument_domains() const;
  // The TeX conditional branches of the document.
  const conditional::ConditionalBranches& conditionals() const;
  // The commands and environments the document defines itself.
  const semantic::SignatureDb& document_signatures() const;
  // The sorted byte ranges of expl3 code in the document.
  const std::vector<tree::TextRange>& expl3_regions() const;
  // Whether the document is code read with `@` as a letter, which the lexer cannot tell.
  bool reads_at_as_letter() const;
  // Whether the document is written for plain TeX or ConTeXt, not LaTeX (see tex_format.hpp).
  bool written_for_other_format() const;

private:
  std::string path_;
  tree::SyntaxNode root_;
  const semantic::SemanticModel& semantic_;
  directives::Directives directives_;
  ProjectInputs project_;
  mutable std::optional<std::string_view> text_;
  semantic::define::TextFacts* facts_ = nullptr;
  mutable std::string built_text_;
  mutable std::optional<semantic::RangeDomains> argument_domains_;
  mutable std::optional<conditional::ConditionalBranches> conditionals_;
  mutable std::optional<semantic::SignatureDb> document_signatures_;
  mutable std::optional<std::vector<tree::TextRange>> expl3_regions_;
  mutable std::optional<bool> reads_at_as_letter_;
  mutable std::optional<bool> written_for_other_format_;
};

} // namespace quorvel::linter
