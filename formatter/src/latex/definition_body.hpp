#pragma once

// The code of a definition: the body of `\newcommand`, `\def` and their kin, the begin and end
// code of `\newenvironment`. It is code, whose lines the author set, not prose to fill: its
// groups and conditionals keep the lines they are written on, in every wrap mode.

#include "tree/cursor.hpp"

namespace quorvel::formatter::core {

// The group is the body of a command definition (`\newcommand{\a}[1]{...}`, `\newcommand\a{...}`,
// `\def\a#1{...}`, `\NewDocumentCommand\a{m}{...}`, `\DeclareRobustCommand`, their starred and
// prefixed forms) or the begin or end code of an environment definition. The defined name and an
// argument spec are not.
bool is_definition_body(const tree::SyntaxNode& group);

// The node is a definition's body, or lies inside one within the groups, conditionals and
// command arguments of its code.
bool in_definition_code(const tree::SyntaxNode& node);

} // namespace quorvel::formatter::core
