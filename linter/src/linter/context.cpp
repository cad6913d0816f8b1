#include "linter/context.hpp"

#include "directives/directive.hpp"
#include "linter/at_letter_code.hpp"
#include "linter/expl3_regions.hpp"
#include "linter/tex_format.hpp"
#include "semantic/define/scan_signatures.hpp"

namespace quorvel::linter {

namespace {

// Every directive name starts with "quorvel": most documents hold none, and then they need no
// walk of the directive scan.
directives::Directives collect_directives(const tree::SyntaxNode& root, std::string_view text) {
  if (text.find(directives::kBareName) == std::string_view::npos) return {};
  return directives::collect(root);
}

} // namespace

LintContext::LintContext(std::string_view path, tree::SyntaxNode root,
                         const semantic::SemanticModel& model, ProjectInputs project,
                         std::optional<std::string_view> text, semantic::define::TextFacts* facts)
    : path_(path), root_(std::move(root)), semantic_(model), project_(project), facts_(facts) {
  if (text && text->size() == root_.text_range().len()) text_ = text;
  directives_ = collect_directives(root_, this->text());
}

std::string_view LintContext::text() const {
  if (!text_) {
    built_text_ = root_.text();
    text_ = built_text_;
  }
  return *text_;
}

const semantic::RangeDomains& LintContext::argument_domains() const {
  if (!argument_domains_) {
    argument_domains_ = semantic::argument_domains(root_, document_signatures());
  }
  return *argument_domains_;
}

const conditional::ConditionalBranches& LintContext::conditionals() const {
  if (!conditionals_) {
    // Every conditional opens with a command whose name starts with `if`.
    conditionals_ = text().find("\\if") == std::string_view::npos
                        ? conditional::ConditionalBranches{}
                        : conditional::branch_points(root_);
  }
  return *conditionals_;
}

const semantic::SignatureDb& LintContext::document_signatures() const {
  if (!document_signatures_) {
    document_signatures_ = facts_ != nullptr ? semantic::define::scan_signatures(root_, *facts_)
                                             : semantic::define::scan_signatures(root_, text());
  }
  return *document_signatures_;
}

const std::vector<tree::TextRange>& LintContext::expl3_regions() const {
  if (!expl3_regions_) expl3_regions_ = linter::expl3_regions(root_);
  return *expl3_regions_;
}

bool LintContext::reads_at_as_letter() const {
  if (!reads_at_as_letter_) {
    // Each sign that the scan looks for holds an `@`, but for `\catcode64`.
    const std::string_view t = text();
    reads_at_as_letter_ =
        (t.find('@') != std::string_view::npos || t.find("\\catcode") != std::string_view::npos) &&
        linter::reads_at_as_letter(root_);
  }
  return *reads_at_as_letter_;
}

bool LintContext::written_for_other_format() const {
  if (!written_for_other_format_) {
    // Each sign the walk looks for starts with one of these two control words.
    const std::string_view t = text();
    written_for_other_format_ = (t.find("\\bye") != std::string_view::npos ||
                                 t.find("\\start") != std::string_view::npos) &&
                                linter::written_for_other_format(root_);
  }
  return *written_for_other_format_;
}

} // namespace quorvel::linter
