#include "discovery/walk.hpp"

#include "discovery/git_excludes_file.hpp"
#include "discovery/ignore_levels.hpp"
#include "discovery/read_file.hpp"
#include "io/display_path.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>

namespace quorvel::discovery {

namespace {

std::string error_text(int error) {
  return std::system_category().message(error);
}

std::string joined(const std::string& dir, std::string_view relative) {
  if (relative.empty()) return dir;
  std::string out = dir;
  if (!out.empty() && out.back() != '/') out += '/';
  out += relative;
  return out;
}

enum class EntryType : std::uint8_t { Directory, File, Other };

struct DirEntry {
  std::string name;
  EntryType type;
};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

EntryType type_of_mode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryType::Directory;
  if (S_ISREG(mode)) return EntryType::File;
  return EntryType::Other;
}

// The entries of a directory with their own types (a symbolic link is neither a directory nor
// a file); the system's error number when the directory cannot be read.
tl::expected<std::vector<DirEntry>, int> list_directory(const std::string& path) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
  if (!dir) return tl::unexpected(errno);
  std::vector<DirEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0) return tl::unexpected(errno);
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    EntryType type = EntryType::Other;
    switch (entry->d_type) {
    case DT_DIR:
      type = EntryType::Directory;
      break;
    case DT_REG:
      type = EntryType::File;
      break;
    case DT_UNKNOWN: {
      struct stat info {};
      if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) continue; // removed while we read
        return tl::unexpected(errno);
      }
      type = type_of_mode(info.st_mode);
      break;
    }
    default:
      break;
    }
    entries.push_back({std::string(name), type});
  }
  return entries;
}

// The ignore files of the directories above a walked input, from the file-system root down.
std::shared_ptr<const IgnoreLevel> levels_above(const std::string& input) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(input.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return nullptr;
  const std::string canonical = resolved.get();
  std::shared_ptr<const IgnoreLevel> chain;
  for (std::size_t slash = 0; slash != std::string::npos && slash + 1 < canonical.size();
       slash = canonical.find('/', slash + 1)) {
    const std::string dir = slash == 0 ? "/" : canonical.substr(0, slash);
    auto level = std::make_shared<IgnoreLevel>();
    load_ignore_files(dir, {true, true, true}, *level);
    level->inside_walk = false;
    level->prefix = canonical.substr(slash + 1) + "/";
    level->link(chain);
    chain = std::move(level);
  }
  return chain;
}

// Walks one directory input depth-first, adding its files of supported kinds to `found`;
// answers the walker's error text when a directory cannot be read.
tl::expected<void, std::string> walk_directory(const std::filesystem::path& input,
                                               const ExcludeMatcher& matcher,
                                               const IgnoreRules* global_excludes,
                                               std::vector<InputFile>& found) {
  const std::string& root = input.native();
  struct Pending {
    std::string relative; // to the input; empty for the input itself
    std::shared_ptr<const IgnoreLevel> levels;
  };
  std::vector<Pending> pending;
  pending.push_back({std::string(), levels_above(root)});
  while (!pending.empty()) {
    Pending dir = std::move(pending.back());
    pending.pop_back();
    const std::string dir_path = joined(root, dir.relative);
    auto listing = list_directory(dir_path);
    if (!listing) {
      return tl::unexpected(fmt::format("cannot read directory {}: {}", io::display_path(dir_path),
                                        error_text(listing.error())));
    }
    IgnoreFilesPresent present;
    for (const DirEntry& entry : *listing) {
      present.dot_ignore = present.dot_ignore || entry.name == ".ignore";
      present.git_ignore = present.git_ignore || entry.name == ".gitignore";
      present.git = present.git || entry.name == ".git";
    }
    std::shared_ptr<const IgnoreLevel> levels = dir.levels;
    if (present.dot_ignore || present.git_ignore || present.git) {
      auto level = std::make_shared<IgnoreLevel>();
      load_ignore_files(dir_path, present, *level);
      level->strip = dir.relative.empty() ? 0 : dir.relative.size() + 1;
      level->link(std::move(levels));
      levels = std::move(level);
    }
    for (const DirEntry& entry : *listing) {
      const bool is_dir = entry.type == EntryType::Directory;
      std::optional<FileKind> kind;
      if (!is_dir) {
        // Links and special files are never taken; neither are files of other kinds.
        if (entry.type != EntryType::File) continue;
        kind = file_kind_from_name(entry.name);
        if (!kind) continue;
      }
      std::string relative = joined(dir.relative, entry.name);
      if (levels &&
          match_ignore_levels(*levels, global_excludes, relative, is_dir) == IgnoreMatch::Ignore) {
        continue;
      }
      std::string path = joined(root, relative);
      if (!exclude_filter(matcher, path, is_dir)) continue;
      if (is_dir) {
        pending.push_back({std::move(relative), levels});
      } else {
        found.push_back({std::filesystem::path(std::move(path)), *kind});
      }
    }
  }
  return {};
}

// Why an input is neither a regular file nor a directory: it does not exist, it cannot be
// reached (a symbolic-link loop, a directory on the way that may not be searched), or it is
// something else (a FIFO, a device, a socket; `/dev/stdin`).
std::string unusable_input_reason(int stat_error) {
  if (stat_error == 0) return "not a regular file or directory";
  if (stat_error == ENOENT) return "path does not exist";
  return error_text(stat_error);
}

IgnoreRules load_global_excludes(const WalkOptions& options) {
  IgnoreRules rules;
  if (options.global_excludes_file) {
    const auto text = read_file_if_present(*options.global_excludes_file);
    if (text && *text) rules.add_file_text(**text);
  }
  return rules;
}

} // namespace

WalkOptions walk_options_from(const dirs::Environment& env) {
  return WalkOptions{global_git_excludes_file(env)};
}

tl::expected<std::vector<InputFile>, DiscoveryError>
walk_inputs(const std::vector<std::filesystem::path>& paths, const ExcludeMatcher& matcher,
            const WalkOptions& options) {
  std::vector<InputFile> found;
  std::optional<IgnoreRules> global_excludes;
  for (const std::filesystem::path& path : paths) {
    struct stat info {};
    const bool exists = !path.empty() && ::stat(path.c_str(), &info) == 0;
    const int stat_error = exists ? 0 : path.empty() ? ENOENT : errno;
    if (exists && S_ISREG(info.st_mode)) {
      if (matcher.force_exclude && matcher.patterns && !matcher.patterns->empty() &&
          matcher.patterns->match_file_or_parents(path.native()) == IgnoreMatch::Ignore) {
        continue;
      }
      const auto kind = file_kind_from_path(path);
      if (!kind) return tl::unexpected(DiscoveryError(UnsupportedInput{path}));
      found.push_back({path, *kind});
    } else if (exists && S_ISDIR(info.st_mode)) {
      if (!global_excludes) global_excludes = load_global_excludes(options);
      if (auto walked = walk_directory(path, matcher, &*global_excludes, found); !walked) {
        return tl::unexpected(DiscoveryError(ScanFailed{path, std::move(walked.error())}));
      }
    } else {
      return tl::unexpected(DiscoveryError(ScanFailed{path, unusable_input_reason(stat_error)}));
    }
  }
  if (found.size() >= 2) sort_inputs(found);
  dedup_inputs(found);
  if (paths.size() >= 2) dedup_canonical(found);
  return found;
}

tl::expected<std::vector<InputFile>, DiscoveryError>
walk_inputs(const std::vector<std::filesystem::path>& paths, const ExcludeMatcher& matcher) {
  // The user's git configuration is read only when a directory is walked: named files need no
  // ignore rules, and a one-file run should not pay for reading it.
  const bool walks_a_directory =
      std::any_of(paths.begin(), paths.end(), [](const std::filesystem::path& path) {
        struct stat info {};
        return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
      });
  if (!walks_a_directory) return walk_inputs(paths, matcher, WalkOptions{});
  return walk_inputs(paths, matcher, walk_options_from(dirs::Environment::of_process()));
}

} // namespace quorvel::discovery
