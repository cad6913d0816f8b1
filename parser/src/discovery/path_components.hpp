#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel::discovery {

// The parts of a path, read the way path comparison and file names need them: a leading "/" is
// the root; "." counts only as the first part of a relative path ("./a"), elsewhere it and
// empty parts (repeated or trailing "/") are skipped.
enum class ComponentKind : std::uint8_t { Root, Current, Parent, Normal };

struct PathComponent {
  ComponentKind kind;
  std::string_view text; // the part's bytes ("/" for the root)
};

class ComponentCursor {
public:
  explicit ComponentCursor(std::string_view path) : path_(path) {}
  std::optional<PathComponent> next();

private:
  std::string_view path_;
  std::size_t pos_ = 0;
  bool started_ = false;
};

// Orders paths part by part: a path that is a prefix of another sorts first; the root, ".",
// ".." sort before names, and names compare bytewise. Answers <0, 0 or >0.
int compare_paths(std::string_view a, std::string_view b);

inline bool paths_equal(std::string_view a, std::string_view b) {
  return compare_paths(a, b) == 0;
}

// The last part of a path when it is a name ("a/b.tex/." gives "b.tex"); none for "/", "."
// and paths ending in "..".
std::optional<std::string_view> file_name_of(std::string_view path);

} // namespace quorvel::discovery
