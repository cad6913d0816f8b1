/*
 * Checks how the home, configuration, cache and runtime directories are worked out from an
 * `Environment` that each test fills by hand, so the variables of the test process do not leak in.
 * The home directory is the base: configuration and cache fall back to places below it, and
 * without a usable HOME it comes from the user database.
 */
#include "dirs/user_dirs.hpp"

#include <gtest/gtest.h>

namespace quorvel::dirs {
namespace {

using std::filesystem::path;

TEST(UserDirs, XdgVariablesCountOnlyWhenAbsolute) {
  struct Case {
    const char* value;
    std::optional<path> config;
    std::optional<path> cache;
    std::optional<path> runtime;
  };
  // Each value goes into all three variables at once. A relative or empty one counts as unset; the
  // runtime directory then has no fallback and stays without a value.
  const Case cases[] = {
      {"/x/y", path("/x/y"), path("/x/y"), path("/x/y")},
      {"relative/dir", path("/home/u/.config"), path("/home/u/.cache"), std::nullopt},
      {"", path("/home/u/.config"), path("/home/u/.cache"), std::nullopt},
  };
  for (const Case& c : cases) {
    Environment env;
    env.set("HOME", "/home/u")
        .set("XDG_CONFIG_HOME", c.value)
        .set("XDG_CACHE_HOME", c.value)
        .set("XDG_RUNTIME_DIR", c.value);
    EXPECT_EQ(config_dir(env), c.config) << c.value;
    EXPECT_EQ(cache_dir(env), c.cache) << c.value;
    EXPECT_EQ(runtime_dir(env), c.runtime) << c.value;
  }
}

TEST(UserDirs, UnsetXdgFallsBackToHome) {
  Environment env;
  env.set("HOME", "/home/u");
  EXPECT_EQ(home_dir(env), path("/home/u"));
  EXPECT_EQ(config_dir(env), path("/home/u/.config"));
  EXPECT_EQ(cache_dir(env), path("/home/u/.cache"));
  EXPECT_EQ(runtime_dir(env), std::nullopt);
}

TEST(UserDirs, RelativeHomeIsUsedAsIs) {
  Environment env;
  env.set("HOME", "rel");
  EXPECT_EQ(home_dir(env), path("rel"));
  EXPECT_EQ(cache_dir(env), path("rel/.cache"));
  EXPECT_EQ(config_dir(env), path("rel/.config"));
}

TEST(UserDirs, EmptyOrUnsetHomeAsksTheUserDatabase) {
  // The recorded home differs between machines and may be missing, so it is looked up and
  // compared, not written out.
  const std::optional<path> recorded = user_database_home();
  Environment empty_home;
  empty_home.set("HOME", "");
  EXPECT_EQ(home_dir(empty_home), recorded);
  EXPECT_EQ(home_dir(Environment{}), recorded);
  if (recorded) {
    EXPECT_EQ(config_dir(Environment{}), *recorded / ".config");
  }
}

TEST(Environment, UnsetEmptyAndProcessValues) {
  Environment env;
  env.set("A", "").set("B", "v").set("B", "w");
  EXPECT_EQ(env.get("A"), "");
  // `get` tells an empty variable from an unset one; `non_empty` treats both as missing.
  EXPECT_EQ(env.non_empty("A"), std::nullopt);
  EXPECT_EQ(env.get("B"), "w");
  EXPECT_EQ(env.get("C"), std::nullopt);

  // The value itself holds a `=`, so the process entry must be split at its first `=` only.
  ASSERT_EQ(::setenv("QUORVEL_TEST_VARIABLE", "a=b", 1), 0);
  EXPECT_EQ(Environment::of_process().get("QUORVEL_TEST_VARIABLE"), "a=b");
  ::unsetenv("QUORVEL_TEST_VARIABLE");
}

} // namespace
} // namespace quorvel::dirs
