/*
 * Checks how a JSON value sent by an editor turns into settings. The value may be an object, an
 * object wrapped in a `quorvel` member, or an array whose elements are read by position. Absent
 * members keep their defaults, but one member of the wrong type or range discards the whole value.
 */
#include "lsp/editor_settings.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

TEST(EditorSettings, ReadsObjectsArraysAndTheQuorvelMember) {
  const struct {
    Json value;
    std::optional<std::uint32_t> line_width;
    std::optional<std::uint32_t> indent_width;
  } cases[] = {
      {Json{{"quorvel", {{"lineWidth", 100}}}}, 100, std::nullopt},
      {Json{{"lineWidth", 100}}, 100, std::nullopt},
      // A "quorvel" member that is no object: the outer object is read.
      {Json{{"quorvel", 5}, {"lineWidth", 100}}, 100, std::nullopt},
      {Json{{"lineWidth", 100}, {"other", "x"}}, 100, std::nullopt},
      {Json::array({100, 4}), 100, 4},
      {Json{{"lineWidth", nullptr}, {"indentWidth", 0}}, std::nullopt, 0},
      // Anything that does not read gives the defaults, whole.
      {Json{{"lineWidth", -1}}, std::nullopt, std::nullopt},
      {Json{{"lineWidth", 80.5}}, std::nullopt, std::nullopt},
      {Json{{"lineWidth", "80"}}, std::nullopt, std::nullopt},
      {Json{{"lineWidth", 4294967296}}, std::nullopt, std::nullopt},
      {Json::array({100, 4, nullptr}), std::nullopt, std::nullopt},
      {Json::array({1, 2, Json::object(), Json::object(), 5}), std::nullopt, std::nullopt},
      {Json{{"lineWidth", 100}, {"texmf", {{"enabled", "yes"}}}}, std::nullopt, std::nullopt},
      {nullptr, std::nullopt, std::nullopt},
  };
  // The all-or-nothing rule shows in the case with `enabled` set to "yes": its valid width of 100
  // is lost too. 4294967296 is one more than 32 unsigned bits hold, so it fails like a negative
  // number, while an indent of 0 is accepted.
  for (const auto& c : cases) {
    const EditorSettings settings = settings_from_value(c.value);
    EXPECT_EQ(settings.line_width, c.line_width) << c.value;
    EXPECT_EQ(settings.indent_width, c.indent_width) << c.value;
  }
}

TEST(EditorSettings, NestedRecordsKeepTheirDefaults) {
  const EditorSettings settings = settings_from_value(
      Json{{"texmf", {{"enabled", false}}},
           {"forwardSearch", {{"executable", "zathura"}, {"args", {"%p", "%l"}}}}});
  EXPECT_FALSE(settings.texmf.enabled);
  EXPECT_TRUE(settings.texmf.use_kpsewhich);
  EXPECT_TRUE(settings.texmf.roots.empty());
  EXPECT_EQ(settings.forward_search.executable, "zathura");
  EXPECT_EQ(settings.forward_search.args, (std::vector<std::string>{"%p", "%l"}));
  EXPECT_FALSE(settings.forward_search.ipc_dir);

  // Nested records can be given by position as well: for `texmf` the first element is `enabled`
  // and the second the list of roots.
  const EditorSettings roots =
      settings_from_value(Json{{"texmf", Json::array({true, Json::array({"/t1", "/t2"})})}});
  EXPECT_EQ(roots.texmf.roots, (std::vector<std::filesystem::path>{"/t1", "/t2"}));
}

} // namespace
} // namespace quorvel::lsp
