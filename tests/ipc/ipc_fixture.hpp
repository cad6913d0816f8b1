/*
 * Test helpers for the inverse-search IPC code: they inspect the files a listener leaves on disk,
 * speak to its socket as a raw client, and run a real listener in the test process. A test builds
 * a TestServer, connects a RawConnection to its address, sends bytes, and reads until the server
 * closes. Accepted and refused requests alike are recorded under a mutex, because they arrive on
 * the listener's thread while the test reads them from its own.
 */
#pragma once

#include "discovery/temp_tree.hpp"
#include "ipc/inverse_search.hpp"
#include "ipc/listener.hpp"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorvel::testing {

namespace fs = std::filesystem;

// Sorted because directory iteration has no fixed order. A missing directory throws, so an empty
// result also proves that the directory exists.
inline std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The extension includes its dot, as in ".json".
inline std::vector<std::string> with_extension(const fs::path& dir, std::string_view extension) {
  std::vector<std::string> names;
  for (const auto& name : entries(dir)) {
    if (fs::path(name).extension() == extension) names.push_back(name);
  }
  return names;
}

inline std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Uses lstat so that a symlink reports its own mode, not its target's. The mask drops the file
// type: 040700 becomes 0700. A path that cannot be read gives 0.
inline mode_t mode_of(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

inline sockaddr_un socket_address(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The struct starts zeroed and the copy stops one byte short, so the path stays null-terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// Writes an advertisement file of the user's own, private to the user.
inline void advertise(const fs::path& file, const nlohmann::json& json) {
  // The temporary stream is closed at the end of this statement, so the content is written before
  // the mode changes.
  std::ofstream(file, std::ios::binary) << json.dump();
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
}

// A raw connection to a listener's socket, for requests that the client would never send.
class RawConnection {
public:
  explicit RawConnection(const fs::path& socket_path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = socket_address(socket_path);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      // Marks the failure for connected() and keeps the destructor from closing the descriptor
      // again.
      fd_ = -1;
    }
    // After ten seconds without data recv fails, which receive_all() reports as "<no end>".
    timeval limit{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool connected() const { return fd_ >= 0; }

  bool send(std::string_view text) const {
    while (!text.empty()) {
      // One call may take only part of the text, hence the loop. MSG_NOSIGNAL makes a closed peer
      // an error here instead of a signal that would end the test process.
      const ssize_t sent = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      text.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // Closes only the sending half: the server sees the end of the input and can still answer.
  void finish_sending() const { ::shutdown(fd_, SHUT_WR); }

  // Everything written until the connection closes (or "<no end>" after a 10-second guard
  // against a hanging test).
  std::string receive_all() const {
    std::string out;
    char buffer[4096];
    while (true) {
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
      if (got == 0) return out;
      if (got < 0 && errno == EINTR) continue;
      // A reset counts as a normal end, since a server that closes with bytes still unread can
      // cause one.
      if (got < 0) return errno == ECONNRESET ? out : out + "<no end>";
      out.append(buffer, static_cast<std::size_t>(got));
    }
  }

private:
  int fd_ = -1;
};

// A listening server on its own thread, as the language server runs one: its listener thread
// hands requests to a queue, and the server's loop answers each with `decide` (accepted when it
// gives no reason). Records the requests it answered.
class TestServer {
public:
  using Decide = std::function<std::optional<std::string>(const ipc::InverseSearchRequest&)>;

  TestServer(const fs::path& dir, std::vector<fs::path> roots, Decide decide = {})
      : decide_(std::move(decide)) {
    listener_ = ipc::listen(dir, roots);
    if (!listener_) throw std::runtime_error("no listener");
    // Started in the body, when mutex_ and seen_ already exist although they are declared after
    // the thread.
    thread_ = std::thread(ipc::listener_main, listener_,
                          [this](ipc::InverseSearchRequest request, ipc::Connection connection) {
                            answer(std::move(request), std::move(connection));
                            return true;
                          });
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;
  ~TestServer() {
    // Stopping must come before the join, which would otherwise wait for a thread that has no
    // reason to end.
    ipc::stop_listener(*listener_);
    thread_.join();
  }

  const ipc::IpcListener& listener() const { return *listener_; }

  std::vector<ipc::InverseSearchRequest> seen() const {
    const std::lock_guard lock(mutex_);
    return seen_;
  }

private:
  void answer(ipc::InverseSearchRequest request, ipc::Connection connection) {
    std::optional<std::string> reason;
    if (decide_) reason = decide_(request);
    {
      const std::lock_guard lock(mutex_);
      // Recorded before the answer goes out, so a client that has read its answer will find its
      // request in seen().
      seen_.push_back(request);
    }
    ipc::respond(std::move(connection), ipc::InverseSearchResponse{!reason, reason});
  }

  Decide decide_;
  std::shared_ptr<ipc::IpcListener> listener_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<ipc::InverseSearchRequest> seen_;
};

} // namespace quorvel::testing
