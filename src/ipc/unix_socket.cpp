/*
 * Connects to a Unix stream socket, sends text over it, reads back one line and can ask the kernel
 * for the peer's user. `connect_unix` returns an `Fd` that owns the connection; the functions that
 * send and read only borrow the raw descriptor and leave closing to the owner. The time-outs set
 * before connecting stay on the socket, so they also bound each later send and receive call.
 * Connects, sends, writes and reads interrupted by a signal are repeated.
 */
#include "ipc/unix_socket.hpp"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorvel::ipc {

Fd& Fd::operator=(Fd&& other) noexcept {
  // Without this check a self-move would close the descriptor and then keep its dead number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

std::string system_text(int error) {
  // The thread-safe form; the GNU variant returns the text, which may not be the buffer.
  char buffer[256];
  return std::string(::strerror_r(error, buffer, sizeof buffer));
}

std::optional<uid_t> peer_user(int socket) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  // `credentials` starts zeroed and uid 0 is root, so an answer shorter than the struct must not
  // be taken for a user.
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials) {
    return std::nullopt;
  }
  return credentials.uid;
}

namespace {

void set_timeouts(int socket, std::chrono::milliseconds timeout) {
  // 1500 ms becomes 1 s and 500000 µs, which keeps `tv_usec` below one million as the kernel
  // requires; 0 ms would mean no time-out at all.
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
  timeval value{};
  value.tv_sec = static_cast<time_t>(micros / 1'000'000);
  value.tv_usec = static_cast<suseconds_t>(micros % 1'000'000);
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

// Connects to the socket at `address`; the error number on failure.
int connect_to(int socket, const std::string& address) {
  sockaddr_un target{};
  target.sun_family = AF_UNIX;
  // The caller has bounded `address` by `kMaxSocketPath`, so at least one zeroed byte remains
  // after the copy as the terminator.
  std::memcpy(target.sun_path, address.data(), address.size());
  while (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

} // namespace

tl::expected<Fd, ConnectFailure> connect_unix(const std::filesystem::path& path, int dir_fd,
                                              std::string_view name,
                                              std::chrono::milliseconds timeout) {
  std::string address = path.native();
  if (address.find('\0') != std::string::npos) return tl::unexpected(ConnectFailure::Other);
  if (address.size() > kMaxSocketPath) {
    if (dir_fd < 0 || name.empty()) return tl::unexpected(ConnectFailure::Other);
    // The directory was opened already; the process's view of its descriptors names it in a
    // path short enough for any socket name that fits a directory entry.
    address = fmt::format("/proc/self/fd/{}/{}", dir_fd, name);
    // With descriptor 12 the prefix `/proc/self/fd/12/` takes 17 bytes, which leaves 90 for the
    // name.
    if (address.size() > kMaxSocketPath) return tl::unexpected(ConnectFailure::Other);
  }
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.valid()) return tl::unexpected(ConnectFailure::Other);
  // The send time-out also bounds a connect that waits for room in a full queue.
  set_timeouts(socket.get(), timeout);
  const int error = connect_to(socket.get(), address);
  if (error == 0) return socket;
  if (error == ECONNREFUSED || error == ENOENT) return tl::unexpected(ConnectFailure::Stale);
  return tl::unexpected(ConnectFailure::Other);
}

bool send_all(int socket, std::string_view text) {
  while (!text.empty()) {
    const ssize_t sent = ::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      // Part of the text may have gone out by now, so false does not mean that nothing was sent.
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool write_whole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

tl::expected<std::string, ReadFailure> read_line(int socket, std::size_t limit) {
  std::string line;
  char buffer[8192];
  while (true) {
    const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      const bool timed_out = errno == EAGAIN || errno == EWOULDBLOCK;
      return tl::unexpected(timed_out ? ReadFailure::TimedOut : ReadFailure::Failed);
    }
    // At the end of the stream the text so far is returned without a line feed, and is empty if
    // nothing came.
    if (got == 0) return line;
    line.append(buffer, static_cast<std::size_t>(got));
    if (const auto end = line.find('\n'); end != std::string::npos) {
      // For `ab`, a line feed and `cd`, `end` is 2 and 3 bytes are kept; `cd` has already left the
      // socket and is dropped, so a connection yields one line.
      line.resize(end + 1);
      if (line.size() > limit) return tl::unexpected(ReadFailure::Failed);
      return line;
    }
    if (line.size() > limit) return tl::unexpected(ReadFailure::Failed);
  }
}

} // namespace quorvel::ipc
