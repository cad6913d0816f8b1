/*
 * Checks when a report is coloured: Always and Never override both the terminal and the no_color
 * setting, while Auto gives colour only on a terminal with no_color unset.
 */
#include "commands/diff_report.hpp"

#include <gtest/gtest.h>

namespace quorvel::commands {
namespace {

TEST(DiffReport, ColourFollowsTheModeTheTerminalAndNoColor) {
  using cli::ColorMode;
  const struct {
    ColorMode mode;
    bool terminal;
    bool no_color;
    bool colour;
  } cases[] = {
      {ColorMode::Always, false, true, true}, {ColorMode::Never, true, false, false},
      {ColorMode::Auto, true, false, true},   {ColorMode::Auto, false, false, false},
      {ColorMode::Auto, true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(report_colour(c.mode, c.terminal, c.no_color), c.colour)
        << static_cast<int>(c.mode) << c.terminal << c.no_color;
  }
}

} // namespace
} // namespace quorvel::commands
