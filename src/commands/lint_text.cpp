/*
 * Lints one LaTeX text by itself: it is parsed, a semantic model is built from the tree, and the
 * registered rules run over both with empty project inputs.
 */
#include "commands/lint_text.hpp"

#include "commands/parse_source.hpp"
#include "linter/check.hpp"
#include "model/model.hpp"
#include "semantic/define/text_facts.hpp"

namespace quorvel::commands {

std::vector<linter::Finding> lint_text(std::string_view path, std::string_view text,
                                       parser::ParseFlags flags,
                                       const declarations::ResolvedDeclarations& run) {
  // The parse and the rules get the same facts object, so it must live until the check returns.
  semantic::define::TextFacts facts(text, 0);
  project::includer_scan::IncluderIndex includers;
  const parser::ParseOutput parsed =
      parse_with_local_packages(text, path, flags, run, includers, &facts);
  const tree::SyntaxNode root = parsed.syntax();
  const semantic::SemanticModel model = semantic::SemanticModel::build(root, run);
  return linter::check::check_with_rules(linter::rules::registry(), path, root, model, {}, text,
                                         &facts);
}

} // namespace quorvel::commands
