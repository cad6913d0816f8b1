// duplicate-label: a label key defined twice in one label namespace.
#include "discovery/path_components.hpp"
#include "linter/context.hpp"
#include "linter/rules/rule_factories.hpp"
#include "project/labels.hpp"

#include <array>
#include <fmt/format.h>
#include <unordered_map>

namespace quorvel::linter::rules {

namespace {

// Finds repeated label keys in one pass over the file's label definitions, remembering the earlier
// ones under each key. A repeat inside the file is compared with those earlier definitions, while
// the first definition of a key is looked up in the project's resolved labels, if there are any. A
// key therefore gets at most one cross-file finding per file, and later definitions of it are
// judged only against this file.
constexpr std::string_view kDuplicateLabelDescription = R"(
Reports a label key defined more than once in the same label namespace: twice in one file, or
in two files that belong to one document when the whole project is linted. LaTeX only warns
about a multiply-defined label and keeps the last definition, so references silently point to
the wrong place.

Definitions in mutually exclusive branches of a TeX conditional (`\iftrue...\else...\fi`,
conditionals defined with `\newif` included) are not duplicates. There is no fix: whether to
rename or delete a definition is the author's call.
)";

constexpr std::array kDuplicateLabelExamples{
    RuleExample{"The same key defined twice in one file:",
                "\\section{One}\\label{sec:x}\n\\section{Two}\\label{sec:x}\n"},
};

// What is kept of a definition already passed: its start offset, for the test of exclusive
// branches, and the range of its key, which a later finding points back to.
struct Earlier {
  std::uint32_t start; // of the definition, for its branch path
  tree::TextRange key_range;
};

class DuplicateLabel final : public LintRule {
public:
  std::string_view id() const override { return "duplicate-label"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kDuplicateLabelDescription; }
  std::span<const RuleExample> examples() const override { return kDuplicateLabelExamples; }

  void check_document(const LintContext& context, std::vector<Finding>& out) const override {
    std::unordered_map<std::string_view, std::vector<Earlier>> seen;
    // May be null, in which case only repeats inside this file are found.
    const project::ResolvedLabels* labels = context.project().labels;
    for (const semantic::LabelDefinition& label : context.semantic().labels) {
      const std::string_view name = label.key.view();
      std::vector<Earlier>& earlier = seen[name];
      if (!earlier.empty()) {
        for (const Earlier& e : earlier) {
          // Exclusion is tested pair by pair. With one definition in the `\iftrue` branch, one in
          // the `\else` branch and a third after the `\fi`, the second is not reported but the
          // third is.
          if (context.conditionals().mutually_exclusive(e.start, label.range.start())) continue;
          Finding finding =
              make(label.range, fmt::format("label `{}` is defined more than once", name));
          finding.related.push_back({context.path(), fmt::format("first definition of `{}`", name),
                                     e.key_range.start(), e.key_range.end()});
          out.push_back(std::move(finding));
          // One finding per definition is enough: a third copy of a key is reported against the
          // first earlier copy it can coexist with, not against both.
          break;
        }
      } else if (labels) {
        std::vector<std::string_view> others;
        for (const std::string& file : labels->definitions(context.path(), name)) {
          // The project's answer can include this file itself, which must not count as another
          // place of definition.
          if (!discovery::paths_equal(file, context.path())) others.push_back(file);
        }
        if (!others.empty()) {
          std::string list;
          for (const std::string_view file : others) {
            if (!list.empty()) list += ", ";
            list += fmt::format("`{}`", file);
          }
          Finding finding =
              make(label.range, fmt::format("label `{}` is also defined in {}", name, list));
          for (const std::string_view file : others) {
            // Only file names come from the project lookup, so the related entry carries the empty
            // range 0 to 0 instead of a position.
            finding.related.push_back(
                {std::string(file), fmt::format("other definition of `{}`", name), 0, 0});
          }
          out.push_back(std::move(finding));
        }
      }
      // Recorded whether or not it was reported, so that later definitions are compared with this
      // one too.
      earlier.push_back({label.range.start(), label.key_range});
    }
  }

private:
  Finding make(tree::TextRange range, std::string message) const {
    Finding finding;
    finding.message = std::move(message);
    finding.rule = id();
    finding.start = range.start();
    finding.end = range.end();
    finding.severity = severity();
    return finding;
  }
};

} // namespace

std::unique_ptr<LintRule> make_duplicate_label() {
  return std::make_unique<DuplicateLabel>();
}

} // namespace quorvel::linter::rules
