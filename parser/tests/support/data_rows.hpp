#pragma once

#include <fstream>
#include <string>
#include <vector>

// The rows of a tab-separated list in parser/src/data (`#` comment lines and empty lines left
// out), for tests that check a compiled-in table against the list it was built from.
namespace quorvel::testing {

inline std::vector<std::vector<std::string>> data_rows(const std::string& file) {
  std::ifstream in(std::string(QUORVEL_DATA_DIR) + "/" + file, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    rows.push_back(std::move(fields));
  }
  return rows;
}

} // namespace quorvel::testing
