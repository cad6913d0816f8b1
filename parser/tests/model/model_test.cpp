/*
 * Parses short LaTeX snippets, builds the semantic model from the syntax tree, and checks what the
 * model records: labels, references, citations, glossary entries, colours and package data. Most
 * tests go through model_of, which parses and builds in one step, and then map the recorded ranges
 * back to source text with at, so that expectations read as text and not as offsets. Declarations
 * passed to model_of let a test give a command the meaning of another. Size checks use ASSERT
 * where elements are indexed afterwards, so a short result ends the test before an element is
 * read.
 */
#include "grammar/parse_support.hpp"
#include "model/model.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::semantic {
namespace {

using tree::TextRange;

// The tests take just the model out of the temporary, so the parse output is destroyed at the end
// of that statement. A model must therefore stay usable without the tree it was built from.
struct Parsed {
  parser::ParseOutput output;
  SemanticModel model;
};

Parsed model_of(std::string_view text,
                const declarations::ResolvedDeclarations& declarations = {}) {
  parser::ParseOutput output = parser::testing::parse_text(text);
  // The model has to be built while `output` is still whole. The return statement moves it away,
  // and reading syntax() after that would look at a moved-from object.
  SemanticModel model = SemanticModel::build(output.syntax(), declarations);
  return {std::move(output), std::move(model)};
}

// The text of a range of `text`.
std::string_view at(std::string_view text, TextRange range) {
  // `text` must be the same string that was parsed. A start beyond its end makes substr throw,
  // which fails the test.
  return text.substr(range.start(), range.len());
}

// Keeps source order and duplicates, so comparing the result checks the order of the records as
// well as their keys.
std::vector<std::string> keys_of(const std::vector<LabelReference>& references) {
  std::vector<std::string> out;
  for (const auto& r : references)
    out.push_back(r.key.str());
  return out;
}

TEST(SemanticModel, LabelKeyIsTrimmedAndRangesCoverCommandAndKey) {
  const std::string text = "x \\label{ fig:a } y";
  const SemanticModel model = model_of(text).model;
  ASSERT_EQ(model.labels.size(), 1u);
  EXPECT_EQ(model.labels[0].key, "fig:a");
  // Both ranges are checked because they differ: the key starts at offset 10 with length 5,
  // without the spaces around it, while the command starts at offset 2 and runs for 15 bytes up to
  // and including its closing brace.
  EXPECT_EQ(at(text, model.labels[0].key_range), "fig:a");
  EXPECT_EQ(at(text, model.labels[0].range), "\\label{ fig:a }");
  EXPECT_FALSE(model.labels[0].referenced);
}

TEST(SemanticModel, ReferencesSplitAtCommasOnlyForListCommands) {
  const std::string text = "\\cref{a, b,,c} \\ref{a,b} \\Vref{ d } \\pageref{e}";
  const SemanticModel model = model_of(text).model;
  // The list gives three keys, since the empty item between the two commas is dropped. \ref does
  // not split, so its comma stays inside the single key "a,b". With the last two commands that
  // makes six references.
  EXPECT_EQ(keys_of(model.references), (std::vector<std::string>{"a", "b", "c", "a,b", "d", "e"}));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(model.references[i].kind, ReferenceKind::Cref);
  EXPECT_EQ(at(text, model.references[1].key_range), "b");
  // Keys from one list share the range of the whole command, here seen on the third key; the key
  // range is what tells them apart.
  EXPECT_EQ(at(text, model.references[2].range), "\\cref{a, b,,c}");
  EXPECT_EQ(model.references[3].kind, ReferenceKind::Ref);
  EXPECT_EQ(model.references[4].kind, ReferenceKind::CapitalVref);
  EXPECT_EQ(model.references[5].kind, ReferenceKind::Pageref);
}

TEST(SemanticModel, CitationsGiveOneUsePerKeyAndIgnoreTheOptionalArgument) {
  const std::string text = "\\cite[p.~5]{x,y} \\parencite{ z }";
  const SemanticModel model = model_of(text).model;
  // The text in brackets adds no key, so the count is two from \cite and one from \parencite. The
  // command name is stored without its backslash.
  ASSERT_EQ(model.citations.size(), 3u);
  EXPECT_EQ(model.citations[0].key, "x");
  EXPECT_EQ(model.citations[1].key, "y");
  EXPECT_EQ(model.citations[1].command, "cite");
  EXPECT_EQ(at(text, model.citations[1].range), "\\cite[p.~5]{x,y}");
  EXPECT_EQ(at(text, model.citations[1].key_range), "y");
  EXPECT_EQ(model.citations[2].command, "parencite");
  EXPECT_FALSE(model.nocite_all);
}

TEST(SemanticModel, NociteStarCitesEverythingAndRecordsNoKey) {
  // The spaces around the star are trimmed before it is compared, so this form counts as a plain
  // star too.
  const SemanticModel star = model_of("\\nocite{ * }").model;
  EXPECT_TRUE(star.nocite_all);
  EXPECT_TRUE(star.citations.empty());

  const SemanticModel keys = model_of("\\nocite{a,b}").model;
  EXPECT_FALSE(keys.nocite_all);
  ASSERT_EQ(keys.citations.size(), 2u);
  EXPECT_EQ(keys.citations[0].command, "nocite");
  EXPECT_EQ(keys.citations[1].key, "b");
}

TEST(SemanticModel, KeyCommandsWithoutAPlainGroupRecordNothing) {
  // The inputs cover several ways to have no usable key: a control sequence or a parameter inside
  // the group, no group at all, an empty group, and a group holding just a space, which trims to
  // nothing.
  for (const char* text : {"\\label{\\foo}", "\\label", "\\label{}", "\\ref{#1}", "\\cite{a\\b}",
                           "\\definecolor", "\\newacronym{ }{x}{y}"}) {
    const SemanticModel model = model_of(text).model;
    EXPECT_TRUE(model.labels.empty() && model.references.empty() && model.citations.empty() &&
                model.color_definitions.empty() && model.glossary_entries.empty())
        << text;
  }
}

TEST(SemanticModel, GlossaryEntriesAndColours) {
  const std::string text =
      "\\newacronym{ml}{ML}{machine learning}\n"
      "\\newglossaryentry{tree}{name=tree}\n"
      "\\newabbreviation{a,b}{AB}{x}\n"
      "\\colorlet{accent}{red}\\definecolor{my}{rgb}{1,0,0}\\providecolor{p}{gray}{0}";
  const SemanticModel model = model_of(text).model;
  ASSERT_EQ(model.glossary_entries.size(), 3u);
  EXPECT_EQ(model.glossary_entries[0].key, "ml");
  EXPECT_EQ(model.glossary_entries[0].kind, GlossaryEntryKind::Acronym);
  // The range ends after the group that holds the key. The later arguments, here the short and the
  // long form, are left out.
  EXPECT_EQ(at(text, model.glossary_entries[0].range), "\\newacronym{ml}");
  EXPECT_EQ(model.glossary_entries[1].kind, GlossaryEntryKind::Entry);
  EXPECT_EQ(model.glossary_entries[2].key, "a,b"); // one key, not split
  EXPECT_EQ(model.glossary_entries[2].kind, GlossaryEntryKind::Abbreviation);
  ASSERT_EQ(model.color_definitions.size(), 3u);
  EXPECT_EQ(model.color_definitions[0].key, "accent");
  EXPECT_EQ(model.color_definitions[0].kind, ColorDefinitionKind::Colorlet);
  EXPECT_EQ(model.color_definitions[1].kind, ColorDefinitionKind::Definecolor);
  // As with glossary entries, the colour model and its values lie outside the range.
  EXPECT_EQ(at(text, model.color_definitions[1].range), "\\definecolor{my}");
  EXPECT_EQ(model.color_definitions[2].kind, ColorDefinitionKind::Providecolor);
}

TEST(SemanticModel, LikeAliasesCountAsTheirTarget) {
  declarations::ResolvedDeclarations declarations;
  // Both the alias and its target are written without a backslash.
  declarations.like_targets.emplace("myref", "ref");
  declarations.like_targets.emplace("mycite", "citep");
  declarations.like_targets.emplace("unused", "cref");
  const std::string text = "\\myref{sec} \\ref{x} \\mycite{k1, k2}";
  const SemanticModel model = model_of(text, declarations).model;
  ASSERT_EQ(model.references.size(), 2u);
  // The kind comes from the target "ref", while the two ranges still point at the alias as it
  // stands in the source.
  EXPECT_EQ(model.references[0].kind, ReferenceKind::Ref);
  EXPECT_EQ(at(text, model.references[0].range), "\\myref{sec}");
  EXPECT_EQ(at(text, model.references[0].key_range), "sec");
  ASSERT_EQ(model.citations.size(), 2u);
  EXPECT_EQ(model.citations[0].command, "mycite"); // as written, not the target
  // Just the aliases met in the text are collected; "unused" is declared but absent here. Being a
  // set, it compares equal whatever order the aliases were used in.
  EXPECT_EQ(model.alias_commands, (std::set<CompactString, declarations::NameLess>{
                                      CompactString("mycite"), CompactString("myref")}));
  EXPECT_TRUE(model.is_semantic_command("myref"));
  EXPECT_FALSE(model.is_semantic_command("unused")); // declared but not used

  // Without the declaration the same command records nothing.
  const SemanticModel plain = model_of(text).model;
  // The one reference left is the ordinary \ref{x}.
  EXPECT_EQ(plain.references.size(), 1u);
  EXPECT_TRUE(plain.citations.empty());
  EXPECT_TRUE(plain.alias_commands.empty());
}

TEST(SemanticModel, LikeRedirectsOnlyReferencesAndCitations) {
  // A label command declared like a reference still defines a label by its own name.
  declarations::ResolvedDeclarations declarations;
  declarations.like_targets.emplace("label", "ref");
  const SemanticModel model = model_of("\\label{a}", declarations).model;
  EXPECT_EQ(model.labels.size(), 1u);
  EXPECT_TRUE(model.references.empty());
}

TEST(SemanticModel, EnvironmentLabelOptions) {
  // One option string and what it should yield. The three expected texts are null together when no
  // label is expected.
  struct Case {
    const char* option;
    const char* key; // nullptr: no label
    const char* key_text;
    const char* range_text;
  };
  // The last label entry decides, even when its value is empty or missing: "label=intro, label="
  // gives no label and does not fall back to intro. Braces hide commas and nested keys, text after
  // a closing brace spoils the value, and "labels" is a different key. Outer spaces are trimmed
  // but inner ones stay, so " label = a b " gives the key "a b" and a range without the spaces at
  // either end.
  const Case cases[] = {
      {"[language=C, label=intro]", "intro", "intro", "label=intro"},
      {"[label={intro}]", "intro", "intro", "label={intro}"},
      {"[label={ in tro }]", "in tro", "in tro", "label={ in tro }"},
      {"[ label = a b ,x=1]", "a b", "a b", "label = a b"},
      {"[label=#1]", nullptr, nullptr, nullptr},
      {"[label=intro, label=]", nullptr, nullptr, nullptr},
      {"[label=intro, label]", nullptr, nullptr, nullptr},
      {"[label=a, label=b]", "b", "b", "label=b"},
      {"[caption={a, label=x}]", nullptr, nullptr, nullptr},
      {"[label={}]", nullptr, nullptr, nullptr},
      {"[label={a}b]", nullptr, nullptr, nullptr},
      {"[labels=a]", nullptr, nullptr, nullptr},
      {"[label=a%\n]", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string("\\begin{lstlisting}") + c.option + "\ncode\n\\end{lstlisting}";
    const SemanticModel model = model_of(text).model;
    // Leaves before the comparisons below, which would otherwise build strings from null pointers.
    if (!c.key) {
      EXPECT_TRUE(model.labels.empty()) << c.option;
      continue;
    }
    ASSERT_EQ(model.labels.size(), 1u) << c.option;
    EXPECT_EQ(model.labels[0].key, c.key) << c.option;
    EXPECT_EQ(at(text, model.labels[0].key_range), c.key_text) << c.option;
    EXPECT_EQ(at(text, model.labels[0].range), c.range_text) << c.option;
  }
  // A bracket group followed by a group is an OPTIONAL node of the BEGIN; it counts the same.
  const std::string frame = "\\begin{frame}[fragile, label={f:1}]{Title}x\\end{frame}";
  // Here the option is followed by a title group, and the braces around f:1 belong to the range
  // but not to the key.
  const SemanticModel framed = model_of(frame).model;
  ASSERT_EQ(framed.labels.size(), 1u);
  EXPECT_EQ(framed.labels[0].key, "f:1");
  EXPECT_EQ(at(frame, framed.labels[0].range), "label={f:1}");
  // Only environments whose signature has the label key read the option.
  EXPECT_TRUE(model_of("\\begin{itemize}[label=x]\\item a\\end{itemize}").model.labels.empty());
}

TEST(SemanticModel, ReferencesResolveAgainstLabelsOfTheDocument) {
  const SemanticModel model =
      model_of(
          "\\label{a}\\label{b}\\ref{a}\\cref{a,c}\\begin{lstlisting}[label=d]\n\\end{lstlisting}"
          "\\ref{d}")
          .model;
  // The third label comes from the environment option, so it shows that such labels take part in
  // resolution just like those from \label.
  ASSERT_EQ(model.labels.size(), 3u);
  EXPECT_TRUE(model.labels[0].referenced);
  EXPECT_FALSE(model.labels[1].referenced);
  EXPECT_TRUE(model.labels[2].referenced);
  // \cref{a,c} gives two references that resolve separately: a is defined, c is not. Label b is
  // never referred to and stays unreferenced.
  ASSERT_EQ(model.references.size(), 4u);
  EXPECT_TRUE(model.references[0].resolved);
  EXPECT_TRUE(model.references[1].resolved);
  EXPECT_FALSE(model.references[2].resolved);
  EXPECT_TRUE(model.references[3].resolved);
}

TEST(SemanticModel, PackageMetadataTakesTheFirstProvidesAndNeedsFormat) {
  const std::string text = "\\NeedsTeXFormat{LaTeX2e}[2020/10/01]\n"
                           "\\NeedsTeXFormat{plain}\n"
                           "\\ProvidesPackage{\\foo}\n"
                           "\\ProvidesPackage{first}[2024/01/01 v1 First]\n"
                           "\\ProvidesClass{second}\n"
                           "\\DeclareOption{draft}{}\\DeclareOption*{}\n";
  // The first \ProvidesPackage has a control sequence as its name and yields nothing, so the
  // search goes on to "first" and then ignores the class that follows. For the format, the first
  // line already succeeds and "plain" is ignored.
  const SemanticModel model = model_of(text).model;
  ASSERT_TRUE(model.package_info);
  EXPECT_EQ(model.package_info->name, "first"); // the first that yields metadata
  ASSERT_TRUE(model.format_requirement);
  EXPECT_EQ(model.format_requirement->format, "LaTeX2e");
  ASSERT_EQ(model.declared_options.size(), 2u);
  EXPECT_EQ(model.declared_options[0].name, CompactString("draft"));
  // The starred form is recorded in its place in the list, but with an empty name.
  EXPECT_FALSE(model.declared_options[1].name);
}

TEST(SemanticModel, EmptyDocumentGivesAnEmptyModel) {
  const SemanticModel model = model_of("").model;
  // Comparing whole models catches a stray entry in a field that no other line here looks at.
  EXPECT_EQ(model, SemanticModel{});
  // The parse output is a temporary that lives until the end of the full expression, long enough
  // for the label count to be read.
  EXPECT_EQ(SemanticModel::build_default(parser::testing::parse_text("\\label{a}").syntax())
                .labels.size(),
            1u);
}

TEST(SemanticModel, IsSemanticCommand) {
  // A model that was never built has no aliases, so the answers rest on the fixed command names
  // alone.
  const SemanticModel model;
  for (const char* yes : {"gls", "tag", "colorlet", "cite", "label"})
    EXPECT_TRUE(model.is_semantic_command(yes)) << yes;
  for (const char* no : {"textbf", "section", ""})
    EXPECT_FALSE(model.is_semantic_command(no)) << no;
}

TEST(SemanticModel, EveryTrackedNameIsRecognised) {
  // The builder rules out most commands by a quick test of their names; every name that it
  // records must pass that test.
  const char* citing[] = {
      "cite",           "Cite",           "citep",        "Citep",        "citet",
      "Citet",          "citealt",        "Citealt",      "citealp",      "Citealp",
      "citenum",        "citeurl",        "citeyear",     "footcite",     "Footcite",
      "textcite",       "Textcite",       "autocite",     "Autocite",     "fullcite",
      "citedate",       "notecite",       "Notecite",     "citename",     "citelist",
      "parencite",      "Parencite",      "smartcite",    "Smartcite",    "supercite",
      "citetitle",      "Citetitle",      "pnotecite",    "Pnotecite",    "fnotecite",
      "Fnotecite",      "citefield",      "citeauthor",   "Citeauthor",   "citetalias",
      "citepalias",     "citeyearpar",    "footcitetext", "Footcitetext", "footfullcite",
      "citefullauthor", "Citefullauthor", "nocite"};
  for (const char* name : citing) {
    // Each name gets a document of its own, so a name that is missed cannot be hidden by the
    // others, and the failure message tells which one it was.
    const SemanticModel model = model_of(std::string("\\") + name + "{k}").model;
    EXPECT_EQ(model.citations.size(), 1u) << name;
  }
  for (const char* name : {"ref", "pageref", "eqref", "autoref", "nameref", "cref", "Cref", "vref",
                           "Vref", "cpageref"})
    EXPECT_EQ(model_of(std::string("\\") + name + "{k}").model.references.size(), 1u) << name;
  for (const char* name : {"newglossaryentry", "longnewglossaryentry", "provideglossaryentry",
                           "longprovideglossaryentry", "newacronym", "newabbreviation"})
    EXPECT_EQ(model_of(std::string("\\") + name + "{k}").model.glossary_entries.size(), 1u) << name;
  for (const char* name : {"ProvidesPackage", "ProvidesClass", "ProvidesFile",
                           "ProvidesExplPackage", "ProvidesExplClass", "ProvidesExplFile"})
    EXPECT_TRUE(model_of(std::string("\\") + name + "{k}").model.package_info) << name;
}

} // namespace
} // namespace quorvel::semantic
