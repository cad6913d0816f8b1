#pragma once

// The one path for broken internal invariants: states that the code itself rules out, which
// ordinary input never reaches (malformed input gets an error value, never this).

#include <stdexcept>
#include <string_view>

namespace quorvel::base {

// What `internal_error` throws; `what()` is the message.
class InternalError : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

// Throws `InternalError` with the message. The command line does not catch it: after
// `abort_on_uncaught_internal_errors` the process reports "quorvel: internal error: MESSAGE" on
// standard error and aborts. The language server catches it at the request boundary, answers
// that request with an error and keeps serving.
[[noreturn]] void internal_error(std::string_view message);

// Makes an uncaught `InternalError` end the process with "quorvel: internal error: MESSAGE" on
// standard error and an abort (other uncaught exceptions keep the standard report). Nothing
// catches it on the way, so the stack is not unwound and a core dump shows where it was
// raised. Called once at the start of the program.
void abort_on_uncaught_internal_errors();

} // namespace quorvel::base
