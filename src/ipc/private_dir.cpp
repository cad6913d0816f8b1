#include "ipc/private_dir.hpp"

#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::ipc {

namespace {

constexpr mode_t kPrivate = 0700;

// Creates the directory and the missing ones above it, each with mode 0700; an existing one is
// left as it is. The error number of the first failure, else 0.
int create_missing(const std::filesystem::path& dir) {
  if (::mkdir(dir.c_str(), kPrivate) == 0) return 0;
  if (errno == EEXIST) return 0;
  if (errno != ENOENT) return errno;
  const std::filesystem::path parent = dir.parent_path();
  if (parent.empty() || parent == dir) return ENOENT;
  if (const int error = create_missing(parent); error != 0) return error;
  if (::mkdir(dir.c_str(), kPrivate) == 0 || errno == EEXIST) return 0;
  return errno;
}

} // namespace

tl::expected<Fd, std::string> open_private_dir(const std::filesystem::path& given) {
  if (given.empty()) return tl::unexpected(std::string("the IPC directory is empty"));
  // A trailing "/" would make the system follow a symbolic link in the last component.
  std::filesystem::path dir = given;
  while (dir.has_relative_path() && !dir.has_filename())
    dir = dir.parent_path();
  const std::string shown = given.string();

  if (const int error = create_missing(dir); error != 0) {
    return tl::unexpected(
        fmt::format("cannot create the IPC directory {}: {}", shown, system_text(error)));
  }
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    const int error = errno;
    struct stat link {};
    if (::lstat(dir.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      return tl::unexpected(fmt::format("the IPC directory {} is a symbolic link", shown));
    }
    if (error == ENOTDIR) {
      return tl::unexpected(fmt::format("the IPC directory {} is not a directory", shown));
    }
    return tl::unexpected(
        fmt::format("cannot open the IPC directory {}: {}", shown, system_text(error)));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    return tl::unexpected(
        fmt::format("cannot open the IPC directory {}: {}", shown, system_text(errno)));
  }
  if (!S_ISDIR(info.st_mode)) {
    return tl::unexpected(fmt::format("the IPC directory {} is not a directory", shown));
  }
  if (info.st_uid != ::geteuid()) {
    return tl::unexpected(fmt::format("the IPC directory {} belongs to another user", shown));
  }
  // Whatever mode the directory had, it is the user's alone from now on.
  if ((info.st_mode & 07777) != kPrivate && ::fchmod(fd.get(), kPrivate) != 0) {
    return tl::unexpected(
        fmt::format("cannot make the IPC directory {} private: {}", shown, system_text(errno)));
  }
  return fd;
}

} // namespace quorvel::ipc
