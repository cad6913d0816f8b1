/*
 * Scans the tree for its own signatures first, then computes argument domains with them.
 */
#include "semantic/define/scan_signatures.hpp"
#include "semantic/domains.hpp"

namespace quorvel::semantic {

RangeDomains argument_domains(const tree::SyntaxNode& root) {
  return argument_domains(root, define::scan_signatures(root));
}

} // namespace quorvel::semantic
