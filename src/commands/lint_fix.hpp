#pragma once

#include "declarations/resolved.hpp"
#include "discovery/exclude_matcher.hpp"
#include "linter/finding.hpp"
#include "linter/selection.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::commands {

struct LintFixSettings {
  bool unsafe_fixes = false;
  const linter::RuleSelection* selection = nullptr;
  const declarations::ResolvedDeclarations* declarations = nullptr;
};

// How the fixing road of `lint --fix` ended.
enum class FixRoad : std::uint8_t {
  Done,   // go on with the report
  Failed, // a file could not be read or written: status 1, no report
  Stop,   // the walk failed or found nothing; the road printed why: end with `status`
};

struct FixRoadResult {
  FixRoad road = FixRoad::Done;
  int status = 0; // for `Stop`
};

// One file's text after its fixes: lint it, apply the fixes of enabled rules, and again on the
// new text, until no fix is offered or none applies, at most ten times.
struct FixedText {
  std::string text;
  std::size_t applied = 0; // over all rounds
};
using TextLinter = std::function<std::vector<linter::Finding>(std::string_view text)>;
FixedText fix_in_rounds(std::string text, const TextLinter& lint,
                        const linter::RuleSelection& selection, bool unsafe_fixes);

// Rewrites the input files with the fixes of their findings: each file on its own, up to ten
// rounds of safe fixes (unsafe ones too with `unsafe_fixes`), written safely in place, with a
// "{path}: {n} fix(es) applied" line; then, with two LaTeX files or more, the fixes that edit
// other files, over the project pass, up to ten rounds. A file that two spellings name is fixed
// once. Messages go to standard error in walk order.
FixRoadResult run_fix_road(const std::vector<std::filesystem::path>& paths,
                           const discovery::ExcludeMatcher& matcher,
                           const LintFixSettings& settings);

} // namespace quorvel::commands
