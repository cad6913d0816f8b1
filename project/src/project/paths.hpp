#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Paths of the project model are plain byte strings compared part by part (a doubled
// separator, an interior "." or a trailing separator make no difference). Nothing here looks at
// the file system.
namespace quorvel::project::paths {

// `rel` joined onto `base` as path joining does: an absolute `rel` replaces the base, an empty
// base leaves `rel` as it is.
std::string join(std::string_view base, std::string_view rel);

// The directory part of a path ("" when it has none; "/" for a file right under the root).
std::string parent(std::string_view path);

// The last part of a path ("" when the path ends in no name).
std::string_view file_name(std::string_view path);

// The extension of the last part: the text after its last dot, when that dot is not the
// name's first character; none for "..", ".hidden" and names without a dot.
std::optional<std::string_view> extension(std::string_view path);

// The last part without its extension; none when the path ends in no name.
std::optional<std::string_view> stem(std::string_view path);

// The path with the extension of its last part replaced by (or, without one, extended by) `ext`.
std::string with_extension(std::string_view path, std::string_view ext);

// Joins a relative path onto the base (when given), then drops "." parts and removes a name
// followed by "..", without looking at the disk. A ".." with no name before it stays.
std::string normalize_lexically(std::string_view path, std::optional<std::string_view> base);

// The form of a path that equal paths share: its parts joined by single separators. Keys of the
// project's path maps.
std::string key(std::string_view path);

// The path without `base` in front, when `base` is a leading part of it; none otherwise.
std::optional<std::string> strip_prefix(std::string_view path, std::string_view base);

} // namespace quorvel::project::paths
