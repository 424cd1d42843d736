// The kit's own cell type: background, borders and text of one cell.
#include <algorithm>
#include <cmath>

#include <QLocale>
#include <QString>

#include "grid/kit_cell.h"
#include "grid/kit_control.h"
#include "grid/kit_types.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

constexpr COLORREF kGridLineColor = 0xDCDCDC;  // RGB 220, 220, 220
// Text keeps this distance from the cell's left and right borders.
constexpr int kTextMargin = 2;

// LineTo leaves out its end pixel, so callers pass an end one past the last pixel wanted. The pen
// position stays at the end point, from which DrawBorder goes on with a bare LineTo.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Measures with the font selected into dc at the time, so the caller selects the font first.
int TextWidth(HDC dc, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(text.c_str()), int(text.size()), &size);
  return size.cx;
}

}  // namespace

// Clipping a number wider than its cell would show only its last digits, a different number.

std::u16string CUGCellType::NumberTextThatFits(HDC dc, const CUGCell& cell,
                                               const std::u16string& text, int width) {
  if (TextWidth(dc, text) <= width) return text;
  double value = 0;
  // Other forms of a currency, a percentage or a date would lose their signs: marks only.
  const bool plainType = cell.GetDataType() == UGCELLDATA_NUMBER &&
                         cell.GetNumber(&value) == UG_SUCCESS && std::isfinite(value);
  const QString shown = QString::fromStdU16String(text);
  // Remembered so that a shortened number keeps its thousands commas.
  const bool grouped = shown.contains(u',');
  QString plain = shown;
  plain.remove(u',');
  bool plainNumber = false;
  // The parse only tests that the shown text is a bare number; the digits drawn later come from
  // the cell's value.
  plain.toDouble(&plainNumber);
  plainNumber = plainNumber && plainType;
  const qsizetype point = plain.indexOf(u'.');
  if (plainNumber && point >= 0) {
    QLocale locale = QLocale::c();
    if (grouped) locale.setNumberOptions(QLocale::DefaultNumberOptions);
    // Starts one decimal below what is shown and rounds the value anew each time: 1,234.567 gives
    // 8 - 4 - 2 = 2, so 1,234.57, 1,234.6 and 1,235 are tried in turn. A text ending in the point
    // gives -1 and skips the loop.
    for (int decimals = int(plain.size() - point - 2); decimals >= 0; --decimals) {
      const std::u16string fewer = locale.toString(value, 'f', decimals).toStdU16String();
      if (TextWidth(dc, fewer) <= width) return fewer;
    }
  }
  // Whole numbers have no decimals to drop and come straight here. 1234567 is tried as
  // 1.23457E+06, then with fewer digits down to 1E+06.
  for (int digits = 6; plainNumber && digits >= 1; --digits) {
    const std::u16string exponent = QString::number(value, 'E', digits - 1).toStdU16String();
    if (TextWidth(dc, exponent) <= width) return exponent;
  }
  // As many marks as fit, which may be none in a very narrow cell.
  std::u16string marks;
  while (TextWidth(dc, marks + u'#') <= width) marks += u'#';
  return marks;
}

const char16_t* CUGCellType::GetName() { return u"Normal"; }

const CUGID* CUGCellType::GetUGID() {
  static const CUGID id{0x78A705C1, 0xF3E9, 0x11D0, {0x9C, 0x7B, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F}};
  return &id;
}

int CUGCellType::GetCellOption(int) { return UG_NA; }
int CUGCellType::SetCellOption(int, int) { return UG_NA; }
// An alignment set on the cell decides alone: right or centred text refuses the overlap, other
// text allows it. Without one, a cell with a parameter or a join refuses.
BOOL CUGCellType::CanOverLap(CUGCell* cell) {
  if (!cell) return FALSE;
  if (cell->IsPropertySet(UGCELL_ALIGNMENT_SET))
    return (cell->GetAlignment() & (UG_ALIGNRIGHT | UG_ALIGNCENTER)) == 0;
  return !cell->IsPropertySet(UGCELL_PARAM_SET) && !cell->IsPropertySet(UGCELL_JOIN_SET);
}
BOOL CUGCellType::OnLClicked(int, int32_t, int, RECT*, POINT*) { return FALSE; }
BOOL CUGCellType::OnDClicked(int, int32_t, RECT*, POINT*) { return FALSE; }
BOOL CUGCellType::OnMouseMove(int, int32_t, POINT*, UINT) { return FALSE; }
BOOL CUGCellType::OnKeyDown(int, int32_t, UINT*) { return FALSE; }
BOOL CUGCellType::OnCharDown(int, int32_t, UINT*) { return FALSE; }

// The order matters: the background covers the whole cell, the borders go on top, and the text
// gets only what DrawBorder leaves, so a highlight does not paint over the lines.
void CUGCellType::OnDraw(HDC dc, RECT* rect, int col, int32_t row, CUGCell* cell, int selected,
                         int current) {
  if (!dc || !rect || !cell) return;
  const HBRUSH back = CreateSolidBrush(cell->GetBackColor());
  FillRect(dc, rect, back);
  DeleteObject(back);
  RECT inner = *rect;
  DrawBorder(dc, rect, &inner, cell);
  DrawText(dc, &inner, 0, col, row, cell, selected, current);
}

void CUGCellType::DrawBorder(HDC dc, RECT* rect, RECT* rectOut, CUGCell* cell) {
  RECT r = *rect;
  const HPEN gridPen = CreatePen(PS_SOLID, 1, kGridLineColor);
  const HGDIOBJ old = SelectObject(dc, gridPen);
  const int16_t style = cell && cell->IsPropertySet(UGCELL_BORDERSTYLE_SET) ? cell->GetBorder() : 0;
  const HPEN own = cell && cell->IsPropertySet(UGCELL_BORDER_SET) ? cell->GetBorderColor() : 0;
  // These styles replace the thin ones; if both bits are set, raised wins.
  if (style & (UG_BDR_RAISED | UG_BDR_RECESSED)) {
    // Recessed is raised with the light and dark sides exchanged.
    const bool raised = style & UG_BDR_RAISED;
    const COLORREF hi = pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF lo = pwscreen::GetSysColor(COLOR_BTNSHADOW);
    const HPEN light = CreatePen(PS_SOLID, 1, raised ? hi : lo);
    const HPEN dark = CreatePen(PS_SOLID, 1, raised ? lo : hi);
    SelectObject(dc, light);
    // Light starts at the bottom left pixel and stops short of the top right one, where dark
    // starts; dark stops short of the bottom left. So neither overwrites the other's corner.
    Line(dc, r.left, r.bottom - 1, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, dark);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, gridPen);
    DeleteObject(light);
    DeleteObject(dark);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  } else {
    if (own && style) SelectObject(dc, own);
    if (style & UG_BDR_LTHIN) Line(dc, r.left, r.top, r.left, r.bottom), ++r.left;
    if (style & UG_BDR_TTHIN) Line(dc, r.left, r.top, r.right, r.top), ++r.top;
    // The right and bottom lines are drawn in any case, along the untouched rect; the cell's own
    // pen replaces the grid pen only where its style bit is set.
    SelectObject(dc, own && (style & UG_BDR_RTHIN) ? own : gridPen);
    Line(dc, rect->right - 1, rect->top, rect->right - 1, rect->bottom);
    SelectObject(dc, own && (style & UG_BDR_BTHIN) ? own : gridPen);
    Line(dc, rect->left, rect->bottom - 1, rect->right, rect->bottom - 1);
    --r.right;
    --r.bottom;
  }
  SelectObject(dc, old);
  DeleteObject(gridPen);
  if (rectOut) *rectOut = r;
}

void CUGCellType::DrawText(HDC dc, RECT* rect, int offset, int, int32_t, CUGCell* cell,
                           int selected, int current) {
  if (!dc || !rect || !cell) return;
  const bool highlight = selected && !current;
  if (highlight) {
    // Filled before the text check, so that selected empty cells are highlighted too.
    const HBRUSH back = CreateSolidBrush(cell->GetHBackColor());
    FillRect(dc, rect, back);
    DeleteObject(back);
  }
  const std::u16string& text = cell->GetText();
  if (!cell->IsPropertySet(UGCELL_TEXT_SET) || text.empty()) return;
  const int16_t type = cell->GetDataType();
  const bool number = type == UGCELLDATA_NUMBER || type == UGCELLDATA_CURRENCY;
  HFONT font = cell->IsPropertySet(UGCELL_FONT_SET) ? cell->GetFont() : 0;
  if (!font)
    if (CUGCtrl* ctrl = GetControl(); ctrl && ctrl->m_GI) font = ctrl->m_GI->m_defFont;
  const HGDIOBJ oldFont = font ? SelectObject(dc, font) : 0;
  const COLORREF oldColor = SetTextColor(dc, highlight ? cell->GetHTextColor() : cell->GetTextColor());
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const int16_t align = cell->IsPropertySet(UGCELL_ALIGNMENT_SET) ? cell->GetAlignment() : 0;
  // Vertical centring and bottom alignment work only with DT_SINGLELINE; DT_NOPREFIX draws an
  // ampersand as it stands.
  UINT format = DT_SINGLELINE | DT_NOPREFIX;
  if (align & UG_ALIGNRIGHT) format |= DT_RIGHT;
  else if (align & UG_ALIGNCENTER) format |= DT_CENTER;
  if (align & UG_ALIGNBOTTOM) format |= DT_BOTTOM;
  else if (align & UG_ALIGNVCENTER) format |= DT_VCENTER;
  // The offset moves only the left edge: a rect from 0 to 50 with offset 10 gives 12 to 48.
  RECT box{rect->left + kTextMargin + offset, rect->top, rect->right - kTextMargin, rect->bottom};
  if (box.right > box.left) {
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    // Measured after the font is selected, as the width depends on it. Text of other types is not
    // shortened, just clipped.
    const std::u16string shown =
        number ? NumberTextThatFits(dc, *cell, text, box.right - box.left) : text;
    DrawTextW(dc, reinterpret_cast<const WCHAR*>(shown.c_str()), int(shown.size()), &box, format);
    RestoreDC(dc, saved);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
  if (font) SelectObject(dc, oldFont);
}
