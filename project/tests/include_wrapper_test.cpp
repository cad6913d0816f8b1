/*
 * Checks user commands that wrap an include, such as a `\linclude` whose body is
 * `\include{#1-\shortlang}`. `wrappers_defined` collects the definitions, `files_named` applies
 * them to their uses and gives plain paths or, where a macro's value is unknown, patterns with
 * holes, and `matches` compares such a pattern with a real path. `names_any` tells from the text
 * alone whether a wrapper is used.
 */
#include "project/include_wrapper.hpp"
#include "project_support.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::project {
namespace {

using include_wrapper::kHole;

// A pattern written with `*` for its holes.
std::string pattern(std::string_view written) {
  std::string out(written);
  // The cases can thus be written with a readable `*`, but none of them can hold a literal star.
  for (char& c : out)
    if (c == '*') c = kHole;
  return out;
}

struct UseCase {
  const char* what;
  std::string_view source;
  // A use lands here when its whole name is known, and in `patterns` when a macro in it leaves a
  // hole.
  std::vector<std::string> paths;
  std::vector<std::string> patterns; // `*` for holes
};

// A definition read as a wrapper names, through its uses, what TeX would include; anything else
// names nothing.
TEST(IncludeWrapper, UsesOfADefinedCommandNameTheFilesItIncludes) {
  // In the first case #1 becomes typearea, `\shortlang` a hole, `.tex` is added and the base put
  // in front, giving /p/typearea-*.tex. In the second the blank after `\lang` only ends the
  // command's name and is not part of the path. The cases expecting nothing mark the limits: the
  // body must be one plain include whose name uses #1, and the command must take exactly one
  // mandatory, undelimited argument.
  const std::vector<UseCase> cases = {
      {"argument, fixed text and a macro of unknown value",
       "\\newcommand*{\\linclude}[1]{\\include{#1-\\shortlang}}\\linclude{typearea}",
       {},
       {"/p/typearea-*.tex"}},
      {"an unbraced name, a macro before an extension",
       "\\newcommand\\common[1]{\\input{common-#1-\\lang .tex}}\\common{lists}",
       {},
       {"/p/common-lists-*.tex"}},
      {"no macro: a plain path",
       "\\renewcommand{\\chap}[1]{\\input{chapters/#1}}\\chap{one}",
       {"/p/chapters/one.tex"},
       {}},
      {"\\def with the parameter text #1",
       "\\def\\chap#1{\\include{ch_#1}}\\chap{two}\\chap{three}",
       {"/p/ch_two.tex", "/p/ch_three.tex"},
       {}},
      {"an xparse command of one mandatory argument",
       "\\NewDocumentCommand\\chapterfile{m}{\\subfile{parts/\\lang/#1}}\\chapterfile{a}",
       {},
       {"/p/parts/*/a.tex"}},
      {"\\providecommand; the path read from the base as \\input's",
       "\\providecommand{\\up}[1]{\\input{../#1}}\\up{x}",
       {"/x.tex"},
       {}},
      {"a later definition is the one used",
       "\\newcommand\\c[1]{\\input{a/#1}}\\renewcommand\\c[1]{\\input{b/#1}}\\c{x}",
       {"/p/b/x.tex"},
       {}},
      // What is not such a command names nothing.
      {"the body does more than include",
       "\\newcommand\\c[1]{\\chapter{#1}\\include{#1}}\\c{x}",
       {},
       {}},
      {"the body is no include", "\\newcommand\\c[1]{\\textbf{#1-\\lang}}\\c{x}", {}, {}},
      {"the argument is not used", "\\newcommand\\c[1]{\\input{\\fixed}}\\c{x}", {}, {}},
      {"two arguments", "\\newcommand\\c[2]{\\input{#1/#2}}\\c{x}{y}", {}, {}},
      {"an optional argument", "\\newcommand\\c[1][a]{\\input{#1}}\\c[x]", {}, {}},
      {"a delimited parameter", "\\def\\c#1.{\\input{#1}}\\c{x}.", {}, {}},
      {"an xparse optional argument", "\\NewDocumentCommand\\c{o}{\\input{#1}}\\c[x]", {}, {}},
      {"a macro with an argument in the name",
       "\\newcommand\\c[1]{\\input{\\f{#1}}}\\c{x}",
       {},
       {}},
      {"a use whose argument is no plain text", "\\newcommand\\c[1]{\\input{#1}}\\c{\\x}", {}, {}},
      {"a star on the include", "\\newcommand\\c[1]{\\include*{#1}}\\c{x}", {}, {}},
  };
  for (const UseCase& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::Parsed parsed = testing::parse(c.source);
    const std::vector<include_wrapper::Wrapper> wrappers =
        include_wrapper::wrappers_defined(parsed.root(), parsed.text);
    // The same tree is walked for the uses, now with the wrappers found in it; the results are
    // compared in order of use, so `\chap{two}` comes before `\chap{three}`.
    const include_wrapper::Named named =
        include_wrapper::files_named(parsed.root(), wrappers, std::string_view("/p"));
    std::vector<std::string> patterns;
    for (const std::string& p : c.patterns)
      patterns.push_back(pattern(p));
    EXPECT_EQ(named.paths, c.paths);
    EXPECT_EQ(named.patterns, patterns);
  }
}

TEST(IncludeWrapper, AHoleMatchesARunWithinOnePart) {
  struct MatchCase {
    std::string_view pattern; // `*` for holes
    std::string_view path;
    bool matches;
  };
  // A hole may be empty and may run over hyphens, but not over a slash. Fixed pieces must follow
  // one another without sharing characters: in xaba the first `ab` leaves only `a`, so the second
  // `ab` is not found, and a single `a` cannot be both ends of `a*a`. Likewise common-en has no
  // second hyphen for common-*-*.
  const std::vector<MatchCase> cases = {
      {"/p/typearea-*.tex", "/p/typearea-en.tex", true},
      {"/p/typearea-*.tex", "/p/typearea-.tex", true},
      {"/p/typearea-*.tex", "/p/typearea-experts-en.tex", true},
      {"/p/typearea-*.tex", "/p/scrguide-en.tex", false},
      {"/p/typearea-*.tex", "/p/typearea-en.sty", false},
      {"/p/typearea-*.tex", "/p/typearea-en/x.tex", false},
      {"/p/typearea-*.tex", "/q/typearea-en.tex", false},
      {"/p/typearea-*.tex", "/p/sub/typearea-en.tex", false},
      {"/p/common-*-*.tex", "/p/common-lists-en.tex", true},
      {"/p/common-*-*.tex", "/p/common-en.tex", false},
      {"/p/*/a.tex", "/p/en/a.tex", true},
      {"/p/*/a.tex", "/p/a.tex", false},
      {"/p/*/a.tex", "/p/en/de/a.tex", false},
      // Fixed text between holes is found from the left, and overlaps nothing.
      {"/p/*ab*ab*", "/p/xabab", true},
      {"/p/*ab*ab*", "/p/xaba", false},
      {"/p/a*a", "/p/a", false},
      {"/p/a*a", "/p/aa", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(include_wrapper::matches(pattern(c.pattern), c.path), c.matches)
        << c.pattern << " " << c.path;
  }
}

TEST(IncludeWrapper, TextThatCannotDefineOneIsNotWalked) {
  // No include command after a backslash, or no `#1`: nothing, whatever the tree holds.
  for (std::string_view source :
       {"\\newcommand\\c[1]{\\textbf{#1}} include", "\\newcommand\\c{\\input{x}}"}) {
    const testing::Parsed parsed = testing::parse(source);
    EXPECT_TRUE(include_wrapper::wrappers_defined(parsed.root(), parsed.text).empty()) << source;
  }
  // Wrappers are stored by name without the backslash, while the text must have it: a bare
  // `linclude` does not count, nor does `\include`, which is not a wrapper's name.
  const std::vector<include_wrapper::Wrapper> wrappers = {{"linclude", "x"}};
  EXPECT_TRUE(include_wrapper::names_any("\\linclude{a}", wrappers));
  EXPECT_FALSE(include_wrapper::names_any("linclude{a} \\include{b}", wrappers));
}

} // namespace
} // namespace quorvel::project
