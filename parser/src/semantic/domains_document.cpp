#include "semantic/domains.hpp"

namespace quorvel::semantic {

namespace define {
// The document's own definitions (the definition scan).
SignatureDb scan_signatures(const tree::SyntaxNode& root);
} // namespace define

RangeDomains argument_domains(const tree::SyntaxNode& root) {
  return argument_domains(root, define::scan_signatures(root));
}

} // namespace quorvel::semantic
