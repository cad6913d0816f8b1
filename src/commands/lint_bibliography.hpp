#pragma once

#include "commands/lint_document.hpp"
#include "linter/finding.hpp"
#include "project/citations.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::commands {

// What a lint run takes from one `.bib` input: its findings and the keys of its entries (absent
// when the entries cannot be known, so that citations against it are not judged).
struct BibliographyCheck {
  std::vector<linter::Finding> findings;
  std::optional<std::vector<std::string>> keys;
};

BibliographyCheck check_bibliography(std::string_view path, std::string_view text);

// The bibliography files that the documents name but that are not inputs: found beside the
// document, on the `BIBINPUTS` and `TEXBIB` search paths or through `kpsewhich`, read (never
// linted) for their keys. `aliases` maps a resource as named to the file found for it where the
// two differ.
struct ExtraBibliographies {
  std::vector<std::pair<std::string, std::vector<std::string>>> keys;
  project::citations::BibliographyAliases aliases;
};

ExtraBibliographies
gather_extra_bibliographies(const std::vector<LintDocument>& documents,
                            const std::vector<project::citations::CitationDocument>& cite_facts);

} // namespace quorvel::commands
