// The workbook-file fuzz target starts from compound files the program's storage writes around
// the workbook records of the workbook target's seeds: each has its stream and imports.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "exchange/dx_excel_filter.h"
#include "exchange/dx_file_types.h"
#include "exchange/dx_junction.h"
#include "exchange/workbook_storage.h"
#include "platform/storage/compound_file.h"
#include "tests/support/fuzz_seed.h"

namespace {

using pwstorage::CompoundFile;

// PutCell keeps nothing and only raises cells, so a test can tell an import that delivered cells
// from one that merely returned success.
class CountingCells : public DX_Junction {
 public:
  CountingCells() : DX_Junction(kDXModeSilent) {}
  int PutCell(int32_t, int32_t, const void*, DXCellType, const DXCellInfo*) override {
    ++cells;
    return 1;
  }
  int AddSheet() override { return 1; }
  int GetCell(int32_t, int32_t, const void**, DXCellType*, uint16_t*) override { return 0; }
  int GetCellText(int32_t, int32_t, const char16_t**) override { return 0; }
  int cells = 0;
};

// A fixture that cannot be opened gives an empty array instead of a failure here, so the caller
// has to check isEmpty before it builds anything on the bytes.
QByteArray Fixture(const QString& name) {
  QFile file(QString(PW_TEST_FIXTURES_DIR) + "/" + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(WorkbookFileFuzzSeeds, TheSeedsAreWorkbookRecordsInCompoundFiles) {
  const QByteArray version8 = Fixture("workbook-seeds/every-cell.biff8");
  const QByteArray version5 = Fixture("workbook-seeds/two-sheets.biff5");
  ASSERT_FALSE(version8.isEmpty());
  ASSERT_FALSE(version5.isEmpty());
  // The columns of a row belong together: the version 8 records go under Workbook and the version
  // 5 records under Book, each with the matching file type and stream constant.
  const struct {
    const char* file;
    const char* stream;
    QByteArray records;
    int32_t type;
    int which;
  } seeds[] = {
      {"version8.xls", "Workbook", version8, kDXFileTypeBiff8, kWorkbookStreamWorkbook},
      {"version5.xls", "Book", version5, kDXFileTypeBiff5, kWorkbookStreamBook},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.file);
    std::unique_ptr<CompoundFile> file = CompoundFile::InMemory();
    file->Root().CreateStream(QString::fromLatin1(seed.stream)) = seed.records;
    // A storage beside the stream, as a workbook's file may carry.
    file->Root().CreateStorage(QStringLiteral("_VBA_PROJECT_CUR")).CreateStream(QStringLiteral("PROJECT")) = "ID=1";
    QByteArray stored;
    // An ASSERT that fails inside a helper leaves only the helper, so the macro carries the stop
    // up to this test; otherwise an empty stored could go on to the import.
    ASSERT_NO_FATAL_FAILURE(pwtest::ReadFuzzSeed(
        QString(PW_TEST_FIXTURES_DIR) + "/workbook_file-seeds/" + seed.file, file->ToBytes(), &stored));
    const QString path = dir.filePath(QString::fromLatin1(seed.file));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(stored), stored.size());
    // The import below opens the file by its path, so the buffered bytes have to be written out
    // first.
    out.close();
    const std::u16string wide = path.toStdU16String();
    EXPECT_EQ(HasWorkbookStream(wide.c_str(), seed.which), 0);
    CountingCells junction;
    DX_ExcelFilter filter;
    EXPECT_EQ(filter.OpenForImport(seed.type, &junction, wide.c_str(), 0, 0), 0);
    EXPECT_GT(junction.cells, 0);
  }
}
