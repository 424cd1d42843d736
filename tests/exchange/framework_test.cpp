/*
 * Exercises the parts of data exchange that the filters share: file type classes, error and
 * storage messages, cell references, text line reading, the base filter's fields and the range
 * dialogs. Most tests are tables run through one loop, with SCOPED_TRACE telling which row failed.
 * Message boxes and modal dialogs are read back from a RecordingSink, whose modal answers are
 * queued before the call that needs them. The line-end style, the list of absent strings and the
 * dialog runners outlive a single call, so the tests set them before use or put them back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <string>

#include "exchange/dx_base_filter.h"
#include "exchange/dx_cell_reference.h"
#include "exchange/dx_errors.h"
#include "exchange/dx_file_types.h"
#include "exchange/dx_junction.h"
#include "exchange/dx_text_lines.h"
#include "exchange/dx_range_dialogs.h"
#include "exchange/range_dialogs.h"
#include "exchange/vexa5_dx_junction.h"
#include "platform/resources/string_table.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "tests/exchange/sheet_fixture.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/test_support.h"

namespace {

// Returns the path in UTF-16, the form the exchange functions take. Opening with WriteOnly
// truncates, so a name used twice keeps just the later bytes. A failed open is recorded by EXPECT
// but does not end the function, so the caller still gets a path. The QFile closes and flushes as
// it leaves scope, before the caller can read the file.
std::u16string WriteFile(const QString& name, const QByteArray& bytes) {
  const QString dir = pwtest::TempRoot() + "/framework";
  QDir().mkpath(dir);
  QFile f(dir + "/" + name);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return f.fileName().toStdU16String();
}

TEST(DataExchangeTypes, ClassesAndCapabilities) {
  struct Row {
    int32_t code;
    bool valid, text, workbook, fieldNames;
    DXCapability excel, text_, xl2text, oex;
  };
  // Codes -1 and 20 sit just outside the valid 0 and 19 and so pin both ends of the range. Class
  // and capability are separate answers: 16 is a workbook type that kExcel cannot handle, and 19
  // is a text type that kText cannot handle.
  const Row rows[] = {
      {-1, false, false, false, false, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {0, true, false, false, false, {0, 0}, {0, 0}, {0, 0}, {1, 1}},
      {2, true, false, false, false, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {5, true, false, false, true, {0, 0}, {0, 0}, {0, 0}, {1, 1}},
      {7, true, false, false, false, {0, 0}, {0, 0}, {1, 0}, {1, 1}},
      {8, true, false, true, false, {1, 0}, {0, 0}, {1, 0}, {0, 0}},
      {9, true, false, true, false, {1, 0}, {0, 0}, {1, 0}, {0, 0}},
      {10, true, false, false, true, {0, 0}, {0, 0}, {0, 0}, {1, 1}},
      {15, true, false, false, false, {0, 0}, {0, 0}, {0, 0}, {1, 1}},
      {16, true, false, true, false, {0, 0}, {0, 0}, {1, 0}, {0, 0}},
      {17, true, false, false, false, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {18, true, true, false, false, {0, 0}, {1, 1}, {0, 0}, {0, 0}},
      {19, true, true, false, false, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {20, false, false, false, false, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
  };
  auto same = [](DXCapability a, DXCapability b) {
    return a.canImport == b.canImport && a.canExport == b.canExport;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(IsValidFileType(r.code), r.valid);
    EXPECT_EQ(IsTextFileType(r.code), r.text);
    EXPECT_EQ(IsWorkbookFileType(r.code), r.workbook);
    EXPECT_EQ(HasFieldNames(r.code), r.fieldNames);
    EXPECT_TRUE(same(DXFilterCapability(DXFilterClass::kExcel, r.code), r.excel));
    EXPECT_TRUE(same(DXFilterCapability(DXFilterClass::kText, r.code), r.text_));
    EXPECT_TRUE(same(DXFilterCapability(DXFilterClass::kXL2Text, r.code), r.xl2text));
    EXPECT_TRUE(same(DXFilterCapability(DXFilterClass::kOpenExchange, r.code), r.oex));
  }
}

TEST(DataExchangeErrors, EachCodeHasItsMessage) {
  // An id of 0 means that the code has no message. Ids are not unique, -12 and -16 both giving 957
  // and -14 and -100 both giving 927, so a code cannot be recovered from its id.
  const std::pair<int32_t, int32_t> rows[] = {
      {-11, 939}, {-12, 957}, {-13, 933}, {-14, 927}, {-15, 947}, {-16, 957}, {-17, 931},
      {-18, 0},   {-19, 996}, {-20, 953}, {-21, 1025}, {-22, 1031}, {-100, 927}, {-1, 0},
      {0, 0},     {-23, 0},
  };
  for (const auto& [code, id] : rows) {
    SCOPED_TRACE(code);
    EXPECT_EQ(DataExchangeErrorMessageId(code), id);
    if (id) {
      // An id whose string does not load would silence its report, as the end of this test shows,
      // so the table entry alone is not enough.
      EXPECT_TRUE(pwresources::LoadStringResource(id).has_value());
    }
  }

  // Must exist before the first report. Its boxes add up over the test, so the later size checks
  // count from here and not from the latest call.
  pwui::RecordingSink sink;
  ReportDataExchangeError(0, -18);
  ReportDataExchangeError(0, -1);
  EXPECT_TRUE(sink.boxes.empty());
  ReportDataExchangeError(0, -17);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, u"メモリ不足です。");
  EXPECT_TRUE(sink.boxes[0].caption.isNull()) << "the system's caption";
  EXPECT_EQ(sink.boxes[0].type, MB_OK | MB_ICONINFORMATION);
  // 931 is the id that the table gives for -17. The list is emptied straight after the report,
  // because it is not tied to the sink and would still hide the string once this test is over.
  pwresources::SetAbsentStrings({931});
  ReportDataExchangeError(0, -17);
  pwresources::SetAbsentStrings({});
  EXPECT_EQ(sink.boxes.size(), 1u) << "no box without its string";
}

TEST(DataExchangeErrors, StorageStatusTexts) {
  using namespace pwstorage;
  // Statuses are matched exactly: E_ACCESSDENIED has its own text, while STG_E_ACCESSDENIED falls
  // to the unknown error text. S_OK shows a box too, so a caller that wants silence on success has
  // to test the status first.
  const std::pair<int32_t, const char16_t*> rows[] = {
      {S_OK, u"エラーなし"},
      {E_PENDING, u"この処理に必要なデータが使用できません。"},
      {STG_E_FILENOTFOUND, u"ファイルが見つかりません。"},
      {STG_E_PATHNOTFOUND, u"ファイルが見つかりません。"},
      {STG_E_SHAREVIOLATION, u"共有違反が発生しました。"},
      {E_ACCESSDENIED, u"ファイルへのアクセスが拒否されました。"},
      {E_OUTOFMEMORY, u"メモリ不足です。"},
      {E_INVALIDARG, u"無効な引数があります。"},
      {STG_E_FILEALREADYEXISTS, u"原因不明のエラー"},
      {STG_E_ACCESSDENIED, u"原因不明のエラー"},
  };
  pwui::RecordingSink sink;
  for (const auto& [status, text] : rows) ShowStorageError(status);
  // One box for each status, in call order. This is an ASSERT because the loop below indexes the
  // boxes by table row.
  ASSERT_EQ(sink.boxes.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sink.boxes[i].text, rows[i].second);
    EXPECT_EQ(sink.boxes[i].caption, u"Excelファイルを読み取り中のエラー");
    EXPECT_EQ(sink.boxes[i].type, MB_OK | MB_ICONERROR);
  }
}

TEST(CellReferences, FormatAndParse) {
  struct Format {
    int32_t row, column;
    const char16_t* text;
  };
  // Row and column count from 0 but the row is written from 1, so row 11, column 2 gives C:12. The
  // letters have no zero digit: Z is 25, AA is 26, ZZ is 26 + 26 * 26 - 1 = 701 and AAA is 702. A
  // negative row or column leaves its side of the colon empty.
  const Format formats[] = {{11, 2, u"C:12"}, {0, 0, u"A:1"},   {2, 27, u"AB:3"},
                            {0, 25, u"Z:1"},  {0, 26, u"AA:1"}, {0, 701, u"ZZ:1"},
                            {0, 702, u"AAA:1"}, {-1, 3, u"D:"}, {4, -1, u":5"}};
  for (const Format& f : formats) {
    SCOPED_TRACE(f.row);
    EXPECT_EQ(DXFormatCellReference(f.row, f.column), f.text);
  }

  struct Parse {
    const char16_t* text;
    int result;
    int32_t row, column;
  };
  // A colon, comma, hyphen or blank may separate the parts, but not two colons. A column given as
  // a number is taken as it stands while the row is lowered by one, so "12,5" is column 12, row 4.
  const Parse parses[] = {
      {u"AB:3", 1, 2, 27},     {u"12,5", 1, 4, 12},     {u"c-12", 1, 11, 2},
      {u"  aa  3 ", 1, 2, 26}, {u"B 7", 1, 6, 1},       {u"A:1", 1, 0, 0},
      {u"IU:32000", 1, 31999, 254},
      {u"A", 0, 0, 0},         {u"5", 0, 0, 0},         {u"", 0, 0, 0},
      {u":3", 0, 0, 0},        {u"A:0", 0, 0, 0},       {u"A:", 0, 0, 0},
      {u"IV:1", 0, 0, 0},      {u"A:32001", 0, 0, 0},   {u"255:1", 0, 0, 0},
      {u"A:1x", 0, 0, 0},      {u"A::1", 0, 0, 0},      {u"ZZZZZZZZZZZZZZ:1", 0, 0, 0},
      {u"A:99999999999999999999", 0, 0, 0},
  };
  // The limits are counts, so the highest indexes are row 31999 and column 254. IU is 9 * 26 + 21
  // = 255 counted from 1, hence index 254 and the last to pass; IV would be 255 and is refused.
  const DXCellLimits limits{32000, 255};
  for (const Parse& p : parses) {
    SCOPED_TRACE(QString::fromUtf16(p.text).toStdString());
    // No row of the table expects -7, so finding it after a failed parse shows that the outputs
    // were left untouched.
    int32_t row = -7, column = -7;
    EXPECT_EQ(ParseCellReference(QString::fromUtf16(p.text), limits, &row, &column), p.result);
    EXPECT_EQ(row, p.result ? p.row : -7);
    EXPECT_EQ(column, p.result ? p.column : -7);
  }
}

TEST(TextLines, CountSettlesTheLineEndStyle) {
  struct Row {
    const char* name;
    QByteArray bytes;
    int32_t lines;
    int style;
  };
  // The count can exceed the number of line ends: 1500 characters and one LF count as 2. In the
  // 255 row the look stops before the first CR, so the style stays LF and the bytes, which hold no
  // LF, count as one line.
  const Row rows[] = {
      {"cr", "a\rb\rc", 3, kDXLineEndCR},
      {"crlf", "a\r\nb\n", 2, kDXLineEndLF},
      {"lf", "a\nb\nc\n", 3, kDXLineEndLF},
      {"empty", "", 0, kDXLineEndLF},
      {"cr at the end", "abc\r", 1, kDXLineEndCR},
      {"255 ends the look", "a\xff\rb\rc", 1, kDXLineEndLF},
      {"long", QByteArray(1500, 'x') + "\n", 2, kDXLineEndLF},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The style is shared state that CountTextLines sets. Without the reset, a style left by the
    // previous row could pass for this row's answer.
    SetDXLineEndStyle(-1);
    const std::u16string path = WriteFile(QString("%1.txt").arg(r.name), r.bytes);
    EXPECT_EQ(CountTextLines(path.c_str()), r.lines);
    EXPECT_EQ(DXLineEndStyle(), r.style);
  }
  const std::u16string missing = (pwtest::TempRoot() + "/framework/none.txt").toStdU16String();
  // A file that cannot be opened gives -1, which keeps it apart from the empty file's 0.
  EXPECT_EQ(CountTextLines(missing.c_str()), -1);
}

// The seed corpus of the delimited text fuzz target: delimited texts of each line-end style,
// stored under the fixtures. With PW_WRITE_FUZZ_SEEDS=1 the test writes them afresh; either way
// each counts its lines in its style.
TEST(TextLines, TheFuzzSeedsCountInTheirStyles) {
  const QString dir = QString(PW_TEST_FIXTURES_DIR) + "/delimited-seeds/";
  struct Seed {
    const char* file;
    QByteArray bytes;
    int32_t lines;
    int style;
  };
  // Cells of a sheet in the system code page: "系列" and "値" in CP932.
  const QByteArray series("\x8c\x6e\x97\xf1"), value("\x92\x6c");
  // A blank line counts like the others: tab-crlf.txt has its heading, A, B and an empty line,
  // which makes 4. The two CP932 cells are joined in as raw bytes, so the source file's own
  // encoding does not matter to them.
  const Seed seeds[] = {
      {"comma-lf.csv", "x," + series + " 1," + series + " 2\n1,2.5,-3\n2,\"4,5\",6e3\n", 3, kDXLineEndLF},
      {"tab-crlf.txt", "\t" + value + "\r\nA\t1\r\nB\t\r\n\r\n", 4, kDXLineEndLF},
      {"space-cr.prn", "1 2 3\r4  5 6\r  7\r", 3, kDXLineEndCR},
      {"long-line.txt", QByteArray(1500, '9') + "\n1\n", 3, kDXLineEndLF},
      {"ff-ends-look.txt", "a\xff\rb\rc", 1, kDXLineEndLF},
  };
  for (const Seed& s : seeds) {
    SCOPED_TRACE(s.file);
    QByteArray stored;
    // A fatal failure inside the helper leaves just the helper. The wrapper ends this test as
    // well, so the checks below do not run on bytes that were never read.
    ASSERT_NO_FATAL_FAILURE(pwtest::ReadFuzzSeed(dir + s.file, s.bytes, &stored));
    EXPECT_EQ(stored, s.bytes);
    SetDXLineEndStyle(-1);
    EXPECT_EQ(CountTextLines((dir + s.file).toStdU16String().c_str()), s.lines);
    EXPECT_EQ(DXLineEndStyle(), s.style);
  }
}

TEST(TextLines, CarriageReturnLinesKeepTheirEnd) {
  const std::u16string path = WriteFile("lines.txt", "ab\rcdefg\rh");
  std::FILE* file = DXOpenTextFile(path.c_str());
  ASSERT_NE(file, nullptr);
  // Room for three characters and the terminator. "ab" with its CR just fits, while "cdefg" with
  // its CR is split into "cde" and "fg" plus the CR. A piece without a CR is therefore either a
  // cut line or the unended last one, like "h".
  char buffer[4];
  int noError = -1;
  std::vector<std::string> lines;
  while (DXReadTextLine(buffer, sizeof buffer, file, &noError, kDXLineEndCR))
    lines.push_back(buffer);
  // Starts at -1, so the 1 must come from the reader. The call that ends the loop also empties the
  // buffer, so the last line cannot be taken twice.
  EXPECT_EQ(noError, 1);
  EXPECT_EQ(buffer[0], '\0');
  std::fclose(file);
  EXPECT_EQ(lines, (std::vector<std::string>{"ab\r", "cde", "fg\r", "h"}));
}

class BaseFilterTest : public pwtest::SheetFixture {};

// Passes both overrides straight to the base class, so the tests see its checks and stored fields
// with no file format involved. The class is fixed to kText, which accepts type 18 and refuses 8
// and 9.
struct PlainFilter : DX_BaseFilter {
  int32_t OpenForImport(int32_t type, DX_Junction* target, const char16_t* file, int32_t row,
                        int32_t column) override {
    return BeginImport(DXFilterClass::kText, type, target, file, row, column);
  }
  int32_t Export(int32_t type, DX_Junction* source, const char16_t* file, const RECT* cells,
                 int32_t flags) override {
    return BeginExport(DXFilterClass::kText, type, source, file, cells, flags);
  }
};

TEST_F(BaseFilterTest, FieldsDefaultsAndTheSharedOperations) {
  PlainFilter f;
  EXPECT_EQ(f.junction, nullptr);
  EXPECT_EQ(f.path[0], u'\0');
  EXPECT_EQ(f.path[DX_BaseFilter::kPathCapacity - 1], u'\0');
  EXPECT_EQ(f.fileType, -1);
  EXPECT_EQ(f.firstRowAsLabels, 1);
  EXPECT_EQ(f.delimiter, u',');
  EXPECT_EQ(f.insertMode + f.addSheet + f.includeColumnLabels + f.includeRowLabels, 0);
  EXPECT_EQ(f.GetSheetNames(nullptr, 0), 0);
  // Starts as ones, so the zero checked below must have been written by MeasureSheet.
  RECT measured{1, 1, 1, 1};
  EXPECT_EQ(f.MeasureSheet(0, &measured), 0);
  EXPECT_EQ(measured.right, 0);
  EXPECT_EQ(f.GetWidestColumnText(0), 0) << "no junction";

  const std::u16string csv = WriteFile("a.csv", "1\n");
  const std::u16string missing = (pwtest::TempRoot() + "/framework/b.csv").toStdU16String();
  EXPECT_EQ(f.FileExists(csv.c_str()), 1);
  EXPECT_EQ(f.FileExists(missing.c_str()), 0);
  Vexa5_DX_Junction junction(grid_.get(), kDXModeSilent);
  // Each failing call breaks one condition: type 18 suits kText but its file is missing, giving
  // -11, and the next call has a file but an unsuitable type, giving -12.
  EXPECT_EQ(f.OpenForImport(18, &junction, missing.c_str(), 0, 0), -11);
  EXPECT_EQ(f.OpenForImport(9, &junction, csv.c_str(), 0, 0), -12);
  EXPECT_EQ(f.junction, nullptr) << "nothing stored on failure";
  // A path longer than the field is cut to 259 characters.
  const std::u16string longPath = csv + std::u16string(300, u'x');
  EXPECT_EQ(f.OpenForImport(18, &junction, csv.c_str(), 4, 5), 0);
  EXPECT_EQ(f.junction, &junction);
  EXPECT_EQ(std::u16string(f.path), csv);
  EXPECT_EQ(f.startRow, 4);
  EXPECT_EQ(f.startColumn, 5);
  EXPECT_EQ(f.Export(8, &junction, csv.c_str(), nullptr, 3), -12);
  // Left, top, right, bottom, both ends included: columns 0 to 2, rows 1 to 6. The export keeps
  // this range, and GetWidestColumnText below measures within it.
  const RECT cells{0, 1, 2, 6};
  // Unlike the import, the export accepts a file that does not exist yet. Flag value 1 turns on
  // the row labels alone.
  EXPECT_EQ(f.Export(18, &junction, longPath.c_str(), &cells, 1), 0);
  EXPECT_EQ(std::char_traits<char16_t>::length(f.path), 259u);
  EXPECT_EQ(f.includeRowLabels, 1);
  EXPECT_EQ(f.includeColumnLabels, 0);

  // The widest text of the column over the rows of the range.
  DXCellInfo info;
  info.textIsWide = 1;
  ASSERT_EQ(junction.PutCell(1, 2, u"four", kDXCellText, &info), 1);
  ASSERT_EQ(junction.PutCell(3, 2, u"sevenen", kDXCellText, &info), 1);
  ASSERT_EQ(junction.PutCell(9, 2, u"much longer text", kDXCellText, &info), 1);
  double n = 12345;
  ASSERT_EQ(junction.PutCell(2, 2, &n, kDXCellNumber, nullptr), 1);
  // "sevenen" in row 3 wins with 7 characters over "four" and the number 12345. The longer text in
  // row 9 lies below the range's last row and does not count.
  EXPECT_EQ(f.GetWidestColumnText(2), 7);
}

TEST(RangeDialogs, TheStartShowsTheDialogsAndNullsPutTheModalHookStandInsBack) {
  PlainFilter f;
  pwui::RecordingSink sink;
  // The runners have to be in place before the test begins; nothing here installs them until its
  // last line.
  ASSERT_TRUE(DXRangeDialogRunnersInstalled());
  // With no answer queued the dialog counts as cancelled, yet it is still recorded, so two modals
  // are expected below.
  EXPECT_EQ(f.RunImportRangeDialog(), 0) << "cancelled";
  sink.QueueModalAnswer(IDOK);
  EXPECT_EQ(f.RunExportRangeDialog(), 1);
  ASSERT_EQ(sink.modals.size(), 2u);
  EXPECT_EQ(sink.modals[0].resourceId, kDXImportRangeDialogId);
  EXPECT_EQ(sink.modals[1].resourceId, kDXExportRangeDialogId);
  EXPECT_NE(sink.modals[1].dialog, static_cast<DX_BaseFilter*>(&f));  // the dialog itself

  SetDXRangeDialogRunners(nullptr, nullptr);
  EXPECT_FALSE(DXRangeDialogRunnersInstalled());
  sink.QueueModalAnswer(IDOK);
  EXPECT_EQ(f.RunExportRangeDialog(), 1);
  ASSERT_EQ(sink.modals.size(), 3u);
  EXPECT_EQ(sink.modals[2].dialog, static_cast<DX_BaseFilter*>(&f));
  // The runners are shared by the whole process. Left at null, they would fail the check at the
  // top of this test when it is repeated.
  InstallDXRangeDialogs();
}

}  // namespace
