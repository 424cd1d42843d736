// Compound files found damaged by fuzzing, through every opener of the program: each answers
// with its status, leaves no handle allocated, and the process ends without a sanitizer report.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

#include "exchange/dx_errors.h"
#include "exchange/dx_excel_filter.h"
#include "exchange/dx_file_types.h"
#include "exchange/dx_junction.h"
#include "exchange/workbook_storage.h"
#include "platform/storage/compound_file.h"
#include "toolbox/pwml.h"

// The compound-file library keeps no frame pointers, and it leaks an entry of a damaged file
// (scripts/sanitizer/lsan.supp): the suppression sees the library's frame only when every
// allocation is unwound in full.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

using pwstorage::CompoundFile;

class NoCells : public DX_Junction {
 public:
  NoCells() : DX_Junction(kDXModeSilent) {}
  int PutCell(int32_t, int32_t, const void*, DXCellType, const DXCellInfo*) override { return 1; }
  int AddSheet() override { return 1; }
  int GetCell(int32_t, int32_t, const void**, DXCellType*, uint16_t*) override { return 0; }
  int GetCellText(int32_t, int32_t, const char16_t**) override { return 0; }
};

QStringList Cases() {
  const QDir dir(QString(PW_TEST_FIXTURES_DIR) + "/workbook_file-cases");
  QStringList paths;
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) paths << dir.filePath(name);
  return paths;
}

// Whether the open succeeded, or the cause of its file exception.
template <class Open>
int OpenCause(Open open) {
  try {
    std::unique_ptr<CompoundFile> file = open();
    return file ? 0 : -1;
  } catch (const CFileException& e) {
    return e.m_cause;
  }
}

}  // namespace

TEST(DamagedCompoundFiles, EveryOpenerAnswersWithItsStatus) {
  const QStringList cases = Cases();
  ASSERT_FALSE(cases.isEmpty());
  for (const QString& path : cases) {
    SCOPED_TRACE(path.toStdString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(pwstorage::StgIsStorageBytes(bytes));
    const std::u16string wide = path.toStdU16String();
    const int32_t handles = pwml_AllocatedHandleCount();

    EXPECT_EQ(HasWorkbookStream(wide.c_str(), kWorkbookStreamBook), -12);
    EXPECT_EQ(HasWorkbookStream(wide.c_str(), kWorkbookStreamWorkbook), -12);
    std::unique_ptr<DXWorkbookStorage> storage;
    std::unique_ptr<DXWorkbookStream> stream;
    EXPECT_NE(OpenWorkbookStorage(wide.c_str(), kWorkbookStreamWorkbook, &storage, &stream), 0);
    EXPECT_FALSE(storage);
    EXPECT_FALSE(stream);

    const int fromPath = OpenCause([&] { return CompoundFile::Open(path, CompoundFile::kRead); });
    const int fromBytes = OpenCause([&] { return CompoundFile::FromBytes(bytes); });
    EXPECT_EQ(fromPath, fromBytes);

    NoCells junction;
    DX_ExcelFilter filter;
    EXPECT_EQ(filter.OpenForImport(kDXFileTypeBiff8, &junction, wide.c_str(), 0, 0), kDXErrBadFileType);
    EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
  }
}
