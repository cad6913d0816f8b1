// bib_reorder FILE.bib: writes the file's top-level nodes (entries, @string, @preamble, @comment
// and junk) to standard output in the order the BibTeX formatter puts them, each exactly as
// written, one line break between them. scripts/bib-bbl-check runs BibTeX on this reordered
// original and on the formatted file: their bibliographies must be identical, which separates
// what the formatter's layout does from what the new order of the entries does (styles that keep
// the file's order, and ties in a style's sort, follow it).
#include "bib/parse.hpp"
#include "bibtex/sort.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bib_reorder FILE.bib\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "bib_reorder: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const quorvel::bib::Parse parse = quorvel::bib::parse(text.str());
  if (!parse.errors.empty()) {
    std::fprintf(stderr, "bib_reorder: %s does not parse\n", argv[1]);
    return 1;
  }
  std::string out;
  for (const auto& node : quorvel::bib::formatter::sort_entries(parse.syntax())) {
    out += node.text();
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
