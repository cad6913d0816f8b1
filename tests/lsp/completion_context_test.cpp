/*
 * The tests place a cursor in a LaTeX text, parse the text without its mark and check what kind of
 * completion the position calls for. The command's name and the argument that holds the cursor
 * decide the kind, and the text before the cursor in that argument gives the prefix. Further
 * details, such as which files or libraries to list, travel in the same context. Extra
 * declarations can make an unknown command behave like a known one.
 */
#include "document/parse_document.hpp"
#include "lsp/completion_context.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

// The context at the "|" of a text, which is taken out before parsing.
CompletionContext context_at(std::string_view marked,
                             const declarations::ResolvedDeclarations& declarations = {}) {
  std::string text(marked);
  // The first bar is the cursor, and a text without one would make the erase throw.
  const std::size_t offset = text.find('|');
  text.erase(offset, 1);
  // The parse output is kept until the context has been computed from its syntax.
  const parser::ParseOutput output = document::parse_document(text);
  return completion_context(output.syntax(), offset, declarations);
}

// The prefix is what stands before the cursor, not the whole word: in "\sec|tion{A}" it is "sec".
struct Case {
  const char* text;
  ContextKind kind;
  const char* prefix;
};

// In comma lists the prefix starts after the last comma and its blanks, so "a,  b|" gives "b". A
// file path keeps its leading blank, as " fig" shows. An unclosed group still counts as an
// argument, because that is the usual state while someone types.
TEST(CompletionContext, WhereTheCursorStands) {
  const Case cases[] = {
      {"\\sec|", ContextKind::Command, "sec"},
      {"\\sec|tion{A}", ContextKind::Command, "sec"},
      {"a \\|", ContextKind::Command, ""},
      // A backslash typed before a line break, a blank, a brace or a dollar: the lexer joins
      // the two into a control symbol, and the cursor after the backslash still starts a name.
      {"a \\|\nb", ContextKind::Command, ""},
      {"a \\|\r\nb", ContextKind::Command, ""},
      {"a \\| b", ContextKind::Command, ""},
      {"\\textbf{\\|}", ContextKind::Command, ""},
      {"$x^\\|$", ContextKind::Command, ""},
      {"a \\{|", ContextKind::None, ""},
      {"\\begin{fig|}", ContextKind::Environment, "fig"},
      {"\\begin{|}", ContextKind::Environment, ""},
      {"\\ref{a, b|}", ContextKind::Label, "b"},
      {"\\ref{x|", ContextKind::Label, "x"}, // a group that is not closed yet
      {"\\eqref{|}", ContextKind::Label, ""},
      {"\\cite{a,  b|}", ContextKind::Citation, "b"},
      {"\\gls{ ab|}", ContextKind::GlossaryKey, "ab"},
      {"\\input{chap/a|}", ContextKind::FilePath, "chap/a"},
      {"\\includegraphics[width=1cm]{ fig|}", ContextKind::FilePath, " fig"},
      {"\\usepackage{amsmath, gr|}", ContextKind::PackageOrClass, "gr"},
      {"\\documentclass{art|}", ContextKind::PackageOrClass, "art"},
      {"\\textcolor{ re|}{x}", ContextKind::Color, "re"},
      {"\\definecolor{mine}{|}{1,0,0}", ContextKind::ColorModel, ""},
      {"\\usetikzlibrary{arrows, cal|}", ContextKind::TikzLibrary, "cal"},
      // Comments and nested groups belong to the group's text; their braces do not.
      {"\\ref{a%c\n{b}|}", ContextKind::Label, "a%c\nb"},
      // Outside the braces of an argument, though touching them, nothing is completed.
      {"\\ref{x}|", ContextKind::None, ""},
      {"\\ref{x}|{y}", ContextKind::None, ""},
      {"\\ref[p]|{x}", ContextKind::None, ""},
      {"\\begin{itemize}|", ContextKind::None, ""},
      // Optional arguments, plain text and unknown commands give nothing.
      {"\\usepackage[opt|]{a}", ContextKind::None, ""},
      {"plain text| here", ContextKind::None, ""},
      {"\\unknowncommand{x|}", ContextKind::None, ""},
      {"{x|}", ContextKind::None, ""},
      {"|", ContextKind::None, ""},
  };
  for (const Case& c : cases) {
    const CompletionContext context = context_at(c.text);
    EXPECT_EQ(context.kind, c.kind) << c.text;
    EXPECT_EQ(context.prefix, c.prefix) << c.text;
  }
}

// The same command can complete one argument and not another. \import takes a folder first and
// completes the file in its second group; \fcolorbox takes colours in its first two groups and
// plain text in the third. A second group after \ref is no argument of it and gives nothing.
TEST(CompletionContext, ArgumentIndexDecides) {
  const struct {
    const char* text;
    ContextKind kind;
  } cases[] = {
      {"\\import{dir/}{ch|}", ContextKind::FilePath},
      {"\\import{di|}{ch}", ContextKind::None},
      {"\\colorlet{new}{re|}", ContextKind::Color},
      {"\\colorlet{ne|}{red}", ContextKind::None},
      {"\\fcolorbox{re|}{blue}{x}", ContextKind::Color},
      {"\\fcolorbox{red}{bl|}{x}", ContextKind::Color},
      {"\\fcolorbox{red}{blue}{x|}", ContextKind::None},
      {"\\definecolor{mi|}{rgb}{1,0,0}", ContextKind::None},
      {"\\ref{a}{b|}", ContextKind::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(context_at(c.text).kind, c.kind) << c.text;
}

TEST(CompletionContext, KindsCarryTheirDetails) {
  const CompletionContext begin = context_at("\\begin{it|}");
  // Both \begin and \end give an environment context, and only this flag tells them apart.
  EXPECT_FALSE(begin.is_end);
  const CompletionContext end = context_at("\\begin{itemize}\\end{it|}");
  EXPECT_EQ(end.kind, ContextKind::Environment);
  EXPECT_TRUE(end.is_end);

  // These commands share two kinds, file paths and packages or classes, so the file type has to be
  // read from this separate member.
  EXPECT_EQ(context_at("\\bibliography{re|}").files, FileCompletionKind::Bib);
  EXPECT_EQ(context_at("\\include{re|}").files, FileCompletionKind::Tex);
  EXPECT_EQ(context_at("\\includegraphics{re|}").files, FileCompletionKind::Graphics);
  EXPECT_EQ(context_at("\\RequirePackage{x|}").files, FileCompletionKind::Package);
  EXPECT_EQ(context_at("\\LoadClass{x|}").files, FileCompletionKind::Class);
  // The two library commands likewise share a kind but draw on different lists.
  EXPECT_EQ(context_at("\\usepgflibrary{x|}").libraries, TikzLibraryList::Pgf);
  EXPECT_EQ(context_at("\\usetikzlibrary{x|}").libraries, TikzLibraryList::Tikz);
}

TEST(CompletionContext, DeclaredLikeTargetCompletesLikeItsTarget) {
  declarations::ResolvedDeclarations declarations;
  // Maps the command's name, without its backslash, to the known command it should follow.
  declarations.like_targets.emplace("mycite", "cite");
  const CompletionContext context = context_at("\\mycite{k|}", declarations);
  EXPECT_EQ(context.kind, ContextKind::Citation);
  EXPECT_EQ(context.prefix, "k");
  // Without the declaration the same text gives nothing, so the result above comes from the
  // mapping alone.
  EXPECT_EQ(context_at("\\mycite{k|}").kind, ContextKind::None);
}

// The text has 7 bytes, so both offsets lie beyond it. The second one also exceeds what 32 bits
// can hold, so it must be answered without being cut down to a small offset that falls inside the
// text.
TEST(CompletionContext, OffsetsPastTheTextGiveNothing) {
  const parser::ParseOutput output = document::parse_document("\\ref{a}");
  EXPECT_EQ(completion_context(output.syntax(), 100, {}).kind, ContextKind::None);
  EXPECT_EQ(completion_context(output.syntax(), std::size_t{1} << 40, {}).kind, ContextKind::None);
}

} // namespace
} // namespace quorvel::lsp
