// Documents built to make a definition scan slow or crash: it must stay linear (no step that
// searches a body per enclosing body or follows references per name) and never recurse on depth.
#include "semantic/define/define_support.hpp"
#include "semantic/define/definitions.hpp"
#include "semantic/define/source_index.hpp"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>

namespace quorvel::semantic::define {
namespace {

using testing::command_shape;
using testing::scan_text;

// Names of letters only: a digit would end a control word's name.
std::string letters(std::size_t i) {
  std::string name;
  do {
    name += static_cast<char>('a' + i % 26);
    i /= 26;
  } while (i != 0);
  return name;
}

TEST(HostileDefinitions, LongReferenceChain) {
  // \cX#1{\cY} for 10,000 commands, the last one changing category codes: the change reaches
  // the first through all of them.
  constexpr std::size_t kCount = 10000;
  std::string text;
  for (std::size_t i = 0; i < kCount; ++i) {
    text += "\\def\\c" + letters(i) + "#1{\\c" + letters(i + 1) + "}\n";
  }
  text += "\\def\\c" + letters(kCount) + "{\\@sanitize}\n";
  const SignatureDb db = scan_text(text);
  EXPECT_EQ(db.commands().size(), kCount + 1);
  EXPECT_EQ(command_shape(db, "c" + letters(0)), " +verbatim");
  EXPECT_EQ(command_shape(db, "c" + letters(kCount - 1)), " +verbatim");
  EXPECT_EQ(command_shape(db, "c" + letters(kCount)), "");
}

TEST(HostileDefinitions, DeeplyNestedDefinitions) {
  // Each body holds the next definition; the innermost one changes category codes, and every
  // enclosing body holds that text too. (The parser stops opening nodes past its nesting cap,
  // so the deepest definitions stay plain tokens inside the last body it opens.)
  constexpr std::size_t kDepth = 3000;
  std::string text;
  for (std::size_t i = 0; i < kDepth; ++i)
    text += "\\newcommand{\\n" + letters(i) + "}[1]{";
  text += "\\@sanitize";
  text += std::string(kDepth, '}');
  const SignatureDb db = scan_text(text);
  EXPECT_GT(db.commands().size(), 400u);
  for (const auto& [name, sig] : db.commands()) {
    EXPECT_EQ(command_shape(db, name), " +verbatim") << name.view();
  }
  EXPECT_EQ(collect_definitions(parser::parse(text, {}, parser::ParseFlags{}).syntax()).size(),
            db.commands().size());
}

TEST(HostileDefinitions, SelfReferenceAndBrokenShapes) {
  const char* texts[] = {
      "\\let\\a\\a\\let\\a\\a",
      "\\def\\a{\\a}\\def\\a#1{\\a}",
      "\\def",
      "\\def\\def\\def",
      "\\def#1{}",
      "\\def\\a#",
      "\\newcommand",
      "\\newcommand{}",
      "\\newcommand{\\}",
      "\\newcommand{\\a}[",
      "\\newcommand{\\a}[1",
      "\\newcommand\\newcommand\\newcommand",
      "\\NewDocumentCommand{\\a}{O{",
      "\\NewDocumentCommand{\\a}{>{",
      "\\NewDocumentCommand{\\a}{r",
      "\\newenvironment",
      "\\newenvironment{",
      "\\lstnewenvironment{}",
      "\\DefineVerbatimEnvironment",
      "\\newcommand{\\a}{\\catcode",
      "\\newcommand{\\a}[1]{\\catcode`=",
      "{{{{\\def\\a{",
      "\\newcommand{\\verb|x|}{y}",
      "\\newcommand{\\beq}{\\begin{equation}}\\beq\\beq\\beq",
  };
  for (const char* text : texts) {
    const SignatureDb db = scan_text(text);
    (void)db;
    (void)collect_definitions(parser::parse(text, {}, parser::ParseFlags{}).syntax());
  }
}

// The scan's answer for random documents of nested definitions, against a model that copies
// every body and follows every reference with a visited set, name by name.
TEST(HostileDefinitions, RandomNestingAgreesWithDirectModel) {
  std::mt19937 rng(11);
  std::size_t verbatim = 0;
  std::size_t plain = 0;
  const char* names[] = {"ca", "cb", "cc", "cd", "ce", "cf"};
  for (int round = 0; round < 200; ++round) {
    struct Def {
      std::string name;
      std::string body; // text between the braces, nested definitions included
    };
    std::vector<Def> defs; // in the order their \def appears
    std::string text;
    // Writes a definition whose body may hold more; returns the body text.
    std::vector<std::pair<std::size_t, std::size_t>> open; // def index, body start in text
    int budget = 1 + static_cast<int>(rng() % 8);
    auto start_def = [&] {
      defs.push_back({names[rng() % std::size(names)], {}});
      text += "\\def\\" + defs.back().name + "#1{";
      open.emplace_back(defs.size() - 1, text.size());
    };
    start_def();
    while (!open.empty()) {
      switch (rng() % 5) {
      case 0:
        if (budget-- > 0) {
          start_def();
          break;
        }
        [[fallthrough]];
      case 1: {
        const auto [index, start] = open.back();
        defs[index].body = text.substr(start);
        text += "}";
        open.pop_back();
        break;
      }
      case 2:
        text += "\\" + std::string(names[rng() % std::size(names)]) + " ";
        break;
      case 3:
        text += rng() % 4 == 0 ? "\\@sanitize " : "x ";
        break;
      default:
        text += " ";
        break;
      }
    }
    // The model: the last definition of a name is its record.
    std::map<std::string, std::string> record;
    for (const Def& d : defs)
      record[d.name] = d.body;
    auto refs = [](const std::string& body) {
      std::vector<std::string> out;
      for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\') continue;
        std::size_t j = i + 1;
        while (j < body.size() &&
               (std::isalpha(static_cast<unsigned char>(body[j])) || body[j] == '@'))
          ++j;
        if (j > i + 1) out.push_back(body.substr(i + 1, j - i - 1));
      }
      return out;
    };
    auto changes = [&](const std::string& start) {
      std::set<std::string> visited;
      std::vector<std::string> stack{start};
      while (!stack.empty()) {
        const std::string name = stack.back();
        stack.pop_back();
        if (!visited.insert(name).second || !record.count(name)) continue;
        if (text_changes_catcodes(record[name])) return true;
        for (const std::string& r : refs(record[name]))
          stack.push_back(r);
      }
      return false;
    };
    const SignatureDb db = scan_text(text);
    for (const auto& [name, body] : record) {
      const bool expected = changes(name);
      ++(expected ? verbatim : plain);
      EXPECT_EQ(command_shape(db, name), expected ? " +verbatim" : "req") << text;
    }
  }
  // Both answers occur often enough for the comparison to mean something.
  EXPECT_GT(verbatim, 50u);
  EXPECT_GT(plain, 50u);
}

} // namespace
} // namespace quorvel::semantic::define
