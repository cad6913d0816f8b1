#pragma once

#include <string>
#include <tl/expected.hpp>

namespace quorvel::lsp {

// Serves the language server protocol over standard input and output until the client ends
// the connection: `exit`, or the end of the input. Success when the client asked for
// `shutdown` first; else an error with its text (also for a malformed header or a failed
// read), which the command prints.
tl::expected<void, std::string> run();

} // namespace quorvel::lsp
