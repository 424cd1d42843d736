#pragma once
// The data sheet's cell type: paints every cell of a sheet and its top heading with the borders
// its stored cell (or its column's default cell) keeps, then the kit's text.
#include "grid/kit_types.h"
#include "platform/win32/types.h"

class PWGridCtl;
class PWWinCell;

// Border flags of a data sheet cell.
inline constexpr uint32_t kCellBorderThin[4] = {0x1, 0x2, 0x4, 0x8};      // left, top, right, bottom
inline constexpr uint32_t kCellBorderMedium[4] = {0x10, 0x20, 0x40, 0x80};
inline constexpr uint32_t kCellBorderThick[4] = {0x100, 0x200, 0x400, 0x800};
inline constexpr uint32_t kCellBorderRecessed = 0x1000;
inline constexpr uint32_t kCellBorderRaised = 0x2000;
// Further marks of a side's line (each draws the side's thin line) and the no-line bits.
inline constexpr uint32_t kCellBorderMarks[4] = {0x110000, 0x220000, 0x440000, 0x880000};
inline constexpr uint32_t kCellBorderNone[4] = {0x1000000, 0x2000000, 0x4000000, 0x8000000};
inline constexpr COLORREF kGridLineGrey = 0xDCDCDC;

class CPWCellType : public CUGCellType {
 public:
  explicit CPWCellType(PWGridCtl* grid);
  ~CPWCellType() override;
  CPWCellType(const CPWCellType&) = delete;
  CPWCellType& operator=(const CPWCellType&) = delete;

  const char16_t* GetName() override;
  const CUGID* GetUGID() override;
  void OnDraw(HDC dc, RECT* rect, int col, int32_t row, CUGCell* cell, int selected,
              int current) override;
  // Draws the cell's borders in rect and gives the rectangle inside them.
  void DrawCellBorder(HDC dc, const RECT* rect, RECT* innerRect, PWWinCell* winCell);

  // The sheet's three-dimensional frame width.
  static constexpr int kFrameWidth = 1;

 private:
  // The pen of a side (0 left, 1 top, 2 right, 3 bottom) the cell names; the grid-line pen when
  // it names none.
  HPEN SidePen(PWWinCell* cell, int side) const;

  PWGridCtl* m_gridCtl;
  HPEN m_gridLinePen = 0;
};
