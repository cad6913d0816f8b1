// duplicate-package: the same package loaded twice in one file.
#include "linter/context.hpp"
#include "linter/rules/rule_factories.hpp"
#include "project/package.hpp"
#include "project/paths.hpp"

#include <array>
#include <fmt/format.h>
#include <unordered_map>

namespace quorvel::linter::rules {

namespace {

// Finds packages loaded twice by walking the file's package edges in order and keeping, for each
// target, the start offsets of the loads already passed. A load is reported when at least one
// earlier load of the same target can be active together with it. The finding sits on the later
// load, and the first one is not reported.
constexpr std::string_view kDuplicatePackageDescription = R"(
Reports a package loaded more than once in the same file with `\usepackage` or
`\RequirePackage` (one namespace: `\usepackage{x}` and `\RequirePackage{x}` load the same
file). A second load is redundant and, when the options differ, an option clash.

Loads in mutually exclusive branches of a TeX conditional (`\iftrue...\else...\fi`,
conditionals defined with `\newif` included) are not duplicates, while `if`-named macros that
take brace arguments instead of a `\fi` (`\ifthenelse` and friends) carry no recognised
branches. Class loads (`\documentclass`, `\LoadClass`) are not flagged. There is no fix:
removing a load can drop options, and which one to keep is the author's call.
)";

constexpr std::array kDuplicatePackageExamples{
    RuleExample{"The same package loaded twice:", "\\usepackage{amsmath}\n\\usepackage{amsmath}\n"},
};

class DuplicatePackage final : public LintRule {
public:
  std::string_view id() const override { return "duplicate-package"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kDuplicatePackageDescription; }
  std::span<const RuleExample> examples() const override { return kDuplicatePackageExamples; }

  void check_document(const LintContext& context, std::vector<Finding>& out) const override {
    // Keyed by the edge's whole target, not by the shorter stem shown in the message.
    std::unordered_map<std::string, std::vector<std::uint32_t>> loads;
    for (const project::package::PackageEdge& edge :
         project::package::edge_iter(context.root(), std::nullopt)) {
      // An edge without a target has no name to compare, so it can neither be reported nor make a
      // later load a duplicate.
      if (!edge.target || project::package::is_class_kind(edge.kind)) continue;
      const std::uint32_t start = edge.range.start();
      std::vector<std::uint32_t>& earlier = loads[*edge.target];
      for (const std::uint32_t before : earlier) {
        // An exclusive earlier load does not end the search, since a load further on in the list
        // may still be active together with this one.
        if (context.conditionals().mutually_exclusive(before, start)) continue;
        // Used for the message only, which falls back to the whole target when there is no stem or
        // the stem is empty.
        const std::optional<std::string_view> stem = project::paths::stem(*edge.target);
        Finding finding;
        finding.message = fmt::format("package `{}` is loaded more than once",
                                      stem && !stem->empty() ? *stem : *edge.target);
        finding.rule = id();
        finding.start = edge.range.start();
        finding.end = edge.range.end();
        finding.severity = severity();
        out.push_back(std::move(finding));
        // Stops at the first match, so a third load of a package gives one finding rather than
        // two.
        break;
      }
      // Added after the loop, so a load is never compared with itself.
      earlier.push_back(start);
    }
  }
};

} // namespace

std::unique_ptr<LintRule> make_duplicate_package() {
  return std::make_unique<DuplicatePackage>();
}

} // namespace quorvel::linter::rules
