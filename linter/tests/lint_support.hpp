/*
 * Builds the inputs that the linter tests share. Text goes through the two-pass parse with no
 * resolved declarations, the root of that tree yields the default semantic model, and
 * `check::check` runs on both without project data. A separate helper fills in a bare finding by
 * hand, for tests that need no parse at all.
 */
#pragma once

#include "document/two_pass.hpp"
#include "linter/check.hpp"
#include "linter/finding.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::linter::testing {

// A parsed text kept alive with its tree.
struct Parsed {
  std::string text;
  parser::ParseOutput output;
  tree::SyntaxNode root() const { return output.syntax(); }
};

inline Parsed parse(std::string_view text, bool at_letter = false, bool dtx = false) {
  Parsed parsed{std::string(text), {}};
  // Parse the copy that `parsed` owns, so that the result does not lean on the caller's view.
  parsed.output =
      document::two_pass_parse(parsed.text, declarations::ResolvedDeclarations{}, at_letter, dtx)
          .output;
  return parsed;
}

// The findings of every rule on a text linted as `path`.
inline std::vector<Finding> lint(std::string_view text, std::string_view path = "doc.tex",
                                 bool dtx = false) {
  const Parsed parsed = parse(text, false, dtx);
  const tree::SyntaxNode root = parsed.root();
  const semantic::SemanticModel model = semantic::SemanticModel::build_default(root);
  return check::check(path, root, model);
}

inline Finding finding_at(std::string_view rule, std::size_t start, std::size_t end,
                          std::string message = "message", std::string path = "doc.tex") {
  Finding finding;
  finding.path = std::move(path);
  finding.message = std::move(message);
  finding.rule = rule;
  finding.start = start;
  finding.end = end;
  finding.severity = Severity::Warning;
  return finding;
}

} // namespace quorvel::linter::testing
