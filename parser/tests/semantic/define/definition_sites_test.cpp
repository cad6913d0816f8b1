// The one text pass that the definition scan starts with, and the flags that let the parse
// declarations skip the tree: whatever the scan finds that matters to a parse, a flag foresaw.
#include "parser/parse.hpp"
#include "semantic/define/builtin_roles.hpp"
#include "semantic/define/definition_sites.hpp"
#include "semantic/define/scan_signatures.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::semantic::define {
namespace {

struct Flags {
  bool may_change_catcodes = false;
  bool verbatim_environment_site = false;
  bool may_redefine_verbatim_builtin = false;
  bool may_define_delimiter = false;
  friend bool operator==(const Flags&, const Flags&) = default;
};

std::ostream& operator<<(std::ostream& out, const Flags& f) {
  return out << "{catcodes " << f.may_change_catcodes << ", verbatim environment "
             << f.verbatim_environment_site << ", verbatim built-in "
             << f.may_redefine_verbatim_builtin << ", delimiter " << f.may_define_delimiter << "}";
}

Flags flags_of(const DefinitionSites& sites) {
  return {sites.may_change_catcodes, sites.verbatim_environment_site,
          sites.may_redefine_verbatim_builtin, sites.may_define_delimiter};
}

// What the scan of the tree finds that the parse declarations take.
Flags found_by_scan(std::string_view text, bool at_letter) {
  const parser::ParseOutput out = parser::parse(text, {}, {.at_letter = at_letter});
  const SignatureDb db = scan_signatures(out.syntax());
  Flags found;
  for (const auto& [name, sig] : db.commands()) {
    if (sig.verbatim) found.may_change_catcodes = true;
    if (!sig.verbatim && is_builtin_verbatim_command(name.view())) {
      found.may_redefine_verbatim_builtin = true;
    }
  }
  for (const auto& [name, sig] : db.environments()) {
    if (sig.verbatim_body) found.verbatim_environment_site = true;
  }
  found.may_define_delimiter = !db.begin_delimiters().empty() || !db.end_delimiters().empty();
  return found;
}

TEST(DefinitionSites, FlagsOfEachKind) {
  struct Case {
    const char* text;
    Flags expected;
  };
  const Case cases[] = {
      {"\\def\\a{x}\\newcommand{\\b}{y}", {}},
      {"\\def\\v#1{\\@makeother\\%}", {true, false, false, false}},
      {"\\def\\v{\\catcode`\\%=12 }", {true, false, false, false}},
      {"\\def\\v{\\catcode`\\%=11 }", {}},
      {"\\lstnewenvironment{code}{}{}", {false, true, false, false}},
      {"\\DefineVerbatimEnvironment{V}{Verbatim}{}", {false, true, false, false}},
      // A command definition of a built-in verbatim command's name, or one whose name the text
      // does not plainly show; not a mere use of the name, nor a name that only starts so.
      {"\\def\\url{x}", {false, false, true, false}},
      {"\\renewcommand* { \\path}{x}", {false, false, true, false}},
      {"\\newcommand%\n{\\url}{x}", {false, false, true, false}},
      {"\\def\\a{\\url{x}}", {}},
      {"\\def\\a{\\urlstyle{x}\\verbatim\\pathx}\\def\\urlx{}", {}},
      // An environment's begin code may end in a verbatim reader.
      {"\\newenvironment{url}{}{}", {false, true, false, false}},
      {"use \\newcommand to define \\url", {}},
      {"\\def\\\"\\url{x}", {false, false, true, false}},
      {"\\def\\@ \\url{x}", {false, false, true, false}},
      {"\\def\\@url{x}\\def\\@\\relax{}", {}},
      {"\\def#1{x}\\def % c\n \\path{x}", {false, false, true, false}},
      {"\\def#1{x}\\def~{y}\\newcommand [1]{\\url}", {false, false, true, false}},
      // No definition can define a name that the text never names.
      {"\\newcommand [1]{\\a}\\newcommand%\n{\\b}", {}},
      {"\\def#1{x}\\def~{y}\\def % c\n \\relax", {}},
      {"\\MakeShortVerb{\\|}\\newcommand|x|{\\url}", {false, false, true, false}},
      // \begin or \end of a delimiter environment with only blanks, braces or comments before.
      {"\\def\\beq{\\begin{equation}}", {false, false, false, true}},
      {"\\def\\eeq{ \\end { equation } }", {false, false, false, true}},
      {"\\def\\beq{%\n  \\begin{equation}}", {false, false, false, true}},
      {"\\def\\beq{x \\begin{equation}}", {}},
      {"\\def\\beq{\\begin{verbatim}}\\def\\bt{\\begin{tabular}}", {}},
      {"\\def\\beq{\\begin{unknownenv}}", {}},
      {"\\def\\beq{\\begin}", {false, false, false, true}},
      // Nor with a command, or a word after a blank, after it in the body.
      {"\\def\\a{\\begin{center}\\centering}", {}},
      {"\\def\\a{\\begin{center}\n  Text}", {}},
      {"\\def\\a{\\begin{center}x}", {}},
      {"\\def\\a{\\begin{center}*}", {false, false, false, true}},
      {"\\def\\a{\\begin{center} % c\n}", {false, false, false, true}},
      {"\\def\\a{\\begin{center} % c\n \\centering}", {}},
      {"% \\end{center}\n%\n% \\begin{center}[x]\n\\def\\b{\\begin{center}(x)", {}},
      {"\\MakeShortVerb{\\|}\\def\\a{\\begin{center}|x|}", {false, false, false, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(flags_of(find_definition_sites(c.text, 0)), c.expected) << c.text;
  }
}

// The skip is sound: for each document the scan's finds are among the flags. Most cases find
// something, so that the check is not empty.
TEST(DefinitionSites, FlagsForeseeWhatTheScanFinds) {
  const char* const cases[] = {
      "\\newcommand{\\myverb}[1]{\\begingroup\\@sanitize\\endgroup}\\myverb{a}",
      "\\def\\v#1{\\catcode`\\%=12 }",
      "\\def\\aux{\\dospecials}\\newcommand\\v[1]{\\aux}",
      "\\newenvironment{v}{\\@sanitize}{}",
      "\\lstnewenvironment{code}[1][]{}{}",
      "\\DefineVerbatimEnvironment{V}{Verbatim}{}",
      "\\renewcommand{\\url}[1]{\\texttt{#1}}",
      "\\def\\verb{x}",
      "\\newcommand\\path{x}",
      "\\NewDocumentCommand{\\href}{mm}{#2}",
      "\\newcommand{x\\url}{y}",
      "\\newcommand{\\beq}{\\begin{equation}}\\beq x\\eeq",
      "\\def\\eeq{\\end{equation}}",
      "\\newcommand\\beq{%\n  \\begin{equation}%\n}",
      "\\def\\beq{{}\\begin{ equation }}",
      "\\def\\beq{\n\n\\begin{equation}}",
      "\\def\\a{x}\\def\\b{\\begin{equation} x}",
      "% \\def\\url{x}\n\\def\\a{}",
      "\\def\\a{x}\\def\\url@x{y}\\def\\b{\\url}",
      "\\newcommand [x]{\\url}{y}\\newcommand x\\path{y}",
      "\\def\\\"\\url{x}\\def 1\\path{x}",
      "\\def\\@ \\url{x}\\newcommand\\@{\\path}{x}\\def\\@url{}",
      "\\def#1{x}\\def~{y}\\newcommand%\n\\url{x}",
      "\\MakeShortVerb{\\|}\\newcommand|x|{\\url}{y}",
      "\\MakeShortVerb{\\|}\\def\\beq{\\begin{equation}|x|}\\beq y",
      "\\def\\beq{\\begin{equation}% c\n}\\def\\eeq{\\end{equation}[x]}\\beq\\eeq",
      "\\def\\beq{\\begin{equation}*}\\beq x",
      "\\def\\beq{\\begin{equation} }\\def\\b{\\begin{equation} \\relax}",
      "\\def\\beq{\\begin{equation}%\n}\\def\\eeq{\\end{equation}\n\n}",
      "\\newcommand\\V{\\Verb[commandchars=\\\\\\{\\}]}",
      "\\def\\V{ \\verb }\\newcommand{\\W}{\\mintinline{c}}",
      "\\newcommand\\V{\n  \\lstinline*[x]}",
  };
  for (const char* text : cases) {
    for (const bool at_letter : {false, true}) {
      const DefinitionSites raw = find_definition_sites(text, 0);
      const Flags sites = flags_of(raw);
      const Flags found = found_by_scan(text, at_letter);
      // A verbatim command is found by a category code change in its code, or because its code
      // is a built-in verbatim command with some of its arguments.
      EXPECT_TRUE(sites.may_change_catcodes || raw.may_wrap_verbatim_builtin ||
                  !found.may_change_catcodes)
          << text;
      EXPECT_TRUE(sites.may_change_catcodes || sites.verbatim_environment_site ||
                  !found.verbatim_environment_site)
          << text;
      EXPECT_TRUE(sites.may_redefine_verbatim_builtin || !found.may_redefine_verbatim_builtin)
          << text;
      EXPECT_TRUE(sites.may_define_delimiter || !found.may_define_delimiter) << text;
    }
  }
}

TEST(DefinitionSites, OffsetsCountFromTheBase) {
  const DefinitionSites sites = find_definition_sites("x\\def \\defx \\\\gdef\\catcode`a=12", 5);
  EXPECT_EQ(sites.offsets, (std::vector<std::uint32_t>{6, 18}));
  EXPECT_TRUE(sites.may_change_catcodes);
  EXPECT_EQ(sites.catcode_changes, (std::vector<std::uint32_t>{23}));
  EXPECT_FALSE(find_definition_sites("\\catcode`a=11 \\def", 0).may_change_catcodes);
}

TEST(DefinitionSites, CatcodeChangesAreCountedUpToALimit) {
  std::string text;
  for (std::size_t i = 0; i < DefinitionSites::kMaxCandidates; ++i)
    text += "\\@makeother\\x";
  const DefinitionSites some = find_definition_sites(text, 0);
  EXPECT_EQ(some.catcode_changes.size(), DefinitionSites::kMaxCandidates);
  EXPECT_TRUE(some.catcode_changes_counted);
  const DefinitionSites more = find_definition_sites(text + "\\dospecials", 0);
  EXPECT_TRUE(more.may_change_catcodes);
  EXPECT_TRUE(more.catcode_changes.empty());
  EXPECT_FALSE(more.catcode_changes_counted);
}

} // namespace
} // namespace quorvel::semantic::define
