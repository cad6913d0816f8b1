// What a configuration file decodes into, and the operations on the decoded record.
#include "config/load.hpp"
#include "config/nesting_guard.hpp"
#include "config/toml_decode.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <variant>

namespace quorvel::config {
namespace {

using Strings = std::vector<std::string>;

// QUORVEL_FIXTURES_DIR is a macro the build has to define as a string; the path is only put
// together here, so a misspelled name shows up later as a failed read.
std::filesystem::path fixture(std::string_view name) {
  return std::filesystem::path(QUORVEL_FIXTURES_DIR) / "config" / name;
}

// Reports a failed read through ADD_FAILURE, because the ASSERT macros return without a value and
// so cannot be used in a function that returns one. The test then goes on with a default Config,
// so after one failed read the caller's own expectations may fail as well; the message naming the
// fixture is the one to look at first.
Config read_fixture(std::string_view name) {
  auto result = read_config_file(fixture(name));
  if (!result) ADD_FAILURE() << name << ": " << result.error().message();
  return result ? std::move(*result) : Config{};
}

TEST(Decode, EmptyFileIsTheDefault) {
  for (const char* name : {"empty.toml", "comments_only.toml"}) {
    const Config config = read_fixture(name);
    EXPECT_EQ(config, Config{}) << name;
  }
  // Comparing with Config{} above would still hold if a default changed on both sides, so the
  // defaults are pinned here as literals.
  const Config defaults;
  EXPECT_EQ(defaults.format.line_width, 80u);
  EXPECT_EQ(defaults.format.indent_width, 2u);
  EXPECT_EQ(defaults.format.item_indent, formatter::ItemIndent::Hang);
  // These three settings can be unset, which differs from holding a value. layout_options() turns
  // unset into Reflow, Auto and Auto, as the LayoutOptions test shows.
  EXPECT_FALSE(defaults.format.wrap);
  EXPECT_FALSE(defaults.format.math_wrap);
  EXPECT_FALSE(defaults.format.line_ending);
  // The argument carries further patterns from the caller. With none, and with neither `exclude`
  // nor `extend-exclude` set, what remains is the built-in set.
  EXPECT_EQ(defaults.exclude_patterns({}), Strings{".git/"});
}

TEST(Decode, EveryKey) {
  const Config c = read_fixture("full.toml");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments; a
  // list of one element needs none.
  EXPECT_EQ(c.exclude, (Strings{"out/", "*.aux"}));
  EXPECT_EQ(c.extend_exclude, Strings{"build/"});

  EXPECT_EQ(c.format.line_width, 100u);
  EXPECT_EQ(c.format.indent_width, 4u);
  EXPECT_EQ(c.format.item_indent, formatter::ItemIndent::Indent);
  EXPECT_EQ(c.format.wrap, formatter::WrapMode::Sentence);
  EXPECT_EQ(c.format.math_wrap, formatter::MathWrap::SingleLine);
  EXPECT_EQ(c.format.line_ending, formatter::LineEnding::Crlf);
  EXPECT_EQ(c.format.lang, "de-CH");
  // Built outside the macro because of its commas. A std::map is ordered by key, so the order of
  // the languages in the file has no effect on the comparison.
  const std::map<std::string, Strings> abbreviations{{"de", {"z.B.", "bzw."}},
                                                     {"default", {"e.g.", "i.e."}}};
  EXPECT_EQ(c.format.no_break_abbreviations, abbreviations);

  EXPECT_EQ(c.lint.select, Strings{"dash-length"});
  EXPECT_EQ(c.lint.ignore, Strings{"todo"});

  // Paths come out relative, as they are expected here, and are not joined to the directory the
  // configuration file lies in.
  EXPECT_EQ(c.build.aux_dir, std::filesystem::path("out/aux"));
  EXPECT_EQ(c.build.pdf_dir, std::filesystem::path("out"));
  EXPECT_EQ(c.build.pdf_filename, "thesis.pdf");
  EXPECT_EQ(c.build.root, std::filesystem::path("src/main.tex"));

  // The sizes are asserted before the lookups: at() throws for a missing key, and the count also
  // catches an entry that should not be there.
  ASSERT_EQ(c.commands.size(), 1u);
  EXPECT_EQ(c.commands.at(tree::CompactString("myref")).like, tree::CompactString("ref"));
  ASSERT_EQ(c.environments.size(), 2u);
  const auto& equation = c.environments.at(tree::CompactString("equation"));
  // One leading backslash is dropped: \beq and beq name the same delimiter.
  EXPECT_EQ(equation.begin, std::vector<tree::CompactString>{"beq"});
  EXPECT_EQ(equation.end, std::vector<tree::CompactString>{"eeq"});
  // An environment can be declared by its delimiters alone, as here, or by `like` alone, as the
  // next one is expected to be.
  EXPECT_FALSE(equation.like);
  EXPECT_EQ(c.environments.at(tree::CompactString("proofsketch")).like,
            tree::CompactString("proof"));
}

TEST(Decode, WidthBoundsPass) {
  // One key sits at each end of the range 1 to 1000, so both ends are inclusive. The values just
  // outside, 0 and 1001, are refused in messages_test.cpp.
  const Config c = read_fixture("width_bounds.toml");
  EXPECT_EQ(c.format.line_width, 1000u);
  EXPECT_EQ(c.format.indent_width, 1u);
}

// An enumeration can be given as a string or as a table, and both forms end in the same
// enumerator. Other types are refused with "wanted string or table".
TEST(Decode, EnumerationInTableForm) {
  EXPECT_EQ(read_fixture("wrap_table_form.toml").format.wrap, formatter::WrapMode::Semantic);
}

// The nesting limit counts dots, so it has to tell the dots that separate keys from those in
// quoted text or comments. Both abbreviation lists must come through.
TEST(Decode, DotsInStringsAndCommentsDoNotCountAsNesting) {
  const Config c = read_fixture("dots_in_strings.toml");
  EXPECT_EQ(c.format.no_break_abbreviations.size(), 2u);
}

// A key of a hundred thousand parts would overflow the reader's stack; it is refused first.
TEST(Decode, DeeplyNestedKeysAreRefusedWithoutCrashing) {
  // Each round adds one part and one dot, so the prefix holds 100000 dots in 200000 characters.
  std::string dotted;
  for (int i = 0; i < 100000; ++i)
    dotted += "a.";
  // The same long path is tried as a key at the root, as a table header and as a key below a
  // header. The first dot lies at offset 1, 2 and 10 respectively, which is why the expected
  // offset is worked out from the text.
  for (const std::string& text :
       {dotted + "b = 1\n", "[" + dotted + "b]\n", "[format]\n" + dotted + "b = 1\n"}) {
    const auto result = decode_config(text);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message,
              "nesting too deep: a table path may have at most 1000 dotted keys");
    // Dots stand two characters apart in "a.a.", so with a limit of k the first dot over it is the
    // one after k others, at first dot + 2k. For the plain key, whose first dot is at 1, that is 1
    // + 2k.
    EXPECT_EQ(result.error().offset, text.find('.') + 2 * kMaxKeyPathDots);
  }
  // A header's dots count toward the keys below it.
  std::string header = "[a";
  // Header and key hold 600 dots each. Neither comes near the thousand named in the message above,
  // but together they make 1200, so the refusal shows that the counts are added.
  for (int i = 0; i < 600; ++i)
    header += ".a";
  std::string key = "b";
  for (int i = 0; i < 600; ++i)
    key += ".b";
  EXPECT_FALSE(decode_config(header + "]\n" + key + " = 1\n").has_value());
  // Up to the limit the reader runs and reports what it finds.
  std::string deepest = "x";
  // Exactly the permitted number of dots, giving one part more than there are dots.
  for (std::size_t i = 0; i < kMaxKeyPathDots; ++i)
    deepest += ".x";
  const auto result = decode_config(deepest + " = 1\n");
  ASSERT_FALSE(result.has_value());
  // Offset 0 is the leading `x`. The complaint is about an unknown field and not about nesting,
  // which shows that the path passed the limit and reached decoding.
  EXPECT_EQ(result.error().offset, 0u);
  // rfind with position 0 can match only at the start, so this is a prefix test. The list of
  // expected names that follows in the message is checked in messages_test.cpp.
  EXPECT_EQ(result.error().message.rfind("unknown field `x`", 0), 0u) << result.error().message;
}

// Inputs that break the TOML reader's internal assumptions are syntax errors, never an abort or
// undefined behaviour (the sanitizer build runs these).
TEST(Decode, ReaderHazardsAreSyntaxErrors) {
  // The inputs are a header without a name, control characters in a header, a carriage return
  // inside a header, a bare key outside ASCII, and text outside ASCII after a complete value.
  for (const std::string_view text : {"[=u", "[\x7f\x7f]\n", "[ \ra]\n", "\xC3\xA9 = 1\n",
                                      "[format]\nlang = \"de\" \xC3\xA9\n"}) {
    const auto result = decode_config(text);
    ASSERT_FALSE(result.has_value()) << text;
    // The offset is optional in the error type, and a syntax error must carry one, since line and
    // column are reported to the user.
    EXPECT_TRUE(result.error().offset.has_value()) << text;
  }
  // A line-ending backslash before a non-ASCII character is valid and trims the line break.
  const auto result = decode_config("[format]\nlang = \"\"\"x\\\n\xC3\xA9\"\"\"\n");
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_EQ(result->format.lang, "x\xC3\xA9");
}

TEST(ExcludePatterns, ExcludeReplacesTheBuiltInSet) {
  Config c;
  // `exclude` is still unset here, so the built-in ".git/" stays and `extend-exclude` is added
  // after it.
  c.extend_exclude = {"build/"};
  EXPECT_EQ(c.exclude_patterns({}), (Strings{".git/", "build/"}));
  // The caller's patterns come last, and repeats are kept: "a/" passed twice appears twice.
  EXPECT_EQ(c.exclude_patterns({"a/", "a/"}), (Strings{".git/", "build/", "a/", "a/"}));
  // An empty list is not the same as an unset one: it replaces the built-in set with nothing, so
  // ".git/" is gone while "build/" stays.
  c.exclude = Strings{};
  EXPECT_EQ(c.exclude_patterns({}), Strings{"build/"});
  c.exclude = Strings{"x/", "y/"};
  EXPECT_EQ(c.exclude_patterns({"z/"}), (Strings{"x/", "y/", "build/", "z/"}));
}

TEST(LayoutOptions, FromFormatConfig) {
  FormatConfig f;
  f.item_indent = formatter::ItemIndent::Indent;
  f.line_width = 72;
  f.indent_width = 4;
  formatter::LayoutOptions o = f.layout_options();
  EXPECT_EQ(o.line_width, 72u);
  EXPECT_EQ(o.indent_width, 4u);
  // `wrap`, `math-wrap` and `line-ending` have not been set on `f`, so these three lines check the
  // fallbacks.
  EXPECT_EQ(o.wrap, formatter::WrapMode::Reflow);
  EXPECT_EQ(o.math_wrap, formatter::MathWrap::Auto);
  EXPECT_EQ(o.line_ending, formatter::LineEnding::Auto);
  EXPECT_EQ(o.item_indent, formatter::ItemIndent::Indent);

  // The configured wrap mode is left to the drivers; the other modes carry over.
  f.wrap = formatter::WrapMode::Preserve;
  f.math_wrap = formatter::MathWrap::Break;
  f.line_ending = formatter::LineEnding::Native;
  // The options are a separate value, so changes made to `f` show up only after another call.
  o = f.layout_options();
  EXPECT_EQ(o.wrap, formatter::WrapMode::Reflow);
  EXPECT_EQ(o.math_wrap, formatter::MathWrap::Break);
  EXPECT_EQ(o.line_ending, formatter::LineEnding::Native);
}

TEST(ValidateWidths, LineWidthFirstAndWithoutPath) {
  FormatConfig f;
  EXPECT_TRUE(f.validate_widths(std::nullopt).has_value());
  f.line_width = 0;
  // Both widths are now out of range, so the result tells which check comes first; just one of the
  // two is reported.
  f.indent_width = 5000;
  const auto result = f.validate_widths(std::nullopt);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message(), "invalid `line-width`: must be between 1 and 1000, got 0");
  // With the line width valid, at its upper end, the indent width is reached. The path given to
  // the call becomes the prefix of the message.
  f.line_width = 1000;
  EXPECT_EQ(f.validate_widths(std::filesystem::path("q.toml")).error().message(),
            "q.toml: invalid `indent-width`: must be between 1 and 1000, got 5000");
}

TEST(Declarations, ResolvedWhenValidEmptyOtherwise) {
  const Config c = read_fixture("full.toml");
  const DeclarationTables tables = c.declaration_tables();
  EXPECT_EQ(tables.commands, c.commands);
  EXPECT_EQ(tables.environments, c.environments);
  const declarations::ResolvedDeclarations resolved = c.resolved_declarations();
  // The fixture uses `like` twice, for the command `myref` and the environment `proofsketch`, yet
  // one entry is expected here.
  EXPECT_EQ(resolved.like_targets.size(), 1u);
  // The lookup goes from delimiter to environment: `beq` leads back to `equation`, again without
  // its backslash.
  EXPECT_EQ(resolved.signatures.begin_delimiter("beq"), "equation");

  Config invalid;
  // A command without `like` declares nothing and would be refused when read from a file. Filling
  // the Config directly gets past that check, and resolving then gives empty tables instead of an
  // error.
  invalid.commands.emplace("myref", declarations::CommandDecl{});
  const declarations::ResolvedDeclarations empty = invalid.resolved_declarations();
  EXPECT_TRUE(empty.like_targets.empty());
  EXPECT_TRUE(empty.signatures.environments().empty());
  EXPECT_TRUE(empty.signatures.begin_delimiters().empty());
}

TEST(ConfigErrorMessage, FormsWithAndWithoutPath) {
  // The error is made by hand, so the wording can be tested without a file. "commands.x" is the
  // location that is put in backquotes at the start of the message.
  const declarations::LocatedDeclarationError declaration{
      declarations::DeclarationError{
          declarations::DeclarationError::Kind::CommandDeclaresNothing, {}, {}},
      "commands.x"};
  const std::string declaration_text =
      "`commands.x`: declares nothing; add `like` naming a reference or citation command";
  struct Case {
    ConfigError error;
    std::string message;
  };
  const Case cases[] = {
      {{ConfigError::Invalid{std::nullopt, "line-width", "m"}}, "invalid `line-width`: m"},
      {{ConfigError::Invalid{std::filesystem::path("a.toml"), "root", "m"}},
       "a.toml: invalid `root`: m"},
      {{ConfigError::Declarations{declaration, std::nullopt}}, declaration_text},
      {{ConfigError::Declarations{declaration, std::filesystem::path("b.toml")}},
       "b.toml: " + declaration_text},
      {{ConfigError::Parse{"c.toml", 3, 14, "bad"}}, "c.toml:3:14: bad"},
      {{ConfigError::Read{"d.toml", "Permission denied"}},
       "failed to read d.toml: Permission denied"},
      // Paths that are not UTF-8 are shown with replacement characters.
      {{ConfigError::Read{"caf\xE9/q.toml", "x"}}, "failed to read caf\uFFFD/q.toml: x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.error.message(), c.message);
  // Formatting an error with fmt has to give the same text as message(), so callers may use
  // either.
  EXPECT_EQ(fmt::format("{}", cases[0].error), cases[0].message);
}

} // namespace
} // namespace quorvel::config
