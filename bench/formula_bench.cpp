// A column formula over a whole sheet: the run must grow with the rows, not their square.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "data/formula_interpreter.h"
#include "model/data_link.h"
#include "model/front_sheet.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

// Runs one compiled column formula over a sheet held in a plain vector. GridSheet answers the
// interpreter's calls for cells, and a data link wraps it. The interpreter finds that link through
// the document sheet services, which know a single sheet, number 1. The services, the sheet and
// the link must all stay alive while the formula runs, and they are taken down before the Toolbox
// stops.
constexpr int32_t kColumns = 4;

// A table of fixed size, indexed from zero. Row 0 and column 0 stay empty, columns 1 and 2 hold
// the operands, and column 3 starts empty and takes the result. The rest of the interface gets
// fixed answers.
class GridSheet : public PWDataBridge {
 public:
  // Row 4, for example, holds 2 in column 1 and 4 in column 2.
  explicit GridSheet(int32_t rows) : rows_(rows), cells_(size_t(rows) * kColumns) {
    for (int32_t r = 1; r < rows; ++r) {
      cells_[Index(r, 1)].SetNumber(r * 0.5);
      cells_[Index(r, 2)].SetNumber(r);
    }
  }
  // The bounds are inclusive: 4,000 rows give a bottom of 3999 and a right of 3.
  PWStatus GetSheetExtent(int16_t, CellRect* range) override {
    *range = {0, 0, rows_ - 1, kColumns - 1};
    return kStatusOK;
  }
  // Inclusive too, so the limit is 32,000 rows, which the largest run reaches exactly.
  PWStatus GetMaxExtent(int16_t, CellRect* range) override {
    *range = {0, 0, 31999, 254};
    return kStatusOK;
  }
  // A cell outside the table and a cell with no flags set get the same answer, so the caller sees
  // both as empty.
  PWStatus GetCellRecord(int16_t, int32_t row, int32_t column, CellRecord* cell) override {
    if (!Inside(row, column) || !cells_[Index(row, column)].flags) return kStatusNoCellValue;
    *cell = cells_[Index(row, column)];
    return kStatusOK;
  }
  // Writing outside is refused and the table does not grow. EnsureSheetSize reports success
  // without adding room, so results have to fall within the rows and four columns made at the
  // start.
  PWStatus SetCellRecord(int16_t, int32_t row, int32_t column, const CellRecord& cell) override {
    if (!Inside(row, column)) return kStatusCellOutsideTable;
    cells_[Index(row, column)] = cell;
    return kStatusOK;
  }
  int32_t GetUsedRange(int16_t, uint16_t, CellRect* range) override {
    range->bottom = rows_ - 1;
    range->right = kColumns - 1;
    return 1;
  }
  PWStatus EnsureSheetSize(int16_t, const CellRect&) override { return kStatusOK; }
  bool ClearCells(int16_t, int32_t, int32_t, int32_t, int32_t, bool) override { return true; }
  Handle GetColumnFormula(int16_t, int32_t) override { return nullptr; }
  PWStatus SetColumnFormula(int16_t, int32_t, Handle) override { return 1; }
  PWStatus GetSheetName(int16_t, char16_t* buffer, int32_t) override {
    buffer[0] = 0;
    return kStatusOK;
  }
  int32_t GetCellLocale(int16_t, int32_t, int32_t) override { return 0; }
  int16_t NewDataSheet() override { return 0; }
  PWStatus MakeSheetCurrent(int16_t) override { return kStatusOK; }
  bool GetSeriesInColumns() override { return true; }
  SheetEntry* SetSeriesInColumns(int16_t, bool) override { return nullptr; }
  PWStatus BindSheet(int16_t, int16_t, const char16_t*) override { return kStatusOK; }
  bool IsCellSelected(int32_t, int32_t) override { return false; }
  int32_t GetFirstSelectedRange(CellRect*) override { return 0; }
  int32_t GetNextSelectedRange(CellRect*) override { return 0; }
  PWStatus SelectAllUsedCells(int16_t) override { return kStatusOK; }
  PWStatus SelectRanges(int16_t, Handle) override { return kStatusOK; }

 private:
  bool Inside(int32_t r, int32_t c) const { return r >= 0 && r < rows_ && c >= 0 && c < kColumns; }
  // Row by row: row 2, column 1 is element 2 * 4 + 1 = 9.
  size_t Index(int32_t r, int32_t c) const { return size_t(r) * kColumns + size_t(c); }
  int32_t rows_;
  std::vector<CellRecord> cells_;
};

// Kept at namespace scope because the findSheet lambda captures nothing and still has to reach the
// link.
Handle gLink = nullptr;

void RunColumnFormula(benchmark::State& state) {
  pwml_Initialize(1);
  {
    GridSheet sheet(int32_t(state.range(0)));
    gLink = NewDataLink(&sheet, nullptr, 1);
    DocumentSheetServices services{};
    services.findSheet = [](int16_t sheetId, SheetSummary* entry) {
      if (sheetId != 1) return false;
      *entry = SheetSummary{1, 0, gLink};
      return true;
    };
    SetDocumentSheetServices(&services);
    // (A + 1) * B, for column C.
    std::vector<uint8_t> bytes = {0xFF, 0xFF, 0x02, 0x05, 0x04, 0x00, 0x01, 0, 0, 0,
                                  0x01, 0x05, 0x0A, 0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0,
                                  0x02, 0x82, 0x02, 0x05, 0x04, 0x00, 0x02, 0, 0, 0,
                                  0x04, 0x82, 0x00, 0x86, 0x00, 0x00};
    Handle code = pwml_NewHandle(int32_t(bytes.size()));
    std::memcpy(*code, bytes.data(), bytes.size());
    for (auto _ : state) {
      // Writes column 3 and leaves the operands alone, so every iteration does the same work. Row
      // 4 gives (2 + 1) * 4 = 12.
      benchmark::DoNotOptimize(RunFormulaCode(code, nullptr, nullptr, 1, 3, true));
    }
    // Counted in rows, so the items per second stay about level across the sizes if the run is
    // linear and halve with each doubling if it is quadratic.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    pwml_DisposeHandle(code);
    // The services are a local object, so they are withdrawn before the scope ends; the link is
    // disposed while the sheet it was made from still exists.
    SetDocumentSheetServices(nullptr);
    pwml_DisposeHandle(gLink);
  }
  pwml_Terminate();
}
BENCHMARK(RunColumnFormula)->Arg(4000)->Arg(8000)->Arg(16000)->Arg(32000)->Unit(
    benchmark::kMillisecond);

}  // namespace
