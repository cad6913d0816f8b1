#pragma once

#include "discovery/file_kind.hpp"
#include "linter/render.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::commands {

// One document of a lint run: its path ("<stdin>" for standard input), its whole text and its
// kind.
struct LintDocument {
  std::string path;
  std::string text;
  discovery::FileKind kind = discovery::FileKind::Tex;
};

// The texts of the linted documents by path (paths compared part by part), for the renderer.
class DocumentTexts {
public:
  explicit DocumentTexts(const std::vector<LintDocument>& documents);
  // A lookup that answers the text of the document at a path; valid while this object lives.
  linter::render::SourceLookup lookup() const;

private:
  struct PathLess {
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::map<std::string_view, std::string_view, PathLess> texts_;
};

} // namespace quorvel::commands
