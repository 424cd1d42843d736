// libFuzzer over the line reader of the delimited text import: every input is a text file's
// bytes, written to one file of the process, its lines counted (which settles the line-end
// style), then read in both styles with buffers of several sizes. A crash or a sanitizer report
// is a finding, and so is a line longer than its buffer or a count the reading disagrees with.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exchange/dx_text_lines.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::u16string gPath;
QByteArray gEncodedPath;  // for the removal at exit, which runs without Qt's help

void RemoveInput() { ::unlink(gEncodedPath.constData()); }

void WriteInput(const uint8_t* data, size_t size) {
  QFile file(QString::fromStdU16String(gPath));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  if (size > 0 && file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
    std::abort();
}

// The lines the reader gives with a buffer of size bytes.
int32_t ReadLines(int size, int style) {
  std::FILE* file = DXOpenTextFile(gPath.c_str());
  if (!file) std::abort();
  char buffer[1024];
  int noError = -1;
  int32_t lines = 0;
  while (DXReadTextLine(buffer, size, file, &noError, style)) {
    if (std::memchr(buffer, 0, size_t(size)) == nullptr) std::abort();
    ++lines;
  }
  std::fclose(file);
  if (noError != 1) std::abort();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  gPath = (QDir::tempPath() + QStringLiteral("/fuzz_delimited-%1.txt").arg(::getpid()))
              .toStdU16String();
  gEncodedPath = QFile::encodeName(QString::fromStdU16String(gPath));
  std::atexit(RemoveInput);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput(data, size);
  pwfuzz::HandleBooks books;
  const int32_t counted = CountTextLines(gPath.c_str());
  if (counted != ReadLines(1023, DXLineEndStyle())) std::abort();
  for (const int style : {kDXLineEndCR, kDXLineEndLF})
    for (const int bufferSize : {2, 3, 16, 1024}) ReadLines(bufferSize, style);
  return 0;
}
