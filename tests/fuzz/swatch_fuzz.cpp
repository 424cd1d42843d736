// libFuzzer over the colour book and palette readers: every input is read as a palette file and
// as a colour book from its bytes, then loaded from the swatch folder as both kinds of file, and
// every colour of each book looked up. A crash, a sanitizer report or a handle left allocated
// is a finding.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "platform/bytes.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/pwml.h"
#include "ui/colour/swatch_libraries.h"

namespace {

QString gFolder;
QByteArray gEncodedFolder;  // for the removal at exit, which runs without Qt's help

void RemoveInputs() {
  for (const char* name : {"/input.ai", "/input.acb"}) ::unlink((gEncodedFolder + name).constData());
  ::rmdir(gEncodedFolder.constData());
}

void WriteInput(const QString& name, const QByteArray& bytes) {
  QFile file(gFolder + QLatin1Char('/') + name);
  PW_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "harness-input-file");
  PW_FUZZ_CHECK(file.write(bytes) == bytes.size(), "harness-input-file");
}

void DisposeBook(Handle book) {
  if (!book) return;
  // A book holds its count of entries after its number.
  PW_FUZZ_CHECK(pwml_GetHandleSize(book) >= kColorBookHeaderSize, "book-shorter-than-header");
  const uint16_t count = pwbytes::GetU16LE(*book + 2);
  PW_FUZZ_CHECK(kColorBookHeaderSize + int64_t(count) * int64_t(sizeof(ColorBookEntry)) ==
                    int64_t(pwml_GetHandleSize(book)),
                "book-size-disagrees-with-count");
  pwml_DisposeHandle(book);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  gFolder = QDir::tempPath() + QStringLiteral("/fuzz_swatch-%1").arg(::getpid());
  PW_FUZZ_CHECK(QDir().mkpath(gFolder), "harness-input-folder");
  gEncodedFolder = QFile::encodeName(gFolder);
  std::atexit(RemoveInputs);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  pwfuzz::HandleBooks books;
  DisposeBook(ReadPaletteFile(bytes, 0));
  DisposeBook(ReadColorBookFile(bytes, 1));
  WriteInput(QStringLiteral("input.ai"), bytes);
  WriteInput(QStringLiteral("input.acb"), bytes);
  LoadSwatchLibraries(gFolder);
  for (int32_t i = 0; i < GetColorBookCount(); ++i) {
    Handle book = GetColorBook(i);
    const uint16_t number = GetColorBookNumber(i);
    const int32_t count = book ? pwbytes::GetU16LE(*book + 2) : 0;
    for (int32_t k = -1; k <= count; ++k) {
      ColorBookInfo info{};
      InfoFromBookColorChecked(&info, number, k);
    }
  }
  ResetColorBooks();
  return 0;
}
