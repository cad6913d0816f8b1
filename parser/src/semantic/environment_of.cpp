#include "semantic/signature.hpp"
#include "syntax/latex/nodes.hpp"

namespace quorvel::semantic {

const EnvironmentSignature* SignatureDb::environment_of(const tree::SyntaxNode& node) const {
  std::optional<tree::SyntaxNode> begin;
  if (syntax::kind_of_node(node) == syntax::SyntaxKind::BEGIN) {
    begin = node;
  } else {
    begin = syntax::first_begin(node);
  }
  if (!begin) return nullptr;

  const std::optional<std::string> name = syntax::Begin::name(*begin);
  if (!name) return nullptr;
  if (syntax::name_group(*begin)) return resolve_environment(*this, *name);

  // A delimiter command opens the environment. Only an environment declared with `like` has
  // its own signature here; every other delimiter stands for a built-in environment.
  const std::optional<std::string_view> environment = begin_delimiter(*name);
  if (!environment) return nullptr;
  if (is_declared_environment(*environment)) {
    if (const EnvironmentSignature* declared = this->environment(*environment)) return declared;
  }
  return builtin().environment(*environment);
}

} // namespace quorvel::semantic
