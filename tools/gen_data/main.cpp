// Data generator: builds the name tables that quorvel compiles in from a TeX installation.
//
//   gen_data --texmf DIR --out DIR [--only NAME]... [--check]
//   gen_data --scan FILE
//   gen_data --texmf DIR --explain NAME...
//
// DIR of --texmf is a texmf-dist folder (Debian: /usr/share/texlive/texmf-dist); --out is the
// folder of the data files (parser/src/data). --only picks outputs by name; --check writes
// nothing and exits 1 when a file would change. --scan prints the definitions that the
// definition scan finds in one source, and --explain how the known-command table settles the
// shape of the named commands, for looking into a shape. See tools/README.md.
#include "definition.hpp"
#include "known_commands.hpp"
#include "output.hpp"
#include "source_text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using namespace quorvel::tools::gen_data;

namespace {

int usage() {
  std::fprintf(stderr, "usage: gen_data --texmf DIR --out DIR [--only NAME]... [--check]\n"
                       "       gen_data --scan FILE\n"
                       "       gen_data --texmf DIR --explain NAME...\n"
                       "outputs:");
  for (const Output& o : outputs())
    std::fprintf(stderr, " %.*s", static_cast<int>(o.name.size()), o.name.data());
  std::fprintf(stderr, "\n");
  return 2;
}

bool write_file(const fs::path& path, const std::string& text) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  return !ec;
}

// A short rendering of a body: commands, groups, brackets and parameters.
std::string render(const Body& body, std::size_t limit) {
  std::string out;
  std::vector<std::uint32_t> open;
  for (std::uint32_t i = 0; i < body.size() && out.size() < limit; ++i) {
    while (!open.empty() && open.back() == i) {
      out += body[i - 1].kind == BodyItem::Kind::Bracket ? "]" : "}";
      open.pop_back();
    }
    const BodyItem& it = body[i];
    switch (it.kind) {
    case BodyItem::Kind::Command:
      out += "\\" + it.name + " ";
      break;
    case BodyItem::Kind::Group:
    case BodyItem::Kind::Bracket:
      out += it.kind == BodyItem::Kind::Group ? "{" : "[";
      if (it.end == i + 1) {
        out += it.kind == BodyItem::Kind::Group ? "}" : "]";
      } else {
        open.push_back(it.end);
      }
      break;
    case BodyItem::Kind::Parameter:
      out += "#" + std::to_string(it.parameter);
      break;
    case BodyItem::Kind::Other:
      out += it.first;
      if (it.count > 1) out += "..";
      break;
    }
  }
  if (out.size() >= limit) out += "...";
  return out;
}

int scan(const char* path) {
  auto text = read_file(path);
  if (!text) {
    std::fprintf(stderr, "gen_data: cannot read %s\n", path);
    return 1;
  }
  static constexpr const char* kKinds[] = {"command", "macro",  "alias", "register",
                                           "font",    "symbol", "flag",  "special"};
  const std::string file = fs::path(path).filename().string();
  const SourceMode mode = file == "expl3-code.tex" ? SourceMode::Expl3Code
                          : file == "latex.ltx"    ? SourceMode::Format
                                                   : SourceMode::Package;
  for (const Definition& d : scan_definitions(std::move(*text), mode)) {
    std::printf("%s\t%s\t%s%s", d.name.c_str(), d.shape.empty() ? "-" : d.shape.c_str(),
                kKinds[static_cast<int>(d.kind)], d.expl_syntax ? " expl" : "");
    if (d.delimited) std::printf(" delimited");
    if (d.reset) std::printf(" reset");
    if (d.omit) std::printf(" omitted");
    if (!d.body.empty()) std::printf("\t%s", render(d.body, 100).c_str());
    std::printf("\n");
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  Installation installation;
  fs::path out_dir;
  std::vector<std::string_view> only;
  bool check = false;
  std::vector<std::string> explain;
  if (argc == 3 && std::string_view(argv[1]) == "--scan") return scan(argv[2]);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--texmf" && has_value) {
      installation.texmf = argv[++i];
    } else if (arg == "--out" && has_value) {
      out_dir = argv[++i];
    } else if (arg == "--only" && has_value) {
      only.emplace_back(argv[++i]);
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--explain" && has_value) {
      while (i + 1 < argc && argv[i + 1][0] != '-')
        explain.emplace_back(argv[++i]);
    } else {
      return usage();
    }
  }
  if (!explain.empty() && !installation.texmf.empty() && out_dir.empty() && only.empty() && !check)
    return explain_known_commands(installation, explain);
  if (installation.texmf.empty() || out_dir.empty()) return usage();
  for (std::string_view name : only) {
    bool known = false;
    for (const Output& o : outputs())
      known = known || o.name == name;
    if (!known) return usage();
  }

  int status = 0;
  for (const Output& o : outputs()) {
    if (!only.empty() && std::find(only.begin(), only.end(), o.name) == only.end()) continue;
    auto text = o.generate(installation);
    if (!text) {
      std::fprintf(stderr, "gen_data: %.*s: %s\n", static_cast<int>(o.name.size()), o.name.data(),
                   text.error().c_str());
      return 1;
    }
    const fs::path path = out_dir / o.file;
    const auto old = read_file(path);
    const bool same = old && *old == *text;
    std::printf("%s %s\n", same ? "unchanged" : (check ? "differs" : "wrote"), path.c_str());
    if (same) continue;
    if (check) {
      status = 1;
    } else if (!write_file(path, *text)) {
      std::fprintf(stderr, "gen_data: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return status;
}
