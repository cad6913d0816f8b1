#include "linter/context.hpp"

#include "directives/directive.hpp"
#include "linter/at_letter_code.hpp"
#include "linter/element_walk.hpp"
#include "linter/expl3_regions.hpp"
#include "semantic/define/scan_signatures.hpp"

namespace quorvel::linter {

namespace {

// Whether the text of the tree holds "quorvel", which every directive name starts with. Most
// documents hold none, and then the walk of the directive scan is not needed. The green tokens
// are read as one stream of bytes, so a word split across tokens is found too; as the word
// repeats none of its beginning, a mismatch restarts the match at the current byte.
bool may_hold_directives(const tree::SyntaxNode& root) {
  constexpr std::string_view kWord = directives::kBareName;
  ElementWalk walk(root);
  std::size_t matched = 0;
  while (walk.next()) {
    if (walk.green().is_node()) continue;
    for (const char c : walk.green().as_token()->text()) {
      if (c == kWord[matched]) {
        if (++matched == kWord.size()) return true;
      } else {
        matched = c == kWord[0] ? 1 : 0;
      }
    }
  }
  return false;
}

directives::Directives collect_directives(const tree::SyntaxNode& root) {
  if (!may_hold_directives(root)) return {};
  return directives::collect(root);
}

} // namespace

LintContext::LintContext(std::string_view path, tree::SyntaxNode root,
                         const semantic::SemanticModel& model, ProjectInputs project)
    : path_(path), root_(std::move(root)), semantic_(model), directives_(collect_directives(root_)),
      project_(project) {}

const semantic::RangeDomains& LintContext::argument_domains() const {
  if (!argument_domains_) {
    argument_domains_ = semantic::argument_domains(root_, document_signatures());
  }
  return *argument_domains_;
}

const conditional::ConditionalBranches& LintContext::conditionals() const {
  if (!conditionals_) conditionals_ = conditional::branch_points(root_);
  return *conditionals_;
}

const semantic::SignatureDb& LintContext::document_signatures() const {
  if (!document_signatures_) document_signatures_ = semantic::define::scan_signatures(root_);
  return *document_signatures_;
}

const std::vector<tree::TextRange>& LintContext::expl3_regions() const {
  if (!expl3_regions_) expl3_regions_ = linter::expl3_regions(root_);
  return *expl3_regions_;
}

bool LintContext::reads_at_as_letter() const {
  if (!reads_at_as_letter_) reads_at_as_letter_ = linter::reads_at_as_letter(root_);
  return *reads_at_as_letter_;
}

} // namespace quorvel::linter
