/*
 * Drives the exchange entries that probe, import and export data files, and checks the codes they
 * return, the message boxes they show and the filter calls that get through. Before each test the
 * fixture installs a fake library, saves and empties the filter slots and makes a fresh folder;
 * afterwards it puts the slots back. Filters installed by InstallRecorder append to one list in
 * the fixture, which the tests then read. Library, slots, Java lookup and string table are
 * settings outside the fixture, so whatever a test changes must be undone before the next one
 * runs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Qt defines signals as a keyword, which glib uses as a name.
#pragma push_macro("signals")
#undef signals
#include <gsf/gsf.h>
#pragma pop_macro("signals")

#include "exchange/data_exchange.h"
#include "exchange/dx_base_filter.h"
#include "exchange/dx_errors.h"
#include "exchange/dx_junction.h"
#include "exchange/filter_makers.h"
#include "exchange/java_runtime.h"
#include "exchange/open_exchange.h"
#include "exchange/workbook_storage.h"
#include "platform/resources/string_table.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "tests/support/test_support.h"

namespace {

std::u16string U16(const QString& s) { return s.toStdU16String(); }

// The library as a test wants it: it opens the files of the types it is told, and counts what
// it was asked.
class FakeOpenExchange : public OpenExchangeLibrary {
 public:
  // Hands out the fixed handle 7, which the calls below expect to get back, so a caller that mixes
  // up its environment fails there.
  int32_t OEX_OpenEnvironment(const void*) override {
    ++environmentsOpened;
    return 7;
  }
  int32_t OEX_CloseEnvironment(const void*, int32_t environment) override {
    EXPECT_EQ(environment, 7);
    ++environmentsClosed;
    return 0;
  }
  // Notes the type before deciding, so asked lists refused attempts too, in order. With opens
  // holding only 1, a request for 0 answers -5 and one for 1 answers 0.
  int32_t OEX_OpenInputFile(int32_t environment, int32_t type, const char* path) override {
    EXPECT_EQ(environment, 7);
    asked.push_back(type);
    lastPath = path;
    for (int32_t t : opens)
      if (t == type) return 0;
    return -5;
  }
  int32_t OEX_CloseFiles(int32_t) override {
    ++filesClosed;
    return 0;
  }

  std::vector<int32_t> opens;
  std::vector<int32_t> asked;
  std::string lastPath;
  int environmentsOpened = 0, environmentsClosed = 0, filesClosed = 0;
};

// A filter of the tests: records what reached it.
struct FilterCall {
  std::string operation;
  int32_t fileType = 0;
  // Borrowed from the call; the tests compare only its address.
  DX_Junction* junction = nullptr;
  std::u16string path;
  int32_t startRow = 0, startColumn = 0;
  int32_t includeRowLabels = -1, includeColumnLabels = -1;
  RECT range{};
};

// Passes each call through BeginImport or BeginExport first and then records the inherited fields,
// so the tests see the state a filter starts its work with. The list is not owned and must outlive
// the filter.
class RecordingFilter : public DX_BaseFilter {
 public:
  RecordingFilter(DXFilterClass filter, std::vector<FilterCall>* calls, int32_t answer)
      : filter_(filter), calls_(calls), answer_(answer) {}
  int32_t OpenForImport(int32_t type, DX_Junction* target, const char16_t* file, int32_t row,
                        int32_t column) override {
    // A nonzero code returns before Record, so a refused call leaves no entry; answer_ is given
    // only for calls that were recorded.
    if (const int32_t rc = BeginImport(filter_, type, target, file, row, column)) return rc;
    Record("import");
    return answer_;
  }
  int32_t Export(int32_t type, DX_Junction* source, const char16_t* file, const RECT* cells,
                 int32_t flags) override {
    if (const int32_t rc = BeginExport(filter_, type, source, file, cells, flags)) return rc;
    Record("export");
    return answer_;
  }

 private:
  // Copies the fields, because the filter is handed over in a unique_ptr and may be gone when the
  // test reads the call.
  void Record(const char* operation) {
    FilterCall c;
    c.operation = operation;
    c.fileType = fileType;
    c.junction = junction;
    c.path = path;
    c.startRow = startRow;
    c.startColumn = startColumn;
    c.includeRowLabels = includeRowLabels;
    c.includeColumnLabels = includeColumnLabels;
    c.range = range;
    calls_->push_back(c);
  }
  DXFilterClass filter_;
  std::vector<FilterCall>* calls_;
  int32_t answer_;
};

class EntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pwtest::TempRoot() + "/entries";
    // Clears what a run that broke off before its TearDown may have left.
    QDir(dir_).removeRecursively();
    QDir().mkpath(dir_);
    SetOpenExchangeLibrary(&oex_);
    // The program's start installed its own filters; the tests' recorders stand in for them.
    for (int i = 0; i < kDXFilterClassCount; ++i) started_[i] = SetDXFilterMaker(DXFilterClass(i), nullptr);
  }
  void TearDown() override {
    // Withdrawn while oex_ still exists, since the setter was given its address.
    SetOpenExchangeLibrary(nullptr);
    // Recorder makers capture this fixture, so putting the saved makers back also keeps one from
    // being called after the fixture is destroyed.
    for (int i = 0; i < kDXFilterClassCount; ++i) SetDXFilterMaker(DXFilterClass(i), started_[i]);
    // Done here so that the probe is removed even when a failed ASSERT leaves the test early.
    SetJavaRuntimeProbe(nullptr);
    QDir(dir_).removeRecursively();
  }

  DXFilterMaker started_[kDXFilterClassCount];

  // Each run of the maker builds a new recorder, but they share calls_, so the list keeps the
  // order of calls across filters. The answer is what the filter returns once the base checks have
  // passed.
  void InstallRecorder(DXFilterClass filter, int32_t answer = 0) {
    SetDXFilterMaker(filter, [this, filter, answer] {
      return std::make_unique<RecordingFilter>(filter, &calls_, answer);
    });
  }

  // QFile's destructor closes the file on return, so the bytes are written out before the caller
  // uses the path.
  std::u16string Flat(const QString& name, const QByteArray& bytes) {
    const QString path = dir_ + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return U16(path);
  }

  // A compound file written by libgsf with the named streams; a time of 0 leaves the stream's
  // directory entry without one, as streams usually are.
  struct Stream {
    const char* name;
    int64_t unixTime;
  };
  std::u16string Compound(const QString& name, const std::vector<Stream>& streams) {
    const QString path = dir_ + "/" + name;
    GError* error = nullptr;
    GsfOutput* out = gsf_output_stdio_new(QFile::encodeName(path).constData(), &error);
    EXPECT_NE(out, nullptr);
    if (error) g_error_free(error);
    GsfOutfile* root = gsf_outfile_msole_new(out);
    for (const Stream& s : streams) {
      GsfOutput* child = gsf_outfile_new_child(root, s.name, FALSE);
      // The storage test reads these four bytes back and expects a size of 4, so a change here
      // must be made there too.
      gsf_output_write(child, 4, reinterpret_cast<const guint8*>("BIFF"));
      // As 0 means no time, the first second of 1970 cannot be asked for.
      if (s.unixTime) {
        GDateTime* time = g_date_time_new_from_unix_utc(s.unixTime);
        gsf_output_set_modtime(child, time);
        g_date_time_unref(time);
      }
      gsf_output_close(child);
      g_object_unref(child);
    }
    // The children are closed by now; closing the root completes the compound file, so it must
    // come before the references are dropped.
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    g_object_unref(out);
    return U16(path);
  }

  // Writes a modified time straight into the directory entry of the named stream (bytes 108 to
  // 115 of its 128-byte entry), as other writers of compound files leave it.
  void PatchEntryTime(const std::u16string& path, const char16_t* name, uint64_t fileTime) {
    QFile f(QString::fromStdU16String(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Directory entries hold names in UTF-16LE with a closing null: "Book" gives (4 + 1) * 2 = 10
    // bytes. The null keeps it from matching a longer name that begins the same way. The cast
    // takes the host's byte order, so a little-endian machine is assumed.
    const QByteArray entryName(reinterpret_cast<const char*>(name),
                               qsizetype(std::char_traits<char16_t>::length(name) + 1) * 2);
    qsizetype at = -1;
    // Entries are 128 bytes long and aligned after the 512-byte header. Offset 64 holds the name's
    // length in bytes with its null, 10 for "Book", which rules out other data that happens to
    // start with the name. The last match wins.
    for (qsizetype i = 512; i + 128 <= bytes.size(); i += 128)
      if (bytes.mid(i, entryName.size()) == entryName &&
          uint8_t(bytes[i + 64]) == uint8_t(entryName.size()))
        at = i;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_GE(at, 0);
    // Low byte first: k = 0 puts bits 0 to 7 at offset 108, k = 7 the top bits at 115.
    for (int k = 0; k < 8; ++k) bytes[at + 108 + k] = char((fileTime >> (8 * k)) & 0xFF);
    // readAll left the position at the end, where the write would append a second copy.
    f.seek(0);
    f.write(bytes);
  }

  QString dir_;
  FakeOpenExchange oex_;
  std::vector<FilterCall> calls_;
};

TEST_F(EntriesTest, ProbeByTheCodeOfTheExtension) {
  // The file does not exist, so the results below rest on the code and the library's answers
  // alone.
  const std::u16string missing = U16(dir_ + "/none.dat");
  struct Row {
    int32_t code;
    std::vector<int32_t> opens;
    int32_t result;
    std::vector<int32_t> asked;
  };
  // In {0, {1}, 1, {0, 1}} type 0 is asked for and refused, then 1 opens and becomes the result.
  // Code 5 falls back to 6 in the same way, while 3, 11 and 15 get one attempt. When nothing opens
  // the result is -13; 20 and -1 give -16 without asking.
  const Row rows[] = {
      {16, {0, 1}, 16, {}},   // xlsx: not looked at
      {20, {}, -16, {}},      {-1, {}, -16, {}},      {18, {}, 18, {}},
      {0, {0}, 0, {0}},       {0, {1}, 1, {0, 1}},    {0, {}, -13, {0, 1}},
      {5, {6}, 6, {5, 6}},    {5, {5, 6}, 5, {5}},    {11, {11}, 11, {11}},
      {15, {}, -13, {15}},    {3, {3}, 3, {3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    oex_.opens = r.opens;
    oex_.asked.clear();
    EXPECT_EQ(ProbeImportFileType(missing.c_str(), r.code), r.result);
    EXPECT_EQ(oex_.asked, r.asked);
    // The counters run on over the rows, so equality here covers the rows before as well.
    EXPECT_EQ(oex_.environmentsOpened, oex_.environmentsClosed) << "closed after each probe";
    EXPECT_EQ(OexEnvironment(), 0);
  }
  EXPECT_EQ(oex_.lastPath, QString::fromStdU16String(missing).toStdString());
}

TEST_F(EntriesTest, WithoutTheLibraryItsTypesProbeAsUnreadable) {
  SetOpenExchangeLibrary(nullptr);
  pwui::RecordingSink sink;
  const std::u16string file = Flat("data.wk1", "1,2\n");
  for (int32_t code : {0, 5, 10, 11, 15}) EXPECT_EQ(ProbeImportFileType(file.c_str(), code), -13);
  const std::u16string xls = Flat("old.xls", "not a compound file");
  EXPECT_EQ(ProbeImportFileType(xls.c_str(), 7), -12);
  // The sink was in place for the five probes above too, so a single box means that those failed
  // silently.
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, u"原因不明のエラー");
}

TEST_F(EntriesTest, WorkbookProbeByStreamsAndTheirTimes) {
  struct Row {
    const char* name;
    std::vector<Stream> streams;  // empty name list: a flat file
    int32_t code;
    std::vector<int32_t> opens;
    int32_t result;
    const char16_t* box;  // null: no box
  };
  // The first five rows ask with the opposite code to the one they expect, so echoing the code
  // would fail. Book wins only when it is strictly newer; a tie goes to Workbook. With neither
  // stream, code 8 gives -12 even though the library would open type 7.
  const Row rows[] = {
      {"both of equal times", {{"Book", 0}, {"Workbook", 0}}, 8, {}, 9, nullptr},
      {"both, Book newer", {{"Book", 1600000000}, {"Workbook", 1500000000}}, 9, {}, 8, nullptr},
      {"both, Workbook newer", {{"Book", 1500000000}, {"Workbook", 1600000000}}, 8, {}, 9, nullptr},
      {"Book only", {{"Book", 0}, {"Other", 0}}, 9, {}, 8, nullptr},
      {"Workbook only, another case", {{"WORKBOOK", 0}}, 8, {}, 9, nullptr},
      {"neither, as 8", {{"Data", 0}}, 8, {7}, -12, u"ファイルが見つかりません。"},
      {"neither, as 7, the library opens it", {{"Data", 0}}, 7, {7}, 7, nullptr},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new sink for each row keeps the boxes of earlier rows out of the count.
    pwui::RecordingSink sink;
    oex_.opens = r.opens;
    const std::u16string path = Compound(QString("book%1.xls").arg(n++), r.streams);
    EXPECT_EQ(ProbeImportFileType(path.c_str(), r.code), r.result);
    if (r.box) {
      ASSERT_EQ(sink.boxes.size(), 1u);
      EXPECT_EQ(sink.boxes[0].text, r.box);
      EXPECT_EQ(sink.boxes[0].caption, u"Excelファイルを読み取り中のエラー");
      EXPECT_EQ(sink.boxes[0].type, MB_OK | MB_ICONERROR);
    } else {
      EXPECT_TRUE(sink.boxes.empty());
    }
  }

  // Times another writer put into the directory entries.
  const std::u16string patched = Compound("patched.xls", {{"Book", 0}, {"Workbook", 0}});
  // Workbook still has no time, so Book counts as newer. Giving Workbook the same value next makes
  // a tie, and the result turns from 8 to 9.
  PatchEntryTime(patched, u"Book", 132000000000000000ull);
  EXPECT_EQ(ProbeImportFileType(patched.c_str(), 9), 8) << "Book newer";
  PatchEntryTime(patched, u"Workbook", 132000000000000000ull);
  EXPECT_EQ(ProbeImportFileType(patched.c_str(), 8), 9) << "equally new";

  pwui::RecordingSink sink;
  const std::u16string flat = Flat("flat.xls", "ID\tValue\n");
  oex_.opens = {};
  EXPECT_EQ(ProbeWorkbookFile(flat.c_str(), 7), -12);
  oex_.opens = {7};
  EXPECT_EQ(ProbeWorkbookFile(flat.c_str(), 7), 7) << "an older workbook the library reads";
  EXPECT_EQ(ProbeWorkbookFile(flat.c_str(), 9), -12) << "only type 7 asks the library";
  const std::u16string missing = U16(dir_ + "/missing.xls");
  EXPECT_EQ(ProbeWorkbookFile(missing.c_str(), 9), -12);
  // Four probes, three boxes: the one the library reads shows none. Boxes 0 and 1 belong to the
  // flat file, box 2 to the missing one.
  ASSERT_EQ(sink.boxes.size(), 3u);
  EXPECT_EQ(sink.boxes[0].text, u"原因不明のエラー") << "no compound file";
  EXPECT_EQ(sink.boxes[2].text, u"ファイルが見つかりません。");
}

TEST_F(EntriesTest, WorkbookStreamsAndTheLastStorageError) {
  using namespace pwstorage;
  const std::u16string book = Compound("b.xls", {{"Book", 1600000000}});
  const std::u16string flat = Flat("f.xls", "plain");
  const std::u16string missing = U16(dir_ + "/m.xls");
  const std::u16string noFolder = U16(dir_ + "/nowhere/m.xls");
  struct Row {
    const std::u16string* path;
    int which;
    int32_t result;
    int32_t storageError;
  };
  // A storage that opens but lacks the stream gives -12; one that does not open gives -13, and the
  // storage error then tells a file of another kind, a missing file and a missing folder apart.
  const Row rows[] = {
      {&book, kWorkbookStreamBook, 0, S_OK},
      {&book, kWorkbookStreamWorkbook, -12, STG_E_FILENOTFOUND},
      {&flat, kWorkbookStreamBook, -13, STG_E_FILEALREADYEXISTS},
      {&missing, kWorkbookStreamBook, -13, STG_E_FILENOTFOUND},
      {&noFolder, kWorkbookStreamBook, -13, STG_E_PATHNOTFOUND},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(QString::fromStdU16String(*r.path).toStdString());
    // No row expects this value, so a call that leaves the last error untouched is caught, also
    // where S_OK is due.
    SetDXLastStorageError(12345);
    EXPECT_EQ(HasWorkbookStream(r.path->c_str(), r.which), r.result);
    EXPECT_EQ(DXLastStorageError(), r.storageError);
  }

  std::unique_ptr<DXWorkbookStorage> storage;
  std::unique_ptr<DXWorkbookStream> stream;
  ASSERT_EQ(OpenWorkbookStorage(book.c_str(), kWorkbookStreamBook, &storage, &stream), S_OK);
  ASSERT_TRUE(storage && stream);
  storage.reset();  // the stream outlives its storage
  EXPECT_EQ(stream->Size(), 4);
  QByteArray bytes;
  ASSERT_TRUE(stream->ReadAll(&bytes));
  EXPECT_EQ(bytes, QByteArray("BIFF"));
  // FILETIME counts units of 100 ns from 1601, which is 11644473600 seconds before 1970:
  // (1600000000 + 11644473600) * 10000000 = 132444736000000000.
  EXPECT_EQ(stream->ModifiedTime(), (1600000000ull + 11644473600ull) * 10000000ull);
  // The stream still holds the one opened above, so the check that follows shows that a failed
  // open clears its outputs.
  EXPECT_EQ(OpenWorkbookStorage(book.c_str(), kWorkbookStreamWorkbook, &storage, &stream),
            STG_E_FILENOTFOUND);
  EXPECT_FALSE(storage || stream);
  EXPECT_EQ(DXLastStorageError(), STG_E_FILENOTFOUND);
}

TEST_F(EntriesTest, WorkbooksNeedTheJavaRuntime) {
  InstallRecorder(DXFilterClass::kXL2Text);
  const std::u16string file = Flat("sheet.xlsx", "PK");
  // No runtime: a Java home without one, and no default-java beside it.
  const QByteArray home = qgetenv("JAVA_HOME");
  // qgetenv returns an empty array both for an unset and for an empty variable; this flag keeps
  // them apart for the restore.
  const bool hadHome = qEnvironmentVariableIsSet("JAVA_HOME");
  qputenv("JAVA_HOME", QFile::encodeName(dir_));
  SetJavaLookupRoot(dir_);
  // The environment outlives the test, so the undo sits in a destructor that also runs when an
  // ASSERT returns early. The lambda refers to home and hadHome, which are declared earlier and
  // therefore still exist then.
  struct Restore {
    std::function<void()> undo;
    ~Restore() { undo(); }
  } restore{[&] {
    if (hadHome) qputenv("JAVA_HOME", home);
    else qunsetenv("JAVA_HOME");
    SetJavaLookupRoot(QString());
  }};
  // If a runtime were found in spite of the settings above, the imports below would go on to the
  // recorder.
  ASSERT_FALSE(IsJavaRuntimeAvailable());
  for (int32_t code : {16, 7, 8, 9}) {
    SCOPED_TRACE(code);
    pwui::RecordingSink sink;
    EXPECT_EQ(ImportDataFile(code, nullptr, file.c_str(), 0, 0), -18);
    ASSERT_EQ(sink.boxes.size(), 1u) << "the one message, and nothing for the cancel";
    EXPECT_EQ(sink.boxes[0].text, pwresources::LoadStringResource(5116).value_or(QString()));
    EXPECT_TRUE(sink.boxes[0].text.contains(u"Java"));
    EXPECT_EQ(sink.boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
  }
  // The recorder has been installed from the start, so an empty list shows that the runtime is
  // checked before the filter is used.
  EXPECT_TRUE(calls_.empty());
  {
    pwui::RecordingSink sink;
    // Without string 5116 an English text takes its place. The table is put back right after the
    // call, ahead of the first ASSERT that could leave the test.
    pwresources::SetAbsentStrings({5116});
    EXPECT_EQ(ImportDataFile(16, nullptr, file.c_str(), 0, 0), -18);
    pwresources::SetAbsentStrings({});
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_TRUE(sink.boxes[0].text.startsWith(u"Importing spreadsheet files needs the 32-bit"));
  }

  // With a runtime the converter's filter imports, when it is there.
  SetJavaRuntimeProbe([] { return true; });
  EXPECT_EQ(ImportDataFile(16, nullptr, file.c_str(), 2, 3), 0);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].fileType, 16);
  EXPECT_EQ(calls_[0].startRow, 2);
  EXPECT_EQ(calls_[0].startColumn, 3);
  // With the probe still answering true, -12 in place of -18 shows that the runtime check passed
  // and only the filter is lacking.
  SetDXFilterMaker(DXFilterClass::kXL2Text, nullptr);
  EXPECT_EQ(ImportDataFile(16, nullptr, file.c_str(), 0, 0), -12) << "no filter";
}

TEST_F(EntriesTest, DelimitedTextIsImportedByTheTextFilter) {
  const std::u16string csv = Flat("values.csv", "1,2\n3,4\n");
  DX_Read_Junction junction;
  EXPECT_EQ(ImportDataFile(18, &junction, csv.c_str(), 0, 0), -12) << "no text filter yet";
  InstallRecorder(DXFilterClass::kText);
  InstallRecorder(DXFilterClass::kOpenExchange);
  EXPECT_EQ(ImportDataFile(18, &junction, csv.c_str(), 0, 0), 0);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].operation, "import");
  EXPECT_EQ(calls_[0].junction, &junction);
  EXPECT_EQ(calls_[0].path, csv);
  const std::u16string missing = U16(dir_ + "/gone.csv");
  // The text filter is installed, yet a missing file gives -11 and adds no call.
  EXPECT_EQ(ImportDataFile(18, &junction, missing.c_str(), 0, 0), -11);
  // The recorder for kOpenExchange is installed as well, yet codes such as 0, 3 and 10 are not
  // imported through it.
  for (int32_t code : {0, 3, 10, 19, 20, -1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(ImportDataFile(code, &junction, csv.c_str(), 0, 0), -12) << "no import filter";
  }
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(EntriesTest, ExportReachesTheFirstFilterThatExportsTheType) {
  InstallRecorder(DXFilterClass::kText, 0);
  InstallRecorder(DXFilterClass::kExcel, 0);
  DX_Read_Junction junction;
  const std::u16string out = U16(dir_ + "/out.csv");
  // RECT runs left, top, right, bottom, so the export should start at row 2 and column 1.
  const RECT used{1, 2, 5, 9};
  EXPECT_EQ(ExportDataFile(18, &junction, out.c_str(), &used, 3), 0);
  ASSERT_EQ(calls_.size(), 1u);
  const FilterCall& c = calls_[0];
  EXPECT_EQ(c.operation, "export");
  EXPECT_EQ(c.includeRowLabels, 1);
  EXPECT_EQ(c.includeColumnLabels, 1);
  EXPECT_EQ(c.startRow, 2);
  EXPECT_EQ(c.startColumn, 1);
  EXPECT_EQ(c.range.right, 5);
  EXPECT_EQ(c.range.bottom, 9);
  EXPECT_EQ(c.path, out);
  EXPECT_EQ(junction.GetFileType(), 18);

  // Bit 0 of the flags asks for row labels and bit 1 for column labels: 3 sets both, 2 the column
  // labels only.
  EXPECT_EQ(ExportDataFile(18, &junction, out.c_str(), &used, 2), 0);
  EXPECT_EQ(calls_[1].includeRowLabels, 0);
  EXPECT_EQ(calls_[1].includeColumnLabels, 1);

  // Neither installed recorder takes these codes, code 8 and 9 included. The junction is given the
  // file type all the same, even though the export fails.
  for (int32_t code : {9, 8, 16, 0, 7, 19, 20}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(ExportDataFile(code, &junction, out.c_str(), &used, 3), -16);
    EXPECT_EQ(junction.GetFileType(), code);
  }
  // Code 7 was refused with -16 above; now it finds a filter, whose own answer is passed on. The
  // third entry is this call, as the refused ones left none.
  InstallRecorder(DXFilterClass::kOpenExchange, -13);
  EXPECT_EQ(ExportDataFile(7, &junction, out.c_str(), &used, 3), -13);
  EXPECT_EQ(calls_.size(), 3u);
}

TEST_F(EntriesTest, ExceptionsBecomeCodesAndTheUnknownErrorMessage) {
  struct Throwing : DX_BaseFilter {
    int32_t OpenForImport(int32_t, DX_Junction*, const char16_t*, int32_t, int32_t) override {
      throw std::runtime_error("import");
    }
    int32_t Export(int32_t, DX_Junction*, const char16_t*, const RECT*, int32_t) override {
      throw std::bad_alloc();
    }
  };
  SetDXFilterMaker(DXFilterClass::kText, [] { return std::make_unique<Throwing>(); });
  pwui::RecordingSink sink;
  // The file has to exist, because a missing one ends the import with -11 before the filter can
  // throw.
  const std::u16string csv = Flat("t.csv", "1\n");
  // The runtime_error from the import comes back as -12, the bad_alloc from the export as -100,
  // and each shows one box.
  EXPECT_EQ(ImportDataFile(18, nullptr, csv.c_str(), 0, 0), -12);
  const RECT used{0, 0, 1, 1};
  EXPECT_EQ(ExportDataFile(18, nullptr, csv.c_str(), &used, 3), -100);
  ASSERT_EQ(sink.boxes.size(), 2u);
  for (const auto& box : sink.boxes) {
    EXPECT_EQ(box.text, u"原因不明のエラー");
    EXPECT_EQ(box.type, MB_OK | MB_ICONINFORMATION);
  }
}

}  // namespace
