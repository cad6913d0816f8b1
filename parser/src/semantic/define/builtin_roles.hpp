#pragma once

#include <string_view>

namespace quorvel::semantic {
struct CommandSignature;
}

// What the built-in signatures say about the names that the definition scan treats apart.
namespace quorvel::semantic::define {

// The built-in command of the name reads verbatim text: its signature has the `verbatim` flag
// or one of its arguments is verbatim. A document that defines such a name as an ordinary
// command makes the lexer read it as one.
bool is_builtin_verbatim_command(std::string_view name);
// The same test on a signature at hand: it has the `verbatim` flag or a verbatim argument.
bool reads_verbatim(const CommandSignature& sig);

// A command may stand for \begin{name} or \end{name}: the name is a built-in environment that
// takes no argument and has no verbatim body.
bool is_delimiter_environment(std::string_view name);

} // namespace quorvel::semantic::define
