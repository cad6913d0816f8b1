/*
 * Turns a source string into a tree and a semantic model in one call, for the project tests to
 * query.
 */
#pragma once

#include "document/two_pass.hpp"
#include "model/model.hpp"

#include <string>
#include <string_view>

namespace quorvel::project::testing {

// A parsed text kept alive with its tree and its default model.
struct Parsed {
  std::string text;
  parser::ParseOutput output;
  semantic::SemanticModel model;
  tree::SyntaxNode root() const { return output.syntax(); }
};

inline Parsed parse(std::string_view text, bool at_letter = false) {
  Parsed parsed{std::string(text), {}, {}};
  // Parses the copy that the result owns, with no configured declarations. The model is built from
  // this tree, so the parse must come first.
  parsed.output = document::two_pass_parse(parsed.text, declarations::ResolvedDeclarations{},
                                           {.at_letter = at_letter})
                      .output;
  parsed.model = semantic::SemanticModel::build_default(parsed.output.syntax());
  return parsed;
}

} // namespace quorvel::project::testing
