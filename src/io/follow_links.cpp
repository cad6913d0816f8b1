#include "io/follow_links.hpp"

namespace quorvel::io {

namespace {

// Symbolic links are followed up to this many times (the kernel's own limit).
constexpr int kMaxLinkHops = 40;

} // namespace

std::filesystem::path follow_links(std::filesystem::path path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

} // namespace quorvel::io
