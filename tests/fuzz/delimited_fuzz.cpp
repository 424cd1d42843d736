// libFuzzer over the delimited text import: every input is a text file's bytes, written to one
// file of the process, its lines counted (which settles the line-end style), then read in both
// styles with buffers of several sizes, split into quoted records and fields, and imported whole
// by the text filter into a junction that only counts. A crash or a sanitizer report is a
// finding, and so is a line longer than its buffer, a count the reading disagrees with, a field
// past its limit or a record count above the line count.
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
#include <vector>

#include "exchange/dx_file_types.h"
#include "exchange/dx_junction.h"
#include "exchange/dx_text_filter.h"
#include "exchange/dx_text_lines.h"
#include "exchange/dx_text_records.h"
#include "tests/fuzz/fuzz_support.h"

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

// The lines the reader gives with a buffer of size bytes.
int32_t ReadLines(int size, int style) {
  std::FILE* file = DXOpenTextFile(gPath.c_str());
  PW_FUZZ_CHECK(file, "harness-input-file");
  std::vector<char> bytes(static_cast<size_t>(size));
  char* buffer = bytes.data();
  int noError = -1;
  int32_t lines = 0;
  while (DXReadTextLine(buffer, size, file, &noError, style)) {
    PW_FUZZ_CHECK(std::memchr(buffer, 0, size_t(size)) != nullptr, "line-unterminated");
    ++lines;
  }
  std::fclose(file);
  PW_FUZZ_CHECK(noError == 1, "line-read-error");
  return lines;
}

// The records and fields of the file under one set of field rules; none may pass its limits.
int32_t ReadRecords(const DXFieldRules& rules) {
  std::FILE* file = DXOpenTextFile(gPath.c_str());
  PW_FUZZ_CHECK(file, "harness-input-file");
  DXTextRecordReader reader(file, DXLineEndStyle(), rules);
  std::string record;
  std::vector<std::string> fields;
  int32_t records = 0;
  while (reader.Next(&record)) {
    ++records;
    PW_FUZZ_CHECK(record.size() <= kDXMaxRecordBytes + size_t(kDXMaxLineBytes), "record-too-long");
    const int count = CountDXTextRecordFields(record, rules);
    SplitDXTextRecord(record, rules, 64, &fields);
    PW_FUZZ_CHECK(!fields.empty() && int(fields.size()) <= 64, "field-count-outside-limit");
    PW_FUZZ_CHECK(rules.mergeDelimiters || int(fields.size()) <= count, "field-count-above-counted");
    for (const std::string& field : fields) PW_FUZZ_CHECK(field.size() <= kDXMaxFieldBytes, "field-too-long");
  }
  std::fclose(file);
  return records;
}

// Takes every cell and answers as a sheet would.
class CountingJunction : public DX_Junction {
 public:
  CountingJunction() : DX_Junction(kDXModeSilent) {}
  int PutCell(int32_t, int32_t, const void*, DXCellType, const DXCellInfo*) override { return 1; }
  int PutCellText(int32_t row, int32_t column, const char* text) override {
    PW_FUZZ_CHECK(text && std::strlen(text) <= kDXMaxFieldBytes && row >= -1 && column >= 0, "import-cell-outside-limit");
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
};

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
  PW_FUZZ_CHECK(counted == ReadLines(1023, DXLineEndStyle()), "line-count-disagrees");
  for (const int style : {kDXLineEndCR, kDXLineEndLF})
    for (const int bufferSize : {2, 3, 16, 1024}) ReadLines(bufferSize, style);
  CountTextLines(gPath.c_str());
  const int32_t physical = ReadLines(kDXMaxLineBytes + 1, DXLineEndStyle());
  for (const char delimiter : {',', '\t', ' '})
    for (const bool merge : {false, true}) {
      DXFieldRules rules;
      rules.delimiter = delimiter;
      rules.mergeDelimiters = merge;
      PW_FUZZ_CHECK(ReadRecords(rules) <= physical, "records-above-lines");
    }
  CountingJunction junction;
  DX_TextFilter filter;
  filter.mergeDelimiters = size > 0 && (data[0] & 1);
  filter.OpenForImport(kDXFileTypeDelimited, &junction, gPath.c_str(), 0, 0);
  return 0;
}
