#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace quorvel::ipc {

// The messages of inverse search, each one line of compact JSON.

// What a running endpoint writes beside its socket: the process, the socket's file name in the
// same directory (never a path: a client joins it with the directory it read, so that an
// advertisement cannot send it elsewhere) and the workspace folders the server holds.
struct Advertisement {
  std::uint64_t pid = 0;
  std::string socket;
  std::vector<std::string> roots;
};

// One position handed from the client to an endpoint.
struct Request {
  std::string file;
  std::uint32_t line = 1;
  std::uint32_t character = 0;
};

// The endpoint's answer: accepted, or the refusal's text.
struct Response {
  bool accepted = false;
  std::string reason;
};

// Whether a text can travel in a message: JSON strings carry UTF-8 only.
bool fits_message(std::string_view text);

// Each writer ends its line with a line feed and writes only UTF-8 text (see `fits_message`:
// the callers leave out or refuse what does not fit).
std::string write_advertisement(const Advertisement& advertisement);
std::string write_request(const Request& request);
std::string write_response(const Response& response);

// The readers accept one JSON object, with white space around it; members with other names are
// ignored, and a missing, repeated or mistyped member makes the message unreadable (none).
std::optional<Advertisement> read_advertisement(std::string_view text);
std::optional<Request> read_request(std::string_view text);
std::optional<Response> read_response(std::string_view text);

// Whether a socket name from an advertisement is a plain file name of the directory: not
// empty, no "/" and no zero byte, neither "." nor "..".
bool is_plain_name(std::string_view name);

} // namespace quorvel::ipc
