// Every way a configuration file can be refused, one fixture each, with the message the command
// line prints after "quorvel: ".
#include "config/load.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace quorvel::config {
namespace {

// Does not check that the file exists, and two refusals depend on that: "missing.toml" gives a
// path to nothing, and an empty name gives the `config` directory itself, which can be opened but
// not read as a file.
std::filesystem::path fixture(std::string_view name) {
  return std::filesystem::path(QUORVEL_FIXTURES_DIR) / "config" / name;
}

// The expected message with "{path}" standing for the fixture's path.
std::string expand(std::string_view pattern, const std::filesystem::path& path) {
  // The pattern is a view of a string literal, so the replacement is made in a copy.
  std::string out(pattern);
  const std::string_view placeholder = "{path}";
  // Replaces every placeholder, wherever it stands. In "failed to read {path}: Is a directory" it
  // is found at index 15, and its six characters make way for the path; in most other patterns it
  // is found at index 0. A pattern without one comes back unchanged.
  for (std::size_t at = out.find(placeholder); at != std::string::npos;
       at = out.find(placeholder, at))
    out.replace(at, placeholder.size(), path.string());
  return out;
}

// One row of the tables below. The members are plain pointers, and the rows are kept until the
// tests run, so they must point to text that lives that long, as string literals do.
struct Refusal {
  // File name inside the `config` fixture directory; empty for the directory itself.
  const char* fixture;
  // The whole expected message, not a part of it, with the path left open because it depends on
  // where the fixtures lie.
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. Without it, a failing test would describe its parameter by the raw bytes of the struct;
// with it, by the fixture's name.
void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.fixture;
}

// Carries no state of its own; it ties the single test below to the tables. To cover another
// refusal, add a fixture file and a row to the fitting table. Tests are numbered by their place in
// the table, so a row put in the middle shifts the numbers of those after it.
class RefusedFile : public ::testing::TestWithParam<Refusal> {};

// The start of a message tells which stage refused the file. A file that could not be read gives
// "failed to read", a decoding error gives path, line and column, and a check made afterwards
// gives just the path. A line width of -1 does not fit a u32 and is refused at 2:14, while 0
// decodes well and is refused later by the range check, without a position.
TEST_P(RefusedFile, ReportsItsMessage) {
  const Refusal& refusal = GetParam();
  // Kept in a variable because it is used twice: the message repeats the path as it was passed in,
  // so reading and expected text must use the same spelling.
  const auto path = fixture(refusal.fixture);
  // A file with several mistakes still yields one message. The fixtures that combine two therefore
  // fix an order: position in the text among decoding errors, and the order of the checks after
  // that.
  const auto result = read_config_file(path);
  // Has to end the test, since error() may not be called on a result that holds a value.
  ASSERT_FALSE(result.has_value()) << refusal.fixture << " was accepted";
  // The comparison is exact, down to backquotes and the order of the listed names. A new key in a
  // table or a new enumerator therefore changes the expected text of each row that lists its
  // neighbours.
  EXPECT_EQ(result.error().message(), expand(refusal.message, path));
}

// A key that its table does not list, reported at the key, in document order at every level.
INSTANTIATE_TEST_SUITE_P(
    UnknownKeys, RefusedFile,
    ::testing::Values(
        Refusal{"unknown_root_key.toml",
                "{path}:1:1: unknown field `line-width`, expected one of `exclude`, "
                "`extend-exclude`, `format`, `lint`, `build`, `commands`, `environments`"},
        Refusal{"unknown_format_key.toml",
                "{path}:3:1: unknown field `line_width`, expected one of `line-width`, "
                "`indent-width`, `item-indent`, `wrap`, `math-wrap`, `line-ending`, `lang`, "
                "`no-break-abbreviations`"},
        Refusal{"unknown_lint_key.toml",
                "{path}:3:1: unknown field `enable`, expected `select` or `ignore`"},
        Refusal{"unknown_build_key.toml", "{path}:3:1: unknown field `output`, expected one of "
                                          "`aux-dir`, `pdf-dir`, `pdf-filename`, `root`"},
        Refusal{"unknown_command_key.toml", "{path}:3:1: unknown field `target`, expected `like`"},
        Refusal{"unknown_environment_key.toml",
                "{path}:3:1: unknown field `begins`, expected one of `like`, `begin`, `end`"},
        // The reader keeps keys sorted; the first one written is reported.
        Refusal{"unknown_keys_source_order.toml",
                "{path}:3:1: unknown field `zeta`, expected one of `line-width`, `indent-width`, "
                "`item-indent`, `wrap`, `math-wrap`, `line-ending`, `lang`, "
                "`no-break-abbreviations`"},
        Refusal{"unknown_root_keys_source_order.toml",
                "{path}:1:1: unknown field `zz`, expected one of `exclude`, `extend-exclude`, "
                "`format`, `lint`, `build`, `commands`, `environments`"},
        Refusal{"type_error_before_unknown_key.toml",
                "{path}:2:14: invalid type: string \"80\", expected u32"},
        Refusal{"unknown_key_before_type_error.toml",
                "{path}:2:1: unknown field `bogus`, expected one of `line-width`, "
                "`indent-width`, `item-indent`, `wrap`, `math-wrap`, `line-ending`, `lang`, "
                "`no-break-abbreviations`"},
        // Columns count characters, not bytes.
        Refusal{"unknown_key_after_multibyte.toml",
                "{path}:2:38: unknown field `bad`, expected `like`"},
        // A key with control characters is shown quoted and escaped.
        Refusal{"unknown_key_with_escape.toml",
                "{path}:2:1: unknown field `\"a\\u{1b}b\"`, expected one of `line-width`, "
                "`indent-width`, `item-indent`, `wrap`, `math-wrap`, `line-ending`, `lang`, "
                "`no-break-abbreviations`"},
        Refusal{"unknown_key_with_newline.toml",
                "{path}:1:1: unknown field `\"x\\ny\"`, expected one of `exclude`, "
                "`extend-exclude`, `format`, `lint`, `build`, `commands`, `environments`"}));

// Values of the wrong type, reported at the value.
INSTANTIATE_TEST_SUITE_P(
    WrongTypes, RefusedFile,
    ::testing::Values(
        Refusal{"line_width_string.toml", "{path}:2:14: invalid type: string \"80\", expected u32"},
        Refusal{"line_width_negative.toml",
                "{path}:2:14: invalid value: integer `-1`, expected u32"},
        Refusal{"line_width_beyond_u32.toml",
                "{path}:2:14: invalid value: integer `4294967296`, expected u32"},
        Refusal{"line_width_float.toml",
                "{path}:2:14: invalid type: floating point `80.5`, expected u32"},
        Refusal{"indent_width_bool.toml",
                "{path}:2:16: invalid type: boolean `true`, expected u32"},
        Refusal{"format_not_table.toml",
                "{path}:1:10: invalid type: integer `3`, expected struct FormatConfig"},
        Refusal{"lint_not_table.toml",
                "{path}:1:8: invalid type: string \"all\", expected struct LintConfig"},
        Refusal{"build_array_of_tables.toml",
                "{path}:1:1: invalid type: sequence, expected struct BuildConfig"},
        Refusal{"commands_not_table.toml",
                "{path}:1:12: invalid type: integer `1`, expected a map"},
        Refusal{"command_not_table.toml",
                "{path}:2:9: invalid type: string \"ref\", expected struct CommandDecl"},
        Refusal{"environment_not_table.toml",
                "{path}:2:6: invalid type: sequence, expected struct EnvironmentDecl"},
        Refusal{"begin_string.toml",
                "{path}:2:9: invalid type: string \"beq\", expected a sequence"},
        Refusal{"end_element_not_string.toml",
                "{path}:2:15: invalid type: integer `1`, expected a string"},
        Refusal{"exclude_string.toml",
                "{path}:1:11: invalid type: string \"build/\", expected a sequence"},
        Refusal{"select_element_not_string.toml",
                "{path}:2:16: invalid type: boolean `true`, expected a string"},
        Refusal{"abbreviations_array.toml", "{path}:2:26: invalid type: sequence, expected a map"},
        Refusal{"abbreviations_list_string.toml",
                "{path}:2:6: invalid type: string \"Dr.\", expected a sequence"},
        Refusal{"lang_integer.toml", "{path}:2:8: invalid type: integer `1`, expected a string"},
        Refusal{"pdf_filename_integer.toml",
                "{path}:2:16: invalid type: integer `1`, expected a string"},
        Refusal{"like_array.toml", "{path}:2:8: invalid type: sequence, expected a string"}));

// Enumeration values are matched exactly, case included.
INSTANTIATE_TEST_SUITE_P(
    Enumerations, RefusedFile,
    ::testing::Values(
        Refusal{"wrap_wrong_case.toml",
                "{path}:2:8: unknown variant `Reflow`, expected one of `reflow`, `stable`, "
                "`sentence`, `semantic`, `preserve`"},
        Refusal{"item_indent_unknown.toml",
                "{path}:2:15: unknown variant `hanging`, expected one of `hang`, `indent`, `none`"},
        Refusal{"math_wrap_unknown.toml",
                "{path}:2:13: unknown variant `single_line`, expected one of `auto`, `preserve`, "
                "`single-line`, `break`"},
        Refusal{"line_ending_unknown.toml",
                "{path}:2:15: unknown variant `CRLF`, expected one of `auto`, `lf`, `crlf`, "
                "`native`"},
        Refusal{"wrap_integer.toml", "{path}:2:8: wanted string or table"},
        Refusal{"line_ending_array.toml", "{path}:2:15: wanted string or table"},
        Refusal{"wrap_table_unknown.toml",
                "{path}:2:10: unknown variant `fill`, expected one of `reflow`, `stable`, "
                "`sentence`, `semantic`, `preserve`"}));

// The checks after decoding, in their order: widths, `pdf-filename`, declarations.
INSTANTIATE_TEST_SUITE_P(
    Checks, RefusedFile,
    ::testing::Values(
        Refusal{"line_width_0.toml",
                "{path}: invalid `line-width`: must be between 1 and 1000, got 0"},
        Refusal{"line_width_1001.toml",
                "{path}: invalid `line-width`: must be between 1 and 1000, got 1001"},
        Refusal{"indent_width_0.toml",
                "{path}: invalid `indent-width`: must be between 1 and 1000, got 0"},
        Refusal{"both_widths_0.toml",
                "{path}: invalid `line-width`: must be between 1 and 1000, got 0"},
        Refusal{"pdf_filename_nested.toml",
                "{path}: invalid `pdf-filename`: must be a bare file name; use `pdf-dir` for the "
                "directory, got `out/main.pdf`"},
        Refusal{"pdf_filename_dot_slash.toml",
                "{path}: invalid `pdf-filename`: must be a bare file name; use `pdf-dir` for the "
                "directory, got `./main.pdf`"},
        Refusal{"pdf_filename_rooted.toml",
                "{path}: invalid `pdf-filename`: must be a bare file name; use `pdf-dir` for the "
                "directory, got `/main.pdf`"},
        Refusal{"pdf_filename_empty.toml",
                "{path}: invalid `pdf-filename`: must be a bare file name; use `pdf-dir` for the "
                "directory, got ``"},
        Refusal{"pdf_filename_dot_dot.toml",
                "{path}: invalid `pdf-filename`: must be a bare file name; use `pdf-dir` for the "
                "directory, got `..`"},
        Refusal{"width_before_pdf_filename.toml",
                "{path}: invalid `indent-width`: must be between 1 and 1000, got 1001"},
        Refusal{"pdf_filename_before_declarations.toml",
                "{path}: invalid `pdf-filename`: must be a bare file name; use `pdf-dir` for the "
                "directory, got `a/b.pdf`"},
        Refusal{"command_without_like.toml",
                "{path}: `commands.myref`: declares nothing; add `like` naming a reference or "
                "citation command"},
        Refusal{"command_name_with_newline.toml",
                "{path}: `commands.\"my\\nref\"`: `my\\nref` is not a control-word name; command "
                "names may contain letters, `@`, `_`, or `:`"}));

// Files that cannot be read at all.
INSTANTIATE_TEST_SUITE_P(
    Unreadable, RefusedFile,
    ::testing::Values(Refusal{"not_utf8.toml",
                              "failed to read {path}: the text is not valid UTF-8 (first invalid "
                              "byte at line 1, column 6)"},
                      Refusal{"missing.toml", "failed to read {path}: No such file or directory"},
                      Refusal{"", "failed to read {path}: Is a directory"}));

// Syntax errors keep the reader's text; the position counts characters from the error's start.
TEST(SyntaxError, PositionCountsCharactersOnItsLine) {
  // The path is needed again at the end, where the full message is put together.
  const auto path = fixture("syntax_error_line_3.toml");
  const auto result = read_config_file(path);
  ASSERT_FALSE(result.has_value());
  // Line, column and text are separate members of this alternative alone, so the test takes it out
  // of the variant instead of searching the finished message.
  const auto* parse = std::get_if<ConfigError::Parse>(&result.error().detail);
  ASSERT_NE(parse, nullptr) << result.error().message();
  // wrap = "é€" x: the "x" is the 13th character, though its 17th byte.
  EXPECT_EQ(parse->line, 3u);
  // Columns start at 1: `wrap = ` fills 1 to 7, the opening quote is 8, é is 9, € is 10, the
  // closing quote 11 and the space 12, which puts `x` at 13.
  EXPECT_EQ(parse->column, 13u);
  // The wording belongs to the TOML reader, so the test asks only that there is some. Pinning it
  // would tie the test to the reader's phrasing.
  EXPECT_FALSE(parse->message.empty());
  // The finished message is built from the reader's own text, which checks the layout of path,
  // line, column and text without fixing the words.
  EXPECT_EQ(result.error().message(), fmt::format("{}:3:13: {}", path.string(), parse->message));
}

// These cases stand apart from the RefusedFile tables because those compare whole messages, while
// here the position is what matters and the reader's wording stays open.
TEST(SyntaxError, ReaderErrorsCarryTheirPosition) {
  struct Case {
    const char* fixture;
    // Line and column count from 1. For the error at the end of the text that gives 2:1: the last
    // line feed has already begun a second line, though nothing stands on it.
    std::size_t line;
    std::size_t column;
  };
  // The reader places a repeated key's error at its value.
  for (const Case& c : {Case{"syntax_error_duplicate_key.toml", 3, 8},
                        // At the end of the text, after the last line feed.
                        Case{"syntax_error_eof.toml", 2, 1}}) {
    const auto result = read_config_file(fixture(c.fixture));
    // A failed ASSERT leaves the whole test, not just this round of the loop, so the cases after
    // it would not run. The comparisons of line and column below use EXPECT and let the loop
    // continue.
    ASSERT_FALSE(result.has_value()) << c.fixture;
    const auto* parse = std::get_if<ConfigError::Parse>(&result.error().detail);
    ASSERT_NE(parse, nullptr) << result.error().message();
    // The reader's text is added to the output to help explain a wrong position; it is not
    // compared.
    EXPECT_EQ(parse->line, c.line) << c.fixture << ": " << parse->message;
    EXPECT_EQ(parse->column, c.column) << c.fixture << ": " << parse->message;
  }
}

} // namespace
} // namespace quorvel::config
