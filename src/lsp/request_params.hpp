#pragma once

#include "lsp/messages.hpp"

#include <string>
#include <string_view>

namespace quorvel::lsp {

// A request the server serves: whether its parameters read as the method's parameter type,
// the message when they do not, and whether it needs its document open.
struct RequestRow {
  std::string_view method;
  std::string_view invalid;
  bool needs_document = true;
  bool (*reads)(const Json& params) = nullptr;
};

// The row of a method; none for a method the server does not serve.
const RequestRow* request_row(std::string_view method);

// `RenameParams`: a text document, a position and a new name.
bool reads_rename_params(const Json& params);

} // namespace quorvel::lsp
