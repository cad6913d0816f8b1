#pragma once

#include "lsp/hover.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <vector>

// The kinds of target that hover tries in turn. Each looks at the tokens at the cursor (the one
// that contains it, or the one that ends there and then the one that starts there).
namespace quorvel::lsp::hover_targets {

// What one kind of target makes of the cursor: it does not apply (the next kind is tried), or
// it decides the answer (a text, or no hover).
struct Decision {
  bool applies = false;
  std::optional<HoverText> text;

  static Decision pass() { return {}; }
  static Decision answer(std::optional<HoverText> text) { return {true, std::move(text)}; }
};

using Candidates = std::vector<tree::SyntaxToken>;

// `\ProvidesPackage` and its kin, `\DeclareOption`, `\NeedsTeXFormat`, `\ProcessOptions`,
// `\ExecuteOptions`, when the model has the record of that very command.
Decision package_metadata(const Candidates& candidates, const semantic::SemanticModel& model);

// A command's control word, or an environment name in `\begin` or `\end`.
Decision command_or_environment(const Candidates& candidates,
                                const semantic::SignatureDb& signatures);

// A name in the list of `\usepackage`, `\RequirePackage`, `\documentclass` and `\LoadClass`.
Decision package_name(const Candidates& candidates, tree::TextSize offset);

// A citation key, shown with its bibliography entry.
Decision citation(const HoverDocument& document, tree::TextSize offset);

// A label's definition or reference: what it labels and its number from the `.aux` files.
Decision label(const HoverDocument& document, tree::TextSize offset);

} // namespace quorvel::lsp::hover_targets
