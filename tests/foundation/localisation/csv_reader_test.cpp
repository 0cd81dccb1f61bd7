/*
 * Pins down the CSV dialect of CSVReader, from splitting text into rows, fields and a grid to
 * encoding a text and saving lines. Quotes do not wrap a field here: a quote marks the comma right
 * after it as text, and a doubled quote stands for one. The encoding cases lean on the splitter,
 * since an encoded text has to split back into one equal field. The saving cases compare the
 * file's bytes and the log instead.
 */
#include "foundation/localisation/csv_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testing/runtime_fixture.h"

namespace foundation {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

struct LineCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  std::string line;
  std::vector<std::string> fields;
};

class CsvLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CsvLineTest, SplitsFields) {
  EXPECT_THAT(CSVReader::SplitCsvLine(GetParam().line), ElementsAreArray(GetParam().fields));
}

INSTANTIATE_TEST_SUITE_P(
    Dialect, CsvLineTest,
    ::testing::Values(
        LineCase{"TwoFields", "a,b", {"a", "b"}},
        LineCase{"TrailingCommaAddsNoField", "a,b,", {"a", "b"}},
        LineCase{"LeadingCommaGivesEmptyFirstField", ",b", {"", "b"}},
        LineCase{"DoubleCommaGivesEmptyField", "a,,b", {"a", "", "b"}},
        LineCase{"CommaAfterQuoteStaysInField", "x\",\"y,z", {"x,y", "z"}},
        LineCase{"EmptyRowHasNoFields", "", {}},
        LineCase{"LoneComma", ",", {""}},
        LineCase{"QuotesAndSpacesStay", "\"quoted\" , spaced ", {"\"quoted\" ", " spaced "}},
        LineCase{"DoubledQuotesCollapse", "say \"\"hi\"\"\"\"", {"say \"hi\"\""}},
        LineCase{"CarriageReturnStaysOnLastField", "a,b\r", {"a", "b\r"}},
        LineCase{"CommaEndingQuotedFieldIsKept", "a\",", {"a\","}}),
    [](const auto& info) { return std::string(info.param.name); });

// The marker drops a row wherever it stands, so the "k" row goes too, while the blank row stays as
// an empty string.
TEST(CsvRowsTest, SplitsAtLineFeedsOnlyAndDropsCommentRows) {
  auto rows = CSVReader::SplitCsvGridByRows("a\r\n[@comment] note\n\nk,text with [@comment] inside\nb");
  EXPECT_THAT(rows, ElementsAre("a\r", "", "b"));
}

TEST(CsvRowsTest, TextEndingInLineFeedKeepsTheEmptyLastRow) {
  EXPECT_THAT(CSVReader::SplitCsvGridByRows("a\nb\n"), ElementsAre("a", "b", ""));
}

// The grid is indexed by column, then row: three fields at most and two rows give 4 columns of 3
// cells. Cells without a field hold no value, which differs from an empty string.
TEST(CsvGridTest, HasOneSpareColumnAndRowAndNoValueBeyondARowsFields) {
  CsvGrid grid = CSVReader::SplitCsvGrid("a,b,c\nd");
  ASSERT_EQ(grid.size(), 4u);
  for (const auto& column : grid) ASSERT_EQ(column.size(), 3u);
  EXPECT_EQ(grid[2][0], "c");
  EXPECT_EQ(grid[0][1], "d");
  EXPECT_FALSE(grid[1][1].has_value());
  EXPECT_FALSE(grid[3][0].has_value());
  EXPECT_FALSE(grid[0][2].has_value());
}

class CsvEncodingTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CsvEncodingTest, EncodedTextReadsBackAsOneEqualField) {
  std::string encoded = CSVReader::GetJsonStringWithCsvFormat(GetParam());
  EXPECT_THAT(CSVReader::SplitCsvLine(encoded), ElementsAre(GetParam())) << "encoded: " << encoded;
}

INSTANTIATE_TEST_SUITE_P(Texts, CsvEncodingTest,
                         ::testing::Values("he said \"hi, there\"", "\",", ",\"", "a,\"", "\"\"", "\"\",",
                                           // commas with only quotes between them
                                           ",,", "a,,b", "a,\"\",b", ",\",\",", "plain"));

// A plain TEST, so it runs once without a parameter. It fixes the exact encoded text, which the
// round trip above would leave open.
TEST(CsvEncodingTest, KeepsTheQuoteCommaQuoteFormForSingleCommas) {
  EXPECT_EQ(CSVReader::GetJsonStringWithCsvFormat("a,b \"c\""), "a\",\"b \"\"c\"\"");
}

class CsvWriteTest : public pinata_testing::RuntimeTest {};

// SaveCSV writes values as given: the comma in "one,x" goes out without quotes around it. The file
// is read in binary so that line ends are compared untranslated.
TEST_F(CsvWriteTest, SaveCsvWritesKeyCommaValueLinesInOrder) {
  auto path = std::filesystem::temp_directory_path() / "pinata_csv_save_test.csv";
  ASSERT_TRUE(CSVReader::SaveCSV({{"B", "two"}, {"A", "one,x"}}, path));
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "B,two\nA,one,x\n");
  std::filesystem::remove(path);
}

TEST_F(CsvWriteTest, SaveLineRefusesNamesLeavingTheTextsFolder) {
  EXPECT_FALSE(CSVReader::SaveLineToCSV("K", "v", "../escape"));
  EXPECT_FALSE(CSVReader::SaveLineToCSV("K", "v", "a/b"));
  EXPECT_TRUE(log.Contains("CSVReader: refused table name"));
}

TEST_F(CsvWriteTest, SaveCsvToAnUnwritablePathFailsWithALogLine) {
  EXPECT_FALSE(CSVReader::SaveCSV({{"K", "v"}}, "/nonexistent-dir/x.csv"));
  EXPECT_TRUE(log.Contains("CSVReader: cannot write"));
}

}  // namespace
}  // namespace foundation
