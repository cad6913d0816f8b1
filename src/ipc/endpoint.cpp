#include "ipc/inverse_search.hpp"
#include "ipc/limits.hpp"
#include "ipc/messages.hpp"
#include "ipc/private_dir.hpp"
#include "ipc/unix_socket.hpp"
#include "ipc/workspace.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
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
#include <system_error>
#include <thread>
#include <unistd.h>

namespace quorvel::ipc {

namespace {

using Clock = std::chrono::steady_clock;

// How long the endpoint stops accepting after accepting failed for want of resources (no free
// file descriptor), so that a connection left waiting does not keep the thread spinning.
constexpr std::chrono::milliseconds kAcceptPause{200};

// A connection whose request is still being read.
struct Connection {
  Fd socket;
  std::string data;
  Clock::time_point deadline;
  bool finished = false;
};

enum class ReadState { Pending, Complete, Dropped };

// Reads what has arrived; the request is complete at its line feed or at the end of the stream.
ReadState read_available(Connection& connection) {
  char buffer[4096];
  while (true) {
    const ssize_t got = ::recv(connection.socket.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? ReadState::Pending : ReadState::Dropped;
    }
    // A connection closed without a word is a client that only checked that the server lives.
    if (got == 0) return connection.data.empty() ? ReadState::Dropped : ReadState::Complete;
    connection.data.append(buffer, static_cast<std::size_t>(got));
    if (const auto end = connection.data.find('\n'); end != std::string::npos) {
      connection.data.resize(end + 1);
      return connection.data.size() <= kMaxMessage ? ReadState::Complete : ReadState::Dropped;
    }
    if (connection.data.size() > kMaxMessage) return ReadState::Dropped;
  }
}

// A name that no other endpoint of this or another process uses: the process id and a random
// number.
std::string unique_stem() {
  std::uint32_t random = 0;
  if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random) {
    random = static_cast<std::uint32_t>(Clock::now().time_since_epoch().count());
  }
  return fmt::format("{}-{:08x}", ::getpid(), random);
}

int timeout_until(Clock::time_point now, Clock::time_point until) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, 60'000));
}

} // namespace

struct Endpoint::State {
  std::filesystem::path dir_path;
  Fd dir;
  std::vector<std::filesystem::path> workspace;
  RevealHandler reveal;
  std::string socket_name;        // set once the socket is bound
  std::string advertisement_name; // set once the advertisement is visible
  Fd listener;
  Fd wake; // an event counter that the destructor signals to end the thread
  std::thread thread;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  ~State() {
    // The advertisement goes first, so that no client picks this endpoint while it stops.
    if (!advertisement_name.empty()) ::unlinkat(dir.get(), advertisement_name.c_str(), 0);
    if (thread.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(wake.get(), &one, sizeof one);
      thread.join();
    }
    if (!socket_name.empty()) ::unlinkat(dir.get(), socket_name.c_str(), 0);
  }

  // The answer to one request line.
  Response answer(std::string_view line) const {
    const auto request = read_request(line);
    if (!request) return Response{false, "malformed inverse-search request"};
    const std::filesystem::path file = std::filesystem::path(request->file).lexically_normal();
    if (!containing_depth(workspace, file)) {
      return Response{false,
                      fmt::format("{} is outside this language server's workspace", request->file)};
    }
    try {
      const auto shown = reveal(Position{file, request->line, request->character});
      if (shown) return Response{true, {}};
      return Response{false, shown.error()};
    } catch (const std::exception& error) {
      return Response{false, fmt::format("the language server failed: {}", error.what())};
    } catch (...) {
      return Response{false, "the language server failed"};
    }
  }

  void accept_waiting(std::vector<Connection>& open, Clock::time_point now,
                      Clock::time_point& paused_until) const {
    while (open.size() < kMaxOpenConnections) {
      const int fd = ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) paused_until = now + kAcceptPause;
        return;
      }
      Fd socket(fd);
      // Only the user who runs the server may hand it positions; anyone else is cut off.
      if (peer_user(fd) != ::geteuid()) continue;
      open.push_back(Connection{std::move(socket), {}, now + kRequestTimeout});
    }
  }

  // The thread's body: accepts connections and answers their requests until woken to stop.
  // Connections are read side by side, so a client that sends nothing, or sends slowly, holds
  // up no other; each has until its deadline to send a whole request.
  void serve() const {
    ::pthread_setname_np(::pthread_self(), "quorvel-lsp-ipc");
    std::vector<Connection> open;
    std::vector<pollfd> watched;
    Clock::time_point paused_until = Clock::time_point::min();
    while (true) {
      Clock::time_point now = Clock::now();
      std::erase_if(open, [&](const Connection& c) { return c.deadline <= now; });
      const bool accepting = open.size() < kMaxOpenConnections && now >= paused_until;
      watched.clear();
      watched.push_back(pollfd{wake.get(), POLLIN, 0});
      watched.push_back(pollfd{accepting ? listener.get() : -1, POLLIN, 0});
      int timeout = -1;
      if (!accepting && open.size() < kMaxOpenConnections) {
        timeout = timeout_until(now, paused_until);
      }
      for (const Connection& c : open) {
        watched.push_back(pollfd{c.socket.get(), POLLIN, 0});
        const int left = timeout_until(now, c.deadline);
        if (timeout < 0 || left < timeout) timeout = left;
      }
      if (::poll(watched.data(), watched.size(), timeout) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (watched[0].revents != 0) return;
      now = Clock::now();
      for (std::size_t i = 0; i < open.size(); ++i) {
        if (watched[i + 2].revents == 0) continue;
        switch (read_available(open[i])) {
        case ReadState::Pending:
          break;
        case ReadState::Dropped:
          open[i].finished = true;
          break;
        case ReadState::Complete:
          // The answer is one short line, which the socket's buffer takes whole; a client that
          // reads nothing cannot make the endpoint wait.
          send_response(open[i].socket.get(), answer(open[i].data));
          open[i].finished = true;
          break;
        }
      }
      std::erase_if(open, [](const Connection& c) { return c.finished; });
      if (accepting && (watched[1].revents & POLLIN) != 0) accept_waiting(open, now, paused_until);
    }
  }

  static void send_response(int socket, Response response) {
    // A refusal is a sentence or two; a longer one is cut (at a character) so that the line
    // stays far below what the socket's buffer and the client take.
    constexpr std::size_t kMaxReason = 4096;
    if (response.reason.size() > kMaxReason) {
      std::size_t end = kMaxReason;
      while (end > 0 && (static_cast<unsigned char>(response.reason[end]) & 0xC0) == 0x80)
        --end;
      response.reason.resize(end);
    }
    const std::string line = write_response(response);
    [[maybe_unused]] const ssize_t sent =
        ::send(socket, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }

  // Binds the listening socket under a fresh name in the directory; returns the name's stem,
  // which the advertisement shares.
  tl::expected<std::string, std::string> bind_socket() {
    for (int attempt = 0; attempt < 8; ++attempt) {
      std::string stem = unique_stem();
      const std::string name = stem + ".sock";
      const std::filesystem::path path = dir_path / name;
      if (path.native().size() > kMaxSocketPath) {
        return tl::unexpected(fmt::format(
            "the socket path {} is {} bytes, over the {}-byte limit of a Unix socket; choose a "
            "shorter IPC directory",
            path.string(), path.native().size(), kMaxSocketPath));
      }
      Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
      if (!socket.valid()) {
        return tl::unexpected(fmt::format("cannot make a socket: {}", system_text(errno)));
      }
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::copy(path.native().begin(), path.native().end(), address.sun_path);
      if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EADDRINUSE) continue;
        return tl::unexpected(
            fmt::format("cannot bind the socket {}: {}", path.string(), system_text(errno)));
      }
      socket_name = name;
      listener = std::move(socket);
      // The path was resolved again by its name: the socket must have landed in the directory
      // that was checked, not in one that replaced it on the way.
      struct stat by_path {};
      struct stat in_dir {};
      if (::stat(path.c_str(), &by_path) != 0 ||
          ::fstatat(dir.get(), name.c_str(), &in_dir, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISSOCK(in_dir.st_mode) || by_path.st_dev != in_dir.st_dev ||
          by_path.st_ino != in_dir.st_ino) {
        return tl::unexpected(fmt::format("the IPC directory {} changed while its socket was made",
                                          dir_path.string()));
      }
      // Nobody else can enter the directory, so nobody can reach the socket before this.
      ::fchmodat(dir.get(), name.c_str(), 0600, 0);
      if (::listen(listener.get(), 64) != 0) {
        return tl::unexpected(
            fmt::format("cannot listen on the socket {}: {}", path.string(), system_text(errno)));
      }
      return stem;
    }
    return tl::unexpected(fmt::format("cannot find a free socket name in {}", dir_path.string()));
  }

  // Writes the advertisement under a temporary name, private to the user from its creation,
  // and renames it into place once it is whole, so that a client never reads half of one.
  tl::expected<void, std::string> advertise(const std::string& stem) {
    Advertisement advertisement;
    advertisement.pid = static_cast<std::uint64_t>(::getpid());
    advertisement.socket = socket_name;
    // A folder whose name is not UTF-8 cannot be written in JSON; the endpoint still accepts
    // files in it, but clients do not know to send them here.
    for (const auto& root : workspace) {
      if (root.is_absolute() && fits_message(root.native())) {
        advertisement.roots.push_back(root.native());
      }
    }
    const std::string text = write_advertisement(advertisement);
    const std::string temporary = "." + stem + ".tmp";
    const std::string name = stem + ".json";
    Fd file(::openat(dir.get(), temporary.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid()) {
      return tl::unexpected(fmt::format("cannot write the advertisement in {}: {}",
                                        dir_path.string(), system_text(errno)));
    }
    // The mode is 0600 whatever the process's umask took away.
    const bool written = ::fchmod(file.get(), 0600) == 0 && write_whole(file.get(), text);
    const int error = errno;
    file = Fd();
    if (!written || ::renameat(dir.get(), temporary.c_str(), dir.get(), name.c_str()) != 0) {
      const int failure = written ? errno : error;
      ::unlinkat(dir.get(), temporary.c_str(), 0);
      return tl::unexpected(fmt::format("cannot write the advertisement in {}: {}",
                                        dir_path.string(), system_text(failure)));
    }
    advertisement_name = name;
    return {};
  }

  tl::expected<void, std::string> start() {
    wake = Fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.valid()) {
      return tl::unexpected(
          fmt::format("cannot start the inverse-search thread: {}", system_text(errno)));
    }
    try {
      thread = std::thread([this] { serve(); });
    } catch (const std::system_error& error) {
      return tl::unexpected(
          fmt::format("cannot start the inverse-search thread: {}", error.what()));
    }
    return {};
  }
};

Endpoint::Endpoint(std::unique_ptr<State> state) : state_(std::move(state)) {}
Endpoint::Endpoint(Endpoint&&) noexcept = default;
Endpoint& Endpoint::operator=(Endpoint&&) noexcept = default;
Endpoint::~Endpoint() = default;

tl::expected<Endpoint, std::string> Endpoint::open(const std::filesystem::path& dir,
                                                   std::vector<std::filesystem::path> workspace,
                                                   RevealHandler reveal) {
  auto opened = open_private_dir(dir);
  if (!opened) return tl::unexpected(opened.error());
  auto state = std::make_unique<State>();
  state->dir_path = dir;
  state->dir = std::move(*opened);
  state->workspace = std::move(workspace);
  state->reveal = std::move(reveal);
  auto stem = state->bind_socket();
  if (!stem) return tl::unexpected(stem.error());
  // The socket listens before it is advertised: a client that finds the advertisement can
  // connect at once.
  if (auto advertised = state->advertise(*stem); !advertised) {
    return tl::unexpected(advertised.error());
  }
  if (auto started = state->start(); !started) return tl::unexpected(started.error());
  return Endpoint(std::move(state));
}

} // namespace quorvel::ipc
