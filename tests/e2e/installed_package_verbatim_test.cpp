// An installed package that defines a code listing environment makes it verbatim in the
// documents that load it: `format` keeps the listing's body byte for byte under every wrap mode.
// A document that does not load the package gets the same environment name formatted as prose,
// as before: the package's environments are no one else's.
#include "e2e/format_stdin.hpp"
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct InstalledListing {
  const char* load;  // the line that loads the package
  const char* begin; // `\begin{...}` with its arguments
  const char* end;
};

// A program whose lines any layout would join or re-indent, with a brace that does not balance.
const std::string kListingCode = "let x = 3\n"
                                 "let f x = x + 1\n"
                                 "   (* indented   {  *)\n"
                                 "\n"
                                 "\n"
                                 "let y = f 3\n";

std::string listing_block(const InstalledListing& l, const std::string& code = kListingCode) {
  return std::string(l.begin) + "\n" + code + l.end + "\n";
}

std::string listing_document(const std::string& preamble, const InstalledListing& l,
                             const std::string& code = kListingCode) {
  return "\\documentclass{article}\n" + preamble +
         "\\begin{document}\n"
         "\\noindent\n"
         "Two    simple\n"
         "declarations:\n" +
         listing_block(l, code) +
         "\n"
         "and   their types.\n"
         "\\end{document}\n";
}

const InstalledListing kInstalledListings[] = {
    // As checklistings' own example loads it.
    {"\\usepackage[prompt=,prefix=example]{checklistings}\n\\usepackage{listings}\n",
     "\\begin{chklisting}", "\\end{chklisting}"},
    {"\\usepackage{checklistings}\n", "\\begin{chklisting}[continue,withresult,label=early]",
     "\\end{chklisting}"},
    // Loaded among others, and by \RequirePackage.
    {"\\usepackage{amsmath, checklistings ,xcolor}\n", "\\begin{chklisting}", "\\end{chklisting}"},
    {"\\RequirePackage{checklistings}\n", "\\begin{chklisting}", "\\end{chklisting}"},
    // Other packages' listings, one of them under a name that documents use for their own
    // environments.
    {"\\usepackage{vdmlisting}\n", "\\begin{vdmsl}[caption=x]", "\\end{vdmsl}"},
    {"\\usepackage{showexpl}\n", "\\begin{LTXexample}[pos=r]", "\\end{LTXexample}"},
    {"\\usepackage{dtxdescribe}\n", "\\begin{dtxexample}[x]{Title}", "\\end{dtxexample}"},
    {"\\usepackage{exsol}\n", "\\begin{exercise}", "\\end{exercise}"},
};

TEST(InstalledPackageVerbatim, ListingBodyComesOutByteForByteInEveryWrapMode) {
  Sandbox tree;
  for (const InstalledListing& l : kInstalledListings) {
    const std::string text = listing_document(l.load, l);
    for (const char* wrap : kEveryWrap) {
      SCOPED_TRACE(std::string(l.load) + l.begin + " --wrap " + wrap);
      const std::string formatted = format_twice(tree, "doc.tex", wrap, "40", text);
      EXPECT_NE(formatted.find(listing_block(l)), std::string::npos) << formatted;
      // The prose around the listing is still laid out.
      EXPECT_EQ(formatted.find("Two    simple"), std::string::npos) << formatted;
    }
  }
}

// The same environment names in a document that does not load the package (or only mentions it
// in a comment, or loads another) are ordinary environments: their bodies are prose, formatted
// as before.
TEST(InstalledPackageVerbatim, WithoutThePackageTheBodyIsProse) {
  Sandbox tree;
  const std::string code = "let x = 3\nlet f x = x + 1\n";
  for (const InstalledListing& with : kInstalledListings) {
    for (const char* preamble : {"", "\\usepackage{listings}\n", "% \\usepackage{checklistings}\n",
                                 "\\usepackage{checklistingsx}\n"}) {
      const InstalledListing l = {preamble, with.begin, with.end};
      SCOPED_TRACE(std::string(preamble) + with.begin);
      const std::string formatted =
          format_stdin(tree, "doc.tex", "reflow", "80", listing_document(preamble, l, code));
      EXPECT_EQ(formatted.find(listing_block(l, code)), std::string::npos) << formatted;
      EXPECT_NE(formatted.find("let x = 3 let f x = x + 1"), std::string::npos) << formatted;
    }
  }
}

} // namespace
} // namespace quorvel::testing
