/*
 * Builds the Markdown page of a rule by linting its examples at the time of the call, so the
 * reports shown are those of the current rules. explain() finds the rule by id, explain_rule()
 * gathers its data and a runner, and render_explanation() calls the runner once per example. The
 * renderer knows rules only through RuleDocumentation. The runner of a LaTeX rule goes through
 * run_example(), which parses the example and builds a small project around it.
 */
#include "linter/explain.hpp"

#include "discovery/file_kind.hpp"
#include "incremental/parse_latex.hpp"
#include "linter/check.hpp"
#include "linter/fix.hpp"
#include "linter/registry.hpp"
#include "linter/render.hpp"
#include "project/one_file.hpp"
#include "unicode/properties.hpp"

#include <fmt/format.h>
#include <iterator>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kMismatchedDelimiter =
    "## `mismatched-delimiter`\n"
    "\n"
    "Retired. TeX permits any valid delimiter glyph after either `\\left` or `\\right`, "
    "including reversed and same-facing pairs such as `\\left] ... \\right[` and "
    "`\\left] ... \\right]`. Delimiter orientation therefore cannot prove an error, and the rule "
    "produced false positives. The id remains accepted in `select` and `ignore` for "
    "configuration compatibility, but it emits no diagnostics.\n";

} // namespace

void code_block(std::string& out, std::string_view language, std::string_view content) {
  fmt::format_to(std::back_inserter(out), "```{}\n", language);
  out += content;
  // The closing fence must start on its own line. The empty test comes first because back() needs
  // at least one character; empty content thus gives a block with one blank line.
  if (content.empty() || content.back() != '\n') out += '\n';
  out += "```\n";
}

std::string render_explanation(const RuleDocumentation& doc) {
  std::string out = fmt::format("## `{}`\n", doc.id);
  // A description of white space alone counts as empty and leaves no paragraph.
  const std::string_view description = unicode::trim_white_space(doc.description);
  if (!description.empty()) fmt::format_to(std::back_inserter(out), "\n{}\n", description);
  out += doc.default_enabled ? "\nThis rule is **enabled by default**.\n"
                             : "\nThis rule is **disabled by default**; enable it with `select`.\n";
  for (const ExampleFile& file : doc.auxiliary_files) {
    fmt::format_to(std::back_inserter(out), "\nWith a sibling `{}`:\n\n", file.name);
    code_block(out, doc.fence_language, file.content);
  }
  for (const RuleExample& example : doc.examples) {
    out += '\n';
    if (!example.title.empty()) fmt::format_to(std::back_inserter(out), "{}\n\n", example.title);
    code_block(out, doc.fence_language, example.code);

    // Without a runner the example is still printed, with the report rendered from an empty list.
    std::vector<Finding> findings = doc.runner ? doc.runner(example.code) : std::vector<Finding>{};
    // The runner may report what other rules find in the same code. Dropping those here also keeps
    // their fixes out of the fixed text below.
    std::erase_if(findings, [&](const Finding& finding) { return finding.rule != doc.id; });
    // Only the example itself has source text to quote; for any other path, such as that of an
    // auxiliary file, the renderer gets none.
    const render::SourceLookup lookup =
        [&](std::string_view path) -> std::optional<std::string_view> {
      if (path == doc.example_file) return example.code;
      return std::nullopt;
    };
    out += '\n';
    code_block(out, "text", render::render(findings, render::OutputFormat::Pretty, false, lookup));

    std::vector<Fix> fixes;
    for (const Finding& finding : findings) {
      if (finding.fix) fixes.push_back(*finding.fix);
    }
    // With unsafe fixes not allowed, a rule that offers nothing else applies zero fixes, and the
    // page then has no fixed code.
    const fix::FixResult fixed = fix::apply_fixes(example.code, fixes, false);
    if (fixed.applied > 0) {
      out += "\nAfter applying the fix:\n\n";
      code_block(out, doc.fence_language, fixed.text);
    }
  }
  return out;
}

namespace {

// An example is read as its file name's kind would be, with no configuration: what it shows
// holds for every user.
parser::ParseOutput parse_example(std::string_view file_name, std::string_view code) {
  const discovery::FileKind kind = discovery::file_kind_from_path_opt(std::string(file_name));
  return incremental::parse_latex_checked(
      code, {.at_letter = discovery::at_letter(kind), .dtx = discovery::is_dtx(kind)});
}

} // namespace

std::vector<Finding> run_example(std::string_view file_name, std::string_view code,
                                 std::span<const ExampleFile> auxiliary_files) {
  const parser::ParseOutput parsed = parse_example(file_name, code);
  const tree::SyntaxNode root = parsed.syntax();
  const semantic::SemanticModel model = semantic::SemanticModel::build_default(root);

  // The example with its auxiliary files is a project of its own.
  std::vector<parser::ParseOutput> side_parses;
  std::vector<semantic::SemanticModel> side_models;
  // side_files keeps pointers into side_models, so the vector must not reallocate while it grows.
  // Reserving one place per auxiliary file ensures that; a model added beyond that count could
  // leave the earlier pointers dangling.
  side_parses.reserve(auxiliary_files.size());
  side_models.reserve(auxiliary_files.size());
  std::vector<project::SideFile> side_files;
  for (const ExampleFile& file : auxiliary_files) {
    side_parses.push_back(parse_example(file.name, file.content));
    const tree::SyntaxNode side_root = side_parses.back().syntax();
    side_models.push_back(semantic::SemanticModel::build_default(side_root));
    side_files.push_back({std::string(file.name), side_root, &side_models.back()});
  }
  // The project results are passed on by address, so this object has to live until the check
  // returns.
  const project::OneFileProject project =
      project::build_one_file_project(file_name, root, model, side_files);
  return check::check_with_rules(main_index(), file_name, root, model,
                                 {&project.labels, &project.citations, &project.package_options});
}

std::string explain_rule(const LintRule& rule) {
  RuleDocumentation doc;
  doc.id = rule.id();
  doc.description = rule.description();
  doc.default_enabled = rule.default_enabled();
  doc.examples = rule.examples();
  doc.auxiliary_files = rule.auxiliary_files();
  doc.example_file = rule.example_file();
  doc.fence_language = "tex";
  // The runner holds the rule by reference, which is enough because render_explanation() calls it
  // before this function returns. It passes the rule's own file name, the same one that the source
  // lookup compares with.
  doc.runner = [&rule](std::string_view code) {
    return run_example(rule.example_file(), code, rule.auxiliary_files());
  };
  return render_explanation(doc);
}

std::optional<std::string> explain(std::string_view id) {
  for (const auto& rule : main_index().rules) {
    if (rule->id() == id) return explain_rule(*rule);
  }
  // Registered rules are tried first, so the retired text is reached only when none of them has
  // this id.
  if (id == "mismatched-delimiter") return std::string(kMismatchedDelimiter);
  return std::nullopt;
}

} // namespace quorvel::linter::rules
