/*
 * Checks which files an inverse search may show in the editor and what the editor is then asked to
 * do. A path is accepted if it lies under a workspace root or its URI is open; otherwise the
 * answer carries a reason and no request to show a document.
 */
#include "lsp/inverse_search_answer.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

TEST(InverseSearchAnswer, AcceptsFilesOfTheWorkspaceOrOpenInTheEditor) {
  // Roots are compared by whole path components, so `/ws/subway` is not under `/ws/sub`.
  const std::vector<std::filesystem::path> roots = {"/ws/sub", "/other"};
  const auto is_open = [](std::string_view uri) { return uri == "file:///open/x.tex"; };
  const struct {
    const char* path;
    std::uint32_t line;
    std::optional<std::string> refusal;
    std::uint32_t shown_line;
  } cases[] = {
      {"/ws/sub/a.tex", 12, std::nullopt, 11},
      {"/ws/sub/deeper/a.tex", 0, std::nullopt, 0},
      {"/open/x.tex", 1, std::nullopt, 0},
      {"/ws/subway/a.tex", 1, "outside this server's workspace", 0},
      {"/ws/a.tex", 1, "outside this server's workspace", 0},
      {"relative.tex", 1, "outside this server's workspace", 0},
  };
  for (const auto& c : cases) {
    const auto answer =
        answer_inverse_search(ipc::InverseSearchRequest{c.path, c.line, 5, "t"}, roots, is_open);
    EXPECT_EQ(answer.response.accepted, !c.refusal) << c.path;
    EXPECT_EQ(answer.response.reason, c.refusal) << c.path;
    EXPECT_EQ(answer.show_document.has_value(), !c.refusal) << c.path;
    if (!answer.show_document) continue;
    // Lines go from counting at 1 to counting at 0, and 0 stays 0 instead of wrapping around.
    // Start and end are equal, which places a cursor without selecting text.
    const Json at{{"line", c.shown_line}, {"character", 5}};
    EXPECT_EQ(*answer.show_document, (Json{{"uri", "file://" + std::string(c.path)},
                                           {"external", false},
                                           {"takeFocus", true},
                                           {"selection", {{"start", at}, {"end", at}}}}))
        << c.path;
  }
}

} // namespace
} // namespace quorvel::lsp
