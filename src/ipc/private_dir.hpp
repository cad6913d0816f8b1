#pragma once

#include "ipc/unix_socket.hpp"

#include <filesystem>
#include <string>
#include <tl/expected.hpp>

namespace quorvel::ipc {

// Opens the directory in which an endpoint creates its socket and advertisement. Missing
// directories on the way are created, private to the user (mode 0700). The directory itself
// is refused, with the text of the error, when it is a symbolic link, not a directory, owned by
// another user or open to others (any group or other permission bit): other users must not be
// able to replace or read what the endpoint creates there.
tl::expected<Fd, std::string> open_private_dir(const std::filesystem::path& dir);

} // namespace quorvel::ipc
