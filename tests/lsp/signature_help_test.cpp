// textDocument/signatureHelp: the signature of the command or environment whose argument holds
// the cursor, with the current argument.
#include "document/parse_document.hpp"
#include "hover_fixture.hpp"
#include "lsp/signature_help.hpp"
#include "semantic/define/scan_signatures.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using testing::marked;
using Parameter = SignatureHelp::Parameter;

// The help at the mark, with the document's own definitions in scope.
std::optional<SignatureHelp>
help_at(std::string_view with_mark,
        text::PositionEncoding encoding = text::PositionEncoding::Utf16) {
  const auto doc = marked(with_mark);
  const parser::ParseOutput parsed = document::parse_document(doc.text);
  const tree::SyntaxNode root = parsed.syntax();
  return signature_at(root, semantic::define::scan_signatures(root), doc.offset, encoding);
}

TEST(SignatureHelp, SectionWithBothArguments) {
  const auto help = help_at("\\section[short]{Long| title}");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->label, "\\section[#1]{#2}");
  EXPECT_EQ(help->active_parameter, 1u);
  EXPECT_EQ(help->documentation, "command · 1 required, 1 optional arguments");
  EXPECT_EQ(help->parameters, (std::vector<Parameter>{{8, 12}, {12, 16}}));

  const auto in_short = help_at("\\section[sh|ort]{Long title}");
  ASSERT_TRUE(in_short);
  EXPECT_EQ(in_short->active_parameter, 0u);
}

TEST(SignatureHelp, CurrentArgument) {
  const struct {
    std::string_view text;
    std::optional<std::uint32_t> active; // none: no help
  } cases[] = {
      {"\\section{Ti|tle}", 1},            // the optional argument is skipped
      {"\\section{|}", 1},                 // just after the opening brace
      {"\\section{Title}|", std::nullopt}, // after the closing brace: outside
      {"\\section|{Title}", std::nullopt}, // before the brace
      {"\\textbf{abc|", 0},                // an unclosed group at the end still holds the cursor
      {"\\textbf{abc}[x|]", std::nullopt},
      {"\\label[x|]{a}", std::nullopt}, // a bracket group where a required brace is due
      {"\\hline{x|}", std::nullopt},    // no arguments at all
      {"\\unknownCommandHere{x|}", std::nullopt},
      {"\\textbf{a \\emph{b|}}", 0},   // the innermost argument decides
      {"text {gro|up}", std::nullopt}, // a group that is no argument
      {"\\newcommand{\\two}[2]{#1#2}\\two{a}{b|}", 1},
  };
  for (const auto& c : cases) {
    const auto help = help_at(c.text);
    ASSERT_EQ(help.has_value(), c.active.has_value()) << c.text;
    if (help) {
      EXPECT_EQ(help->active_parameter, *c.active) << c.text;
    }
  }
  EXPECT_EQ(help_at("\\newcommand{\\two}[2]{#1#2}\\two{a}{b|}")->documentation,
            "user-defined command · 2 required arguments");
}

TEST(SignatureHelp, EnvironmentArguments) {
  const auto help = help_at("\\begin{tabular}{l|l}\na\n\\end{tabular}");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->label, "\\begin{tabular}[#1]{#2}");
  EXPECT_EQ(help->active_parameter, 1u);
  EXPECT_EQ(help->documentation, "environment · 1 required, 1 optional arguments");
  // The name group of \begin is no argument.
  EXPECT_FALSE(help_at("\\begin{tab|ular}{ll}\\end{tabular}"));
}

TEST(SignatureHelp, OffsetsCountTheNegotiatedUnits) {
  // An environment named with a character outside the Basic Multilingual Plane (U+1D400: four
  // bytes, two UTF-16 units), defined by the document.
  const std::string text = "\\newenvironment{\xF0\x9D\x90\x80}[1]{}{}\n"
                           "\\begin{\xF0\x9D\x90\x80}{x|}\\end{\xF0\x9D\x90\x80}";
  const auto utf16 = help_at(text, text::PositionEncoding::Utf16);
  const auto utf8 = help_at(text, text::PositionEncoding::Utf8);
  ASSERT_TRUE(utf16);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(utf16->label, "\\begin{\xF0\x9D\x90\x80}{#1}");
  EXPECT_EQ(utf16->documentation, "user-defined environment · 1 required argument");
  EXPECT_EQ(utf16->parameters, (std::vector<Parameter>{{10, 14}}));
  EXPECT_EQ(utf8->parameters, (std::vector<Parameter>{{12, 16}}));
}

TEST(SignatureHelp, RequestAgainstTheDatabase) {
  testing::TempDir dir;
  incremental::IncrementalDb db;
  const std::string mine = "\\newcommand{\\mine}[1]{#1}\n";
  db.set_file_text(dir.file("mine.sty"), mine);
  const std::string text = "\\usepackage{mine}\n\\mine{x}\n";
  db.set_file_text(dir.file("a.tex"), text);
  const DocumentRequest request = testing::open_request(dir.file("a.tex"), text);
  const Json params{{"position", {{"line", 1}, {"character", 7}}}};
  const Json answer = signature_help(db.snapshot(), request, params);
  ASSERT_TRUE(answer.is_object()) << answer;
  EXPECT_EQ(answer["activeSignature"], 0);
  EXPECT_EQ(answer["activeParameter"], 0);
  ASSERT_EQ(answer["signatures"].size(), 1u);
  const Json& signature = answer["signatures"][0];
  EXPECT_EQ(signature["label"], "\\mine{#1}");
  EXPECT_EQ(signature["documentation"], "command defined by package `mine` · 1 required argument");
  EXPECT_EQ(signature["parameters"], Json::parse(R"([{"label": [5, 9]}])"));
  EXPECT_EQ(signature["activeParameter"], 0);

  // An open text that differs from the database's is read itself, with its own definitions.
  const DocumentRequest changed = testing::open_request(dir.file("a.tex"), "\\mine{x}\n");
  EXPECT_TRUE(
      signature_help(db.snapshot(), changed, Json{{"position", {{"line", 0}, {"character", 7}}}})
          .is_null());
  EXPECT_TRUE(
      signature_help(db.snapshot(), request, Json{{"position", {{"line", 0}, {"character", 1}}}})
          .is_null());
}

} // namespace
} // namespace quorvel::lsp
