#include "lsp/uri.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

TEST(FileUri, ToPath) {
  const struct {
    const char* uri;
    std::optional<std::filesystem::path> path;
  } cases[] = {
      {"file:///home/a/doc.tex", "/home/a/doc.tex"},
      {"FILE://localhost/a%20b/c%c3%A9.tex", "/a b/c\xC3\xA9.tex"},
      {"file:///a.tex?query#part", "/a.tex"},
      {"file:///%2e%2E/x", "/../x"},
      {"file://server/share/a.tex", std::nullopt},
      {"untitled:Untitled-1", std::nullopt},
      {"file:a.tex", std::nullopt},
      {"file://", std::nullopt},
      {"file:///a%2", std::nullopt},
      {"file:///a%zz", std::nullopt},
      {"file:///a%00b", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(path_of_uri(c.uri), c.path) << c.uri;
}

TEST(FileUri, FromPathAndBack) {
  const std::filesystem::path paths[] = {"/home/a/doc.tex", "/a b/%/#?/c\xC3\xA9.tex",
                                         "/x/\xFF\x01.tex"};
  EXPECT_EQ(uri_of_path("/a b/c\xC3\xA9.tex"), "file:///a%20b/c%C3%A9.tex");
  for (const auto& path : paths)
    EXPECT_EQ(path_of_uri(uri_of_path(path)), path) << path;
}

} // namespace
} // namespace quorvel::lsp
