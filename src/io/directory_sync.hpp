#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace quorvel::io {

// The directories in which files were renamed during a run, so that each is flushed to disk
// once at the end instead of once per file (thousands of small files in one folder would
// otherwise pay one directory sync each). Safe to use from several threads.
class DirectorySync {
public:
  void add(const std::filesystem::path& directory);
  // Syncs every directory added so far, once each, and forgets them. A failure changes nothing
  // that was written, so it is not reported.
  void sync_all();

private:
  std::mutex mutex_;
  std::set<std::string> directories_;
};

} // namespace quorvel::io
