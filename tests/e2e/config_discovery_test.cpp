// Which configuration a run uses, and how a configuration that cannot be used stops it, seen
// through `quorvel parse`: a configuration that declares the delimiter shorthand `\beq`/`\eeq`
// for `equation` turns `\beq x \eeq` into an environment in the listing.
#include "config/load.hpp"
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kShorthandConfig =
    "[environments.equation]\nbegin = [\"beq\"]\nend = [\"eeq\"]\n";
constexpr std::string_view kDocument = "\\beq x \\eeq\n";

bool uses_shorthand(const RunResult& r) {
  return r.out.find("\n  ENVIRONMENT@0..11\n") != std::string::npos;
}

bool parsed_plainly(const RunResult& r) {
  return r.status == 0 && r.out.find("ENVIRONMENT") == std::string::npos &&
         r.out.rfind("ROOT@0..12\n", 0) == 0;
}

TEST(ConfigDiscovery, ProjectFileIsFoundUpwardUpToTheRepositoryRoot) {
  Sandbox tree;
  tree.write("quorvel.toml", kShorthandConfig);
  tree.write("chapters/deep/doc.tex", kDocument);
  const RunResult found = run_quorvel({"parse", "doc.tex"}, tree.in("chapters/deep"));
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_TRUE(uses_shorthand(found)) << found.out;

  EXPECT_TRUE(
      parsed_plainly(run_quorvel({"--no-config", "parse", "doc.tex"}, tree.in("chapters/deep"))));

  // A nested repository ends the search before the outer file.
  tree.mkdir("chapters/.git");
  const RunResult stopped = run_quorvel({"parse", "deep/doc.tex"}, tree.in("chapters"));
  EXPECT_TRUE(parsed_plainly(stopped)) << stopped.out << stopped.err;
}

TEST(ConfigDiscovery, EnvironmentThenUserConfiguration) {
  Sandbox tree;
  tree.write("doc.tex", kDocument);
  tree.write("elsewhere/named.toml", kShorthandConfig);
  tree.write("home/.config/quorvel/config.toml", kShorthandConfig);
  tree.write("xdg/quorvel/config.toml", "[format]\nline-width = 0\n");

  // The user file under XDG_CONFIG_HOME.
  RunResult r = run_quorvel({"parse", "doc.tex"}, tree.in());
  EXPECT_TRUE(uses_shorthand(r)) << r.out << r.err;

  // QUORVEL_CONFIG comes before it.
  RunOptions named = tree.in();
  named.env["QUORVEL_CONFIG"] = tree.path("elsewhere/named.toml").string();
  named.env["XDG_CONFIG_HOME"] = tree.path("xdg").string(); // broken, never read
  r = run_quorvel({"parse", "doc.tex"}, named);
  EXPECT_TRUE(uses_shorthand(r)) << r.err;

  // An XDG_CONFIG_HOME that is not absolute does not count: the home's .config is used.
  RunOptions relative = tree.in();
  relative.env["XDG_CONFIG_HOME"] = "xdg";
  r = run_quorvel({"parse", "doc.tex"}, relative);
  EXPECT_TRUE(uses_shorthand(r)) << r.err;

  // An absolute one replaces the home's .config.
  RunOptions absolute = tree.in();
  absolute.env["XDG_CONFIG_HOME"] = tree.path("xdg").string();
  r = run_quorvel({"parse", "doc.tex"}, absolute);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "quorvel: " + tree.path("xdg/quorvel/config.toml").string() +
                       ": invalid `line-width`: must be between 1 and 1000, got 0\n");
}

TEST(ConfigDiscovery, TheStrongestCandidateDecidesAlone) {
  Sandbox tree;
  tree.write("doc.tex", kDocument);
  tree.write("quorvel.toml", "[format\n");
  tree.write("good.toml", kShorthandConfig);

  // A broken project file is not replaced by a weaker candidate...
  RunOptions options = tree.in();
  options.env["QUORVEL_CONFIG"] = tree.path("good.toml").string();
  RunResult r = run_quorvel({"parse", "doc.tex"}, options);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("quorvel: " + tree.path("quorvel.toml").string() + ":1:", 0), 0u) << r.err;

  // ...but `--config` (relative to the current directory) and `--no-config` come first.
  r = run_quorvel({"parse", "--config", "good.toml", "doc.tex"}, tree.in());
  EXPECT_TRUE(uses_shorthand(r)) << r.err;
  EXPECT_TRUE(parsed_plainly(run_quorvel({"parse", "--no-config", "doc.tex"}, tree.in())));
}

// Every subcommand that loads the configuration stops on its error with status 2 before it
// reads any input; `init`, `lsp` and `inverse-search` never load it.
TEST(ConfigDiscovery, ConfigurationErrorsStopTheRun) {
  const std::string fixtures = std::string(QUORVEL_FIXTURES_DIR) + "/config/";
  const char* names[] = {
      "syntax_error_line_3.toml",  "unknown_format_key.toml", "line_width_0.toml",
      "command_without_like.toml", "not_utf8.toml",           "missing.toml"};
  Sandbox tree;
  for (const char* name : names) {
    const std::string path = fixtures + name;
    const auto expected = config::read_config_file(path);
    ASSERT_FALSE(expected.has_value()) << name;
    const std::string line = "quorvel: " + expected.error().message() + "\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--config", path, "parse", "-"},
          std::vector<std::string>{"format", "--config", path, "a.tex"},
          std::vector<std::string>{"lint", "a.tex", "--config", path},
          std::vector<std::string>{"debug", "format", "a.tex", "--config", path}}) {
      RunOptions options = tree.in();
      options.stdin_is_null = false;
      options.stdin_text = "\\relax";
      const RunResult r = run_quorvel(args, options);
      EXPECT_EQ(r.status, 2) << name << " " << args.front();
      EXPECT_EQ(r.out, "") << name;
      EXPECT_EQ(r.err, line) << name << " " << args.front();
    }
  }
  const RunResult literal =
      run_quorvel({"--config", fixtures + "line_width_0.toml", "parse", "-"}, tree.in());
  EXPECT_EQ(literal.err, "quorvel: " + fixtures +
                             "line_width_0.toml: invalid `line-width`: must be between 1 and "
                             "1000, got 0\n");

  // A broken project file does not stop the commands that read no configuration.
  tree.write("quorvel.toml", "[format\n");
  const RunResult inverse = run_quorvel({"inverse-search", "-i", "a.tex"}, tree.in());
  EXPECT_EQ(inverse.status, 2);
  EXPECT_EQ(inverse.err.find("quorvel: pass --line"), 0u) << inverse.err;
  EXPECT_EQ(run_quorvel({"lsp"}, tree.in()).err,
            "quorvel: language server error: the input ended before initialize\n");
}

} // namespace
} // namespace quorvel::testing
