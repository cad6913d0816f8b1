/*
 * Checks ParseDeclarations, the set of declarations the parser consults, from an empty object up
 * to a merged one. The first tests ask for environment properties: an entry in the object's own
 * maps answers first, and the built-in signatures answer for names it doesn't hold. Later tests
 * pour a ResolvedDeclarations into it through extend_from and then alter one field at a time to
 * prove that equality sees it. The sample signatures are copied from the built-in database, so the
 * expected answers follow from what a well-known environment such as center or verbatim is.
 */
#include "declarations/parse_declarations.hpp"

#include <gtest/gtest.h>

namespace quorvel::declarations {
namespace {

using semantic::ArgDomain;
using semantic::ArgSpec;
using semantic::ContentKind;
using semantic::SignatureDb;
using tree::CompactString;

// Returns a copy, so a test can install the signature under another name. The lookup result is
// dereferenced unchecked: pass only names the built-in database itself holds, not one such as
// wrapfigure that only the known-name table has.
EnvironmentSignature builtin_environment(std::string_view name) {
  return *SignatureDb::builtin().environment(name);
}

TEST(ParseDeclarationsQueries, BuiltinAnswers) {
  const ParseDeclarations none;
  struct Case {
    const char* name;
    bool block, math, statement, verbatim;
  };
  // The columns are independent: equation is both block and math, tikzpicture both block and
  // statement. Names are matched with case, so "Equation" gets false in all four columns, just
  // like an unknown name.
  const Case cases[] = {
      {"itemize", true, false, false, false},  // list
      {"equation", true, true, false, false},  // math
      {"figure", true, false, false, false},   // block
      {"document", true, false, false, false}, // noIndent
      {"tikzpicture", true, false, true, false},
      {"verbatim", true, false, false, true},
      {"lstlisting", true, false, false, true},
      {"macro", true, false, false, false},
      {"nosuchenvironment", false, false, false, false},
      {"wrapfigure", false, false, false, false}, // only the known-name table has it
      {"Equation", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(none.is_block_environment(c.name), c.block) << c.name;
    EXPECT_EQ(none.is_math_environment(c.name), c.math) << c.name;
    EXPECT_EQ(none.is_statement_environment(c.name), c.statement) << c.name;
    EXPECT_EQ(none.is_verbatim_environment(c.name), c.verbatim) << c.name;
  }
}

TEST(ParseDeclarationsQueries, ConfigurationEnvironmentIsConsultedFirst) {
  ParseDeclarations decls;
  // Giving equation the signature of center makes the source of the answer visible: the built-in
  // entry would say math, this one says block but not math.
  decls.environments.emplace(CompactString("equation"), builtin_environment("center"));
  decls.environments.emplace(CompactString("myverb"), builtin_environment("center"));
  decls.environments.emplace(CompactString("mycode"), builtin_environment("verbatim"));
  // myverb now stands in both maps and docverb only in verbatim_environments, which separates the
  // two steps of the lookup: environments is asked first, and the verbatim map counts only for
  // names missing there.
  decls.verbatim_environments.emplace(CompactString("myverb"), std::vector<ArgSpec>{});
  decls.verbatim_environments.emplace(CompactString("docverb"), std::vector<ArgSpec>{});

  EXPECT_FALSE(decls.is_math_environment("equation"));
  EXPECT_TRUE(decls.is_block_environment("equation"));
  EXPECT_FALSE(decls.is_verbatim_environment("myverb"))
      << "declared like center: the configuration's entry wins over the document's";
  EXPECT_TRUE(decls.is_verbatim_environment("mycode")) << "like verbatim";
  EXPECT_TRUE(decls.is_verbatim_environment("docverb")) << "document verbatim environment";
  // An entry in verbatim_environments carries an argument list and no signature, so it makes the
  // name verbatim without making it a block.
  EXPECT_FALSE(decls.is_block_environment("docverb"));
}

TEST(ParseDeclarationsQueries, DelimiterLookups) {
  ParseDeclarations decls;
  EXPECT_EQ(decls.begin_delimiter_environment("beq"), std::nullopt);
  decls.begin_delimiters.emplace(CompactString("beq"), CompactString("equation"));
  decls.end_delimiters.emplace(CompactString("eeq"), CompactString("equation"));
  EXPECT_EQ(decls.begin_delimiter_environment("beq"), "equation");
  EXPECT_EQ(decls.end_delimiter_environment("eeq"), "equation");
  // Begin and end delimiters live in separate maps, so a name registered for one side must stay
  // unknown on the other. Keys are written without the backslash.
  EXPECT_EQ(decls.begin_delimiter_environment("eeq"), std::nullopt);
  EXPECT_EQ(decls.end_delimiter_environment("beq"), std::nullopt);
}

TEST(ParseDeclarationsExtend, ConfigurationEntriesReplaceDocumentOnes) {
  ResolvedDeclarations config;
  config.signatures.declare_environment(CompactString("mybox"), builtin_environment("verbatim"));
  config.signatures.insert_begin_delimiter(CompactString("beq"), CompactString("equation"));
  config.signatures.insert_end_delimiter(CompactString("eeq"), CompactString("equation"));
  // ParseDeclarations has no place for an ordinary command or for like_targets. These two entries
  // are here to show that extend_from leaves the verbatim containers untouched by them.
  config.signatures.insert_command(CompactString("mycite"),
                                   *SignatureDb::builtin().command("cite"));
  config.like_targets.emplace(CompactString("mycite"), CompactString("cite"));

  ParseDeclarations decls;
  // beq collides with the configuration and must change from align to equation; bal has no
  // counterpart there and must survive the merge.
  decls.begin_delimiters.emplace(CompactString("beq"), CompactString("align"));
  decls.begin_delimiters.emplace(CompactString("bal"), CompactString("align"));
  decls.environments.emplace(CompactString("mybox"), builtin_environment("center"));
  decls.verbatim_commands.emplace(CompactString("myverb"), std::vector<ArgSpec>{});
  decls.extend_from(config);

  EXPECT_EQ(decls.begin_delimiter_environment("beq"), "equation");
  EXPECT_EQ(decls.begin_delimiter_environment("bal"), "align");
  EXPECT_EQ(decls.end_delimiter_environment("eeq"), "equation");
  EXPECT_TRUE(decls.is_verbatim_environment("mybox"));
  // Still one entry: the colliding mybox was overwritten in place, and center's signature gave way
  // to the verbatim one checked above.
  EXPECT_EQ(decls.environments.size(), 1u);
  EXPECT_EQ(decls.verbatim_commands.size(), 1u);
  EXPECT_TRUE(decls.redefined_verbatim_commands.empty());
  EXPECT_TRUE(decls.verbatim_environments.empty()) << "commands are not parse declarations";

  ParseDeclarations again;
  again.extend_from(ResolvedDeclarations{});
  EXPECT_EQ(again, ParseDeclarations{});
}

// Each variant below starts from a fresh sample and changes one thing, so a failing check points
// at the field that the comparison leaves out.
TEST(ParseDeclarationsEquality, FieldWise) {
  // Fills all six containers with exactly one entry. That is why the variants may use begin()
  // without searching; a second entry would make it unclear which one they change.
  auto sample = [] {
    ParseDeclarations d;
    d.verbatim_commands.emplace(CompactString("myverb"),
                                std::vector<ArgSpec>{ArgSpec::opt(), ArgSpec::req()});
    d.verbatim_environments.emplace(CompactString("code"), std::vector<ArgSpec>{});
    d.redefined_verbatim_commands.insert(CompactString("url"));
    d.begin_delimiters.emplace(CompactString("beq"), CompactString("equation"));
    d.end_delimiters.emplace(CompactString("eeq"), CompactString("equation"));
    d.environments.emplace(CompactString("mybox"), builtin_environment("figure"));
    return d;
  };
  EXPECT_EQ(sample(), sample());
  EXPECT_EQ(ParseDeclarations{}, ParseDeclarations{});

  ParseDeclarations arg_domain = sample();
  // Index 1 is the mandatory argument of myverb, and index 0, changed in the next variant, the
  // optional one.
  arg_domain.verbatim_commands.begin()->second[1].domain = ArgDomain::Math;
  EXPECT_NE(arg_domain, sample()) << "one ArgSpec field differs";

  ParseDeclarations arg_required = sample();
  arg_required.verbatim_commands.begin()->second[0].required = true;
  EXPECT_NE(arg_required, sample());

  ParseDeclarations outline = sample();
  // This works only because figure has an outline value in the built-in database. With a signature
  // that has none, reset() would change nothing and the check would fail.
  outline.environments.begin()->second.outline.reset();
  EXPECT_NE(outline, sample()) << "the outline byte counts";

  ParseDeclarations delimiter = sample();
  delimiter.end_delimiters.begin()->second = CompactString("align");
  EXPECT_NE(delimiter, sample());

  ParseDeclarations redefined = sample();
  redefined.redefined_verbatim_commands.insert(CompactString("path"));
  EXPECT_NE(redefined, sample());
}

} // namespace
} // namespace quorvel::declarations
