#include "commands/format_text.hpp"

#include <gtest/gtest.h>

namespace quorvel::commands {
namespace {

using discovery::FileKind;
using formatter::WrapMode;

// Without a wrap mode from the command line or the configuration, documents are reflowed and
// the code-heavy kinds keep their lines; a given mode applies to every kind.
TEST(FormatText, WrapModeFollowsTheFileKindUnlessGiven) {
  const struct {
    FileKind kind;
    WrapMode wrap;
  } cases[] = {
      {FileKind::Tex, WrapMode::Reflow},   {FileKind::CodeTex, WrapMode::Reflow},
      {FileKind::Sty, WrapMode::Preserve}, {FileKind::Cls, WrapMode::Preserve},
      {FileKind::Dtx, WrapMode::Preserve}, {FileKind::Ins, WrapMode::Preserve},
  };
  FormatSettings settings;
  settings.layout.line_width = 60;
  for (const auto& c : cases) {
    const formatter::LayoutOptions layout = layout_for(settings, c.kind);
    EXPECT_EQ(layout.wrap, c.wrap) << discovery::file_kind_name(c.kind);
    EXPECT_EQ(layout.line_width, 60u);
  }
  settings.wrap = WrapMode::Sentence;
  for (const auto& c : cases) {
    EXPECT_EQ(layout_for(settings, c.kind).wrap, WrapMode::Sentence)
        << discovery::file_kind_name(c.kind);
  }
}

TEST(FormatText, BibTeXTextsGoToTheBibTeXFormatter) {
  FormatSettings settings;
  settings.layout.indent_width = 4;
  EXPECT_EQ(format_file_text("@Misc{k, Title = \"T\"}", "refs.bib", FileKind::Bib, settings),
            "@misc{k,\n    title = {T}\n}\n");
  EXPECT_EQ(format_stdin_text("@misc{k,}\n", FileKind::Bib, settings), "@misc{k}\n");
  const auto result = format_stdin_text("@misc{k, a = }", FileKind::Bib, settings);
  ASSERT_FALSE(result);
  EXPECT_EQ(text_format_error_message(result.error()),
            "input contains 1 parser diagnostic(s); formatter only supports parseable input");
  // The same text as LaTeX is not a bibliography.
  EXPECT_EQ(format_stdin_text("Text.  \n\n", FileKind::Tex, settings), "Text.\n");
}

} // namespace
} // namespace quorvel::commands
