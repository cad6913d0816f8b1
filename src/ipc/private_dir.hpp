#pragma once

#include "ipc/unix_socket.hpp"

#include <filesystem>
#include <string>
#include <tl/expected.hpp>

namespace quorvel::ipc {

// Opens the directory in which a listener creates its socket and advertisement. Missing
// directories on the way are created, private to the user (mode 0700), and the directory's mode
// is set to exactly 0700. It is refused, with the text of the error, when it is a symbolic link,
// not a directory or owned by another user: other users must not be able to replace or read
// what the listener creates there.
tl::expected<Fd, std::string> open_private_dir(const std::filesystem::path& dir);

} // namespace quorvel::ipc
