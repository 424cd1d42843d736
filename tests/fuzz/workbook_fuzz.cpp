// libFuzzer over the workbook reader: every input is a workbook stream's records. It is measured
// and read through the embedded entry (the older layout), and scanned, measured and read as the
// version-8 records of a file's workbook stream, into a junction that only checks: a status other
// than the entries' own, a cell outside the target the reader announced, a text not ended inside
// the junction's buffer, a crash, a sanitizer report or a handle left allocated is a finding.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "exchange/dx_errors.h"
#include "exchange/dx_excel_filter.h"
#include "exchange/dx_junction.h"
#include "platform/uisink/uisink.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

class CheckingJunction : public DX_Junction {
 public:
  CheckingJunction() : DX_Junction(kDXModeSilent) {}
  int PutCell(int32_t row, int32_t column, const void* value, DXCellType type,
              const DXCellInfo* info) override {
    PW_FUZZ_CHECK(value && info, "cell-without-value");
    const RECT& t = GetTargetRange();
    if (checkTarget && row != -1 && (row < t.top || row > t.bottom || column < t.left || column > t.right))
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
    ++cells;
    return (cells % 7) ? 1 : 3;  // now and then a row that takes no more
  }
  int AddSheet() override { return 1; }
  int GetCell(int32_t, int32_t, const void**, DXCellType*, uint16_t*) override { return 0; }
  int GetCellText(int32_t, int32_t, const char16_t**) override { return 0; }

  bool checkTarget = true;
  int64_t cells = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest&) { return IDOK; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  pwfuzz::HandleBooks books;
  {
    CheckingJunction junction;
    DX_ExcelFilter measure;
    RECT area{2, 3, 2, 3};
    const int32_t measured = measure.MeasureEmbeddedWorkbook(&junction, bytes, &area);
    if (measured != 0 && measured != kDXErrCellRange)
      pwfuzz::Finding("embedded-measure-status", "measuring answered %d", int(measured));
    DX_ExcelFilter filter;
    RECT read{2, 3, 2, 3};
    const int32_t result = filter.ReadEmbeddedWorkbook(&junction, bytes, &read);
    if (result != 0 && result != kDXErrCellRange)
      pwfuzz::Finding("embedded-read-status", "reading answered %d", int(result));
    PW_FUZZ_CHECK(measured != 0 || (read.right == area.right && read.bottom == area.bottom),
                  "read-area-differs-from-measured");
  }
  {
    // The version-8 layout, as a file's stream is read: the globals, the first listed sheet.
    CheckingJunction junction;
    junction.checkTarget = false;
    DX_ExcelFilter filter;
    filter.junction = &junction;
    filter.isVersion8 = 1;
    DXRecordStream stream(bytes);
    if (filter.ScanWorkbookGlobals(stream)) {
      char16_t names[64];
      const int32_t used = filter.GetSheetNames(names, 64);
      PW_FUZZ_CHECK(used >= 0 && used < 64 && names[used] == 0, "sheet-names-unterminated");
      if (!filter.sheetPositions.empty()) filter.chosenSheet = filter.sheetPositions[0];
      if (filter.MeasureSheetStream(stream)) filter.ReadCells(stream);
    }
  }
  return 0;
}
