#include "ipc/inverse_search.hpp"
#include "ipc/limits.hpp"
#include "ipc/messages.hpp"
#include "ipc/unix_socket.hpp"
#include "ipc/workspace.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::ipc {

namespace {

// An advertisement that passed the checks, with the file it came from.
struct Candidate {
  std::string file_name;
  Advertisement advertisement;
  std::optional<std::size_t> depth; // of the folder that holds the position's file
};

bool is_advertisement_name(std::string_view name) {
  return name.size() > 5 && name.ends_with(".json") && name.front() != '.';
}

// The names in the open directory; the error number when it cannot be listed.
tl::expected<std::vector<std::string>, int> list_names(int dir_fd) {
  const int copy = ::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return tl::unexpected(errno);
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    const int error = errno;
    ::close(copy);
    return tl::unexpected(error);
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (is_advertisement_name(entry->d_name)) names.emplace_back(entry->d_name);
    errno = 0;
  }
  const int error = errno;
  ::closedir(listing);
  if (error != 0) return tl::unexpected(error);
  // Listing order differs between file systems; a fixed order keeps the choice reproducible.
  std::sort(names.begin(), names.end());
  return names;
}

// Reads one advertisement: a regular file (not a link) of the user's own, open to nobody else
// and of a sensible size, holding a readable advertisement. Anything else is not one of ours
// (or not one to trust) and is skipped.
std::optional<Advertisement> read_advertisement_file(int dir_fd, const std::string& name) {
  Fd file(::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0 || info.st_size < 0 ||
      static_cast<std::uint64_t>(info.st_size) > kMaxAdvertisement) {
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > kMaxAdvertisement) return std::nullopt;
  }
  return read_advertisement(text);
}

// Removes what a server that is gone left behind: its advertisement and its socket, when they
// are the user's own.
void remove_stale(int dir_fd, const Candidate& candidate) {
  struct stat info {};
  if (::fstatat(dir_fd, candidate.file_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
    ::unlinkat(dir_fd, candidate.file_name.c_str(), 0);
  }
  const std::string& socket = candidate.advertisement.socket;
  if (::fstatat(dir_fd, socket.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid()) {
    ::unlinkat(dir_fd, socket.c_str(), 0);
  }
}

// A refusal's text is shown to the user: control characters (a terminal's escape sequences
// among them, also the C1 controls that UTF-8 terminals obey) become spaces, and it is kept to
// a sensible length. The text arrived in JSON, so it is UTF-8.
std::string printable(std::string text) {
  constexpr std::size_t kMaxShown = 1024;
  if (text.size() > kMaxShown) {
    std::size_t end = kMaxShown;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;
    text.resize(end);
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += ' ';
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += ' ';
    } else {
      out += text[i];
    }
  }
  if (out.find_first_not_of(' ') == std::string::npos) {
    return "the language server refused the position";
  }
  return out;
}

enum class Reach { Gone, Unreachable, Listening };

// Connects to a candidate's server: its socket must answer and be held by the same user. A
// server that is gone has its files removed.
std::pair<Reach, Fd> reach(const std::filesystem::path& dir, int dir_fd,
                           const Candidate& candidate) {
  const std::string& name = candidate.advertisement.socket;
  auto connection = connect_unix(dir / name, dir_fd, name, kAnswerTimeout);
  if (!connection) {
    if (connection.error() == ConnectFailure::Stale) {
      remove_stale(dir_fd, candidate);
      return {Reach::Gone, Fd()};
    }
    return {Reach::Unreachable, Fd()};
  }
  // Only a server of the user's own is handed the position (or trusted with an answer).
  if (peer_user(connection->get()) != ::geteuid()) return {Reach::Unreachable, Fd()};
  return {Reach::Listening, std::move(*connection)};
}

// One exchange with a listening server: its answer, or none when it gave no readable one.
std::optional<Response> exchange(int socket, const std::string& request) {
  if (!send_all(socket, request)) return std::nullopt;
  const auto line = read_line(socket, kMaxMessage);
  if (!line) return std::nullopt;
  return read_response(*line);
}

const char* const kNoServer =
    "no quorvel language server is listening for inverse search (is your editor running one, and "
    "does it support window/showDocument?)";

} // namespace

tl::expected<void, std::string> inverse_search(const std::filesystem::path& dir,
                                               const Position& position) {
  Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // No directory: no server has ever advertised itself there.
  if (!dir_fd.valid() && errno == ENOENT) return tl::unexpected(std::string(kNoServer));
  if (!dir_fd.valid()) {
    return tl::unexpected(fmt::format("could not read the IPC directory: {}", system_text(errno)));
  }
  const auto names = list_names(dir_fd.get());
  if (!names) {
    return tl::unexpected(
        fmt::format("could not read the IPC directory: {}", system_text(names.error())));
  }

  const std::string file = position.file.native();
  // A file whose name is not UTF-8 cannot be sent, so no server can take it.
  const bool sendable = fits_message(file);
  std::vector<Candidate> candidates;
  for (const std::string& name : *names) {
    auto advertisement = read_advertisement_file(dir_fd.get(), name);
    if (!advertisement) continue;
    Candidate candidate{name, std::move(*advertisement), std::nullopt};
    if (sendable) {
      const std::vector<std::filesystem::path> roots(candidate.advertisement.roots.begin(),
                                                     candidate.advertisement.roots.end());
      candidate.depth = containing_depth(roots, position.file);
    }
    candidates.push_back(std::move(candidate));
  }
  // The servers whose workspace holds the file first, the most specific folder first, then by
  // process id so that the order does not depend on the listing.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) {
                     if (a.depth.has_value() != b.depth.has_value()) return a.depth.has_value();
                     if (a.depth != b.depth) return *a.depth > *b.depth;
                     return a.advertisement.pid < b.advertisement.pid;
                   });

  const std::string request = write_request(Request{file, position.line, position.character});
  bool listening = false;
  std::optional<std::string> refusal;
  for (const Candidate& candidate : candidates) {
    // Servers whose workspace does not hold the file are only asked whether they live, and
    // only while that decides the message.
    if (!candidate.depth && (listening || refusal)) break;
    auto [reached, connection] = reach(dir, dir_fd.get(), candidate);
    if (reached != Reach::Listening) continue;
    listening = true;
    if (!candidate.depth) break;
    const auto response = exchange(connection.get(), request);
    if (!response) continue;
    if (response->accepted) return {};
    if (!refusal) refusal = printable(response->reason);
  }
  if (refusal) return tl::unexpected(std::move(*refusal));
  if (!listening) return tl::unexpected(std::string(kNoServer));
  return tl::unexpected(fmt::format("no listening quorvel language server has {} in its workspace",
                                    position.file.string()));
}

} // namespace quorvel::ipc
