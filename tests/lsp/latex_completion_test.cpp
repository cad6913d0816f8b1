/*
 * Checks LaTeX completion from marked source text to finished items. Completed strips the cursor
 * mark, parses the rest, builds the semantic model and the signatures from the same tree, and
 * hands them to the completion together with the document path and an index of the TeX
 * installation. Commands and environments are checked for the data a later resolve request needs.
 * Packages, classes, graphics and input files are looked up on disk, so those tests place the
 * document in a scratch directory made by CompletionFolder.
 */
#include "document/parse_document.hpp"
#include "lsp/completion_candidates.hpp"
#include "lsp/completion_resolve_data.hpp"
#include "lsp/latex_completion.hpp"
#include "semantic/define/scan_signatures.hpp"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quorvel::lsp {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> labels_of(const std::vector<CompletionItem>& items) {
  std::vector<std::string> labels;
  for (const CompletionItem& item : items)
    labels.push_back(item.label);
  return labels;
}

// The search stops at the first neighbours that are not strictly increasing, so a repeated label
// fails as well as a wrong order: {"a", "a"} gives false. Lists of no or one label pass.
bool sorted_and_unique(const std::vector<std::string>& labels) {
  return std::adjacent_find(labels.begin(), labels.end(),
                            [](const auto& a, const auto& b) { return !(a < b); }) == labels.end();
}

// A document parsed with its model and its own definitions, completed at its "|".
class Completed {
public:
  // The text must contain a "|", since erase throws std::out_of_range when find returns npos. Only
  // the first one is removed, and the offset is the place where it stood: "\\sec|" becomes "\\sec"
  // with offset 4.
  explicit Completed(std::string_view marked,
                     std::optional<fs::path> path = fs::path("/work/doc.tex")) {
    std::string text(marked);
    offset_ = text.find('|');
    text.erase(offset_, 1);
    output_ = document::parse_document(text);
    // All members are default-constructed before this body runs, so declarations_ can be used here
    // although it is declared after model_.
    model_ = semantic::SemanticModel::build(output_.syntax(), declarations_);
    signatures_ = semantic::define::scan_signatures(output_.syntax());
    path_ = std::move(path);
  }

  CompletionContext context() const {
    return completion_context(output_.syntax(), offset_, declarations_);
  }

  std::vector<CompletionItem> items(const project::texmf::TexmfIndex& index = {}) const {
    // The callback returns a reference to the caller's index, and the written return type keeps
    // the lambda from returning a copy. A defaulted index is a temporary that lives until the end
    // of the caller's full expression, so the inputs may be used during this call but not kept.
    const LatexCompletionInputs inputs{
        signatures_, model_, declarations_, path_,
        [&index]() -> const project::texmf::TexmfIndex& { return index; }};
    return latex_completion_items(context(), inputs);
  }

private:
  std::size_t offset_ = 0;
  parser::ParseOutput output_;
  semantic::SemanticModel model_;
  semantic::SignatureDb signatures_;
  declarations::ResolvedDeclarations declarations_;
  std::optional<fs::path> path_;
};

TEST(LatexCompletion, CommandsByPrefixInByteOrderWithResolveData) {
  const std::vector<CompletionItem> items = Completed("\\sec|").items();
  const std::vector<std::string> labels = labels_of(items);
  ASSERT_FALSE(labels.empty());
  EXPECT_TRUE(sorted_and_unique(labels));
  EXPECT_NE(std::find(labels.begin(), labels.end(), "section"), labels.end());
  for (const CompletionItem& item : items) {
    EXPECT_TRUE(item.label.starts_with("sec")) << item.label;
    EXPECT_EQ(item.kind, item_kind::kFunction);
    // Labels are names without the backslash. With no insert text a client inserts the label
    // itself.
    EXPECT_FALSE(item.insert_text);
    ASSERT_TRUE(item.data);
    EXPECT_EQ(CompletionResolveData::deserialize(*item.data),
              (CompletionResolveData{CompletionResolveData::Command{item.label, "/work/doc.tex"}}));
  }
}

TEST(LatexCompletion, LoneBackslashOffersEveryKnownNameAndOwnDefinitions) {
  const std::vector<std::string> labels =
      labels_of(Completed("\\newcommand{\\zzmine}{x}\n\\|").items());
  // Half of the catalogue is a loose lower bound, which keeps the test independent of the exact
  // number of names.
  EXPECT_GT(labels.size(), semantic::catalogue::command_count() / 2);
  EXPECT_TRUE(sorted_and_unique(labels));
  for (const char* name : {"zzmine", "section", "textbf"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), name), labels.end()) << name;
}

TEST(LatexCompletion, WithoutAFilePathItemsCarryNoData) {
  for (const CompletionItem& item : Completed("\\sec|", std::nullopt).items())
    EXPECT_FALSE(item.data) << item.label;
}

TEST(LatexCompletion, EnvironmentsCloseThemselvesOnlyUnderBegin) {
  const std::vector<CompletionItem> begin = Completed("\\begin{itemi|}").items();
  ASSERT_FALSE(begin.empty());
  const auto itemize = std::find_if(begin.begin(), begin.end(),
                                    [](const CompletionItem& i) { return i.label == "itemize"; });
  ASSERT_NE(itemize, begin.end());
  EXPECT_EQ(itemize->kind, item_kind::kClass);
  // The snippet starts with the bare name because "\\begin{" is already typed. "$0" is where the
  // cursor ends up, on the indented line between the two commands.
  EXPECT_EQ(itemize->insert_text, "itemize}\n\t$0\n\\end{itemize}");
  EXPECT_EQ(itemize->insert_text_format, kSnippetFormat);
  EXPECT_EQ(
      CompletionResolveData::deserialize(*itemize->data),
      (CompletionResolveData{CompletionResolveData::Environment{"itemize", "/work/doc.tex"}}));

  // Under \end the environment is already open, so only the name is offered and no snippet.
  for (const CompletionItem& item : Completed("\\begin{itemize}\\end{itemi|}").items()) {
    EXPECT_FALSE(item.insert_text) << item.label;
    EXPECT_FALSE(item.insert_text_format) << item.label;
  }
}

TEST(LatexCompletion, LabelsOfThisDocumentAfterTheLastComma) {
  // The typed part is "sec", after the last comma and the blank. That rules out fig:a, and sec:a
  // is offered once although it is defined twice.
  const std::vector<CompletionItem> items =
      Completed("\\label{sec:b}\\label{fig:a}\\label{sec:a}\\label{sec:a}\\ref{fig:a, sec|}")
          .items();
  EXPECT_EQ(labels_of(items), (std::vector<std::string>{"sec:a", "sec:b"}));
  for (const CompletionItem& item : items) {
    EXPECT_EQ(item.kind, item_kind::kReference);
    EXPECT_FALSE(item.data);
  }
}

TEST(LatexCompletion, ColoursListsAndValues) {
  // "redish" comes from the document and "red" does not, yet both end up in one sorted list.
  const std::vector<std::string> colours =
      labels_of(Completed("\\definecolor{redish}{rgb}{1,0,0}\\color{red|}").items());
  EXPECT_NE(std::find(colours.begin(), colours.end(), "red"), colours.end());
  EXPECT_NE(std::find(colours.begin(), colours.end(), "redish"), colours.end());
  EXPECT_TRUE(sorted_and_unique(colours));

  const std::vector<CompletionItem> models = Completed("\\definecolor{a}{|}{1}").items();
  ASSERT_FALSE(models.empty());
  EXPECT_EQ(models.front().kind, item_kind::kEnumMember);

  const std::vector<CompletionItem> libraries = Completed("\\usetikzlibrary{arr|}").items();
  ASSERT_FALSE(libraries.empty());
  EXPECT_EQ(libraries.front().kind, item_kind::kModule);

  // Enumerated values keep their stored order and their case.
  EXPECT_EQ(labels_of(Completed("\\pagenumbering{ R|}").items()),
            (std::vector<std::string>{"Roman"}));
  // The check above skips the blank before "R" and leaves "roman" out because case counts. An
  // empty prefix gives the whole list, which byte order would have started with "Alph".
  EXPECT_EQ(labels_of(Completed("\\pagenumbering{|}").items()),
            (std::vector<std::string>{"arabic", "roman", "Roman", "alph", "Alph"}));
}

TEST(LatexCompletion, NothingOutsideAnyContext) {
  EXPECT_TRUE(Completed("text| here").items().empty());
  EXPECT_TRUE(Completed("\\usepackage[a|]{b}").items().empty());
  EXPECT_TRUE(Completed("\\cite{a|}").items().empty()); // the project answers citations
}

// A directory of its own for each test, removed afterwards.
class CompletionFolder : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep the directories of tests running at the same time
    // apart. What an earlier run with the same id left behind is removed before the directory is
    // made.
    root_ = fs::temp_directory_path() /
            ("quorvel-completion-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void touch(const fs::path& relative) {
    // An output stream does not create directories, so the parents must exist first. The stream is
    // a temporary, so the file is closed before touch returns.
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << "x";
  }
  fs::path root_;
};

TEST_F(CompletionFolder, PackagesFromFilesThenInstallationThenCatalogue) {
  touch("mypkg.sty");
  touch("graphicx.sty"); // also in the catalogue: offered once, as the local file
  touch("other.cls");
  project::texmf::TexmfIndex index;
  index.packages = {"aaa-installed", "graphicx", "mypkg"};
  const std::vector<CompletionItem> items =
      Completed("\\usepackage{amsmath,|}", root_ / "doc.tex").items(index);
  const std::vector<std::string> labels = labels_of(items);
  ASSERT_GE(labels.size(), 4u);
  // Directory listings have no fixed order, so the two local packages are sorted before they are
  // compared; only their place ahead of the installed ones is checked.
  std::vector<std::string> first(labels.begin(), labels.begin() + 2);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<std::string>{"graphicx", "mypkg"}));
  EXPECT_EQ(labels[2], "aaa-installed");
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "graphicx"), 1);
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "other"), 0);
  // A package already named in the argument is still offered.
  EXPECT_NE(std::find(labels.begin(), labels.end(), "amsmath"), labels.end());
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The sort text is the zero-padded position, which keeps the order of the sources in clients
    // that sort by string: "000010" follows "000002", while a plain "10" would come before "2".
    EXPECT_EQ(items[i].sort_text, fmt::format("{:06}", i));
    EXPECT_EQ(items[i].kind, item_kind::kModule);
    EXPECT_FALSE(items[i].data);
  }
  // The local file decides where graphicx stands in the list, but its item still gets the
  // description.
  const auto graphicx = std::find(labels.begin(), labels.end(), "graphicx") - labels.begin();
  EXPECT_TRUE(items[graphicx].detail) << "the catalogue describes graphicx";
}

TEST_F(CompletionFolder, ClassesFilterTheInstallationByPrefix) {
  touch("thesis.cls");
  project::texmf::TexmfIndex index;
  index.classes = {"article", "thesis-x"};
  index.packages = {"thesis-package"};
  const std::vector<std::string> labels =
      labels_of(Completed("\\documentclass{thes|}", root_ / "doc.tex").items(index));
  // The catalogue may add further classes after these two, so only a minimum is required.
  // "thesis-package" is indexed as a package and "article" fails the prefix.
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(labels[0], "thesis");
  EXPECT_EQ(labels[1], "thesis-x");
  for (const std::string& label : labels)
    EXPECT_TRUE(label.starts_with("thes")) << label;
}

TEST_F(CompletionFolder, GraphicsInASubfolder) {
  touch("figs/a.PNG");
  touch("figs/b.pdf");
  touch("figs/notes.txt");
  touch("figs/.hidden.png");
  touch("figs/deeper/c.png");
  touch("top.png");
  // The extension is matched without regard to case, so a.PNG counts. Text files and dot files are
  // left out, and a subfolder is offered as an item of its own instead of being searched. Labels
  // are relative to figs/.
  const std::vector<CompletionItem> items =
      Completed("\\includegraphics{figs/|}", root_ / "doc.tex").items();
  std::vector<std::pair<std::string, int>> found;
  for (const CompletionItem& item : items) {
    found.emplace_back(item.label, item.kind);
    EXPECT_FALSE(item.data);
    EXPECT_FALSE(item.sort_text);
  }
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::pair<std::string, int>>{{"a.PNG", item_kind::kFile},
                                                             {"b.pdf", item_kind::kFile},
                                                             {"deeper", item_kind::kFolder}}));
  EXPECT_EQ(labels_of(Completed("\\includegraphics{figs/b|}", root_ / "doc.tex").items()),
            (std::vector<std::string>{"b.pdf"}));
}

TEST_F(CompletionFolder, FilePathsNeedALocalDocumentAndAReadableFolder) {
  touch("chapter.tex");
  EXPECT_EQ(labels_of(Completed("\\input{ch|}", root_ / "doc.tex").items()),
            (std::vector<std::string>{"chapter.tex"}));
  // Three cases without a folder to list: no document path, a subfolder that does not exist, and a
  // relative document path, which gives no absolute place to start from.
  EXPECT_TRUE(Completed("\\input{ch|}", std::nullopt).items().empty());
  EXPECT_TRUE(Completed("\\input{missing/|}", root_ / "doc.tex").items().empty());
  EXPECT_TRUE(Completed("\\input{ch|}", fs::path("doc.tex")).items().empty());
}

} // namespace
} // namespace quorvel::lsp
