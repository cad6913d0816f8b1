// missing-provides: a package or class source that never identifies itself.
#include "linter/context.hpp"
#include "linter/rules/rule_factories.hpp"
#include "project/paths.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kMissingProvidesDescription = R"(
Reports a package or class source (`.sty` or `.cls`) that never identifies itself with the
matching `\ProvidesPackage` or `\ProvidesClass` (their expl3 forms count too). A `.sty` that
carries only `\ProvidesClass` or `\ProvidesFile` still counts as missing. Without the
declaration LaTeX cannot report the file's version, and `\usepackage[..]{x}[date]` cannot check
it.

The rule is inert for every other extension: a `.tex` file has nothing to provide and a `.dtx`
source hides its declaration inside guarded `macrocode`. There is no fix.
)";

constexpr std::array kMissingProvidesExamples{
    RuleExample{"A package source with no self-identification (the docs are rendered against a "
                "`.sty` path):",
                "\\NeedsTeXFormat{LaTeX2e}\n\\RequirePackage{xcolor}\n"},
};

class MissingProvides final : public LintRule {
public:
  std::string_view id() const override { return "missing-provides"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kMissingProvidesDescription; }
  std::span<const RuleExample> examples() const override { return kMissingProvidesExamples; }
  // The check returns at once for extensions other than `.sty` and `.cls`, so the example needs a
  // name like this to give a finding.
  std::string_view example_file() const override { return "example.sty"; }

  // Works on the document as a whole because a missing declaration has no element of its own to
  // visit; it adds at most one finding.
  void check_document(const LintContext& context, std::vector<Finding>& out) const override {
    const std::optional<std::string_view> ext = project::paths::extension(context.path());
    if (!ext) return;
    // Left unset here: both accepting branches below assign all three, and the last branch returns
    // before they are read.
    semantic::pkgmeta::ProvidesKind expected;
    std::string_view what;
    std::string_view command;
    if (*ext == "sty") {
      expected = semantic::pkgmeta::ProvidesKind::Package;
      what = "package";
      command = "ProvidesPackage";
    } else if (*ext == "cls") {
      expected = semantic::pkgmeta::ProvidesKind::Class;
      what = "class";
      command = "ProvidesClass";
    } else {
      return;
    }
    const auto& info = context.semantic().package_info;
    // Absent package info and info of another kind are treated alike, so a `.cls` that carries
    // only a package declaration is reported too.
    if (info && info->kind == expected) return;
    Finding finding;
    finding.message = fmt::format("{} file lacks `\\{}`", what, command);
    finding.rule = id();
    // Something missing has no position, so the finding is placed on the format requirement if the
    // document has one; otherwise `start` and `end` keep the values a new `Finding` gives them.
    if (const auto& needs = context.semantic().format_requirement) {
      finding.start = needs->range.start();
      finding.end = needs->range.end();
    }
    finding.severity = severity();
    out.push_back(std::move(finding));
  }
};

} // namespace

std::unique_ptr<LintRule> make_missing_provides() {
  return std::make_unique<MissingProvides>();
}

} // namespace quorvel::linter::rules
