// libFuzzer over the chart library reader: every input is a library file's bytes, written to one
// file of the process and opened as the library window opens one (the stream the file
// identifies as, its header and record), then every item of its record read whole and its
// picture alone. A crash, a sanitizer report or a handle left allocated is a finding.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/fuzz_support.h"
#include "toolbox/pwml.h"
#include "ui/library/chart_library.h"
#include "ui/library/library_format.h"
#include "ui/library/library_stream.h"

namespace {

QString gPath;
QByteArray gEncodedPath;  // for the removal at exit, which runs without Qt's help

void RemoveInput() { ::unlink(gEncodedPath.constData()); }

void WriteInput(const uint8_t* data, size_t size) {
  QFile file(gPath);
  PW_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "harness-input-file");
  PW_FUZZ_CHECK(size == 0 || file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
                "harness-input-file");
}

void ReadEveryItem(CPWLibrary* library) {
  const int16_t count = pwlibrary::RecordCount(library->GetRecord());
  for (int32_t i = 0; i < count; ++i) {
    LibraryTemplate t;
    if (!pwlibrary::GetTemplate(library->GetRecord(), i, &t)) break;
    LibraryItemData data;
    library->ReadItem(&t, &data);
    data.DisposeItem();
    Handle picture = nullptr;
    library->ReadItemPicture(&t, &picture);
    if (picture) pwml_DisposeHandle(picture);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  gPath = QDir::tempPath() + QStringLiteral("/fuzz_library-%1.lb7").arg(::getpid());
  gEncodedPath = QFile::encodeName(gPath);
  std::atexit(RemoveInput);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput(data, size);
  pwfuzz::HandleBooks books;
  {
    // The stream as the file identifies it, driven on its own.
    PWLibStream* stream = MakeLibStreamForFile(gPath);
    if (stream) {
      CPWWinLibrary owner;
      if (stream->Open(gPath, false) && stream->ReadHeaderFromFile(&owner)) ReadEveryItem(&owner);
      stream->Close();
      delete stream;
    }
  }
  {
    CPWWinLibrary library;
    int32_t code = 0;
    if (library.Open(gPath, &code, false)) {
      ReadEveryItem(&library);
      library.Close(false);
    }
  }
  return 0;
}
