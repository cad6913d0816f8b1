#pragma once

#include "io/directory_sync.hpp"
#include "io/file_stamp.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel::io {

// What became of a rewrite.
struct RewriteOutcome {
  enum class Kind : std::uint8_t {
    Written,
    Changed, // the file is no longer the one that was read: left as is
    Failed,  // nothing was changed; `error` says why
  };
  Kind kind = Kind::Written;
  std::string error;
};

// Replaces the content of a user's file that was read with the stamp `read_as` and the text
// `old_text` by `new_text`, never leaving it half-written, and keeping what the file is: its
// owner, group, permission bits, links and extended attributes. A symbolic link is followed:
// the file it leads to is rewritten and the link stays a link.
//
// - A file the user may not write is refused ("Permission denied"), even where the directory
//   would allow replacing it.
// - A file that changed since it was read (another inode, size or modification time), before
//   the write or just before the replacement, is left as is (`Changed`).
// - Usually the new text goes to a temporary file beside the target (`TemporaryFile`), which
//   gets the target's owner, group and mode, is synced and then renamed over the target; the
//   directory joins `directories` to be synced once at the end of the run.
// - A file with more than one hard link or with extended attributes (ACLs, labels, user
//   attributes), which a rename would split or drop, and a file whose owner or group the
//   temporary file cannot take, is written in place: the new text over the old, truncated and
//   synced; when that fails, the old text is written back.
RewriteOutcome rewrite_file(const std::filesystem::path& path, const FileStamp& read_as,
                            std::string_view old_text, std::string_view new_text,
                            DirectorySync& directories);

} // namespace quorvel::io
