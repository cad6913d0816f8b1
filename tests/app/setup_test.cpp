/*
 * Checks two decisions made from a loaded configuration: which directory exclude patterns are
 * rooted at, and which style values a run ends up with. For styles, a command line value beats the
 * configured one option by option, and the wrap mode is resolved by its own function.
 */
#include "app/setup.hpp"

#include <gtest/gtest.h>

namespace quorvel::app {
namespace {

using Kind = config::ConfigSource::Kind;

// Only the source is filled in; the other settings keep their defaults.
config::LoadedConfig loaded_from(Kind kind, std::optional<std::filesystem::path> path) {
  config::LoadedConfig loaded;
  loaded.source = config::ConfigSource{kind, std::move(path)};
  return loaded;
}

TEST(Setup, ExcludeRootIsTheDirectoryOfANamedOrProjectFile) {
  const std::filesystem::path cwd = "/work/here";
  // Environment and global files have a directory too, yet their root is still the working
  // directory.
  const struct {
    Kind kind;
    std::optional<std::filesystem::path> path;
    std::filesystem::path root;
  } cases[] = {
      {Kind::Explicit, "/etc/q/quorvel.toml", "/etc/q"},
      {Kind::Explicit, "sub/q.toml", "sub"},
      {Kind::Explicit, "q.toml", cwd}, // no directory part
      {Kind::Project, "/repo/quorvel.toml", "/repo"},
      {Kind::Environment, "/env/q.toml", cwd},
      {Kind::Global, "/home/u/.config/quorvel/config.toml", cwd},
      {Kind::Default, std::nullopt, cwd},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exclude_root(loaded_from(c.kind, c.path), cwd), c.root)
        << static_cast<int>(c.kind) << " " << c.path.value_or("-");
  }
}

TEST(Setup, CommandLineStyleOptionsReplaceTheConfiguredOnes) {
  config::FormatConfig configured;
  configured.line_width = 100;
  configured.indent_width = 4;
  configured.item_indent = formatter::ItemIndent::Indent;
  configured.math_wrap = formatter::MathWrap::Preserve;
  // Differs from the Reflow expected in the layout below, so a wrap mode leaking into the layout
  // would show.
  configured.wrap = formatter::WrapMode::Sentence;

  // An empty command line record overrides nothing.
  const formatter::LayoutOptions untouched = format_layout(configured, cli::Format{});
  EXPECT_EQ(untouched, configured.layout_options());
  EXPECT_EQ(untouched.line_ending, formatter::LineEnding::Auto);

  cli::Format given;
  given.line_width = 72;
  given.item_indent = formatter::ItemIndent::None;
  given.line_ending = formatter::LineEnding::Lf;
  const formatter::LayoutOptions layout = format_layout(configured, given);
  EXPECT_EQ(layout.line_width, 72u);
  // Not given on the command line, so the configured 4 must survive although its neighbours were
  // replaced.
  EXPECT_EQ(layout.indent_width, 4u);
  EXPECT_EQ(layout.item_indent, formatter::ItemIndent::None);
  EXPECT_EQ(layout.math_wrap, formatter::MathWrap::Preserve);
  EXPECT_EQ(layout.line_ending, formatter::LineEnding::Lf);
  // The wrap mode travels apart from the layout.
  EXPECT_EQ(layout.wrap, formatter::WrapMode::Reflow);
  EXPECT_EQ(run_wrap_mode(std::nullopt, configured), formatter::WrapMode::Sentence);
  EXPECT_EQ(run_wrap_mode(formatter::WrapMode::Stable, configured), formatter::WrapMode::Stable);
  // With no value on either side the result stays empty instead of naming a default mode.
  EXPECT_EQ(run_wrap_mode(std::nullopt, config::FormatConfig{}), std::nullopt);

  // The debug command has its own options record but follows the same rule: 60 replaces 100, and
  // the indent width remains 4.
  cli::DebugFormat debug;
  debug.line_width = 60;
  const formatter::LayoutOptions debug_layout = debug_format_layout(configured, debug);
  EXPECT_EQ(debug_layout.line_width, 60u);
  EXPECT_EQ(debug_layout.indent_width, 4u);
}

} // namespace
} // namespace quorvel::app
