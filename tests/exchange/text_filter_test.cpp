// The delimited text filter against a recording junction (what PutCellText receives, what the
// export asks for) and, for the sheet's limits and the chart question, a headless data sheet.
#include "exchange/dx_text_filter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/data_exchange.h"
#include "exchange/dx_errors.h"
#include "exchange/dx_file_types.h"
#include "exchange/dx_junction.h"
#include "exchange/dx_text_records.h"
#include "exchange/filter_makers.h"
#include "exchange/vexa5_dx_junction.h"
#include "platform/codepage/codepage.h"
#include "platform/uisink/uisink.h"
#include "tests/exchange/imported_values.h"
#include "tests/exchange/sheet_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_support.h"

namespace {

// Every text the filter puts, by (row, column); the export reads its cells and headings here.
class RecordingJunction : public DX_Junction {
 public:
  explicit RecordingJunction(int32_t mode = kDXModeSilent) : DX_Junction(mode) {}

  int PutCell(int32_t, int32_t, const void*, DXCellType, const DXCellInfo*) override { return 1; }
  int PutCellText(int32_t row, int32_t column, const char* text) override {
    const QString wide = pwcodepage::ToUnicode(UINT(GetCodePage() ? GetCodePage() : 932),
                                               QByteArrayView(text));
    put[{row, column}] = wide;
    order.push_back({row, column});
    return putAnswer;
  }
  int AddSheet() override { return 1; }
  int GetCell(int32_t, int32_t, const void**, DXCellType*, uint16_t*) override { return 0; }
  int GetCellText(int32_t row, int32_t column, const char16_t** text) override {
    const auto it = cells.find({row, column});
    if (it == cells.end()) return 0;
    held = it->second.toStdU16String();
    *text = held.c_str();
    return 1;
  }
  int GetHeading(int32_t index, char16_t* buffer, int32_t capacity, int) override {
    const std::u16string text = headings.count(index) ? headings[index].toStdU16String() : u"";
    const size_t n = std::min(text.size(), size_t(capacity - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return 1;
  }
  int GetUsedExtent(int32_t* rows, int32_t* columns) override {
    *rows = 0;
    *columns = 0;
    return 1;
  }
  bool IsRangeUsedByChart(const RECT* range) override {
    asked.push_back(*range);
    return chartUse;
  }
  int ShiftCellsDown(const RECT*) override { return shiftAnswer; }
  int EnsureSize(int32_t, int32_t) override {
    ++grown;
    return 1;
  }
  int ContinueProgress() override { return continuing < 0 || continuing-- > 0 ? 1 : 0; }

  // The row's texts from column 0 on, joined by '|', without the empty texts at its end.
  QString Row(int32_t row) const {
    QStringList texts;
    for (int32_t c = 0;; ++c) {
      const auto it = put.find({row, c});
      if (it == put.end()) break;
      texts << it->second;
    }
    while (!texts.isEmpty() && texts.last().isEmpty()) texts.removeLast();
    return texts.join(u'|');
  }

  std::map<std::pair<int32_t, int32_t>, QString> put;
  std::vector<std::pair<int32_t, int32_t>> order;
  std::map<std::pair<int32_t, int32_t>, QString> cells;
  std::map<int32_t, QString> headings;
  std::vector<RECT> asked;
  std::u16string held;
  int putAnswer = 1;
  bool chartUse = false;
  int shiftAnswer = 1;
  int continuing = -1;  // the answers of 1 before the user cancels; -1 never cancels
  int grown = 0;        // the sheet grown, the first change an import makes
};

// A read-only stream of the bytes given whose reads fail once they are taken: a file that goes
// bad in its middle.
struct FailingBytes {
  QByteArray bytes;
  qsizetype at = 0;
};
std::FILE* FailingAfter(const QByteArray& bytes) {
  auto* state = new FailingBytes{bytes, 0};
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
    auto* b = static_cast<FailingBytes*>(cookie);
    if (b->at >= b->bytes.size()) {
      errno = EIO;
      return -1;
    }
    const size_t n = std::min(size, size_t(b->bytes.size() - b->at));
    std::memcpy(buffer, b->bytes.constData() + b->at, n);
    b->at += qsizetype(n);
    return ssize_t(n);
  };
  io.close = [](void* cookie) {
    delete static_cast<FailingBytes*>(cookie);
    return 0;
  };
  return fopencookie(state, "rb", io);
}

class TextFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pwtest::TempRoot() + "/text_filter";
    QDir(dir_).removeRecursively();
    QDir().mkpath(dir_);
    oldBox_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return boxAnswer_;
    });
    oldModal_ = pwui::SetModalHook([this](const pwui::ModalRequest&) -> std::optional<int> {
      ++dialogs_;
      return dialogAnswer_;
    });
  }
  void TearDown() override {
    pwui::SetMessageBoxHook(oldBox_);
    pwui::SetModalHook(oldModal_);
    QDir(dir_).removeRecursively();
  }

  std::u16string File(const QByteArray& bytes, const QString& name = QStringLiteral("in.csv")) {
    const QString path = dir_ + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path.toStdU16String();
  }
  QByteArray Read(const std::u16string& path) {
    QFile f(QString::fromStdU16String(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  // A silent import of bytes at A:1 with the options given.
  int32_t Import(RecordingJunction* j, const QByteArray& bytes, int labels = 0, int merge = 0) {
    DX_TextFilter filter;
    filter.firstRowAsLabels = labels;
    filter.mergeDelimiters = merge;
    return filter.OpenForImport(kDXFileTypeDelimited, j, File(bytes).c_str(), 0, 0);
  }

  QString dir_;
  std::vector<QString> boxes_;
  int boxAnswer_ = IDYES;
  int dialogs_ = 0;
  std::optional<int> dialogAnswer_ = IDOK;
  pwui::MessageBoxHook oldBox_;
  pwui::ModalHook oldModal_;
};

TEST_F(TextFilterTest, DelimiterIsTheCommonerOfTabAndCommaOutsideQuotes) {
  const struct {
    const char* first;
    char16_t delimiter;
  } cases[] = {
      {"1,2\t3\n", u','},       {"a\tb\tc,d\n", u'\t'}, {"abc\n", 0},
      {"\"a\tb\tc\",d\n", u','}, {"\"x,y,z\"\tw\n", u'\t'},
  };
  for (const auto& c : cases) {
    DX_TextFilter filter;
    const std::u16string path = File(c.first);
    std::copy(path.begin(), path.end(), filter.path);
    EXPECT_EQ(filter.DetectDelimiter(), c.delimiter) << c.first;
  }
}

TEST_F(TextFilterTest, FieldsAsTheSheetReceivesThem) {
  const struct {
    const char* bytes;
    int merge;
    const char* row0;
  } cases[] = {
      {"  1, 2,3\n", 0, "1|2|3"},
      {"1 ,2\n", 0, "1 |2"},
      {"1,,,2\n", 1, "1|2"},
      {"1,,,2\n", 0, "1|||2"},
      {"\"a,b\",z\n", 0, "a,b|z"},
      {"\"say \"\"hi\"\"\"\n", 0, "say \"hi\""},
      {"5\" disk,x\n", 0, "5\" disk|x"},
      {"\"ab\"cd,e\n", 0, "abcd|e"},
      {"a,b\r\nc,d\r\n", 0, "a|b"},
      {"a,b\rc,d\r", 0, "a|b"},
  };
  for (const auto& c : cases) {
    RecordingJunction j;
    ASSERT_EQ(Import(&j, c.bytes, 0, c.merge), 0) << c.bytes;
    EXPECT_EQ(j.Row(0), QString::fromUtf8(c.row0)) << c.bytes;
  }
}

TEST_F(TextFilterTest, ColumnsAreCountedOverTheFirstTwentyRecords) {
  QByteArray bytes;
  for (int i = 0; i < 20; ++i) bytes += "1,2,3\n";
  bytes += "a,b,c,d,e\n";
  RecordingJunction j;
  ASSERT_EQ(Import(&j, bytes), 0);
  EXPECT_EQ(j.Row(20), QStringLiteral("a|b|c"));
  EXPECT_FALSE(j.put.count({20, 3}));
  // A short line fills its missing fields with empty texts.
  RecordingJunction k;
  ASSERT_EQ(Import(&k, "1,2,3\n4\n"), 0);
  EXPECT_EQ(k.Row(1), QStringLiteral("4"));
  ASSERT_TRUE(k.put.count({1, 2}));
  EXPECT_EQ(k.put[std::make_pair(1, 2)], QString());
}

TEST_F(TextFilterTest, FirstRecordFillsTheHeadingRowWithFirstRowAsLabels) {
  RecordingJunction j;
  ASSERT_EQ(Import(&j, "x,y\n1,2\n3,4\n", 1), 0);
  EXPECT_EQ(j.Row(-1), QStringLiteral("x|y"));
  EXPECT_EQ(j.Row(0), QStringLiteral("1|2"));
  EXPECT_EQ(j.Row(1), QStringLiteral("3|4"));
  EXPECT_FALSE(j.put.count({2, 0}));
}

TEST_F(TextFilterTest, SpreadsheetCsvWithMarkQuotesAndLineEndsInsideFields) {
  const QByteArray body = QStringLiteral(
                              "地域,売上,メモ\r\n東京,\"1,234\",\"He said \"\"yes\"\"\"\r\n"
                              "大阪,567,\"two\r\nlines\"\r\n")
                              .toUtf8();
  const QByteArray cp932 = pwcodepage::FromUnicode(932, QString::fromUtf8(body));
  for (const QByteArray& bytes : {QByteArray("\xEF\xBB\xBF") + body, cp932}) {
    RecordingJunction j;
    ASSERT_EQ(Import(&j, bytes, 1), 0);
    EXPECT_EQ(j.Row(-1), QStringLiteral("地域|売上|メモ"));
    EXPECT_EQ(j.Row(0), QStringLiteral("東京|1,234|He said \"yes\""));
    EXPECT_EQ(j.Row(1), QStringLiteral("大阪|567|two\nlines"));
    EXPECT_FALSE(j.put.count({2, 0}));
    // The junction's own code page is put back.
    EXPECT_EQ(j.GetCodePage(), 0);
  }
}

// UTF-16 with its mark, as a spreadsheet saves "Unicode text": tab-separated, CR LF, in either
// byte order, every field as written (quotes and line ends inside them too).
QByteArray Utf16(const QString& text, bool bigEndian) {
  QByteArray bytes(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const char high = char(u >> 8), low = char(u & 0xFF);
    bytes.append(bigEndian ? high : low);
    bytes.append(bigEndian ? low : high);
  }
  return bytes;
}

TEST_F(TextFilterTest, Utf16TextWithItsMarkArrivesAsWrittenInBothByteOrders) {
  const QString text = QStringLiteral(
      "地域\t売上\tメモ\r\n東京\t1234\t\"two\r\nlines\"\r\n大阪\t09:30\tÀ😀\r\n");
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
    RecordingJunction j;
    ASSERT_EQ(Import(&j, Utf16(text, bigEndian), 1), 0);
    EXPECT_EQ(j.Row(-1), QStringLiteral("地域|売上|メモ"));
    EXPECT_EQ(j.Row(0), QStringLiteral("東京|1234|two\nlines"));
    EXPECT_EQ(j.Row(1), QStringLiteral("大阪|09:30|À😀"));
    EXPECT_FALSE(j.put.count({2, 0}));
    EXPECT_FALSE(j.put.count({0, 3}));
    EXPECT_EQ(j.GetCodePage(), 0);
    // Lines ended by a carriage return alone are told apart the same way.
    RecordingJunction cr;
    ASSERT_EQ(Import(&cr, Utf16(QStringLiteral("a\tb\rc\td\r"), bigEndian), 0), 0);
    EXPECT_EQ(cr.Row(0), QStringLiteral("a|b"));
    EXPECT_EQ(cr.Row(1), QStringLiteral("c|d"));
  }
}

// Bytes that are text in no encoding read here (a zero byte, or sequences that are neither UTF-8
// nor Shift-JIS) are refused with a message before anything is put; text of every encoding
// read here still arrives, and text of another code page arrives with the warning that some of
// its characters became "?".
TEST_F(TextFilterTest, BytesThatAreNoTextAreRefusedAndTextsOfEveryEncodingArrive) {
  QByteArray noise;
  uint32_t seed = 12345;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise.append(char(seed >> 24));
  }
  const QString japanese = QStringLiteral("地域,売上\nｶﾅ,東京\n");
  const struct {
    const char* name;
    QByteArray bytes;
    bool refused;
    int32_t result = 0;  // of an import that is not refused
  } cases[] = {
      {"random bytes", noise, true},
      {"a zero byte in text", QByteArray("a,b\n1,", 6) + QByteArray(1, '\0') + "2\n", true},
      {"neither UTF-8 nor Shift-JIS, with controls", QByteArray("a,b\n\x80\x01\xFD,\x81\x20\x02\n"), true},
      {"Western text", QByteArray("a,b\n1,2\ncaf\xE9,na\xEFve\n"), false, kDXWarnCharsReplaced},
      {"UTF-8 with its mark and a stray byte", QByteArray("\xEF\xBB\xBF" "a,b\n1,2\nx\xFFy\n"), false,
       kDXWarnCharsReplaced},
      {"Shift-JIS", pwcodepage::FromUnicode(932, japanese), false},
      {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + japanese.toUtf8(), false},
      {"UTF-8 without a mark", japanese.toUtf8(), false},
      {"UTF-16 with its mark", Utf16(japanese, false), false},
      {"ASCII", QByteArray("a,b\n1,2\n"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    dialogs_ = 0;
    RecordingJunction j(kDXModeInteractive);
    const int32_t rc = Import(&j, c.bytes);
    if (c.refused) {
      EXPECT_EQ(rc, kDXErrCancelled);
      EXPECT_TRUE(j.put.empty());
      EXPECT_EQ(dialogs_, 0) << "no range dialog for a file that is refused";
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0], QStringLiteral("このファイルはテキスト形式ではないため、インポートできません。"));
    } else {
      EXPECT_EQ(rc, c.result);
      EXPECT_TRUE(boxes_.empty());
      EXPECT_EQ(dialogs_, 1);
      if (c.bytes.contains("a,b\n1,2")) {
        EXPECT_EQ(j.Row(1), QStringLiteral("1|2"));
      } else {
        EXPECT_EQ(j.Row(0), QStringLiteral("地域|売上"));
        EXPECT_EQ(j.Row(1), QStringLiteral("ｶﾅ|東京"));
      }
    }
  }
}

// The guess over a head of a file that goes on: a character cut by the head's end is whole.
TEST_F(TextFilterTest, AnEncodingGuessOverAHeadTakesACharacterItCuts) {
  const QByteArray utf8 = QStringLiteral("ab東").toUtf8();
  const QByteArray sjis = pwcodepage::FromUnicode(932, QStringLiteral("ab東京"));
  const std::string_view cutUtf8(utf8.constData(), size_t(utf8.size() - 1));
  const std::string_view cutSjis(sjis.constData(), size_t(sjis.size() - 1));
  EXPECT_EQ(GuessDXTextEncoding(cutUtf8, false), DXTextEncoding::kUtf8);
  EXPECT_EQ(GuessDXTextEncoding(cutSjis, false), DXTextEncoding::kAnsi);
  // Cut at the end of the file it is a broken character: read as before, unless control
  // characters show the bytes are no text.
  EXPECT_EQ(GuessDXTextEncoding(cutSjis, true), DXTextEncoding::kAnsi);
  EXPECT_EQ(GuessDXTextEncoding(std::string(cutSjis) + "\x01", true), DXTextEncoding::kNotText);
  EXPECT_EQ(GuessDXTextEncoding("", true), DXTextEncoding::kAnsi);
  EXPECT_EQ(GuessDXTextEncoding(std::string_view("\xFE\xFF\0a", 4), true), DXTextEncoding::kUtf16BE);
}

TEST_F(TextFilterTest, ImportErrors) {
  RecordingJunction j;
  DX_TextFilter missing;
  EXPECT_EQ(missing.OpenForImport(kDXFileTypeDelimited, &j, u"/nonexistent/x.csv", 0, 0),
            kDXErrFileNotFound);
  DX_TextFilter wrongType;
  EXPECT_EQ(wrongType.OpenForImport(kDXFileTypeBiff8, &j, File("a\n").c_str(), 0, 0),
            kDXErrUnknownFormat);
  // An empty file measures nothing: the import puts nothing.
  RecordingJunction empty;
  Import(&empty, "");
  EXPECT_TRUE(empty.put.empty());
  // A refused shift of the cells below ends the import before any cell is written.
  RecordingJunction refused;
  refused.shiftAnswer = 0;
  DX_TextFilter insert;
  insert.insertMode = 1;
  EXPECT_EQ(insert.OpenForImport(kDXFileTypeDelimited, &refused, File("1,2\n").c_str(), 0, 0),
            kDXErrNoMemory);
  EXPECT_TRUE(refused.put.empty());
}

// A read that fails is no end of the file, in either line-end style: the records before it
// come, then none, and the reader says the read failed.
TEST_F(TextFilterTest, AReadThatFailsInTheMiddleIsToldApartFromTheEnd) {
  for (const int style : {kDXLineEndLF, kDXLineEndCR}) {
    SCOPED_TRACE(style);
    const QByteArray bytes = style == kDXLineEndLF ? QByteArray("1,2\n3,4\n5,") : QByteArray("1,2\r3,4\r5,");
    std::FILE* file = FailingAfter(bytes);
    ASSERT_NE(file, nullptr);
    DXTextRecordReader reader(file, style, DXFieldRules{});
    std::string record;
    int records = 0;
    while (reader.Next(&record)) ++records;
    EXPECT_TRUE(reader.readError());
    EXPECT_GE(records, 2);
    std::fclose(file);
  }
}

// Files that fail while they are read, before the range dialog or after it: each is told (by
// its code, or by the no-text message for a zero byte found past the bytes the encoding is
// guessed from), and the sheet is neither grown nor written.
TEST_F(TextFilterTest, FilesThatFailWhileBeingReadAreToldAndChangeNothing) {
  // Reads of the process's own memory from its first byte fail.
  const QString unreadable = QStringLiteral("/proc/self/mem");
  QByteArray longText;
  while (longText.size() <= qsizetype(kDXEncodingHeadBytes)) longText += "1,2,3\n";
  const auto badLater = [&](const std::u16string& path) {
    QFile::remove(QString::fromStdU16String(path));
    ASSERT_TRUE(QFile::link(unreadable, QString::fromStdU16String(path)));
  };
  const struct {
    const char* name;
    QByteArray bytes;
    std::function<void(const std::u16string& path)> before;  // done before the import
    std::function<void(const std::u16string& path)> inDialog;  // done while the range dialog is up
    int32_t expected;
    bool noTextMessage;
  } rows[] = {
      {"reads that fail from the first byte", "1,2\n", badLater, {}, kDXErrAccessDenied, false},
      {"reads that fail once the range dialog has closed", "1,2\n3,4\n", {}, badLater,
       kDXErrFilterFailed, false},
      {"gone once the range dialog has closed", "1,2\n3,4\n", {},
       [](const std::u16string& path) { QFile::remove(QString::fromStdU16String(path)); }, kDXErrFileNotFound,
       false},
      {"a zero byte past the guessed head", longText + QByteArray("4,\0,6\n7,8,9\n", 12), {}, {},
       kDXErrCancelled, true},
      {"a zero byte at the very end", longText + QByteArray("4,5\0", 4), {}, {}, kDXErrCancelled, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    boxes_.clear();
    const std::u16string path = File(row.bytes);
    if (row.before) row.before(path);
    const pwui::ModalHook fixture = pwui::SetModalHook([&](const pwui::ModalRequest&) -> std::optional<int> {
      if (row.inDialog) row.inDialog(path);
      return IDOK;
    });
    RecordingJunction j(kDXModeInteractive);
    DX_TextFilter filter;
    EXPECT_EQ(filter.OpenForImport(kDXFileTypeDelimited, &j, path.c_str(), 0, 0), row.expected);
    pwui::SetModalHook(fixture);
    EXPECT_EQ(j.grown, 0);
    EXPECT_TRUE(j.put.empty());
    if (row.noTextMessage) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0], QStringLiteral("このファイルはテキスト形式ではないため、インポートできません。"));
    } else {
      EXPECT_TRUE(boxes_.empty()) << boxes_.front().toStdString();
    }
    QFile::remove(QString::fromStdU16String(path));
  }
}

TEST_F(TextFilterTest, PutAnswerWithBitOneEndsTheLine) {
  RecordingJunction j;
  j.putAnswer = 2;
  ASSERT_EQ(Import(&j, "1,2,3\n4,5,6\n"), 0);
  EXPECT_EQ(j.Row(0), QStringLiteral("1"));
  EXPECT_EQ(j.Row(1), QStringLiteral("4"));
}

TEST_F(TextFilterTest, InteractiveImportAsksAboutTheWholeTargetOverAChart) {
  // A one-column source at C:5 (column 2, row 4): the question covers its last row as well.
  RecordingJunction j(kDXModeInteractive);
  j.chartUse = true;
  boxAnswer_ = IDNO;
  DX_TextFilter filter;
  filter.firstRowAsLabels = 0;
  EXPECT_EQ(filter.OpenForImport(kDXFileTypeDelimited, &j, File("1\n2\n3\n").c_str(), 4, 2),
            kDXErrCancelled);
  ASSERT_EQ(j.asked.size(), 1u);
  EXPECT_EQ(j.asked[0].left, 3);
  EXPECT_EQ(j.asked[0].top, 5);
  EXPECT_EQ(j.asked[0].right, 3);
  EXPECT_EQ(j.asked[0].bottom, 7);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].startsWith(QStringLiteral("グラフで使用されているセルに上書きされます。")));
  EXPECT_TRUE(j.put.empty());
  // Yes writes; a cancelled dialog writes nothing and asks nothing.
  boxAnswer_ = IDYES;
  RecordingJunction yes(kDXModeInteractive);
  yes.chartUse = true;
  DX_TextFilter again;
  again.firstRowAsLabels = 0;
  EXPECT_EQ(again.OpenForImport(kDXFileTypeDelimited, &yes, File("1\n2\n3\n").c_str(), 4, 2), 0);
  EXPECT_EQ(yes.put.size(), 3u);
  EXPECT_EQ(yes.put[std::make_pair(4, 2)], QStringLiteral("1"));
  dialogAnswer_ = IDCANCEL;
  RecordingJunction cancelled(kDXModeInteractive);
  DX_TextFilter third;
  EXPECT_EQ(third.OpenForImport(kDXFileTypeDelimited, &cancelled, File("1\n").c_str(), 0, 0),
            kDXErrCancelled);
  EXPECT_TRUE(cancelled.asked.empty());
  EXPECT_TRUE(cancelled.put.empty());
}

// ---- export

class TextExportTest : public TextFilterTest {
 protected:
  int32_t Export(RecordingJunction* j, const std::u16string& path, RECT range, int32_t flags) {
    DX_TextFilter filter;
    return filter.Export(kDXFileTypeDelimited, j, path.c_str(), &range, flags);
  }
};

TEST_F(TextExportTest, TwoByTwoWithBothLabelsIsGoldenBytes) {
  RecordingJunction j;
  j.headings = {{-1, "corner"}, {0, "h1"}, {1, "h2"}};
  j.cells = {{{0, -1}, "r1"}, {{0, 0}, "a"}, {{0, 1}, "b"},
             {{1, -1}, "r2"}, {{1, 0}, "c"}, {{1, 1}, "d"}};
  const std::u16string path = File("", QStringLiteral("out.csv"));
  ASSERT_EQ(Export(&j, path, RECT{0, 0, 1, 1}, 3), 0);
  EXPECT_EQ(Read(path), QByteArray("\xEF\xBB\xBF" "corner, h1, h2\r\nr1,a,b\r\nr2,c,d\r\n"));
}

TEST_F(TextExportTest, TextsThatWouldSplitAreQuotedAndReadBackWhole) {
  RecordingJunction j;
  const QString texts[] = {QStringLiteral("x,y"), QStringLiteral("say \"hi\""),
                           QStringLiteral("two\nlines"), QStringLiteral(" lead"),
                           QStringLiteral("東京"), QString(), QStringLiteral("cr\r\nlf")};
  for (int c = 0; c < 7; ++c)
    if (!texts[c].isEmpty()) j.cells[{0, c}] = texts[c];
  const std::u16string path = File("", QStringLiteral("out.csv"));
  ASSERT_EQ(Export(&j, path, RECT{0, 0, 6, 0}, 0), 0);
  EXPECT_EQ(Read(path), QByteArray("\xEF\xBB\xBF") +
                            QStringLiteral("\"x,y\",\"say \"\"hi\"\"\",\"two\nlines\",\" lead\","
                                           "東京,,\"cr\r\nlf\"\r\n")
                                .toUtf8());
  RecordingJunction back;
  DX_TextFilter filter;
  filter.firstRowAsLabels = 0;
  ASSERT_EQ(filter.OpenForImport(kDXFileTypeDelimited, &back, path.c_str(), 0, 0), 0);
  for (int c = 0; c < 7; ++c) {
    const QString expected = c == 6 ? QStringLiteral("cr\nlf") : texts[c];
    EXPECT_EQ(back.put[std::make_pair(0, c)], expected) << c;
  }
  EXPECT_FALSE(back.put.count({1, 0}));
}

TEST_F(TextExportTest, AFailedWriteLeavesTheOldFile) {
  RecordingJunction j;
  for (int r = 0; r < 10; ++r) j.cells[{r, 0}] = QStringLiteral("row %1 of the new file").arg(r);
  const std::u16string target = File("old", QStringLiteral("out.csv"));
  {
    pwtest::FileSizeLimit limit(60);
    ASSERT_TRUE(limit.active());
    EXPECT_EQ(Export(&j, target, RECT{0, 0, 0, 9}, 0), kDXErrAccessDenied);
  }
  EXPECT_EQ(Read(target), QByteArray("old"));
  EXPECT_EQ(QDir(dir_).entryList(QDir::Files), QStringList{QStringLiteral("out.csv")});
  // A folder that is not there cannot be written at all.
  EXPECT_EQ(Export(&j, (dir_ + "/missing/out.csv").toStdU16String(), RECT{0, 0, 0, 0}, 0),
            kDXErrAccessDenied);
}

TEST_F(TextExportTest, ACancelledExportKeepsTheLinesWrittenSoFar) {
  RecordingJunction j;
  for (int r = 0; r < 5; ++r) j.cells[{r, 0}] = QString::number(r);
  j.continuing = 2;
  const std::u16string path = File("old", QStringLiteral("out.csv"));
  EXPECT_EQ(Export(&j, path, RECT{0, 0, 0, 4}, 0), 0);
  EXPECT_EQ(Read(path), QByteArray("\xEF\xBB\xBF" "0\r\n1\r\n"));
  // A cancelled import keeps the rows read so far.
  RecordingJunction in;
  in.continuing = 1;
  ASSERT_EQ(Import(&in, "a\nb\nc\n"), 0);
  EXPECT_EQ(in.put.size(), 1u);
}

TEST_F(TextExportTest, WideLinesStopAtAWholeFieldThatStillReadsBackAsOneLine) {
  RecordingJunction j;
  const QString cell(200, QChar(0x6771));  // 600 bytes in UTF-8
  for (int c = 0; c < 40; ++c) j.cells[{0, c}] = cell;
  j.cells[{1, 0}] = "next";
  const std::u16string path = File("", QStringLiteral("wide.csv"));
  ASSERT_EQ(Export(&j, path, RECT{0, 0, 39, 1}, 0), 0);
  const QList<QByteArray> lines = Read(path).split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_LE(lines[0].size(), 3 + 16382 - 1);
  EXPECT_EQ(lines[0].count(','), 26);  // 27 fields of 600 bytes fit
  EXPECT_EQ(lines[1], QByteArray("next,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r"));
}

}  // namespace

// ---- through a data sheet, by the entries the sheet's commands call

namespace {

class TextFilterSheetTest : public pwtest::SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    dir_ = pwtest::TempRoot() + "/text_sheet";
    QDir(dir_).removeRecursively();
    QDir().mkpath(dir_);
  }
  void TearDown() override {
    QDir(dir_).removeRecursively();
    SheetFixture::TearDown();
  }
  std::u16string File(const QByteArray& bytes, const QString& name = QStringLiteral("in.csv")) {
    const QString path = dir_ + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path.toStdU16String();
  }
  QString dir_;
};

TEST_F(TextFilterSheetTest, AOneColumnImportOverChartCellsAsksAndNoWritesNothing) {
  pwui::RecordingSink sink;
  sink.QueueModalAnswer(IDOK);  // the range dialog as it opens: the whole file at A:1
  sink.QueueAnswer(IDNO);
  chartUse_ = 1;
  Vexa5_DX_Junction j(grid_.get(), kDXModeInteractive);
  EXPECT_EQ(ImportDataFile(kDXFileTypeDelimited, &j, File("x\n1\n2\n").c_str(), 0, 0),
            kDXErrCancelled);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.contains(QStringLiteral("操作を続行してよろしいですか?")));
  // The question covers the one column down to the source's last row.
  ASSERT_FALSE(chartQueries_.empty());
  EXPECT_EQ(chartQueries_.back().left, chartQueries_.back().right);
  EXPECT_EQ(chartQueries_.back().bottom - chartQueries_.back().top, 2);
  EXPECT_EQ(Value(0, 0).GetValueKind(), 0xFFFF);
}

TEST_F(TextFilterSheetTest, NumbersAndTextsRoundTripThroughAFile) {
  pwui::RecordingSink sink;
  Vexa5_DX_Junction in(grid_.get(), kDXModeSilent);
  const QByteArray csv = QStringLiteral("地域,売上\r\n東京,1234\r\n\"大阪, 北\",5.5\r\n").toUtf8();
  ASSERT_EQ(ImportDataFile(kDXFileTypeDelimited, &in, File(QByteArray("\xEF\xBB\xBF") + csv).c_str(), 0, 0), 0);
  EXPECT_EQ(Value(1, 0).GetValueKind(), kCellKindNumber);
  EXPECT_EQ(Value(1, 0).GetValue(), 1234);
  EXPECT_EQ(Text(0, 1), u"大阪, 北");
  Vexa5_DX_Junction out(grid_.get(), kDXModeSilent);
  const std::u16string path = (dir_ + "/out.csv").toStdU16String();
  const RECT range{0, 0, 1, 1};
  ASSERT_EQ(ExportDataFile(kDXFileTypeDelimited, &out, path.c_str(), &range, 2), 0);
  QFile f(QString::fromStdU16String(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("地域, 売上\r\n東京,1234\r\n\"大阪, 北\",5.5\r\n").toUtf8());
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(TextFilterSheetTest, RowsPastTheSheetsLimitAreDroppedWithOneMessage) {
  MakeGrid(std::make_unique<pwtest::SmallGridCtl>(&mgr_, 12, 20));  // data rows 0 to 10
  pwui::RecordingSink sink;
  QByteArray csv;
  for (int r = 0; r < 30; ++r) csv += QByteArray::number(r) + ",x\n";
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  DX_TextFilter filter;
  filter.firstRowAsLabels = 0;
  EXPECT_EQ(filter.OpenForImport(kDXFileTypeDelimited, &j, File(csv).c_str(), 0, 0), 0);
  EXPECT_EQ(Value(0, 10).GetValue(), 10);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.startsWith(QStringLiteral("データ数が処理できる範囲を超えています。")));
}

TEST_F(TextFilterSheetTest, EveryValueOfAFileArrivesAsWritten) {
  pwui::RecordingSink sink;
  const auto& cases = pwtest::ImportedValues();
  QByteArray csv("case,value\r\n");
  for (const pwtest::ImportedValue& c : cases) csv += QByteArray(c.name) + ',' + c.text + "\r\n";
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  ASSERT_EQ(ImportDataFile(kDXFileTypeDelimited, &j, File(csv).c_str(), 0, 0), 0);
  EXPECT_TRUE(sink.boxes.empty());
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
}

// Values of real files, through the import entry into the sheet: a time alone is a time of the
// sheet's first day (never of the day of the import), codes of a number and a letter stay texts,
// and an ISO date-time with its T is the date-time it is without.
TEST_F(TextFilterSheetTest, TimesCodesAndIsoDateTimesArriveAsTheFileHoldsThem) {
  const double hourly = pwtest::SheetDate(40179) + 3600;  // 2010-01-01 01:00:00
  const struct {
    const char* text;
    uint16_t kind;
    double value;
    int timeBits;  // the time bits of the format: 0x10 hours and minutes, 0x20 with seconds
  } cases[] = {
      {"09:30", kCellKindFormatted, 34200, 0x10},
      {"13:45:30", kCellKindFormatted, 49530, 0x20},
      {"00:00", kCellKindFormatted, 0, 0x10},
      {"23:59:59", kCellKindFormatted, 86399, 0x20},
      {"3 PM", kCellKindFormatted, 54000, 0x10},
      {"02A", kCellKindText, 0, 0},
      {"06A", kCellKindText, 0, 0},
      {"08A", kCellKindText, 0, 0},
      {"11A", kCellKindText, 0, 0},
      {"A04", kCellKindText, 0, 0},
      {"7P", kCellKindText, 0, 0},
      {"2010-01-01T01:00:00", kCellKindFormatted, hourly, 0x20},
      {"2010-01-01 01:00:00", kCellKindFormatted, hourly, 0x20},
      {"2010-01-01t01:00", kCellKindFormatted, hourly, 0x10},
      {"2010-01-01", kCellKindFormatted, pwtest::SheetDate(40179), 0},
      {"T01:00", kCellKindText, 0, 0},
      {"12T01:00", kCellKindText, 0, 0},
  };
  QByteArray csv("value\r\n");
  for (const auto& c : cases) csv += QByteArray(c.text) + "\r\n";
  pwui::RecordingSink sink;
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  ASSERT_EQ(ImportDataFile(kDXFileTypeDelimited, &j, File(csv).c_str(), 0, 0), 0);
  EXPECT_TRUE(sink.boxes.empty());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.text);
    const PWWinValueCell v = Value(0, int(i));
    EXPECT_EQ(v.GetValueKind(), c.kind);
    if (c.kind == kCellKindText) {
      EXPECT_EQ(Text(0, int(i)), QString::fromLatin1(c.text).toStdU16String());
    } else {
      EXPECT_EQ(v.GetValue(), c.value);
      EXPECT_EQ(v.GetNumberFormat() & 0x30, c.timeBits);
    }
  }
}

TEST_F(TextFilterSheetTest, Utf16UnicodeTextFillsHeadingsAndCellsInBothByteOrders) {
  const QString text = QStringLiteral("名前\t時刻\t値\r\n東京\t09:30\t1.5\r\n大阪\t2010-01-01T01:00:00\t-2\r\n");
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
    MakeGrid(std::make_unique<PWGridCtl>(&mgr_));
    pwui::RecordingSink sink;
    Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
    ASSERT_EQ(ImportDataFile(kDXFileTypeDelimited, &j, File(Utf16(text, bigEndian)).c_str(), 0, 0), 0);
    EXPECT_TRUE(sink.boxes.empty());
    char16_t heading[64];
    const char16_t* headings[] = {u"名前", u"時刻", u"値"};
    for (int c = 0; c < 3; ++c) {
      ASSERT_TRUE(j.GetHeading(c, heading, 64, 1));
      EXPECT_EQ(std::u16string(heading), headings[c]);
    }
    EXPECT_EQ(Text(0, 0), u"東京");
    EXPECT_EQ(Text(0, 1), u"大阪");
    EXPECT_EQ(Value(1, 0).GetValueKind(), kCellKindFormatted);
    EXPECT_EQ(Value(1, 0).GetValue(), 34200);
    EXPECT_EQ(Value(1, 1).GetValue(), pwtest::SheetDate(40179) + 3600);
    EXPECT_EQ(Value(2, 0).GetValue(), 1.5);
    EXPECT_EQ(Value(2, 1).GetValue(), -2);
    EXPECT_EQ(Value(0, 2).GetValueKind(), 0xFFFF);
  }
}

// A file of random bytes named .csv, imported as a person does (the dialog would open next):
// refused with the message, no dialog, no sheet added, no cell written.
TEST_F(TextFilterSheetTest, RandomBytesAsCsvAreRefusedAndTheSheetStaysAsItWas) {
  QByteArray noise;
  uint32_t seed = 7;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    noise.append(char(seed >> 24));
  }
  const int sheets = grid_->GetSheetCount();
  pwui::RecordingSink sink;
  Vexa5_DX_Junction j(grid_.get(), kDXModeInteractive);
  EXPECT_EQ(ImportDataFile(kDXFileTypeDelimited, &j, File(noise, QStringLiteral("noise.csv")).c_str(), 0, 0),
            kDXErrCancelled);
  EXPECT_TRUE(sink.modals.empty());
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.contains(QStringLiteral("テキスト形式ではない")));
  EXPECT_EQ(grid_->GetSheetCount(), sheets);
  EXPECT_EQ(Value(0, 0).GetValueKind(), 0xFFFF);
  EXPECT_TRUE(Text(0, -1).empty());
}

// The sheet's 32,000 rows are data rows: a file of exactly that many arrives whole, with or
// without its heading line, and one row more is told, not dropped unsaid.
TEST_F(TextFilterSheetTest, AFullSheetsLastRowArrivesAndOneRowMoreIsTold) {
  const struct {
    bool headings;
    int rows;
    bool told;
  } cases[] = {{true, 32000, false}, {false, 32000, false}, {true, 32001, true}, {false, 32001, true}};
  auto fraction = [](int r) { return (r + 1) / 7.0; };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << (c.headings ? " rows under a heading line" : " rows"));
    MakeGrid(std::make_unique<PWGridCtl>(&mgr_));
    QByteArray csv = c.headings ? QByteArray("n,seventh\n") : QByteArray();
    for (int r = 0; r < c.rows; ++r)
      csv += QByteArray::number(r + 1) + ',' + QByteArray::number(fraction(r), 'g', 17) + '\n';
    pwui::RecordingSink sink;
    Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
    DX_TextFilter filter;
    filter.firstRowAsLabels = c.headings ? 1 : 0;
    ASSERT_EQ(filter.OpenForImport(kDXFileTypeDelimited, &j, File(csv).c_str(), 0, 0), 0);
    const int kept = std::min(c.rows, 32000);
    int wrong = 0;
    for (int r = 0; r < kept; ++r) {
      const PWWinValueCell n = Value(0, r);
      const PWWinValueCell x = Value(1, r);
      if (n.GetValueKind() != kCellKindNumber || n.GetValue() != r + 1 ||
          x.GetValueKind() != kCellKindNumber || x.GetValue() != fraction(r)) {
        if (++wrong <= 3) ADD_FAILURE() << "data row " << r;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Value(0, 32000).GetValueKind(), 0xFFFF) << "no row past the sheet's";
    ASSERT_EQ(sink.boxes.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_TRUE(sink.boxes[0].text.contains(QStringLiteral("最大行=32,000")));
    }
  }
}

// Columns the same way: the sheet's 255 columns count its heading column, so a file as wide as
// the sheet's data columns arrives whole and one column more is told.
TEST_F(TextFilterSheetTest, AFullSheetsLastColumnArrivesAndOneColumnMoreIsTold) {
  MakeGrid(std::make_unique<PWGridCtl>(&mgr_));
  const int dataColumns = grid_->GetMaxColumns() - 1;
  for (const int columns : {dataColumns, dataColumns + 1}) {
    SCOPED_TRACE(testing::Message() << columns << " columns");
    MakeGrid(std::make_unique<PWGridCtl>(&mgr_));
    QByteArray csv;
    for (int line = 0; line < 2; ++line) {
      for (int c = 0; c < columns; ++c) csv += (c ? "," : "") + QByteArray::number(line * 1000 + c + 1);
      csv += '\n';
    }
    pwui::RecordingSink sink;
    Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
    DX_TextFilter filter;
    filter.firstRowAsLabels = 0;
    ASSERT_EQ(filter.OpenForImport(kDXFileTypeDelimited, &j, File(csv).c_str(), 0, 0), 0);
    const int kept = std::min(columns, dataColumns);
    EXPECT_EQ(Value(kept - 1, 0).GetValue(), kept);
    EXPECT_EQ(Value(kept - 1, 1).GetValue(), 1000 + kept);
    ASSERT_EQ(sink.boxes.size(), columns > dataColumns ? 1u : 0u);
  }
}

}  // namespace
