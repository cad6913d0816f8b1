#pragma once

#include "semantic/signature.hpp"

#include <span>
#include <string_view>

// The verbatim-bodied environments that installed packages define beyond the global table
// (data/package_verbatim_environments.tsv): they hold only for a document that loads the
// package. A compile-time perfect-hash table keyed by package: one look-up per loaded package.
namespace quorvel::semantic::package_verbatim {

struct Environment {
  std::string_view name;
  std::span<const ArgSpec> args; // the arguments before the body
};

// The package's environments (`checklistings`, not `checklistings.sty`); empty for a package
// that defines none or is unknown.
std::span<const Environment> environments_of(std::string_view package);

} // namespace quorvel::semantic::package_verbatim
