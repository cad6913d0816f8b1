#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <tl/expected.hpp>
#include <utility>

namespace quorvel::ipc {

// Owns a file descriptor (a socket, a directory, a file) and closes it; movable, so that the
// listener and the client's connections can hand it on.
class Fd {
public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

// The longest socket path that fits a Unix socket address with its terminating zero byte.
inline constexpr std::size_t kMaxSocketPath = 107;

// The operating system's text for an error number.
std::string system_text(int error);

// The user at the other end of a connected Unix socket, as the kernel recorded it when the
// connection was made; none when the kernel cannot say.
std::optional<uid_t> peer_user(int socket);

// Why connecting failed: the socket is gone or nobody listens on it (a stale advertisement), or
// anything else (a full queue, a time-out, no permission), which says nothing about the server.
enum class ConnectFailure { Stale, Other };

// Connects a stream socket to the socket at `path`; when the path is too long for a socket
// address and `dir_fd` is an open directory that holds the socket as `name`, through that
// directory. Sending and receiving on the connection time out after `timeout`.
tl::expected<Fd, ConnectFailure> connect_unix(const std::filesystem::path& path, int dir_fd,
                                              std::string_view name,
                                              std::chrono::milliseconds timeout);

// Sends the whole text on a connected socket (without raising SIGPIPE); false when the
// connection failed or its time-out passed.
bool send_all(int socket, std::string_view text);

// Writes the whole text to a file, continuing after partial writes and interrupts; false when a
// write fails.
bool write_whole(int fd, std::string_view text);

// Why reading a line failed.
enum class ReadFailure { TimedOut, Failed };

// Reads from a connected socket up to and including the first line feed, or to the end of the
// stream, but never more than `limit` bytes; a failure when reading fails or times out, or the
// line is longer than the limit.
tl::expected<std::string, ReadFailure> read_line(int socket, std::size_t limit);

} // namespace quorvel::ipc
