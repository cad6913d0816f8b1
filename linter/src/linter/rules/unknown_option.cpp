// unknown-option: a package option that the project's own package never declares.
#include "linter/context.hpp"
#include "linter/rules/rule_factories.hpp"
#include "project/options.hpp"
#include "project/package.hpp"
#include "project/paths.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kUnknownOptionDescription = R"(
Reports a `\usepackage` or `\RequirePackage` option that the loaded package never declares with
`\DeclareOption`: LaTeX stops with an unknown-option error at compile time.

It applies only to packages that are linted files of the project (a `.sty` beside the document),
and only when their declared set can be trusted: a `\DeclareOption*` handler, a key-value option
processor (`kvoptions`, `\ProcessKeyOptions`, ...), forwarded options or an `\input` in the
package silence the rule, and so does a `key=value` option. Class loads are left alone: an
undeclared class option becomes a global option that no package uses, not an error. There is no
fix.
)";

constexpr std::array kUnknownOptionExamples{
    RuleExample{"Loading the sibling package with an option it never declares:",
                "\\usepackage[final]{mypkg}\n"},
};

// Gives the example a package to be checked against: it declares only `draft`, so `final` in the
// example is unknown. Without this file the lookup of the package would find no facts and the
// example would report nothing.
constexpr std::array kFiles{
    ExampleFile{"mypkg.sty", "\\ProvidesPackage{mypkg}[2026/01/01 v1.0 Demo package]\n"
                             "\\DeclareOption{draft}{}\n"
                             "\\ProcessOptions\\relax\n"},
};

constexpr std::array kUnknownOptionKinds{syntax::SyntaxKind::COMMAND};

// Decodes whole characters so that Unicode white space is found as well as the ASCII kind. The
// loop ends only because each decoded length moves `at` forward.
bool has_white_space(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const unicode::Decoded decoded = unicode::decode_at(text, at);
    if (unicode::is_white_space(decoded.code_point)) return true;
    at += decoded.length;
  }
  return false;
}

// Compares two lists taken from one command, its options and its package names, with the facts
// gathered about each package file.
class UnknownOption final : public LintRule {
public:
  std::string_view id() const override { return "unknown-option"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kUnknownOptionDescription; }
  std::span<const RuleExample> examples() const override { return kUnknownOptionExamples; }
  std::span<const ExampleFile> auxiliary_files() const override { return kFiles; }
  std::span<const syntax::SyntaxKind> kinds() const override { return kUnknownOptionKinds; }

  void check_node(const tree::SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    const project::ResolvedPackageOptions* options = context.project().package_options;
    const tree::SyntaxNode* command = element.as_node();
    if (!options || !command) return;
    const std::optional<tree::CompactString> name = syntax::Command::name(*command);
    // `\documentclass` and `\LoadClass` fail this test, which is how class options are left alone.
    if (!name || (name->view() != "usepackage" && name->view() != "RequirePackage")) return;
    const auto list = project::package::parse_option_list(*command);
    if (!list || list->empty()) return;
    const std::optional<std::string> text = syntax::Command::group_text(*command, 0);
    if (!text) return;
    // A document path without a directory gives an empty parent, which is passed on as no base at
    // all and not as an empty one.
    const std::string directory = project::paths::parent(context.path());
    const std::optional<std::string_view> base =
        directory.empty() ? std::nullopt : std::optional<std::string_view>(directory);
    for (const std::string_view package : project::package::split_names(*text)) {
      const std::string file = project::package::package_file_name(package, "sty", base);
      const project::PackageOptionFacts* facts = options->find(file);
      // A package with no facts is not one the project knows, and open options mean its declared
      // set is not complete. Skipping just this name keeps the others in the list checked.
      if (!facts || facts->open_options) continue;
      for (const project::package::OptionEntry& option : *list) {
        const std::string_view option_text = option.name.view();
        // A `key=value` entry or one containing white space is not a plain option name, so it is
        // not compared with the declared ones.
        if (option_text.find('=') != std::string_view::npos || has_white_space(option_text)) {
          continue;
        }
        if (facts->declares(option_text)) continue;
        Finding finding;
        finding.message = fmt::format("unknown option `{}` for package `{}`", option_text, package);
        finding.rule = id();
        // Marks the single option, not the whole bracket, so `draft` stays unmarked in
        // `[draft,final]` when only `final` is unknown.
        finding.start = option.range.start();
        finding.end = option.range.end();
        finding.severity = severity();
        out.push_back(std::move(finding));
      }
    }
  }
};

} // namespace

std::unique_ptr<LintRule> make_unknown_option() {
  return std::make_unique<UnknownOption>();
}

} // namespace quorvel::linter::rules
