/*
 * Stores a cell's properties and keeps the flag word in step with them: a setter writes the value
 * and raises its flag. CopyInfoTo and AddInfoTo share CopySetProperties for the values and differ
 * only in what they do to the destination's flags. Text and number are two forms of one value:
 * SetNumber writes both, and GetNumber chooses between them by data type. The data type and the
 * four colours are read through their flags, with a default while the flag is clear.
 */
#include "grid/kit_cell.h"

#include <charconv>
#include <string>

#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

void CUGCellFormat::ApplyDisplayFormat(CUGCell*) {}

int CUGCellFormat::ValidateCellInfo(CUGCell*) { return 0; }

// Clears the bits of derived cell classes too, since they share the word. The format and style are
// only let go, not deleted, as the cell does not own them.
void CUGCell::ClearAll() {
  m_propSetFlags = 0;
  m_string.clear();
  m_number = 0;
  m_mask.clear();
  m_label.clear();
  m_dataType = UGCELLDATA_STRING;
  m_cellType = 0;
  m_cellTypeEx = 0;
  m_param = 0;
  m_textColor = m_backColor = m_hTextColor = m_hBackColor = 0;
  m_borderStyle = 0;
  m_borderPen = 0;
  m_font = 0;
  m_bitmap = 0;
  m_alignment = 0;
  m_extraMem.clear();
  m_joinOrigin = 0;
  m_joinCol = m_joinRow = 0;
  m_format = nullptr;
  m_cellStyle = nullptr;
  m_readOnly = FALSE;
  m_numDecimals = 0;
}

// Leaves dest's flags alone; the callers set them afterwards. Strings and extra memory are
// duplicated, while pens, fonts, bitmaps, the format and the style are copied as handles or
// pointers, so both cells then refer to the same objects.
void CUGCell::CopySetProperties(CUGCell* dest) const {
  const uint32_t f = m_propSetFlags;
  // The number has no flag of its own and travels with the text; the data type that says which of
  // them counts has a separate flag.
  if (f & UGCELL_TEXT_SET) {
    dest->m_string = m_string;
    dest->m_number = m_number;
  }
  if (f & UGCELL_MASK_SET) dest->m_mask = m_mask;
  if (f & UGCELL_LABEL_SET) dest->m_label = m_label;
  if (f & UGCELL_DATATYPE_SET) dest->m_dataType = m_dataType;
  if (f & UGCELL_CELLTYPEEX_SET) dest->m_cellTypeEx = m_cellTypeEx;
  if (f & UGCELL_CELLTYPE_SET) dest->m_cellType = m_cellType;
  if (f & UGCELL_PARAM_SET) dest->m_param = m_param;
  if (f & UGCELL_TEXTCOLOR_SET) dest->m_textColor = m_textColor;
  if (f & UGCELL_BACKCOLOR_SET) dest->m_backColor = m_backColor;
  if (f & UGCELL_HTEXTCOLOR_SET) dest->m_hTextColor = m_hTextColor;
  if (f & UGCELL_HBACKCOLOR_SET) dest->m_hBackColor = m_hBackColor;
  if (f & UGCELL_BORDERSTYLE_SET) dest->m_borderStyle = m_borderStyle;
  if (f & UGCELL_BORDER_SET) dest->m_borderPen = m_borderPen;
  if (f & UGCELL_FONT_SET) dest->m_font = m_font;
  if (f & UGCELL_BITMAP_SET) dest->m_bitmap = m_bitmap;
  if (f & UGCELL_ALIGNMENT_SET) dest->m_alignment = m_alignment;
  if (f & UGCELL_EXTRAMEMORY_SET) dest->m_extraMem = m_extraMem;
  if (f & UGCELL_JOIN_SET) {
    dest->m_joinOrigin = m_joinOrigin;
    dest->m_joinCol = m_joinCol;
    dest->m_joinRow = m_joinRow;
  }
  if (f & UGCELL_FORMAT_SET) dest->m_format = m_format;
  if (f & UGCELL_STYLE_SET) dest->m_cellStyle = m_cellStyle;
  if (f & UGCELL_READONLY_SET) dest->m_readOnly = m_readOnly;
  if (f & UGCELL_NUMBERDEC_SET) dest->m_numDecimals = m_numDecimals;
}

// With flags 0x9 (text and data type) here and 0x2 (mask) in dest, dest ends with 0x9. Its old
// mask string stays in the member but no longer counts as set, so test the flag before relying on
// a plain getter such as GetMask.
void CUGCell::CopyInfoTo(CUGCell* dest) const {
  if (!dest || dest == this) return;
  CopySetProperties(dest);
  dest->m_propSetFlags = m_propSetFlags;
}

// With the same flags, 0x9 here and 0x2 in dest, dest ends with 0xB and its mask still counts.
// Bits outside the kit's properties are merged too, though no values are copied for them.
void CUGCell::AddInfoTo(CUGCell* dest) const {
  if (!dest || dest == this) return;
  CopySetProperties(dest);
  dest->m_propSetFlags |= m_propSetFlags;
}

// The kept number is not touched: after SetNumber(5) and SetText of "7 kg", m_number is still 5,
// but GetNumber reads 7 from the text because the type is now string.
void CUGCell::SetText(const std::u16string& text) {
  m_string = text;
  m_dataType = UGCELLDATA_STRING;
  m_propSetFlags |= UGCELL_TEXT_SET | UGCELL_DATATYPE_SET;
}

// The shortest form of a double takes at most 24 characters, so the buffer suffices. It may be
// scientific where that is shorter: 100000 becomes "1e+05". The output has no terminating zero,
// hence the assignment by range.
void CUGCell::SetNumber(double number) {
  m_number = number;
  char buffer[32];
  // The shortest text that reads back as the same number, in the C locale.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  m_string.assign(buffer, ec == std::errc() ? end : buffer);
  m_dataType = UGCELLDATA_NUMBER;
  m_propSetFlags |= UGCELL_TEXT_SET | UGCELL_DATATYPE_SET;
}

// Success means only that number was not null: text without a leading number also succeeds, with
// 0. Changing the data type converts nothing, so a cell marked as a number answers m_number
// whatever its text says.
int CUGCell::GetNumber(double* number) const {
  if (!number) return UG_ERROR;
  const int16_t type = GetDataType();
  if (type == UGCELLDATA_NUMBER || type == UGCELLDATA_BOOL || type == UGCELLDATA_CURRENCY) {
    *number = m_number;
    return UG_SUCCESS;
  }
  std::string narrow;
  size_t i = 0;
  while (i < m_string.size() && (m_string[i] == u' ' || m_string[i] == u'\t')) ++i;
  // Stopping at the first non-ASCII character keeps the narrowing exact; cut to a char, U+0131
  // would turn into the digit 1.
  for (; i < m_string.size() && m_string[i] < 0x80; ++i) narrow.push_back(char(m_string[i]));
  double value = 0;
  const char* first = narrow.data();
  // from_chars takes a minus sign but no plus, so a plus is stepped over. It stops at the first
  // character that does not fit: " +12.5abc" gives 12.5 and "1,234" gives 1. A value out of range,
  // such as "1e999", ends as 0.
  if (!narrow.empty() && narrow[0] == '+') ++first;
  auto [end, ec] = std::from_chars(first, narrow.data() + narrow.size(), value);
  (void)end;
  *number = ec == std::errc() ? value : 0;
  return UG_SUCCESS;
}

void CUGCell::SetMask(const std::u16string& mask) {
  m_mask = mask;
  m_propSetFlags |= UGCELL_MASK_SET;
}

void CUGCell::SetLabelText(const std::u16string& label) {
  m_label = label;
  m_propSetFlags |= UGCELL_LABEL_SET;
}

void CUGCell::SetDataType(int16_t type) {
  m_dataType = type;
  m_propSetFlags |= UGCELL_DATATYPE_SET;
}

// The flag decides, because CopyInfoTo can clear it while an older type is still in the member.
int16_t CUGCell::GetDataType() const {
  return (m_propSetFlags & UGCELL_DATATYPE_SET) ? m_dataType : UGCELLDATA_STRING;
}

void CUGCell::SetCellType(int index) {
  m_cellType = index;
  m_propSetFlags |= UGCELL_CELLTYPE_SET;
}

void CUGCell::SetCellTypeEx(int32_t value) {
  m_cellTypeEx = value;
  m_propSetFlags |= UGCELL_CELLTYPEEX_SET;
}

void CUGCell::SetParam(int32_t param) {
  m_param = param;
  m_propSetFlags |= UGCELL_PARAM_SET;
}

void CUGCell::SetTextColor(COLORREF color) {
  m_textColor = color;
  m_propSetFlags |= UGCELL_TEXTCOLOR_SET;
}

// An unset colour is stored as 0, which is also black, so only the flag tells a chosen black from
// no choice. The system colour is asked for at each call and not stored; the other colour getters
// work the same way.
COLORREF CUGCell::GetTextColor() const {
  return (m_propSetFlags & UGCELL_TEXTCOLOR_SET) ? m_textColor
                                                 : pwscreen::GetSysColor(COLOR_WINDOWTEXT);
}

void CUGCell::SetBackColor(COLORREF color) {
  m_backColor = color;
  m_propSetFlags |= UGCELL_BACKCOLOR_SET;
}

COLORREF CUGCell::GetBackColor() const {
  return (m_propSetFlags & UGCELL_BACKCOLOR_SET) ? m_backColor
                                                 : pwscreen::GetSysColor(COLOR_WINDOW);
}

void CUGCell::SetHTextColor(COLORREF color) {
  m_hTextColor = color;
  m_propSetFlags |= UGCELL_HTEXTCOLOR_SET;
}

COLORREF CUGCell::GetHTextColor() const {
  return (m_propSetFlags & UGCELL_HTEXTCOLOR_SET) ? m_hTextColor
                                                  : pwscreen::GetSysColor(COLOR_HIGHLIGHTTEXT);
}

void CUGCell::SetHBackColor(COLORREF color) {
  m_hBackColor = color;
  m_propSetFlags |= UGCELL_HBACKCOLOR_SET;
}

COLORREF CUGCell::GetHBackColor() const {
  return (m_propSetFlags & UGCELL_HBACKCOLOR_SET) ? m_hBackColor
                                                  : pwscreen::GetSysColor(COLOR_HIGHLIGHT);
}

void CUGCell::SetBorder(int16_t style) {
  m_borderStyle = style;
  m_propSetFlags |= UGCELL_BORDERSTYLE_SET;
}

// Pen and style have separate flags, so a copy can bring one and leave dest's other. The cell
// never deletes the pen.
void CUGCell::SetBorderColor(HPEN pen) {
  m_borderPen = pen;
  m_propSetFlags |= UGCELL_BORDER_SET;
}

void CUGCell::SetFont(HFONT font) {
  m_font = font;
  m_propSetFlags |= UGCELL_FONT_SET;
}

void CUGCell::SetBitmap(HBITMAP bitmap) {
  m_bitmap = bitmap;
  m_propSetFlags |= UGCELL_BITMAP_SET;
}

void CUGCell::SetAlignment(int16_t align) {
  m_alignment = align;
  m_propSetFlags |= UGCELL_ALIGNMENT_SET;
}

// Asking again for the same size also zeroes the bytes. The pointer points into the cell's vector:
// do not use it after another allocation, a clear, or a copy that brings extra memory into this
// cell.
uint8_t* CUGCell::AllocExtraMem(size_t size) {
  m_extraMem.assign(size, 0);
  if (size == 0) {
    m_propSetFlags &= ~UGCELL_EXTRAMEMORY_SET;
    return nullptr;
  }
  m_propSetFlags |= UGCELL_EXTRAMEMORY_SET;
  return m_extraMem.data();
}

void CUGCell::ClearExtraMem() {
  m_extraMem.clear();
  m_propSetFlags &= ~UGCELL_EXTRAMEMORY_SET;
}

// For a join from column 2, row 3 to column 4, row 5, the origin cell holds 2 and 2, and the cell
// at column 3, row 5 holds -1 and -2. Nothing is checked here.
void CUGCell::SetJoinInfo(int16_t origin, int32_t col, int32_t row) {
  m_joinOrigin = origin;
  m_joinCol = col;
  m_joinRow = row;
  m_propSetFlags |= UGCELL_JOIN_SET;
}

void CUGCell::GetJoinInfo(int16_t* origin, int32_t* col, int32_t* row) const {
  if (origin) *origin = m_joinOrigin;
  if (col) *col = m_joinCol;
  if (row) *row = m_joinRow;
}

// Null raises the flag as well, so a later copy puts null over dest's format; SetCellStyle behaves
// alike.
void CUGCell::SetFormatClass(CUGCellFormat* format) {
  m_format = format;
  m_propSetFlags |= UGCELL_FORMAT_SET;
}

void CUGCell::SetCellStyle(CUGCell* style) {
  m_cellStyle = style;
  m_propSetFlags |= UGCELL_STYLE_SET;
}

// FALSE also counts as set, so AddInfoTo can make a read-only cell writable again.
void CUGCell::SetReadOnly(BOOL state) {
  m_readOnly = state;
  m_propSetFlags |= UGCELL_READONLY_SET;
}

// Only stored: text already made by SetNumber keeps its digits.
void CUGCell::SetNumberDecimals(int16_t decimals) {
  m_numDecimals = decimals;
  m_propSetFlags |= UGCELL_NUMBERDEC_SET;
}
