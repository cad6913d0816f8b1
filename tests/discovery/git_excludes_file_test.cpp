/*
 * Checks how git's global ignore file is located. One function reads the `excludesfile` setting
 * from the text of a git configuration; the other picks the configuration files by environment and
 * falls back to `git/ignore` under the configuration directory.
 */
#include "discovery/git_excludes_file.hpp"
#include "discovery/temp_tree.hpp"

#include <gtest/gtest.h>

namespace quorvel::discovery {
namespace {

using quorvel::testing::TempTree;

TEST(GitConfigExcludesFile, ReadsCoreExcludesFile) {
  // The value comes back as written, with `~` not yet expanded. A `;` inside quotes belongs to the
  // value, a later setting replaces an earlier one, and `[core "sub"]` is a different section from
  // `[core]`.
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"[core]\n\texcludesFile = ~/ignore\n", "~/ignore"},
      {"[Core]\nEXCLUDESFILE=/a b/ignore  ; comment\n", "/a b/ignore"},
      {"[core]\n  excludesfile = \"/with ;semi\" # comment\n", "/with ;semi"},
      {"[core]\nexcludesfile = /first\n[core]\nexcludesfile = /second\n", "/second"},
      {"[user]\nexcludesfile = /not-core\n", std::nullopt},
      {"[core \"sub\"]\nexcludesfile = /not-core\n", std::nullopt},
      {"[core] excludesfile = /same-line\n", "/same-line"},
      {"# excludesfile = /x\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(git_config_excludes_file(text), expected) << text;
  }
}

// The steps build on each other and their order matters: files and variables of earlier steps stay
// in place, so each new result shows which source wins.
TEST(GlobalGitExcludesFile, FollowsGitsLookup) {
  TempTree tree;
  const std::string home = tree.path("home").native();
  dirs::Environment env;
  env.set("HOME", home);
  // Nothing configured: git/ignore under the configuration directory.
  EXPECT_EQ(global_git_excludes_file(env), tree.path("home/.config/git/ignore"));
  env.set("XDG_CONFIG_HOME", "relative/dir"); // not absolute: passed over
  EXPECT_EQ(global_git_excludes_file(env), tree.path("home/.config/git/ignore"));
  env.set("XDG_CONFIG_HOME", tree.path("xdg").native());
  EXPECT_EQ(global_git_excludes_file(env), tree.path("xdg/git/ignore"));
  // The XDG git configuration, then ~/.gitconfig, which wins.
  tree.write("xdg/git/config", "[core]\nexcludesfile = /from-xdg\n");
  EXPECT_EQ(global_git_excludes_file(env), std::filesystem::path("/from-xdg"));
  tree.write("home/.gitconfig", "[core]\nexcludesfile = ~/from-home\n");
  // Here `~` is expanded with HOME from the given environment.
  EXPECT_EQ(global_git_excludes_file(env), tree.path("home/from-home"));
  env.set("GIT_CONFIG_GLOBAL", tree.path("explicit").native());
  tree.write("explicit", "[core]\nexcludesfile = /from-explicit\n");
  EXPECT_EQ(global_git_excludes_file(env), std::filesystem::path("/from-explicit"));
}

} // namespace
} // namespace quorvel::discovery
