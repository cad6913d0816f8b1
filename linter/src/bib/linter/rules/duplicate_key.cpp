// duplicate-key: a cite key that an earlier entry of the file already defines.
#include "bib/linter/rules/rule_factories.hpp"
#include "bib/linter/rules/support.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::bib::linter::rules {

namespace {

constexpr std::string_view kDuplicateKeyDescription =
    "Flag a cite key defined by more than one entry in the same `.bib` file. Keys are compared "
    "case-insensitively, matching BibTeX, which silently keeps only one of the colliding "
    "entries; every definition after the first is flagged. No autofix: resolving the collision "
    "(rename vs delete) is the author's call.";

constexpr std::array kDuplicateKeyExamples{
    RuleExample{"The same cite key defined by two entries:",
                "@misc{smith2020, title = {Draft}}\n@book{smith2020, title = {Book}}\n"},
};

// Reports what the semantic model has already worked out: comparing keys is the model's task, so a
// change to what counts as a collision belongs there, not here.
class DuplicateKey final : public BibLintRule {
public:
  std::string_view id() const override { return "duplicate-key"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kDuplicateKeyDescription; }
  std::span<const RuleExample> examples() const override { return kDuplicateKeyExamples; }

  // A collision spans entries, while a node hook sees one element at a time and rules may keep no
  // state between calls, hence the file hook.
  void check_file(const BibLintContext& context, std::vector<Finding>& out) const override {
    for (const semantic::Entry& entry : context.model.entries) {
      if (!entry.duplicate) continue;
      // Marks the key alone instead of the whole entry, and attaches no fix. The message quotes
      // the key as the model stores it.
      out.push_back(
          make_finding(*this, entry.key_range,
                       fmt::format("cite key `{}` is defined more than once", entry.key)));
    }
  }
};

} // namespace

std::unique_ptr<BibLintRule> make_duplicate_key() {
  return std::make_unique<DuplicateKey>();
}

} // namespace quorvel::bib::linter::rules
