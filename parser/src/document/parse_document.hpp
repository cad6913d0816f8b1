#pragma once

#include "parser/parse.hpp"

#include <string_view>

namespace quorvel::document {

// Parses a whole LaTeX source honouring its own definitions (a second parse when they change
// the declaration sets), with no configuration and neither `@` as a letter nor
// documented-source mode.
parser::ParseOutput parse_document(std::string_view text);

} // namespace quorvel::document
