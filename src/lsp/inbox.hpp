#pragma once

#include "lsp/messages.hpp"

#include <string>

namespace quorvel::lsp {

// What the reader thread hands to the main loop, in the order it was read.
struct Incoming {
  enum class Kind {
    Message, // a request or notification
    NotJson, // a body that is not JSON: answered with a parse error
    End,     // the end of the input; `error` says why when it was not a clean end
  };
  Kind kind = Kind::Message;
  Json message;
  std::string error;
};

} // namespace quorvel::lsp
