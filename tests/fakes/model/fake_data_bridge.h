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

  void GetUsedExtent(int16_t sheet, int32_t* lastRow, int32_t* lastColumn) override;
  void GetMaxExtent(int16_t sheet, int32_t* lastRow, int32_t* lastColumn) override;
  PWStatus GetCellText(int16_t sheet, CellRecord* cell, int32_t row, int32_t column) override;
  PWStatus SetCellValue(int16_t sheet, const CellRecord& cell, int32_t row,
                        int32_t column) override;
  PWStatus GetRange(int16_t sheet, uint16_t kindMask, CellRect* rect) override;
  PWStatus SetExtent(int16_t sheet, const CellRect& rect) override;
  PWStatus ClearRange(int16_t sheet, const CellRect& rect, int16_t flag) override;
  Handle GetColumnFormula(int16_t sheet, int32_t column) override;
  PWStatus SetColumnFormula(int16_t sheet, int32_t column, Handle formula) override;

  std::map<std::pair<int32_t, int32_t>, CellRecord> cells;
  int32_t maxRow, maxColumn;
  int32_t extentRow = 0, extentColumn = 0;  // what SetExtent enlarged the sheet to
  int32_t failOnWrite = -1;  // the number of the one write that fails (from 0); -1 none
  bool clearFails = false;                  // clears, then reports a failure
  int32_t writes = 0;
  std::vector<CellRect> extentsSet;
  std::map<int32_t, std::string> formulas;  // the bytes of each column's formula

 private:
  int16_t id_;
  uint32_t bridgeId_;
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
