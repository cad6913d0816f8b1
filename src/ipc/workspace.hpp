#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace quorvel::ipc {

// How deep the workspace folder that holds an absolute file lies: the number of path components
// of the longest folder among `roots` that the file lies in (a prefix at a component boundary,
// after "." and ".." are resolved by their names alone); none when no folder holds it. Relative
// folders and files hold nothing.
std::optional<std::size_t> containing_depth(const std::vector<std::filesystem::path>& roots,
                                            const std::filesystem::path& file);

} // namespace quorvel::ipc
