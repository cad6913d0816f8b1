#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quorvel::lsp {

// The framing of the protocol's messages on a byte stream: a header of "Name: value" lines,
// each ended by CR LF, an empty line, then exactly Content-Length bytes of JSON.

// The largest body accepted: a larger Content-Length is a broken header, not a reason to try
// to allocate it.
inline constexpr std::size_t kLargestBody = std::size_t{1} << 30;

// Where the reader gets its bytes: fills `buffer` with at most `size` bytes and returns how
// many it gave, 0 at the end of the input, or an error text.
class ByteSource {
public:
  virtual ~ByteSource() = default;
  virtual tl::expected<std::size_t, std::string> read(char* buffer, std::size_t size) = 0;
};

// Splits a byte stream into message bodies.
class FrameReader {
public:
  explicit FrameReader(ByteSource& source) : source_(source) {}

  // The next message body; nothing at the end of the input between two messages; an error
  // for a malformed header, an input that ends inside a message, or a failed read.
  tl::expected<std::optional<std::string>, std::string> next();

private:
  // Makes at least one more byte available; false at the end of the input.
  tl::expected<bool, std::string> fill();
  // One header line without its line break; nothing at the end of the input before any byte.
  tl::expected<std::optional<std::string>, std::string> header_line(bool first);

  ByteSource& source_;
  std::string buffer_;
  std::size_t position_ = 0;
};

// The frame of one message body.
std::string frame(std::string_view body);

} // namespace quorvel::lsp
