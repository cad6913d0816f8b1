#include "ipc/listener.hpp"

#include "ipc/limits.hpp"
#include "ipc/private_dir.hpp"
#include "log/log.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorvel::ipc {

using Clock = std::chrono::steady_clock;

// A connection whose request is still being read (named outside the file's own namespace: the
// listener's pending set, declared in the header, holds it).
struct Reading {
  Fd socket;
  std::string data;
  Clock::time_point deadline;
};

namespace {

constexpr std::string_view kTarget = "quorvel::ipc";

// The longest socket path accepted: the smallest limit among the systems that have Unix sockets,
// so that a directory that works here works everywhere.
constexpr std::size_t kSocketPathLimit = 104;

// How long the listener stops accepting after accepting failed (no free file descriptor, say),
// so that a connection left waiting does not keep the thread spinning.
constexpr std::chrono::milliseconds kAcceptPause{200};

enum class ReadState { Pending, Complete, Dropped };

// Reads what has arrived; the request is complete at its line feed or at the end of the stream.
ReadState read_available(Reading& reading) {
  char buffer[8192];
  while (true) {
    const ssize_t got = ::recv(reading.socket.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? ReadState::Pending : ReadState::Dropped;
    }
    if (got == 0) return reading.data.empty() ? ReadState::Dropped : ReadState::Complete;
    reading.data.append(buffer, static_cast<std::size_t>(got));
    if (const auto end = reading.data.find('\n'); end != std::string::npos) {
      reading.data.resize(end + 1);
      return reading.data.size() <= kMaxMessage ? ReadState::Complete : ReadState::Dropped;
    }
    if (reading.data.size() > kMaxMessage) return ReadState::Dropped;
  }
}

// Random bytes from the system; false when it has none to give.
bool fill_random(void* data, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (size > 0) {
    const ssize_t got = ::getrandom(bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// The token: two random 64-bit values as 32 lowercase hexadecimal digits.
std::optional<std::string> make_token() {
  std::uint64_t values[2] = {0, 0};
  if (!fill_random(values, sizeof values)) return std::nullopt;
  return fmt::format("{:016x}{:016x}", values[0], values[1]);
}

// The stem of the socket's and the advertisement's names: the process id and a random number,
// so that servers of other process-id namespaces that share the directory never meet.
std::string unique_stem() {
  std::uint32_t random = 0;
  if (!fill_random(&random, sizeof random)) {
    random = static_cast<std::uint32_t>(Clock::now().time_since_epoch().count());
  }
  return fmt::format("{}-{:08x}", ::getpid(), random);
}

int timeout_until(Clock::time_point now, Clock::time_point until) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, 60'000));
}

// Equal texts, compared without stopping at the first difference, so that the time taken says
// nothing about how much of a guessed token was right.
bool same_token(std::string_view given, std::string_view expected) {
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < given.size(); ++i)
    difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
  return difference == 0;
}

} // namespace

struct PendingConnections {
  std::vector<Reading> open;
  Clock::time_point paused_until = Clock::time_point::min();
};

IpcListener::IpcListener() : pending_(std::make_unique<PendingConnections>()) {}

IpcListener::~IpcListener() {
  // The advertisement goes first, so that no client picks this server while it goes away.
  if (!advertisement_name_.empty()) ::unlinkat(dir_.get(), advertisement_name_.c_str(), 0);
  if (!socket_name_.empty()) ::unlinkat(dir_.get(), socket_name_.c_str(), 0);
}

namespace {

struct BindError {
  std::string text;
  bool name_taken = false;
};

// Binds and listens on a fresh socket in the directory; its name.
tl::expected<std::string, BindError> bind_socket(const std::filesystem::path& dir, int dir_fd,
                                                 const std::string& stem, Fd& socket_out) {
  const std::string name = stem + ".sock";
  const std::filesystem::path path = dir / name;
  if (path.native().size() > kSocketPathLimit) {
    return tl::unexpected(BindError{
        fmt::format("the socket path {} is {} bytes, over the {}-byte limit for a Unix socket; set "
                    "`forwardSearch.ipcDir` to a shorter directory",
                    path.string(), path.native().size(), kSocketPathLimit)});
  }
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket.valid()) return tl::unexpected(BindError{system_text(errno)});
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::copy(path.native().begin(), path.native().end(), address.sun_path);
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    return tl::unexpected(BindError{system_text(error), error == EADDRINUSE});
  }
  // The path was resolved again by its name: the socket must have landed in the directory that
  // was checked, not in one that replaced it on the way.
  struct stat by_path {};
  struct stat in_dir {};
  if (::stat(path.c_str(), &by_path) != 0 ||
      ::fstatat(dir_fd, name.c_str(), &in_dir, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISSOCK(in_dir.st_mode) || by_path.st_dev != in_dir.st_dev ||
      by_path.st_ino != in_dir.st_ino) {
    return tl::unexpected(BindError{
        fmt::format("the IPC directory {} changed while its socket was made", dir.string())});
  }
  ::fchmodat(dir_fd, name.c_str(), 0600, 0);
  if (::listen(socket.get(), 64) != 0) {
    const int error = errno;
    ::unlinkat(dir_fd, name.c_str(), 0);
    return tl::unexpected(BindError{system_text(error)});
  }
  socket_out = std::move(socket);
  return name;
}

// Writes the advertisement under a temporary name, private to the user from its creation, and
// renames it into place once whole, so that a client never reads half of one. Its name.
std::optional<std::string> write_advertisement_file(int dir_fd, const std::string& stem,
                                                    std::string_view text) {
  const std::string temporary = "." + stem + ".tmp";
  const std::string name = stem + ".json";
  Fd file(::openat(dir_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   0600));
  if (!file.valid()) return std::nullopt;
  // The mode is 0600 whatever the process's umask took away.
  const bool written = ::fchmod(file.get(), 0600) == 0 && write_whole(file.get(), text);
  file = Fd();
  if (!written || ::renameat(dir_fd, temporary.c_str(), dir_fd, name.c_str()) != 0) {
    ::unlinkat(dir_fd, temporary.c_str(), 0);
    return std::nullopt;
  }
  return name;
}

} // namespace

tl::expected<std::shared_ptr<IpcListener>, std::string>
open_listener(const std::filesystem::path& dir, const std::vector<std::filesystem::path>& roots) {
  auto opened = open_private_dir(dir);
  if (!opened) {
    return tl::unexpected(fmt::format("inverse search: cannot use the IPC directory {}: {}",
                                      dir.string(), opened.error()));
  }
  std::shared_ptr<IpcListener> listener(new IpcListener());
  listener->dir_ = std::move(*opened);
  // A name taken already (by a server of another process-id namespace) is passed over.
  std::string stem;
  for (int attempt = 0;; ++attempt) {
    stem = unique_stem();
    auto bound = bind_socket(dir, listener->dir_.get(), stem, listener->socket_);
    if (bound) {
      listener->socket_name_ = std::move(*bound);
      break;
    }
    if (attempt < 8 && bound.error().name_taken) continue;
    return tl::unexpected(
        fmt::format("inverse search: cannot bind a socket: {}", bound.error().text));
  }
  // From here on a failure is not reported; the listener's release removes the socket again.
  const auto token = make_token();
  listener->wake_ = Fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!token || !listener->wake_.valid()) return tl::unexpected(std::string());
  listener->token_ = *token;
  listener->address_ = (dir / listener->socket_name_).native();
  Advertisement advertisement;
  advertisement.pid = static_cast<std::uint32_t>(::getpid());
  advertisement.transport = Transport::Unix;
  advertisement.address = listener->address_;
  advertisement.token = listener->token_;
  for (const auto& root : roots)
    advertisement.roots.push_back(root.native());
  const auto text = write_advertisement(advertisement);
  if (!text) return tl::unexpected(std::string());
  auto name = write_advertisement_file(listener->dir_.get(), stem, *text);
  if (!name) return tl::unexpected(std::string());
  listener->advertisement_name_ = std::move(*name);
  listener->advertisement_path_ = dir / listener->advertisement_name_;
  return listener;
}

std::shared_ptr<IpcListener> listen(const std::filesystem::path& dir,
                                    const std::vector<std::filesystem::path>& roots) {
  auto opened = open_listener(dir, roots);
  if (opened) return std::move(*opened);
  if (!opened.error().empty()) log::warn(kTarget, opened.error());
  return nullptr;
}

namespace {

// Accepts the connections waiting; only the user who runs the server is let in.
void accept_waiting(int listening, PendingConnections& pending, Clock::time_point now) {
  while (pending.open.size() < kMaxOpenConnections) {
    const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) pending.paused_until = now + kAcceptPause;
      return;
    }
    Fd socket(fd);
    if (peer_user(fd) != ::geteuid()) continue;
    pending.open.push_back(Reading{std::move(socket), {}, now + kRequestTimeout});
  }
}

} // namespace

std::optional<ReceivedRequest> next_request(IpcListener& listener) {
  PendingConnections& pending = *listener.pending_;
  std::vector<pollfd> watched;
  while (true) {
    if (listener.stop_.load()) return std::nullopt;
    Clock::time_point now = Clock::now();
    std::erase_if(pending.open, [&](const Reading& r) { return r.deadline <= now; });
    const bool accepting = pending.open.size() < kMaxOpenConnections && now >= pending.paused_until;
    watched.clear();
    watched.push_back(pollfd{listener.wake_.get(), POLLIN, 0});
    watched.push_back(pollfd{accepting ? listener.socket_.get() : -1, POLLIN, 0});
    int timeout = -1;
    if (!accepting && pending.open.size() < kMaxOpenConnections) {
      timeout = timeout_until(now, pending.paused_until);
    }
    for (const Reading& r : pending.open) {
      watched.push_back(pollfd{r.socket.get(), POLLIN, 0});
      const int left = timeout_until(now, r.deadline);
      if (timeout < 0 || left < timeout) timeout = left;
    }
    if (::poll(watched.data(), watched.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (watched[0].revents != 0 || listener.stop_.load()) return std::nullopt;
    now = Clock::now();
    std::optional<ReceivedRequest> found;
    std::vector<bool> finished(pending.open.size(), false);
    for (std::size_t i = 0; i < pending.open.size() && !found; ++i) {
      if (watched[i + 2].revents == 0) continue;
      Reading& reading = pending.open[i];
      const ReadState state = read_available(reading);
      if (state == ReadState::Pending) continue;
      finished[i] = true;
      if (state == ReadState::Dropped) continue;
      auto request = InverseSearchRequest::from_json(reading.data);
      if (!request) continue;
      if (!same_token(request->token, listener.token_)) {
        log::warn(kTarget, "inverse search: rejecting a request with a bad token");
        continue;
      }
      found = ReceivedRequest{std::move(*request), Connection(std::move(reading.socket))};
    }
    std::size_t index = 0;
    std::erase_if(pending.open, [&](const Reading&) { return finished[index++]; });
    if (found) return found;
    if (accepting && (watched[1].revents & POLLIN) != 0) {
      accept_waiting(listener.socket_.get(), pending, now);
    }
  }
}

void listener_main(std::shared_ptr<IpcListener> listener, InverseSearchSender send) {
  ::pthread_setname_np(::pthread_self(), "quorvel-lsp-ipc");
  while (auto received = next_request(*listener)) {
    if (!send(std::move(received->request), std::move(received->connection))) break;
  }
  listener.reset();
}

void respond(Connection connection, const InverseSearchResponse& response) {
  if (!connection.is_open()) return;
  InverseSearchResponse shown = response;
  // A reason is a sentence or two; a longer one is cut (at a character) so that the line stays
  // far below what the socket's buffer takes without waiting.
  constexpr std::size_t kMaxReason = 4096;
  if (shown.reason && shown.reason->size() > kMaxReason) {
    std::size_t end = kMaxReason;
    while (end > 0 && (static_cast<unsigned char>((*shown.reason)[end]) & 0xC0) == 0x80)
      --end;
    shown.reason->resize(end);
  }
  const std::string line = write_response(shown);
  [[maybe_unused]] const ssize_t sent =
      ::send(connection.get(), line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void stop_listener(IpcListener& listener) {
  listener.stop_.store(true);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(listener.wake_.get(), &one, sizeof one);
}

} // namespace quorvel::ipc
