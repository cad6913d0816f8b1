/*
 * The tests rename the environment around a cursor and look at the outcome, which holds either an
 * edit to apply or an error. Files are registered in the workspace first; the fixture then opens
 * one, finds the cursor by searching its text and runs the command on a snapshot. Edits are
 * compared as short strings with zero-based lines and characters.
 */
#include "lsp/change_environment.hpp"
#include "lsp/navigation_workspace.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

using ::testing::ElementsAre;
using testing::NavigationWorkspace;

class ChangeEnvironment : public ::testing::Test {
protected:
  // The cursor goes to the first occurrence of the needle, so the needle must occur in the text
  // and first occur where the test means it. The search runs on the request's buffer, which keeps
  // the position in step with an open text that differs from the saved one.
  ChangeEnvironmentOutcome change(const std::string& name, std::string_view needle,
                                  const std::string& new_name,
                                  std::optional<std::string> open_text = {}) {
    const auto request = ws.open(name, open_text);
    const auto& text = request.buffer->text();
    const auto position = request.buffer->position_of(text.find(needle));
    return change_environment(ws.snapshot(), request, position, new_name);
  }
  NavigationWorkspace ws;
};

TEST_F(ChangeEnvironment, RenamesTheOwnBeginAndEnd) {
  ws.add("main.tex", "\\begin{figure}\n\\begin{itemize}\n\\item one\n\\end{itemize}\n"
                     "\\end{figure}\n");
  const auto outcome = change("main.tex", "one", "enumerate");
  ASSERT_TRUE(std::holds_alternative<ApplyEdit>(outcome));
  const auto& params = std::get<ApplyEdit>(outcome).params;
  EXPECT_EQ(params["label"], "change environment: itemize -> enumerate");
  // Only the innermost environment changes, and figure stays. The name follows the 7 characters of
  // "\begin{" and the 5 of "\end{", which gives columns 7-14 and 5-12 for "itemize".
  EXPECT_THAT(ws.describe_edit(params["edit"]),
              ElementsAre("main.tex 1:7-1:14 -> enumerate", "main.tex 3:5-3:12 -> enumerate"));
  // The edit names the URI the command was given.
  EXPECT_EQ(params["edit"]["changes"].begin().key(), ws.open("main.tex").uri);
}

TEST_F(ChangeEnvironment, WorksOnTheOpenTextAndWithoutEnd) {
  ws.add("main.tex", "saved\n");
  // The needle "body" is missing from the saved text, so the edit can only come from the open one.
  // With no \end, the name after \begin is the single place to change.
  const auto outcome = change("main.tex", "body", "center", "\\begin{flushleft}\nbody\n");
  ASSERT_TRUE(std::holds_alternative<ApplyEdit>(outcome));
  EXPECT_THAT(ws.describe_edit(std::get<ApplyEdit>(outcome).params["edit"]),
              ElementsAre("main.tex 0:7-0:16 -> center"));
}

TEST_F(ChangeEnvironment, NoEnvironmentFails) {
  ws.add("main.tex", "\\begin{a}x\\end{a}\noutside\n");
  ws.add("refs.bib", "@article{key, title={\\begin{a}x\\end{a}}}\n");
  // The first cursor stands after a closed environment. The second stands inside one, but in a
  // bibliography file, where the command fails in the same way.
  for (const auto& outcome : {change("main.tex", "outside", "b"), change("refs.bib", "x", "b")}) {
    ASSERT_TRUE(std::holds_alternative<CommandError>(outcome));
    EXPECT_EQ(std::get<CommandError>(outcome).code, -32803);
    EXPECT_EQ(std::get<CommandError>(outcome).message, "no environment around the cursor");
  }
}

} // namespace
} // namespace quorvel::lsp
