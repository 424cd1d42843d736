// libFuzzer over workbook files as compound files: every input is a file's bytes, written to one
// file of the process, asked for both workbook streams, opened with each stream and the stream
// read whole, opened as a compound file from the path and from the bytes, and imported by the
// workbook filter as either record version into a junction that only checks. A crash, a
// sanitizer report, a status outside the openers' own, a cell outside the target or a text not
// ended inside the junction's buffer, or a handle left allocated is a finding.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "exchange/dx_excel_filter.h"
#include "exchange/dx_file_types.h"
#include "exchange/dx_junction.h"
#include "exchange/workbook_storage.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "tests/fuzz/fuzz_support.h"

// The compound-file library keeps no frame pointers: the leak suppression of its own leak
// (scripts/sanitizer/lsan-fuzz.supp) sees the library's frame only when every allocation is
// unwound in full.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

std::u16string gPath;
QByteArray gEncodedPath;  // for the removal at exit, which runs without Qt's help

void RemoveInput() { ::unlink(gEncodedPath.constData()); }

void WriteInput(const uint8_t* data, size_t size) {
  QFile file(QString::fromStdU16String(gPath));
  PW_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "harness-input-file");
  PW_FUZZ_CHECK(size == 0 || file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
                "harness-input-file");
}

class CheckingJunction : public DX_Junction {
 public:
  CheckingJunction() : DX_Junction(kDXModeSilent) {}
  int PutCell(int32_t row, int32_t column, const void* value, DXCellType type,
              const DXCellInfo* info) override {
    PW_FUZZ_CHECK(value && info, "cell-without-value");
    const RECT& t = GetTargetRange();
    if (row != -1 && (row < t.top || row > t.bottom || column < t.left || column > t.right))
      pwfuzz::Finding("cell-outside-target", "cell (%d, %d) outside the announced (%d, %d)-(%d, %d)", int(row),
                      int(column), int(t.top), int(t.left), int(t.bottom), int(t.right));
    if (type == kDXCellText) {
      const auto* bytes = static_cast<const uint8_t*>(value);
      PW_FUZZ_CHECK(bytes == GetBuffer(), "text-outside-buffer");
      const int32_t size = GetBufferSize();
      bool ended = false;
      if (info->textIsWide) {
        for (int32_t i = 0; i + 1 < size && !ended; i += 2) ended = !bytes[i] && !bytes[i + 1];
      } else {
        ended = std::memchr(bytes, 0, size_t(size)) != nullptr;
      }
      PW_FUZZ_CHECK(ended, "text-unterminated");
    }
    return 1;
  }
  int AddSheet() override { return 1; }
  int GetCell(int32_t, int32_t, const void**, DXCellType*, uint16_t*) override { return 0; }
  int GetCellText(int32_t, int32_t, const char16_t**) override { return 0; }
};

void OpenStreams() {
  for (const int which : {kWorkbookStreamBook, kWorkbookStreamWorkbook}) {
    const int32_t has = HasWorkbookStream(gPath.c_str(), which);
    if (has != 0 && has != -12 && has != -13) pwfuzz::Finding("has-stream-status", "asking answered %d", int(has));
    std::unique_ptr<DXWorkbookStorage> storage;
    std::unique_ptr<DXWorkbookStream> stream;
    const int32_t status = OpenWorkbookStorage(gPath.c_str(), which, &storage, &stream);
    PW_FUZZ_CHECK((status == 0) == (has == 0), "open-disagrees-with-has-stream");
    PW_FUZZ_CHECK((status == 0) == (storage && stream), "open-status-disagrees-with-handout");
    if (!stream) continue;
    QByteArray bytes;
    if (stream->ReadAll(&bytes)) PW_FUZZ_CHECK(bytes.size() == stream->Size(), "stream-read-size-differs");
    stream->ModifiedTime();
  }
}

void OpenCompoundFile(const QByteArray& bytes) {
  std::unique_ptr<pwstorage::CompoundFile> fromPath, fromBytes;
  try {
    fromPath = pwstorage::CompoundFile::Open(QString::fromStdU16String(gPath), pwstorage::CompoundFile::kRead);
  } catch (const CFileException&) {
  }
  try {
    fromBytes = pwstorage::CompoundFile::FromBytes(bytes);
  } catch (const CFileException&) {
  }
  PW_FUZZ_CHECK(!fromPath == !fromBytes, "path-and-bytes-disagree");
  if (fromPath && fromBytes)
    PW_FUZZ_CHECK(fromPath->Root().StreamNames() == fromBytes->Root().StreamNames(), "path-and-bytes-streams-differ");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest&) { return IDOK; });
  gPath = (QDir::tempPath() + QStringLiteral("/fuzz_workbook_file-%1.xls").arg(::getpid())).toStdU16String();
  gEncodedPath = QFile::encodeName(QString::fromStdU16String(gPath));
  std::atexit(RemoveInput);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput(data, size);
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  pwfuzz::HandleBooks books;
  OpenStreams();
  OpenCompoundFile(bytes);
  for (const int32_t type : {kDXFileTypeBiff8, kDXFileTypeBiff5}) {
    CheckingJunction junction;
    DX_ExcelFilter filter;
    filter.OpenForImport(type, &junction, gPath.c_str(), 0, 0);
  }
  return 0;
}
