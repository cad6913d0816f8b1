#pragma once

#include "discovery/file_kind.hpp"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace quorvel::corpus {

// What --lint finds for one text.
struct LintCheck {
  // The broken invariants ("; "-separated); empty when all hold.
  std::string failure;
  std::size_t findings = 0;
  std::size_t fixes_applied = 0;
  // The findings of each rule.
  std::map<std::string, std::size_t, std::less<>> by_rule;
};

// Lints a text as `quorvel lint` does without a configuration and checks that:
// (a) every finding, related location and own-file fix edit lies inside the text, start before
//     end, both on character boundaries;
// (b) fixing it as `lint --fix --unsafe-fixes` does reaches a fixed point within the ten
//     rounds: linting the fixed text once more applies nothing;
// (c) the fixed text is UTF-8 and has no parse error that the input did not have.
LintCheck check_lint(std::string_view text, discovery::FileKind kind);

} // namespace quorvel::corpus
