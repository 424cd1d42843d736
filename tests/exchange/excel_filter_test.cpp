// The workbook reader over workbooks whose records are written here, byte by byte, in compound
// files made by the platform's storage: what the junction receives for each cell record, the
// kinds of the number formats, the date systems, the embedded entry, the file import with its
// dialog, and damaged records.
#include "exchange/dx_excel_filter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exchange/dx_errors.h"
#include "exchange/dx_file_types.h"
#include "exchange/dx_junction.h"
#include "exchange/filter_makers.h"
#include "platform/bytes.h"
#include "platform/locale/locale.h"
#include "platform/resources/string_table.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/test_support.h"

namespace {

// --- A small writer of workbook records.

QByteArray U16(uint16_t v) {
  QByteArray b(2, '\0');
  pwbytes::PutU16LE(b.data(), v);
  return b;
}
QByteArray U32(uint32_t v) {
  QByteArray b(4, '\0');
  pwbytes::PutU32LE(b.data(), v);
  return b;
}
QByteArray F64(double v) {
  QByteArray b(8, '\0');
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  pwbytes::PutU64LE(b.data(), bits);
  return b;
}
QByteArray Record(uint16_t number, const QByteArray& body) {
  return U16(number) + U16(uint16_t(body.size())) + body;
}
// A BIFF8 text without the count: the option byte and the characters.
QByteArray Wide(const QString& text) {
  QByteArray b(1, '\x01');
  for (const QChar c : text) b += U16(c.unicode());
  return b;
}
QByteArray Cell(uint16_t row, uint16_t column, uint16_t xf) { return U16(row) + U16(column) + U16(xf); }
QByteArray Bof(uint16_t type, bool biff8 = true) {
  return biff8 ? Record(0x0809, U16(0x0600) + U16(type) + QByteArray(12, '\0'))
               : Record(0x0809, U16(0x0500) + U16(type) + QByteArray(4, '\0'));
}
QByteArray Eof() { return Record(0x000A, {}); }
QByteArray Dimensions(uint32_t firstRow, uint32_t rowLimit, uint16_t firstColumn,
                      uint16_t columnLimit, bool biff8 = true) {
  return biff8 ? Record(0x0200, U32(firstRow) + U32(rowLimit) + U16(firstColumn) +
                                    U16(columnLimit) + U16(0))
               : Record(0x0200, U16(uint16_t(firstRow)) + U16(uint16_t(rowLimit)) +
                                    U16(firstColumn) + U16(columnLimit) + U16(0));
}
QByteArray Number(uint16_t row, uint16_t column, uint16_t xf, double v) {
  return Record(0x0203, Cell(row, column, xf) + F64(v));
}
QByteArray Rk(uint16_t row, uint16_t column, uint16_t xf, uint32_t rk) {
  return Record(0x027E, Cell(row, column, xf) + U32(rk));
}
QByteArray LabelSst(uint16_t row, uint16_t column, uint32_t index) {
  return Record(0x00FD, Cell(row, column, 0) + U32(index));
}
QByteArray Format(uint16_t number, const QString& text) {
  return Record(0x041E, U16(number) + U16(uint16_t(text.size())) + Wide(text));
}
QByteArray Xf(uint16_t format) { return Record(0x00E0, U16(0) + U16(format) + QByteArray(16, '\0')); }
// A shared string table of one record; the strings are counted as given.
QByteArray Sst(const QStringList& strings, uint32_t count) {
  QByteArray body = U32(uint32_t(strings.size())) + U32(count);
  for (const QString& s : strings) body += U16(uint16_t(s.size())) + Wide(s);
  return Record(0x00FC, body);
}

// A BIFF8 workbook: the globals given, one BOUNDSHEET per sheet (name, hidden), then the sheets.
struct SheetSpec {
  QString name;
  QByteArray records;  // between the sheet's BOF and EOF
  bool hidden = false;
};
QByteArray Workbook(const QByteArray& globals, const std::vector<SheetSpec>& sheets) {
  QByteArray head = Bof(0x0005) + Record(0x0042, U16(1200)) + globals;
  std::vector<int> offsetAt;
  for (const SheetSpec& s : sheets) {
    offsetAt.push_back(int(head.size()) + 4);
    head += Record(0x0085, U32(0) + U16(s.hidden ? 1 : 0) + QByteArray(1, char(s.name.size())) +
                               Wide(s.name));
  }
  head += Eof();
  for (size_t i = 0; i < sheets.size(); ++i) {
    pwbytes::PutU32LE(head.data() + offsetAt[i], uint32_t(head.size()));
    head += Bof(0x0010) + sheets[i].records + Eof();
  }
  return head;
}

// --- What the junction receives.

struct Put {
  DXCellType kind = 0;
  double number = 0;
  QString text;
  DXCellInfo info;
};

class RecordingJunction : public DX_Junction {
 public:
  explicit RecordingJunction(int32_t mode = kDXModeSilent) : DX_Junction(mode) {}
  void LimitRows(int32_t rows) { m_maxRows = rows; }
  int PutCell(int32_t row, int32_t column, const void* value, DXCellType type,
              const DXCellInfo* info) override {
    Put p;
    p.kind = type;
    p.info = *info;
    if (type == kDXCellText)
      p.text = info->textIsWide ? QString::fromUtf16(static_cast<const char16_t*>(value))
                                : QString::fromLatin1(static_cast<const char*>(value));
    else
      std::memcpy(&p.number, value, sizeof p.number);
    cells[{row, column}] = p;
    order.push_back({row, column});
    return answer;
  }
  int AddSheet() override { return 1; }
  int GetCell(int32_t, int32_t, const void**, DXCellType*, uint16_t*) override { return 0; }
  int GetCellText(int32_t, int32_t, const char16_t**) override { return 0; }
  void SetTargetRange(const RECT* r) override {
    DX_Junction::SetTargetRange(r);
    targets.push_back(*r);
  }
  int GetUsedExtent(int32_t*, int32_t*) override { return 0; }
  int ContinueProgress() override { return continuing < 0 || continuing-- > 0 ? 1 : 0; }

  Put At(int32_t row, int32_t column) const {
    const auto it = cells.find({row, column});
    return it == cells.end() ? Put{-1, 0, {}, {}} : it->second;
  }

  std::map<std::pair<int32_t, int32_t>, Put> cells;
  std::vector<std::pair<int32_t, int32_t>> order;
  std::vector<RECT> targets;
  int answer = 1;
  int continuing = -1;
};

class ExcelFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlocale::SetUserDefaultLCID(0x0411);
    InstallDXExcelFilter();
    dir_ = pwtest::TempRoot() + "/excel_filter";
    QDir(dir_).removeRecursively();
    QDir().mkpath(dir_);
    oldBox_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return IDOK;
    });
    oldModal_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      dialogs_.push_back(r.resourceId);
      return dialogAnswer_;
    });
  }
  void TearDown() override {
    pwui::SetMessageBoxHook(oldBox_);
    pwui::SetModalHook(oldModal_);
    QDir(dir_).removeRecursively();
  }

  // The stream in a compound file of its own.
  std::u16string File(const QByteArray& stream, const QString& streamName = QStringLiteral("Workbook")) {
    auto file = pwstorage::CompoundFile::InMemory();
    file->Root().CreateStream(streamName) = stream;
    const QString path = dir_ + QStringLiteral("/book%1.xls").arg(++files_);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file->ToBytes());
    return path.toStdU16String();
  }
  int32_t Import(RecordingJunction* j, const QByteArray& stream, int labels = 0) {
    DX_ExcelFilter filter;
    filter.firstRowAsLabels = labels;
    return filter.OpenForImport(kDXFileTypeBiff8, j, File(stream).c_str(), 0, 0);
  }
  bool Shown(int32_t id) const {
    const auto text = pwresources::LoadStringResource(id);
    for (const QString& b : boxes_)
      if (text && b == *text) return true;
    return false;
  }

  QString dir_;
  int files_ = 0;
  pwui::MessageBoxHook oldBox_;
  pwui::ModalHook oldModal_;
  std::vector<QString> boxes_;
  std::vector<int> dialogs_;
  int dialogAnswer_ = IDOK;
};

// XF 0 general, 1 "0.00", 2 text "@" (built-in 49), 3 "mm/dd/yy".
QByteArray CommonFormats() {
  return Format(164, QStringLiteral("0.00")) + Format(165, QStringLiteral("mm/dd/yy")) + Xf(0) +
         Xf(164) + Xf(49) + Xf(165);
}

// A sheet of every cell record under a row of shared strings, one of them continued.
QByteArray EveryCellRecordBook() {
  // The second string is cut inside its 8-bit characters.
  QByteArray sst = U32(3) + U32(3) + U16(2) + Wide(QStringLiteral("名前")) + U16(5) +
                   QByteArray(1, '\0') + "a\xE9";
  // The second string goes on in 16-bit characters, as its continuation's option byte says; the
  // last continuation begins a whole string, whose header comes first.
  const QByteArray strings = Record(0x00FC, sst) + Record(0x003C, Wide(QStringLiteral("cde"))) +
                             Record(0x003C, U16(1) + Wide(QStringLiteral("Ω")));
  QByteArray formulaText = Cell(3, 2, 0) + QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) +
                           QByteArray(6, '\0');
  QByteArray formulaNumber = Cell(3, 3, 1) + F64(2.5) + QByteArray(6, '\0');
  QByteArray mulrk = Cell(2, 0, 0).left(4);
  for (uint32_t v : {1u, 2u, 3u}) mulrk += U16(0) + U32((v << 2) | 2);
  mulrk += U16(2);
  const QByteArray sheet =
      Dimensions(0, 5, 0, 4) + LabelSst(0, 0, 0) + LabelSst(0, 1, 1) + LabelSst(0, 2, 2) +
      Rk(1, 0, 0, (123 << 2) | 2) + Rk(1, 1, 1, (12345 << 2) | 3) + Number(1, 2, 2, 42.0) +
      Number(1, 3, 3, 36526) + Record(0x00BD, mulrk) + Record(0x0006, formulaText) +
      Record(0x0006, formulaNumber) + Record(0x0205, Cell(4, 0, 0) + QByteArray("\x01\x00", 2)) +
      Record(0x0205, Cell(4, 1, 0) + QByteArray("\x07\x01", 2)) +
      Record(0x0201, Cell(4, 2, 0)) + Number(9, 0, 0, 7) + Number(1, 7, 0, 7);
  return Workbook(CommonFormats() + strings, {{"データ", sheet}});
}

TEST_F(ExcelFilterTest, EachCellRecordArrivesWithItsValueAndKind) {
  RecordingJunction j;
  ASSERT_EQ(Import(&j, EveryCellRecordBook(), 1), 0);
  EXPECT_TRUE(boxes_.empty());
  // The top row is the headings.
  EXPECT_EQ(j.At(-1, 0).text, QStringLiteral("名前"));
  EXPECT_EQ(j.At(-1, 1).text, QStringLiteral("aécde"));  // 8-bit characters are Latin-1
  EXPECT_EQ(j.At(-1, 2).text, QStringLiteral("Ω"));
  EXPECT_EQ(j.At(-1, 2).kind, kDXCellText);
  EXPECT_EQ(j.At(-1, 2).info.textIsWide, 1);
  struct Case {
    int32_t row, column;
    DXCellType kind;
    double number;
    QString text;
  };
  const Case cases[] = {
      {0, 0, kDXCellNumber, 123, {}},          {0, 1, kDXCellNumber, 123.45, {}},
      {0, 2, kDXCellText, 0, QStringLiteral("42")},  // the text format writes the number's digits
      {0, 3, kDXCellDate, 36526, {}},          {1, 0, kDXCellNumber, 1, {}},
      {1, 1, kDXCellNumber, 2, {}},            {1, 2, kDXCellNumber, 3, {}},
      {2, 2, kDXCellEmpty, 0, {}},             {2, 3, kDXCellNumber, 2.5, {}},
      {3, 0, kDXCellBoolean, 1, {}},           {3, 1, kDXCellBoolean, 1e300, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    ASSERT_TRUE(j.cells.count({c.row, c.column}));
    const Put p = j.At(c.row, c.column);
    EXPECT_EQ(p.kind, c.kind);
    if (c.kind == kDXCellText) EXPECT_EQ(p.text, c.text);
    else EXPECT_DOUBLE_EQ(p.number, c.number);
  }
  EXPECT_EQ(j.At(0, 1).info.decimals, 2);
  EXPECT_EQ(j.At(0, 0).info.decimals, kDXDecimalsNotGiven);
  // Outside the dimensions (row 9, column 7) and the blank cell: nothing.
  EXPECT_EQ(j.cells.size(), 3u + std::size(cases));
  ASSERT_EQ(j.targets.size(), 1u);
  EXPECT_EQ(j.targets[0].right, 3);
  EXPECT_EQ(j.targets[0].bottom, 3);
}

TEST_F(ExcelFilterTest, FormatTextsGiveTheirKindsInBothDateSystems) {
  struct Case {
    const char16_t* text;  // null: a built-in format without a record
    int32_t builtIn;
    int32_t kind1900, kind1904;
    int32_t locale;  // -1: the user's
    uint16_t decimals;
  };
  const Case cases[] = {
      {u"dd\\-mmm\\-yy", 0, 6, 12, -1, 0},
      {u"yyyy/dd\\-mmm\\-yy", 0, 6, 12, -1, 0},  // found as a part
      {u"m/d/yy", 0, 4, 4, -1, 0},                // equal to a pattern before "m/d" is a part of it
      {u"hh:mm", 0, 24, 24, -1, 0},
      {u"[$€-407]#,##0.00", 0, 18, 18, 0x407, 2},
      {u"[$USD]0", 0, 18, 18, -1, 0},
      {u"\"$\"#,##0.000", 0, 18, 18, 0, 3},
      {u"0.0%", 0, 1, 1, -1, 1},
      {nullptr, 14, 4, 4, -1, kDXDecimalsNotGiven},
      {nullptr, 15, 6, 12, -1, kDXDecimalsNotGiven},
      {nullptr, 49, 2, 2, -1, kDXDecimalsNotGiven},
      {nullptr, 3, 1, 1, -1, kDXDecimalsNotGiven},
  };
  for (const Case& c : cases) {
    for (int system : {0, 1}) {
      SCOPED_TRACE(testing::Message() << (c.text ? QString::fromUtf16(c.text) : QString::number(c.builtIn)).toStdString()
                                      << " 1904=" << system);
      DX_ExcelFilter f;
      f.date1904 = system;
      f.formats.Add({200, 0, c.text ? QString::fromUtf16(c.text) : QString()});
      f.cellFormats.Add({c.text ? 200 : c.builtIn, 0, 0});
      DXCellInfo info;
      EXPECT_EQ(f.CellKindForFormat(0, &info), system ? c.kind1904 : c.kind1900);
      EXPECT_EQ(info.localeId, c.locale < 0 ? 0x0411 : c.locale);
      EXPECT_EQ(info.decimals, c.decimals);
    }
  }
  DX_ExcelFilter f;
  DXCellInfo info;
  EXPECT_EQ(f.CellKindForFormat(5, &info), kDXCellNumber);  // no such extended format
  EXPECT_EQ(info.decimals, 0);
}

TEST_F(ExcelFilterTest, A1904WorkbooksDatesLandOnTheirDays) {
  // 2000-01-01 is day 35064 of the 1904 system; the junction counts kind 4 from 1900.
  const QByteArray sheet = Dimensions(0, 1, 0, 3) + Number(0, 0, 3, 35064) +
                           Rk(0, 1, 3, (35064u << 2) | 2) + Number(0, 2, 0, 70);
  RecordingJunction j;
  ASSERT_EQ(Import(&j, Workbook(Record(0x0022, U16(1)) + CommonFormats(), {{"S", sheet}})), 0);
  const QDate epoch1900(1899, 12, 30);
  for (int column : {0, 1}) {
    const Put p = j.At(0, column);
    EXPECT_EQ(p.kind, kDXCellDate);
    EXPECT_EQ(epoch1900.addDays(qint64(p.number)), QDate(2000, 1, 1));
  }
  EXPECT_DOUBLE_EQ(j.At(0, 2).number, 70);  // a plain number keeps its value
}

// Embedded records in the older layout, without sheet records in the globals: two worksheets.
QByteArray TwoEmbeddedSheets() {
  return
      Bof(0x0005, false) + Eof() + Bof(0x0010, false) + Dimensions(1, 3, 2, 4, false) +
      Number(1, 2, 0, 11) + Number(2, 3, 0, 12) + Eof() + Bof(0x0010, false) +
      Dimensions(0, 1, 0, 1, false) + Number(0, 0, 0, 99) + Eof();
}

TEST_F(ExcelFilterTest, TheEmbeddedEntryReadsTheFirstOfTwoSheetsAtTheTarget) {
  // The embedded records are in the older layout, without sheet records in the globals.
  const QByteArray stream = TwoEmbeddedSheets();
  RecordingJunction j;
  DX_ExcelFilter measure;
  RECT area{10, 20, 10, 20};
  ASSERT_EQ(measure.MeasureEmbeddedWorkbook(&j, stream, &area), 0);
  EXPECT_EQ(area.right, 11);
  EXPECT_EQ(area.bottom, 21);
  DX_ExcelFilter filter;
  area = RECT{10, 20, 10, 20};
  ASSERT_EQ(filter.ReadEmbeddedWorkbook(&j, stream, &area), 0);
  EXPECT_EQ(area.right, 11);
  EXPECT_EQ(area.bottom, 21);
  ASSERT_EQ(j.cells.size(), 2u);
  EXPECT_DOUBLE_EQ(j.At(20, 10).number, 11);
  EXPECT_DOUBLE_EQ(j.At(21, 11).number, 12);
  // No worksheet, or one without dimensions.
  for (const QByteArray& bad :
       {Bof(0x0005, false) + Eof(), Bof(0x0010, false) + Number(0, 0, 0, 1) + Eof(), QByteArray()}) {
    DX_ExcelFilter f;
    RECT r{0, 0, 0, 0};
    EXPECT_EQ(f.ReadEmbeddedWorkbook(&j, bad, &r), kDXErrCellRange);
  }
}

TEST_F(ExcelFilterTest, TheMadeFilterRunsTheDialogAndReadsTheChosenSheet) {
  const QByteArray book = Workbook(
      {}, {{"隠し", Dimensions(0, 1, 0, 1) + Number(0, 0, 0, 1), true},
           {"一", Dimensions(0, 1, 0, 1) + Number(0, 0, 0, 2)},
           {"二", Dimensions(0, 2, 0, 2) + Number(1, 1, 0, 3)}});
  const std::u16string path = File(book);
  std::unique_ptr<DX_BaseFilter> made = MakeDXFilter(DXFilterClass::kExcel);
  ASSERT_NE(made, nullptr);
  auto* filter = dynamic_cast<DX_ExcelFilter*>(made.get());
  ASSERT_NE(filter, nullptr);
  RecordingJunction j(kDXModeInteractive);
  dialogAnswer_ = IDCANCEL;
  EXPECT_EQ(filter->OpenForImport(kDXFileTypeBiff8, &j, path.c_str(), 0, 0), kDXErrCancelled);
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_TRUE(j.cells.empty());
  // The hidden sheet is not listed; the list ends with a second null.
  char16_t names[16];
  EXPECT_EQ(filter->GetSheetNames(names, 16), 4);
  EXPECT_EQ(std::u16string(names, 5), std::u16string(u"一\0二\0\0", 5));
  EXPECT_EQ(filter->GetSheetNames(names, 4), 2);  // "二" and two nulls do not fit after "一"
  RECT measured;
  ASSERT_TRUE(filter->MeasureSheet(1, &measured));
  EXPECT_EQ(measured.right, 1);
  EXPECT_EQ(measured.bottom, 1);
  EXPECT_FALSE(filter->MeasureSheet(2, &measured));

  DX_ExcelFilter again;
  again.firstRowAsLabels = 0;
  dialogAnswer_ = IDOK;
  ASSERT_EQ(again.OpenForImport(kDXFileTypeBiff8, &j, path.c_str(), 2, 3), 0);
  EXPECT_EQ(dialogs_.size(), 2u);
  ASSERT_EQ(j.cells.size(), 1u);
  // The first listed sheet is the second sheet of the workbook, its first worksheet not being
  // listed; the cell lands at the start cell.
  EXPECT_DOUBLE_EQ(j.At(2, 3).number, 2);
  // The other types are refused, a missing file too.
  EXPECT_EQ(again.OpenForImport(kDXFileTypeDelimited, &j, path.c_str(), 0, 0), kDXErrUnknownFormat);
  const std::u16string gone = (dir_ + "/gone.xls").toStdU16String();
  EXPECT_EQ(again.OpenForImport(kDXFileTypeBiff8, &j, gone.c_str(), 0, 0), kDXErrFileNotFound);
  EXPECT_EQ(again.Export(kDXFileTypeBiff8, &j, path.c_str(), &measured, 0), kDXErrBadFileType);
}

TEST_F(ExcelFilterTest, AVersion5BookStreamIsReadInItsLayout) {
  const QByteArray label = Record(0x0204, Cell(0, 1, 0) + U16(3) + "abc");
  // The sheet's name "表" in the workbook's code page.
  QByteArray book = Bof(0x0005, false) + Record(0x0042, U16(932));
  const int offsetAt = int(book.size()) + 4;
  book += Record(0x0085, U32(0) + U16(0) + QByteArray(1, 2) + "\x95\x5c") + Eof();
  pwbytes::PutU32LE(book.data() + offsetAt, uint32_t(book.size()));
  book += Bof(0x0010, false) + Dimensions(0, 1, 0, 2, false) + Number(0, 0, 0, 5) + label + Eof();
  RecordingJunction j;
  DX_ExcelFilter filter;
  filter.firstRowAsLabels = 0;
  ASSERT_EQ(filter.OpenForImport(kDXFileTypeBiff5, &j, File(book, QStringLiteral("Book")).c_str(), 0, 0), 0);
  EXPECT_EQ(filter.sheetNames, std::vector<QString>{QStringLiteral("表")});
  EXPECT_DOUBLE_EQ(j.At(0, 0).number, 5);
  EXPECT_EQ(j.At(0, 1).text, QStringLiteral("abc"));
  EXPECT_EQ(j.At(0, 1).info.textIsWide, 0);
  // A compound file without either stream.
  EXPECT_EQ(filter.OpenForImport(kDXFileTypeBiff5, &j, File(book, QStringLiteral("Other")).c_str(), 0, 0),
            kDXErrBadFileType);
}

TEST_F(ExcelFilterTest, DamagedRecordsEndTheReadWithTheirMessage) {
  const QByteArray sheet = Dimensions(0, 2, 0, 1) + Number(0, 0, 0, 1);
  struct Case {
    const char* name;
    QByteArray globals;
    QByteArray tail;  // after the sheet's cells, before its end
    int32_t message;
  };
  const Case cases[] = {
      {"cut in the globals", U16(0x0042) + U16(20) + "xx", {}, 1011},
      {"9000-byte record", Record(0x0042, QByteArray(9000, 'x')), {}, 1011},
      {"cut in the cells", {}, U16(0x0203) + U16(14) + "abc", 1004},
      {"short number", {}, Record(0x0203, Cell(1, 0, 0)), 1004},
      {"short multiple numbers", {}, Record(0x00BD, Cell(1, 0, 0).left(4) + "x"), 1004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    RecordingJunction j;
    QByteArray book = Workbook(c.globals, {{"S", sheet + c.tail}});
    // A cut record ends the stream: nothing may follow it.
    if (c.tail.startsWith(U16(0x0203) + U16(14))) book.chop(4);
    if (c.globals.startsWith(U16(0x0042) + U16(20))) book = Bof(0x0005) + c.globals;
    EXPECT_EQ(Import(&j, book), kDXErrWorkbookRead);
    EXPECT_TRUE(Shown(c.message));
  }
  // A string number beyond the table fails without a message.
  boxes_.clear();
  RecordingJunction j;
  EXPECT_EQ(Import(&j, Workbook(Sst({"a"}, 1), {{"S", sheet + LabelSst(1, 0, 1)}})), kDXErrWorkbookRead);
  EXPECT_TRUE(boxes_.empty());
  // An option byte above 13.
  QByteArray badOption = U32(1) + U32(1) + U16(1) + QByteArray(1, 14) + "a";
  EXPECT_EQ(Import(&j, Workbook(Record(0x00FC, badOption), {{"S", sheet}})), kDXErrWorkbookRead);
}

TEST_F(ExcelFilterTest, AStringCountBeyondItsStringsReadsTheStringsThere) {
  const QByteArray sheet = Dimensions(0, 1, 0, 2) + LabelSst(0, 0, 0) + LabelSst(0, 1, 1);
  DX_ExcelFilter filter;
  filter.firstRowAsLabels = 0;
  RecordingJunction j;
  const QByteArray book = Workbook(Sst({"x", "y"}, 0x7FFFFFFF), {{"S", sheet}});
  ASSERT_EQ(filter.OpenForImport(kDXFileTypeBiff8, &j, File(book).c_str(), 0, 0), 0);
  EXPECT_EQ(filter.sharedStrings.size(), 2u);
  EXPECT_LT(filter.sharedStrings.capacity(), 16u);
  EXPECT_EQ(j.At(0, 0).text, QStringLiteral("x"));
  EXPECT_EQ(j.At(0, 1).text, QStringLiteral("y"));
}

TEST_F(ExcelFilterTest, ACancelledProgressKeepsTheCellsWrittenAndARefusedRowGoesOn) {
  QByteArray cells = Dimensions(0, 20, 0, 1);
  for (uint16_t r = 0; r < 20; ++r) cells += Number(r, 0, 0, r);
  RecordingJunction j;
  j.continuing = 1;  // the step is 2 cells: the second question cancels
  DX_ExcelFilter filter;
  filter.firstRowAsLabels = 0;
  ASSERT_EQ(filter.OpenForImport(kDXFileTypeBiff8, &j, File(Workbook({}, {{"S", cells}})).c_str(), 0, 0), 0);
  EXPECT_EQ(j.cells.size(), 4u);
  // A junction that takes no cell (bit 1) lets the read go on; one that answers 0 fails it.
  RecordingJunction refusing;
  refusing.answer = 2;
  DX_ExcelFilter f2;
  f2.firstRowAsLabels = 0;
  EXPECT_EQ(f2.OpenForImport(kDXFileTypeBiff8, &refusing, File(Workbook({}, {{"S", cells}})).c_str(), 0, 0), 0);
  EXPECT_EQ(refusing.cells.size(), 20u);
  RecordingJunction failing;
  failing.answer = 0;
  DX_ExcelFilter f3;
  f3.firstRowAsLabels = 0;
  EXPECT_EQ(f3.OpenForImport(kDXFileTypeBiff8, &failing, File(Workbook({}, {{"S", cells}})).c_str(), 0, 0),
            kDXErrWorkbookRead);
  EXPECT_EQ(failing.cells.size(), 1u);
}

// A sheet longer than the data sheet is cut to it before any range is chosen; the rows cut are
// told as dropped. A sheet that fits tells nothing.
TEST_F(ExcelFilterTest, ASheetLongerThanTheDataSheetArrivesToItsLastRowAndTheCutIsTold) {
  for (const uint16_t rows : {uint16_t(10), uint16_t(11), uint16_t(20)}) {
    SCOPED_TRACE(testing::Message() << rows << " rows into a sheet of 10");
    QByteArray cells = Dimensions(0, rows, 0, 1);
    for (uint16_t r = 0; r < rows; ++r) cells += Number(r, 0, 0, r + 1);
    RecordingJunction j;
    j.LimitRows(10);
    boxes_.clear();
    DX_ExcelFilter filter;
    filter.firstRowAsLabels = 0;
    ASSERT_EQ(filter.OpenForImport(kDXFileTypeBiff8, &j, File(Workbook({}, {{"S", cells}})).c_str(), 0, 0), 0);
    EXPECT_EQ(j.cells.size(), 10u);
    EXPECT_EQ(j.cells.count({9, 0}), 1u);
    EXPECT_EQ(Shown(983), rows > 10);
  }
}

// A workbook another writer made (the converter tests' own, written by POI at build time): its
// texts, numbers and a formula's cached result arrive as it stored them.
TEST_F(ExcelFilterTest, AWorkbookOfAnotherWriterArrivesAsStored) {
  const std::u16string path = QStringLiteral(PW_TEST_WORKBOOK_DIR "/values.xls").toStdU16String();
  RecordingJunction j;
  DX_ExcelFilter filter;
  ASSERT_EQ(filter.OpenForImport(kDXFileTypeBiff8, &j, path.c_str(), 0, 0), 0);
  EXPECT_EQ(filter.sheetNames, std::vector<QString>{QStringLiteral("値")});
  EXPECT_EQ(j.At(-1, 0).text, QStringLiteral("case"));
  EXPECT_EQ(j.At(-1, 1).text, QStringLiteral("value"));
  const double pi = 3.14159265358979;
  struct Case {
    const char* name;
    double number;
    const char* text;
  };
  const Case cases[] = {{"pi", pi, nullptr},           {"formula", pi - 3.5, nullptr},
                        {"sum", 0.1 + 0.2, nullptr},   {"tiny", 1.5e-10, nullptr},
                        {"huge", 1e20, nullptr},       {"whole", 32000.0, nullptr},
                        {"negative", -7.25, nullptr},  {"iso", 45366.0, nullptr},
                        {"last", 36525.0, nullptr},    {"stamp", 45366.0 + 18.5 / 24, nullptr},
                        {"percent", 0.125, nullptr},   {"isotext", 0, "2024-03-15"},
                        {"phone", 0, "123-456-7890"}};
  for (int32_t row = 0; row < int32_t(std::size(cases)); ++row) {
    const Case& c = cases[row];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(j.At(row, 0).text, QString::fromLatin1(c.name));
    const Put value = j.At(row, 1);
    if (c.text) {
      EXPECT_EQ(value.kind, kDXCellText);
      EXPECT_EQ(value.text, QString::fromLatin1(c.text));
    } else {
      EXPECT_EQ(value.number, c.number);  // exactly
    }
  }
}

// The seed corpus of the workbook fuzz target, stored under the fixtures; with
// PW_WRITE_FUZZ_SEEDS=1 the test writes it afresh. Each seed reads through the embedded entry.
TEST(ExcelFilterFuzzSeeds, TheSeedsAreTheWorkbooksOfTheSuite) {
  const QString dir = QString(PW_TEST_FIXTURES_DIR) + "/workbook-seeds/";
  const QByteArray sheet = Dimensions(0, 2, 0, 2, false) + Number(0, 0, 0, 1) +
                           Rk(1, 1, 0, (12345 << 2) | 3) + Record(0x0204, Cell(1, 0, 0) + U16(2) + "ab");
  struct Seed {
    const char* file;
    QByteArray bytes;
    // The embedded entry's result: version-8 dimensions read in the older layout are no range.
    int32_t embedded;
  };
  const Seed seeds[] = {
      {"every-cell.biff8", EveryCellRecordBook(), kDXErrCellRange},
      {"two-sheets.biff5", TwoEmbeddedSheets(), 0},
      {"older-layout.biff5", Bof(0x0005, false) + Record(0x0022, U16(1)) + Eof() +
                                 Bof(0x0010, false) + sheet + Eof(), 0},
      {"strings-beyond.biff8", Workbook(Sst({"x", "y"}, 0x7FFFFFFF), {{"S", Dimensions(0, 1, 0, 2) + LabelSst(0, 0, 0) + LabelSst(0, 1, 1)}}), kDXErrCellRange},
  };
  for (const Seed& s : seeds) {
    SCOPED_TRACE(s.file);
    QByteArray stored;
    ASSERT_NO_FATAL_FAILURE(pwtest::ReadFuzzSeed(dir + s.file, s.bytes, &stored));
    EXPECT_EQ(stored, s.bytes);
    RecordingJunction j;
    DX_ExcelFilter filter;
    RECT area{0, 0, 0, 0};
    EXPECT_EQ(filter.ReadEmbeddedWorkbook(&j, stored, &area), s.embedded);
  }
}

}  // namespace
