#pragma once

#include "config/error.hpp"
#include "declarations/config_tables.hpp"
#include "declarations/resolved.hpp"
#include "layout/options.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace quorvel::config {

// The names the user writes for each value of the formatter's enumerations (`ItemIndent`,
// `WrapMode`, `MathWrap`, `LineEnding`), indexed by the value's number; matched exactly.
inline constexpr std::array<std::string_view, 3> kItemIndentNames{"hang", "indent", "none"};
inline constexpr std::array<std::string_view, 5> kWrapModeNames{"reflow", "stable", "sentence",
                                                                "semantic", "preserve"};
inline constexpr std::array<std::string_view, 4> kMathWrapNames{"auto", "preserve", "single-line",
                                                                "break"};
inline constexpr std::array<std::string_view, 4> kLineEndingNames{"auto", "lf", "crlf", "native"};

// The pattern that discovery skips when the file sets no `exclude`.
inline constexpr std::string_view kDefaultExclude = ".git/";

// The widths a file may set, inclusive.
inline constexpr std::uint32_t kMinWidth = 1;
inline constexpr std::uint32_t kMaxWidth = 1000;

// The `format` table: the formatter's style. An unset `wrap`, `math-wrap` or `line-ending`
// leaves the choice to the command line or the file kind.
struct FormatConfig {
  std::uint32_t line_width = 80;
  std::uint32_t indent_width = 2;
  formatter::ItemIndent item_indent = formatter::ItemIndent::Hang;
  std::optional<formatter::WrapMode> wrap;
  std::optional<formatter::MathWrap> math_wrap;
  std::optional<formatter::LineEnding> line_ending;
  std::optional<std::string> lang;
  std::map<std::string, std::vector<std::string>> no_break_abbreviations;

  // Both widths within 1..=1000, `line-width` checked first; the error names the file.
  tl::expected<void, ConfigError>
  validate_widths(const std::optional<std::filesystem::path>& path) const;

  // The formatter's base layout options. The wrap mode stays reflow: the drivers choose each
  // file's wrap mode; an unset math wrap or line ending is `auto`.
  formatter::LayoutOptions layout_options() const;

  friend bool operator==(const FormatConfig&, const FormatConfig&) = default;
};

// The `lint` table: which rules run. Rule ids are checked by the linter, not here.
struct LintConfig {
  std::optional<std::vector<std::string>> select;
  std::vector<std::string> ignore;
  friend bool operator==(const LintConfig&, const LintConfig&) = default;
};

// The `build` table: where the build leaves its artifacts (read by the language server).
struct BuildConfig {
  std::optional<std::filesystem::path> aux_dir;
  std::optional<std::filesystem::path> pdf_dir;
  std::optional<std::string> pdf_filename;
  std::optional<std::filesystem::path> root;
  friend bool operator==(const BuildConfig&, const BuildConfig&) = default;
};

// Copies of the `commands` and `environments` tables, the input of the declaration resolver.
struct DeclarationTables {
  declarations::CommandTable commands;
  declarations::EnvironmentTable environments;
};

// One decoded `quorvel.toml`. The default value is the configuration of a run without a file,
// and equals the decoding of an empty file.
struct Config {
  std::optional<std::vector<std::string>> exclude;
  std::vector<std::string> extend_exclude;
  FormatConfig format;
  LintConfig lint;
  BuildConfig build;
  declarations::CommandTable commands;
  declarations::EnvironmentTable environments;

  // The run's exclude patterns: `exclude` (or the built-in ".git/"), then `extend-exclude`, then
  // the command line's extra patterns; order and duplicates are kept.
  std::vector<std::string> exclude_patterns(const std::vector<std::string>& extra) const;

  DeclarationTables declaration_tables() const;

  // The resolved `commands` and `environments` tables; empty declarations when they do not
  // validate (a configuration that came from the loader always does).
  declarations::ResolvedDeclarations resolved_declarations() const;

  friend bool operator==(const Config&, const Config&) = default;
};

} // namespace quorvel::config
