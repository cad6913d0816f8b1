#pragma once

#include <string>
#include <tl/expected.hpp>

namespace quorvel::lsp {

// Serves the language server protocol over standard input and output: waits for `initialize`,
// then runs the server until `exit` follows `shutdown` or the client's input ends. The error
// (the input ended or `exit` came before `initialize`, a malformed header, a failed read) is
// the text the command prints.
tl::expected<void, std::string> run();

} // namespace quorvel::lsp
