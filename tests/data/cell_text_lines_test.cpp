/*
 * Exercises the text side of cell tables: delimited bytes are parsed into cells, and used cells
 * are written out again as text. Most tests fill a table, either by an import or by setting cells
 * directly, and compare it through a compact string form of each cell. Output is checked byte for
 * byte, then in two tests imported again to show that the cells survive the round trip. Tables and
 * text live in handles that the tests dispose of themselves. The header line reader is shared
 * state, so the test that replaces it puts the earlier one back.
 */
#include "data/cell_text_lines.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

#include "data/cell_table.h"
#include "platform/codepage/codepage.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

// A cell as the tests read it: "t:text", "n:value", "" for none.
std::string CellAt(Handle table, int32_t row, int32_t column) {
  // A failed GetCell and a cell with zero flags both give "", so a test can ask for a position
  // that was never filled without checking the table's size first.
  CellRecord cell;
  if (GetCell(table, &cell, row, column) != kStatusOK || cell.flags == 0) return "";
  if (cell.flags & kCellText) return "t:" + QString::fromUtf16(cell.v.text, cell.TextLength()).toStdString();
  std::string s = "n:" + QString::number(cell.v.number.value).toStdString();
  // A nonzero format is appended in hexadecimal after a slash, so a number that picks up an
  // unexpected format no longer equals a plain "n:1.5".
  if ((cell.flags & 0x10) && cell.v.number.format) s += "/" + QString::number(cell.v.number.format, 16).toStdString();
  return s;
}

std::vector<std::string> Row(Handle table, int32_t row, int32_t columns) {
  std::vector<std::string> r;
  for (int32_t c = 0; c < columns; ++c) r.push_back(CellAt(table, row, c));
  return r;
}

// The caller must dispose of the returned table, which comes back even when the import fails.
// Without a status pointer, any result but kStatusOK is recorded as a test failure, and the test
// goes on.
Handle Import(const std::string& text, int16_t mode, const char* delimiter = nullptr, PWStatus* status = nullptr) {
  Handle table = NewCellTable();
  TextImportRequest request;
  request.table = table;
  request.mode = mode;
  request.delimiter = delimiter;
  const PWStatus s = ImportTextLinesFromBytes(request, text.data(), int32_t(text.size()));
  if (status) *status = s;
  else EXPECT_EQ(s, kStatusOK);
  return table;
}

TEST(ImportTextLines, EachModeSplitsItsLineIntoCells) {
  const struct {
    const char* what;
    std::string line;
    int16_t mode;
    const char* delimiter;
    // Each case lists three cells because Row reads columns 0 to 2. A line with two fields
    // therefore ends in "", which also proves that no extra cell was made.
    std::vector<std::string> cells;
  } cases[] = {
      {"tabs", "a\t1.5\t\"x\"", kTextLinesTabs, nullptr, {"t:a", "n:1.5", "t:x"}},
      {"commas, a quoted comma", "1,\"a,b\",3", kTextLinesCommas, nullptr, {"n:1", "t:a,b", "n:3"}},
      {"a doubled quote", "\"say \"\"hi\"\"\",2", kTextLinesCommas, nullptr, {"t:say \"hi\"", "n:2", ""}},
      {"blanks after a comma", "1,   2", kTextLinesCommas, nullptr, {"n:1", "n:2", ""}},
      {"blanks", "1 2", kTextLinesBlanks, nullptr, {"n:1", "n:2", ""}},
      {"custom", "1;;2;;x", kTextLinesCustom, ";;", {"n:1", "n:2", "t:x"}},
      {"blanks as tabs", "1 2\t3", kTextLinesBlanksAsTabs, nullptr, {"n:1", "n:2", "n:3"}},
      {"an empty tab field", "1\t\t3", kTextLinesTabs, nullptr, {"n:1", "", "n:3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Handle table = Import(c.line, c.mode, c.delimiter);
    EXPECT_EQ(Row(table, 0, 3), c.cells);
    pwml_DisposeHandle(table);
  }
}

TEST(ImportTextLines, LinesAreRowsAndSpareRowsGoAtTheEnd) {
  // An empty line keeps its row; the file's end is success.
  Handle table = Import("a\r\rb\r", kTextLinesTabs);
  // Starting from -1 makes the check fail if the call leaves its outputs untouched.
  int32_t lastRow = -1, lastColumn = -1;
  GetCellTableSize(table, &lastRow, &lastColumn);
  // The value is a zero-based index: "a", the empty line and "b" are rows 0, 1 and 2, and the
  // final return starts no fourth row.
  EXPECT_EQ(lastRow, 2);
  EXPECT_EQ(CellAt(table, 0, 0), "t:a");
  EXPECT_EQ(CellAt(table, 1, 0), "");
  EXPECT_EQ(CellAt(table, 2, 0), "t:b");
  pwml_DisposeHandle(table);
}

TEST(ImportTextLines, TheRectangleChoosesLinesAndFields) {
  Handle table = NewCellTable();
  TextImportRequest request;
  request.table = table;
  request.hasRect = true;
  request.rect = CellRect{1, 1, 2, 2};
  const std::string text = "a\tb\tc\td\re\tf\tg\th\ri\tj\tk\tl\rm\tn\to\tp\r";
  EXPECT_EQ(ImportTextLinesFromBytes(request, text.data(), int32_t(text.size())), kStatusOK);
  EXPECT_EQ(Row(table, 0, 3), (std::vector<std::string>{"t:f", "t:g", ""}));
  EXPECT_EQ(Row(table, 1, 3), (std::vector<std::string>{"t:j", "t:k", ""}));
  EXPECT_EQ(CellAt(table, 2, 0), "");
  pwml_DisposeHandle(table);
}

TEST(ImportTextLines, AProgressAnswerStopsTheReading) {
  Handle table = NewCellTable();
  TextImportRequest request;
  request.table = table;
  // Zero lets the import continue; any other answer ends it and becomes its result. "1" and its
  // return fill two bytes, so the first row is stored before a position above 2 stops the reading.
  request.progress = [](int32_t position) -> int16_t { return position > 2 ? 1234 : 0; };
  const std::string text = "1\r2\r3\r";
  EXPECT_EQ(ImportTextLinesFromBytes(request, text.data(), int32_t(text.size())), 1234);
  EXPECT_EQ(CellAt(table, 0, 0), "n:1");
  EXPECT_EQ(CellAt(table, 1, 0), "");
  pwml_DisposeHandle(table);
}

// Copies by handle size, so no terminating zero is needed, and a null handle stays distinct from
// an empty one.
std::string TextOf(Handle h) { return h ? std::string(*h, size_t(pwml_GetHandleSize(h))) : "<nil>"; }

TEST(CellsAsTextHandle, UsedCellsAreTabAndLineFeedSeparated) {
  Handle table = NewCellTable();
  // The table is made larger than the part that gets filled, so the expected strings show that
  // unused rows and columns at the end add no separators.
  ASSERT_EQ(ResetCellTable(table, 3, 3), kStatusOK);
  Handle none = CellsAsTextHandle(table);
  EXPECT_EQ(none, nullptr) << "nothing used";
  CellRecord x, y;
  x.SetText(u"x", 1);
  y.SetText(u"y", 1);
  ASSERT_EQ(SetCell(table, &x, 0, 0), kStatusOK);
  ASSERT_EQ(SetCell(table, &y, 1, 2), kStatusOK);
  Handle text = CellsAsTextHandle(table);
  // Row 0 stops after its last used cell, while row 1 needs two tabs to put y in column 2. No line
  // feed follows the last row.
  EXPECT_EQ(TextOf(text), "x\n\t\ty");
  pwml_DisposeHandle(text);
  CellRecord n;
  n.SetNumber(2.5);
  ASSERT_EQ(SetCell(table, &n, 0, 1), kStatusOK);
  text = CellsAsTextHandle(table);
  EXPECT_EQ(TextOf(text), "x\t2.5\n\t\ty");
  pwml_DisposeHandle(text);
  pwml_DisposeHandle(table);
}

TEST(CellsAsTextHandle, AJapaneseTextIsWrittenInTheCodePageAndReadsBackEqual) {
  const QString japanese = QString::fromUtf8("売上高");
  Handle table = NewCellTable();
  ASSERT_EQ(ResetCellTable(table, 0, 0), kStatusOK);
  CellRecord cell;
  cell.SetText(reinterpret_cast<const char16_t*>(japanese.utf16()), int32_t(japanese.size()));
  ASSERT_EQ(SetCell(table, &cell, 0, 0), kStatusOK);
  Handle text = CellsAsTextHandle(table);
  EXPECT_EQ(TextOf(text), pwcodepage::FromUnicode(932, japanese).toStdString());
  Handle back = Import(TextOf(text), kTextLinesTabs);
  EXPECT_EQ(CellAt(back, 0, 0), "t:" + japanese.toStdString());
  pwml_DisposeHandle(back);
  pwml_DisposeHandle(text);
  pwml_DisposeHandle(table);
}

// Through the File Manager: the written file reads back into the same cells, line feeds being
// no line ends to the reader (a line feed is a control character its fields drop).
TEST(WriteCellsAsText, TheFileFormWritesTheSameTextAndItReadsBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray path = (dir.path() + "/cells.txt").toUtf8();
  // The File Manager takes a Pascal string: a length byte, then the characters with no terminator.
  // The path must therefore fit in 255 bytes.
  std::vector<unsigned char> name(size_t(path.size()) + 1);
  name[0] = uint8_t(path.size());
  std::memcpy(name.data() + 1, path.constData(), size_t(path.size()));
  FSSpec spec{};
  pwml_FSMakeFSSpec(0, 0, name.data(), &spec);
  ASSERT_EQ(pwml_FSpCreate(&spec, 0, 0, 0), 0);
  int16_t ref = 0;
  ASSERT_EQ(pwml_FSpOpenDF(&spec, 3, &ref), 0);
  Handle table = NewCellTable();
  ASSERT_EQ(ResetCellTable(table, 1, 1), kStatusOK);
  CellRecord a, b;
  a.SetText(u"a", 1);
  b.SetNumber(7);
  ASSERT_EQ(SetCell(table, &a, 0, 0), kStatusOK);
  ASSERT_EQ(SetCell(table, &b, 0, 1), kStatusOK);
  EXPECT_EQ(WriteCellsAsText(table, ref), kStatusOK);
  // Closed before QFile opens the same path, so that the comparison sees the finished file.
  ASSERT_EQ(pwml_FSClose(ref), 0);
  QFile file(QString::fromUtf8(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("a\t7"));
  ASSERT_EQ(pwml_FSpOpenDF(&spec, 1, &ref), 0);
  Handle back = NewCellTable();
  TextImportRequest request;
  request.refNum = ref;
  request.table = back;
  EXPECT_EQ(ImportTextLines(request), kStatusOK);
  pwml_FSClose(ref);
  EXPECT_EQ(Row(back, 0, 2), (std::vector<std::string>{"t:a", "n:7"}));
  pwml_DisposeHandle(back);
  pwml_DisposeHandle(table);
}

TEST(StripQuotes, EnclosingQuotesGoAndDoubledOnesBecomeOne) {
  const struct {
    const char* in;
    // This is 1 when an enclosing pair was removed, not a count of characters: "a""b" also gives
    // 1. A single quote cannot both open and close, so it stays and gives 0.
    int16_t removed;
    const char* out;
  } cases[] = {
      {"\"x\"", 1, "x"},       {"  \"a b\"  ", 1, "a b"}, {"\"a\"\"b\"", 1, "a\"b"},
      {"\"\"", 1, ""},         {"x", 0, "x"},             {"\"x", 0, "\"x"},
      {"\"", 0, "\""},
  };
  for (const auto& c : cases) {
    // StripQuotes edits its argument in place, so each literal is first copied to a writable
    // buffer.
    char s[64];
    std::strcpy(s, c.in);
    EXPECT_EQ(StripQuotes(s), c.removed) << c.in;
    EXPECT_STREQ(s, c.out) << c.in;
  }
}

struct Header {
  char line[268];
};

TEST(ParseTextWithHeader, TheFirstLineGoesToTheHeaderReaderAndTheRestIsParsed) {
  // The setter returns the reader it replaces, which is kept here and reinstalled at the end.
  const TextHeaderLineReader before = SetTextHeaderLineReader(nullptr);
  Handle text = pwml_NewHandle(0);
  const std::string body = "title=1\r1\t2\r3\t4\r";
  pwml_SetHandleSize(text, int32_t(body.size()));
  // The handle is dereferenced after the resize, since resizing may move the block.
  std::memcpy(*text, body.data(), body.size());
  Header header{};
  // No reader: an error, so no table.
  EXPECT_EQ(ParseTextWithHeader(text, &header), nullptr);
  SetTextHeaderLineReader([](void* target, const char* line) -> int16_t {
    // Copying at most 267 characters into the zeroed 268-byte field leaves the last byte as
    // terminator.
    std::strncpy(static_cast<Header*>(target)->line, line, 267);
    return 0;
  });
  Handle table = ParseTextWithHeader(text, &header);
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(header.line, "title=1");
  EXPECT_EQ(Row(table, 0, 2), (std::vector<std::string>{"n:1", "n:2"}));
  EXPECT_EQ(Row(table, 1, 2), (std::vector<std::string>{"n:3", "n:4"}));
  pwml_DisposeHandle(table);
  // A first line of more than 1024 characters is refused.
  const std::string longLine(1025, 'a');
  // The length is one over the limit. A reader is still installed, so a null result here comes
  // from the line and not from a missing reader.
  pwml_SetHandleSize(text, int32_t(longLine.size()));
  std::memcpy(*text, longLine.data(), longLine.size());
  EXPECT_EQ(ParseTextWithHeader(text, &header), nullptr);
  pwml_DisposeHandle(text);
  SetTextHeaderLineReader(before);
}

TEST(CopyPrintableText, CopiesAtMost255BytesAndNeverHalfACharacter) {
  const std::string sjis = pwcodepage::FromUnicode(932, QString::fromUtf8("表")).toStdString();
  // The character takes two bytes in code page 932, making 256 in all. Byte 255 would be its first
  // half, so the copy has to stop at 254.
  const std::string text = std::string(254, 'a') + sjis;
  Handle h = pwml_NewHandle(int32_t(text.size()));
  std::memcpy(*h, text.data(), text.size());
  // Room for 255 bytes and the terminating zero, which the returned length leaves out.
  char out[256];
  EXPECT_EQ(CopyPrintableText(h, out), 254);
  EXPECT_EQ(std::string(out), std::string(254, 'a'));
  pwml_DisposeHandle(h);
}

}  // namespace
