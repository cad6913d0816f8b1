#include "linter/context.hpp"

#include "formatter/expl3_regions.hpp"
#include "semantic/define/scan_signatures.hpp"

namespace quorvel::linter {

LintContext::LintContext(std::string_view path, tree::SyntaxNode root, ProjectInputs project)
    : path_(path), root_(std::move(root)), directives_(directives::collect(root_)),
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

const formatter::core::Regions& LintContext::expl3_regions() const {
  if (!expl3_regions_) expl3_regions_ = formatter::core::expl3_regions(root_);
  return *expl3_regions_;
}

const semantic::SignatureDb& LintContext::document_signatures() const {
  if (!document_signatures_) document_signatures_ = semantic::define::scan_signatures(root_);
  return *document_signatures_;
}

} // namespace quorvel::linter
