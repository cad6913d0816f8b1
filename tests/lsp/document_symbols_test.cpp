// The outline of an open document as DocumentSymbols, numbered from the `.aux` files, and the
// workspace-wide symbol search.
#include "database/database.hpp"
#include "discovery/temp_tree.hpp"
#include "document/parse_document.hpp"
#include "lsp/document_symbols.hpp"
#include "lsp/open_document.hpp"
#include "lsp/workspace_symbols.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using fixtures::open_document;

// The symbols written as `name[detail]{kind}(children...)`, for comparing shapes at a glance.
std::string shape(const Json& symbols) {
  std::string out;
  for (const Json& symbol : symbols) {
    // Each recursive call starts with its own empty string, so the space separates siblings and
    // does not follow an opening parenthesis: a figure holding one label reads
    // `figure{19}(f{14})`.
    if (!out.empty()) out += ' ';
    out += symbol["name"].get<std::string>();
    if (symbol.contains("detail")) out += '[' + symbol["detail"].get<std::string>() + ']';
    out += '{' + std::to_string(symbol["kind"].get<int>()) + '}';
    if (symbol.contains("children")) {
      EXPECT_FALSE(symbol["children"].empty()) << "an empty children array is never sent";
      out += '(' + shape(symbol["children"]) + ')';
    }
  }
  return out;
}

Json position(std::uint32_t line, std::uint32_t character) {
  return Json{{"line", line}, {"character", character}};
}

constexpr std::string_view kChapter = "\\section{A}\n"
                                      "\\subsection{B}\n"
                                      "\\begin{figure}\n"
                                      "\\caption{Plot \\label{inner}}\n"
                                      "\\label{f}\n"
                                      "\\end{figure}\n"
                                      "\\section{C}\n";

TEST(DocumentSymbols, OutlineNestsSectionsFloatsAndLabels) {
  const quorvel::testing::TempTree tree;
  const auto path = tree.path("main.tex");
  incremental::IncrementalDb db;
  // The tree holds no `.aux` file that could lend a number, so the expected names are bare.
  db.set_file_text(path.string(), std::string(kChapter));
  const Json symbols =
      document_symbols(db.snapshot(), open_document(path, std::string(kChapter)), {});
  // The label inside the caption's argument is no item.
  EXPECT_EQ(shape(symbols), "A{2}(B{2}(figure{19}(f{14}))) C{2}");
  // A and B end where `\section{C}` begins, on line 6.
  EXPECT_EQ(symbols[0]["range"]["end"], position(6, 0));
  // B has no later sibling, so it runs on to the end of its parent A.
  EXPECT_EQ(symbols[0]["children"][0]["range"]["end"], position(6, 0));
  // `\section` fills columns 0 to 7, so the selection covers the argument with its braces, `{A}`,
  // from 8 up to but not including 11.
  EXPECT_EQ(symbols[0]["selectionRange"],
            (Json{{"start", position(0, 8)}, {"end", position(0, 11)}}));
  EXPECT_FALSE(symbols[1].contains("children"));
}

TEST(DocumentSymbols, NumbersFromTheAuxFile) {
  const quorvel::testing::TempTree tree;
  // In `\newlabel{f}{{3}{1}}` the first inner group is the number, 3, and the second the page. In
  // a contents line the number stands in `\numberline` and the title follows it.
  tree.write("main.aux",
             "\\newlabel{f}{{3}{1}}\n\\newlabel{inner}{{9}{1}}\n"
             "\\@writefile{toc}{\\contentsline {section}{\\numberline {1}A}{1}{}}\n"
             "\\@writefile{toc}{\\contentsline {subsection}{\\numberline {1.1}B}{1}{}}\n"
             "\\@writefile{toc}{\\contentsline {section}{\\numberline {2}C}{1}{}}\n");
  const auto path = tree.path("main.tex");
  incremental::IncrementalDb db;
  db.set_file_text(path.string(), std::string(kChapter));
  const Json symbols =
      document_symbols(db.snapshot(), open_document(path, std::string(kChapter)), {});
  // A section's number goes in front of its name, while a float or label carries its number as
  // detail. The figure shows 3, from its own label `f`; the 9 of `inner` appears nowhere, since
  // that label is no item.
  EXPECT_EQ(shape(symbols), "1 A{2}(1.1 B{2}(figure[3]{19}(f[3]{14}))) 2 C{2}");
}

TEST(DocumentSymbols, AuxFileInTheBuildDirectory) {
  const quorvel::testing::TempTree tree;
  tree.write("out/main.aux", "\\newlabel{f}{{7}{1}}\n");
  const auto path = tree.path("main.tex");
  const std::string text = "\\label{f}\n";
  incremental::IncrementalDb db;
  db.set_file_text(path.string(), text);
  BuildSettings build;
  // With the default settings the file in `out` is not found, and the label stays without a
  // number.
  EXPECT_EQ(shape(document_symbols(db.snapshot(), open_document(path, text), build)), "f{14}");
  // Just this setting changes between the two requests, so the 7 must come from the new directory,
  // taken relative to that of `main.tex`.
  build.aux_dir = "out";
  EXPECT_EQ(shape(document_symbols(db.snapshot(), open_document(path, text), build)), "f[7]{14}");
}

TEST(DocumentSymbols, AnIncludedFileReadsTheAuxFilesOfItsProject) {
  // The aux directory is relative to the root document's directory, not the included file's.
  const quorvel::testing::TempTree tree;
  tree.write("build/main.aux", "\\newlabel{x}{{5}{1}}\n");
  incremental::IncrementalDb db;
  // Both files have to be in the database: this `\input` is the one link between the chapter and
  // `main.aux`, as nothing in the chapter's text names a root.
  db.set_file_text(tree.path("main.tex").string(),
                   "\\documentclass{article}\\begin{document}\\input{chapters/c1}\\end{document}");
  const std::string chapter = "\\label{x}\n";
  db.set_file_text(tree.path("chapters/c1.tex").string(), chapter);
  BuildSettings build;
  // Joined to the chapter's own directory this would give `chapters/build`, which does not exist,
  // and the label would show as `x{14}`.
  build.aux_dir = "build";
  EXPECT_EQ(shape(document_symbols(db.snapshot(),
                                   open_document(tree.path("chapters/c1.tex"), chapter), build)),
            "x[5]{14}");
}

TEST(DocumentSymbols, AnUntitledBufferHasNoAuxFile) {
  // Its path is the URI's text, relative: it must not find `.aux` files in the server's
  // working directory.
  const quorvel::testing::TempTree tree;
  // Swapping the buffer's extension for `.aux` gives this very name, so a relative lookup would
  // find the file and number the label 5.
  tree.write("untitled:notes.aux", "\\newlabel{x}{{5}{1}}\n");
  // The working directory belongs to the whole process, so it is saved here and put back before
  // the result is checked. Without the move into the tree the test would pass even if relative
  // paths were searched.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(tree.root());
  incremental::IncrementalDb db;
  const Json symbols =
      document_symbols(db.snapshot(), open_document("untitled:notes.tex", "\\label{x}"), {});
  std::filesystem::current_path(previous);
  EXPECT_EQ(shape(symbols), "x{14}");
}

// The sections of `text` named through a table of contents whose entries are (number, title);
// an entry without a number has the number "-".
std::string numbered(const std::string& text,
                     const std::vector<std::pair<std::string, std::string>>& toc) {
  project::auxfile::AuxData aux;
  for (const auto& [number, title] : toc) {
    project::auxfile::TocEntry entry;
    entry.title = title;
    // An unset number marks an entry that has a title but takes no part in the matching.
    if (number != "-") entry.number = number;
    aux.toc_entries.push_back(std::move(entry));
  }
  const parser::ParseOutput parsed = document::parse_document(text);
  const text::PositionMapper mapper(text, text::PositionEncoding::Utf16);
  Json symbols = Json::array();
  // One cursor serves the whole outline and has to live outside the loop. The search for a section
  // starts at the entry it points to, and a match moves it on, which is how two sections titled X
  // get 1 and then 2.
  std::size_t cursor = 0;
  for (const semantic::OutlineItem& item : semantic::document_symbols(parsed.syntax()))
    symbols.push_back(outline_symbol(item, mapper, &aux, cursor));
  return shape(symbols);
}

// With the entries 1 X and 2 Y, the sections X, Y, X take the first entry, then the second, and
// the last X finds none left and shows its bare title. White space is dropped for the comparison
// alone, where both forms in the last case read `Intro\emph{x}`; the name shown keeps the
// section's own spelling.
TEST(DocumentSymbols, SectionsTakeContentsEntriesInOrder) {
  const struct {
    std::string text;
    std::vector<std::pair<std::string, std::string>> toc;
    std::string expected;
  } cases[] = {
      {"\\section{Introduction}", {{"2.1", "Introduction"}}, "2.1 Introduction{2}"},
      // Two sections of one title take the first and the second entry.
      {"\\section{X}\\section{X}", {{"1", "X"}, {"2", "X"}}, "1 X{2} 2 X{2}"},
      // An unmatched section leaves the cursor, so the next one starts from the same entry.
      {"\\section{Q}\\section{X}", {{"1", "X"}}, "Q{2} 1 X{2}"},
      // A matched entry is not matched again.
      {"\\section{X}\\section{Y}\\section{X}", {{"1", "X"}, {"2", "Y"}}, "1 X{2} 2 Y{2} X{2}"},
      // Entries without a number are never matched.
      {"\\section{Preface}\\section{X}", {{"-", "Preface"}, {"1", "X"}}, "Preface{2} 1 X{2}"},
      // All white space is removed before comparing, so markup matches its written form.
      {"\\section{Intro \\emph{x}}", {{"1", "Intro \\emph {x}"}}, "1 Intro \\emph{x}{2}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(numbered(c.text, c.toc), c.expected) << c.text;
}

TEST(DocumentSymbols, FloatsAreNumberedByTheirFirstLabelOnly) {
  const std::string text = "\\begin{table}\\label{a}\\label{b}\\end{table}"
                           "\\begin{theorem}\\label{c}\\end{theorem}";
  // Runs the outline of `text` against label numbers alone. There are no sections and no contents
  // entries, so the cursor is passed along without taking part.
  const auto symbols_with = [&](std::vector<std::pair<std::string, std::string>> labels) {
    project::auxfile::AuxData aux;
    for (auto& [name, number] : labels)
      aux.label_numbers.emplace(name, number);
    const parser::ParseOutput parsed = document::parse_document(text);
    const text::PositionMapper mapper(text, text::PositionEncoding::Utf16);
    Json symbols = Json::array();
    std::size_t cursor = 0;
    for (const semantic::OutlineItem& item : semantic::document_symbols(parsed.syntax()))
      symbols.push_back(outline_symbol(item, mapper, &aux, cursor));
    return shape(symbols);
  };
  // The table takes 1 from `a` although `b` is known too. The theorem has another kind, 5 and not
  // 19, but is numbered by the same rule.
  EXPECT_EQ(symbols_with({{"a", "1"}, {"b", "2"}, {"c", "4.1"}}),
            "table[1]{19}(a[1]{14} b[2]{14}) theorem[4.1]{5}(c[4.1]{14})");
  // The first label is unknown: the second one does not stand in for it.
  EXPECT_EQ(symbols_with({{"b", "2"}}), "table{19}(a{14} b[2]{14}) theorem{5}(c{14})");
}

TEST(DocumentSymbols, TheOpenTextWinsOverTheDatabase) {
  const quorvel::testing::TempTree tree;
  const auto path = tree.path("main.tex");
  incremental::IncrementalDb db;
  db.set_file_text(path.string(), "\\section{Old}\n");
  EXPECT_EQ(shape(document_symbols(db.snapshot(), open_document(path, "\\section{New}\n"), {})),
            "New{2}");
  // A document the database does not hold is read from its open text, in its kind's mode.
  const std::string dtx = "% \\begin{macro}{\\foo}\n% \\end{macro}\n"
                          "% \\begin{environment}{bar}\n% \\end{environment}\n";
  // Documentation in a `.dtx` file stands behind a `%` margin. Read as plain TeX these lines would
  // be comments and give no symbols, so the result shows that the file kind was respected.
  EXPECT_EQ(
      shape(document_symbols(
          db.snapshot(), open_document(tree.path("pkg.dtx"), dtx, discovery::FileKind::Dtx), {})),
      "\\foo{12} bar{11}");
  EXPECT_EQ(document_symbols(db.snapshot(), open_document(tree.path("empty.tex"), ""), {}),
            Json::array());
}

TEST(DocumentSymbols, BibEntries) {
  const std::string text = "@ARTICLE{knuth84,\n  title = {Literate}\n}\n@book{lamport, }\n";
  incremental::IncrementalDb db;
  const Json symbols = document_symbols(
      db.snapshot(), open_document("/p/refs.bib", text, discovery::FileKind::Bib), {});
  // The entry type comes back in lower case, so `@ARTICLE` gives `article`. An entry with a key
  // and no fields is listed too.
  EXPECT_EQ(shape(symbols), "knuth84[article]{14} lamport[book]{14}");
  EXPECT_EQ(symbols[0]["range"], (Json{{"start", position(0, 0)}, {"end", position(2, 1)}}));
  // `@ARTICLE{` is nine characters long, so the key `knuth84` covers 9 up to 16.
  EXPECT_EQ(symbols[0]["selectionRange"],
            (Json{{"start", position(0, 9)}, {"end", position(0, 16)}}));
}

// The names of workspace symbols with their container names.
std::string found(const Json& symbols) {
  std::string out;
  for (const Json& symbol : symbols) {
    if (!out.empty()) out += ", ";
    out +=
        symbol["name"].get<std::string>() + "@" + symbol.value("containerName", std::string("-"));
  }
  return out;
}

TEST(WorkspaceSymbols, SearchesEveryLatexFileOfTheWorkspace) {
  incremental::IncrementalDb db;
  // This file is stored before `a.tex`, yet the results below come in path order: `.hidden`, `a`,
  // `b`.
  db.set_file_text("/p/b.tex", "\\section{Second section}\n\\subsection{Intro}\\label{sec:x}\n");
  db.set_file_text("/p/a.tex", "\\section{\xC3\x89lan}\n");
  db.set_file_text("/p/refs.bib", "@book{section, title={Section}}\n");
  // A leading dot starts no extension, so the container name is the whole file name. The heading
  // is still found, while the `.bib` entry above gives no symbol.
  db.set_file_text("/p/.hidden", "\\section{Hidden}\n");
  const auto search = [&](std::string query) {
    return found(
        workspace_symbols(db.snapshot(), Json{{"query", query}}, text::PositionEncoding::Utf16));
  };
  EXPECT_EQ(search(""), "Hidden@.hidden, \xC3\x89lan@a, Second section@b, Intro@b, sec:x@b");
  EXPECT_EQ(search("SEC"), "Second section@b, sec:x@b");
  // Names are searched, not the commands that make them: `\subsection{Intro}` is known as `Intro`.
  EXPECT_EQ(search("sub"), "");
  // Only ASCII letters ignore case.
  EXPECT_EQ(search("\xC3\x89LAN"), "\xC3\x89lan@a");
  EXPECT_EQ(search("\xC3\xA9lan"), "");
  // A request without a `query` member finds as much as one with an empty query.
  EXPECT_EQ(
      found(workspace_symbols(db.snapshot(), Json::object(), text::PositionEncoding::Utf16)).size(),
      search("").size());
}

TEST(WorkspaceSymbols, LocationsCountInTheServersEncoding) {
  incremental::IncrementalDb db;
  // The emoji takes four bytes in UTF-8 and two units in UTF-16. With the space after it, the
  // label starts at character 5 or 3.
  db.set_file_text("/p/a.tex", "\xF0\x9F\x98\x80 \\label{x}\n");
  const auto location = [&](text::PositionEncoding encoding) {
    const Json symbols = workspace_symbols(db.snapshot(), Json{{"query", "x"}}, encoding);
    EXPECT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0]["kind"], 14);
    EXPECT_EQ(symbols[0]["location"]["uri"], "file:///p/a.tex");
    return symbols[0]["location"]["range"]["start"];
  };
  EXPECT_EQ(location(text::PositionEncoding::Utf16), position(0, 3));
  EXPECT_EQ(location(text::PositionEncoding::Utf8), position(0, 5));
}

} // namespace
} // namespace quorvel::lsp
