// The workbook import through the Java converter, run for real: the VM of this process loads the
// built XLS2Txt.jar from a data folder of the test's and reads the workbooks that POI wrote
// before the tests (book.xls, book.xlsx: "データ", "空", "One"). A process makes one VM, and ctest
// runs each test in a process of its own; a test that needs a process without one skips when an
// earlier test of the same run made it.
#include "exchange/dx_xl2text_filter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/cell_info.h"
#include "exchange/data_exchange.h"
#include "exchange/dx_errors.h"
#include "exchange/dx_file_types.h"
#include "exchange/dx_junction.h"
#include "exchange/java_runtime.h"
#include "exchange/vexa5_dx_junction.h"
#include "platform/codepage/codepage.h"
#include "platform/file/data_folder.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/exchange/imported_values.h"
#include "tests/exchange/sheet_fixture.h"
#include "tests/support/test_support.h"

// LeakSanitizer stops with a fatal error at the exit of a process that made a VM (the VM's own
// threads and memory), so the sanitized run leaves the VM out.
#if defined(__SANITIZE_ADDRESS__)
#define PW_NO_JAVA_VM 1
#endif

namespace {

// Every text the filter puts, by (row, column), read in the junction's code page of the moment.
class SheetJunction : public DX_Junction {
 public:
  explicit SheetJunction(int32_t mode = kDXModeSilent) : DX_Junction(mode) { SetCodePage(932); }

  int PutCell(int32_t, int32_t, const void*, DXCellType, const DXCellInfo*) override { return 1; }
  int PutCellText(int32_t row, int32_t column, const char* text) override {
    put[{row, column}] = pwcodepage::ToUnicode(UINT(GetCodePage()), QByteArrayView(text));
    return 1;
  }
  int AddSheet() override { return 1; }
  int GetCell(int32_t, int32_t, const void**, DXCellType*, uint16_t*) override { return 0; }
  int GetCellText(int32_t, int32_t, const char16_t**) override { return 0; }
  int GetUsedExtent(int32_t* rows, int32_t* columns) override {
    *rows = 0;
    *columns = 0;
    return 1;
  }
  bool IsRangeUsedByChart(const RECT* range) override {
    asked.push_back(*range);
    return false;
  }
  int ShiftCellsDown(const RECT*) override { return shiftAnswer; }

  // The row's texts from column 0 on, joined by '|'.
  QString Row(int32_t row) const {
    QStringList texts;
    for (int32_t c = 0;; ++c) {
      const auto it = put.find({row, c});
      if (it == put.end()) break;
      texts << it->second;
    }
    return texts.join(u'|');
  }

  std::map<std::pair<int32_t, int32_t>, QString> put;
  std::vector<RECT> asked;
  int shiftAnswer = 1;
};

std::u16string Workbook(const char* name) {
  return (QStringLiteral(PW_TEST_WORKBOOK_DIR "/") + QString::fromLatin1(name)).toStdU16String();
}

// The environment variable as a test wants it, put back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QString* value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
    old_ = qgetenv(name);
    if (value) qputenv(name, value->toUtf8());
    else qunsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// The data folder holds the converter as an installed program has it.
QString ConverterDataFolder() {
  const QString folder = pwtest::TempRoot() + "/workbook-data";
  const QString jar = folder + "/Resources/Java/XLS2Txt.jar";
  if (!QFileInfo::exists(jar)) {
    QDir().mkpath(folder + "/Resources/Java");
    EXPECT_TRUE(QFile::copy(QStringLiteral(PW_TEST_CONVERTER_JAR), jar));
  }
  return folder;
}

class WorkbookImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwfile::SetDataFolder(ConverterDataFolder());
    SetJavaLookupRoot(QString());
  }
  void TearDown() override {
    SetJavaLookupRoot(QString());
    pwfile::SetDataFolder(QString());
  }
  // Skips unless this process's VM runs the converter.
  bool NeedsConverter() {
#ifdef PW_NO_JAVA_VM
    return false;
#else
    DX_XL2TextFilter probe;
    return probe.HasConverterClass();
#endif
  }

  ScopedEnv home_{"JAVA_HOME", nullptr};  // Debian's default-java
  pwui::RecordingSink sink_;
};

#define NEED_CONVERTER()                                                              \
  do {                                                                                \
    if (!NeedsConverter())                                                            \
      GTEST_SKIP() << "no VM with the converter in this process (made without it, or " \
                      "none under the address sanitizer)";                                 \
  } while (0)

TEST_F(WorkbookImportTest, BothKindsImportTheFirstSheetsTextsAndLeaveNoFile) {
  NEED_CONVERTER();
  const struct {
    const char* file;
    int32_t type;
  } cases[] = {{"book.xlsx", 16}, {"book.xls", 9}, {"book.xls", 8}, {"book.xls", 7}};
  // Each import is a filter of its own, which finds the converter class again.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " as " << c.type);
    SheetJunction junction;
    QString folder;
    {
      DX_XL2TextFilter filter;
      ASSERT_TRUE(filter.HasConverterClass());
      EXPECT_EQ(filter.OpenForImport(c.type, &junction, Workbook(c.file).c_str(), 0, 0), 0);
      EXPECT_EQ(filter.SheetNames(), (std::vector<std::u16string>{u"データ", u"空", u"One"}));
      folder = filter.ConversionFolder();
      ASSERT_FALSE(folder.isEmpty());
      EXPECT_TRUE(QFileInfo(folder).isDir());
      EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
          << "a folder of the user's own";
    }
    EXPECT_EQ(junction.Row(-1), u"名前|数|日付|備考");
    EXPECT_EQ(junction.Row(0), u"りんご|1.5|2024/03/15|タブ\tあり");
    EXPECT_EQ(junction.Row(1), u"みかん|3|2024/12/01|引用\"符\"") << "a formula by its cached result";
    EXPECT_EQ(junction.put.size(), 12u);
    EXPECT_EQ(junction.GetCodePage(), 932) << "the junction's code page is put back";
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the converted text goes with the filter";
  }
}

TEST_F(WorkbookImportTest, TheTypeChoosesTheKindAndAnUnreadableWorkbookFails) {
  NEED_CONVERTER();
  const QString damaged = pwtest::TempRoot() + "/damaged.xlsx";
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("PK\x03\x04 not a package at all");
  }
  const QString damagedXls = pwtest::TempRoot() + "/damaged.xls";
  ASSERT_TRUE(QFile::copy(damaged, damagedXls));
  const struct {
    std::u16string file;
    int32_t type;
    int32_t result;
  } cases[] = {
      {Workbook("book.xlsx"), 16, 0},    {Workbook("book.xls"), 16, -14},  // kind 2 reads xlsx
      {Workbook("book.xlsx"), 9, -14},   {Workbook("book.xlsx"), 8, -14},  // kind 1 reads BIFF8
      {Workbook("book.xlsx"), 7, -14},   {Workbook("book.xls"), 18, -12},
      {Workbook("gone.xlsx"), 16, -14},  {damaged.toStdU16String(), 16, -14},
      {damagedXls.toStdU16String(), 9, -14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << QString::fromStdU16String(c.file).toStdString() << " as " << c.type);
    SheetJunction junction;
    DX_XL2TextFilter filter;
    EXPECT_EQ(filter.OpenForImport(c.type, &junction, c.file.c_str(), 0, 0), c.result);
    if (c.result != 0) {
      EXPECT_TRUE(junction.put.empty());
    }
  }
  EXPECT_TRUE(sink_.boxes.empty()) << "the codes are the caller's to report";
  DX_XL2TextFilter filter;
  EXPECT_EQ(filter.Export(16, nullptr, Workbook("out.xlsx").c_str(), nullptr, 0), -16);
}

TEST_F(WorkbookImportTest, AnEmptySheetImportsNothingAndAOneCellSheetItsValue) {
  NEED_CONVERTER();
  for (const auto& [file, type] : {std::pair("book.xlsx", 16), std::pair("book.xls", 9)}) {
    SCOPED_TRACE(file);
    SheetJunction empty;
    DX_XL2TextFilter first;
    first.sheetIndex = 1;
    EXPECT_EQ(first.OpenForImport(type, &empty, Workbook(file).c_str(), 0, 0), 0);
    EXPECT_TRUE(empty.put.empty());
    SheetJunction one;
    DX_XL2TextFilter second;
    second.sheetIndex = 2;
    second.firstRowAsLabels = 0;
    EXPECT_EQ(second.OpenForImport(type, &one, Workbook(file).c_str(), 3, 2), 0);
    ASSERT_EQ(one.put.size(), 1u);
    EXPECT_EQ(one.put.begin()->first, std::make_pair(3, 2));
    EXPECT_EQ(one.put.begin()->second, u"42");
  }
}

// The range dialog as the user drives it: sheet 2 looked at first, then sheet 0 chosen.
class ChoosingFilter : public DX_XL2TextFilter {
 public:
  int RunImportRangeDialog() override {
    RECT measured{};
    EXPECT_EQ(MeasureSheet(2, &measured), 1);
    EXPECT_EQ(measured.right, 0);
    EXPECT_EQ(MeasureSheet(0, &measured), 1);
    EXPECT_EQ(measured.right, 3);
    EXPECT_EQ(measured.bottom, 2);
    range = measured;
    return 1;
  }
};

TEST_F(WorkbookImportTest, TheSheetChosenAfterAnotherWasMeasuredIsConvertedAndImported) {
  NEED_CONVERTER();
  SheetJunction junction(kDXModeInteractive);
  ChoosingFilter filter;
  filter.sheetIndex = 2;
  EXPECT_EQ(filter.OpenForImport(16, &junction, Workbook("book.xlsx").c_str(), 2, 1), 0);
  EXPECT_EQ(filter.sheetIndex, 0);
  EXPECT_EQ(junction.put.at({-1, 1}), u"名前");
  EXPECT_EQ(junction.put.at({-1, 4}), u"備考");
  EXPECT_EQ(junction.put.at({2, 1}), u"りんご");
  EXPECT_EQ(junction.put.at({3, 4}), u"引用\"符\"");
  // The chart question covers the target's last row and column.
  ASSERT_EQ(junction.asked.size(), 1u);
  const RECT& asked = junction.asked[0];
  EXPECT_EQ(std::vector<int32_t>({asked.left, asked.top, asked.right, asked.bottom}),
            std::vector<int32_t>({2, 3, 5, 5}));
}

TEST_F(WorkbookImportTest, ARefusedShiftEndsTheImport) {
  NEED_CONVERTER();
  SheetJunction junction;
  junction.shiftAnswer = 0;
  DX_XL2TextFilter filter;
  filter.insertMode = 1;
  EXPECT_EQ(filter.OpenForImport(16, &junction, Workbook("book.xlsx").c_str(), 0, 0), -17);
  EXPECT_TRUE(junction.put.empty());
}

// The texts the converter writes for numbers: forms that read back as the same double whatever
// the cell's display format, and dates the sheet reads in any locale (forms.xlsx, one a row).
TEST_F(WorkbookImportTest, NumbersAreWrittenToReadBackEqualAndDatesAsDates) {
  NEED_CONVERTER();
  const char16_t* const forms[] = {
      u"3.14159265358979",        // General: every digit, not ten
      u"1E+20",                   // past seventeen digits with an exponent
      u"1.2345678901234568E+17",
      u"0.00000000015",
      u"0.30000000000000004",
      u"0",                       // -0.0
      u"1234.5",                  // "#,##0" would show 1,235
      u"12.5%",                   // "0.0%"
      u"0.07",                    // "0%": 7.000000000000001% would be no shorter
      u"2024/03/15",              // "yyyy-mm-dd"
      u"2024/03/15 18:00:00",     // "yyyy-mm-dd" over a value with a time: the time is kept
      u"2024/03/15 12:00:00",     // "m/d/yy h:mm"
      u"12:00:00",                // "h:mm" of a time alone
      u"2024/03/15 12:00:00",     // "h:mm" over a day count keeps its date
      u"1.5",                     // "[h]:mm:ss" counts hours: its number
      u"2024/03/15",              // a format with quoted 年月日
      u"2024-03-15 10:30:00",     // an ISO 8601 date cell
      u"2024/03/15",              // built-in format 14, no code in the workbook
  };
  SheetJunction junction;
  {
    DX_XL2TextFilter filter;
    filter.firstRowAsLabels = 0;
    ASSERT_EQ(filter.OpenForImport(kDXFileTypeXlsx, &junction, Workbook("forms.xlsx").c_str(), 0, 0), 0);
  }
  ASSERT_EQ(junction.put.size(), std::size(forms));
  for (size_t r = 0; r < std::size(forms); ++r) {
    const std::pair<int32_t, int32_t> cell(int32_t(r), 0);
    EXPECT_EQ(junction.put[cell], QString::fromUtf16(forms[r])) << "row " << r + 1;
  }
  SheetJunction dates;
  {
    DX_XL2TextFilter filter;
    filter.firstRowAsLabels = 0;
    ASSERT_EQ(filter.OpenForImport(kDXFileTypeXlsx, &dates, Workbook("dates1904.xlsx").c_str(), 0, 0), 0);
  }
  EXPECT_EQ(dates.Row(0), u"2024/06/19") << "day 44000 of the 1904 system";
}

// Names of the test's own, so that their lengths are the case's.
class NamedFilter : public DX_XL2TextFilter {
 public:
  explicit NamedFilter(std::vector<std::u16string> names) { m_sheetNames = std::move(names); }
};

TEST(ConverterLookup, TheJarIsTheDataFoldersAndAnUninstalledBuildFindsItsOwn) {
  const QString installed = ConverterDataFolder();
  const QString bare = pwtest::TempRoot() + "/bare-data";
  QDir().mkpath(bare);
  const struct {
    QString folder;
    QString jar;
  } cases[] = {
      {installed, installed + "/Resources/Java/XLS2Txt.jar"},
      {bare, bare + "/Resources/Java/XLS2Txt.jar"},  // missing: the VM then lacks the class
      {QStringLiteral(PW7_TEST_SOURCE_DATA_DIR), QStringLiteral(PW_TEST_CONVERTER_JAR)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.toStdString());
    pwfile::SetDataFolder(c.folder);
    EXPECT_EQ(ConverterJarPath(), c.jar);
    const QStringList path = ConverterClassPath().split(u':');
    EXPECT_EQ(path.value(0), c.jar);
    EXPECT_TRUE(path.contains(QStringLiteral("/usr/share/java/poi.jar")));
  }
  pwfile::SetDataFolder(QString());
  EXPECT_TRUE(QFileInfo(QStringLiteral(PW_TEST_CONVERTER_JAR)).isFile());
}

TEST_F(WorkbookImportTest, SheetNamesFitWithTheirNulAndTheListsFinalOne) {
#ifdef PW_NO_JAVA_VM
  GTEST_SKIP() << "a filter starts the VM: none under the address sanitizer";
#endif
  const struct {
    std::vector<std::u16string> names;
    int32_t capacity;
    std::u16string written;  // up to the capacity, guard units after
    int32_t result;
  } cases[] = {
      {{u"Sheet1", u"Sheet2"}, 10, std::u16string(u"Sheet1\0\0", 8), 7},
      {{u"Sheet1"}, 7, std::u16string(u"\0", 1), 0},
      {{u"Sheet1"}, 8, std::u16string(u"Sheet1\0\0", 8), 7},
      {{u"a", u"bc"}, 6, std::u16string(u"a\0bc\0\0", 6), 5},
      {{}, 1, std::u16string(u"\0", 1), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    NamedFilter filter(c.names);
    std::u16string buffer(size_t(c.capacity) + 4, u'#');
    EXPECT_EQ(filter.GetSheetNames(buffer.data(), c.capacity), c.result);
    EXPECT_EQ(buffer.substr(0, c.written.size()), c.written);
    EXPECT_EQ(buffer.substr(size_t(c.capacity)), u"####") << "nothing past the buffer";
  }
}

TEST_F(WorkbookImportTest, WithoutARuntimeTheImportSaysSoOnce) {
  const QString empty = pwtest::TempRoot() + "/no-java";
  QDir().mkpath(empty);
  ScopedEnv home("JAVA_HOME", &empty);
  SetJavaLookupRoot(empty);  // nor a default-java to fall back on
  EXPECT_FALSE(IsJavaRuntimeAvailable());
  SheetJunction junction;
  EXPECT_EQ(ImportDataFile(16, &junction, Workbook("book.xlsx").c_str(), 0, 0), -18);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(sink_.boxes[0].text, pwresources::LoadStringResource(kDXStrNeedsJava).value_or(QString()));
  EXPECT_TRUE(junction.put.empty());
}

TEST_F(WorkbookImportTest, ARuntimeThatDoesNotLoadShowsWhyAndAnswersMinus100) {
  if (HasJavaVM()) GTEST_SKIP() << "this process made its VM in an earlier test";
  const QString root = pwtest::TempRoot() + "/broken-jvm";
  QDir().mkpath(root + "/default-java/lib/server");
  {
    QFile f(root + "/default-java/lib/server/libjvm.so");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a shared object");
  }
  SetJavaLookupRoot(root);
  ASSERT_TRUE(IsJavaRuntimeAvailable());
  SheetJunction junction;
  EXPECT_EQ(ImportDataFile(16, &junction, Workbook("book.xlsx").c_str(), 0, 0), -100);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_TRUE(sink_.boxes[0].text.contains(u"libjvm.so")) << sink_.boxes[0].text.toStdString();
  EXPECT_EQ(sink_.boxes[0].type, UINT(MB_OK));
  EXPECT_FALSE(HasJavaVM());
}

TEST_F(WorkbookImportTest, AVMWithoutTheConverterClassAnswersMinus100) {
#ifdef PW_NO_JAVA_VM
  GTEST_SKIP() << "no VM under the address sanitizer";
#endif
  if (HasJavaVM()) GTEST_SKIP() << "this process made its VM in an earlier test";
  const QString bare = pwtest::TempRoot() + "/bare-data";
  QDir().mkpath(bare);
  pwfile::SetDataFolder(bare);
  SheetJunction junction;
  DX_XL2TextFilter filter;
  EXPECT_TRUE(HasJavaVM());
  EXPECT_FALSE(filter.HasConverterClass());
  EXPECT_EQ(filter.OpenForImport(16, &junction, Workbook("book.xlsx").c_str(), 0, 0), -100);
  EXPECT_TRUE(sink_.boxes.empty());
}

}  // namespace

// ---- into a data sheet, through the range dialog, as the sheet's import command does

namespace {

class WorkbookSheetTest : public pwtest::SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    pwfile::SetDataFolder(ConverterDataFolder());
  }
  void TearDown() override {
    pwfile::SetDataFolder(QString());
    SheetFixture::TearDown();
  }
  ScopedEnv home_{"JAVA_HOME", nullptr};
};

TEST_F(WorkbookSheetTest, AnXlsxSheetArrivesAsNumbersDatesAndTexts) {
#ifdef PW_NO_JAVA_VM
  GTEST_SKIP() << "no VM under the address sanitizer";
#endif
  {
    DX_XL2TextFilter probe;
    if (!probe.HasConverterClass()) GTEST_SKIP() << "this process's VM was made without the converter";
  }
  pwui::RecordingSink sink;
  sink.QueueModalAnswer(IDOK);  // the range dialog as it opens: the first sheet, whole, at A:1
  Vexa5_DX_Junction j(grid_.get(), kDXModeInteractive);
  ASSERT_EQ(ImportDataFile(kDXFileTypeXlsx, &j, Workbook("book.xlsx").c_str(), 0, 0), 0);
  ASSERT_EQ(sink.modals.size(), 1u);
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_EQ(Text(0, 0), u"りんご");
  EXPECT_EQ(Text(0, 1), u"みかん");
  EXPECT_EQ(Value(1, 0).GetValueKind(), kCellKindNumber);
  EXPECT_EQ(Value(1, 0).GetValue(), 1.5);
  EXPECT_EQ(Value(1, 1).GetValue(), 3);
  EXPECT_EQ(Text(3, 0), u"タブ\tあり");
  EXPECT_EQ(Text(3, 1), u"引用\"符\"");
  EXPECT_NE(Value(2, 0).GetValueKind(), kCellKindText) << "a date";
  EXPECT_EQ(Value(2, 0).GetValue(), (45366.0 - 1462) * 86400) << "2024/03/15 in seconds since 1904";
  EXPECT_EQ(Value(0, 2).GetValueKind(), 0xFFFF);
}

// Every value of both kinds of workbook arrives as it was stored: numbers as the same doubles,
// cells of date formats as dates, texts that are not wholly numbers as dates or texts.
TEST_F(WorkbookSheetTest, EveryValueOfBothKindsArrivesAsStored) {
#ifdef PW_NO_JAVA_VM
  GTEST_SKIP() << "no VM under the address sanitizer";
#endif
  {
    DX_XL2TextFilter probe;
    if (!probe.HasConverterClass()) GTEST_SKIP() << "this process's VM was made without the converter";
  }
  for (const auto& [file, type] : {std::pair("values.xlsx", kDXFileTypeXlsx), std::pair("values.xls", kDXFileTypeBiff8)}) {
    SCOPED_TRACE(file);
    MakeGrid(std::make_unique<PWGridCtl>(&mgr_));
    pwui::RecordingSink sink;
    Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
    ASSERT_EQ(ImportDataFile(type, &j, Workbook(file).c_str(), 0, 0), 0);
    EXPECT_TRUE(sink.boxes.empty());
    const auto& cases = pwtest::ImportedValues();
    for (size_t i = 0; i < cases.size(); ++i) {
      const pwtest::ImportedValue& c = cases[i];
      SCOPED_TRACE(c.name);
      const int row = int(i);
      EXPECT_EQ(Text(0, row), QString::fromLatin1(c.name).toStdU16String());
      const PWWinValueCell v = Value(1, row);
      EXPECT_EQ(v.GetValueKind(), c.kind);
      if (c.kind == kCellKindText) {
        EXPECT_EQ(Text(1, row), QString::fromLatin1(c.text).toStdU16String());
      } else {
        EXPECT_EQ(v.GetValue(), c.value);
      }
    }
    EXPECT_EQ(Value(0, int(cases.size())).GetValueKind(), 0xFFFF) << "nothing past the last case";
  }
}

}  // namespace
