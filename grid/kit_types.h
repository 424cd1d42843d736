#pragma once
// Answer codes, move directions and the two small part classes of the grid kit model: the cell
// format that the kit passes every cell it reads through, and the cell type that a cell names by
// its index in the control's cell type list. The kit model is headless; widgets sit on top of it.
#include <cstdint>
#include <string>

#include "platform/win32/types.h"

// Kit answers: 0 success, small positive codes for failures, -1 for an operation not offered.
inline constexpr int UG_SUCCESS = 0;
inline constexpr int UG_ERROR = 1;
inline constexpr int UG_REFUSED = 2;
inline constexpr int UG_NA = -1;

// Directions of MoveCurrentRow.
inline constexpr int UG_LINEUP = 1;
inline constexpr int UG_LINEDOWN = 2;
inline constexpr int UG_PAGEUP = 3;
inline constexpr int UG_PAGEDOWN = 4;
inline constexpr int UG_TOP = 5;
inline constexpr int UG_BOTTOM = 6;
// Directions of MoveCurrentCol.
inline constexpr int UG_COLLEFT = 1;
inline constexpr int UG_COLRIGHT = 2;
inline constexpr int UG_PAGELEFT = 3;
inline constexpr int UG_PAGERIGHT = 4;
inline constexpr int UG_LEFT = 5;
inline constexpr int UG_RIGHT = 6;

// Kinds of move kept in the grid information while a move runs.
inline constexpr int UG_MOVE_KEY = 0;
inline constexpr int UG_MOVE_CLICK = 1;
inline constexpr int UG_MOVE_DRAG = 3;
inline constexpr int UG_MOVE_WHEEL = 4;

// Sort flags of SortBy and OnSortEvaluate.
inline constexpr int UG_SORT_ASCENDING = 1;
inline constexpr int UG_SORT_DESCENDING = 2;

// Kit data types of a cell.
inline constexpr int16_t UGCELLDATA_STRING = 1;
inline constexpr int16_t UGCELLDATA_NUMBER = 2;
inline constexpr int16_t UGCELLDATA_BOOL = 3;
inline constexpr int16_t UGCELLDATA_TIME = 4;
inline constexpr int16_t UGCELLDATA_CURRENCY = 5;

// Kit alignment bits.
inline constexpr int16_t UG_ALIGNLEFT = 1;
inline constexpr int16_t UG_ALIGNRIGHT = 2;
inline constexpr int16_t UG_ALIGNCENTER = 4;
inline constexpr int16_t UG_ALIGNTOP = 8;
inline constexpr int16_t UG_ALIGNBOTTOM = 16;
inline constexpr int16_t UG_ALIGNVCENTER = 32;

// Kit border style bits: thin, medium and thick lines per side; the raised heading border.
inline constexpr int16_t UG_BDR_LTHIN = 0x1;
inline constexpr int16_t UG_BDR_TTHIN = 0x2;
inline constexpr int16_t UG_BDR_RTHIN = 0x4;
inline constexpr int16_t UG_BDR_BTHIN = 0x8;
inline constexpr int16_t UG_BDR_RECESSED = 0x1000;
inline constexpr int16_t UG_BDR_RAISED = 0x2000;

class CUGCell;
class CUGCtrl;

// The format object a cell may carry. The kit calls ApplyDisplayFormat on every cell it reads
// whose format property is set; the kit's own answers change nothing.
class CUGCellFormat {
 public:
  virtual ~CUGCellFormat() = default;
  virtual void ApplyDisplayFormat(CUGCell* cell);
  // 0 when the cell's contents are valid for the format.
  virtual int ValidateCellInfo(CUGCell* cell);
};

// The identifier of a cell type, in the usual four-part form.
struct CUGID {
  uint32_t data1;
  uint16_t data2, data3;
  uint8_t data4[8];
  bool operator==(const CUGID&) const = default;
};

// A cell type as the control's cell type list holds it: it paints the cells that name it and
// sees their clicks and keys first. The kit's own type fills the background, draws the kit's
// borders and the text.
class CUGCellType {
 public:
  virtual ~CUGCellType() = default;
  CUGCtrl* GetControl() const { return m_ctrl; }
  int GetID() const { return m_ID; }

  virtual const char16_t* GetName();
  virtual const CUGID* GetUGID();
  // Options the kit's own type does not offer: UG_NA.
  virtual int GetCellOption(int option);
  virtual int SetCellOption(int option, int value);
  // Paints the cell (already filled by the kit) in rect of dc.
  virtual void OnDraw(HDC dc, RECT* rect, int col, int32_t row, CUGCell* cell, int selected,
                      int current);
  // Whether text of the cell may run over empty cells to its right.
  virtual BOOL CanOverLap(CUGCell* cell);
  // Clicks and keys: TRUE when the type took them.
  virtual BOOL OnLClicked(int col, int32_t row, int updn, RECT* rect, POINT* point);
  virtual BOOL OnDClicked(int col, int32_t row, RECT* rect, POINT* point);
  virtual BOOL OnMouseMove(int col, int32_t row, POINT* point, UINT flags);
  virtual BOOL OnKeyDown(int col, int32_t row, UINT* vcKey);
  virtual BOOL OnCharDown(int col, int32_t row, UINT* vcKey);

  // The kit's border drawing: the cell's border style with its pen, or the grid lines (right and
  // bottom) when it sets none; rectOut gets the rectangle inside the borders.
  void DrawBorder(HDC dc, RECT* rect, RECT* rectOut, CUGCell* cell);
  // The kit's text drawing inside rect: the cell's alignment, font and colours (highlight colours
  // when selected and not current), clipped to rect.
  void DrawText(HDC dc, RECT* rect, int offset, int col, int32_t row, CUGCell* cell, int selected,
                int current);
  // The text a number cell shows in width pixels with dc's font: its own text when it fits, else
  // fewer decimals, an exponent form, or "#" marks; never a part of its digits.
  static std::u16string NumberTextThatFits(HDC dc, const CUGCell& cell,
                                           const std::u16string& text, int width);

 private:
  friend class CUGCtrl;
  CUGCtrl* m_ctrl = nullptr;
  int m_ID = -1;
};
