// The brace groups of TikZ code keep their lines in every wrap mode: the rows of a matrix (and of
// a node's text), each ended by `\\`, start lines of their own inside the braces; a loop's body
// written over several lines keeps its statements on lines of their own, indented; and the
// opening brace stays on the line of what comes before it. A second run changes nothing, also at
// a narrow width.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct TikzCase {
  const char* name;
  std::string source;    // the body of a tikzpicture
  std::string formatted; // its layout, indented inside the picture
};

std::string tikz_picture(const std::string& body) {
  return "\\begin{tikzpicture}\n" + body + "\\end{tikzpicture}\n";
}

TEST(TikzCodeGroups, RowsAndBodiesKeepTheirLinesInEveryWrapMode) {
  const TikzCase cases[] = {
      {"node matrix joined on one line", "\\matrix[matrix of nodes] { a & b \\\\ c & d \\\\ };\n",
       "  \\matrix[matrix of nodes] {\n"
       "    a & b \\\\\n"
       "    c & d \\\\\n"
       "  };\n"},
      {"node matrix as written, after a loop",
       "\\foreach \\x in {1,2,3}\n"
       "  \\draw (\\x,0) -- (\\x,1);\n"
       "\\matrix[matrix of nodes] {\n"
       "  a & b \\\\\n"
       "  c & d \\\\\n"
       "};\n",
       // The loop with its body on the next line is one statement; only the matrix is checked
       // here (see below).
       ""},
      {"math nodes with a row gap and a comment after a row",
       "\\matrix (m) [matrix of math nodes] {\n"
       "  x^2 & y \\\\[2pt]\n"
       "     z & w \\\\ % the last row\n"
       "};\n",
       "  \\matrix (m) [matrix of math nodes] {\n"
       "    x^2 & y \\\\[2pt]\n"
       "    z & w \\\\ % the last row\n"
       "  };\n"},
      {"cells written right after the brace stay there", "\\matrix{a&b\\\\c&|[red]| d\\\\};\n",
       "  \\matrix{a&b\\\\\n"
       "    c&|[red]| d\\\\};\n"},
      {"rows of a node's text", "\\node[align=center] at (0,0) {first \\\\ second};\n",
       "  \\node[align=center] at (0,0) {first \\\\\n"
       "    second};\n"},
      {"a loop's body over several lines",
       "\\foreach \\x in {1,2} {\n"
       "\\draw (\\x,0) -- (\\x,1); \\node at (\\x,2) {x};\n"
       "  \\fill (\\x,3) circle (1pt);\n"
       "}\n"
       "\\draw (0,0) -- (1,1);\n",
       "  \\foreach \\x in {1,2} {\n"
       "    \\draw (\\x,0) -- (\\x,1); \\node at (\\x,2) {x};\n"
       "    \\fill (\\x,3) circle (1pt);\n"
       "  }\n"
       "  \\draw (0,0) -- (1,1);\n"},
      {"nested loops",
       "\\foreach \\i in {1,...,3} {\n"
       "  \\foreach \\j in {1,...,3} {\n"
       "    \\node at (\\i,\\j) {\\i\\j};\n"
       "  }\n"
       "}\n",
       "  \\foreach \\i in {1,...,3} {\n"
       "    \\foreach \\j in {1,...,3} {\n"
       "      \\node at (\\i,\\j) {\\i\\j};\n"
       "    }\n"
       "  }\n"},
      {"matrices in a loop's body",
       "\\foreach \\i in {1,2} {\n"
       "  \\matrix { a \\\\ b \\\\ };\n"
       "  \\matrix[x] { a \\\\ b \\\\ };\n"
       "}\n",
       "  \\foreach \\i in {1,2} {\n"
       "    \\matrix {\n"
       "      a \\\\\n"
       "      b \\\\\n"
       "    };\n"
       "    \\matrix[x] {\n"
       "      a \\\\\n"
       "      b \\\\\n"
       "    };\n"
       "  }\n"},
      {"a matrix of node statements",
       "\\matrix (mat) {% rows\n"
       "  \\node {x}; & \\node {y};\n"
       "  \\\\\n"
       "  \\node {z}; & \\\\\n"
       "};\n",
       "  \\matrix (mat) {% rows\n"
       "    \\node {x}; & \\node {y};\n"
       "    \\\\\n"
       "    \\node {z}; & \\\\\n"
       "  };\n"},
  };
  Sandbox tree;
  for (const TikzCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"80", "40"}) {
        const std::string once = format_twice(tree, "a.tex", wrap, width, tikz_picture(c.source));
        if (!c.formatted.empty()) {
          EXPECT_EQ(once, tikz_picture(c.formatted))
              << c.name << ", " << wrap << ", width " << width;
        } else {
          EXPECT_NE(once.find("  \\matrix[matrix of nodes] {\n"
                              "    a & b \\\\\n"
                              "    c & d \\\\\n"
                              "  };\n"),
                    std::string::npos)
              << c.name << ", " << wrap << ", width " << width << ":\n"
              << once;
        }
      }
    }
  }
}

// A group of words in a picture that holds no row end and no statement is laid out as before:
// filled under reflow, as written elsewhere.
TEST(TikzCodeGroups, OtherGroupsOfAPictureAreNotKeptAsRows) {
  const std::string text = tikz_picture("\\node at (0,0) {some\n  text};\n");
  Sandbox tree;
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", text),
            tikz_picture("  \\node at (0,0) {some text};\n"));
}

} // namespace
} // namespace quorvel::testing
