#pragma once

#include <map>

#include "semantic/signature.hpp"

namespace quorvel::declarations {

// What the configuration's `commands` and `environments` tables declare: a signature database
// and, for each declared command, the reference or citation command it stands for.
struct ResolvedDeclarations {
  semantic::SignatureDb signatures;
  std::map<tree::CompactString, tree::CompactString> like_targets;
};

} // namespace quorvel::declarations
