/*
 * Cuts a byte stream into message bodies and builds the frame for outgoing ones. `next` reads
 * header lines until an empty one, then waits until the announced number of bytes is buffered.
 * Both steps call `fill` when they run short, and `position_` marks where the untaken bytes of
 * `buffer_` begin. Bytes read beyond one message stay there for the following call.
 */
#include "lsp/transport.hpp"

#include <charconv>
#include <fmt/format.h>

namespace quorvel::lsp {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// A header line longer than this is not a header.
constexpr std::size_t kLongestHeaderLine = 8 * 1024;

// Folds ASCII letters only, so the result does not depend on the locale.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// The printable form of a header line in a message: control bytes escaped, long lines cut.
std::string shown(std::string_view line) {
  // The cut counts input bytes, not output: a tab counts as one of the 80 but is written as the
  // four characters \x09.
  std::string out;
  for (const char c : line.substr(0, 80)) {
    const auto byte = static_cast<unsigned char>(c);
    out += byte < 0x20 || byte == 0x7F ? fmt::format("\\x{:02X}", byte) : std::string(1, c);
  }
  if (line.size() > 80) out += "...";
  return out;
}

} // namespace

tl::expected<bool, std::string> FrameReader::fill() {
  // What was taken is dropped before reading more, so the buffer holds one message at most.
  if (position_ > 0) {
    buffer_.erase(0, position_);
    position_ = 0;
  }
  const std::size_t had = buffer_.size();
  // The buffer grows by a full chunk for the source to write into, then shrinks to what really
  // came. On an error it shrinks back to its old size, so no padding bytes are taken for input.
  buffer_.resize(had + kReadChunk);
  auto got = source_.read(buffer_.data() + had, kReadChunk);
  buffer_.resize(had + (got ? *got : 0));
  if (!got) return tl::unexpected(fmt::format("cannot read the input: {}", got.error()));
  return *got > 0;
}

tl::expected<std::optional<std::string>, std::string> FrameReader::header_line(bool first) {
  std::size_t scanned = 0; // bytes after `position_` known to hold no line feed
  while (true) {
    // Starts after the bytes already searched. `scanned` counts from `position_`, so it stays
    // right when `fill` moves the remaining bytes to the front.
    const std::size_t newline = buffer_.find('\n', position_ + scanned);
    if (newline != std::string::npos) {
      std::string line = buffer_.substr(position_, newline - position_);
      position_ = newline + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Needed besides the check below: one read can bring up to 64 KiB, so an overlong line may
      // arrive together with its line feed.
      if (line.size() > kLongestHeaderLine) {
        return tl::unexpected(fmt::format("malformed header: a line of {} bytes", line.size()));
      }
      return line;
    }
    scanned = buffer_.size() - position_;
    if (scanned > kLongestHeaderLine) {
      return tl::unexpected(
          fmt::format("malformed header: a line longer than {} bytes", kLongestHeaderLine));
    }
    auto more = fill();
    if (!more) return tl::unexpected(more.error());
    if (!*more) {
      // The end of input is regular only before the first header line and with no byte left over.
      // After a complete header line, or within one, the message is cut off.
      if (first && position_ == buffer_.size()) return std::nullopt;
      return tl::unexpected(std::string("the input ended inside a message header"));
    }
  }
}

tl::expected<std::optional<std::string>, std::string> FrameReader::next() {
  std::optional<std::size_t> length;
  for (bool first = true;; first = false) {
    auto line = header_line(first);
    if (!line) return tl::unexpected(line.error());
    if (!*line) return std::nullopt;
    if ((*line)->empty()) break;
    const std::string_view text = **line;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
      return tl::unexpected(fmt::format("malformed header: no colon in \"{}\"", shown(text)));
    }
    // Other headers are skipped once their colon is found. If Content-Length is repeated, the last
    // value counts.
    if (!equals_ignoring_case(trimmed(text.substr(0, colon)), "Content-Length")) continue;
    const std::string_view value = trimmed(text.substr(colon + 1));
    std::size_t parsed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // The number must fill the whole value: for "12x" parsing stops at "x", before the end, and
    // the header is refused.
    if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
        parsed > kLargestBody) {
      return tl::unexpected(
          fmt::format("malformed header: invalid Content-Length \"{}\"", shown(value)));
    }
    length = parsed;
  }
  if (!length) return tl::unexpected(std::string("malformed header: no Content-Length"));

  // Part or all of the body may have come with the header. The difference is computed again each
  // round because `fill` changes both the buffer and `position_`.
  while (buffer_.size() - position_ < *length) {
    auto more = fill();
    if (!more) return tl::unexpected(more.error());
    if (!*more) return tl::unexpected(std::string("the input ended inside a message body"));
  }
  std::string body = buffer_.substr(position_, *length);
  position_ += *length;
  return body;
}

std::string frame(std::string_view body) {
  return fmt::format("Content-Length: {}\r\n\r\n{}", body.size(), body);
}

} // namespace quorvel::lsp
