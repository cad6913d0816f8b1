#pragma once

#include "discovery/gitignore.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace quorvel::discovery {

// The ignore files of one directory on the way from the file-system root down to a walked
// entry, linked to the directory above it. Paths are given relative to the walked input and
// turned into paths relative to each directory.
struct IgnoreLevel {
  std::shared_ptr<const IgnoreLevel> parent;
  IgnoreRules dot_ignore;  // `.ignore`, honoured everywhere
  IgnoreRules git_ignore;  // `.gitignore`, honoured inside a git repository
  IgnoreRules git_exclude; // `info/exclude` of the repository whose top this directory is
  bool has_git = false;    // the directory holds `.git`: it is the top of a repository
  bool any_git = false;    // it or a directory above it holds `.git`
  bool has_rules = false;
  bool chain_has_rules = false; // it or a directory above it has rules
  // A directory inside the walk drops the first `strip` bytes of a walk-relative path (its own
  // relative path and "/"); one above the walked input puts `prefix` in front instead.
  bool inside_walk = true;
  std::size_t strip = 0;
  std::string prefix;

  std::string_view path_for(std::string_view walk_relative, std::string& scratch) const;
  // Fills the derived flags from the rules and the parent.
  void link(std::shared_ptr<const IgnoreLevel> above);
};

// What the files to load in a directory are, as its listing (or a probe) shows them.
struct IgnoreFilesPresent {
  bool dot_ignore = false;
  bool git_ignore = false;
  bool git = false;
};

// Reads the ignore files of a directory into `level` and sets `has_git`. A file that exists but
// cannot be read is passed over, as git passes over it.
void load_ignore_files(const std::string& dir, IgnoreFilesPresent present, IgnoreLevel& level);

// The decision for an entry (path relative to the walked input) of the directory `nearest`:
// the nearest `.ignore` rule that matches wins over everything; then, inside a repository, the
// nearest matching `.gitignore` rule up to the repository's top directory, then the
// repository's `info/exclude`, then the user's global excludes (relative to the repository's
// top directory).
IgnoreMatch match_ignore_levels(const IgnoreLevel& nearest, const IgnoreRules* global_excludes,
                                std::string_view walk_relative, bool is_dir);

} // namespace quorvel::discovery
