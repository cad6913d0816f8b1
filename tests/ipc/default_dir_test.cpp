/*
 * Feeds default_dir made-up environments rather than the process's own and checks the order of
 * precedence: the explicit setting first, then the runtime directory, then the temporary
 * directory, then /tmp. The last three get a per-user subdirectory, while the explicit setting is
 * used as it stands.
 */
#include "ipc/inverse_search.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

namespace quorvel::ipc {
namespace {

TEST(IpcDefaultDir, TheSetDirectoryElseAPerUserOne) {
  const std::string user = "quorvel-" + std::to_string(::getuid());
  const struct {
    std::vector<std::pair<std::string, std::string>> env;
    std::filesystem::path expected;
  } cases[] = {
      {{{"QUORVEL_IPC_DIR", "/x/ipc"}, {"XDG_RUNTIME_DIR", "/run/user/1"}}, "/x/ipc"},
      // Set, whatever its value.
      {{{"QUORVEL_IPC_DIR", ""}, {"XDG_RUNTIME_DIR", "/run/user/1"}}, ""},
      {{{"XDG_RUNTIME_DIR", "/run/user/1"}, {"TMPDIR", "/var/tmp"}}, "/run/user/1/" + user},
      // A relative runtime directory counts as none.
      {{{"XDG_RUNTIME_DIR", "run"}, {"TMPDIR", "/var/tmp"}}, "/var/tmp/" + user},
      {{{"TMPDIR", "/var/tmp"}}, "/var/tmp/" + user},
      {{}, "/tmp/" + user},
  };
  for (const auto& c : cases) {
    dirs::Environment env;
    // Variables that a case does not list stay unset, which is distinct from being set to an empty
    // value.
    for (const auto& [name, value] : c.env)
      env.set(name, value);
    EXPECT_EQ(default_dir(env), c.expected) << c.expected;
  }
}

} // namespace
} // namespace quorvel::ipc
