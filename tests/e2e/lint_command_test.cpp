// `quorvel lint` end to end: inputs, output formats, exit statuses, rule selection and
// `--explain`.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// `kReport` below calls this while the program's globals are initialized, before `main`, so it
// should not depend on globals that another source file sets up at run time.
std::string fixture(std::string_view name) {
  return read_file(fs::path(QUORVEL_FIXTURES_DIR) / "lint" / name);
}

// A document with one finding of each kind that exists today: a retired directive, an inert
// one and a parse error.
const std::string kReport = fixture("report.tex");

const std::string kRetired = "% quorvel-ignore-file\ntext\n";
// The leading `{}` is a placeholder that `concise_line` replaces by position; it is not passed to
// a formatting function.
const std::string kRetiredConcise =
    "{}:1:3: warning [deprecated-suppression-syntax] retired suppression syntax; use "
    "`% quorvel-lint skip-file` instead\n";

std::string concise_line(std::string_view path) {
  std::string line = kRetiredConcise;
  // Overwrites the two characters of `{}` at the start of the line, so the placeholder has to stay
  // first in `kRetiredConcise`.
  line.replace(0, 2, path);
  return line;
}

RunOptions with_stdin(const Sandbox& tree, std::string text) {
  RunOptions options = tree.in();
  options.stdin_is_null = false;
  options.stdin_text = std::move(text);
  return options;
}

TEST(LintCommand, EveryOutputFormatByteForByte) {
  Sandbox tree;
  tree.write("report.tex", kReport);
  // Findings for people go to standard error and JSON to standard output, and each case also
  // requires the other stream to be empty. The first two cases share a fixture because `pretty` is
  // the default.
  const struct {
    Args args;
    std::string out;
    std::string err;
  } cases[] = {
      {{"lint", "report.tex"}, "", fixture("report.pretty")},
      {{"lint", "--output", "pretty", "report.tex"}, "", fixture("report.pretty")},
      {{"lint", "--output", "concise", "report.tex"}, "", fixture("report.concise")},
      {{"lint", "--output", "json", "report.tex"}, fixture("report.json"), ""},
  };
  for (const auto& c : cases) {
    const RunResult r = run_quorvel(c.args, tree.in());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(LintCommand, CleanRuns) {
  Sandbox tree;
  tree.write("clean.tex", "\\section{Clean}\nText.\n");
  for (const std::string format : {"pretty", "concise", "json"}) {
    const RunResult r = run_quorvel({"lint", "--output", format, "clean.tex"}, tree.in());
    EXPECT_EQ(r.status, 0) << format;
    // JSON prints an empty array even without findings, so a reader can always parse the output;
    // the other formats print nothing.
    EXPECT_EQ(r.out, format == "json" ? "[]\n" : "") << format;
    EXPECT_EQ(r.err, "") << format;
  }
}

TEST(LintCommand, StandardInput) {
  Sandbox tree;
  // Standard input is read with `-` or with no path at all. An extension the linter does not know,
  // such as `.txt`, still gets the LaTeX rules, and findings are labelled `<stdin>` whatever
  // `--stdin-filepath` says. Invalid UTF-8 gives status 1 with the place of the first bad byte:
  // `caf` fills columns 1 to 3, so it is column 4.
  const struct {
    Args args;
    std::string input;
    int status;
    std::string err;
  } cases[] = {
      {{"lint", "--output", "concise"}, kRetired, 1, concise_line("<stdin>")},
      {{"lint", "--output", "concise", "-"}, kRetired, 1, concise_line("<stdin>")},
      {{"lint", "--output", "concise", "--stdin-filepath", "notes.txt", "-"},
       kRetired,
       1,
       concise_line("<stdin>")},
      // Read as BibTeX: `%` lines between entries are junk, not directives.
      {{"lint", "--stdin-filepath", "refs.bib", "-"}, kRetired, 0, ""},
      // Nothing to write back to: standard input is only reported.
      {{"lint", "--fix", "--output", "concise", "-"}, kRetired, 1, concise_line("<stdin>")},
      {{"lint", "-"},
       "caf\xE9\n",
       1,
       "quorvel: cannot read stdin: the text is not valid UTF-8 (first invalid byte at line 1, "
       "column 4)\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = run_quorvel(c.args, with_stdin(tree, c.input));
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  for (const Args& args : {Args{"lint", "-", "a.tex"}, Args{"lint", "-", "-"}}) {
    const RunResult r = run_quorvel(args, tree.in());
    // Wrong usage gives 2, while findings and unreadable input give 1. A repeated `-` counts as
    // another path.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("`-` reads from stdin and cannot be combined with other paths"),
              std::string::npos);
  }
}

TEST(LintCommand, DirectoriesExcludesAndOrder) {
  Sandbox tree;
  tree.write("a.tex", kRetired);
  tree.write("a/b.tex", kRetired);
  tree.write("a/skip/c.tex", kRetired);
  // Holds the same directive as the others, but its extension keeps it out of a directory walk.
  tree.write("a/notes.txt", kRetired);
  // `a/skip/c.tex` would add a third line if the pattern did not match the directory below `a`.
  RunResult r = run_quorvel({"lint", "--output", "concise", "--exclude", "skip/", "."}, tree.in());
  EXPECT_EQ(r.status, 1);
  // Part by part, `a/b.tex` sorts before `a.tex`.
  EXPECT_EQ(r.err, concise_line("./a/b.tex") + concise_line("./a.tex"));

  // The files are named in the opposite order here, so the output follows the sort and not the
  // command line.
  r = run_quorvel({"lint", "--output", "concise", "a.tex", "a/b.tex"}, tree.in());
  EXPECT_EQ(r.err, concise_line("a/b.tex") + concise_line("a.tex"));

  // With `--force-exclude` the patterns also apply to a file named directly. Leaving no file this
  // way is a success, unlike the empty directory further down, which is an error.
  r = run_quorvel({"lint", "--exclude", "*.tex", "--force-exclude", "a.tex"}, tree.in());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");

  // The named file is dropped, but `.` still brings in `a.tex` and `a/b.tex`, whose findings give
  // the status of 1.
  r = run_quorvel({"lint", "a/skip/c.tex", "--exclude", "c.tex", "--force-exclude", "."},
                  tree.in());
  EXPECT_EQ(r.status, 1);

  tree.mkdir("empty");
  r = run_quorvel({"lint", "empty"}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvel: no .tex, .sty, .cls, .dtx, .ins, or .bib files found under the "
                   "provided input paths\n");

  // The same file that a directory walk passes over in silence is an error when it is named.
  r = run_quorvel({"lint", "a/notes.txt"}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvel: input file a/notes.txt is not a .tex, .sty, .cls, .dtx, .ins, or "
                   ".bib file\n");
}

TEST(LintCommand, AnUnreadableFileIsReportedAndTheOthersStillAre) {
  Sandbox tree;
  // In UTF-8 the byte E9 opens a sequence of three bytes, and a line break cannot continue it.
  tree.write("a.tex", "caf\xE9\n");
  tree.write("b.tex", kRetired);
  tree.write("c.tex", "clean\n");
  RunResult r = run_quorvel({"lint", "--output", "concise", "."}, tree.in());
  EXPECT_EQ(r.status, 1);
  // The failure and the findings of `b.tex` come out in path order, so the run went on after the
  // file it could not read.
  EXPECT_EQ(r.err, "quorvel: cannot read ./a.tex: the text is not valid UTF-8 (first invalid byte "
                   "at line 1, column 4)\n" +
                       concise_line("./b.tex"));
  r = run_quorvel({"lint", "--output", "json", "a.tex", "c.tex"}, tree.in());
  // `c.tex` has no findings, so the status comes from the unreadable file alone, while standard
  // output remains a valid empty array.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "[]\n");
}

TEST(LintCommand, RuleSelection) {
  Sandbox tree;
  // Two findings of different rules: the retired directive on the first line and, on the third, an
  // `on` that has nothing to switch back on.
  tree.write("r.tex", kRetired + "% quorvel-lint on\n");
  // Gives the rule ids in the order they were reported, together with standard error. The
  // arguments must ask for JSON, since `parse` throws on other output. Each call runs in `tree`,
  // so a `quorvel.toml` written there affects the calls after it.
  const auto rules_of = [&](const Args& args) {
    const RunResult r = run_quorvel(args, tree.in());
    std::vector<std::string> rules;
    for (const auto& finding : nlohmann::json::parse(r.out))
      rules.push_back(finding["rule"]);
    return std::pair(rules, r.err);
  };
  using Rules = std::vector<std::string>;
  EXPECT_EQ(rules_of({"lint", "--output", "json", "r.tex"}).first,
            (Rules{"deprecated-suppression-syntax", "inert-suppression"}));
  EXPECT_EQ(rules_of({"lint", "--output", "json", "--select", "inert-suppression", "r.tex"}).first,
            Rules{"inert-suppression"});
  EXPECT_EQ(rules_of({"lint", "--output", "json", "--ignore", "inert-suppression", "r.tex"}).first,
            Rules{"deprecated-suppression-syntax"});
  const auto unknown = rules_of({"lint", "--output", "json", "--select", "nope", "r.tex"});
  // An unknown name is a warning, but the selection still counts: it matches no rule, so nothing
  // is reported.
  EXPECT_EQ(unknown.first, Rules{});
  EXPECT_EQ(unknown.second, "quorvel: warning: unknown lint rule `nope`\n");

  // The configuration's lists apply unless the command line gives its own.
  tree.write("quorvel.toml", "[lint]\nignore = [\"inert-suppression\"]\n");
  EXPECT_EQ(rules_of({"lint", "--output", "json", "r.tex"}).first,
            Rules{"deprecated-suppression-syntax"});
  // The list on the command line replaces the one in the file instead of adding to it, so
  // `inert-suppression` is reported again although `quorvel.toml` ignores it.
  EXPECT_EQ(rules_of({"lint", "--output", "json", "--ignore", "ellipsis", "r.tex"}).first,
            (Rules{"deprecated-suppression-syntax", "inert-suppression"}));
  // Replaces the earlier configuration. The unknown `what` is warned about just as on the command
  // line, and the known rule beside it still applies.
  tree.write("quorvel.toml", "[lint]\nselect = [\"inert-suppression\", \"what\"]\n");
  const auto configured = rules_of({"lint", "--output", "json", "r.tex"});
  EXPECT_EQ(configured.first, Rules{"inert-suppression"});
  EXPECT_EQ(configured.second, "quorvel: warning: unknown lint rule `what`\n");
  // `quorvel.toml` is still there and selects a single rule; getting both back shows that it was
  // not applied.
  EXPECT_EQ(rules_of({"lint", "--no-config", "--output", "json", "r.tex"}).first,
            (Rules{"deprecated-suppression-syntax", "inert-suppression"}));
  tree.write("other.toml", "[lint]\nignore = [\"deprecated-suppression-syntax\"]\n");
  EXPECT_EQ(rules_of({"lint", "--config", "other.toml", "--output", "json", "r.tex"}).first,
            Rules{"inert-suppression"});
}

TEST(LintCommand, ExplainEveryKnownIdAndRefuseAnUnknownOne) {
  Sandbox tree;
  // The refusal lists the known ids, and the loop below takes them from there, so the test needs
  // no list of its own.
  const RunResult unknown = run_quorvel({"lint", "--explain", "no-such-rule"}, tree.in());
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  const std::string prefix = "quorvel: unknown lint rule `no-such-rule`\nknown rules: ";
  // Fatal, because cutting the prefix off below makes sense only if it is there.
  ASSERT_EQ(unknown.err.rfind(prefix, 0), 0u);
  std::vector<std::string> ids;
  std::istringstream list(unknown.err.substr(prefix.size()));
  // Splitting at commas leaves a space before each id but the first and the line break after the
  // last: `a, b` and a line break give `a` and then `b` once both are trimmed.
  for (std::string id; std::getline(list, id, ',');) {
    if (id.starts_with(" ")) id.erase(0, 1);
    if (id.ends_with("\n")) id.pop_back();
    ids.push_back(id);
  }
  // Adding or removing a rule changes this number. It also keeps the loop below from passing on a
  // list that was split wrongly.
  ASSERT_EQ(ids.size(), 46u);
  // Known ids are explained whatever the paths and even with a configuration that does not load.
  tree.write("quorvel.toml", "not toml [");
  for (const std::string& id : ids) {
    const RunResult r = run_quorvel({"lint", "--explain", id, "nonexistent.tex"}, tree.in());
    EXPECT_EQ(r.status, 0) << id;
    EXPECT_EQ(r.out.rfind("## `" + id + "`\n", 0), 0u) << id;
    EXPECT_EQ(r.err, "") << id;
  }
}

TEST(LintCommand, JsonKeepsFindingsOfPathsThatAreNotUtf8) {
  Sandbox tree;
  // A lone E9 byte is not UTF-8, and JSON text has to be. In the output it becomes U+FFFD, the
  // three bytes EF BF BD expected below.
  tree.write("caf\xE9.tex", kRetired);
  tree.write("ok.tex", kRetired);
  const RunResult r = run_quorvel({"lint", "--output", "json", "."}, tree.in());
  EXPECT_EQ(r.status, 1);
  const nlohmann::json findings = nlohmann::json::parse(r.out);
  // Both files must be reported before the elements are indexed.
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0]["path"], "./caf\xEF\xBF\xBD.tex");
  EXPECT_EQ(findings[1]["path"], "./ok.tex");
  // The human formats show the path the same way.
  const RunResult concise = run_quorvel({"lint", "--output", "concise", "."}, tree.in());
  EXPECT_EQ(concise.err, concise_line("./caf\xEF\xBF\xBD.tex") + concise_line("./ok.tex"));
}

TEST(LintCommand, JsonSchema) {
  Sandbox tree;
  tree.write("report.tex", kReport);
  const RunResult r = run_quorvel({"lint", "--output", "json", "report.tex"}, tree.in());
  // `ordered_json` keeps the keys as they were written, while plain `json` sorts them, which would
  // hide the order that is checked here.
  const nlohmann::ordered_json findings = nlohmann::ordered_json::parse(r.out);
  ASSERT_TRUE(findings.is_array());
  // Without a finding the loop would check nothing and the test would still pass.
  ASSERT_FALSE(findings.empty());
  for (const auto& finding : findings) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : finding.items())
      keys.push_back(key);
    std::vector<std::string> expected = {"rule", "severity", "path", "start", "end", "message"};
    // `fix` is left out when there is none, and it stands between `message` and `related`. The
    // keys are therefore added in this order.
    if (finding.contains("fix")) expected.push_back("fix");
    expected.push_back("related");
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(finding["start"].is_number_unsigned());
    // `start` and `end` are offsets into the file, not lines and columns. They may be equal, and
    // `end` may be the size of the file.
    EXPECT_LE(finding["start"].get<std::size_t>(), finding["end"].get<std::size_t>());
    EXPECT_LE(finding["end"].get<std::size_t>(), kReport.size());
    EXPECT_TRUE(finding["related"].is_array());
    if (finding.contains("fix")) {
      EXPECT_TRUE(finding["fix"]["edits"].is_array());
      EXPECT_TRUE(finding["fix"]["applicability"] == "safe" ||
                  finding["fix"]["applicability"] == "unsafe");
    }
  }
}

TEST(LintCommand, AFailedWriteToStandardOutputIsAnError) {
  Sandbox tree;
  // Enough findings that the output cannot sit in a pipe's buffer.
  std::string many;
  // Each line is a finding of its own. With 2000 of them, 33 bytes apiece already exceed the 65536
  // bytes that a Linux pipe holds by default.
  for (int i = 0; i < 2000; ++i)
    many += "% quorvel-lint on\n";
  tree.write("many.tex", many);
  RunOptions options = tree.in();
  // The script reads the binary's path from the environment, so a path with spaces needs no
  // escaping inside the command.
  options.env["QUORVEL"] = QUORVEL_BINARY;
  // `head` exits after one byte and closes the pipe while the linter is still writing. `pipefail`
  // makes the pipeline return the linter's status instead of the 0 from `head`; it is the reason
  // for running `bash` here.
  RunResult r = run_program(
      "bash",
      {"-c", "set -o pipefail; \"$QUORVEL\" lint --output json many.tex | head -c 1 >/dev/null"},
      options);
  // The linter must outlive the broken pipe to report it; if SIGPIPE had ended it, the shell would
  // return 141, which is 128 plus 13.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvel: cannot write stdout: Broken pipe\n");

  // `>&-` starts the linter with standard output closed, so the write fails whatever its size.
  // There is no pipeline, so plain `sh` is enough.
  r = run_program("sh", {"-c", "\"$QUORVEL\" lint --output json many.tex >&-"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvel: cannot write stdout: Bad file descriptor\n");
}

TEST(LintCommand, ColourOnlyWhenAskedOrOnATerminal) {
  Sandbox tree;
  tree.write("r.tex", kRetired);
  // Standard error is captured in this run too, so `always` has to override the terminal check.
  // ESC followed by `[` opens a terminal colour sequence.
  EXPECT_NE(run_quorvel({"lint", "--color", "always", "r.tex"}, tree.in()).err.find("\x1B["),
            std::string::npos);
  EXPECT_EQ(run_quorvel({"lint", "--color", "never", "r.tex"}, tree.in()).err.find('\x1B'),
            std::string::npos);
  // Standard error is a pipe here.
  EXPECT_EQ(run_quorvel({"lint", "r.tex"}, tree.in()).err.find('\x1B'), std::string::npos);
  // Concise output has no colour.
  EXPECT_EQ(run_quorvel({"lint", "--color", "always", "--output", "concise", "r.tex"}, tree.in())
                .err.find('\x1B'),
            std::string::npos);
}

} // namespace
} // namespace quorvel::testing
