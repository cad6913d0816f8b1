// Formatting requests: whole documents, ranges and typed characters.
#include "commands/parse_source.hpp"
#include "incremental/format_latex.hpp"
#include "lsp/format_options.hpp"
#include "lsp/formatting_requests.hpp"
#include "lsp/range_formatting.hpp"
#include "lsp_test_documents.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using incremental::IncrementalDb;
using testing::open_document;

// The defaults, shared by the requests and by `formatted_alone`, so that both format under the
// same rules.
const FormatOptions kOptions{};

constexpr std::string_view kDocument = "\\documentclass{article}\n"
                                       "\\begin{document}\n"
                                       "First   paragraph   here.\n"
                                       "\n"
                                       "Second   paragraph   here.\n"
                                       "\\end{document}\n";

// The expected text comes from calling the formatter directly, so the tests check how requests use
// it and not its style. `value()` throws if the formatter gives no result.
std::string formatted_alone(std::string_view text) {
  return incremental::format_latex_for_lsp(
             text, layout_for_kind(kOptions, discovery::FileKind::Tex),
             commands::parse_flags(discovery::FileKind::Tex), kOptions.prose, {})
      .value();
}

Json range_params(int start_line, int start_character, int end_line, int end_character) {
  return Json{{"range",
               {{"start", {{"line", start_line}, {"character", start_character}}},
                {"end", {{"line", end_line}, {"character", end_character}}}}}};
}

Json position_params(int line, int character) {
  return Json{{"position", {{"line", line}, {"character", character}}}, {"ch", "}"}};
}

// The text with the edits (in document order, not overlapping) applied.
std::string applied(const DocumentRequest& request, const Json& edits) {
  std::string text = request.buffer->text();
  // Going from the last edit to the first keeps the offsets valid: they are computed on the
  // unchanged buffer, and a replacement moves just the text behind it.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    const auto position = [](const Json& json) {
      return text::Position{json["line"].get<std::uint32_t>(),
                            json["character"].get<std::uint32_t>()};
    };
    const std::size_t start = request.buffer->offset_of(position((*edit)["range"]["start"]));
    const std::size_t end = request.buffer->offset_of(position((*edit)["range"]["end"]));
    text.replace(start, end - start, (*edit)["newText"].get<std::string>());
  }
  return text;
}

TEST(Formatting, ReplacesTheWholeDocumentOnce) {
  IncrementalDb db;
  db.set_file_text("/w/a.tex", std::string(kDocument));
  const DocumentRequest request = open_document("/w/a.tex", std::string(kDocument));
  const Json edits = formatting(db.snapshot(), request, kOptions);
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0]["range"], (Json{{"start", {{"line", 0}, {"character", 0}}},
                                     {"end", {{"line", 6}, {"character", 0}}}}));
  EXPECT_EQ(edits[0]["newText"], formatted_alone(kDocument));

  // The open text rules when the database holds another.
  const DocumentRequest edited = open_document("/w/a.tex", "Only   this.\n");
  // The snapshot still holds the longer document under this path, so the result shows which text
  // was formatted.
  const Json other = formatting(db.snapshot(), edited, kOptions);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0]["newText"], formatted_alone("Only   this.\n"));
}

TEST(Formatting, AFormattedOrUnparsableDocumentGivesNull) {
  const std::string formatted = formatted_alone(kDocument);
  const std::string broken = "\\begin{document}\nx}\n\\end{document}\n";
  // Both texts give null for the whole document, one because nothing would change and the other
  // because of its unmatched brace. The range request below tells them apart: it gives an array
  // for the formatted text and none for the broken one.
  for (const std::string& text : {formatted, broken}) {
    IncrementalDb db;
    db.set_file_text("/w/a.tex", text);
    const DocumentRequest request = open_document("/w/a.tex", text);
    EXPECT_TRUE(formatting(db.snapshot(), request, kOptions).is_null()) << text;
    // An empty database makes the request work from the open text, and the answer must be the
    // same.
    EXPECT_TRUE(formatting(IncrementalDb().snapshot(), request, kOptions).is_null()) << text;
    EXPECT_TRUE(
        range_formatting(db.snapshot(), request, kOptions, range_params(0, 0, 9, 0)).is_array() ==
        (text == formatted))
        << text;
  }
}

TEST(Formatting, BibtexDocumentsFormatWholeButNotInRanges) {
  IncrementalDb db;
  const std::string text = "@article{k,title={T},author={A}}\n";
  db.set_file_text("/w/r.bib", text);
  const DocumentRequest request = open_document("/w/r.bib", text);
  const Json whole = formatting(db.snapshot(), request, kOptions);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_NE(whole[0]["newText"], text);
  // Null here differs from the empty array that a LaTeX document gets when a typed character calls
  // for no change.
  EXPECT_TRUE(
      range_formatting(db.snapshot(), request, kOptions, range_params(0, 0, 1, 0)).is_null());
  EXPECT_TRUE(
      on_type_formatting(db.snapshot(), request, kOptions, position_params(0, 5)).is_null());
}

TEST(RangeFormatting, InsideTheBodyOnlyTheTouchedParagraphChanges) {
  IncrementalDb db;
  db.set_file_text("/w/a.tex", std::string(kDocument));
  const DocumentRequest request = open_document("/w/a.tex", std::string(kDocument));
  const Json edits = range_formatting(db.snapshot(), request, kOptions, range_params(4, 3, 4, 1));
  ASSERT_EQ(edits.size(), 1u) << edits.dump();
  EXPECT_EQ(edits[0]["range"]["start"]["line"], 4);
  EXPECT_EQ(edits[0]["range"]["end"]["line"], 4);
  const std::string result = applied(request, edits);
  EXPECT_NE(result.find("First   paragraph   here."), std::string::npos);
  EXPECT_NE(result.find("Second paragraph here."), std::string::npos);

  // Reaching into \begin{document} takes the whole environment.
  const Json wide = range_formatting(db.snapshot(), request, kOptions, range_params(1, 2, 4, 1));
  const std::string both = applied(request, wide);
  EXPECT_NE(both.find("First paragraph here."), std::string::npos);
  EXPECT_NE(both.find("Second paragraph here."), std::string::npos);
}

TEST(Formatting, TheEndPositionFollowsTheEncoding) {
  const std::string text = "\xc3\xa9\xf0\x9f\x98\x80   x"; // é, an emoji, no final line break
  for (const auto& [encoding, character] :
       {std::pair{text::PositionEncoding::Utf16, 7}, std::pair{text::PositionEncoding::Utf8, 10}}) {
    const DocumentRequest request = open_document("/w/u.tex", text, encoding);
    const Json edits = formatting(IncrementalDb().snapshot(), request, kOptions);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0]["range"]["end"], (Json{{"line", 0}, {"character", character}}));
  }
}

TEST(OnTypeFormatting, OnlyAClosingBraceOfSeveralLinesReformats) {
  const std::string text = "\\begin{itemize}\n\\item   a\n\\end{itemize}\n\\textbf{x}\n";
  IncrementalDb db;
  db.set_file_text("/w/a.tex", text);
  const DocumentRequest request = open_document("/w/a.tex", text);
  // `\end{itemize}` is 13 characters long, so the position is just behind its closing brace, and
  // the environment it closes spans three lines.
  const Json after_end =
      on_type_formatting(db.snapshot(), request, kOptions, position_params(2, 13));
  ASSERT_TRUE(after_end.is_array());
  EXPECT_FALSE(after_end.empty());
  EXPECT_EQ(applied(request, after_end).find("\\item   a"), std::string::npos);
  // Three positions that change nothing: behind the brace of `\begin{itemize}`, behind
  // `\textbf{x}`, which opens and closes on one line, and inside `\item`, where no brace was
  // typed.
  EXPECT_EQ(on_type_formatting(db.snapshot(), request, kOptions, position_params(0, 15)),
            Json::array());
  EXPECT_EQ(on_type_formatting(db.snapshot(), request, kOptions, position_params(3, 10)),
            Json::array());
  EXPECT_EQ(on_type_formatting(db.snapshot(), request, kOptions, position_params(1, 3)),
            Json::array());
}

TEST(FormatOptions, TheRequestTabSizeIndentsUnlessFixed) {
  FormatOptions configured;
  // Differs from the tab size of 4 sent below, so the result tells which of the two was used.
  configured.layout.indent_width = 2;
  const auto indent = [&](bool fixed, const Json& params) {
    return request_format_options(configured, fixed, params).layout.indent_width;
  };
  EXPECT_EQ(indent(false, Json{{"options", {{"tabSize", 4}, {"insertSpaces", true}}}}), 4u);
  EXPECT_EQ(indent(true, Json{{"options", {{"tabSize", 4}}}}), 2u);
  // Sizes out of range are ignored and the configured 2 stays. 4000000000 would still fit in 32
  // unsigned bits, so the limit is tighter than the type.
  EXPECT_EQ(indent(false, Json{{"options", {{"tabSize", 0}}}}), 2u);
  EXPECT_EQ(indent(false, Json{{"options", {{"tabSize", 4000000000u}}}}), 2u);
  EXPECT_EQ(indent(false, Json::object()), 2u);
}

TEST(FormatOptions, TheConfigurationGivesWidthsWrapAndProse) {
  config::FormatConfig format;
  format.line_width = 60;
  format.wrap = formatter::WrapMode::Sentence;
  format.lang = "de";
  const FormatOptions options = configured_format_options(format);
  EXPECT_EQ(options.layout.line_width, 60u);
  EXPECT_EQ(options.prose.lang, formatter::core::Lang::German);
  // A configured wrap mode holds for style files too. Without one the file kind decides: style
  // files keep their line breaks, and documents are reflowed.
  EXPECT_EQ(layout_for_kind(options, discovery::FileKind::Sty).wrap, formatter::WrapMode::Sentence);
  EXPECT_EQ(layout_for_kind(FormatOptions{}, discovery::FileKind::Sty).wrap,
            formatter::WrapMode::Preserve);
  EXPECT_EQ(layout_for_kind(FormatOptions{}, discovery::FileKind::Tex).wrap,
            formatter::WrapMode::Reflow);
}

} // namespace
} // namespace quorvel::lsp
