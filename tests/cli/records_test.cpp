// What a command line becomes: the record that the drivers receive.
#include "cli/cli.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::cli {
namespace {

// Parses a command line that must be accepted.
Cli parse(std::vector<std::string> args) {
  // The program name fills argv[0]. It must go in before any pointers are taken, since inserting
  // moves the strings; it also means args.back() below has an element even for an empty line.
  args.insert(args.begin(), "quorvel");
  // These pointers borrow from args, which must stay unchanged until parsing has returned.
  std::vector<const char*> argv;
  for (const std::string& arg : args)
    argv.push_back(arg.c_str());
  CommandLine line = parse_command_line(static_cast<int>(argv.size()), argv.data());
  EXPECT_TRUE(line.cli.has_value()) << "refused: " << args.back();
  // EXPECT_TRUE records a failure without stopping, so a refused line yields an empty record
  // instead of reading an absent value.
  return line.cli ? *line.cli : Cli{};
}

// Copies, so that they outlive the record they come from.
template <class T>
T command(const Cli& cli) {
  // Gives null when the record holds another command; the caller then gets a default T after the
  // failure is recorded.
  const T* found = std::get_if<T>(&cli.command);
  EXPECT_NE(found, nullptr);
  return found ? *found : T{};
}

// Debug commands sit one level deeper: the command in the outer record is a Debug, which holds a
// variant of its own.
template <class T>
T debug_command(const Cli& cli) {
  // Kept in a local because found points into it until the return.
  const Debug debug = command<Debug>(cli);
  const T* found = std::get_if<T>(&debug.command);
  EXPECT_NE(found, nullptr);
  return found ? *found : T{};
}

using Paths = std::vector<std::filesystem::path>;
using Texts = std::vector<std::string>;

TEST(CliRecords, DefaultsOfAnAlmostEmptyLine) {
  const Cli cli = parse({"format"});
  EXPECT_EQ(cli.color, ColorMode::Auto);
  EXPECT_FALSE(cli.quiet);
  EXPECT_FALSE(cli.no_config);
  EXPECT_FALSE(cli.config);
  const Format format = command<Format>(cli);
  EXPECT_TRUE(format.paths.empty());
  EXPECT_FALSE(format.check || format.force_exclude);
  // Style options left out stay unset instead of taking a default here, so that format_layout can
  // tell them from given ones and fall back to the configuration.
  EXPECT_FALSE(format.line_width || format.indent_width || format.item_indent || format.wrap ||
               format.math_wrap || format.line_ending || format.stdin_filepath);

  EXPECT_EQ(command<Lint>(parse({"lint"})).output, OutputFormat::Pretty);
  EXPECT_EQ(debug_command<DebugFormat>(parse({"debug", "format"})).checks, DebugCheck::All);
  // The input is a required argument, so even this check of defaults has to pass one.
  const InverseSearch inverse = command<InverseSearch>(parse({"inverse-search", "-i", "a.tex"}));
  EXPECT_EQ(inverse.input, "a.tex");
  EXPECT_FALSE(inverse.line || inverse.line0 || inverse.ipc_dir);
  EXPECT_EQ(inverse.character, 0u);
}

TEST(CliRecords, GlobalOptionsMeanTheSameBeforeAndAfterTheSubcommand) {
  // Covers the option after the subcommand, before it, and after the path with its value attached
  // by an equals sign.
  for (const auto& args : {Texts{"format", "--color", "never", "file.tex"},
                           Texts{"--color", "never", "format", "file.tex"},
                           Texts{"format", "file.tex", "--color=never"}}) {
    const Cli cli = parse(args);
    EXPECT_EQ(cli.color, ColorMode::Never);
    EXPECT_EQ(command<Format>(cli).paths, Paths{"file.tex"});
  }
  // Global options also work two levels down. Here "f" is the value of --out, so no trailing
  // argument has begun that would swallow the options as text.
  const Cli nested = parse({"debug", "echo-args", "--config", "q.toml", "-q", "--out", "f"});
  EXPECT_EQ(nested.config, std::filesystem::path("q.toml"));
  EXPECT_TRUE(nested.quiet);
  EXPECT_TRUE(parse({"--no-config", "parse"}).no_config);
}

TEST(CliRecords, FormatOptions) {
  // Paths and options are interleaved on purpose: a.tex and b.tex must be gathered in order from
  // both ends of the line. The width also shows that a leading plus is accepted, "+72" giving 72.
  const Cli cli =
      parse({"format",        "a.tex",         "--line-width", "+72",       "--indent-width=4",
             "--item-indent", "indent",        "--wrap",       "semantic",  "--math-wrap",
             "single-line",   "--line-ending", "crlf",         "--exclude", "build/",
             "--exclude",     "*.sty",         "b.tex",        "--check",   "--force-exclude"});
  const Format format = command<Format>(cli);
  EXPECT_EQ(format.paths, (Paths{"a.tex", "b.tex"}));
  EXPECT_EQ(format.line_width, 72u);
  EXPECT_EQ(format.indent_width, 4u);
  EXPECT_EQ(format.item_indent, formatter::ItemIndent::Indent);
  EXPECT_EQ(format.wrap, formatter::WrapMode::Semantic);
  EXPECT_EQ(format.math_wrap, formatter::MathWrap::SingleLine);
  EXPECT_EQ(format.line_ending, formatter::LineEnding::Crlf);
  // Repeating --exclude appends in order, unlike --line-width, where a later value replaces the
  // earlier one.
  EXPECT_EQ(format.exclude, (Texts{"build/", "*.sty"}));
  EXPECT_TRUE(format.check);
  EXPECT_TRUE(format.force_exclude);

  // The dash is recorded as an ordinary path; choose_format_input gives it its meaning later.
  const Format stdin_named = command<Format>(parse({"format", "-", "--stdin-filepath", "r.bib"}));
  EXPECT_EQ(stdin_named.paths, Paths{"-"});
  EXPECT_EQ(stdin_named.stdin_filepath, std::filesystem::path("r.bib"));
  // The last occurrence wins. (A width outside the configuration's range is a usage error.)
  EXPECT_EQ(command<Format>(parse({"format", "--line-width", "1"})).line_width, 1u);
  EXPECT_EQ(command<Format>(parse({"format", "--line-width=5", "--line-width=6"})).line_width, 6u);
  // After "--" a leading dash no longer makes an option, so "-x" becomes the path.
  EXPECT_EQ(command<Parse>(parse({"parse", "--", "-x"})).path, std::filesystem::path("-x"));
  EXPECT_EQ(command<Parse>(parse({"parse", "-"})).path, std::filesystem::path("-"));
  // The separator itself is dropped, and paths on both sides of it end up in one list.
  EXPECT_EQ(command<Format>(parse({"format", "a", "--", "b"})).paths, (Paths{"a", "b"}));
  // Names of subcommands and "--" mark ordinary paths once a subcommand is chosen.
  EXPECT_EQ(command<Format>(parse({"format", "init", "lint", "--", "-x", "--check"})).paths,
            (Paths{"init", "lint", "-x", "--check"}));
}

TEST(CliRecords, LintOptionsAreRecordedAsGiven) {
  const Lint lint =
      command<Lint>(parse({"lint", "--unsafe-fixes", "--select", "a,b", "--select", "c", "--ignore",
                           "d", "--explain", "e", "--output", "json", "x.tex"}));
  // Asking for unsafe fixes does not switch on fix in the record.
  EXPECT_FALSE(lint.fix);
  EXPECT_TRUE(lint.unsafe_fixes);
  // Commas are not split at this stage: "a,b" stays one entry, and the second --select adds
  // another.
  EXPECT_EQ(lint.select, (Texts{"a,b", "c"}));
  EXPECT_EQ(lint.ignore, Texts{"d"});
  EXPECT_EQ(lint.explain, std::string("e"));
  EXPECT_EQ(lint.output, OutputFormat::Json);
  EXPECT_EQ(lint.paths, Paths{"x.tex"});
}

TEST(CliRecords, InverseSearchLines) {
  const InverseSearch short_form =
      command<InverseSearch>(parse({"inverse-search", "-i", "a.tex", "-l", "10"}));
  const InverseSearch alias =
      command<InverseSearch>(parse({"inverse-search", "--input", "a.tex", "--line1", "10"}));
  const InverseSearch attached =
      command<InverseSearch>(parse({"inverse-search", "-ia.tex", "-l10"}));
  // The three spellings must give the same record. The number stays 10 as typed, with no
  // conversion to a zero-based line, and line0 stays unset.
  for (const InverseSearch& r : {short_form, alias, attached}) {
    EXPECT_EQ(r.input, "a.tex");
    EXPECT_EQ(r.line, 10u);
    EXPECT_FALSE(r.line0);
  }
  // 4294967295 is the largest value of 32 unsigned bits, so a signed or narrower step in parsing
  // would refuse or change it.
  const InverseSearch widest =
      command<InverseSearch>(parse({"inverse-search", "-i", "a", "--line0", "4294967295",
                                    "--character", "7", "--ipc-dir", "d"}));
  EXPECT_EQ(widest.line0, 4294967295u);
  EXPECT_EQ(widest.character, 7u);
  EXPECT_EQ(widest.ipc_dir, std::filesystem::path("d"));
}

TEST(CliRecords, DebugCommands) {
  // The debug command shares style options such as --wrap with format, and its own switches can
  // stand among them in any order before the path.
  const DebugFormat format = debug_command<DebugFormat>(
      parse({"debug", "format", "--checks", "trivia-strict", "--dump-dir", "out", "--dump-passes",
             "--report", "--wrap", "preserve", "--line-width", "100", "d/"}));
  EXPECT_EQ(format.checks, DebugCheck::TriviaStrict);
  EXPECT_EQ(format.dump_dir, std::filesystem::path("out"));
  EXPECT_TRUE(format.dump_passes && format.report);
  EXPECT_EQ(format.wrap, formatter::WrapMode::Preserve);
  EXPECT_EQ(format.line_width, 100u);
  EXPECT_EQ(format.paths, Paths{"d/"});

  // Trailing arguments are taken verbatim from the first one on.
  const struct {
    Texts args;
    // What is left once options ahead of the first trailing argument are taken. A "--" before that
    // argument is dropped, while one after it is kept as text, as in the second row.
    Texts recorded;
  } cases[] = {
      {{"--out", "f.txt", "-x", "--y", "%f"}, {"-x", "--y", "%f"}},
      {{"--out", "f.txt", "a", "--out", "g", "-h", "--"}, {"a", "--out", "g", "-h", "--"}},
      {{"--out", "f.txt", "--", "--out", "-"}, {"--out", "-"}},
      {{"--color", "never", "--out=f.txt", "format"}, {"format"}},
      {{"--out", "f.txt"}, {}},
  };
  for (const auto& c : cases) {
    Texts args{"debug", "echo-args"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const EchoArgs echo = debug_command<EchoArgs>(parse(args));
    // Must hold in the second row too, where "--out g" follows "a" and is therefore text that
    // leaves the real option alone.
    EXPECT_EQ(echo.out, "f.txt");
    EXPECT_EQ(echo.args, c.recorded);
  }
}

} // namespace
} // namespace quorvel::cli
