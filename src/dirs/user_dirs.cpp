/*
 * Works out per-user directories from the captured environment, with the home directory as the
 * fallback for configuration and cache. `home_dir` is the shared base: it asks the system's user
 * database only when HOME is unset or empty, so that lookup is the one input that does not come
 * from `env`.
 */
#include "dirs/user_dirs.hpp"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace quorvel::dirs {

namespace {

// The buffer size for user-database entries when the system recommends none.
constexpr long kDefaultEntryBuffer = 512;

std::optional<std::filesystem::path> home_joined(const Environment& env, const char* name) {
  auto home = home_dir(env);
  if (!home) return std::nullopt;
  return *home / name;
}

} // namespace

std::optional<std::filesystem::path> user_database_home() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no limit to give, which must not reach the buffer's size as an
  // unsigned number.
  if (size <= 0) size = kDefaultEntryBuffer;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is not an error for getpwuid_r: it returns 0 and leaves `found` null,
  // so both are tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return std::nullopt;
  if (found->pw_dir == nullptr || found->pw_dir[0] == '\0') return std::nullopt;
  // `pw_dir` points into `buffer`; the path takes a copy before the buffer is freed.
  return std::filesystem::path(found->pw_dir);
}

std::optional<std::filesystem::path> home_dir(const Environment& env) {
  if (const auto home = env.non_empty("HOME")) return std::filesystem::path(*home);
  return user_database_home();
}

std::optional<std::filesystem::path> config_dir(const Environment& env) {
  if (const auto dir = env.absolute_path("XDG_CONFIG_HOME")) return std::filesystem::path(*dir);
  return home_joined(env, ".config");
}

std::optional<std::filesystem::path> cache_dir(const Environment& env) {
  if (const auto dir = env.absolute_path("XDG_CACHE_HOME")) return std::filesystem::path(*dir);
  return home_joined(env, ".cache");
}

std::optional<std::filesystem::path> runtime_dir(const Environment& env) {
  if (const auto dir = env.absolute_path("XDG_RUNTIME_DIR")) return std::filesystem::path(*dir);
  return std::nullopt;
}

} // namespace quorvel::dirs
