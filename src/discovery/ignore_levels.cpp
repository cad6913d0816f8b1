/*
 * Finds out which ignore rules hold for an entry of a walked tree. Each `IgnoreLevel` holds one
 * directory's rules and points to the level above it. A level is filled by `load_ignore_files` and
 * only then linked; `link` derives flags that let `match_ignore_levels` skip work. Matching climbs
 * from the nearest level towards the root, and `path_for` rewrites the entry's path for each level
 * it asks.
 */
#include "discovery/ignore_levels.hpp"

#include "discovery/read_file.hpp"

#include <sys/stat.h>

namespace quorvel::discovery {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// An empty `dir` leaves the name relative, and the root gives `/.git` with a single slash.
std::string joined(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

// The repository's own directory for `info/exclude`: `.git` itself, or for a work tree whose
// `.git` is a file, the directory that its "gitdir:" line names (or that one's `commondir`).
std::optional<std::string> git_common_dir(const std::string& dir) {
  const std::string dot_git = joined(dir, ".git");
  struct stat info {};
  if (::stat(dot_git.c_str(), &info) != 0) return std::nullopt;
  if (S_ISDIR(info.st_mode)) return dot_git;
  const auto text = read_file_if_present(dot_git);
  if (!text || !*text) return std::nullopt;
  std::string_view line = trim(**text);
  if (!line.starts_with("gitdir:")) return std::nullopt;
  const std::string_view named = trim(line.substr(7));
  // A relative name counts from the directory that holds the `.git` file: `gitdir:
  // ../.git/modules/s` in `/r/s` gives `/r/s/../.git/modules/s`.
  std::string git_dir = named.starts_with('/') ? std::string(named) : joined(dir, named);
  const auto common = read_file_if_present(joined(git_dir, "commondir"));
  if (common && *common) {
    const std::string_view common_named = trim(**common);
    if (!common_named.empty()) {
      // For a linked work tree, `../..` in `/r/.git/worktrees/w` gives
      // `/r/.git/worktrees/w/../..`, which the system resolves to `/r/.git`.
      return common_named.starts_with('/') ? std::string(common_named)
                                           : joined(git_dir, common_named);
    }
  }
  return git_dir;
}

// An ignore file that exists but cannot be read is passed over, as git passes over it.
void load_rules(const std::string& file, IgnoreRules& rules) {
  const auto text = read_file_if_present(file);
  if (text && *text) rules.add_file_text(**text);
}

} // namespace

// A level at `docs` has `strip` 5 and turns `docs/a.tex` into `a.tex`; one above the input with
// `prefix` `p/q/` gives `p/q/docs/a.tex`. The result may view `scratch`, so it holds only until
// `scratch` is next changed.
std::string_view IgnoreLevel::path_for(std::string_view walk_relative, std::string& scratch) const {
  if (inside_walk) return walk_relative.substr(strip);
  scratch.assign(prefix);
  scratch.append(walk_relative);
  return scratch;
}

// Call it after the rules and `has_git` are loaded, and on the parent first, since the flags are
// computed once from both.
void IgnoreLevel::link(std::shared_ptr<const IgnoreLevel> above) {
  parent = std::move(above);
  has_rules = !dot_ignore.empty() || !git_ignore.empty() || !git_exclude.empty();
  any_git = has_git || (parent && parent->any_git);
  chain_has_rules = has_rules || (parent && parent->chain_has_rules);
}

void load_ignore_files(const std::string& dir, IgnoreFilesPresent present, IgnoreLevel& level) {
  if (present.dot_ignore) load_rules(joined(dir, ".ignore"), level.dot_ignore);
  if (present.git_ignore) load_rules(joined(dir, ".gitignore"), level.git_ignore);
  if (!present.git) return;
  struct stat info {};
  // `levels_above` sets all three flags without listing the directory, so a set flag does not
  // prove that `.git` exists.
  level.has_git = ::stat(joined(dir, ".git").c_str(), &info) == 0;
  if (!level.has_git) return;
  if (const auto common = git_common_dir(dir)) {
    load_rules(joined(*common, "info/exclude"), level.git_exclude);
  }
}

IgnoreMatch match_ignore_levels(const IgnoreLevel& nearest, const IgnoreRules* global_excludes,
                                std::string_view walk_relative, bool is_dir) {
  const bool use_global = global_excludes && !global_excludes->empty() && nearest.any_git;
  if (!nearest.chain_has_rules && !use_global) return IgnoreMatch::None;
  std::string scratch;
  IgnoreMatch from_gitignore = IgnoreMatch::None;
  IgnoreMatch from_exclude = IgnoreMatch::None;
  const IgnoreLevel* repository = nullptr;
  for (const IgnoreLevel* level = &nearest; level; level = level->parent.get()) {
    if (level->has_rules) {
      const std::string_view path = level->path_for(walk_relative, scratch);
      if (const IgnoreMatch m = level->dot_ignore.match(path, is_dir); m != IgnoreMatch::None) {
        return m;
      }
      // Git's rules count inside a repository, and only up to its top directory.
      if (nearest.any_git && !repository) {
        // The git answers are held back instead of returned, because a `.ignore` further up still
        // beats them. The first answer found stays, so the nearest level wins.
        if (from_gitignore == IgnoreMatch::None) {
          from_gitignore = level->git_ignore.match(path, is_dir);
        }
        if (from_exclude == IgnoreMatch::None) {
          from_exclude = level->git_exclude.match(path, is_dir);
        }
      }
    }
    // Set after this level's rules were asked, so the top directory's own files still count; and
    // outside the rules test, because a repository's top may have no rules.
    if (level->has_git && !repository) repository = level;
  }
  if (from_gitignore != IgnoreMatch::None) return from_gitignore;
  if (from_exclude != IgnoreMatch::None) return from_exclude;
  if (use_global && repository) {
    return global_excludes->match(repository->path_for(walk_relative, scratch), is_dir);
  }
  return IgnoreMatch::None;
}

} // namespace quorvel::discovery
