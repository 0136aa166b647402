/*
 * Tests the low-level DXF group reader: a source is opened from text or from a file, then
 * leggi_gruppo, leggi_float and leggi_intero each read a code line and a value line, returning the
 * code and filling the value. The reader keeps shared state between calls: a pushed-back group,
 * line and byte counts, and the text encoding. For this reason the fixture closes the source after
 * each test. Conversion errors go to the captured log.
 */
#include "graphics/dxf/DxfGroupReader.h"
#include "core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace fendrel::dxf;

namespace {

class DxfGroupReaderTest : public ::testing::Test {
protected:
  // Closing the source keeps a pushed-back group, the counts or the encoding from reaching the
  // next test.
  void TearDown() override { CloseDxfSource(); }
  fendrel::core::ScopedLogCapture log;
};

} // namespace

TEST_F(DxfGroupReaderTest, GroupsWithPushBackAndLineCount) {
  // Code lines with leading blanks, CR LF and LF line ends mixed, no line end at the end.
  OpenDxfSourceText("  0\r\nSECTION\r\n  2\nENTITIES\n 10\n1.5\n  8\r\nWALLS");
  std::string value;
  EXPECT_EQ(leggi_gruppo(value), 0);
  EXPECT_EQ(value, "SECTION");
  EXPECT_EQ(leggi_gruppo(value), 2);
  EXPECT_EQ(value, "ENTITIES");
  // Two groups read: four lines counted.
  EXPECT_EQ(DxfLineCount(), 4);

  PushBackGroup(2, value);
  EXPECT_FALSE(DxfAtEnd());
  double real = 0;
  EXPECT_EQ(leggi_float(real), 2); // the pushed-back group, once, without a line counted
  EXPECT_EQ(DxfLineCount(), 4);
  EXPECT_EQ(leggi_float(real), 10);
  EXPECT_EQ(real, 1.5);
  EXPECT_EQ(leggi_gruppo(value), 8);
  EXPECT_EQ(value, "WALLS");
  EXPECT_TRUE(DxfAtEnd());
  // The last value has no line end and still counts as a line: 8 in all.
  EXPECT_EQ(DxfLineCount(), 8);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DxfGroupReaderTest, LongValueIsCutTo255Characters) {
  OpenDxfSourceText("  1\n" + std::string(300, 'x') + "\n");
  std::string value;
  EXPECT_EQ(leggi_gruppo(value), 1);
  EXPECT_EQ(value, std::string(255, 'x'));
  EXPECT_EQ(DxfByteCount(), 3 + 2 + 255 + 2);
}

TEST_F(DxfGroupReaderTest, ValuesThatDoNotConvert) {
  OpenDxfSourceText("1O\n2\n 70\n     3\n 40\nabc\n 40\n1e999\n 40\nnan\n 70\n1.0\n");
  double real = 7;
  EXPECT_EQ(leggi_float(real), -1); // a bad code line gives -1 and one error line
  // After the bad code line the value line is still read and converted.
  EXPECT_EQ(real, 2);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "DXF: Errore lettura \"1O\" *** Codice -1::-1 *** Riga n: 2");
  std::int32_t integer = 0;
  EXPECT_EQ(leggi_intero(integer), 70); // right-aligned integers as AutoCAD writes them
  EXPECT_EQ(integer, 3);
  for (int i = 0; i < 3; ++i) {
    real = 7;
    EXPECT_EQ(leggi_float(real), 40);
    EXPECT_EQ(real, 0); // garbage, out of range and NaN give 0
  }
  integer = 7;
  EXPECT_EQ(leggi_intero(integer), 70);
  // "1.0" does not read as an integer: 0, with no message.
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(DxfGroupReaderTest, ErrorLineFormat) {
  OpenDxfSourceText(std::string(20, '\n') + std::string(20, '\n'));
  std::string value;
  for (int i = 0; i < 20; ++i)
    leggi_gruppo(value);
  log.Clear();
  ReportDxfReadError("ABC", -1, 73);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "DXF: Errore lettura \"ABC\" *** Codice -1::73 *** Riga n: 40");
}

TEST_F(DxfGroupReaderTest, SkipToClosingBraceAndEnd) {
  OpenDxfSourceText("1002\n{\n1000\nx\n1002\n}\n  0\nLINE\n");
  std::string value;
  EXPECT_EQ(leggi_gruppo(value), 1002);
  // Skips the groups up to and including the one whose value is "}".
  SkipToClosingBrace();
  EXPECT_EQ(leggi_gruppo(value), 0);
  EXPECT_EQ(value, "LINE");
  EXPECT_TRUE(DxfAtEnd());
  EXPECT_EQ(leggi_gruppo(value), -1); // reading past the end: an empty group, no message
  EXPECT_EQ(value, "");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DxfGroupReaderTest, TextEncodings) {
  // Windows-1252 until the header asks for UTF-8.
  OpenDxfSourceText("  1\nL\xe8nte\n  1\nL\xc3\xa8nte\n  1\nbad \xe8 byte\n");
  std::string value;
  leggi_gruppo(value);
  // A Windows-1252 byte is converted to UTF-8: the byte E8 becomes C3 A8.
  EXPECT_EQ(value, "L\xc3\xa8nte");
  SetDxfTextEncoding(TDxfTextEncoding::Utf8);
  // Once UTF-8 is set, valid UTF-8 passes unchanged.
  leggi_gruppo(value);
  EXPECT_EQ(value, "L\xc3\xa8nte");
  leggi_gruppo(value);
  EXPECT_EQ(value, "bad \xc3\xa8 byte"); // a stray byte is read as Windows-1252

  // AC1021 and AC1032 give UTF-8 whatever code page is named; AC1009 and AC1018 give Windows-1252.
  EXPECT_EQ(DxfEncodingForVersion("AC1009", "ANSI_1252"), TDxfTextEncoding::Cp1252);
  EXPECT_EQ(DxfEncodingForVersion("AC1018", ""), TDxfTextEncoding::Cp1252);
  EXPECT_EQ(DxfEncodingForVersion("AC1021", "ANSI_1252"), TDxfTextEncoding::Utf8);
  EXPECT_EQ(DxfEncodingForVersion("AC1032", "ANSI_1250"), TDxfTextEncoding::Utf8);
}

TEST_F(DxfGroupReaderTest, BinaryDxfAndByteOrderMark) {
  OpenDxfSourceText(std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x00\x07SECTION");
  EXPECT_TRUE(DxfSourceIsBinary());
  // A UTF-8 byte order mark is skipped before the first code line.
  OpenDxfSourceText("\xEF\xBB\xBF  0\nSECTION\n");
  EXPECT_FALSE(DxfSourceIsBinary());
  std::string value;
  EXPECT_EQ(leggi_gruppo(value), 0);
  EXPECT_EQ(value, "SECTION");
}

TEST_F(DxfGroupReaderTest, LargeFileWithAVeryLongLine) {
  // Some megabytes of groups around a value line of 3 MB: lines that cross the reader's
  // window and a line longer than the window.
  fendrel::test::TempDir dir;
  std::string text;
  for (int i = 0; i < 200000; ++i)
    text += " 10\r\n" + std::to_string(i) + ".25\r\n";
  text += "  1\r\n" + std::string(3u << 20, 'y') + "\r\n";
  for (int i = 0; i < 200000; ++i)
    text += i % 2 ? " 20\n" + std::to_string(i) + "\n" : " 20\r\n" + std::to_string(i) + "\r\n";
  {
    std::ofstream out(dir / "big.dxf", std::ios::binary);
    out << text;
  }
  ASSERT_TRUE(OpenDxfSource(dir / "big.dxf"));
  double real = 0;
  for (int i = 0; i < 200000; ++i) {
    ASSERT_EQ(leggi_float(real), 10) << i;
    ASSERT_EQ(real, i + 0.25) << i;
  }
  std::string value;
  EXPECT_EQ(leggi_gruppo(value), 1);
  EXPECT_EQ(value, std::string(255, 'y'));
  std::int32_t integer = 0;
  for (int i = 0; i < 200000; ++i) {
    ASSERT_EQ(leggi_intero(integer), 20) << i;
    ASSERT_EQ(integer, i) << i;
  }
  EXPECT_TRUE(DxfAtEnd());
  // 400000 numeric groups and the long group, two lines each: 800002 lines.
  EXPECT_EQ(DxfLineCount(), 2 * 400001);
  EXPECT_TRUE(log.Lines().empty());
}
