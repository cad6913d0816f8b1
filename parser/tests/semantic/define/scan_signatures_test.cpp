/*
 * Runs small LaTeX documents through the definition scan and compares the resulting signature
 * database with expected answers. Most tests parse a source string with `scan_text` and turn one
 * recorded signature into a short string with `command_shape` or `environment_shape`, so a table
 * row reads as source, name and shape. One test builds its syntax trees by hand and passes them
 * straight to `scan_signatures`. The tables go from arguments as declared to facts the scan
 * derives from bodies: delimiter pairs, verbatim reading through category codes, and wrappers of
 * verbatim commands. Each row is scanned into its own database, so no definition carries over to
 * the next row.
 */
#include "semantic/define/define_support.hpp"
#include "semantic/define/definition_kind.hpp"
#include "semantic/define/scan_signatures.hpp"
#include "support/tree_dsl.hpp"

#include <gtest/gtest.h>

namespace quorvel::semantic::define {
namespace {

using testing::command_shape;
using testing::environment_shape;
using testing::scan_text;

// The near misses matter here: a different capital, a trailing star or an empty name must give no
// kind, and neither does `provideenvironment`, although `providecommand` is handled as a
// definition elsewhere in these tests.
TEST(DefinitionKind, NamesAreComparedExactly) {
  const std::pair<const char*, std::optional<DefinitionKind>> cases[] = {
      {"newcommand", DefinitionKind::LatexCommand},
      {"DeclareRobustCommand", DefinitionKind::LatexCommand},
      {"xdef", DefinitionKind::TexMacro},
      {"renewenvironment", DefinitionKind::LatexEnvironment},
      {"ProvideDocumentCommand", DefinitionKind::DocumentCommand},
      {"DeclareDocumentEnvironment", DefinitionKind::DocumentEnvironment},
      {"lstnewenvironment", DefinitionKind::VerbatimEnvironment},
      {"DefineVerbatimEnvironment", DefinitionKind::VerbatimEnvironment},
      {"let", std::nullopt},
      {"provideenvironment", std::nullopt},
      {"NewCommand", std::nullopt},
      {"newcommand*", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, kind] : cases) {
    EXPECT_EQ(definition_kind(name), kind) << name;
    // The predicate must agree with the lookup on every row, so a name added to one of them alone
    // fails here.
    EXPECT_EQ(is_definition_command(name), kind.has_value()) << name;
  }
}

// One row of a command table. In `shape`, "-" means that nothing was recorded under the name,
// while "" means a recorded command without arguments. A verbatim command adds " +verbatim" after
// its ordinary arguments, so the leading space stays when there are none.
struct CommandCase {
  const char* text;
  const char* name;
  const char* shape; // command_shape of the scan
};

TEST(ScanSignatures, CommandArguments) {
  // An argument count is capped at nine: [12] and a parameter text with eleven parameters both
  // give nine `req`. A count that is negative, empty, not a number or too large for an integer
  // gives no arguments instead of the cap, while a plus sign, blanks and leading zeros are
  // accepted. In an xparse spec, `s`, `t`, `e`, `r()` and `D<>` add nothing to the shape and
  // reading goes on, but the unsupported `l` ends it, so "m l m" yields a single `req`.
  const CommandCase cases[] = {
      {"\\newcommand{\\foo}{x}", "foo", ""},
      {"\\newcommand\\foo{x}", "foo", ""},
      {"\\newcommand{\\foo}[2]{x}", "foo", "req req"},
      {"\\newcommand\\foo[2]{x}", "foo", "req req"},
      {"\\renewcommand{\\foo}[12]{x}", "foo", "req req req req req req req req req"},
      {"\\providecommand{\\foo}[x]{x}", "foo", ""},
      {"\\newcommand{\\foo}[-1]{x}", "foo", ""},
      {"\\newcommand{\\foo}[]{x}", "foo", ""},
      {"\\newcommand{\\foo}[ 3 ]{x}", "foo", "req req req"},
      {"\\DeclareRobustCommand{\\foo}[+3]{x}", "foo", "req req req"},
      {"\\newcommand{\\foo}[99999999999999999999999]{x}", "foo", ""},
      {"\\newcommand{\\foo}[0003]{x}", "foo", "req req req"},
      {"\\newcommand{\\Foo}{x}", "foo", "-"},
      {"\\def\\foo{x}", "foo", ""},
      {"\\def\\foo#1#2{x}", "foo", "req req"},
      {"\\gdef\\foo#1x#2{b}", "foo", "req req"},
      {"\\edef\\foo#1[#2]{x}", "foo", "req"},
      {"\\xdef\\foo % why\n #1{x}", "foo", "req"},
      {"\\def\\foo#1#2#3#4#5#6#7#8#9#1#2{x}", "foo", "req req req req req req req req req"},
      // xparse argument specs.
      {"\\NewDocumentCommand{\\foo}{s o m O{x} r() D<>{y} >{\\Proc}m}{}", "foo", "opt req opt req"},
      {"\\NewDocumentCommand\\foo{m l m}{}", "foo", "req"},
      {"\\RenewDocumentCommand{\\foo}{r[]}{}", "foo", "req[]"},
      {"\\ProvideDocumentCommand{\\foo}{d{}}{}", "foo", "opt{}"},
      {"\\DeclareDocumentCommand{\\foo}{ t+ e{^_} E{^}{{x}} +m !o R\\a\\b{d} v}{}", "foo",
       "req opt +verbatim"},
      // A `v` reads verbatim text after the arguments before it; those after it are not the
      // command's own.
      {"\\NewDocumentCommand\\foo{v}{}", "foo", " +verbatim"},
      {"\\NewDocumentCommand\\foo{o +v m}{\\catcode`\\%=12}", "foo", "opt +verbatim"},
      {"\\NewTotalTCBox{\\foo}{ O{} v }{on line}{\\texttt{#2}}", "foo", "opt +verbatim"},
      {"\\DeclareTCBox[auto counter]{\\foo}{ m }{on line}", "foo", "req"},
      {"\\NewDocumentCommand{\\foo}{O{a{b}c} m}{}", "foo", "opt req"},
      {"\\NewDocumentCommand{\\foo}{}{}", "foo", ""},
      {"\\NewDocumentCommand{\\foo}", "foo", "-"}, // no argument spec
      // The later definition of a name wins.
      {"\\newcommand{\\foo}[1]{x}\\renewcommand{\\foo}[3]{y}", "foo", "req req req"},
      {"\\def\\foo#1{x}\\NewDocumentCommand{\\foo}{o}{y}", "foo", "opt"},
  };
  for (const CommandCase& c : cases) {
    EXPECT_EQ(command_shape(scan_text(c.text), c.name), c.shape) << c.text;
  }
}

// The arguments after the defined name are read from OPTIONAL children. The parser leaves
// "[2][x]" as loose brackets in text (an optional argument needs a brace right after it), so
// the [n][default] form is built by hand.
TEST(ScanSignatures, DefaultArgumentFromASecondOptionalChild) {
  using quorvel::testing::node;
  using quorvel::testing::root;
  using quorvel::testing::tok;
  using K = syntax::SyntaxKind;
  // Wraps the text in its own brackets, as the parser would for an optional argument; the text
  // becomes a single WORD token.
  auto optional = [](const char* text) {
    return node(K::OPTIONAL, {tok(K::L_BRACKET, "["), tok(K::WORD, text), tok(K::R_BRACKET, "]")});
  };
  // Stands for \newcommand{\foo}[2][x]{y}, with the two OPTIONAL nodes as siblings between the
  // name group and the body.
  const tree::SyntaxNode doc = root({node(
      K::COMMAND,
      {tok(K::CONTROL_WORD, "\\newcommand"),
       node(K::GROUP, {tok(K::L_BRACE, "{"), node(K::COMMAND, {tok(K::CONTROL_WORD, "\\foo")}),
                       tok(K::R_BRACE, "}")}),
       optional("2"), optional("x"),
       node(K::GROUP, {tok(K::L_BRACE, "{"), tok(K::WORD, "y"), tok(K::R_BRACE, "}")})})});
  // The count of 2 includes the argument that has a default. The second optional child turns the
  // first argument into `opt` and leaves one `req`, rather than adding a third.
  EXPECT_EQ(command_shape(scan_signatures(doc), "foo"), "opt req");

  // The default is an empty pair of brackets here. Its presence is what counts, not its content,
  // so the one declared argument still becomes optional.
  const tree::SyntaxNode listing = root(
      {node(K::COMMAND,
            {tok(K::CONTROL_WORD, "\\lstnewenvironment"),
             node(K::GROUP, {tok(K::L_BRACE, "{"), tok(K::WORD, "code"), tok(K::R_BRACE, "}")}),
             optional("1"), node(K::OPTIONAL, {tok(K::L_BRACKET, "["), tok(K::R_BRACKET, "]")})})});
  EXPECT_EQ(environment_shape(scan_signatures(listing), "code"), "opt +verbatimBody");
}

// A parameterless redefinition whose body hands over to a sectioning helper must leave no record
// for a known sectioning name. A record without arguments would otherwise stand in for the
// built-in signature and lose the title argument.
TEST(ScanSignatures, SectioningRedirectKeepsTheBuiltinSignature) {
  const char* body = "{\\@startsection{section}{1}{0pt}{1ex}{1ex}{\\bfseries}}";
  const SignatureDb section = scan_text(std::string("\\renewcommand\\section") + body);
  EXPECT_EQ(section.command("section"), nullptr);
  // The same body under a name that is not a built-in sectioning command is recorded as usual,
  // which shows that the exception depends on the name as well as the body.
  const SignatureDb own = scan_text(std::string("\\renewcommand\\mysection") + body);
  EXPECT_EQ(command_shape(own, "mysection"), "");
  // With arguments the definition is recorded whatever its body.
  EXPECT_EQ(command_shape(scan_text("\\def\\section#1{\\@sect #1}"), "section"), "req");
  EXPECT_EQ(scan_text("\\def\\paragraph{\\secdef\\a\\b}").command("paragraph"), nullptr);
}

TEST(ScanSignatures, Environments) {
  // The name is trimmed before it is stored, and a blank name or a missing argument spec records
  // nothing. `DefineVerbatimEnvironment` gives its environment an optional argument that the
  // definition itself never declares.
  const std::pair<const char*, const char*> cases[] = {
      {"\\newenvironment{myenv}[1]{\\begin{center}}{\\end{center}}", "req"},
      {"\\renewenvironment{ myenv }{}{}", ""},
      {"\\newenvironment{ }{}{}", "-"},
      {"\\NewDocumentEnvironment{myenv}{o m}{}{}", "opt req"},
      {"\\NewDocumentEnvironment{myenv}", "-"},
      {"\\lstnewenvironment{myenv}{}{}", " +verbatimBody"},
      {"\\DefineVerbatimEnvironment{myenv}{Verbatim}{}", "opt +verbatimBody"},
  };
  for (const auto& [text, shape] : cases) {
    EXPECT_EQ(environment_shape(scan_text(text), "myenv"), shape) << text;
  }
  const SignatureDb db = scan_text("\\newenvironment{myenv}[1]{a}{b}");
  // `sig` refers into `db`, so the database needs a name of its own here; a temporary would be
  // gone before the comparisons. Comparing the whole struct also checks that every field besides
  // the arguments keeps its default.
  const EnvironmentSignature& sig = *db.environment("myenv");
  EnvironmentSignature plain;
  plain.args = ArgList{ArgSpec::req()};
  EXPECT_EQ(sig, plain);
  EXPECT_FALSE(sig.outline.has_value());
}

// A command counts as a delimiter when it takes no arguments and its body is a lone \begin or \end
// of a suitable known environment. Blanks and comments around it are allowed, but an argument such
// as [h] or any further text rules it out. Environments with verbatim bodies, `tabular`, unknown
// names and ones the document defines are left out too. A later definition of the same command
// withdraws an earlier pairing, even if its body is the same but it now takes an argument.
TEST(ScanSignatures, DelimiterCommands) {
  struct Case {
    const char* text;
    const char* begins; // "command=environment" or ""
    const char* ends;
  };
  const Case cases[] = {
      {"\\newcommand{\\beq}{\\begin{equation}}", "beq=equation", ""},
      {"\\newcommand{\\eeq}{\\end{equation}}", "", "eeq=equation"},
      {"\\def\\beq{ % opens\n \\begin{ equation }\n}", "beq=equation", ""},
      {"\\NewDocumentCommand{\\beq}{}{\\begin{equation}}", "beq=equation", ""},
      {"\\newcommand{\\bfig}{\\begin{figure}[h]}", "", ""},
      {"\\newcommand{\\bv}{\\begin{verbatim}}", "", ""},
      {"\\newcommand{\\bt}{\\begin{tabular}}", "", ""},
      {"\\newcommand{\\bx}{\\begin{nosuchenv}}", "", ""},
      {"\\newenvironment{mine}{}{}\\newcommand{\\bm}{\\begin{mine}}", "", ""},
      {"\\newcommand{\\beq}[1]{\\begin{equation}}", "", ""},
      {"\\NewDocumentCommand{\\beq}{m}{\\begin{equation}}", "", ""},
      {"\\newcommand{\\beq}{\\begin{equation}}\\renewcommand{\\beq}{x}", "", ""},
      {"\\newcommand{\\beq}{\\begin{equation}}\\def\\beq#1{\\begin{equation}}", "", ""},
      {"\\newcommand{\\beq}{\\begin{}}", "", ""},
      {"\\newcommand{\\beq}{\\begin{equation}x}", "", ""},
  };
  // Entries are joined without a separator, which is enough because no row expects more than one
  // pair per map. An empty map renders as "".
  auto render = [](const NameMap<CompactString>& map) {
    std::string out;
    for (const auto& [command, environment] : map) {
      out += command.str() + "=" + environment.str();
    }
    return out;
  };
  for (const Case& c : cases) {
    const SignatureDb db = scan_text(c.text);
    // Both maps are checked for each row, so a \begin command that also turned up among the end
    // delimiters would fail.
    EXPECT_EQ(render(db.begin_delimiters()), c.begins) << c.text;
    EXPECT_EQ(render(db.end_delimiters()), c.ends) << c.text;
  }
}

// A command that changes category codes gives up its last argument to the verbatim text: two
// declared arguments become "req +verbatim", and one becomes " +verbatim". The change is followed
// through references, as in \v to \c to \b to \a, where \a holds \@makeother. Cycles must end
// without hiding a change found on the way round. Of the numeric assignments only the exact value
// 12 counts, so 14 and 120 do not, nor does the longer name \catcodetable.
TEST(ScanSignatures, CommandsThatChangeCategoryCodesReadVerbatim) {
  const CommandCase cases[] = {
      {"\\newcommand{\\myverb}[1]{\\@sanitize\\endgroup}", "myverb", " +verbatim"},
      {"\\newcommand{\\myverb}[2]{\\begingroup\\dospecials x}", "myverb", "req +verbatim"},
      {"\\NewDocumentCommand{\\myverb}{o m}{\\catcode`\\%=12 }", "myverb", "opt +verbatim"},
      // An argument-less command that changes category codes has nothing to give up.
      {"\\def\\myverb{\\@sanitize}", "myverb", ""},
      // Through a document command that changes them.
      {"\\def\\aux{\\@makeother\\%}\\newcommand{\\myverb}[1]{\\aux #1}", "myverb", " +verbatim"},
      {"\\def\\aux{\\@makeother\\%}\\newcommand{\\myverb}[1]{\\aux #1}", "aux", ""},
      {"\\def\\c{\\b}\\def\\b{\\a}\\def\\a{\\@makeother\\#}\\def\\v#1{\\c}", "v", " +verbatim"},
      // References outside every body, before, between and after them, are passed over.
      {"\\aux\\x\\def\\aux{\\@makeother\\%}\\aux\\relax\\aux \\y\\newcommand{\\v}[1]{\\aux "
       "#1}\\aux",
       "v", " +verbatim"},
      {"\\b\\def\\a{\\dospecials}\\a\\def\\b{x}\\b\\b\\def\\c#1{\\b}\\a\\def\\d#1{y\\a}\\b", "c",
       "req"},
      {"\\b\\def\\a{\\dospecials}\\a\\def\\b{x}\\b\\b\\def\\c#1{\\b}\\a\\def\\d#1{y\\a}\\b", "d",
       " +verbatim"},
      // References that run in circles end.
      {"\\def\\a#1{\\b}\\def\\b#1{\\a}", "a", "req"},
      {"\\def\\a#1{\\b}\\def\\b#1{\\a\\a\\dospecials}", "a", " +verbatim"},
      {"\\def\\a#1{\\a}", "a", "req"},
      // A later definition without the change withdraws it.
      {"\\def\\aux{\\@sanitize}\\def\\aux{x}\\newcommand{\\v}[1]{\\aux}", "v", "req"},
      // Only the document's own commands are followed.
      {"\\newcommand{\\v}[1]{\\verbatim}", "v", "req"},
      // Category code 12 assignments.
      {"\\newcommand{\\v}[1]{\\catcode`\\^^M=12\\relax}", "v", " +verbatim"},
      {"\\newcommand{\\v}[1]{\\catcode 37 = 12 }", "v", " +verbatim"},
      {"\\newcommand{\\v}[1]{\\catcode`\\%=14 }", "v", "req"},
      {"\\newcommand{\\v}[1]{\\catcode`\\%=120 }", "v", "req"},
      {"\\newcommand{\\v}[1]{\\catcodetable=12 }", "v", "req"},
  };
  for (const CommandCase& c : cases) {
    EXPECT_EQ(command_shape(scan_text(c.text), c.name), c.shape) << c.text;
  }
}

// A command whose whole code is a delimited verbatim command with some of its leading
// arguments reads verbatim text as that command does; a package's internal code does not count.
TEST(ScanSignatures, CommandsWrappingAVerbatimCommandReadVerbatim) {
  const CommandCase cases[] = {
      {"\\newcommand{\\VERB}{\\Verb[commandchars=\\\\\\{\\}]}", "VERB", " +verbatim"},
      {"\\def\\V{ \\verb }", "V", " +verbatim"},
      {"\\newcommand\\V{\\mintinline{c}}", "V", " +verbatim"},
      {"\\newcommand\\V{\\mintinline[x]{c}}", "V", " +verbatim"},
      // Not the whole code, too many arguments, a parameter of a definition around it, a
      // package's internal name, a command with parameters of its own.
      {"\\newcommand\\V{\\verb|x|}", "V", ""},
      {"\\newcommand\\V{\\lstinline[a][b]}", "V", ""},
      {"\\def\\V{\\lstinline[#1]}", "V", ""},
      {"\\newcommand\\V[1]{\\verb}", "V", "req"},
  };
  for (const CommandCase& c : cases) {
    EXPECT_EQ(command_shape(scan_text(c.text), c.name), c.shape) << c.text;
  }
  // Passing true lets @ belong to the name, so `lst@V` is found whole. It is recorded without
  // verbatim reading, although its body alone would qualify.
  EXPECT_EQ(command_shape(scan_text("\\def\\lst@V{\\lstinline}", true), "lst@V"), "");
}

// Unlike a command, an environment keeps its declared arguments when its begin code changes
// category codes, because the body is what becomes verbatim: {m} gives "req +verbatimBody". A
// reference to a command that the document never defines leads nowhere and changes nothing.
TEST(ScanSignatures, EnvironmentsThatChangeCategoryCodesHaveVerbatimBodies) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\newenvironment{myenv}{\\@sanitize}{}", " +verbatimBody"},
      {"\\def\\aux{\\catcode`\\&=12}\\newenvironment{myenv}{\\aux}{}", " +verbatimBody"},
      {"\\def\\a{\\b}\\def\\b{\\a\\dospecials}\\NewDocumentEnvironment{myenv}{m}{\\a}{}",
       "req +verbatimBody"},
      {"\\newenvironment{myenv}{x}{\\@sanitize}", ""}, // the end code does not count
      {"\\newenvironment{myenv}{\\aux}{}", ""},
  };
  for (const auto& [text, shape] : cases) {
    EXPECT_EQ(environment_shape(scan_text(text), "myenv"), shape) << text;
  }
}

// Bodies nest: a body holds the definitions inside it, and their references are its own.
TEST(ScanSignatures, NestedDefinitions) {
  const SignatureDb db = scan_text(
      "\\newcommand{\\outer}[1]{\\def\\inner{\\@makeother\\^}\\newcommand{\\mid}[1]{\\inner}}"
      "\\newcommand{\\user}[1]{\\mid}");
  EXPECT_EQ(command_shape(db, "outer"), " +verbatim");
  EXPECT_EQ(command_shape(db, "inner"), "");
  EXPECT_EQ(command_shape(db, "mid"), " +verbatim");
  EXPECT_EQ(command_shape(db, "user"), " +verbatim");
}

TEST(ScanSignatures, FlagsOfDocumentSignaturesStayPlain) {
  const SignatureDb db = scan_text("\\newcommand{\\url}[1]{x}\\newcommand{\\section}[1]{x}");
  for (const char* name : {"url", "section"}) {
    const CommandSignature& sig = *db.command(name);
    CommandSignature plain;
    plain.args = ArgList{ArgSpec::req()};
    EXPECT_EQ(sig, plain) << name;
  }
  // Scanning a document's own definitions fills neither of these two collections.
  EXPECT_TRUE(db.command_origins().empty());
  EXPECT_TRUE(db.declared_environments().empty());
}

} // namespace
} // namespace quorvel::semantic::define
