/*
 * Holds the whole command line as constant tables: each command with its texts, options and
 * subcommands, as a tree under one root. The parser in cli.cpp walks the tree from
 * `root_command()` to bind the options and files the given texts under each option's id; the help
 * command walks it by name. Commands are compared by the address of their table entry, so callers
 * must keep references into this tree and not copies. The tables are constexpr and need no work at
 * start-up, and a table has to be defined above the one that refers to it.
 */
#include "cli/definition.hpp"

#include "cli/cli.hpp"

#include <array>

namespace quorvel::cli {

namespace {

// Texts that several commands share.
constexpr std::string_view kStdinFilepathHelp =
    "Name the stdin buffer so its language is dispatched by extension (`.bib` → BibTeX, "
    "anything else → LaTeX). No file is read or written; only the extension is used. Ignored "
    "when paths are given";
// Reaches `format`, `lint` and `debug format` alike through `exclude_option()`.
constexpr std::string_view kExcludeHelp =
    "Gitignore-style pattern to skip during directory discovery (repeatable). Added on top of "
    "any `exclude`/`extend-exclude` from `quorvel.toml`";
// Used by `format` and `lint`. `debug format` has a shorter text of its own without the sentence
// about runners, so a change of wording here has to be repeated there.
constexpr std::string_view kForceExcludeHelp =
    "Apply exclude patterns to files named explicitly on the command line too (they are "
    "normally always processed). For runners like pre-commit that pass staged files as "
    "arguments";
// Used by `format` only; `debug format` words its `--line-width` separately, to say that it
// overrides the configuration.
constexpr std::string_view kLineWidthHelp = "Maximum line width before the formatter breaks a line";
// Also for `format` only: the text in `debug format` adds that the trivia checks pin the mode.
constexpr std::string_view kWrapHelp = "How to lay out line breaks inside a paragraph";

// The one definition of `--exclude` for the three commands that take it, so that they agree on its
// id and form. As a repeatable option it takes one value per occurrence and keeps all of them:
// `--exclude a --exclude b` yields two patterns, while in `--exclude a b` the `b` is left over as
// a path.
constexpr OptionSpec exclude_option() {
  // Designated initialisers must follow the order in which OptionSpec declares its members, here
  // and in every table below; a field written out of order is ill-formed.
  return {.id = "exclude",
          .long_name = "exclude",
          .value_name = "PATTERN",
          .form = Form::Repeatable,
          .kind = ValueKind::Text,
          .help = kExcludeHelp};
}

// Accepted at every level; shown after each command's own options.
constexpr std::array kGlobalOptions{
    OptionSpec{.id = "config",
               .long_name = "config",
               .value_name = "PATH",
               .form = Form::Once,
               .kind = ValueKind::Path,
               .help = "Path to a `quorvel.toml` to use instead of discovering one. Applies to "
                       "`format`, `lint`, and `parse`; ignored by `lsp`, `inverse-search`, and "
                       "`init`",
               .conflicts_with = "no_config",
               .global = true},
    OptionSpec{.id = "no_config",
               .long_name = "no-config",
               .help = "Ignore any `quorvel.toml` (project, `$QUORVEL_CONFIG`, or global) and "
                       "use built-in defaults",
               .conflicts_with = "config",
               .global = true},
    OptionSpec{.id = "color",
               .long_name = "color",
               .value_name = "WHEN",
               .form = Form::Once,
               .kind = ValueKind::Enum,
               .values = color_mode_values,
               .help = "When to use color in output",
               .default_text = "auto",
               .global = true},
    OptionSpec{.id = "quiet",
               .long_name = "quiet",
               .short_name = 'q',
               .help = "Suppress non-essential output (errors are still shown). Under `format "
                       "--check` this drops the per-file diff, leaving the list of files that "
                       "would be reformatted and the summary",
               .global = true},
};

// The style options state no default, because an absent one leaves the configuration's value in
// place: `run_wrap_mode` settles `--wrap`, and `format_layout` the others. `Form::Once` is bound
// so that the last occurrence wins, so `--line-width 80 --line-width 100` gives 100. The path that
// `--check` requires is not declared as a relation: a parser error ends with status 2, whereas
// `format --check` without a path is a plain error with status 1.
constexpr std::array kFormatOptions{
    OptionSpec{.id = "paths",
               .value_name = "PATHS",
               .form = Form::PositionalList,
               .kind = ValueKind::Path,
               .help = "Files or directories to format. Pass `-` for stdin, which is also read "
                       "when paths are omitted and stdin is not a terminal"},
    OptionSpec{.id = "check",
               .long_name = "check",
               .help = "Report which files would change without writing them. Exits non-zero if "
                       "any file is not already formatted. Requires path arguments: there is no "
                       "file on disk to report on when reading stdin"},
    OptionSpec{.id = "stdin_filepath",
               .long_name = "stdin-filepath",
               .value_name = "PATH",
               .form = Form::Once,
               .kind = ValueKind::Path,
               .help = kStdinFilepathHelp},
    OptionSpec{.id = "line_width",
               .long_name = "line-width",
               .value_name = "LINE_WIDTH",
               .form = Form::Once,
               .kind = ValueKind::Width,
               .help = kLineWidthHelp},
    OptionSpec{.id = "indent_width",
               .long_name = "indent-width",
               .value_name = "INDENT_WIDTH",
               .form = Form::Once,
               .kind = ValueKind::Width,
               .help = "Number of spaces per indent step"},
    OptionSpec{.id = "item_indent",
               .long_name = "item-indent",
               .value_name = "ITEM_INDENT",
               .form = Form::Once,
               .kind = ValueKind::Enum,
               .values = item_indent_values,
               .help = "How to indent continuation lines in list items"},
    OptionSpec{.id = "wrap",
               .long_name = "wrap",
               .value_name = "WRAP",
               .form = Form::Once,
               .kind = ValueKind::Enum,
               .values = wrap_mode_values,
               .help = kWrapHelp},
    OptionSpec{.id = "math_wrap",
               .long_name = "math-wrap",
               .value_name = "MATH_WRAP",
               .form = Form::Once,
               .kind = ValueKind::Enum,
               .values = math_wrap_values,
               .help = "How to lay out line breaks inside display math"},
    OptionSpec{.id = "line_ending",
               .long_name = "line-ending",
               .value_name = "LINE_ENDING",
               .form = Form::Once,
               .kind = ValueKind::Enum,
               .values = line_ending_values,
               .help = "How to spell the line breaks in the formatted output"},
    exclude_option(),
    OptionSpec{.id = "force_exclude", .long_name = "force-exclude", .help = kForceExcludeHelp},
};

// `--unsafe-fixes` declares no `needs` on `fix`, although its help asks for it. With one, the
// parser would refuse `lint --unsafe-fixes` with a usage error before the driver could decide what
// to do. The default text `pretty` agrees with the initial value of `Lint::output`; the two are
// written separately and have to change together. `--select` and `--ignore` are repeatable like
// `--exclude`, so each rule needs its own occurrence of the option.
constexpr std::array kLintOptions{
    OptionSpec{.id = "paths",
               .value_name = "PATHS",
               .form = Form::PositionalList,
               .kind = ValueKind::Path,
               .help = "Files or directories to lint. Pass `-` for stdin, which is also read "
                       "when paths are omitted and stdin is not a terminal"},
    OptionSpec{.id = "fix",
               .long_name = "fix",
               .help = "Apply safe autofixes in place, then report what remains. Requires path "
                       "arguments; has no effect on stdin (there is nothing to write)"},
    OptionSpec{.id = "unsafe_fixes",
               .long_name = "unsafe-fixes",
               .help = "Also apply fixes that may change typeset output (requires `--fix`)"},
    OptionSpec{.id = "stdin_filepath",
               .long_name = "stdin-filepath",
               .value_name = "PATH",
               .form = Form::Once,
               .kind = ValueKind::Path,
               .help = kStdinFilepathHelp},
    exclude_option(),
    OptionSpec{.id = "force_exclude", .long_name = "force-exclude", .help = kForceExcludeHelp},
    OptionSpec{.id = "select",
               .long_name = "select",
               .value_name = "RULE",
               .form = Form::Repeatable,
               .kind = ValueKind::Text,
               .help = "Run only these rules (repeatable). Overrides `[lint] select` from "
                       "`quorvel.toml` when given"},
    OptionSpec{.id = "ignore",
               .long_name = "ignore",
               .value_name = "RULE",
               .form = Form::Repeatable,
               .kind = ValueKind::Text,
               .help = "Disable these rules (repeatable). Overrides `[lint] ignore` from "
                       "`quorvel.toml` when given"},
    OptionSpec{.id = "explain",
               .long_name = "explain",
               .value_name = "RULE",
               .form = Form::Once,
               .kind = ValueKind::Text,
               .help = "Print the description and examples for a rule id, then exit. Ignores "
                       "paths, config, and fixes"},
    OptionSpec{.id = "output",
               .long_name = "output",
               .value_name = "OUTPUT",
               .form = Form::Once,
               .kind = ValueKind::Enum,
               .values = output_format_values,
               .help = "Output format for findings. The human modes write to stderr; `json` "
                       "writes to stdout",
               .default_text = "pretty"},
};

// A single optional positional, not a list. When verbatim values are added to it, a second text is
// refused: with `a` already present and `b` added, the message is "unexpected argument 'b'". It is
// not marked as required, because whether an absent path means standard input depends on the
// terminal, which `choose_parse_input` is told about.
constexpr std::array kParseOptions{
    OptionSpec{.id = "path",
               .value_name = "PATH",
               .form = Form::Positional,
               .kind = ValueKind::Path,
               .help = "File to parse. Pass `-` for stdin, which is also read when the path is "
                       "omitted and stdin is not a terminal"},
};

// The names of an option are joined for CLI11 from the short name, the long name and the alias, so
// `line` is bound as `-l,--line,--line1`. `-h` and `--help` are bound for every command before its
// table is read, so no entry may claim them. `line` and `line0` name each other as conflicts, and
// giving both is a usage error. `--input` is required by the parser itself, so its absence is
// reported before the driver runs. The default text `0` agrees with the initial value of
// `InverseSearch::character`.
constexpr std::array kInverseSearchOptions{
    OptionSpec{.id = "input",
               .long_name = "input",
               .short_name = 'i',
               .value_name = "PATH",
               .form = Form::Once,
               .kind = ValueKind::Path,
               .help = "The `.tex` file the viewer resolved",
               .required = true},
    // Not required here: a missing line is reported by the driver, whose message names both
    // `--line` and `--line0`.
    OptionSpec{.id = "line",
               .long_name = "line",
               .short_name = 'l',
               .hidden_alias = "line1",
               .value_name = "LINE",
               .form = Form::Once,
               .kind = ValueKind::Count32,
               .help = "Line number, counting from 1 — what SyncTeX-aware viewers emit",
               .long_help = "Required unless `--line0` is given. The argument parser is not asked "
                            "to enforce this, because its generic message would name only "
                            "`--line` and so mislead someone who passed `--line0`.",
               .conflicts_with = "line0"},
    OptionSpec{.id = "line0",
               .long_name = "line0",
               .value_name = "LINE",
               .form = Form::Once,
               .kind = ValueKind::Count32,
               .help = "Line number counting from 0, for a viewer that reports it that way",
               .conflicts_with = "line"},
    OptionSpec{.id = "character",
               .long_name = "character",
               .value_name = "COLUMN",
               .form = Form::Once,
               .kind = ValueKind::Count32,
               .help = "Column, counting from 0, when the viewer supplies one",
               .default_text = "0"},
    OptionSpec{.id = "ipc_dir",
               .long_name = "ipc-dir",
               .value_name = "DIR",
               .form = Form::Once,
               .kind = ValueKind::Path,
               .help = "Directory holding the servers' IPC advertisements. Defaults to "
                       "`$QUORVEL_IPC_DIR`, then a per-user directory under the runtime (or "
                       "temporary) directory"},
};

constexpr std::array kInitOptions{
    OptionSpec{.id = "force", .long_name = "force", .help = "Overwrite an existing `quorvel.toml`"},
};

// `needs` and `conflicts_with` name an option's id, not its long name: `dump_dir`, not `dump-dir`.
// They are looked up among the options of the same command only, and an id that is not found there
// drops the relation without any error. Here the relation makes `--dump-passes` without
// `--dump-dir` a usage error. `--line-width` is the only layout option because
// `debug_format_layout` applies no other. The default text `all` agrees with the initial value of
// `DebugFormat::checks`.
constexpr std::array kDebugFormatOptions{
    OptionSpec{.id = "paths",
               .value_name = "PATHS",
               .form = Form::PositionalList,
               .kind = ValueKind::Path,
               .help = "Files or directories to check"},
    OptionSpec{.id = "checks",
               .long_name = "checks",
               .value_name = "CHECKS",
               .form = Form::Once,
               .kind = ValueKind::Enum,
               .values = debug_check_values,
               .help = "Which invariant checks to run",
               .default_text = "all"},
    OptionSpec{.id = "line_width",
               .long_name = "line-width",
               .value_name = "LINE_WIDTH",
               .form = Form::Once,
               .kind = ValueKind::Width,
               .help = "Maximum line width before the formatter breaks a line (overrides config; "
                       "the multi-width corpus sweep's knob)"},
    OptionSpec{.id = "wrap",
               .long_name = "wrap",
               .value_name = "WRAP",
               .form = Form::Once,
               .kind = ValueKind::Enum,
               .values = wrap_mode_values,
               .help = "How to lay out line breaks inside a paragraph (the trivia checks ignore "
                       "this and pin `reflow`)"},
    OptionSpec{.id = "report",
               .long_name = "report",
               .help = "Emit a Markdown report to stdout instead of log lines"},
    OptionSpec{.id = "dump_dir",
               .long_name = "dump-dir",
               .value_name = "DIR",
               .form = Form::Once,
               .kind = ValueKind::Path,
               .help = "Directory where per-pass artifacts are written on failure"},
    OptionSpec{.id = "dump_passes",
               .long_name = "dump-passes",
               .help = "Write pass artifacts even when all checks pass",
               .needs = "dump_dir"},
    exclude_option(),
    OptionSpec{.id = "force_exclude",
               .long_name = "force-exclude",
               .help = "Apply exclude patterns to files named explicitly on the command line too "
                       "(they are normally always processed)"},
};

// `args` is never bound in CLI11. Its values are split off beforehand and `add_positional_values`
// appends them to the command's first positional option, so a positional placed above `args` would
// receive them instead. The values that are split off also miss the rewriting of empty values, so
// a `--x=` among them stays as it was typed. `--out` is an ordinary required option that CLI11 has
// to see, so it belongs before the trailing arguments.
constexpr std::array kEchoArgsOptions{
    OptionSpec{.id = "out",
               .long_name = "out",
               .value_name = "FILE",
               .form = Form::Once,
               .kind = ValueKind::Path,
               .help = "File to write the arguments to",
               .required = true},
    OptionSpec{.id = "args",
               .value_name = "ARGS",
               .form = Form::Trailing,
               .kind = ValueKind::Text,
               .help = "The arguments to record. Taken verbatim, so a leading `-` or a `%` "
                       "placeholder is never interpreted"},
};

// `answer_help_command` looks the names up under the id `command`. If the id changed here alone,
// `help lint` would find no names and print the top-level help. The form is a list so that a
// nested command can be named, as in `help debug format`.
constexpr std::array kHelpOptions{
    OptionSpec{.id = "command",
               .value_name = "COMMAND",
               .form = Form::PositionalList,
               .kind = ValueKind::Text,
               .help = "The subcommand whose help to print"},
};

// Builds the `help` entry for each level that has subcommands. The names after it are resolved
// from the command that contains it: `quorvel help format` describes the top-level `format`, and
// `quorvel debug help format` the one below `debug`. `is_help` makes the parser answer at once,
// before the values are checked or a command record is built.
constexpr CommandSpec help_command() {
  return {.name = "help",
          .about = "Print this message or the help of the given subcommand(s)",
          .is_help = true,
          .options = kHelpOptions};
}

// This table stands above `kSubcommands` because the `debug` entry there takes its address and
// size. It may reuse the name `format`, since names are looked up one level at a time and need to
// be unique only among siblings.
constexpr std::array kDebugCommands{
    CommandSpec{.name = "format",
                .about = "Check formatter and parser invariants per file, writing nothing back",
                .long_about =
                    "Runs the selected checks (losslessness: `reconstruct(x) == x`; idempotency: "
                    "`fmt(fmt(x)) == fmt(x)`; trivia: every perturbed `fmt(perturb(x))` is a "
                    "fixed point, opt-in) over each input file. `--report` emits a Markdown "
                    "summary to stdout; `--dump-dir` writes per-pass artifacts for triage.",
                .options = kDebugFormatOptions},
    CommandSpec{.name = "echo-args",
                .about = "Write the trailing arguments to a file, one per line, and exit 0",
                .long_about = "A stand-in PDF viewer for the forward-search integration tests: it "
                              "is the one program guaranteed to exist on every platform CI runs "
                              "on, and it records exactly what `%f`/`%p`/`%l` expanded to.",
                .options = kEchoArgsOptions},
    help_command(),
};

// Each entry except `help` has its record in the `CliCommand` variant, so a new subcommand needs
// one there as well. `hidden` does not affect matching: `debug` is bound like its siblings, and
// `find_child` finds it for `help debug`. Because `debug` requires a subcommand, `quorvel debug`
// alone prints its short help on standard error with status 2, while `quorvel debug --quiet` ends
// with the message that a subcommand is required, as its last argument is not the command's name.
constexpr std::array kSubcommands{
    CommandSpec{.name = "format",
                .about = "Format LaTeX source",
                .long_about = "With paths, formats each file in place. Reads stdin (to stdout) "
                              "when given `-`, or when paths are omitted and stdin is not a "
                              "terminal.",
                .options = kFormatOptions},
    CommandSpec{.name = "lint",
                .about = "Lint LaTeX source, reporting parse diagnostics",
                .long_about = "With paths, lints each file. Reads stdin when given `-`, or when "
                              "paths are omitted and stdin is not a terminal. Exits non-zero if "
                              "any diagnostics are reported.",
                .options = kLintOptions},
    CommandSpec{.name = "parse",
                .about = "Parse LaTeX source and print its concrete syntax tree (CST)",
                .long_about = "A debugging aid: prints the lossless parse tree as an indented "
                              "`KIND@range` listing, with token text, followed by any parse "
                              "errors. With a path, parses that file. Reads stdin when given "
                              "`-`, or when the path is omitted and stdin is not a terminal.",
                .options = kParseOptions},
    CommandSpec{.name = "lsp", .about = "Run the language server over stdio"},
    CommandSpec{.name = "inverse-search",
                .about = "Answer a PDF viewer's inverse (backward) search",
                .long_about =
                    "Point your viewer's inverse-search command here — for zathura, "
                    "`--synctex-editor-command \"quorvel inverse-search --input %{input} --line "
                    "%{line}\"`. The position is handed to a running quorvel language server, "
                    "which reveals it in your editor via `window/showDocument`, so the file must "
                    "belong to a workspace some editor currently has open.",
                .options = kInverseSearchOptions},
    CommandSpec{.name = "init",
                .about = "Write a commented starter `quorvel.toml` to the current directory",
                .options = kInitOptions},
    CommandSpec{.name = "debug",
                .about = "Debug utilities for parser and formatter diagnostics, and test "
                         "scaffolding",
                .long_about = "Intended for CI smoke tests and local triage; hidden from help and "
                              "the generated docs, and covered by no stability promise.",
                .hidden = true,
                .subcommand_required = true,
                .subcommands = kDebugCommands.data(),
                .subcommand_count = kDebugCommands.size()},
    help_command(),
};

// The global options are simply the root's own options. The parser lets a subcommand pass up what
// it does not know, and the matches are collected from the root and from the chosen command.
// Commands between those two are not collected, so an option given to `debug` itself would be lost
// once `debug format` is chosen. With only global options, as in `quorvel --quiet`, the required
// subcommand makes the run a usage error.
constexpr CommandSpec kRoot{.name = kProgramName,
                            .about = kDescription,
                            .subcommand_required = true,
                            .options = kGlobalOptions,
                            .subcommands = kSubcommands.data(),
                            .subcommand_count = kSubcommands.size()};

} // namespace

// Compares whole names exactly and looks at direct children only: `echo-args` is found from
// `debug` but not from the root. The result points into the static tables and stays valid for the
// whole run. A null result is how the help command notices an unknown name, which it reports as a
// usage error.
const CommandSpec* CommandSpec::find_child(std::string_view child_name) const {
  for (const CommandSpec& child : children()) {
    if (child.name == child_name) return &child;
  }
  return nullptr;
}

// Searches by id and not by the spelling on the command line, so `line_width` matches and
// `line-width` does not. Only the command's own table is searched: asking `format` for `config`
// gives null, because that option belongs to the root.
const OptionSpec* CommandSpec::find_option(std::string_view option_id) const {
  for (const OptionSpec& option : options) {
    if (option.id == option_id) return &option;
  }
  return nullptr;
}

// Returns the same object on every call. The parser relies on this when it compares the address of
// the command that owns the verbatim values with the last entry of the matched path; with a copy
// of the tree the two would differ and the values would be refused as unexpected.
const CommandSpec& root_command() {
  return kRoot;
}

} // namespace quorvel::cli
