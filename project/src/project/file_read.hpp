#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Reading a file that a document names (a package beside it, an `.aux` file): only a regular
// file is opened, so a FIFO or a device named by `\input` cannot hang the program, and only up to
// a cap, so a huge file is skipped instead of read whole into memory.
namespace quorvel::project::files {

// Files that a document names are never larger than this in practice; larger ones are skipped.
inline constexpr std::uint64_t kMaxNamedFileBytes = 64ull << 20;

enum class ReadStatus : std::uint8_t { Ok, Missing, NotRegular, TooLarge, Unreadable };

struct ReadBytes {
  std::optional<std::string> bytes;
  ReadStatus status = ReadStatus::Missing;
};

ReadBytes read_regular_file(const std::string& path, std::uint64_t max_bytes = kMaxNamedFileBytes);

// The same, keeping only text that is valid UTF-8 (anything else counts as unreadable).
ReadBytes read_regular_text(const std::string& path, std::uint64_t max_bytes = kMaxNamedFileBytes);

// The first `max_bytes` bytes of a regular file (fewer when it is shorter); none when it is no
// regular file or cannot be read. The bytes are not checked for UTF-8: a cut may split a
// character.
std::optional<std::string> read_regular_prefix(const std::string& path, std::size_t max_bytes);

// The path names an existing regular file (symbolic links followed).
bool is_regular_file(const std::string& path);

} // namespace quorvel::project::files
