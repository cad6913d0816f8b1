// Links from the file arguments of LaTeX commands and from the `doi` and `url` fields of
// BibTeX entries.
#include "bib/parse.hpp"
#include "database/database.hpp"
#include "discovery/temp_tree.hpp"
#include "document/parse_document.hpp"
#include "lsp/document_links.hpp"
#include "lsp/open_document.hpp"
#include "lsp/web_address.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using fixtures::open_document;

// The links of a LaTeX text as `argument->target`, targets relative to `base` when under it.
std::string links_of(const std::string& text, const std::optional<std::string>& directory,
                     const project::texmf::TexmfIndex& index = {}, const std::string& base = "") {
  // Link ranges are byte offsets into this same text, which is why the loop can cut the clickable
  // part out with substr.
  const parser::ParseOutput parsed = document::parse_document(text);
  std::string out;
  for (const LinkRecord& link : file_links(parsed.syntax(), directory, index)) {
    if (!out.empty()) out += ", ";
    std::string target = link.target;
    // The slash in the comparison keeps a sibling directory from matching: base /t/a must not
    // shorten /t/ab/x.tex. Adding 1 to the size drops that slash from the result. With an empty
    // base, targets stay as they are.
    if (!base.empty() && target.starts_with(base + "/")) target = target.substr(base.size() + 1);
    out += text.substr(link.range.start(), link.range.len()) + "->" + target;
  }
  return out;
}

// The test framework builds a new fixture for each test, so a file that one test adds is not seen
// by the next.
class DocumentLinks : public ::testing::Test {
protected:
  void SetUp() override {
    // The names are chosen to compete: plot exists as pdf and png, and notes.old.tex would match
    // notes.old if an extension were added to it.
    for (const char* file :
         {"chapter1.tex", "data.old", "notes.old.tex", "plot.pdf", "plot.png", "mypkg.dtx",
          "refs.bib", "sections/intro.tex", "main.tex", "local.cls"})
      tree.write(file);
    // This directory has just the name that \input{dir} leads to, so a check for mere existence
    // would wrongly accept it.
    tree.mkdir("dir.tex");
  }
  std::string links(const std::string& text, const project::texmf::TexmfIndex& index = {}) {
    // The root is both the directory to search and the prefix to cut, so files beside the document
    // appear under their short names.
    return links_of(text, tree.root().string(), index, tree.root().string());
  }
  quorvel::testing::TempTree tree;
};

// The argument notes.old already has an extension, so .tex is not added and notes.old.tex is not
// found. For plot the pdf wins over the png. A repeated name gives a link for each mention, and
// \INPUT gives none because LaTeX commands are case-sensitive.
TEST_F(DocumentLinks, NamesBesideTheDocument) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"\\input{chapter1}", "chapter1->chapter1.tex"},
      {"\\input{chapter1.tex}", "chapter1.tex->chapter1.tex"},
      // The whole inside of the braces is clickable.
      {"\\include{ chapter1 }", " chapter1 ->chapter1.tex"},
      // A name with an extension is tried as it stands.
      {"\\input{data.old}", "data.old->data.old"},
      {"\\input{notes.old}", ""},
      {"\\input{\\jobname-extra}", ""},
      {"\\input{}", ""},
      {"\\input{dir}", ""}, // a directory is no file
      {"\\subfile{missing}", ""},
      {"\\usepackage{amsmath, mypkg}", "mypkg->mypkg.dtx"},
      {"\\documentclass{local}", "local->local.cls"},
      {"\\includegraphics[width=2cm]{plot}", "plot->plot.pdf"},
      {"\\bibliography{refs,missing, refs}", "refs->refs.bib, refs->refs.bib"},
      {"\\addbibresource{refs.bib}", "refs.bib->refs.bib"},
      {"\\import{sections/}{intro}", "intro->sections/intro.tex"},
      {"\\subimport{ sections }{ intro }", " intro ->sections/intro.tex"},
      {"\\import{sections/}", ""},
      // Commands inside other commands' arguments are links too.
      {"\\newcommand{\\x}{\\input{chapter1}}", "chapter1->chapter1.tex"},
      {"\\INPUT{chapter1}", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(links(c.text), c.expected) << c.text;
}

// An absolute name needs no directory and still gets its extension. The text with the NUL is built
// with an explicit length of 22, as a string made from the bare literal would end at the NUL and
// lose the rest.
TEST_F(DocumentLinks, AbsoluteNamesAndDocumentsThatAreNoFiles) {
  const std::string absolute = tree.path("chapter1").string();
  EXPECT_EQ(links_of("\\input{" + absolute + "}", std::nullopt),
            absolute + "->" + absolute + ".tex");
  // Without a directory a relative name has nowhere to be looked for.
  EXPECT_EQ(links_of("\\input{chapter1}", std::nullopt), "");
  // The file system would read the name only up to the NUL.
  EXPECT_EQ(links(std::string("\\input{chapter1.tex\0x}", 22)), "");
}

TEST_F(DocumentLinks, TheInstallationIndexServesBareNames) {
  project::texmf::TexmfIndex index;
  index.files = {{"article.cls", "/tl/article.cls"}, {"subfiles.cls", "/tl/subfiles.cls"},
                 {"amsmath.sty", "/tl/amsmath.sty"}, {"amsmath.cls", "/tl/amsmath.cls"},
                 {"doc.dtx", "/tl/doc.dtx"},         {"intro.tex", "/tl/intro.tex"}};
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"\\documentclass{article}", "article->/tl/article.cls"},
      {"\\usepackage{amsmath}", "amsmath->/tl/amsmath.sty"},
      {"\\RequirePackage{doc}", "doc->/tl/doc.dtx"},
      {"\\usepackage{amsmath.cls}", "amsmath.cls->/tl/amsmath.cls"},
      // A file beside the document comes first.
      {"\\usepackage{mypkg,amsmath}", "mypkg->mypkg.dtx, amsmath->/tl/amsmath.sty"},
      {"\\input{intro}", "intro->/tl/intro.tex"},
      // A name with a directory part is never looked up in the installation.
      {"\\input{sub/intro}", ""},
      {"\\documentclass[main.tex]{subfiles}", "main.tex->main.tex, subfiles->/tl/subfiles.cls"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(links(c.text, index), c.expected) << c.text;
  // With an empty index the same command gives no link, so the targets above did come from the
  // index.
  EXPECT_EQ(links("\\documentclass{article}"), "");
}

TEST_F(DocumentLinks, SubfilesMainFileFromASubdirectory) {
  // This also creates the directory sub, which must exist for a path through sub/.. to be opened.
  tree.write("sub/part.tex");
  // The target is the directory joined with the name as written, and the /../ in it is not
  // resolved.
  EXPECT_EQ(links_of("\\documentclass[../main.tex]{subfiles}", tree.path("sub").string()),
            "../main.tex->" + tree.path("sub").string() + "/../main.tex");
  // A second entry in the options means they are not taken as the name of a main file, so not even
  // the first part is linked.
  EXPECT_EQ(links_of("\\documentclass[../main.tex,x]{subfiles}", tree.path("sub").string()), "");
}

TEST_F(DocumentLinks, TheJobAnswersUrisOfTheOpenText) {
  const auto path = tree.path("main.tex");
  incremental::IncrementalDb db;
  db.set_file_text(path.string(), "\\input{chapter1}");
  TexmfConfig texmf;
  // With the installation switched off amsmath cannot be found, which leaves the chapter as the
  // single link.
  texmf.enabled = false;
  const Json links = document_links(
      db.snapshot(), open_document(path, "\n  \\input{chapter1}\\usepackage{amsmath}"), texmf);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]["target"], "file://" + tree.path("chapter1.tex").string());
  // Two blanks and the seven characters of \input{ put the name at 9, and its eight characters end
  // at 17.
  EXPECT_EQ(links[0]["range"], Json::parse(R"({"start":{"line":1,"character":9},
                                                "end":{"line":1,"character":17}})"));
  EXPECT_FALSE(links[0].contains("tooltip"));
}

TEST(SplitCommaList, PiecesKeepTheirOwnRanges) {
  // The second argument is the offset of the list in its document. The a is at index 1 and becomes
  // 11 to 12, while bc is at 5 and becomes 15 to 17. Blank pieces are dropped, and blanks around a
  // piece are outside its range.
  const auto pieces = split_comma_list(" a, ,bc ,", 10);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].first, "a");
  EXPECT_EQ(pieces[0].second, tree::TextRange(11, 12));
  EXPECT_EQ(pieces[1].first, "bc");
  EXPECT_EQ(pieces[1].second, tree::TextRange(15, 17));
  EXPECT_TRUE(split_comma_list("", 0).empty());
}

// The links of one field as `value->target`.
std::string bib_links_of(const std::string& text) {
  const bib::Parse parsed = bib::parse(text);
  std::string out;
  for (const LinkRecord& link : bib_links(parsed.syntax())) {
    if (!out.empty()) out += ", ";
    // The value is cut from the source and the target is built from it, so the pair shows what was
    // stripped, added or escaped.
    out += text.substr(link.range.start(), link.range.len()) + "->" + link.target;
  }
  return out;
}

TEST(BibLinks, DoiAndUrlFields) {
  const struct {
    std::string field;
    std::string expected;
  } cases[] = {
      {"doi = {https://doi.org/10.1000/xyz}",
       "https://doi.org/10.1000/xyz->https://doi.org/10.1000/xyz"},
      {"DOI = { 10.1000/xyz }", "10.1000/xyz->https://doi.org/10.1000/xyz"},
      {"doi = \"doi:10.1/a\"", "doi:10.1/a->https://doi.org/10.1/a"},
      // Each prefix is stripped as often as it repeats, in a fixed order.
      {"doi = {https://doi.org/https://doi.org/http://dx.doi.org/10.5/b}",
       "https://doi.org/https://doi.org/http://dx.doi.org/10.5/b->https://doi.org/10.5/b"},
      {"doi = {http://dx.doi.org/https://doi.org/10.5/b}", ""},
      {"doi = {10.1000/x y}", ""},
      {"doi = {11.1000/x}", ""},
      {"doi = {10.}", "10.->https://doi.org/10."},
      {"doi = {HTTPS://DOI.ORG/10.1/a}", ""},
      {"doi = {10.1/} # suffix", ""},
      {"doi = suffix", ""},
      {"doi = {}", ""},
      {"Url = {https://example.org/a b}", "https://example.org/a b->https://example.org/a%20b"},
      {"url = {http://example.org:8080/x?q=1#f}",
       "http://example.org:8080/x?q=1#f->http://example.org:8080/x?q=1#f"},
      {"url = {ftp://example.org/x}", ""},
      {"url = {HTTP://example.org/}", ""},
      {"url = {https://}", ""},
      {"url = {https://exa mple.org/}", ""},
      {"url = {https://example.org:99999/}", ""},
      {"note = {https://example.org/}", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bib_links_of("@misc{k,\n  " + c.field + "\n}\n"), c.expected) << c.field;
  // Links follow the order of the text across fields and entries, with no grouping by kind.
  EXPECT_EQ(bib_links_of("@misc{k, doi={10.1/a}, url={https://a.org}}\n@book{j, doi={10.2/b}}"),
            "10.1/a->https://doi.org/10.1/a, https://a.org->https://a.org, "
            "10.2/b->https://doi.org/10.2/b");
}

TEST(BibLinks, TheJobConvertsRanges) {
  incremental::IncrementalDb db;
  const Json links = document_links(
      db.snapshot(),
      open_document("/p/refs.bib", "@misc{k,\n  doi = {10.1/a}}", discovery::FileKind::Bib),
      TexmfConfig{});
  EXPECT_EQ(links, Json::parse(R"([{"range":{"start":{"line":1,"character":9},
                                             "end":{"line":1,"character":15}},
                                    "target":"https://doi.org/10.1/a"}])"));
}

TEST(WebAddress, HostsAndEscapes) {
  // An IPv6 host keeps its brackets, and its colons are not mistaken for the start of the port.
  EXPECT_EQ(web_address("https://[::1]:80/x"), "https://[::1]:80/x");
  // Escaping works on bytes: the two bytes of the accented letter become %C3 and %A9, and the
  // quote and angle brackets are escaped too.
  EXPECT_EQ(web_address("https://a.org/\xC3\xA9\"<>"), "https://a.org/%C3%A9%22%3C%3E");
  // User information before the host makes the address unusable for a link, even with an accepted
  // scheme.
  EXPECT_EQ(web_address("https://user@a.org/"), std::nullopt);
  EXPECT_EQ(web_address("mailto:a@b.org"), std::nullopt);
}

} // namespace
} // namespace quorvel::lsp
