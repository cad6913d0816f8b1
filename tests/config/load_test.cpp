// Which configuration file applies to a run, searched in temporary trees.
#include "config/load.hpp"
#include "discovery/temp_tree.hpp"

#include <gtest/gtest.h>

namespace quorvel::config {
namespace {

using Kind = ConfigSource::Kind;
using std::filesystem::path;

// Each candidate file sets a different line width, so a test can tell which one was read.
constexpr const char* kProject = "[format]\nline-width = 101\n";
// The value 102 marks the file named by QUORVEL_CONFIG.
constexpr const char* kVariable = "[format]\nline-width = 102\n";
// The value 103 marks a file in the user's configuration directory.
constexpr const char* kGlobal = "[format]\nline-width = 103\n";
// The value 104 marks a file passed as `explicit_path`.
constexpr const char* kExplicit = "[format]\nline-width = 104\n";
// The header is never closed, so decoding this text fails. Tests put it in places that must not be
// used: a load that succeeds shows the file played no part.
constexpr const char* kBroken = "[format\n";

// Every test starts with its own tree and its own Environment. The environment is handed to load()
// as an argument, so the tests set variables without touching those of the process.
class Load : public ::testing::Test {
protected:
  Load() {
    // The search must stop inside the tree, whatever lies above it.
    tree.mkdir("top/.git");
    tree.mkdir("top/work/sub");
    tree.mkdir("home");
    // HOME points into the tree, so a real configuration file of whoever runs the tests cannot
    // change a result.
    env.set("HOME", tree.path("home").string());
  }

  // `start` is relative to the tree. The default choice neither names a file nor turns
  // configuration off, so it leads to the full search.
  tl::expected<LoadedConfig, ConfigError> load_from(std::string_view start,
                                                    SourceChoice choice = {}) const {
    return load(choice, tree.path(start), env);
  }

  // The line width of a successful load, with its source.
  static std::pair<std::uint32_t, ConfigSource>
  outcome(const tl::expected<LoadedConfig, ConfigError>& result) {
    // Returns a pair so that one comparison covers both the file read and the source reported.
    // After a failure the width is 0, which none of the tests expects, so the comparison fails
    // too.
    if (!result) {
      ADD_FAILURE() << result.error().message();
      return {};
    }
    return {result->config.format.line_width, result->source};
  }

  testing::TempTree tree;
  dirs::Environment env;
};

TEST_F(Load, NoConfigOpensNothing) {
  // A broken file sits in each place the search could look: the project, the variable and the home
  // directory. Opening any of them would make the load fail.
  tree.write("top/work/quorvel.toml", kBroken);
  tree.write("variable.toml", kBroken);
  tree.write("home/.config/quorvel/config.toml", kBroken);
  env.set("QUORVEL_CONFIG", tree.path("variable.toml").string());
  SourceChoice choice;
  choice.no_config = true;
  const auto result = load_from("top/work", choice);
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->config, Config{});
  EXPECT_EQ(result->source, (ConfigSource{Kind::Default, std::nullopt}));
}

TEST_F(Load, ExplicitFileWinsAndIsNotSearchedFor) {
  tree.write("top/work/quorvel.toml", kProject);
  tree.write("explicit.toml", kExplicit);
  SourceChoice choice;
  choice.explicit_path = tree.path("explicit.toml");
  // A valid project file lies in the start directory, yet 104 is expected: an explicit path leaves
  // no room for the search.
  EXPECT_EQ(outcome(load_from("top/work", choice)),
            std::pair(104u, (ConfigSource{Kind::Explicit, tree.path("explicit.toml")})));

  // A missing explicit file is an error, even though the project file written above could have
  // been used.
  choice.explicit_path = tree.path("missing.toml");
  const auto missing = load_from("top/work", choice);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(),
            "failed to read " + tree.path("missing.toml").string() + ": No such file or directory");
}

TEST_F(Load, ProjectFileBeatsTheVariable) {
  tree.write("top/work/quorvel.toml", kProject);
  tree.write("variable.toml", kBroken); // never opened
  env.set("QUORVEL_CONFIG", tree.path("variable.toml").string());
  EXPECT_EQ(outcome(load_from("top/work")),
            std::pair(101u, (ConfigSource{Kind::Project, tree.path("top/work/quorvel.toml")})));
}

TEST_F(Load, ProjectFileIsFoundUpwardUpToTheRepositoryTop) {
  tree.write("top/quorvel.toml", kProject);
  // The search goes from `sub` through `work` to `top`. `top` holds .git and is the last directory
  // looked at, but it is still looked at.
  EXPECT_EQ(outcome(load_from("top/work/sub")),
            std::pair(101u, (ConfigSource{Kind::Project, tree.path("top/quorvel.toml")})));
}

TEST_F(Load, SearchStopsAtTheDirectoryHoldingGit) {
  tree.write("quorvel.toml", kProject); // above the repository: not found
  tree.write("variable.toml", kVariable);
  env.set("QUORVEL_CONFIG", tree.path("variable.toml").string());
  // `top` has no configuration file and the search ends there, so the one above is passed over and
  // the variable comes next, giving 102.
  EXPECT_EQ(outcome(load_from("top/work/sub")),
            std::pair(102u, (ConfigSource{Kind::Environment, tree.path("variable.toml")})));
}

TEST_F(Load, GitFileStopsTheSearchToo) {
  // In a linked worktree .git is a file, not a directory. It must end the search just the same,
  // here at `work`, one level below `top`.
  tree.write("top/work/.git", "gitdir: ../.git/worktrees/work\n");
  tree.write("top/quorvel.toml", kBroken); // above the worktree: not read
  EXPECT_EQ(outcome(load_from("top/work/sub")).second, (ConfigSource{Kind::Default, std::nullopt}));
  tree.write("top/work/quorvel.toml", kProject); // beside ".git": found
  // The same tree now gives a project file: a directory's own configuration counts before its .git
  // stops the climb.
  EXPECT_EQ(outcome(load_from("top/work/sub")).first, 101u);
}

TEST_F(Load, ProjectFileThatIsADirectoryDoesNotCount) {
  tree.mkdir("top/work/quorvel.toml");
  tree.write("top/quorvel.toml", kProject);
  // The directory in `work` bearing the file's name is neither read nor reported as an error; the
  // climb goes on and finds the file in `top`.
  EXPECT_EQ(outcome(load_from("top/work")),
            std::pair(101u, (ConfigSource{Kind::Project, tree.path("top/quorvel.toml")})));
}

TEST_F(Load, ProjectPathIsCanonical) {
  tree.write("top/work/quorvel.toml", kProject);
  // The start directory is now a symbolic link to `top/work`. The reported source must name the
  // real directory, so the comparison also relies on tree.path() giving a path without links.
  tree.symlink(tree.path("top/work").string(), "link");
  EXPECT_EQ(outcome(load_from("link")).second,
            (ConfigSource{Kind::Project, tree.path("top/work/quorvel.toml")}));
}

TEST_F(Load, BrokenProjectFileEndsTheLoad) {
  // A width of 0 is well-formed TOML and fails only in the range check. The variable and the
  // global file are both valid, so an error here shows that neither serves as a substitute for a
  // bad project file.
  tree.write("top/work/quorvel.toml", "[format]\nline-width = 0\n");
  tree.write("variable.toml", kVariable);
  tree.write("home/.config/quorvel/config.toml", kGlobal);
  env.set("QUORVEL_CONFIG", tree.path("variable.toml").string());
  const auto result = load_from("top/work");
  ASSERT_FALSE(result.has_value());
  // The message has a path but no line or column, because the range check works on the decoded
  // values and not on the text.
  EXPECT_EQ(result.error().message(), tree.path("top/work/quorvel.toml").string() +
                                          ": invalid `line-width`: must be between 1 and 1000, "
                                          "got 0");
}

TEST_F(Load, ProjectSyntaxErrorNamesTheCanonicalPath) {
  // The stray `x` is on the third line. `lang = ` takes columns 1 to 7, the quoted ü columns 8 to
  // 10 and the space column 11, so `x` is at 12; the two bytes of ü count as one column.
  tree.write("top/work/quorvel.toml", "# é\n[format]\nlang = \"ü\" x\n");
  const auto result = load_from("top/work/sub");
  ASSERT_FALSE(result.has_value());
  // Errors of every kind share one variant; this picks out the syntax error, and the null check
  // below guards the uses of the pointer.
  const auto* parse = std::get_if<ConfigError::Parse>(&result.error().detail);
  ASSERT_NE(parse, nullptr) << result.error().message();
  EXPECT_EQ(parse->path, tree.path("top/work/quorvel.toml"));
  EXPECT_EQ(parse->line, 3u);
  EXPECT_EQ(parse->column, 12u);
}

TEST_F(Load, MissingStartDirectoryIsAReadError) {
  // The failure names the start directory itself. It is not treated as a place without
  // configuration, which would have given the defaults.
  const auto result = load_from("gone");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message(),
            "failed to read " + tree.path("gone").string() + ": No such file or directory");
}

TEST_F(Load, EmptyVariableCountsAsUnset) {
  tree.write("home/.config/quorvel/config.toml", kGlobal);
  // Taken literally, an empty value would name a file that cannot be read. It is passed over
  // instead, and the global file gives 103.
  env.set("QUORVEL_CONFIG", "");
  EXPECT_EQ(
      outcome(load_from("top/work")),
      std::pair(103u, (ConfigSource{Kind::Global, tree.path("home/.config/quorvel/config.toml")})));
}

TEST_F(Load, VariableNamingAMissingFileFailsWithoutTryingTheGlobalFile) {
  tree.write("home/.config/quorvel/config.toml", kGlobal);
  // Unlike an empty value, a name that leads nowhere is an error, even with a usable global file
  // in place.
  env.set("QUORVEL_CONFIG", tree.path("missing.toml").string());
  const auto result = load_from("top/work");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message(),
            "failed to read " + tree.path("missing.toml").string() + ": No such file or directory");
}

TEST_F(Load, GlobalFileUnderAnAbsoluteXdgConfigHome) {
  tree.write("xdg/quorvel/config.toml", kGlobal);
  // The file under HOME is broken, so success shows that XDG_CONFIG_HOME comes first and that the
  // search ends with it.
  tree.write("home/.config/quorvel/config.toml", kBroken);
  env.set("XDG_CONFIG_HOME", tree.path("xdg").string());
  EXPECT_EQ(outcome(load_from("top/work")),
            std::pair(103u, (ConfigSource{Kind::Global, tree.path("xdg/quorvel/config.toml")})));
}

TEST_F(Load, RelativeXdgConfigHomeIsIgnored) {
  // This is where "xdg" would lead if it were joined to the start directory; being broken, the
  // file would make that visible.
  tree.write("top/work/xdg/quorvel/config.toml", kBroken);
  tree.write("home/.config/quorvel/config.toml", kGlobal);
  env.set("XDG_CONFIG_HOME", "xdg");
  EXPECT_EQ(outcome(load_from("top/work")).second,
            (ConfigSource{Kind::Global, tree.path("home/.config/quorvel/config.toml")}));
}

TEST_F(Load, GlobalDirectoryInPlaceOfTheFileIsSkipped) {
  // A directory where the file should be does not end the global search: the next candidate, under
  // HOME, is tried.
  tree.mkdir("xdg/quorvel/config.toml");
  tree.write("home/.config/quorvel/config.toml", kGlobal);
  env.set("XDG_CONFIG_HOME", tree.path("xdg").string());
  EXPECT_EQ(outcome(load_from("top/work")).second,
            (ConfigSource{Kind::Global, tree.path("home/.config/quorvel/config.toml")}));
}

TEST_F(Load, NothingFoundGivesTheDefault) {
  // 80 is the default line width, and a default source has no path.
  EXPECT_EQ(outcome(load_from("top/work")),
            std::pair(80u, (ConfigSource{Kind::Default, std::nullopt})));
}

TEST(GlobalConfig, CandidatesInOrderEachOnce) {
  dirs::Environment env;
  env.set("HOME", "/h").set("XDG_CONFIG_HOME", "/x");
  // The candidates are base directories, without `quorvel/config.toml`. The list is the same
  // whether or not these directories exist, so no tree is needed.
  EXPECT_EQ(global_config_candidates(env), (std::vector<path>{"/x", "/h/.config"}));
  env.set("XDG_CONFIG_HOME", "rel");
  // With a relative value just the entry from HOME remains, in line with
  // RelativeXdgConfigHomeIsIgnored.
  EXPECT_EQ(global_config_candidates(env), (std::vector<path>{"/h/.config"}));
}

} // namespace
} // namespace quorvel::config
