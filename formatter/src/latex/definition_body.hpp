#pragma once

// The code of a definition: the body of `\newcommand`, `\def` and their kin, the begin and end
// code of `\newenvironment`. Written over several lines, it keeps its lines in every wrap mode:
// it is code, whose lines the author set, not prose to fill.

#include "tree/cursor.hpp"

namespace quorvel::formatter::core {

// The group is the body of a command definition (`\newcommand{\a}[1]{...}`, `\newcommand\a{...}`,
// `\def\a#1{...}`, `\NewDocumentCommand\a{m}{...}`, `\DeclareRobustCommand`, their starred and
// prefixed forms) or the begin or end code of an environment definition. The defined name and an
// argument specification are not.
bool is_definition_body(const tree::SyntaxNode& group);

// Which definition bodies `in_definition_code` looks for.
enum class BodyLines : bool {
  Any,     // any body
  Several, // a body written over several lines (a line break among its own children)
};

// The node is a definition's body, or lies inside one within the groups, conditionals and
// command arguments of its code.
bool in_definition_code(const tree::SyntaxNode& node, BodyLines lines);

} // namespace quorvel::formatter::core
