// The Open Exchange filter over a library held in memory (a dictionary and its cases), and over
// the default library, which is absent.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>

#include "exchange/data_exchange.h"
#include "exchange/dx_errors.h"
#include "exchange/dx_junction.h"
#include "exchange/dx_open_exchange_filter.h"
#include "exchange/filter_makers.h"
#include "exchange/open_exchange.h"
#include "platform/codepage/codepage.h"
#include "platform/uisink/uisink.h"
#include "tests/support/test_support.h"

using namespace Qt::StringLiterals;

namespace {

struct FakeValue {
  int32_t answer = 0;  // 0 a value, 1 missing, -1 an error
  int32_t kind = kOexKindNumber;
  double number = 0;
  std::string text;
};
// OEX_GetVarName and OEX_GetVarNDec answer from here. The kind a reader is told comes from the
// FakeValue instead, so a test sets it there for each value.
struct FakeVar {
  std::string name;
  int32_t kind = kOexKindNumber;
  int32_t decimals = 0;
};

// The library as a test wants it: a dictionary and cases to read, and a log of what it was told.
class MemoryOpenExchange : public OpenExchangeLibrary {
 public:
  // The count tells tests whether opens and closes balance; 5 is the handle that OEX_OpenInputFile
  // expects to get back.
  int32_t OEX_OpenEnvironment(const void*) override {
    ++open;
    return 5;
  }
  int32_t OEX_CloseEnvironment(const void*, int32_t) override {
    --open;
    return 0;
  }
  int32_t OEX_OleNoInit(int32_t) override { return 0; }
  int32_t OEX_OpenInputFile(int32_t env, int32_t, const char* path) override {
    EXPECT_EQ(env, 5);
    opened = path;
    return 0;
  }
  int32_t OEX_ReadDict(int32_t) override { return int32_t(vars.size()); }
  // With unknownCount set, -1 stands for a count that the library cannot tell, whatever cases
  // holds.
  int32_t OEX_GetNCases(int32_t) override { return unknownCount ? -1 : int32_t(cases.size()); }
  int32_t OEX_InitReadOnly(int32_t) override { return 0; }
  int32_t OEX_SetVarSelect(int32_t, int32_t index, int32_t on) override {
    selected[index] = on;
    return 0;
  }
  // snprintf cuts a name that does not fit and still terminates it.
  int32_t OEX_GetVarName(int32_t, int32_t index, char* name, int32_t capacity) override {
    std::snprintf(name, size_t(capacity), "%s", vars[size_t(index)].name.c_str());
    return 0;
  }
  // Answers 0 for a record, 1 past the last case and -2 for a broken record. The error is checked
  // first and does not advance next, so a retry meets the same error. With readErrorAt = 2, two
  // reads succeed and the third fails.
  int32_t OEX_ReadRecord(int32_t) override {
    if (next == readErrorAt) return -2;
    if (next >= cases.size()) return 1;
    // OEX_GetVarData reads from current, so a record has to be read before its values are asked
    // for.
    current = next++;
    return 0;
  }
  // The kind and the data are filled in even when the answer is missing or an error, so a caller
  // has to go by the return value. Strings are cut to the capacity; numbers and dates are both
  // written as one double.
  int32_t OEX_GetVarData(int32_t, int32_t index, void* data, int32_t capacity, int32_t* kind) override {
    const FakeValue& v = cases[current][size_t(index)];
    *kind = v.kind;
    if (v.kind == kOexKindString)
      std::snprintf(static_cast<char*>(data), size_t(capacity), "%s", v.text.c_str());
    else
      std::memcpy(data, &v.number, sizeof v.number);
    return v.answer;
  }
  int32_t OEX_GetVarNDec(int32_t, int32_t index) override { return vars[size_t(index)].decimals; }
  int32_t OEX_InitUserDict(int32_t, int32_t n) override {
    Log("dict " + std::to_string(n));
    return 0;
  }
  // The log line has a fixed wording that the export tests compare literally. The kind is appended
  // in call order and later looked up by variable number, so variables must be added from 0
  // upwards without gaps.
  int32_t OEX_AddUserVar(int32_t, int32_t index, const char* name, int32_t kind, int32_t width,
                         int32_t decimals) override {
    Log("var " + std::to_string(index) + " " + name + " kind " + std::to_string(kind) + " width " +
        std::to_string(width) + " dec " + std::to_string(decimals));
    kinds.push_back(kind);
    return 0;
  }
  int32_t OEX_SetWksWriteHeading(int32_t) override {
    Log("heading");
    return 0;
  }
  int32_t OEX_OpenOutFile(int32_t, int32_t type, const char* path) override {
    Log("out " + std::to_string(type));
    opened = path;
    return 0;
  }
  int32_t OEX_WriteVnames(int32_t) override {
    Log("names");
    return 0;
  }
  int32_t OEX_SetVarMissing(int32_t, int32_t k) override {
    Log(std::to_string(k) + "=missing");
    return 0;
  }
  // std::to_string prints six decimals, which is why 1.5 is expected in the log as 0=1.500000.
  int32_t OEX_SetVarDouble(int32_t, int32_t k, double v) override {
    Log(std::to_string(k) + "=" + std::to_string(v));
    return 0;
  }
  // The untyped pointer is read as a double for a date variable and as a terminated string
  // otherwise. The kind recorded by OEX_AddUserVar decides, so that call has to come first, and
  // kinds left from an earlier export would mislead it.
  int32_t OEX_SetVarData(int32_t, int32_t k, const void* data) override {
    if (kinds[size_t(k)] == kOexKindDate)
      Log(std::to_string(k) + "=day " + std::to_string(*static_cast<const double*>(data)));
    else
      Log(std::to_string(k) + "='" + static_cast<const char*>(data) + "'");
    return 0;
  }
  int32_t OEX_SetDateFmt(int32_t, int32_t kind, int32_t style, const char* pattern) override {
    Log("fmt " + std::to_string(kind) + " " + std::to_string(style) + " " + pattern);
    return 0;
  }
  int32_t OEX_WriteRecord(int32_t) override {
    Log("record");
    return 0;
  }
  int32_t OEX_CloseFiles(int32_t) override {
    ++closedFiles;
    return 0;
  }
  // The fake's day number is simply the digits of year, month and day: 3/4/2001 becomes 20010304.
  // Only the month is checked, so month 13 gives -3 and leaves the output untouched.
  int32_t OEX_MdyToIdate(int32_t, int32_t m, int32_t d, int32_t y, double* date) override {
    if (m < 1 || m > 12) return -3;
    *date = y * 10000.0 + m * 100 + d;
    return 0;
  }
  // Takes the digits apart again without checking that they form a real date: 1464 gives year 0,
  // month 14, day 64. A negative number is refused with -3.
  int32_t OEX_IdateToMdy(int32_t, double date, int32_t* m, int32_t* d, int32_t* y) override {
    if (date < 0) return -3;
    *y = int32_t(date) / 10000;
    *m = int32_t(date) / 100 % 100;
    *d = int32_t(date) % 100;
    return 0;
  }

  void Log(const std::string& line) { log.push_back(line); }

  std::vector<FakeVar> vars;
  std::vector<std::vector<FakeValue>> cases;
  // SIZE_MAX is an index no case reaches, so reads do not fail unless a test sets readErrorAt.
  size_t next = 0, current = 0, readErrorAt = SIZE_MAX;
  bool unknownCount = false;
  std::map<int32_t, int32_t> selected;
  std::vector<int32_t> kinds;
  std::vector<std::string> log;
  std::string opened;
  int open = 0, closedFiles = 0;
};

struct SheetCell {
  DXCellType type = kDXCellEmpty;
  double number = 0;
  std::u16string text;
  uint16_t width = 0, decimals = 0;
};
// Keeps a copy of each put value, because PutCell gets only a pointer to it.
struct PutCellRecord {
  int32_t row, column;
  DXCellType type;
  double number;
  std::string text;
  uint16_t decimals;
};

// A sheet in memory for both directions: exports read from cells, while imports are recorded in
// puts and do not change cells.
class SheetJunction : public DX_Junction {
 public:
  explicit SheetJunction(int32_t mode = kDXModeSilent) : DX_Junction(mode) {}
  int PutCell(int32_t row, int32_t column, const void* value, DXCellType type,
              const DXCellInfo* info) override {
    // The text length comes from the info, not from a terminator. An empty cell leaves number and
    // text at their defaults, and the other types are taken as one double.
    PutCellRecord r{row, column, type, 0, {}, info->decimals};
    if (type == kDXCellText) r.text.assign(static_cast<const char*>(value), size_t(info->textLength));
    else if (type != kDXCellEmpty) std::memcpy(&r.number, value, sizeof r.number);
    puts.push_back(r);
    return 1;
  }
  int PutHeading(int32_t index, const char16_t* text, int) override {
    headings[index] = QString::fromUtf16(text);
    return 1;
  }
  int AddSheet() override { return 1; }
  // An absent cell is still a success, with type empty, as long as its row is within lastRow; past
  // that the answer is 0. So a gap in a column reads as an empty cell and not as the end of the
  // data.
  int GetCell(int32_t row, int32_t column, const void** data, DXCellType* type, uint16_t* info) override {
    std::fill_n(info, kDXCellInfoOutCount, uint16_t(0));
    const auto it = cells.find({row, column});
    if (it == cells.end()) {
      *type = kDXCellEmpty;
      *data = &zero;
      return row <= lastRow ? 1 : 0;
    }
    // The data pointer refers to this copy and is good only until the next GetCell that finds a
    // cell.
    held = it->second;
    *type = held.type;
    *data = held.type == kDXCellText ? static_cast<const void*>(held.text.c_str()) : &held.number;
    info[0] = held.width;
    info[1] = held.decimals;
    return 1;
  }
  int GetCellText(int32_t row, int32_t column, const char16_t** text) override {
    const auto it = cells.find({row, column});
    if (it == cells.end()) return 0;
    // Kept apart from held, so that a later GetCell does not disturb a text pointer already given
    // out.
    shown = it->second.text;
    *text = shown.c_str();
    return 1;
  }
  // Makes up a name from the index, such as C0 or C3, cut to leave room for the terminator. The
  // export tests find these names in the user dictionary.
  int GetHeading(int32_t index, char16_t* buffer, int32_t capacity, int) override {
    const std::u16string t = (u"C"_s + QString::number(index)).toStdU16String();
    const size_t n = std::min(t.size(), size_t(capacity - 1));
    std::copy_n(t.data(), n, buffer);
    buffer[n] = 0;
    return 1;
  }
  int GetUsedExtent(int32_t* rows, int32_t* columns) override {
    *rows = lastRow + 2;
    *columns = 20;
    return 1;
  }
  // Each range counts as used by a chart, which is what brings up the question that an interactive
  // import can be refused with.
  bool IsRangeUsedByChart(const RECT*) override { return true; }
  int ShiftCellsDown(const RECT* r) override {
    shifted.push_back(*r);
    return 1;
  }

  // Stores dates as well, through the last parameter; their value is in seconds. The cell's text
  // stays empty, so a test that needs shown text sets it afterwards.
  void Number(int32_t row, int32_t column, double v, uint16_t width, uint16_t decimals, DXCellType t = kDXCellNumber) {
    cells[{row, column}] = {t, v, {}, width, decimals};
  }
  // The width is the text's length, so x, yy and zzz in one column have a widest width of 3.
  void Text(int32_t row, int32_t column, const QString& text) {
    cells[{row, column}] = {kDXCellText, 0, text.toStdU16String(), uint16_t(text.size()), 0};
  }

  std::map<std::pair<int32_t, int32_t>, SheetCell> cells;
  std::vector<PutCellRecord> puts;
  std::map<int32_t, QString> headings;
  std::vector<RECT> shifted;
  SheetCell held;
  std::u16string shown;
  double zero = 0;
  int32_t lastRow = 9;
};

// The range dialogs confirm the fields as they are.
class ConfirmingFilter : public DX_OpenExchangeFilter {
 public:
  int RunImportRangeDialog() override { return 1; }
  int RunExportRangeDialog() override { return 1; }
};

// Puts the fake library and a message box hook in place for each test and takes them out again, as
// both are global settings.
class OpenExchangeFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetOpenExchangeLibrary(&oex_);
    file_ = pwtest::TempRoot() + "/oex.sav";
    // The file only has to exist; it stays empty, since names and cases come from the fake
    // library.
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    oldBox_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return boxAnswer_;
    });
  }
  void TearDown() override {
    // Has to run while the fake is still installed, because an export leaves the environment open
    // and closing it must reach the library that opened it.
    CloseOexEnvironment();
    SetOpenExchangeLibrary(nullptr);
    // The hook captures the fixture, so it must be gone before the fixture is destroyed.
    pwui::SetMessageBoxHook(oldBox_);
  }
  std::u16string Path() const { return file_.toStdU16String(); }

  MemoryOpenExchange oex_;
  QString file_;
  pwui::MessageBoxHook oldBox_;
  std::vector<QString> boxes_;
  int boxAnswer_ = IDYES;
};

FakeValue Num(double v) { return {0, kOexKindNumber, v, {}}; }
FakeValue Str(const char* s) { return {0, kOexKindString, 0, s}; }

TEST_F(OpenExchangeFilterTest, ImportTakesKindsDecimalsNamesAndGoesOnAfterAReadError) {
  oex_.vars = {{"Price", kOexKindNumber, 2}, {"Count", kOexKindNumber, 0}, {pwcodepage::FromUnicode(932, u"名前"_s).toStdString(), kOexKindString, 0},
               {"When", kOexKindDate, -1}};
  // The second case mixes a failed value, a text with a leading comma and a missing date, so that
  // one row shows how each is handled.
  oex_.cases = {{Num(1.25), Num(3), Str("abc"), {0, kOexKindDate, 1462.0 + 2, {}}},
                {Num(2.5), {-1, kOexKindNumber, 0, {}}, Str(",quoted"), {1, kOexKindDate, 0, {}}}};
  SheetJunction sheet;
  ConfirmingFilter filter;
  EXPECT_EQ(filter.OpenForImport(0, &sheet, Path().c_str(), 3, 1), kDXErrFilterFailed);
  EXPECT_EQ(sheet.headings[1], u"Price"_s);
  EXPECT_EQ(sheet.headings[3], u"名前"_s);
  EXPECT_EQ(sheet.headings[4], u"When"_s);
  // Two cases of four variables would make eight cells. The failed Count of the second case puts
  // none, but the variables after it still arrive, and the import as a whole reports failure.
  ASSERT_EQ(sheet.puts.size(), 7u);
  struct Want {
    int32_t row, column;
    DXCellType type;
    double number;
    const char* text;
    uint16_t decimals;
  };
  // Positions start at the given row 3 and column 1. Number cells differ by decimals: two give a
  // plain number, none gives kDXCellNumberFormat12. The text with the leading comma and the
  // missing date both become empty cells.
  const Want want[] = {{3, 1, kDXCellNumber, 1.25, "", 2}, {3, 2, kDXCellNumberFormat12, 3, "", 0},
                       {3, 3, kDXCellText, 0, "abc", 0},    {3, 4, kDXCellDate, 1464, "", 0},
                       {4, 1, kDXCellNumber, 2.5, "", 2},   {4, 3, kDXCellEmpty, 0, "", 0},
                       {4, 4, kDXCellEmpty, 0, "", 0}};
  for (size_t i = 0; i < std::size(want); ++i) {
    const PutCellRecord& p = sheet.puts[i];
    EXPECT_EQ(p.row, want[i].row) << i;
    EXPECT_EQ(p.column, want[i].column) << i;
    EXPECT_EQ(p.type, want[i].type) << i;
    EXPECT_DOUBLE_EQ(p.number, want[i].number) << i;
    EXPECT_EQ(p.text, want[i].text) << i;
    EXPECT_EQ(p.decimals, want[i].decimals) << i;
  }
  // The import closes what it opened.
  EXPECT_EQ(oex_.open, 0);
  EXPECT_EQ(OexEnvironment(), 0);
}

TEST_F(OpenExchangeFilterTest, ImportRangeSelectsVariablesAndCasesAndStopsAtABrokenRecord) {
  oex_.vars = {{"a"}, {"b"}, {"c"}};
  oex_.cases = {{Num(1), Num(2), Num(3)}, {Num(4), Num(5), Num(6)}, {Num(7), Num(8), Num(9)}};
  // The third read fails, which is inside the range chosen below.
  oex_.readErrorAt = 2;
  // The range is set once the file is read; the filter's dialog would narrow it like this.
  struct Narrowing : ConfirmingFilter {
    int RunImportRangeDialog() override {
      // Left and right pick variables 1 to 2, top and bottom cases 1 to 2, all counted from 0 and
      // inclusive.
      range = RECT{1, 1, 2, 2};
      return 1;
    }
  } narrow;
  narrow.insertMode = 1;
  SheetJunction interactive(kDXModeInteractive);
  interactive.lastRow = -1;
  EXPECT_EQ(narrow.OpenForImport(1, &interactive, Path().c_str(), 0, 0), kDXErrFilterFailed);
  EXPECT_EQ(oex_.selected, (std::map<int32_t, int32_t>{{0, 0}, {1, 1}, {2, 1}}));
  // Case 0 is read but lies above the range, case 1 gives 5 and 6 at the sheet's origin, and case
  // 2 is the broken record. What was put before the break stays.
  ASSERT_EQ(interactive.puts.size(), 2u);
  EXPECT_EQ(interactive.puts[0].row, 0);
  EXPECT_EQ(interactive.puts[0].column, 0);
  EXPECT_DOUBLE_EQ(interactive.puts[0].number, 5);
  EXPECT_DOUBLE_EQ(interactive.puts[1].number, 6);
  // Every imported case has its row shifted down, the names being headings.
  ASSERT_EQ(interactive.shifted.size(), 1u);
  // The range holds two cases, so rows 0 to 1 are shifted, although the second case then fails to
  // arrive.
  EXPECT_EQ(interactive.shifted[0].bottom, 1);
  EXPECT_EQ(interactive.headings.size(), 2u);
}

TEST_F(OpenExchangeFilterTest, NoToTheChartQuestionCancels) {
  oex_.vars = {{"a"}};
  oex_.cases = {{Num(1)}};
  boxAnswer_ = IDNO;
  SheetJunction sheet(kDXModeInteractive);
  ConfirmingFilter filter;
  // Refusal comes before anything is put, and the environment is closed on this way out too.
  EXPECT_EQ(filter.OpenForImport(0, &sheet, Path().c_str(), 0, 0), kDXErrCancelled);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(sheet.puts.empty());
  EXPECT_EQ(oex_.open, 0);
}

TEST_F(OpenExchangeFilterTest, ACountTheLibraryCannotTellIsTheSheetsRows) {
  oex_.vars = {{"a"}};
  oex_.cases = {{Num(1)}, {Num(2)}};
  oex_.unknownCount = true;
  SheetJunction sheet;
  ConfirmingFilter filter;
  // OpenOexInput is called directly here, so the junction and the path have to be set by hand; the
  // extra character copied is the terminator.
  filter.junction = &sheet;
  std::copy_n(Path().c_str(), Path().size() + 1, filter.path);
  EXPECT_EQ(filter.OpenOexInput(0), DX_Junction::kDefaultMaxRows);
  // The range is inclusive and counts from 0, so its bottom is one less than the number of rows.
  EXPECT_EQ(filter.range.bottom, DX_Junction::kDefaultMaxRows - 1);
  CloseOexEnvironment();
}

TEST_F(OpenExchangeFilterTest, ExportWritesKindsWidthsDatesAndLabels) {
  SheetJunction sheet;
  sheet.lastRow = 2;
  // Column 0 numbers, column 1 numbers with an empty cell, column 2 dates, column 3 texts.
  sheet.Number(0, 0, 1.5, 8, 1);
  sheet.Number(1, 0, 2.5, 10, 3);
  sheet.Number(2, 0, 3.5, 9, 2);
  sheet.Number(0, 1, 12, 8, 0);
  sheet.Number(2, 1, 123456, 8, 0);
  // Number leaves the text empty, but this column is exported as strings, which are taken from the
  // shown text.
  sheet.cells[{0, 1}].text = u"12";
  sheet.cells[{2, 1}].text = u"123456";
  // Dates are seconds from 1 January 1904, so each row is one day later; 0 is expected in the log
  // as the library's day 1462.
  sheet.Number(0, 2, 0, 8, 0, kDXCellDate);
  sheet.Number(1, 2, 86400, 8, 0, kDXCellDate);
  sheet.Number(2, 2, 86400 * 2, 8, 0, kDXCellDate);
  sheet.Text(0, 3, u"x"_s);
  sheet.Text(1, 3, u"yy"_s);
  sheet.Text(2, 3, u"zzz"_s);
  ConfirmingFilter filter;
  // Columns 0 to 3 and rows 0 to 2; the top of -1 brings in the heading row.
  const RECT range{0, -1, 3, 2};
  EXPECT_EQ(filter.Export(0, &sheet, Path().c_str(), &range, 0), 0);
  const std::vector<std::string> head(oex_.log.begin(), oex_.log.begin() + 9);
  // Column 0 gets the widest width of 8, 10 and 9, but decimals 2, which is the last row's value
  // and not the largest. The empty cell turns column 1 into strings, 6 wide for 123456. The ninth
  // entry is already the first value.
  EXPECT_EQ(head, (std::vector<std::string>{"dict 4", "var 0 C0 kind 1 width 10 dec 2",
                                            "var 1 C1 kind 2 width 6 dec 0", "var 2 C2 kind 4 width 8 dec 0",
                                            "var 3 C3 kind 2 width 3 dec 0", "heading", "out 0", "names",
                                            "0=1.500000"}));
  const std::vector<std::string> first(oex_.log.begin() + 9, oex_.log.begin() + 14);
  // The date format is set just before the date value that it applies to.
  EXPECT_EQ(first, (std::vector<std::string>{"1='12'", "fmt 0 3 %m/%d/%Y", "2=day 1462.000000", "3='x'",
                                             "record"}));
  // The empty cell is missing in its string column, never "" or 0.
  EXPECT_NE(std::find(oex_.log.begin(), oex_.log.end(), "1=missing"), oex_.log.end());
  // The column kinds are no longer held once the export is done.
  EXPECT_EQ(filter.ColumnKinds(), nullptr);
  // The export leaves the environment open for the next.
  EXPECT_EQ(oex_.open, 1);
  // Making another filter neither closes the open environment nor opens a second one.
  ConfirmingFilter next;
  EXPECT_EQ(oex_.open, 1);
}

TEST_F(OpenExchangeFilterTest, Type10HasNoRowLabelsAndFieldNamesNeedNoHeading) {
  SheetJunction sheet;
  sheet.lastRow = 0;
  sheet.Number(0, 0, 7, 4, 0);
  sheet.Number(0, 1, 8, 4, 0);
  for (const int32_t mode : {kDXModeSilent, kDXModeInteractive}) {
    oex_.log.clear();
    // The fake appends kinds, so leftovers from the previous round would shift the lookup and
    // spoil the count below.
    oex_.kinds.clear();
    SheetJunction s(mode);
    s.cells = sheet.cells;
    s.lastRow = 0;
    ConfirmingFilter filter;
    // The left of -1 asks for the row labels, and the top of 0 leaves the heading row out. Type 10
    // moves left to 0, so only columns 0 and 1 become variables.
    const RECT range{-1, 0, 1, 0};
    EXPECT_EQ(filter.Export(10, &s, Path().c_str(), &range, 1), 0);
    EXPECT_EQ(filter.includeRowLabels, 0);
    EXPECT_EQ(filter.range.left, 0);
    EXPECT_EQ(oex_.log[0], "dict 2");
    EXPECT_EQ(oex_.kinds.size(), 2u);
    EXPECT_EQ(std::count(oex_.log.begin(), oex_.log.end(), "heading"), 0);
  }
  // Other types take the row labels' column as the first variable.
  oex_.log.clear();
  oex_.kinds.clear();
  ConfirmingFilter filter;
  const RECT range{-1, 0, 1, 0};
  EXPECT_EQ(filter.Export(0, &sheet, Path().c_str(), &range, 0), 0);
  // Columns -1, 0 and 1 make three variables.
  EXPECT_EQ(oex_.log[0], "dict 3");
  EXPECT_EQ(oex_.kinds.size(), 3u);
}

TEST_F(OpenExchangeFilterTest, KindsFormatsAndConversions) {
  struct KindCase {
    int32_t type, kind;
  };
  // Pairs a cell type with the expected kind: 1 is a number, 2 a string and 4 a date.
  for (const KindCase c : std::initializer_list<KindCase>{
           {0, 2}, {1, 1}, {2, 2}, {3, 1}, {4, 4}, {5, 1}, {6, 4}, {17, 4}, {18, 2}, {27, 2}})
    EXPECT_EQ(OexKindOfCellType(c.type), c.kind) << c.type;
  struct FormatCase {
    int32_t type, result, kind;
    const char* pattern;
  };
  // Types without a date pattern give -18. For the others the kind is 0 for a date, 1 for a time
  // and 2 for both.
  for (const FormatCase c : std::initializer_list<FormatCase>{{3, -18, 0, ""},
                                                              {5, -18, 0, ""},
                                                              {18, -18, 0, ""},
                                                              {4, 0, 0, "%m/%d/%Y"},
                                                              {13, 0, 0, "%d %B"},
                                                              {8, 0, 0, "%B %Y"},
                                                              {15, 0, 2, "%m/%d/%Y %0H:%0M:%0S"},
                                                              {16, 0, 1, "%0H:%0M:%0S"},
                                                              {6, 0, 0, "%d/%B%Y"}}) {
    int32_t kind = -1;
    const char* pattern = "";
    EXPECT_EQ(DateFormatForType(c.type, &kind, &pattern), c.result) << c.type;
    // On failure the outputs are not compared, so nothing is promised about them.
    if (c.result == 0) {
      EXPECT_EQ(kind, c.kind) << c.type;
      EXPECT_STREQ(pattern, c.pattern) << c.type;
    }
  }
  // Date conversions go through the library, so the environment is opened before the table runs.
  ASSERT_GT(OpenOexEnvironment(), 0);
  struct ConvertCase {
    int32_t cell, column;
    double number;
    std::u16string text;
    int32_t kind;
    double outNumber;
    std::u16string outText;
  };
  // Each row gives the cell's kind, the column's kind and the value, then the expected result. 0
  // comes back both when the kinds already agree and when a text is no date, and the value is then
  // unchanged. A text turned into a number stops at the first character that does not fit, so
  // 42.5x gives 42.5. Month 13 fails because the fake refuses it.
  const ConvertCase cases[] = {
      {1, 2, 2.5, u"", 2, 2.5, u"2.500000"},
      // 2 days after 1 January 1904 is the library's day 1464, which the fake names 14/64/00.
      {4, 2, 86400 * 2, u"", 2, 86400 * 2, u"14/64/00"},
      {2, 1, 0, u"  42.5x", 1, 42.5, u"  42.5x"},
      {2, 4, 0, u"3/4/2001", 4, (20010304.0 - 1462) * 86400, u"3/4/2001"},
      {2, 4, 0, u"13/4/2001", 0, 0, u"13/4/2001"},
      {2, 4, 0, u"soon", 0, 0, u"soon"},
      {1, 4, 9, u"", 4, 9, u""},
      {4, 1, 9, u"", 1, 9, u""},
      {1, 1, 9, u"", 0, 9, u""},
  };
  for (const ConvertCase& c : cases) {
    // The conversion changes the value in place, so each row works on its own copy.
    OexValue v{c.number, c.text};
    EXPECT_EQ(ConvertForColumn(c.cell, c.column, &v), c.kind) << c.cell << "->" << c.column;
    EXPECT_DOUBLE_EQ(v.number, c.outNumber) << c.cell << "->" << c.column;
    EXPECT_EQ(v.text, c.outText) << c.cell << "->" << c.column;
  }
  // The fake refuses negative days, and the refusal shows up as an empty text.
  EXPECT_EQ(OexDateToText(-5), u"");
}

TEST_F(OpenExchangeFilterTest, PathsTheLibraryCannotNameAreRefused) {
  oex_.vars = {{"a"}};
  oex_.cases = {{Num(1)}};
  const QString accented = pwtest::TempRoot() + u"/café.sav"_s;
  // Creates the file, so that the refusal below cannot be put down to a missing one.
  QFile(accented).open(QIODevice::WriteOnly);
  SheetJunction sheet;
  {
    ConfirmingFilter filter;
    EXPECT_EQ(filter.OpenForImport(0, &sheet, accented.toStdU16String().c_str(), 0, 0), kDXErrAccessDenied);
  }
  // The path is refused before the library is asked to open anything.
  EXPECT_TRUE(oex_.opened.empty());
  // A path of 260 characters is too long and gives an empty result, the same as one that cannot be
  // encoded.
  EXPECT_TRUE(OexPath(QString(260, u'a')).isEmpty());
  // Japanese names fit code page 932 and pass, unlike the accented letter above.
  EXPECT_EQ(OexPath(u"/tmp/データ.sav"_s), pwcodepage::FromUnicode(932, u"/tmp/データ.sav"_s));
  ConfirmingFilter filter;
  const RECT range{0, 0, 0, 0};
  sheet.Number(0, 0, 1, 4, 0);
  EXPECT_EQ(filter.Export(0, &sheet, accented.toStdU16String().c_str(), &range, 0), kDXErrAccessDenied);
  EXPECT_TRUE(oex_.opened.empty());
}

// The library is absent: every export of its formats stops at the user dictionary.
TEST(OpenExchangeAbsentTest, ExportStopsWithMinus100AndTheUnknownErrorMessage) {
  SetOpenExchangeLibrary(nullptr);
  // Remembers the previous maker, which is put back at the end so that other tests find it
  // unchanged.
  const DXFilterMaker old = SetDXFilterMaker(DXFilterClass::kOpenExchange, nullptr);
  InstallDXOpenExchangeFilter();
  std::vector<QString> boxes;
  const pwui::MessageBoxHook oldBox = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return IDOK;
  });
  const QString target = pwtest::TempRoot() + "/absent.out";
  for (const int32_t type : {0, 1, 5, 6, 7, 10, 11, 15}) {
    boxes.clear();
    // Removes any leftover, so that the check at the end of the round speaks for this export
    // alone.
    QFile::remove(target);
    SheetJunction sheet;
    sheet.Number(0, 0, 1, 4, 0);
    const RECT range{0, 0, 0, 0};
    const int32_t result = ExportDataFile(type, &sheet, target.toStdU16String().c_str(), &range, 0);
    EXPECT_EQ(result, kDXErrException) << type;
    ReportDataExchangeError(0, result);
    // Exactly one box is expected, so the export itself shows none and only the report does.
    EXPECT_EQ(boxes, std::vector<QString>{u"原因不明のエラー"_s}) << type;
    EXPECT_FALSE(QFile::exists(target)) << type;
  }
  EXPECT_EQ(OexEnvironment(), 0);
  // The hook refers to the local list of boxes, so it must not outlive this function.
  pwui::SetMessageBoxHook(oldBox);
  SetDXFilterMaker(DXFilterClass::kOpenExchange, old);
}

}  // namespace
