#pragma once
// The data sheet's cell: a kit cell that is at the same time a cell format (PWCellInfo), so that
// the data manager, the dialogs, undo and data exchange read and write a grid cell as they read a
// free-standing format. One flag word serves both: the kit's property flags carry the format's
// set flags. The cell keeps its value, its sheet, its position, its border pens and its font as
// counted shares of its grid's pens and fonts, shows its value as text in the user's locale and
// turns typed text back into a value. Its archived form is the cell record of data sheet blocks
// and of the grid's clipboard.
#include <cstdint>

#include "data/cell_info.h"
#include "grid/kit_cell.h"
#include "platform/win32/fonts.h"

class CArchive;
class CUGGridInfo;
class PWGridServices;

// Set flags of the cell's own that the kit does not use.
inline constexpr uint32_t kWinCellFontSize = 0x40000;
inline constexpr uint32_t kWinCellFontStyle = 0x80000;
inline constexpr uint32_t kWinCellLocale = 0x4000000;
inline constexpr uint32_t kWinCellHandle = 0x8000000;
// A cell that a linked workbook range fills.
inline constexpr uint32_t kWinCellLinked = 0x10000000;

// Border word sides as the cell's pen bytes are ordered: top, right, left, bottom.
inline constexpr uint32_t kWinCellSideBit[4] = {0x2, 0x4, 0x1, 0x8};
inline constexpr uint32_t kWinCellNoBorderStyle = 0xF0000000;
inline constexpr uint8_t kWinCellNoPen = 255;
inline constexpr COLORREF kWinCellDefaultBorderColor = 0xDCDCDC;

// The text of a date and time that cannot be shown.
inline constexpr char16_t kInvalidDateTimeText[] = u"Invalid DateTime";

class PWWinCell : public CUGCell, public PWCellInfo {
 public:
  PWWinCell(CUGGridInfo* gridInfo, int column, int row, int cellType);
  ~PWWinCell() override;
  PWWinCell(const PWWinCell&) = delete;
  PWWinCell& operator=(const PWWinCell& other) {
    CopyFromCell(other);
    return *this;
  }
  PWWinCell& operator=(const PWCellInfo& other) {
    CopyFromInfo(other);
    return *this;
  }

  // ---- the cell format interface
  void SetText(const char16_t* text) override;
  void SetLabelText(const char16_t* text) override;
  void SetValue(double value) override;
  void SetColumn(int column) override { column_ = column; }
  void SetRow(int row) override { row_ = row; }
  int SetDateTime(double seconds) override;
  int SetDateTimeParts(int hour, int minute, int second, int day, int month, int year) override;
  void SetValueKind(uint16_t kind) override;
  void SetAlignment(uint16_t alignment) override;
  void SetNumberFormat(int format) override;
  void SetDecimals(int16_t decimals) override;
  void SetTextColor(const CellColor& color) override;
  void SetBackColor(const CellColor& color) override;
  void SetBorders(int32_t word) override;
  void SetBorderColor(const CellColor& color, int32_t word) override;
  void SetFontName(const char16_t* name) override;
  void SetFontSize(int16_t size) override;
  void SetFontStyle(int32_t style) override;
  void AssignText(const char16_t* text) override;
  void SetLocale(int32_t locale) override;
  void SetDataHandle(Handle data, bool disposeOld) override;
  uint32_t GetFlags() const override { return m_propSetFlags; }
  int GetSheet() const override;
  int GetColumn() const override { return column_; }
  int GetRow() const override { return row_; }
  double GetValue() const override { return value_; }
  const char16_t* GetText() const override;
  const char16_t* GetLabelText() const override;
  uint16_t GetValueKind() const override;
  uint16_t GetAlignment() const override;
  int GetNumberFormat() const override;
  int16_t GetDecimals() const override;
  void GetTextColor(CellColor& out) const override;
  void GetBackColor(CellColor& out) const override;
  int32_t GetBorders() const override;
  void GetBorderColor(CellColor& out, int32_t word) const override;
  const char16_t* GetFontName() const override;
  int16_t GetFontSize() const override;
  int32_t GetFontStyle() const override;
  int32_t GetLocale() const override;
  Handle GetDataHandle() const override;
  int SetTextCell(const char16_t* text) override;
  void SetFromCellRecord(const CellRecord& record) override;

  // The grid's names of the same slots.
  void SetLabel(const char16_t* text) { SetLabelText(text); }
  void SetNumber(double value) { SetValue(value); }
  int SetDateValue(double seconds) { return SetDateTime(seconds); }
  int SetDateTime(int hour, int minute, int second, int day, int month, int year) {
    return SetDateTimeParts(hour, minute, second, day, month, year);
  }
  void SetBorderStyle(int32_t word) { SetBorders(word); }
  void SetDisplayText(const char16_t* text) { AssignText(text); }
  void SetAttachedHandle(Handle data, bool disposeOld) { SetDataHandle(data, disposeOld); }
  uint32_t GetSetFlags() const { return GetFlags(); }
  int GetSheetIndex() const { return GetSheet(); }
  double GetNumber() const { return value_; }
  int32_t GetBorderStyle() const { return GetBorders(); }
  Handle GetAttachedHandle() const { return GetDataHandle(); }
  int SetEntryText(const char16_t* text) { return SetTextCell(text); }
  void FromCoreCell(const CellRecord& record) { SetFromCellRecord(record); }
  void ToCoreCell(CellRecord& out) const { GetCellRecord(out); }

  // The kit's sort reads the cell's own value.
  int GetNumber(double* number) const override;

  // ---- the archived form
  void Serialize(CArchive& ar) override;

  // ---- the cell's own operations
  // Gives back the border pens; with detach the cell forgets its grid information too.
  virtual void ReleaseBorderPens(bool detach);
  virtual void SetGridInfo(CUGGridInfo* gridInfo) { gridInfo_ = gridInfo; }
  // Parts: 1 face, 2 height, 4 weight, italic, underline and strike-out, 8 character set.
  // Answers the font id.
  virtual int ApplyFont(const LOGFONTW& logFont, int parts);
  virtual void ApplyCellInfo(const PWCellInfo& info, bool force);
  virtual void ApplyFontInfo(const PWCellInfo& info, uint32_t parts);
  // 1 when the cell took the kind.
  virtual int ConvertValueKind(uint16_t kind, bool force);
  // 0 with the parts of the text's date and time (-1 for what it lacks); 1 without a date.
  virtual int GetDateParts(int* second, int* minute, int* hour, int* day, int* month, int* year);
  virtual void CopyFromCell(const PWWinCell& cell);
  virtual void CopyFromInfo(const PWCellInfo& info);
  // An undone or redone edit gives the cell back a value saved from it: as CopyFromInfo, but the
  // cell keeps what its sheet's store gave it (its cell type and number format object), and
  // what the value does not carry (a text, a kind, the format and alignment that a kind's
  // conversion picks) is left unset, so that the cell is stored as it was.
  void TakeSavedValue(const PWCellInfo& value);
  virtual void CopyKitPropertiesTo(CUGCell* cell) const { CopyInfoTo(cell); }

  // The kit's copy of another cell's properties over this one (the data source's SetCell), with
  // the shared font and pens counted right.
  void TakeKitProperties(const CUGCell& incoming);

  // 1 when the cell has a font of its own; else the font it shows (its column default's, else
  // its sheet's).
  int GetLogFont(LOGFONTW* out) const;
  int GetFontId() const { return fontId_; }
  // Side 0 top, 1 right, 2 left, 3 bottom.
  int GetBorderPenId(int side) const { return side >= 0 && side < 4 ? penIds_[side] : kWinCellNoPen; }
  CUGGridInfo* GetGridInfo() const { return gridInfo_; }

 protected:
  PWGridServices* Grid() const;

 private:
  struct Archived;
  void ReadArchived(CArchive& ar);
  void WriteArchived(CArchive& ar);
  void ApplyArchived(Archived& a);

  uint8_t* ExtraData();
  const uint8_t* ExtraData() const;
  int32_t StoredLocale() const;
  bool HoldsPens() const { return (m_propSetFlags & UGCELL_BORDER_SET) != 0; }
  void ReleaseOwnFont();
  // The colour of a side's pen, or the default border colour when the side has none.
  COLORREF SidePenColor(int side, int* penStyle) const;
  void ShowFormattedNumber();

  CUGGridInfo* gridInfo_ = nullptr;
  int fontId_ = 0;
  uint8_t penIds_[4] = {kWinCellNoPen, kWinCellNoPen, kWinCellNoPen, kWinCellNoPen};
  int column_ = 0;
  int row_ = 0;
  uint16_t borderHigh_ = 0;
};

// The free-standing cell format of the grid side.
class PWWinValueCell : public PWCellValue {
 public:
  PWWinValueCell() = default;
  PWWinValueCell(const PWWinValueCell& other) : PWCellValue() { Assign(other); }
  explicit PWWinValueCell(const PWCellValue& other) : PWCellValue() { Assign(other); }
  PWWinValueCell& operator=(const PWCellInfo& other) {
    Assign(other);
    return *this;
  }
  PWWinValueCell& operator=(const PWWinValueCell& other) {
    Assign(other);
    return *this;
  }
  void SetValueKind(uint16_t kind) override { PWCellValue::SetValueKind(kind); }
};
