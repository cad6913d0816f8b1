#include "io/read_text.hpp"

#include "io/file_descriptor.hpp"
#include "parser/huge_pages.hpp"
#include "tree/text_size.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvel::io {

namespace {

constexpr const char* kTooLarge = "the text is 4 GiB or larger, more than a source may hold";

std::string os_error(int code) {
  return std::system_category().message(code);
}

ReadText failure(std::string error) {
  return ReadText{std::nullopt, std::move(error), std::nullopt};
}

// The first read from a pipe or a terminal asks for this much; the text doubles from there.
constexpr std::size_t kFirstStreamRead = std::size_t{1} << 16;

// Reads a descriptor to its end, refusing to hold more than `limit` bytes (`too_large` then).
// The bytes go straight into the text, with no buffer between: a regular file is read in one
// call into a text of its size (plus one byte, so that a file that grew since is noticed), a
// stream into a text that doubles as it fills.
ReadText read_all(int fd, std::size_t limit, std::string_view too_large) {
  struct stat info {};
  std::optional<FileStamp> stamp;
  std::size_t room = std::min(kFirstStreamRead, limit + 1);
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<std::uint64_t>(info.st_size) > limit) return failure(std::string(too_large));
    room = static_cast<std::size_t>(info.st_size) + 1;
    stamp = stamp_of(info);
  }
  // A large file's text is asked for on huge pages before it is first written (filled with
  // zero bytes here): a page fault per 4 KiB of it costs more than reading it.
  std::string text;
  text.reserve(room);
  parser::advise_huge_pages(text.data(), text.capacity());
  text.resize(room);
  std::size_t length = 0;
  while (true) {
    if (length == text.size()) {
      if (length > limit) return failure(std::string(too_large));
      text.resize(std::min(length * 2, limit + 1));
    }
    const ssize_t n = read(fd, text.data() + length, text.size() - length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(os_error(errno));
    }
    if (n == 0) break;
    length += static_cast<std::size_t>(n);
  }
  if (length > limit) return failure(std::string(too_large));
  text.resize(length);
  if (!unicode::is_valid_utf8(text)) return failure(invalid_utf8_error(text));
  return ReadText{std::move(text), {}, stamp};
}

} // namespace

std::string invalid_utf8_error(std::string_view text) {
  std::size_t line = 1;
  std::size_t line_start = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t length = unicode::sequence_length(static_cast<unsigned char>(text[pos]));
    if (!unicode::is_valid_utf8(text.substr(pos, length))) break;
    if (text[pos] == '\n') {
      ++line;
      line_start = pos + 1;
    }
    pos += length;
  }
  // The column counts characters from 1, as editors show it.
  std::size_t column = 1;
  for (std::size_t at = line_start; at < pos;
       at += unicode::sequence_length(static_cast<unsigned char>(text[at]))) {
    ++column;
  }
  return fmt::format("the text is not valid UTF-8 (first invalid byte at line {}, column {})", line,
                     column);
}

ReadText read_text_file(const std::string& path) {
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return failure(os_error(errno));
  return read_all(file.get(), tree::kMaxTextSize, kTooLarge);
}

ReadText read_text_stdin() {
  return read_all(STDIN_FILENO, tree::kMaxTextSize, kTooLarge);
}

ReadText read_own_file(const std::string& path, std::size_t max_bytes) {
  // Not blocking on open: a FIFO must be refused, not waited for.
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return failure(os_error(errno));
  struct stat info {};
  if (fstat(file.get(), &info) != 0) return failure(os_error(errno));
  if (S_ISDIR(info.st_mode)) return failure(os_error(EISDIR));
  if (!S_ISREG(info.st_mode)) return failure("not a regular file");
  // Reads from here on may block as usual.
  const int flags = fcntl(file.get(), F_GETFL);
  if (flags >= 0) fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
  return read_all(file.get(), max_bytes,
                  fmt::format("the file is larger than {} KiB, more than a configuration may "
                              "hold",
                              max_bytes / 1024));
}

} // namespace quorvel::io
