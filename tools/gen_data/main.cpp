// Data generator: builds the name tables that quorvel compiles in from a TeX installation.
//
//   gen_data --texmf DIR --out DIR [--only NAME]... [--check]
//   gen_data --scan FILE
//
// DIR of --texmf is a texmf-dist folder (Debian: /usr/share/texlive/texmf-dist); --out is the
// folder of the data files (parser/src/data). --only picks outputs by name; --check writes
// nothing and exits 1 when a file would change. --scan prints the definitions that the
// definition scan finds in one source, for looking into a shape. See tools/README.md.
#include "definition.hpp"
#include "output.hpp"
#include "source_text.hpp"

#include <algorithm>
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

int scan(const char* path) {
  auto text = read_file(path);
  if (!text) {
    std::fprintf(stderr, "gen_data: cannot read %s\n", path);
    return 1;
  }
  static constexpr const char* kHandovers[] = {"", "alias", "ifstar", "ifnextbracket", "testopt"};
  const std::string file = fs::path(path).filename().string();
  const SourceMode mode = file == "expl3-code.tex" ? SourceMode::Expl3Code
                          : file == "latex.ltx"    ? SourceMode::Format
                                                   : SourceMode::Package;
  for (const Definition& d : scan_definitions(std::move(*text), mode)) {
    std::printf("%s\t%s", d.name.c_str(), d.shape.empty() ? "-" : d.shape.c_str());
    if (d.handover != Handover::None)
      std::printf("\t%s %s/%zu %s/%zu", kHandovers[static_cast<int>(d.handover)], d.first.c_str(),
                  d.first_given, d.second.c_str(), d.second_given);
    if (d.reset) std::printf("\treset");
    if (d.omit) std::printf("\tomitted");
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
    } else {
      return usage();
    }
  }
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
