#include "declarations/scan.hpp"

namespace quorvel::declarations {

ParseDeclarations scan_parse_declarations(const tree::SyntaxNode& /*root*/) {
  return {};
}

} // namespace quorvel::declarations
