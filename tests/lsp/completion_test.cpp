/*
 * The tests run a whole completion request and look at the JSON list that comes back. Workspace
 * files are put into the database, while the text being edited arrives in the request with a "|"
 * for its cursor. What is offered can therefore come from the open text, from the database or from
 * both, and the tests separate these sources. Labels are compared in the order of the list.
 */
#include "lsp/completion.hpp"
#include "lsp/completion_resolve_data.hpp"
#include "lsp/uri.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

// A workspace in the database and a request against an open text with a "|" for the cursor.
class CompletionJob : public ::testing::Test {
protected:
  void put(const std::string& path, std::string text) { db_.set_file_text(path, std::move(text)); }

  // The open text is not stored in the database here. A test that needs the document there as well
  // must put it in first.
  Json complete(const std::string& path, std::string_view marked) {
    std::string text(marked);
    const std::size_t offset = text.find('|');
    text.erase(offset, 1);
    DocumentRequest request;
    request.path = path;
    request.uri = path_to_uri(path).value_or(path);
    request.kind = discovery::file_kind_from_path_opt(path);
    request.buffer = std::make_shared<const TextBuffer>(std::make_shared<const std::string>(text),
                                                        text::PositionEncoding::Utf16);
    // The byte offset becomes a line and a UTF-16 character, the form in which a client sends it.
    const text::Position position = request.buffer->position_of(offset);
    const Json params{{"textDocument", {{"uri", request.uri}}},
                      {"position", {{"line", position.line}, {"character", position.character}}}};
    TexmfConfig texmf;
    // Turning off the TeX installation keeps the results the same on every machine.
    texmf.enabled = false;
    return completion(db_.snapshot(), request, params, texmf);
  }

  // Reads members with at(), which throws when one is absent, so a malformed list fails the test
  // instead of giving empty labels.
  static std::vector<std::string> labels(const Json& list) {
    std::vector<std::string> out;
    for (const Json& item : list.at("items"))
      out.push_back(item.at("label").get<std::string>());
    return out;
  }

  incremental::IncrementalDb db_;
};

TEST_F(CompletionJob, AnswersAnIncompleteList) {
  const Json list = complete("/w/doc.tex", "\\sec|");
  // The list is marked incomplete even when it is empty, which tells the client to ask again as
  // typing goes on.
  EXPECT_EQ(list.at("isIncomplete"), true);
  ASSERT_FALSE(list.at("items").empty());
  const Json& first = list.at("items").front();
  EXPECT_EQ(first.at("kind"), 3);
  // The payload names the label and the requesting file, which is what a later resolve needs to
  // find the command.
  EXPECT_EQ(
      CompletionResolveData::deserialize(first.at("data")),
      (CompletionResolveData{CompletionResolveData::Command{first.at("label"), "/w/doc.tex"}}));
  EXPECT_EQ(complete("/w/doc.tex", "plain| text"),
            (Json{{"isIncomplete", true}, {"items", Json::array()}}));
}

TEST_F(CompletionJob, CitationKeysOfEveryVisibleBibliography) {
  put("/w/doc.tex", "\\documentclass{article}\n\\bibliography{a,b}\n\\cite{x, b}\n");
  put("/w/a.bib", "@book{beta, title = {B}, author = {Ann and Bob}}\n@misc{Zed}\n");
  put("/w/b.bib", "@misc{BETA}\n@misc{alpha}\n");
  const Json list = complete("/w/doc.tex", "\\documentclass{article}\n\\bibliography{a,b}\n"
                                           "\\cite{x, b|}\n");
  // "BETA" repeats "beta" apart from case, so only the spelling of the first bibliography stays.
  // "Zed" and "alpha" do not start with the typed "b" and are still listed. Capitals sort before
  // small letters.
  EXPECT_EQ(labels(list), (std::vector<std::string>{"Zed", "alpha", "beta"}));
  const Json& beta = list.at("items").at(2);
  // The filter text joins key, title and author, so a client can find the entry by typing a name
  // from it.
  EXPECT_EQ(beta.at("filterText"), "beta B Ann and Bob");
  EXPECT_EQ(CompletionResolveData::deserialize(beta.at("data")),
            (CompletionResolveData{CompletionResolveData::Citation{"/w/doc.tex", "beta"}}));
}

// One key is defined in the main file and the other in the chapter it inputs, so the chapter alone
// would offer only "gpl".
TEST_F(CompletionJob, GlossaryKeysOfTheProject) {
  put("/w/main.tex", "\\documentclass{book}\n\\newacronym{gpu}{GPU}{graphics unit}\n"
                     "\\input{ch}\n");
  put("/w/ch.tex", "\\newglossaryentry{gpl}{name=x}\n\\gls{g}\n");
  EXPECT_EQ(labels(complete("/w/ch.tex", "\\newglossaryentry{gpl}{name=x}\n\\gls{g|}\n")),
            (std::vector<std::string>{"gpl", "gpu"}));
}

TEST_F(CompletionJob, PackageSignaturesInScopeWhenTheTextIsTheDatabases) {
  put("/w/mine.sty", "\\newcommand{\\zzfromsty}{x}\n");
  const std::string text = "\\usepackage{mine}\n\\newcommand{\\zzown}{y}\n\\zz|";
  std::string plain = text;
  // Taking out the bar makes the stored text equal to the open one, which is the condition for the
  // package's commands to be offered.
  plain.erase(plain.find('|'), 1);
  put("/w/doc.tex", plain);
  EXPECT_EQ(labels(complete("/w/doc.tex", text)), (std::vector<std::string>{"zzfromsty", "zzown"}));
  // An open text that differs from the database's is completed from its own definitions.
  EXPECT_EQ(labels(complete("/w/doc.tex", "\\usepackage{mine}\n\\newcommand{\\zzother}{y}\n\\zz|")),
            (std::vector<std::string>{"zzother"}));
}

// Neither file is in the database, so the path decides. In a .sty file "\zz@" is the start of one
// name; in a .tex file the name ends before the "@", and the cursor stands in plain text.
TEST_F(CompletionJob, PackageSourcesReadTheAtSignAsALetter) {
  EXPECT_EQ(labels(complete("/w/mine.sty", "\\newcommand{\\zz@inner}{x}\n\\zz@|")),
            (std::vector<std::string>{"zz@inner"}));
  EXPECT_TRUE(labels(complete("/w/doc.tex", "\\newcommand{\\zz@inner}{x}\n\\zz@|")).empty());
}

// The path's extension sends the request to BibTeX completion, with no stored file needed.
TEST_F(CompletionJob, BibDocumentsAreCompletedFromTheirText) {
  EXPECT_EQ(labels(complete("/w/refs.bib", "@article{k, month = ja|}")),
            (std::vector<std::string>{"jan"}));
}

TEST_F(CompletionJob, DocumentsThatAreNoFilesGetNoResolveDataNorFiles) {
  DocumentRequest request;
  request.path = "untitled:Untitled-1";
  request.uri = "untitled:Untitled-1";
  request.buffer = std::make_shared<const TextBuffer>(std::make_shared<const std::string>("\\sect"),
                                                      text::PositionEncoding::Utf16);
  // Character 5 is the end of "\sect", so commands are offered. Resolve data would have to name a
  // file, and an untitled document has none.
  const Json list =
      completion(db_.snapshot(), request, Json{{"position", {{"line", 0}, {"character", 5}}}}, {});
  ASSERT_FALSE(list.at("items").empty());
  for (const Json& item : list.at("items"))
    EXPECT_FALSE(item.contains("data"));
}

} // namespace
} // namespace quorvel::lsp
