#include "latex/trivia_run.hpp"

namespace quorvel::formatter::core {

TriviaRun run_spacing(std::size_t newlines, std::string whitespace) {
  if (newlines == 0) return {RunSpacing{RunSpacing::Text{std::move(whitespace)}}, 0};
  if (newlines == 1) return {RunSpacing{RunSpacing::Text{" "}}, 1};
  return {RunSpacing{RunSpacing::Paragraph{}}, newlines};
}

} // namespace quorvel::formatter::core
