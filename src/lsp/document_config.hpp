#pragma once

#include "config/load.hpp"
#include "dirs/environment.hpp"
#include "lsp/documents.hpp"

#include <string>
#include <tl/expected.hpp>

namespace quorvel::lsp {

// The configuration of a document, as `format` and `lint` find it for the file: `quorvel.toml`
// searched upward from the file's directory, then the environment's and the user's files. A
// buffer without a file searches from the server's working directory. Read again for every
// use, so that an edited configuration counts at once. The error is the text the commands
// print after "quorvel: ".
tl::expected<config::LoadedConfig, std::string> configuration_for(const Document& document,
                                                                  const dirs::Environment& env);

} // namespace quorvel::lsp
