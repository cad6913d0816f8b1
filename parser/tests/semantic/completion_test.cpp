/*
 * Checks the name lists and small data tables behind completion, along with the package catalogue
 * that describes the listed names. The generated lists are tested twice over: the raw text for its
 * layout, and the parsed names for order, uniqueness and agreement with the catalogue. The
 * remaining tests pin known values and feed short JSON texts to the loaders, to fix what they
 * accept and which errors they report.
 */
#include "data/embedded.hpp"
#include "semantic/completion.hpp"
#include "semantic/packages.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::semantic::completion {
namespace {

using namespace std::string_view_literals;

TEST(NameLists, ReadNameListDropsCommentsBlankLinesAndTheSeparator) {
  const std::string_view text = "# a\n# b\n# c\nfoo\r\n\nbar\n---\n#x\nbaz\r\n qux \n";
  // Only the line ending is trimmed: "foo\r\n" gives "foo", while " qux " keeps its spaces. A
  // comment after the separator is dropped like those at the top.
  EXPECT_EQ(read_name_list(text), (std::vector{"foo"sv, "bar"sv, "baz"sv, " qux "sv}));
  EXPECT_TRUE(read_name_list("").empty());
  // A last line without a newline still counts as a name.
  EXPECT_EQ(read_name_list("last"), (std::vector{"last"sv}));
}

// The shape of a generated list: three comment lines, then two sections in byte order around
// `---`, every name once.
void expect_list_shape(std::string_view text, std::span<const std::string_view> names) {
  ASSERT_TRUE(text.starts_with("# "));
  std::size_t comments = 0;
  // Cuts off one line per step and stops at the first that is no comment, so only the leading
  // block is counted.
  for (std::string_view rest = text; rest.starts_with("#"); rest.remove_prefix(rest.find('\n') + 1))
    ++comments;
  EXPECT_EQ(comments, 3u);
  const std::size_t separator = text.find("\n---\n");
  ASSERT_NE(separator, std::string_view::npos);
  // The separator is found at the newline before `---`; the + 1 keeps that newline, so the first
  // section ends with a complete line. The number of names in it is also the index in `names`
  // where the second section begins.
  const std::size_t common = read_name_list(text.substr(0, separator + 1)).size();
  ASSERT_GT(common, 0u);
  ASSERT_LT(common, names.size());
  // The sections are checked apart because the order starts afresh after the separator; the joined
  // list need not be sorted.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.begin() + common));
  EXPECT_TRUE(std::is_sorted(names.begin() + common, names.end()));
  const std::set<std::string_view> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size());
  for (const std::string_view name : names) {
    // Reading a list keeps inner and outer spaces, so a stray blank in the generated text would
    // surface here as part of a name.
    EXPECT_FALSE(name.empty() || name.starts_with("#") || name == "---" ||
                 name.find_first_of(" \t\r\n") != std::string_view::npos)
        << name;
  }
}

TEST(NameLists, ClassAndPackageListsHaveTheirShape) {
  expect_list_shape(data::class_names_txt(), class_names());
  expect_list_shape(data::package_names_txt(), package_names());
  // A linear search, since a list of two sorted runs does not allow a binary search over the
  // whole.
  const auto has = [](std::span<const std::string_view> list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  for (const auto name : {"article"sv, "book"sv, "report"sv, "letter"sv, "beamer"sv, "memoir"sv,
                          "scrartcl"sv, "amsart"sv, "standalone"sv})
    EXPECT_TRUE(has(class_names(), name)) << name;
  for (const auto name : {"amsmath"sv, "graphicx"sv, "hyperref"sv, "tikz"sv, "geometry"sv,
                          "xparse"sv, "expl3"sv, "zref-user"sv, "3parttable"sv})
    EXPECT_TRUE(has(package_names(), name)) << name;
  // The smallest name of the first section; digits come before letters in byte order.
  EXPECT_EQ(package_names().front(), "12many");
  // The views point into the compiled-in text: no copies.
  const std::string_view text = data::package_names_txt();
  // Both bounds together place the first view inside the text. This relies on the accessor handing
  // out the same storage on each call.
  EXPECT_GE(package_names().front().data(), text.data());
  EXPECT_LT(package_names().front().data(), text.data() + text.size());
}

TEST(NameLists, EveryListedNameIsInTheCatalogueAndNothingElse) {
  // A set, so that a name listed both as a class and as a package counts once, as the size
  // comparison at the end needs.
  std::set<std::string_view> names(class_names().begin(), class_names().end());
  names.insert(package_names().begin(), package_names().end());
  for (const std::string_view name : names)
    EXPECT_TRUE(packages::lookup(name)) << name;
  EXPECT_EQ(packages::size(), names.size());
}

TEST(Catalogue, TellingRows) {
  struct Row {
    std::string_view stem;
    std::string_view description;
    std::string_view package;
  };
  // The package can differ from the name looked up: tikz belongs to pgf, article to latex and
  // zref-user to oberdiek.
  for (const Row& row :
       {Row{"amsmath", "AMS math features", "amsmath"},
        Row{"article", "Standard LaTeX document class", "latex"},
        Row{"hyperref", "Hypertext links for LaTeX", "hyperref"},
        Row{"zref-user", "Module user for zref", "oberdiek"},
        Row{"tikz", "LaTeX package from the TeX Live package pgf", "pgf"},
        Row{"scrartcl", "LaTeX class from the TeX Live package koma-script", "koma-script"}}) {
    const auto entry = packages::lookup(row.stem);
    ASSERT_TRUE(entry) << row.stem;
    EXPECT_EQ(entry->description, row.description);
    EXPECT_EQ(entry->package, row.package);
  }
  // Lookup takes the exact stem: another case or an added file extension is a miss.
  for (const auto missing : {"AMSMATH"sv, "amsmath.sty"sv, ""sv, "no-such-package"sv})
    EXPECT_FALSE(packages::lookup(missing)) << missing;
}

TEST(Catalogue, PackagePageLink) {
  // The link is made from the entry's package, so tikz leads to pgf. Without a package there is no
  // link, even when a description exists.
  EXPECT_EQ(packages::format_field(*packages::lookup("tikz")), "https://ctan.org/pkg/pgf");
  EXPECT_EQ(packages::format_field(packages::PackageEntry{"A description", std::nullopt}),
            std::nullopt);
}

TEST(CompletionData, LibrariesAndColours) {
  ASSERT_EQ(tikz_libraries().size(), 51u);
  EXPECT_EQ(tikz_libraries().front(), "3d");
  EXPECT_EQ(tikz_libraries().back(), "turtle");
  ASSERT_EQ(pgf_libraries().size(), 27u);
  EXPECT_EQ(pgf_libraries().back(), "snakes");
  // The size is asserted before the indexing below. Indexes 0 to 18 hold the first 19 names,
  // ending with yellow, and another 68 follow from Apricot on, so the order restarts there.
  ASSERT_EQ(color_names().size(), 87u);
  EXPECT_EQ(color_names()[18], "yellow");
  EXPECT_EQ(color_names()[19], "Apricot");
  EXPECT_EQ(color_names().back(), "YellowOrange");
  EXPECT_EQ(std::vector(color_models().begin(), color_models().end()),
            (std::vector{"rgb"sv, "RGB"sv, "cmyk"sv, "cmy"sv, "gray"sv, "Gray"sv, "hsb"sv, "Hsb"sv,
                         "HSB"sv, "HTML"sv, "wave"sv, "named"sv}));
}

TEST(CompletionData, ArgumentValues) {
  const auto styles = arg_values("pagestyle", 0);
  ASSERT_TRUE(styles);
  EXPECT_EQ(std::vector<std::string>(styles->begin(), styles->end()),
            (std::vector<std::string>{"empty", "plain", "headings", "myheadings"}));
  EXPECT_EQ(arg_values("bibliographystyle", 0)->size(), 9u);
  EXPECT_EQ(arg_values("fontseries", 0)->back(), "l");
  // Argument positions count from zero, so 1 asks for a second argument, which has no values here.
  // An unlisted command gives no list either.
  EXPECT_FALSE(arg_values("pagestyle", 1));
  EXPECT_FALSE(arg_values("textbf", 0));
  EXPECT_FALSE(arg_values("", 0));
}

TEST(CompletionData, DocumentReaders) {
  struct Case {
    const char* json;
    const char* error; // nullptr: accepted
  };
  // Accepted are a map, where unknown keys are ignored, and a list holding the two fields by
  // position. An empty error text means that the input must fail but the wording is left open, as
  // for the text after the closing brace.
  const Case lists[] = {
      {R"({"_comment": "x", "tikz": ["a"], "pgf": [], "extra": 1})", nullptr},
      {R"([["a"], []])", nullptr},
      {R"({"tikz": ["a"]})", "missing field `pgf`"},
      {R"({"tikz": ["a"], "pgf": [], "tikz": ["b"]})", "duplicate field `tikz`"},
      {R"({"tikz": ["a", 1], "pgf": []})", "every element of `tikz` must be a text"},
      {R"({"tikz": "a", "pgf": []})", "`tikz` must be a list"},
      {R"([["a"]])", "expected a map with `tikz` and `pgf`"},
      {R"({"tikz": [], "pgf": []} x)", ""},
  };
  for (const Case& c : lists) {
    const auto data = load_tikz_data(c.json);
    EXPECT_EQ(data.has_value(), c.error == nullptr) << c.json;
    if (c.error && *c.error) {
      EXPECT_EQ(data.error(), c.error) << c.json;
    }
  }
  EXPECT_EQ(load_colors(R"({"names": ["red"], "models": ["rgb"]})")->models.front(), "rgb");
  EXPECT_EQ(load_colors(R"({"names": []})").error(), "missing field `models`");

  // The second "a" replaces the first as a whole and is not merged with it, so positions 0 and 2
  // are gone. In the library data above, a repeated key is an error instead.
  const auto enums = load_arg_enums(R"({"a": {"0": ["x"], "2": ["y"]}, "a": {"1": ["z"]}})");
  ASSERT_TRUE(enums);
  EXPECT_EQ(enums->at("a").size(), 1u); // a repeated key keeps its last value
  EXPECT_EQ(enums->at("a").at(1).front(), "z");
  // In turn: a negative position, one that is no number, a value that is no text, a list in place
  // of the inner map, a list in place of the outer one, and a second document after the first.
  for (const char* bad : {R"({"a": {"-1": ["x"]}})", R"({"a": {"x": ["x"]}})",
                          R"({"a": {"1": [2]}})", R"({"a": ["x"]})", R"([])", R"({"a": {}} {})"})
    EXPECT_FALSE(load_arg_enums(bad)) << bad;
}

} // namespace
} // namespace quorvel::semantic::completion
