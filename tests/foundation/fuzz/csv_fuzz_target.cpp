// Fuzz entry: arbitrary bytes as a localisation key file (our CSV dialect): rows, fields,
// the grid, and the field encoding read back as one field.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/localisation/csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto grid = foundation::CSVReader::SplitCsvGrid(text);
  for (const auto& row : foundation::CSVReader::SplitCsvGridByRows(text)) (void)foundation::CSVReader::SplitCsvLine(row);
  std::string encoded = foundation::CSVReader::GetJsonStringWithCsvFormat(text);
  (void)foundation::CSVReader::SplitCsvLine(encoded);
  (void)grid;
  return 0;
}
