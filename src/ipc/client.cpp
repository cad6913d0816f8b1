#include "ipc/inverse_search.hpp"
#include "ipc/limits.hpp"
#include "ipc/messages.hpp"
#include "ipc/unix_socket.hpp"
#include "ipc/workspace.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::ipc {

namespace {

// An advertisement that passed the checks, with the file it came from.
struct Candidate {
  std::string file_name;
  Advertisement advertisement;
  std::optional<std::size_t> depth; // of the deepest root that holds the position's file
};

bool is_advertisement_name(std::string_view name) {
  return name.size() > 5 && name.ends_with(".json");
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
std::optional<Advertisement> read_advertisement(int dir_fd, const std::string& name) {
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
  return Advertisement::from_json(text);
}

// The candidates of the directory, the most fitting first: those with a root that holds the
// file, the deepest such root first, then by process id; those without last, by process id.
std::vector<Candidate> read_advertisements(int dir_fd, const std::vector<std::string>& names,
                                           const std::filesystem::path& file) {
  std::vector<Candidate> candidates;
  for (const std::string& name : names) {
    auto advertisement = read_advertisement(dir_fd, name);
    if (!advertisement) continue;
    const std::vector<std::filesystem::path> roots(advertisement->roots.begin(),
                                                   advertisement->roots.end());
    const auto depth = containing_depth(roots, file);
    candidates.push_back(Candidate{name, std::move(*advertisement), depth});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) {
                     if (a.depth.has_value() != b.depth.has_value()) return a.depth.has_value();
                     if (a.depth != b.depth) return *a.depth > *b.depth;
                     return a.advertisement.pid < b.advertisement.pid;
                   });
  return candidates;
}

// Removes the advertisement of a server that did not answer, and its socket when nobody
// listens on it any more and it lies in the directory. Only the user's own files go.
void remove_advertisement(const std::filesystem::path& dir, int dir_fd, const Candidate& candidate,
                          bool socket_is_dead) {
  struct stat info {};
  if (::fstatat(dir_fd, candidate.file_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
    ::unlinkat(dir_fd, candidate.file_name.c_str(), 0);
  }
  const std::filesystem::path socket(candidate.advertisement.address);
  if (!socket_is_dead || socket.parent_path() != dir || !socket.has_filename()) return;
  const std::string name = socket.filename().native();
  if (::fstatat(dir_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(info.st_mode) &&
      info.st_uid == ::geteuid()) {
    ::unlinkat(dir_fd, name.c_str(), 0);
  }
}

// What came of asking one server.
enum class Outcome {
  Accepted,
  Declined, // it answered and did not take the position
  Slow,     // it took the request but gave no answer in time: alive, so its files stay
  Gone,     // nobody listens on its socket any more
  Failed,   // no exchange: no connection, no readable answer, a foreign peer, TCP
};

Outcome ask(const std::filesystem::path& dir, int dir_fd, const Candidate& candidate,
            const Position& position) {
  const Advertisement& advertisement = candidate.advertisement;
  // No part of this program dials TCP.
  if (advertisement.transport != Transport::Unix) return Outcome::Failed;
  const std::filesystem::path address(advertisement.address);
  const std::string name =
      address.parent_path() == dir ? address.filename().native() : std::string();
  auto connection = connect_unix(address, dir_fd, name, kAnswerTimeout);
  if (!connection) {
    return connection.error() == ConnectFailure::Stale ? Outcome::Gone : Outcome::Failed;
  }
  // Only a server of the user's own is handed the token and the position.
  if (peer_user(connection->get()) != ::geteuid()) return Outcome::Failed;
  const auto request = write_request(InverseSearchRequest{position.file.native(), position.line,
                                                          position.character, advertisement.token});
  if (!request || !send_all(connection->get(), *request)) return Outcome::Failed;
  const auto line = read_line(connection->get(), kMaxMessage);
  if (!line) return line.error() == ReadFailure::TimedOut ? Outcome::Slow : Outcome::Failed;
  const auto response = InverseSearchResponse::from_json(*line);
  if (!response) return Outcome::Failed;
  return response->accepted ? Outcome::Accepted : Outcome::Declined;
}

} // namespace

tl::expected<void, InverseSearchError> inverse_search(const std::filesystem::path& dir,
                                                      const Position& position) {
  using Kind = InverseSearchError::Kind;
  Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // No directory: no server has ever advertised itself there.
  if (!dir_fd.valid() && errno == ENOENT)
    return tl::unexpected(InverseSearchError{Kind::NoServer, {}});
  if (!dir_fd.valid()) {
    return tl::unexpected(InverseSearchError{Kind::DirectoryUnreadable, system_text(errno)});
  }
  const auto names = list_names(dir_fd.get());
  if (!names) {
    return tl::unexpected(
        InverseSearchError{Kind::DirectoryUnreadable, system_text(names.error())});
  }
  const auto candidates = read_advertisements(dir_fd.get(), *names, position.file);
  if (candidates.empty()) return tl::unexpected(InverseSearchError{Kind::NoServer, {}});
  const InverseSearchError not_taken{Kind::NotInWorkspace, position.file.string()};
  // A path that is not UTF-8 cannot travel in a request: no server could take it, and no
  // server's advertisement should be removed for it.
  if (!write_request(InverseSearchRequest{position.file.native(), 0, 0, {}})) {
    return tl::unexpected(not_taken);
  }
  for (const Candidate& candidate : candidates) {
    switch (ask(dir, dir_fd.get(), candidate, position)) {
    case Outcome::Accepted:
      return {};
    case Outcome::Declined:
    case Outcome::Slow:
      break;
    case Outcome::Gone:
      remove_advertisement(dir, dir_fd.get(), candidate, true);
      break;
    case Outcome::Failed:
      remove_advertisement(dir, dir_fd.get(), candidate, false);
      break;
    }
  }
  return tl::unexpected(not_taken);
}

} // namespace quorvel::ipc
