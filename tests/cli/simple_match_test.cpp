// The shortcut for common command lines must match exactly what CLI11 matches, and must leave
// every other line to CLI11.
#include "cli/simple_match.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::cli {
namespace {

using Args = std::vector<std::string>;

std::string describe(const Args& args) {
  std::string text;
  for (const std::string& arg : args)
    text += " [" + arg + "]";
  return text;
}

TEST(SimpleMatch, MatchesWhatCli11Matches) {
  const std::vector<Args> lines = {
      {"format"},
      {"format", "--check", "chapter.tex"},
      {"format", "a.tex", "--check", "dir/", "b.sty"},
      {"format", "--check", "--check", "a.tex"},
      {"format", "--quiet", "a.tex", "--force-exclude"},
      // The names of other commands are values once a command is chosen.
      {"format", "lint", "init", "format"},
      {"lint", "a.tex", "b.bib"},
      {"lint", "--fix", "a.tex"},
      // Options with their value in the next argument, given once, twice, or among values.
      {"format", "--wrap", "reflow", "a.tex"},
      {"format", "--line-width", "80", "--line-width", "100", "a.tex"},
      {"format", "--exclude", "*.sty", "dir", "--check", "--exclude", "build"},
      {"format", "--stdin-filepath", "format"},
      {"format", "--color", "never", "a.tex"},
      {"lint", "--output", "json", "--select", "a", "--select", "b", "dir"},
      {"parse", "a.tex"},
      {"init", "--force"},
      {"lsp"},
  };
  for (const Args& args : lines) {
    const std::optional<Matches> simple = match_simple(args);
    const std::optional<Matches> full = match_with_cli11(args);
    ASSERT_TRUE(simple.has_value()) << describe(args);
    ASSERT_TRUE(full.has_value()) << describe(args);
    EXPECT_EQ(simple->path, full->path) << describe(args);
    EXPECT_EQ(simple->values, full->values) << describe(args);
  }
}

TEST(SimpleMatch, LeavesEverythingElseToCli11) {
  const std::vector<Args> lines = {
      {},
      {"--quiet", "format"}, // an option before the command
      {"--version"},
      {"format", "--help"},       // help is not among the arguments
      {"format", "-q", "a.tex"},  // short names
      {"format", "-"},            // standard input
      {"format", "--", "-a.tex"}, // values after "--"
      // Values that are attached, missing, empty or look like options.
      {"format", "--line-width=80"},
      {"format", "--line-width"},
      {"format", "--line-width", "-5"},
      {"format", "--line-width", ""},
      {"format", "--config", "q.toml", "a.tex"}, // an option with a relation to another one
      {"format", "--check=yes"},
      {"format", "--unknown"},
      {"format", ""},
      {"format", "--no-config", "a.tex"}, // a flag with a relation to another argument
      {"parse", "a.tex", "b.tex"},        // one value at most
      {"debug", "format"},                // a command with subcommands
      {"help", "format"},
      {"inverse-search", "--input", "a.tex"}, // a required argument
      {"reformat", "a.tex"},
  };
  for (const Args& args : lines)
    EXPECT_FALSE(match_simple(args).has_value()) << describe(args);
}

} // namespace
} // namespace quorvel::cli
