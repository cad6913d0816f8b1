/*
 * Checks two separate pairs of conversions between file URIs and paths, which treat doubtful input
 * differently. `path_of_uri` refuses malformed escapes and foreign hosts but takes the scheme in
 * any case, while `uri_to_path` keeps malformed escapes as text, drops the host and wants a
 * lower-case scheme. Both give no path for an encoded NUL.
 */
#include "lsp/uri.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

// Escapes are decoded without normalising the result, so "%2e%2E" becomes ".." and stays in the
// path. Query and fragment are cut off.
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
  // A literal "%", "#" or "?" must be escaped to survive the way back, or it would be read as an
  // escape, fragment or query. The byte FF is not valid UTF-8, so the round trip must work on
  // bytes.
  const std::filesystem::path paths[] = {"/home/a/doc.tex", "/a b/%/#?/c\xC3\xA9.tex",
                                         "/x/\xFF\x01.tex"};
  EXPECT_EQ(uri_of_path("/a b/c\xC3\xA9.tex"), "file:///a%20b/c%C3%A9.tex");
  for (const auto& path : paths)
    EXPECT_EQ(path_of_uri(uri_of_path(path)), path) << path;
}

} // namespace
} // namespace quorvel::lsp

namespace quorvel::lsp {
namespace {

TEST(DocumentUri, PathOfAnyFileUri) {
  const struct {
    std::string_view uri;
    std::optional<std::string_view> path;
  } cases[] = {
      {"file:///home/u/a%20b.tex", "/home/u/a b.tex"},
      {"file:///C:/x/y.tex", "C:/x/y.tex"},
      {"file:///c%3A/x", "c:/x"},
      {"file://host/share/a.tex", "/share/a.tex"},
      {"file:///a%zz.tex", "/a%zz.tex"},
      {"file:///a%2", "/a%2"},
      {"file:///bad%FF.tex", "/bad\xEF\xBF\xBD.tex"},
      // A NUL would end the path early where the system reads it.
      {"file:///a%00b.tex", std::nullopt},
      {"file://host", std::nullopt},
      {"untitled:Untitled-1", std::nullopt},
      {"FILE:///a.tex", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto path = uri_to_path(c.uri);
    // A row without a path is checked apart, since `*c.path` may not be read when it is empty.
    if (!c.path) {
      EXPECT_FALSE(path) << c.uri;
    } else {
      EXPECT_EQ(path, std::filesystem::path(*c.path)) << c.uri;
    }
  }
  // Where `uri_to_path` gives nothing, `document_path` falls back to the URI's own text as the
  // path.
  EXPECT_EQ(document_path("untitled:Untitled-1"), std::filesystem::path("untitled:Untitled-1"));
}

// A drive path gains a slash before its letter, and its backslashes become slashes; `uri_to_path`
// takes that slash off again.
TEST(DocumentUri, UriOfPath) {
  EXPECT_EQ(path_to_uri("/home/u/a b.tex"), "file:///home/u/a%20b.tex");
  EXPECT_EQ(path_to_uri("C:\\x\\y.tex"), "file:///C:/x/y.tex");
  EXPECT_EQ(path_to_uri("/x/%#?é"), "file:///x/%25%23%3F%C3%A9");
}

} // namespace
} // namespace quorvel::lsp
