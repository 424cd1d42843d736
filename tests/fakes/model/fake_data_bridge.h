#pragma once
// An in-memory data sheet behind a real data link, and a document of such sheets installed as the
// document services while it lives.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/data_link.h"
#include "model/front_sheet.h"

namespace pwfake {

class FakeSheet : public PWDataBridge {
 public:
  explicit FakeSheet(int16_t id = 1, int32_t maxRow = 31999, int32_t maxColumn = 254);
  ~FakeSheet() override;
  FakeSheet(const FakeSheet&) = delete;
  FakeSheet& operator=(const FakeSheet&) = delete;

  Handle link() const { return link_; }
  int16_t id() const { return id_; }

  void PutNumber(int32_t row, int32_t column, double value);
  void PutText(int32_t row, int32_t column, const std::u16string& text);
  bool Has(int32_t row, int32_t column) const { return cells.count({row, column}) != 0; }
  double NumberAt(int32_t row, int32_t column) const;
  std::u16string TextAt(int32_t row, int32_t column) const;

  // One sheet per bridge: the sheet index is not read.
  int32_t GetUsedRange(int16_t index, uint16_t kindMask, CellRect* range) override;
  PWStatus GetCellRecord(int16_t index, int32_t row, int32_t column, CellRecord* cell) override;
  PWStatus GetSheetExtent(int16_t index, CellRect* range) override;
  PWStatus GetMaxExtent(int16_t index, CellRect* range) override;
  PWStatus EnsureSheetSize(int16_t index, const CellRect& range) override;
  Handle GetColumnFormula(int16_t index, int32_t column) override;
  PWStatus GetSheetName(int16_t index, char16_t* buffer, int32_t length) override;
  int32_t GetCellLocale(int16_t index, int32_t row, int32_t column) override;
  int16_t NewDataSheet() override { return 0; }
  PWStatus MakeSheetCurrent(int16_t) override { return kStatusOK; }
  bool GetSeriesInColumns() override { return true; }
  SheetEntry* SetSeriesInColumns(int16_t, bool) override { return nullptr; }
  PWStatus BindSheet(int16_t, int16_t, const char16_t*) override { return kStatusOK; }
  bool IsCellSelected(int32_t, int32_t) override { return false; }
  int32_t GetFirstSelectedRange(CellRect*) override { return 0; }
  int32_t GetNextSelectedRange(CellRect*) override { return 0; }
  PWStatus SelectAllUsedCells(int16_t) override { return kStatusOK; }
  // Keeps each range handed to it, read as the grid's bridge reads a range list.
  PWStatus SelectRanges(int16_t, Handle ranges) override;
  PWStatus SetCellRecord(int16_t index, int32_t row, int32_t column,
                         const CellRecord& cell) override;
  bool ClearCells(int16_t index, int32_t top, int32_t bottom, int32_t left, int32_t right,
                  bool ask) override;
  PWStatus SetColumnFormula(int16_t index, int32_t column, Handle formula) override;

  std::map<std::pair<int32_t, int32_t>, CellRecord> cells;
  int32_t maxRow, maxColumn;
  int32_t extentRow = 0, extentColumn = 0;  // what EnsureSheetSize enlarged the sheet to
  int32_t failOnWrite = -1;  // the number of the one write that fails (from 0); -1 none
  bool clearFails = false;                  // clears, then reports a failure
  std::map<int32_t, Handle> attached;       // column formulas as the sheet holds them
  int32_t writes = 0;
  std::vector<CellRect> extentsSet;
  std::vector<CellRect> rangesSelected;
  std::map<int32_t, std::string> formulas;  // the bytes of each column's formula
  std::u16string name = u"Data 1";

 private:
  int16_t id_;
  Handle link_;
};

class FakeDocument {
 public:
  explicit FakeDocument(std::vector<FakeSheet*> sheets);  // the first is the front sheet
  ~FakeDocument();

  std::vector<FakeSheet*> sheets;
  uint16_t frontFlags = 0;
  bool dirty = false;
  int toolTrackingCleared = 0;
  std::vector<int32_t> regenerations;

 private:
  DocumentSheetServices services_{};
};

}  // namespace pwfake
