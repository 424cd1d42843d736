// A BIFF8 workbook file of one sheet, 65,536 rows by 10 numbers (half as number records, half as
// one row of compressed numbers each), imported through the workbook reader into a junction that
// only counts (target: well under a second). The file is written once, by a record writer of its
// own, in a compound file of the platform's storage.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exchange/dx_excel_filter.h"
#include "exchange/dx_file_types.h"
#include "exchange/dx_junction.h"
#include "platform/bytes.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"

namespace {

// The largest row count whose indexes still fit the 16-bit row field of a cell record: the last
// index is 65,535.
constexpr int kRows = 65536;
constexpr int kColumns = 10;

void Put16(QByteArray* out, uint16_t v) {
  char b[2];
  pwbytes::PutU16LE(b, v);
  out->append(b, 2);
}
void Put32(QByteArray* out, uint32_t v) {
  char b[4];
  pwbytes::PutU32LE(b, v);
  out->append(b, 4);
}
// The length counts the body only, not these four bytes. The caller must append exactly that many
// bytes, or the reader takes the next header from the wrong place.
void Header(QByteArray* out, uint16_t number, uint16_t length) {
  Put16(out, number);
  Put16(out, length);
}

QByteArray WorkbookStream() {
  QByteArray s;
  // A row takes 5 x 18 bytes of number records and 40 bytes of compressed ones, 130 in all, so the
  // stream is about 8.5 million bytes and stays within the reservation.
  s.reserve(16 << 20);
  Header(&s, 0x0809, 16);
  Put16(&s, 0x0600);
  Put16(&s, 0x0005);
  s.append(12, '\0');
  Header(&s, 0x0042, 2);
  Put16(&s, 1200);
  // Position of the first body byte of the record that follows, whose first 32 bits are the
  // sheet's stream position. It is not known yet, so zero is written and replaced below. Here
  // offsetAt is 30 and the sheet starts at byte 44.
  const int offsetAt = int(s.size()) + 4;
  Header(&s, 0x0085, 10);
  Put32(&s, 0);
  Put16(&s, 0);
  s.append(char(2));
  s.append(char(0));
  s.append("S1", 2);
  Header(&s, 0x000A, 0);
  pwbytes::PutU32LE(s.data() + offsetAt, uint32_t(s.size()));
  Header(&s, 0x0809, 16);
  Put16(&s, 0x0600);
  Put16(&s, 0x0010);
  s.append(12, '\0');
  Header(&s, 0x0200, 14);
  Put32(&s, 0);
  // This is the row after the last one, 65,536, which needs the 32-bit field.
  Put32(&s, kRows);
  Put16(&s, 0);
  Put16(&s, kColumns);
  Put16(&s, 0);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns / 2; ++c) {
      Header(&s, 0x0203, 14);
      Put16(&s, uint16_t(r));
      Put16(&s, uint16_t(c));
      Put16(&s, 0);
      const double v = r * 0.5 + c;
      uint64_t bits;
      std::memcpy(&bits, &v, 8);
      char b[8];
      pwbytes::PutU64LE(b, bits);
      s.append(b, 8);
    }
    const int n = kColumns - kColumns / 2;
    // The length covers the row and first column (4 bytes), six bytes per number and the last
    // column (2 bytes): 6 + 6 x 5 = 36.
    Header(&s, 0x00BD, uint16_t(6 + 6 * n));
    Put16(&s, uint16_t(r));
    Put16(&s, uint16_t(kColumns / 2));
    for (int c = 0; c < n; ++c) {
      Put16(&s, 0);
      // The low two bits say how the number is packed, and 2 marks a plain integer held in the
      // upper 30 bits. For r = 3 and c = 1 the word is 4 x 4 + 2 = 18.
      Put32(&s, uint32_t((r + c) << 2) | 2);
    }
    Put16(&s, uint16_t(kColumns - 1));
  }
  Header(&s, 0x000A, 0);
  return s;
}

// Counts each PutCell call whatever its type and keeps no data, so the getters have nothing to
// give and return 0. The row limit is set to 1,048,576, above the 65,536 rows of the file.
class CountingJunction : public DX_Junction {
 public:
  CountingJunction() : DX_Junction(kDXModeSilent) { m_maxRows = 1 << 20; }
  int PutCell(int32_t, int32_t, const void*, DXCellType, const DXCellInfo*) override {
    ++cells;
    return 1;
  }
  int AddSheet() override { return 1; }
  int GetCell(int32_t, int32_t, const void**, DXCellType*, uint16_t*) override { return 0; }
  int GetCellText(int32_t, int32_t, const char16_t**) override { return 0; }
  int64_t cells = 0;
};

void ReadBiff8Sheet(benchmark::State& state) {
  const QString path = QDir::tempPath() + QStringLiteral("/pw_workbook_read_bench.xls");
  {
    // The inner block closes the output file and frees the compound file before the first import
    // opens the path.
    auto file = pwstorage::CompoundFile::InMemory();
    file->Root().CreateStream(QStringLiteral("Workbook")) = WorkbookStream();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    out.write(file->ToBytes());
  }
  // Answers any message box with OK, so the run does not wait for a user. The earlier hook is put
  // back after the loop.
  const pwui::MessageBoxHook previous =
      pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest&) { return IDOK; });
  const std::u16string file = path.toStdU16String();
  for (auto _ : state) {
    CountingJunction junction;
    DX_ExcelFilter filter;
    filter.firstRowAsLabels = 0;
    if (filter.OpenForImport(kDXFileTypeBiff8, &junction, file.c_str(), 0, 0) != 0) std::abort();
    // The junction is new in each round, so exactly 655,360 cells must have arrived; an incomplete
    // import stops the program instead of giving a time.
    if (junction.cells != int64_t(kRows) * kColumns) std::abort();
  }
  pwui::SetMessageBoxHook(previous);
  QFile::remove(path);
  state.SetItemsProcessed(state.iterations() * int64_t(kRows) * kColumns);
}
BENCHMARK(ReadBiff8Sheet)->Unit(benchmark::kMillisecond);

}  // namespace
