#include "commands/lint_text.hpp"

#include "commands/parse_source.hpp"
#include "linter/check.hpp"
#include "model/model.hpp"

namespace quorvel::commands {

std::vector<linter::Finding> lint_text(std::string_view path, std::string_view text, bool at_letter,
                                       bool dtx, const declarations::ResolvedDeclarations& run) {
  const LocalParse parsed = parse_with_local_declarations(text, at_letter, dtx, run);
  const tree::SyntaxNode root = parsed.output.syntax();
  const semantic::SemanticModel model = semantic::SemanticModel::build(root, run);
  return linter::check::check_with_rules(linter::rules::registry(), path, root, model);
}

} // namespace quorvel::commands
