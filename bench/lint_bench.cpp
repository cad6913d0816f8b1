// Lint throughput on real sources, and rendering of many findings.
//
// BM_LintDocuments and BM_LintStyFiles take the road of one file through `quorvel lint`: the
// two-pass parse, parse findings, the semantic model, then every LaTeX rule that exists.
// BM_LintRulesOnly runs the rules over trees and models built beforehand. BM_RenderFindings renders
// N findings spread over one document in each output format; the time per finding must stay flat as
// N grows.
#include "commands/lint_document.hpp"
#include "commands/lint_project_pass.hpp"
#include "commands/parse_source.hpp"
#include "corpus.hpp"
#include "linter/check.hpp"
#include "linter/registry.hpp"
#include "linter/render.hpp"
#include "model/model.hpp"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using quorvel::commands::LintDocument;
using quorvel::discovery::FileKind;

std::size_t total_bytes(const std::vector<std::string>& texts) {
  std::size_t bytes = 0;
  for (const std::string& text : texts)
    bytes += text.size();
  return bytes;
}

std::vector<LintDocument> documents_of(const std::vector<std::string>& texts, FileKind kind) {
  std::vector<LintDocument> documents;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    documents.push_back({"doc" + std::to_string(i), texts[i], kind});
  }
  return documents;
}

// One document at a time on this thread, as one job of the lint pass does.
void lint_each(benchmark::State& state, const std::vector<std::string>& texts, FileKind kind) {
  static const quorvel::declarations::ResolvedDeclarations kNone;
  const std::vector<LintDocument> documents = documents_of(texts, kind);
  std::size_t findings = 0;
  for (auto _ : state) {
    for (const LintDocument& document : documents) {
      const auto found = quorvel::commands::lint_project_pass({document}, kNone);
      findings += found.size();
      benchmark::DoNotOptimize(found.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
  state.counters["findings"] =
      static_cast<double>(findings) / static_cast<double>(state.iterations());
}

void BM_LintDocuments(benchmark::State& state) {
  lint_each(state, quorvel::bench::texlive_files("source/latex", ".tex"), FileKind::Tex);
}
BENCHMARK(BM_LintDocuments)->Unit(benchmark::kMillisecond);

void BM_LintStyFiles(benchmark::State& state) {
  lint_each(state, quorvel::bench::texlive_files("tex/latex", ".sty"), FileKind::Sty);
}
BENCHMARK(BM_LintStyFiles)->Unit(benchmark::kMillisecond);

void BM_LintRulesOnly(benchmark::State& state) {
  const auto& texts = quorvel::bench::texlive_files("tex/latex", ".sty");
  std::vector<quorvel::parser::ParseOutput> trees;
  std::vector<quorvel::semantic::SemanticModel> models;
  for (const std::string& text : texts) {
    trees.push_back(quorvel::commands::parse_plain(text, {.at_letter = true}));
    models.push_back(quorvel::semantic::SemanticModel::build_default(trees.back().syntax()));
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < trees.size(); ++i) {
      benchmark::DoNotOptimize(
          quorvel::linter::check::check("doc.sty", trees[i].syntax(), models[i], {}, texts[i]));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
}
BENCHMARK(BM_LintRulesOnly)->Unit(benchmark::kMillisecond);

// The stages of BM_LintDocuments one by one over the same documents: the two-pass parse, the
// semantic model over parsed trees, and the rule run over trees and models built beforehand.
const std::vector<std::string>& lint_documents() {
  return quorvel::bench::texlive_files("source/latex", ".tex");
}

void BM_LintDocumentsParseOnly(benchmark::State& state) {
  const auto& texts = lint_documents();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      benchmark::DoNotOptimize(quorvel::commands::parse_plain(text, {}));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
}
BENCHMARK(BM_LintDocumentsParseOnly)->Unit(benchmark::kMillisecond);

void BM_LintDocumentsModelOnly(benchmark::State& state) {
  const auto& texts = lint_documents();
  std::vector<quorvel::parser::ParseOutput> trees;
  for (const std::string& text : texts)
    trees.push_back(quorvel::commands::parse_plain(text, {}));
  for (auto _ : state) {
    for (const auto& tree : trees) {
      benchmark::DoNotOptimize(quorvel::semantic::SemanticModel::build_default(tree.syntax()));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
}
BENCHMARK(BM_LintDocumentsModelOnly)->Unit(benchmark::kMillisecond);

void BM_LintDocumentsRulesOnly(benchmark::State& state) {
  const auto& texts = lint_documents();
  std::vector<quorvel::parser::ParseOutput> trees;
  std::vector<quorvel::semantic::SemanticModel> models;
  for (const std::string& text : texts) {
    trees.push_back(quorvel::commands::parse_plain(text, {}));
    models.push_back(quorvel::semantic::SemanticModel::build_default(trees.back().syntax()));
  }
  std::size_t findings = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < trees.size(); ++i) {
      const auto found =
          quorvel::linter::check::check("doc.tex", trees[i].syntax(), models[i], {}, texts[i]);
      findings += found.size();
      benchmark::DoNotOptimize(found.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
  state.counters["findings"] =
      static_cast<double>(findings) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LintDocumentsRulesOnly)->Unit(benchmark::kMillisecond);

// One rule at a time over the same trees (argument: the rule's position in the registry, or
// -1 for no rule at all: the context and the driver alone). Each run pays for the derived data
// its rule asks for (argument domains, the document's signatures, ...), so the figures show
// where the rule run's time goes.
void BM_LintDocumentsOneRule(benchmark::State& state) {
  const auto& texts = lint_documents();
  std::vector<quorvel::parser::ParseOutput> trees;
  std::vector<quorvel::semantic::SemanticModel> models;
  for (const std::string& text : texts) {
    trees.push_back(quorvel::commands::parse_plain(text, {}));
    models.push_back(quorvel::semantic::SemanticModel::build_default(trees.back().syntax()));
  }
  quorvel::linter::RuleList all = quorvel::linter::rules::all();
  quorvel::linter::RuleList chosen;
  if (state.range(0) >= 0) {
    const auto position = static_cast<std::size_t>(state.range(0));
    state.SetLabel(std::string(all[position]->id()));
    chosen.push_back(std::move(all[position]));
  }
  const quorvel::linter::rules::RuleIndex index =
      quorvel::linter::rules::build_index(std::move(chosen));
  for (auto _ : state) {
    for (std::size_t i = 0; i < trees.size(); ++i) {
      benchmark::DoNotOptimize(quorvel::linter::check::check_with_rules(
          index, "doc.tex", trees[i].syntax(), models[i], {}, texts[i]));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_bytes(texts)));
}
BENCHMARK(BM_LintDocumentsOneRule)->DenseRange(-1, 33)->Unit(benchmark::kMillisecond);

// A document of `lines` lines and one finding (with a related location) on each line.
struct Rendered {
  std::string text;
  std::vector<quorvel::linter::Finding> findings;
};

Rendered findings_over_lines(std::size_t lines) {
  Rendered out;
  for (std::size_t i = 0; i < lines; ++i) {
    const std::size_t start = out.text.size();
    out.text += "Some text with \\bf{bold} words on line " + std::to_string(i) + ".\n";
    quorvel::linter::Finding finding;
    finding.path = "doc.tex";
    finding.message = "use \\textbf";
    finding.rule = "deprecated-command";
    finding.start = start + 15;
    finding.end = start + 18;
    finding.fix = quorvel::linter::Fix::replace(start + 15, start + 18, "\\textbf", "Replace");
    finding.related.push_back({"doc.tex", "defined here", start, start + 4});
    out.findings.push_back(std::move(finding));
  }
  return out;
}

void BM_RenderFindings(benchmark::State& state) {
  const auto format = static_cast<quorvel::linter::render::OutputFormat>(state.range(0));
  const Rendered rendered = findings_over_lines(static_cast<std::size_t>(state.range(1)));
  const quorvel::linter::render::SourceLookup lookup =
      [&](std::string_view) -> std::optional<std::string_view> { return rendered.text; };
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        quorvel::linter::render::render(rendered.findings, format, false, lookup));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rendered.findings.size()));
}
BENCHMARK(BM_RenderFindings)
    ->ArgsProduct({{0, 1, 2}, {1000, 10000, 100000}})
    ->ArgNames({"format", "findings"})
    ->Unit(benchmark::kMillisecond);

} // namespace
