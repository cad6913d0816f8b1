/*
 * Parses short fixed texts and compares the rendered tree, the rendered errors and the text read
 * back from the tree with what each table row expects. Each table belongs to one TEST at the end,
 * which hands it to `check_all`; that turns a row's mode into parse options through `options_for`,
 * parses the text once and makes three checks on that one output. Rows share no state, so they can
 * be added, moved or removed freely. A change to the grammar's tree shape or error wording shows
 * up as a mismatch in the rows that spell it out.
 */
#include "parse_support.hpp"

#include <gtest/gtest.h>

// The grammar on short texts: each case gives the tree (see parse_support.hpp for the notation:
// `␣` is a space, `⏎` a line break) and the errors as `message@start..end`.
namespace quorvel::parser {
namespace {

using testing::ParseOptions;

// A row picks exactly one mode, so documented source and shorthand declarations are not combined
// here.
enum class Mode {
  Plain,
  // A `%` that opens a line is then a leaf of its own and the rest of the line is parsed: `% text`
  // gives `% ␣ text`. In Plain mode `% one` stays a single leaf, written `%␣one` without a gap.
  Dtx,       // a documented source
  Shorthand, // `\foo` and `\endfoo` open and close the environment foo
};

// Rows are filled by position. Four of the fields are plain strings, so swapping two of them, such
// as `tree` and `errors`, still compiles and shows only when the test runs.
struct Case {
  // Added to each failure message, since a whole table runs inside one TEST and gtest alone would
  // not tell which row failed.
  const char* name;
  const char* text;
  Mode mode;
  // Leaves and nodes stand one blank apart, so a word that the grammar splits shows as two leaves:
  // `$x^ab$` expects `a` inside the SUPERSCRIPT and `b` after the SCRIPTED node. An empty text
  // expects an empty string.
  const char* tree;
  // Several errors are joined by `; ` and are not sorted by position: `\begin{x` expects the
  // missing brace at 8..8 before the unclosed environment at 0..8. The end offset is exclusive,
  // and an empty range such as 8..8 marks the place where something is missing. An empty string
  // demands that no error is reported.
  const char* errors;
};

// Plain mode keeps the default options with no extra declarations; the other modes each change one
// thing on top of them.
ParseOptions options_for(Mode mode) {
  ParseOptions options;
  options.dtx = mode == Mode::Dtx;
  if (mode == Mode::Shorthand) {
    // The key is the control word without its backslash, the value the name of the environment it
    // opens.
    options.declarations.begin_delimiters.emplace(tree::CompactString("foo"),
                                                  tree::CompactString("foo"));
    // The closer maps to the environment's name, not to its opening word, so the two ways of
    // writing can be mixed: `\foo a\end{foo}` and `\begin{foo}` closed by `\endfoo` both give one
    // ENVIRONMENT. A `\foo` with no closer after it stays a COMMAND and reports nothing.
    options.declarations.end_delimiters.emplace(tree::CompactString("endfoo"),
                                                tree::CompactString("foo"));
  }
  return options;
}

// Taking the array by reference lets the compiler deduce its length, so a new row needs no count
// to be updated. A pointer parameter would lose the length and the range-based loop below would
// not compile.
template <std::size_t N>
void check_all(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    // Options are built anew for each row, so the shorthand declared for one row cannot leak into
    // the next.
    const ParseOutput output = testing::parse_text(c.text, options_for(c.mode));
    // EXPECT rather than ASSERT lets the remaining checks and rows run after a mismatch, so one
    // run lists every row that a grammar change affects.
    EXPECT_EQ(testing::render(output), c.tree) << c.name;
    EXPECT_EQ(testing::render_errors(output), c.errors) << c.name;
    // Reads the text from the tree itself, not from its rendering, and applies to faulty input as
    // well: the unclosed `{abc` must still give back all four characters.
    EXPECT_EQ(output.green->text(), c.text) << c.name;
  }
}

// Paragraphs, comment blocks, groups, the item dispatcher and statement bodies.
const Case kContentLoop[] = {
    {"empty", "", Mode::Plain, "", ""},
    {"paragraphs", "a b\n\nc", Mode::Plain, "PARAGRAPH(a ␣ b) ⏎ ⏎ PARAGRAPH(c)", ""},
    {"begin_blank_line", "\\begin\n\n{x}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\begin)) ⏎ ⏎ PARAGRAPH(GROUP({ x }))", ""},
    {"begin_comment_line", "\\begin\n%c\n{x}", Mode::Plain,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin ⏎ %c ⏎ NAME_GROUP({ x }))))",
     "unclosed environment `x`@0..13"},
    {"end_unclosed_name", "\\end{x", Mode::Plain, "PARAGRAPH(END(\\end NAME_GROUP({ x)))",
     "`\\end` without matching `\\begin`@0..4; unclosed environment name@6..6"},
    {"begin_unclosed_name", "\\begin{x", Mode::Plain,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ x))))",
     "unclosed environment name@8..8; unclosed environment `x`@0..8"},
    {"name_trimmed", "\\begin{ a b }", Mode::Plain,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ ␣ a ␣ b ␣ }))))",
     "unclosed environment `a b`@0..13"},
    {"name_empty", "\\begin{}", Mode::Plain,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ }))))", "unclosed environment ``@0..8"},
    {"block_alone", "\\begin{itemize}\\item a\\end{itemize}", Mode::Plain,
     "ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ itemize })) PARAGRAPH(COMMAND(\\item) ␣ a) END(\\end "
     "NAME_GROUP({ itemize })))",
     ""},
    {"block_with_word", "\\begin{itemize}\\item a\\end{itemize} x", Mode::Plain,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ itemize })) PARAGRAPH(COMMAND(\\item) ␣ a) "
     "END(\\end NAME_GROUP({ itemize }))) ␣ x)",
     ""},
    {"doc_comment", "% one\n% two\n\\section{A}", Mode::Plain,
     "PARAGRAPH(COMMAND(DOC_COMMENT(%␣one ⏎ %␣two ⏎) \\section GROUP({ A })))", ""},
    {"doc_comment_blank", "% one\n\n\\section{A}", Mode::Plain,
     "%␣one ⏎ ⏎ PARAGRAPH(COMMAND(\\section GROUP({ A })))", ""},
    {"comment_above_end", "\\begin{itemize}\n% c\n\\end{itemize}", Mode::Plain,
     "ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ itemize })) ⏎ %␣c ⏎ END(\\end NAME_GROUP({ itemize "
     "})))",
     ""},
    {"end_in_group", "{ \\end{x} }", Mode::Plain,
     "PARAGRAPH(GROUP({ ␣ COMMAND(\\end GROUP({ x })) ␣ }))", ""},
    {"unmatched_brace", "}", Mode::Plain, "PARAGRAPH(})", "unmatched `}`@0..1"},
    {"unmatched_inline_close", "\\)", Mode::Plain, "PARAGRAPH(\\))", "unmatched `\\)`@0..2"},
    {"unmatched_close_expl3", "\\ExplSyntaxOn \\)", Mode::Plain,
     "PARAGRAPH(COMMAND(\\ExplSyntaxOn) ␣ \\))", ""},
    {"unclosed_group", "{abc", Mode::Plain, "PARAGRAPH(GROUP({ abc))", "unclosed `{`@0..1"},
    {"statement", "\\begin{tikzpicture}\\draw (0,0) -- (1,1); x\n\\end{tikzpicture}", Mode::Plain,
     "ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ tikzpicture })) PARAGRAPH(STATEMENT(COMMAND(\\draw) ␣ "
     "(0,0) ␣ -- ␣ (1,1);) ␣ x) ⏎ END(\\end NAME_GROUP({ tikzpicture })))",
     ""},
    {"statement_without_semicolon", "\\begin{tikzpicture}a b\n\nc\n\\end{tikzpicture}", Mode::Plain,
     "ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ tikzpicture })) PARAGRAPH(a ␣ b) ⏎ ⏎ PARAGRAPH(c) ⏎ "
     "END(\\end NAME_GROUP({ tikzpicture })))",
     ""},
};

// Commands and their arguments.
const Case kCommands[] = {
    {"optional_and_group", "\\section[Short]{Long}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\section OPTIONAL([ Short ]) GROUP({ Long })))", ""},
    {"item_label_is_no_optional", "\\item[label] text", Mode::Plain,
     "PARAGRAPH(COMMAND(\\item) [ label ] ␣ text)", ""},
    {"groups_across_a_line_break", "\\foo {a}\n{b}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\foo ␣ GROUP({ a }) ⏎ GROUP({ b })))", ""},
    {"blank_line_ends_arguments", "\\foo {a}\n\n{b}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\foo ␣ GROUP({ a }))) ⏎ ⏎ PARAGRAPH(GROUP({ b }))", ""},
    {"star", "\\foo*{x}", Mode::Plain, "PARAGRAPH(COMMAND(\\foo * GROUP({ x })))", ""},
    {"spaced_star_ends_arguments", "\\foo *{x}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\foo) ␣ * GROUP({ x }))", ""},
    {"big_delimiter_takes_no_optional", "$\\big[x]{y}$", Mode::Plain,
     "PARAGRAPH(INLINE_MATH($ MATH(COMMAND(\\big) [ x ] GROUP({ y })) $))", ""},
    {"definition_body_is_code", "\\newcommand{\\x}{\\begin{itemize}}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\newcommand GROUP({ COMMAND(\\x) }) GROUP({ COMMAND(\\begin GROUP({ "
     "itemize })) })))",
     ""},
    {"unbraced_definition_body_is_code", "\\newcommand\\x[1]{\\(#1}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\newcommand) COMMAND(\\x OPTIONAL([ 1 ]) GROUP({ \\( # 1 })))", ""},
    {"frac_in_math", "$\\frac{a}{b}$", Mode::Plain,
     "PARAGRAPH(INLINE_MATH($ MATH(COMMAND(\\frac GROUP({ a }) GROUP({ b }))) $))", ""},
    {"expl3_call", "\\ExplSyntaxOn \\cs_new:Npn \\foo:n #1 {x}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\ExplSyntaxOn) ␣ COMMAND(\\cs_new:Npn ␣ COMMAND(\\foo:n) ␣ # 1 ␣ GROUP({ "
     "x })))",
     ""},
    {"empty_expl3_signature", "\\ExplSyntaxOn \\foo: {x}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\ExplSyntaxOn) ␣ COMMAND(\\foo:) ␣ GROUP({ x }))", ""},
    {"unclosed_bracket_is_no_optional", "\\foo[x", Mode::Plain, "PARAGRAPH(COMMAND(\\foo) [ x)",
     ""},
    {"optional_cut_by_end", "\\begin{a}\\foo[x\\end{a}]{y}", Mode::Plain,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ a })) PARAGRAPH(COMMAND(\\foo OPTIONAL([ "
     "x))) END(\\end NAME_GROUP({ a }))) ] GROUP({ y }))",
     "unclosed `[`@13..14"},
    {"verbatim_argument", "\\href{a%b}{text}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\href {a%b} GROUP({ text })))", ""},
    {"def_parameter_end", "\\def\\x#1\\end{#1}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\def) COMMAND(\\x) # 1 COMMAND(\\end GROUP({ # 1 })))", ""},
    {"expl3_call_that_fails", "\\ExplSyntaxOn \\tl_set:Nn #12 {x}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\ExplSyntaxOn) ␣ COMMAND(\\tl_set:Nn) ␣ # 12 ␣ GROUP({ x }))", ""},
};

// Environments, shorthand environments and macrocode blocks.
const Case kEnvironments[] = {
    // Code reads `\begin` as a command, and an `\end` of another name with it; the open
    // environment's own `\end` closes it.
    {"expl3_end_of_another", "\\begin{a}\\ExplSyntaxOn \\begin{b}x\\end{b}\\end{a}", Mode::Plain,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ a })) PARAGRAPH(COMMAND(\\ExplSyntaxOn) ␣ "
     "COMMAND(\\begin GROUP({ b })) x COMMAND(\\end GROUP({ b }))) END(\\end NAME_GROUP({ a }))))",
     ""},
    {"expl3_end_of_open", "\\begin{a}\\ExplSyntaxOn x\\end{a}", Mode::Plain,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ a })) PARAGRAPH(COMMAND(\\ExplSyntaxOn) ␣ "
     "x) "
     "END(\\end NAME_GROUP({ a }))))",
     ""},
    {"environment", "\\begin{itemize}\\item a\\end{itemize}", Mode::Plain,
     "ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ itemize })) PARAGRAPH(COMMAND(\\item) ␣ a) END(\\end "
     "NAME_GROUP({ itemize })))",
     ""},
    {"mismatched_end", "\\begin{a}\\begin{b}\\end{a}", Mode::Plain,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ a })) PARAGRAPH(ENVIRONMENT(BEGIN(\\begin "
     "NAME_GROUP({ b })))) END(\\end NAME_GROUP({ a }))))",
     "unclosed environment `b` (found `\\end{a}`)@9..18"},
    {"unclosed", "\\begin{a} text", Mode::Plain,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ a })) PARAGRAPH(␣ text)))",
     "unclosed environment `a`@0..9"},
    {"cut_by_group", "{\\begin{a} x} \\end{a}", Mode::Plain,
     "PARAGRAPH(GROUP({ COMMAND(\\begin GROUP({ a })) ␣ x }) ␣ COMMAND(\\end GROUP({ a })))", ""},
    {"stray_end", "\\end{z}", Mode::Plain, "PARAGRAPH(END(\\end NAME_GROUP({ z })))",
     "`\\end` without matching `\\begin`@0..4"},
    {"across_paragraphs", "\\begin{a}x\n\ny\\end{a}", Mode::Plain,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ a })) PARAGRAPH(x) ⏎ ⏎ PARAGRAPH(y) "
     "END(\\end NAME_GROUP({ a }))))",
     ""},
    {"math_environment", "\\begin{equation}x^2\\end{equation}", Mode::Plain,
     "ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ equation })) MATH(SCRIPTED(x SUPERSCRIPT(^ 2))) "
     "END(\\end NAME_GROUP({ equation })))",
     ""},
    {"math_environment_arguments", "\\begin{alignat}{2}a&b\\end{alignat}", Mode::Plain,
     "ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ alignat }) GROUP({ 2 })) MATH(a & b) END(\\end "
     "NAME_GROUP({ alignat })))",
     ""},
    {"verbatim_environment", "\\begin{verbatim}\\end{x} {\\end{verbatim}", Mode::Plain,
     "ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ verbatim })) \\end{x}␣{ END(\\end NAME_GROUP({ "
     "verbatim })))",
     ""},
    {"shorthand", "\\foo a\\endfoo b", Mode::Shorthand,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\foo) PARAGRAPH(␣ a) END(\\endfoo)) ␣ b)", ""},
    {"shorthand_closed_by_end", "\\foo a\\end{foo} b", Mode::Shorthand,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\foo) PARAGRAPH(␣ a) END(\\end NAME_GROUP({ foo }))) ␣ b)", ""},
    {"shorthand_without_closer", "\\foo a", Mode::Shorthand, "PARAGRAPH(COMMAND(\\foo) ␣ a)", ""},
    {"comment_before_shorthand_closer", "\\begin{foo}\n% c\n\\endfoo", Mode::Shorthand,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ foo })) ⏎ %␣c ⏎ END(\\endfoo)))", ""},
    {"comment_before_shorthand_closer_of_shorthand", "\\foo\n% c\n\\endfoo", Mode::Shorthand,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\foo) ⏎ %␣c ⏎ END(\\endfoo)))", ""},
    {"macrocode_unpartnered_braces",
     "% text\n%    \\begin{macrocode}\n\\def\\x{\n}}\n%    \\end{macrocode}\n", Mode::Dtx,
     "PARAGRAPH(% ␣ text ⏎ % ␣␣␣␣ ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ macrocode })) PARAGRAPH(⏎ "
     "COMMAND(\\def) COMMAND(\\x GROUP({ ⏎ })) }) ⏎ % ␣␣␣␣ END(\\end NAME_GROUP({ macrocode })))) "
     "⏎",
     ""},
};

// Formulas, scripts, `\\left`..`\\right` and line breaks.
const Case kMath[] = {
    {"inline", "$x$", Mode::Plain, "PARAGRAPH(INLINE_MATH($ MATH(x) $))", ""},
    {"display", "$$x$$", Mode::Plain, "PARAGRAPH(DISPLAY_MATH($ $ MATH(x) $ $))", ""},
    {"single_dollar_in_display", "$$a$b$$", Mode::Plain,
     "PARAGRAPH(DISPLAY_MATH($ $ MATH(a $ b) $ $))", ""},
    {"lone_dollar", "$5", Mode::Plain, "PARAGRAPH($ 5)", ""},
    {"blank_line_ends_lookahead", "$a\n\nb$", Mode::Plain, "PARAGRAPH($ a) ⏎ ⏎ PARAGRAPH(b $)", ""},
    {"blank_line_in_parenthesis", "\\(a\n\nb\\)", Mode::Plain,
     "PARAGRAPH(\\( a) ⏎ ⏎ PARAGRAPH(b \\))", "unmatched `\\)`@6..8"},
    {"dollar_in_group", "{$a}$", Mode::Plain, "PARAGRAPH(GROUP({ $ a }) $)", ""},
    {"superscript", "$x^2$", Mode::Plain,
     "PARAGRAPH(INLINE_MATH($ MATH(SCRIPTED(x SUPERSCRIPT(^ 2))) $))", ""},
    {"word_base", "$ab^2$", Mode::Plain,
     "PARAGRAPH(INLINE_MATH($ MATH(a SCRIPTED(b SUPERSCRIPT(^ 2))) $))", ""},
    {"word_argument", "$x^ab$", Mode::Plain,
     "PARAGRAPH(INLINE_MATH($ MATH(SCRIPTED(x SUPERSCRIPT(^ a)) b) $))", ""},
    {"two_scripts", "$x_i^2$", Mode::Plain,
     "PARAGRAPH(INLINE_MATH($ MATH(SCRIPTED(x SUBSCRIPT(_ i) SUPERSCRIPT(^ 2))) $))", ""},
    {"missing_script_argument", "$x^$", Mode::Plain,
     "PARAGRAPH(INLINE_MATH($ MATH(SCRIPTED(x SUPERSCRIPT(^))) $))",
     "missing argument after `^`/`_`@3..4"},
    {"script_chain", "$x^ab^cd$", Mode::Plain,
     "PARAGRAPH(INLINE_MATH($ MATH(SCRIPTED(x SUPERSCRIPT(^ a)) SCRIPTED(b SUPERSCRIPT(^ c)) d) "
     "$))",
     ""},
    {"left_right", "$\\left( a \\right)$", Mode::Plain,
     "PARAGRAPH(INLINE_MATH($ MATH(LEFT_RIGHT(\\left ( MATH(␣ a ␣) \\right ))) $))", ""},
    {"left_without_right", "$\\left( a$", Mode::Plain,
     "PARAGRAPH(INLINE_MATH($ MATH(COMMAND(\\left) ( ␣ a) $))", ""},
    {"stray_right", "$\\right)$", Mode::Plain, "PARAGRAPH(INLINE_MATH($ MATH(\\right )) $))",
     "`\\right` without matching `\\left`@1..7"},
    {"left_without_delimiter", "$\\left\\right)$", Mode::Plain,
     "PARAGRAPH(INLINE_MATH($ MATH(LEFT_RIGHT(\\left MATH() \\right ))) $))",
     "missing delimiter after `\\left`@6..12"},
    {"line_break_optional", "a\\\\[2pt] b", Mode::Plain,
     "PARAGRAPH(a LINE_BREAK(\\\\ OPTIONAL([ 2pt ])) ␣ b)", ""},
    {"line_break_spaced_bracket", "a\\\\ [2pt] b", Mode::Plain,
     "PARAGRAPH(a LINE_BREAK(\\\\) ␣ [ 2pt ] ␣ b)", ""},
    {"line_break_unclosed_bracket", "a\\\\[b", Mode::Plain, "PARAGRAPH(a LINE_BREAK(\\\\) [ b)",
     ""},
    {"display_bracket", "\\[x\\]", Mode::Plain, "PARAGRAPH(DISPLAY_MATH(\\[ MATH(x) \\]))", ""},
    {"blank_line_inside_math", "\\begin{x}$a\\begin{y}\n\n\\end{y}$\\end{x}", Mode::Plain,
     "PARAGRAPH(ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ x })) PARAGRAPH(INLINE_MATH($ MATH(a "
     "ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ y })) ⏎ ⏎ END(\\end NAME_GROUP({ y })))) $)) "
     "END(\\end NAME_GROUP({ x }))))",
     ""},
};

// TeX conditionals.
const Case kConditionals[] = {
    {"branches", "\\ifx\\a\\b yes\\else no\\fi", Mode::Plain,
     "PARAGRAPH(CONDITIONAL(CONDITIONAL_BRANCH(COMMAND(\\ifx) COMMAND(\\a) COMMAND(\\b) ␣ yes) "
     "CONDITIONAL_BRANCH(COMMAND(\\else) ␣ no) COMMAND(\\fi)))",
     ""},
    {"newif", "\\newif\\iffoo \\iffoo a \\fi", Mode::Plain,
     "PARAGRAPH(COMMAND(\\newif) COMMAND(\\iffoo) ␣ "
     "CONDITIONAL(CONDITIONAL_BRANCH(COMMAND(\\iffoo) ␣ a ␣) COMMAND(\\fi)))",
     ""},
    {"no_fi", "\\iffoo a", Mode::Plain, "PARAGRAPH(COMMAND(\\iffoo) ␣ a)", ""},
    {"fi_inside_environment", "\\iffoo \\begin{x} \\fi \\end{x}", Mode::Plain,
     "PARAGRAPH(COMMAND(\\iffoo) ␣ ENVIRONMENT(BEGIN(\\begin NAME_GROUP({ x })) PARAGRAPH(␣ "
     "COMMAND(\\fi)) ␣ END(\\end NAME_GROUP({ x }))))",
     ""},
    {"group_ends_search", "{\\iffoo a} \\fi", Mode::Plain,
     "PARAGRAPH(GROUP({ COMMAND(\\iffoo) ␣ a }) ␣ COMMAND(\\fi))", ""},
    {"nested", "\\ifa \\ifb x\\fi y\\fi", Mode::Plain,
     "PARAGRAPH(CONDITIONAL(CONDITIONAL_BRANCH(COMMAND(\\ifa) ␣ "
     "CONDITIONAL(CONDITIONAL_BRANCH(COMMAND(\\ifb) ␣ x) COMMAND(\\fi)) ␣ y) COMMAND(\\fi)))",
     ""},
    {"stray_branch_words", "\\fi \\else \\or", Mode::Plain,
     "PARAGRAPH(COMMAND(\\fi) ␣ COMMAND(\\else) ␣ COMMAND(\\or))", ""},
    {"documented_branch_item", "\\ifx a\n% c\n\\foo\\fi", Mode::Plain,
     "PARAGRAPH(CONDITIONAL(CONDITIONAL_BRANCH(COMMAND(\\ifx) ␣ a ⏎ COMMAND(DOC_COMMENT(%␣c ⏎) "
     "\\foo)) COMMAND(\\fi)))",
     ""},
};

// Pairs of rows mark where a rule stops. `itemize` alone stands outside any PARAGRAPH, but with `
// x` after it the same environment moves inside one. Comment lines directly above `\section` join
// its COMMAND as DOC_COMMENT, but a blank line between them leaves the comment outside, and a
// comment above `\end` stays a plain leaf. In `tikzpicture` the text up to `;` forms a STATEMENT;
// with no semicolon it falls back to ordinary paragraphs.
TEST(GrammarCases, ContentLoop) {
  // Context decides whether a closer is an error: `\end{x}` inside braces is a COMMAND with a
  // GROUP and reports nothing, and a lone `\)` is reported at 0..2 but accepted after
  // `\ExplSyntaxOn`.
  check_all(kContentLoop);
}

// Blanks and a single line break between arguments stay inside the COMMAND, while a blank line
// ends it. An optional argument needs a closing bracket ahead: `\foo[x` leaves `[` as a plain leaf
// without an error. In `\begin{a}\foo[x\end{a}]{y}` a `]` does follow, so OPTIONAL is opened, but
// `\end{a}` cuts it short. The error then points at the bracket, 13..14, after 9 characters of
// `\begin{a}` and 4 of `\foo`.
TEST(GrammarCases, Commands) {
  // An expl3 call takes all the arguments its signature asks for or none: `\cs_new:Npn` holds
  // `\foo:n`, `#1` and `{x}`, while `\tl_set:Nn #12 {x}` fails and leaves everything after the
  // name as siblings. Definition bodies are read as code, so the `\begin{itemize}` in a
  // `\newcommand` is a COMMAND and needs no `\end`.
  check_all(kCommands);
}

// An `\end` that names an outer environment closes the inner ones on its way: in
// `\begin{a}\begin{b}\end{a}` the error covers the inner `\begin{b}`, 9..18, and `a` still closes
// normally. An unclosed environment is reported at its BEGIN alone, 0..9 for `\begin{a} text`.
// When a group's brace comes before the `\end`, both halves become COMMANDs and no error is given.
TEST(GrammarCases, Environments) {
  // Verbatim content is one leaf, so neither the `\end{x}` nor the `{` in it opens or closes
  // anything. In a macrocode block the surplus `}` is kept as a plain leaf without the error it
  // gets in ordinary text.
  check_all(kEnvironments);
}

// A formula opens only if its closer is found first. A blank line or the end of the enclosing
// group stops that search, so `$a`, blank line, `b$` gives two plain dollars and no error. With
// `\(` and `\)` the opener is likewise left plain, but the closer is reported at 6..8. A blank
// line within an environment nested in the formula does not stop the search.
TEST(GrammarCases, Math) {
  // A script binds single characters, not words: `$x^ab^cd$` gives `x` with `a`, then `b` with
  // `c`, then a bare `d`. A missing argument or delimiter is reported at the token found in its
  // place: 3..4, the closing dollar, for `$x^$`, and 6..12, the `\right`, for `\left\right)`. A
  // `\left` with no partner becomes a COMMAND silently, while a stray `\right` is an error.
  check_all(kMath);
}

// No row here expects an error: a conditional word without its `\fi` falls back to a COMMAND, and
// so does a stray `\fi`, `\else` or `\or`. The `\fi` must lie at the same level, so one inside a
// nested environment or beyond the enclosing brace does not count.
TEST(GrammarCases, Conditionals) {
  // In `\ifa \ifb x\fi y\fi` the first `\fi` closes the inner conditional and `y` stays in the
  // outer branch. After `\newif` the name `\iffoo` is only being declared, so the search for `\fi`
  // starts at its second use.
  check_all(kConditionals);
}

} // namespace
} // namespace quorvel::parser
