/*
 * Returns a signature database made from the run's declarations alone; the tree and the path do
 * not affect the result.
 */
#include "project/include_scan.hpp"

#include "latex/declarations.hpp"

namespace quorvel::project::include_scan {

semantic::SignatureDb collect(const tree::SyntaxNode& /*root*/,
                              const std::filesystem::path& /*path*/,
                              const declarations::ResolvedDeclarations& run) {
  return formatter::core::empty_declarations(run);
}

} // namespace quorvel::project::include_scan
