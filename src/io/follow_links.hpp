#pragma once

#include <filesystem>

namespace quorvel::io {

// The file that a chain of symbolic links leads to (the path itself when it is no link); a
// dangling link leads to the path where its target would be.
std::filesystem::path follow_links(std::filesystem::path path);

} // namespace quorvel::io
