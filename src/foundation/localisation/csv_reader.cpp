#include "foundation/localisation/csv_reader.h"

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/utils/custom_debug.h"
#include "foundation/utils/string_extension.h"

namespace foundation {
namespace {

bool WriteLine(std::ofstream& out, std::string_view key, std::string_view value) {
  out << key << ',' << value << '\n';
  return static_cast<bool>(out);
}

}  // namespace

std::vector<std::string> CSVReader::SplitCsvGridByRows(std::string_view text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string_view row = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (row.find(COMMENT_KEY) == std::string_view::npos) rows.emplace_back(row);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return rows;
}

std::vector<std::string> CSVReader::SplitCsvLine(std::string_view rawLine) {
  // Doubled quotes become one, scanning left to right without overlap.
  std::string line;
  line.reserve(rawLine.size());
  for (std::size_t i = 0; i < rawLine.size(); ++i) {
    if (rawLine[i] == '"' && i + 1 < rawLine.size() && rawLine[i + 1] == '"') ++i;
    line.push_back(rawLine[i]);
  }

  std::vector<std::string> fields;
  auto add = [&](std::size_t from, std::size_t to) {
    std::string f = line.substr(from, to - from);
    StringExtension::ReplaceAll(f, "\",\"", ",");
    fields.push_back(std::move(f));
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A comma right after a quote belongs to the field (the encoded form of a comma).
    if (line[i] == ',' && (i == 0 || line[i - 1] != '"')) {
      add(start, i);
      start = i + 1;
    }
  }
  if (start < line.size()) add(start, line.size());
  return fields;
}

CsvGrid CSVReader::SplitCsvGrid(std::string_view text) {
  std::vector<std::string> rows = SplitCsvGridByRows(text);
  std::vector<std::vector<std::string>> split;
  split.reserve(rows.size());
  std::size_t width = 0;
  for (const auto& r : rows) {
    split.push_back(SplitCsvLine(r));
    width = std::max(width, split.back().size());
  }
  CsvGrid grid(width + 1, std::vector<std::optional<std::string>>(rows.size() + 1));
  for (std::size_t r = 0; r < split.size(); ++r)
    for (std::size_t c = 0; c < split[r].size(); ++c) grid[c][r] = std::move(split[r][c]);
  return grid;
}

std::string CSVReader::GetJsonStringWithCsvFormat(std::string_view text) {
  // Quotes doubled, each comma written as quote-comma-quote. The row reader collapses a
  // run of n quotes to ceil(n / 2), so between two commas with only quotes between them
  // the closing and opening quotes of the two encodings would merge into one and the text
  // would not read back; there the second comma's opening quote is doubled.
  std::string s;
  s.reserve(text.size() + text.size() / 2 + 4);
  bool onlyQuotesSinceComma = false;
  for (char ch : text) {
    if (ch == '"') {
      s += "\"\"";
    } else if (ch == ',') {
      s += onlyQuotesSinceComma ? "\"\",\"" : "\",\"";
      onlyQuotesSinceComma = true;
      continue;
    } else {
      s.push_back(ch);
    }
    if (ch != '"') onlyQuotesSinceComma = false;
  }
  return s;
}

bool CSVReader::SaveCSV(const std::vector<std::pair<std::string, std::string>>& entries,
                        const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  bool ok = static_cast<bool>(out);
  for (std::size_t i = 0; ok && i < entries.size(); ++i) ok = WriteLine(out, entries[i].first, entries[i].second);
  if (!ok) engine::Log::Error("CSVReader: cannot write '" + path.string() + "'");
  return ok;
}

bool CSVReader::SaveLineToCSV(std::string_view key, std::string_view value, std::string_view fileName) {
  // The name comes from a tool's input: keep the file inside the texts folder.
  if (fileName.empty() || fileName.find_first_of("/\\") != std::string_view::npos ||
      fileName.find("..") != std::string_view::npos || fileName.find('\0') != std::string_view::npos) {
    engine::Log::Error("CSVReader: refused table name '" + std::string(fileName) + "'");
    return false;
  }
  std::filesystem::path dir = engine::Runtime::Current().AssetsDir() / "Resources" / "Texts";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::filesystem::path file = dir / (std::string(fileName) + ".csv");
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out || !WriteLine(out, key, value)) {
    engine::Log::Error("CSVReader: cannot append to '" + file.string() + "'");
    return false;
  }
  return true;
}

void CSVReader::DebugOutputGrid(const CsvGrid& grid) {
  if (!CustomDebug::Enable() || grid.empty()) return;
  std::size_t rows = grid[0].size();
  for (std::size_t r = 0; r < rows; ++r) {
    if (!grid[0][r] || grid[0][r]->empty()) continue;
    std::string line;
    for (const auto& column : grid) {
      if (column[r]) line += *column[r];
      line += ", ";
    }
    CustomDebug::Log(line);
  }
}

}  // namespace foundation
