#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::ipc {

// The messages of inverse search, each compact JSON.

// How a client reaches a server: a Unix socket, or an address to dial over TCP (which no part of
// this program listens on or dials).
enum class Transport { Unix, Tcp };

// What a listening server writes beside its socket: its process, how to reach it, the secret
// that a request must carry, and its workspace roots.
struct Advertisement {
  std::uint32_t pid = 0;
  Transport transport = Transport::Unix;
  std::string address; // the socket's path
  std::string token;
  std::vector<std::string> roots;

  // Reads an advertisement file: one JSON object with all five members (in any order; others
  // are ignored); none when it is not one.
  static std::optional<Advertisement> from_json(std::string_view text);
};

// One position handed from the client to a server: the source file, its line (from 1), its
// column (from 0) and the server's token.
struct InverseSearchRequest {
  std::string path;
  std::uint32_t line = 1;
  std::uint32_t character = 0;
  std::string token;

  // Reads a request: a JSON object with the four members (others ignored), or the four values
  // as an array in that order, and nothing but white space after it.
  static std::optional<InverseSearchRequest> from_json(std::string_view text);
};

// The server's answer: accepted, or not with a reason.
struct InverseSearchResponse {
  bool accepted = false;
  std::optional<std::string> reason;

  // Reads an answer line: `accepted` required, `reason` a string, null or missing.
  static std::optional<InverseSearchResponse> from_json(std::string_view text);

  friend bool operator==(const InverseSearchResponse&, const InverseSearchResponse&) = default;
};

// The error of a message with a path that JSON cannot carry.
inline constexpr std::string_view kInvalidUtf8 = "path contains invalid UTF-8 characters";

// The advertisement as compact JSON with its members in the order pid, transport, address,
// token, roots; `kInvalidUtf8` when a root is not UTF-8. The address is written with bytes that
// are not UTF-8 shown as U+FFFD.
tl::expected<std::string, std::string> write_advertisement(const Advertisement& advertisement);

// The request as one line of compact JSON (path, line, character, token, then a line feed);
// `kInvalidUtf8` when the path or the token is not UTF-8.
tl::expected<std::string, std::string> write_request(const InverseSearchRequest& request);

// The answer as one line of compact JSON (accepted, reason, then a line feed); a reason that is
// not UTF-8 is written with U+FFFD in place of the bad bytes.
std::string write_response(const InverseSearchResponse& response);

} // namespace quorvel::ipc
