/*
 * Checks the built-in signature tables of environments and commands by looking names up and
 * comparing the arguments found with expected ones. Environments are compared with one grouped
 * table written out in the code, the full set of commands with the rows of known_commands.tsv.
 * Both comparisons end with a count, so a missing entry, a wrong shape and a surplus entry each
 * make a test fail. Two smaller tests pin hand-picked commands, whose rows also show in the source
 * what a shape looks like. Throughout, a null result means an unknown name, while an entry with an
 * empty argument list is a known name.
 */
#include "semantic/catalogue_shapes.hpp"
#include "semantic/signature.hpp"
#include "support/data_rows.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace quorvel::semantic::catalogue {
namespace {

// Copies the list into a vector so that it can be compared with the vectors in the expected rows.
std::vector<ArgSpec> args_of(const ArgList& list) {
  return {list.begin(), list.end()};
}

// Builds a plain signature from the entry's own arguments and compares the two. The arguments
// agree by construction, so a mismatch points to one of the other fields. The null pointer carries
// no data; its static type selects the environment form of plain_signature.
bool all_flags_clear(const EnvironmentSignature& s) {
  return s == plain_signature(s.args.items(), static_cast<const EnvironmentSignature*>(nullptr));
}

// The same comparison for commands, with the pointer type selecting the command form.
bool all_flags_clear(const CommandSignature& s) {
  return s == plain_signature(s.args.items(), static_cast<const CommandSignature*>(nullptr));
}

// One argument shape with the names that have it. A name belongs in exactly one group.
struct ShapeGroup {
  std::vector<ArgSpec> args;
  // Written by hand next to the names rather than taken from them, so a name dropped or added by
  // accident no longer matches. Change both together.
  std::size_t count;
  std::vector<std::string> names;
};

// Every known environment, grouped by its arguments.
const std::vector<ShapeGroup>& known_environments() {
  // Built on the first call and kept until the program ends, which is why a reference can be
  // returned. The counts add up to 170 + 23 + 14 + 9 + 33 + 6 + 1 = 256, the total that the test
  // below expects.
  static const std::vector<ShapeGroup> groups{
      {{},
       170,
       {
           "Beispiel",
           "Beispiele",
           "Beweis",
           "Bmatrix",
           "Bsmallmatrix",
           "Fakt",
           "Folgerung",
           "Huge",
           "LARGE",
           "Large",
           "Loesung",
           "NoHyper",
           "Satz",
           "Vmatrix",
           "Vsmallmatrix",
           "abstract",
           "acronym",
           "actionenv",
           "alertblock",
           "alertenv",
           "algocf",
           "algocf*",
           "algomathdisplay",
           "algorithm",
           "algorithm*",
           "algorithm2e",
           "algorithm2e*",
           "algorithmic",
           "align",
           "align*",
           "aligned",
           "altenv",
           "appendices",
           "asparablank",
           "asparadesc",
           "asparaenum",
           "asparaitem",
           "block",
           "bmatrix",
           "bsmallmatrix",
           "captiongroup",
           "captiongroup*",
           "cases",
           "cases*",
           "center",
           "comment",
           "compactdesc",
           "compactenum",
           "compactitem",
           "corollary",
           "dcases",
           "dcases*",
           "definition",
           "definitions",
           "descriptionFB",
           "displaymath",
           "displayquote",
           "document",
           "doublespace",
           "drcases",
           "drcases*",
           "enumerateFB",
           "eqnarray",
           "eqnarray*",
           "equation",
           "equation*",
           "example",
           "exampleblock",
           "examples",
           "fact",
           "figure",
           "figure*",
           "flalign",
           "flalign*",
           "flushleft",
           "flushright",
           "footnotesize",
           "framed",
           "function",
           "function*",
           "gather",
           "gather*",
           "gathered",
           "huge",
           "inparablank",
           "inparadesc",
           "inparaenum",
           "inparaitem",
           "invisibleenv",
           "itemizeFB",
           "large",
           "leftbar",
           "lemma",
           "listing",
           "math",
           "matrix",
           "mcellbox",
           "multline",
           "multline*",
           "multlined",
           "normalsize",
           "oframed",
           "onehalfspace",
           "onlyenv",
           "overprint",
           "pgfplotsinterruptdatabb",
           "plnumgroup",
           "pmatrix",
           "problem",
           "procedure",
           "procedure*",
           "proof",
           "psmallmatrix",
           "quotation",
           "quote",
           "quoting",
           "rcases",
           "rcases*",
           "refsection",
           "refsegment",
           "samepage",
           "scriptsize",
           "shaded",
           "shaded*",
           "sideways",
           "sidewaysfigure",
           "sidewaysfigure*",
           "sidewaystable",
           "sidewaystable*",
           "singlespace",
           "singlespace*",
           "small",
           "smallmatrix",
           "snugshade",
           "snugshade*",
           "solution",
           "split",
           "standalone",
           "strongenv",
           "structureenv",
           "subappendices",
           "subarray",
           "subcaptiongroup",
           "subcaptiongroup*",
           "subequations",
           "tabbing",
           "table",
           "table*",
           "tcbwritetemp",
           "tcolorbox",
           "testcolors",
           "theglossary",
           "theindex",
           "thenomenclature",
           "theorem",
           "theshorthands",
           "tiny",
           "titled-frame",
           "titlepage",
           "trivlist",
           "uncoverenv",
           "verbatim",
           "verbatim*",
           "verse",
           "visibleenv",
           "vmatrix",
           "vsmallmatrix",
           "xalignat",
           "xalignat*",
           "xxalignat",
       }},
      {{kOptKeyval},
       23,
       {
           "BVerbatim", "BVerbatim*", "Form",         "LVerbatim",    "LVerbatim*",  "Verbatim",
           "Verbatim*", "axis",       "description",  "description*", "enumerate",   "enumerate*",
           "frame",     "itemize",    "itemize*",     "loglogaxis",   "lstlisting",  "mdframed",
           "picture",   "scope",      "semilogxaxis", "semilogyaxis", "tikzpicture",
       }},
      {{kOptOpaque},
       14,
       {
           "Bmatrix*",
           "Bsmallmatrix*",
           "Vmatrix*",
           "Vsmallmatrix*",
           "bmatrix*",
           "bsmallmatrix*",
           "lgathered",
           "matrix*",
           "pmatrix*",
           "psmallmatrix*",
           "rgathered",
           "smallmatrix*",
           "vmatrix*",
           "vsmallmatrix*",
       }},
      {{kOptKeyval, kReq},
       9,
       {
           "SaveVerbatim",
           "beamerboxesrounded",
           "beamercolorbox",
           "filecontents",
           "filecontents*",
           "minted",
           "otherlanguage*",
           "refcontext",
           "selectlanguage",
       }},
      {{kReq},
       33,
       {
           "VerbatimOut",
           "alignat",
           "alignat*",
           "alignedat",
           "array",
           "captionblock",
           "crampedsubarray",
           "displaycquote",
           "foreigndisplaycquote",
           "foreigndisplayquote",
           "fullexpotherlanguage",
           "hyphendisplaycquote",
           "hyphendisplayquote",
           "hyphenrules",
           "listFB",
           "listORI",
           "longtable",
           "lrbox",
           "microtypecontext",
           "minipage",
           "multicols",
           "multicols*",
           "otherlanguage",
           "rotate",
           "spacing",
           "spreadlines",
           "subcaptionblock",
           "subfigure",
           "subtable",
           "tabular",
           "tcbverbatimwrite",
           "thebibliography",
           "turn",
       }},
      {{kReq, kReq},
       6,
       {
           "list",
           "overlayarea",
           "tabular*",
           "tabularx",
           "wrapfigure",
           "wraptable",
       }},
      {{kReq, kReq, kReq},
       1,
       {
           "wrapfloat",
       }},
  };
  return groups;
}

TEST(CatalogueEnvironments, EveryNameHasItsShape) {
  // Gathers the names across the groups to uncover one listed twice: both group counts would still
  // hold, but the set would end up smaller than 256.
  std::set<std::string> all;
  for (const ShapeGroup& group : known_environments()) {
    EXPECT_EQ(group.names.size(), group.count);
    for (const std::string& name : group.names) {
      all.insert(name);
      const EnvironmentSignature* sig = environment_entry(name);
      // Has to be an ASSERT, because the lines after it dereference the pointer.
      ASSERT_NE(sig, nullptr) << name;
      EXPECT_EQ(args_of(sig->args), group.args) << name;
      EXPECT_TRUE(sig->args.is_static()) << name;
      EXPECT_TRUE(all_flags_clear(*sig)) << name;
      // The database is empty, so the answer cannot come from a document's own definitions. It is
      // a temporary that ends with this statement, so the result is compared with null and not
      // kept.
      EXPECT_NE(resolve_environment(SignatureDb(), name), nullptr) << name;
    }
  }
  EXPECT_EQ(all.size(), 256u);
  // Each of the 256 distinct names was found above, so an equal count leaves no room for an
  // environment that the groups do not list. A new environment needs its name in a group, that
  // group's count raised and both totals here raised.
  EXPECT_EQ(environment_count(), 256u);
}

TEST(CatalogueEnvironments, OtherNamesAreUnknown) {
  using namespace std::string_view_literals;
  // Near misses of a listed name: another case, one letter short, one letter more, a space inside.
  // The sv suffix matters for the name ending in a zero byte: it keeps that byte, giving a length
  // of 8 instead of 7. The bytes 0xff 0xfe 0x80 are not valid UTF-8 and must simply be unknown.
  for (std::string_view name : {""sv, "Itemize"sv, "itemiz"sv, "itemizee"sv, "item ize"sv,
                                "itemize\0"sv, "\xff\xfe\x80"sv, "groupplot"sv}) {
    EXPECT_EQ(environment_entry(name), nullptr) << name;
  }
  // The view covers the first 8 characters, "itemize*", which is a listed name. The "!" after them
  // lies outside the view and must not be read.
  EXPECT_NE(environment_entry(std::string_view("itemize*!", 8)), nullptr)
      << "the name is bounded by its length, not by a terminator";
}

TEST(CatalogueCommands, TellingRows) {
  struct Row {
    const char* name;
    std::vector<ArgSpec> args;
  };
  // The rows with empty braces ask for an entry that exists and has no arguments, which differs
  // from an unknown name. The row of algsetcblockdefx has ten arguments, the most that the full
  // test below accepts.
  const Row rows[] = {
      {"href", {kOptKeyval, kReq, kReq}},
      {"multirow", {kOptKeyval, kReq, kReq, kReq}},
      {"newfontfamily", {kReq, kOptKeyval, kReq}},
      {"setbeamertemplate", {kReq, kOptOpaque}},
      {"usepackage", {kOptKeyval, kReq}},
      {"frac", {kReq, kReq}},
      {"newtheoremstyle", std::vector<ArgSpec>(9, kReq)},
      {"algsetcblockdefx",
       {kOptOpaque, kReq, kReq, kReq, kReq, kReq, kOptOpaque, kReq, kOptOpaque, kReq}},
      {"label", {}},
      {"section", {}},
      {"newcommand", {}},
  };
  for (const Row& row : rows) {
    const CommandSignature* sig = command_entry(row.name);
    // Stops the test at an unknown name before the pointer is used.
    ASSERT_NE(sig, nullptr) << row.name;
    EXPECT_EQ(args_of(sig->args), row.args) << row.name;
    EXPECT_TRUE(all_flags_clear(*sig)) << row.name;
  }
  // Compares where the two lists begin, not what they hold, so two equal copies at different
  // addresses would fail.
  EXPECT_EQ(command_entry("frac")->args.begin(), command_entry("newglossaryentry")->args.begin())
      << "names of one shape share its static list";
  EXPECT_EQ(command_entry("Frac"), nullptr);
  EXPECT_EQ(command_entry(""), nullptr);
  // The name is "été" in UTF-8, so bytes above 0x7f reach the lookup and must give a plain miss.
  EXPECT_EQ(command_entry("\xc3\xa9t\xc3\xa9"), nullptr);
  // Only a lower bound, one for each of the eleven rows above; the exact number is checked against
  // the data file in the last test.
  EXPECT_GE(command_count(), 11u);
}

// Shapes the generator derives from the installation's definitions rather than from hand-kept
// rows, one row per rule it follows: a body that hands its arguments to another command
// (\binom to \genfrac, \AtBeginDocument to \AddToHook), `#1#{` as an optional argument before
// the groups (color.sty), \@ifnextchar and \@testopt chains, conditionals with
// `\expandafter\x\fi`, a command that runs one of its arguments (\captionof through
// \caption@teststar), definitions in other engines' branches (the longer \genfrac), key-value
// optional arguments found by what the body hands them to, \let to \gdef as a declarator
// (listings' \lst@UserCommand), and names that documents do not write left out.
TEST(CatalogueCommands, DerivedShapes) {
  // Short names that keep the rows readable. They are the same letters that the shape column of
  // known_commands.tsv uses.
  const ArgSpec R = kReq;
  const ArgSpec K = kOptKeyval;
  const ArgSpec O = kOptOpaque;
  struct Row {
    const char* name;
    std::vector<ArgSpec> args;
  };
  // An optional argument must also be of the right sort: includegraphics expects K where textcolor
  // expects O, and swapping them fails although both are optional. Order counts too, as in
  // raisebox, where the two optional arguments stand between the required ones.
  const Row rows[] = {
      {"binom", {R, R}},
      {"dbinom", {R, R}},
      {"genfrac", {R, R, R, R, R, R}},
      {"textcolor", {O, R, R}},
      {"colorbox", {O, R, R}},
      {"fcolorbox", {O, R, O, R, R}},
      {"captionof", {R, O, R}},
      {"frametitle", {O, R}},
      {"tag", {O, R}},
      {"input", {R}},
      {"phantom", {R}},
      {"AtBeginDocument", {O, R}},
      {"subfile", {R}},
      {"ifthenelse", {R, R, R}},
      {"makebox", {O, O, R}},
      {"cellcolor", {O, R}},
      {"rowcolor", {O, R, O, O}},
      {"lstinputlisting", {K, R}},
      {"lstset", {R}},
      {"includegraphics", {K, R}},
      {"raisebox", {R, O, O, R}},
      {"num", {K, R}},
      {"overline", {R}},
      {"MakeUppercase", {O, R}},
  };
  for (const Row& row : rows) {
    const CommandSignature* sig = command_entry(row.name);
    ASSERT_NE(sig, nullptr) << row.name;
    EXPECT_EQ(args_of(sig->args), row.args) << row.name;
  }
  // The switches of \newif, the commands of an environment and engine primitives.
  for (const char* name : {"ifdefinecolors", "definecolorstrue", "itemize", "enditemize",
                           "pdfstrcmp", "XeTeXversion"}) {
    // Null is required here; an entry with no arguments would fail as well. The name itemize is a
    // known environment, yet it must not answer as a command.
    EXPECT_EQ(command_entry(name), nullptr) << name;
  }
}

// The compiled-in table holds every row of the generated list with its shape, and nothing else
// answers: each name found by exactly its own spelling.
TEST(CatalogueCommands, EveryListedCommandHasItsShape) {
  // Each row holds a name and its shape, one letter for each argument, or "-" for none.
  const auto rows = quorvel::testing::data_rows("known_commands.tsv");
  ASSERT_FALSE(rows.empty());
  // Filled in a pass of its own, because the near-miss checks below must know the names of later
  // rows too.
  std::set<std::string> names;
  for (const auto& row : rows)
    names.insert(row[0]);
  for (const auto& row : rows) {
    // Must come before row[1] is read.
    ASSERT_EQ(row.size(), 2u);
    const CommandSignature* sig = command_entry(row[0]);
    ASSERT_NE(sig, nullptr) << row[0];
    std::string shape;
    // Spells the arguments as letters, so the entry of usepackage, an optional key-value list and
    // a required group, becomes "KR". An argument equal to none of the three constants becomes "?"
    // and cannot match a shape made of the known letters.
    for (const ArgSpec& a : sig->args)
      shape += a == kReq ? 'R' : a == kOptKeyval ? 'K' : a == kOptOpaque ? 'O' : '?';
    EXPECT_EQ(shape.empty() ? "-" : shape, row[1]) << row[0];
    EXPECT_LE(sig->args.size(), 10u) << row[0];
    // Near misses: another case of the first letter, one letter more.
    std::string other_case = row[0];
    // Flips the bit that separates upper from lower case in ASCII: "f" (0x66) becomes "F" (0x46).
    // A first character that is not a letter turns into some other character, which still gives a
    // different name to try.
    other_case[0] = static_cast<char>(other_case[0] ^ 0x20);
    // The altered spelling may itself be a listed command, and then finding it is correct.
    if (!names.contains(other_case)) {
      EXPECT_EQ(command_entry(other_case), nullptr) << other_case;
    }
    // Catches a lookup that accepts a listed name as a mere prefix: "frac" must not answer for
    // "fracx", unless that is listed too.
    if (!names.contains(row[0] + "x")) {
      EXPECT_EQ(command_entry(row[0] + "x"), nullptr) << row[0];
    }
  }
  // With each row found above, an equal count rules out surplus entries. It compares with the rows
  // and not with the set of names, so a row repeated in the file makes the numbers differ.
  EXPECT_EQ(command_count(), rows.size());
}

} // namespace
} // namespace quorvel::semantic::catalogue
