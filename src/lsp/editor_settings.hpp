#pragma once

#include "lsp/messages.hpp"
#include "lsp/request.hpp"

namespace quorvel::lsp {

// The editor's settings from `initializationOptions` or a `workspace/didChangeConfiguration`:
// an object (or its member "quorvel" when that is an object) or an array of the fields in
// order. Anything that does not read gives the defaults, whole. Never fails.
EditorSettings settings_from_value(const Json& value);

} // namespace quorvel::lsp
