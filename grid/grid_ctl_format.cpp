// The grid's cell formats: the format dialog over the selection, gathering the selection's common
// format, applying the changed attributes to the selected cells, and the edit commands by number.
#include <algorithm>
#include <iterator>
#include <vector>

#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/win_cell.h"
#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/resources/string_table.h"
#include "platform/win32/messages.h"
#include "ui/dialogs/cell_props_dlg.h"

namespace {

// The dialog's change bits.
constexpr uint32_t kChangeBackColor = 0x1;
// The masks with several bits are tested with a plain AND, so one matching bit is enough to make
// the change.
constexpr uint32_t kChangeBorderStyle = 0x2 | 0x8;
constexpr uint32_t kChangeBorderPen = 0x4;
constexpr uint32_t kChangeAlignment = 0x10 | 0x20;
constexpr uint32_t kChangeValueKind = 0x80;
// Bit 0x80 is in the value kind, number format and locale masks, so a change of kind also writes
// the format and locale that the value carries.
constexpr uint32_t kChangeFormatSet = 0x80 | 0x200 | 0x1000 | 0x2000;
// These bits write the number format even when the value's flags do not list one.
constexpr uint32_t kChangeFormatAlways = 0x400 | 0x800;
constexpr uint32_t kChangeLocale = 0x80 | 0x4000;
constexpr uint32_t kChangeTextColor = 0x10000;
constexpr uint32_t kChangeFontName = 0x20000;
constexpr uint32_t kChangeCharSet = 0x40000;
constexpr uint32_t kChangeFontSize = 0x80000;
constexpr uint32_t kChangeBoldItalic = 0x100000;
constexpr uint32_t kChangeStrikeOut = 0x200000;
constexpr uint32_t kChangeUnderline = 0x400000;
// The font bar's change: no undoable edit.
constexpr uint32_t kFontBarChange = 0x160000;

// LOGFONTW has room for 32 characters, so 31 leaves the last one for the closing zero.
constexpr int kFaceNameLimit = 31;
constexpr int kCellFormatTitle = 1277;

// Undecided flags of the style word.
constexpr int32_t kStyleBoldMixed = kFontStyleBold << kFontStyleUndecidedShift;
constexpr int32_t kStyleItalicMixed = kFontStyleItalic << kFontStyleUndecidedShift;
constexpr int32_t kStyleUnderlineMixed = kFontStyleUnderline << kFontStyleUndecidedShift;
constexpr int32_t kStyleStrikeOutMixed = kFontStyleStrikeOut << kFontStyleUndecidedShift;

// For these kinds the cell's value is set again after a format change, so that its text is
// rebuilt.
bool IsDateOrNumberKind(uint16_t kind) {
  return kind == kCellKindCurrency || kind == kCellKindFormat5 || kind == kCellKindNumber;
}

// A null handle gives an all-zero LOGFONTW: height 0 and an empty face name.
LOGFONTW LogFontOfHandle(HFONT font) {
  LOGFONTW lf{};
  if (font) GetObject(font, int(sizeof lf), &lf);
  return lf;
}

// The changed attributes of a format on one cell. A linked cell keeps its colours, borders and
// pen while the grid writes (the link refills them).
void ApplyChangedAttributes(PWWinCell* cell, const PWCellValue& v, uint32_t bits) {
  // Two masks work together: bits says what was changed, f says what the value really holds. Kind,
  // locale and font size need both.
  const uint32_t f = v.GetFlags();
  // Value kind and number format.
  bool kindChanged = false;
  if ((bits & kChangeValueKind) && (f & kCellInfoValueKind)) {
    const uint16_t kind = v.GetValueKind();
    if (cell->ConvertValueKind(kind, false) == 1) {
      kindChanged = true;
    } else if (kind == kCellKindFormatted) {
      // A number that cannot be shown as a date keeps its digits as text.
      kindChanged = cell->ConvertValueKind(kCellKindText, false) == 1;
    }
  }
  bool formatChanged = false;
  if (((bits & kChangeFormatSet) && (f & kCellInfoNumberFormat)) || (bits & kChangeFormatAlways)) {
    cell->SetNumberFormat(v.GetNumberFormat());
    formatChanged = true;
  }
  if ((bits & kChangeLocale) && (f & kCellInfoLocale)) {
    cell->SetLocale(v.GetLocale());
    formatChanged = true;
  }
  // The kind is read from the cell after the conversion, so a cell that has just become a number
  // is rebuilt and one that fell back to text is not.
  if ((kindChanged || formatChanged) && IsDateOrNumberKind(cell->GetValueKind())) {
    if (f & kCellInfoDecimals) cell->SetDecimals(v.GetDecimals());
    // The shown text follows the new format.
    cell->SetValue(cell->GetValue());
  }
  CellColor color;
  const bool keepLinked = cell->IsPropertySet(kWinCellLinked) && GetGridWriteFlag();
  if (!keepLinked) {
    if (bits & kChangeBackColor) {
      v.GetBackColor(color);
      cell->SetBackColor(color);
    }
    if (bits & kChangeBorderStyle) cell->SetBorders(v.GetBorders());
    if (bits & kChangeBorderPen) {
      const int32_t word = v.GetBorders();
      v.GetBorderColor(color, word);
      cell->SetBorderColor(color, word);
    }
  }
  if (bits & kChangeTextColor) {
    v.GetTextColor(color);
    cell->SetTextColor(color);
  }
  if (bits & kChangeAlignment) cell->SetAlignment(v.GetAlignment());

  // The font parts go to the cell's font together, so that one shared font is asked for.
  LOGFONTW lf;
  // The cell's own font is the starting point, so whatever is not overwritten below keeps the
  // cell's value. In parts, 1 is the face name, 2 the height, 4 the weight, italic, underline and
  // strikeout, and 8 the character set.
  cell->GetLogFont(&lf);
  int parts = 0;
  const int32_t style = v.GetFontStyle();
  if ((bits & kChangeFontSize) && (f & kCellInfoFontSize)) {
    lf.lfHeight = v.GetFontSize();
    parts |= 2;
  }
  if (bits & kChangeBoldItalic) {
    // A mixed flag means the selected cells disagree, and the cell keeps its own setting. With
    // bold mixed and italic set, a bold cell stays bold and becomes italic.
    if (!(style & kStyleBoldMixed)) {
      lf.lfWeight = (style & kFontStyleBold) ? FW_BOLD : FW_NORMAL;
      parts |= 4;
    }
    if (!(style & kStyleItalicMixed)) {
      lf.lfItalic = (style & kFontStyleItalic) ? 1 : 0;
      parts |= 4;
    }
  }
  if ((bits & kChangeUnderline) && !(style & kStyleUnderlineMixed)) {
    lf.lfUnderline = (style & kFontStyleUnderline) ? 1 : 0;
    parts |= 4;
  }
  if ((bits & kChangeStrikeOut) && !(style & kStyleStrikeOutMixed)) {
    lf.lfStrikeOut = (style & kFontStyleStrikeOut) ? 1 : 0;
    parts |= 4;
  }
  if (bits & kChangeCharSet) {
    // The character set travels in bits 16 to 23 of the style word: 0x00020000 gives 2.
    lf.lfCharSet = BYTE((style >> 16) & 0xFF);
    parts |= 8;
  }
  if (bits & kChangeFontName) {
    const char16_t* name = v.GetFontName();
    if (name && name != CellUndecidedFontName()) {
      // The whole array is cleared first, so the tail of a longer former name cannot remain behind
      // a shorter new one.
      std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), WCHAR(0));
      for (int i = 0; i < kFaceNameLimit && name[i]; ++i) lf.lfFaceName[i] = WCHAR(name[i]);
      parts |= 1;
    }
  }
  if (parts) cell->ApplyFont(lf, parts);
}

}  // namespace

// Handles three states: a live dialog window is shown and sent the new format, a dialog object
// without a window gets one created, and with no object both are made.
int PWGridCtl::ShowCellFormatDialog() {
  CWaitCursor wait;
  // 1.
  PWWinValueCell value;
  GetSelectionFormat(&value);
  // 2.
  if (m_formatDlg && m_formatDlg->IsWindow()) {
    m_formatDlg->ShowWindow(true);
    m_formatDlg->SetFocus();
    // The message carries the address of a local value, which holds only until this send returns.
    m_formatDlg->SendMessage(kGridMsgGetSelectionFormat, WPARAM(&value), 0);
  } else {
    // 3.
    if (!m_formatDlg) {
      const std::u16string title =
          pwresources::LoadStringResource(kCellFormatTitle).value_or(QString()).toStdU16String();
      m_formatDlg = new CDlgCellProps(value, title, this);
      int col = 0;
      int32_t row = 0;
      int endCol = 0;
      int32_t endRow = 0;
      // Bit 2 marks a first block that starts in column 0 or row 0 but whose first column is not
      // selected down to the last row. In a sheet of 100 rows, the single cell 0,0 sets it, while
      // column 2 selected from row 0 to 99 does not.
      uint32_t flags = m_formatDlg->GetSelectionFlags();
      if (EnumFirstBlock(&col, &row, &endCol, &endRow) == UG_SUCCESS && (col == 0 || row == 0) &&
          m_GI && !IsCellSelected(col, m_GI->m_numberRows - 1))
        flags |= 2;
      m_formatDlg->SetSelectionFlags(flags);
    }
    if (!m_formatDlg->Create(m_hWnd)) {
      // The next call tries again.
      delete m_formatDlg;
      // The pointer must be cleared with the delete, because the other methods here test it before
      // they use the dialog.
      m_formatDlg = nullptr;
      return 0;
    }
    m_formatDlg->ShowWindow(true);
    m_formatDlg->SetFocus();
    m_formatDlg->SendMessage(WM_ACTIVATE, WPARAM(2), 0);
  }
  // 4.
  m_formatDlgWasVisible = 1;
  m_formatDlgHiddenWithSheet = 0;
  return 0;
}

void PWGridCtl::ShowFormatDialog(BOOL show) {
  if (!m_formatDlg || !m_formatDlg->IsWindow()) return;
  // Only a dialog that went with the sheet comes back with it: one the person closed, or a sheet
  // shown again without having been hidden, leaves it closed.
  if (!show) {
    // The visibility is read on the first hide only. A second hide in a row would find the window
    // already hidden and record 0, and the dialog would not come back with the sheet.
    if (!m_formatDlgHiddenWithSheet) m_formatDlgWasVisible = m_formatDlg->IsVisible() ? 1 : 0;
    m_formatDlgHiddenWithSheet = 1;
    m_formatDlg->ShowWindow(false);
  } else {
    if (m_formatDlgHiddenWithSheet && m_formatDlgWasVisible) m_formatDlg->ShowWindow(true);
    m_formatDlgHiddenWithSheet = 0;
  }
}

// The sender passes the address of the value to fill in wParam. The answer is 1 when it was filled
// and 0 for a null address.
LRESULT PWGridCtl::OnGetSelectionFormatMessage(WPARAM wParam) {
  auto* value = reinterpret_cast<PWCellValue*>(wParam);
  if (!value) return 0;
  CWaitCursor wait;
  GetSelectionFormat(value);
  return 1;
}

int PWGridCtl::GetSelectionFormat(PWCellValue* value) {
  if (!value) return 1;
  // 1.
  value->Reset();
  SIZE extent{0, 0};
  GetDataExtent(&extent, FALSE, -1);
  // 2.
  bool cellSelected = false;
  int firstCol = -1;
  if (extent.cx > 0 && extent.cy > 0 && m_GI) {
    uint32_t selection = 0;
    bool first = true;
    int col = 0;
    int32_t row = 0;
    for (int r = EnumFirstSelected(&col, &row); r == UG_SUCCESS; r = EnumNextSelected(&col, &row)) {
      // The first selected cell counts even when it lies outside the data. With three columns of
      // data and a selection in column 7, no cell is merged, but column 7 still supplies the
      // default colours below.
      if (!cellSelected) {
        cellSelected = true;
        firstCol = col;
        selection |= 1;
      }
      if (col >= extent.cx || row >= extent.cy) continue;
      // Cells that are not stored take no part, so blank places in the selection do not disturb
      // the common format.
      if (!IsCellStored(m_currentSheet, col, row)) continue;
      PWWinCell* cell = GetGridCell(col, row);
      if (!cell) continue;
      // A cell without a font of its own shows its column's or sheet's: that is what merges.
      PWWinValueCell shown;
      shown.Assign(*cell);
      shown.SetFontName(cell->GetFontName());
      shown.SetFontSize(cell->GetFontSize());
      shown.SetFontStyle(cell->GetFontStyle());
      // The first cell is taken whole as the base, and each later one is merged into it.
      if (first) {
        value->Assign(shown);
        first = false;
      } else {
        value->MergeAdd(shown);
      }
    }
    if (m_formatDlg) m_formatDlg->SetSelectionFlags(selection);
  }
  // 3.
  if (cellSelected) {
    PWWinCell* def = nullptr;
    // The column's default cell fills in only the colours that the merged cells left unset.
    if (GetColumnDefaultCell(m_currentSheet, firstCol, &def) == UG_SUCCESS && def) {
      if (!(value->GetFlags() & kCellInfoTextColor))
        value->SetTextColor(ColorRefToCellColor(def->CUGCell::GetTextColor()));
      if (!(value->GetFlags() & kCellInfoBackColor))
        value->SetBackColor(ColorRefToCellColor(def->CUGCell::GetBackColor()));
    }
  }
  // 4. The style flags the cells gave are kept.
  const LOGFONTW sheetFont = m_GI && m_GI->m_defFont ? LogFontOfHandle(m_GI->m_defFont) : m_fontLog;
  const char16_t* name = value->GetFontName();
  // The sheet's font name is used only when the flag is missing and the name is empty as well.
  if (!(value->GetFlags() & kCellInfoFontName) && (!name || !name[0])) {
    std::u16string face;
    // The bound matters when the face name fills the array without a closing zero.
    for (size_t i = 0; i < LF_FACESIZE && sheetFont.lfFaceName[i]; ++i)
      face.push_back(char16_t(sheetFont.lfFaceName[i]));
    value->SetFontName(face.c_str());
  }
  if (!(value->GetFlags() & kCellInfoFontSize)) value->SetFontSize(int16_t(sheetFont.lfHeight));
  // 5.
  if (value->GetColumn() == 0) value->SetColumn(1);
  if (value->GetRow() == 0) value->SetRow(1);
  return 1;
}

// Writes the changed attributes to the selected cells. Flags of 0 mean the bits the dialog has
// gathered, or no bits without a dialog; other flags replace the dialog's bits.
int PWGridCtl::ApplySelectionFormat(const PWCellValue& value, uint32_t flags) {
  // The format window that asked for this keeps its own changes until it loads again.
  const BYTE wasApplying = m_applyingFormat;
  m_applyingFormat = 1;
  // The destructor puts the former flag back on each return, including the early one below.
  // NotifyCurrentCellFormat reads the flag and sends the dialog nothing while it is set. Restoring
  // the old value, not 0, keeps an outer call's setting.
  struct Restore {
    BYTE* flag;
    BYTE was;
    ~Restore() { *flag = was; }
  } restore{&m_applyingFormat, wasApplying};
  if (!m_GI) return 1;
  // 1.
  PWCellValue format(value);
  // The format is a copy without text, so the caller's value stays as it was.
  format.SetText(nullptr);
  SIZE extent{0, 0};
  GetDataExtent(&extent, TRUE, -1);
  const int formerWrite = SetGridWriteFlag(1);
  // The record copies the cells' present values, so it has to come before the first change. The
  // font bar's value is the sum of the font name, character set and bold/italic bits, and only
  // that exact combination goes unrecorded.
  if (flags != kFontBarChange) RecordEdit(9, nullptr, 0, 0);
  uint32_t bits = m_formatDlg ? *m_formatDlg->GetChangeFlags() : 0;
  if (flags != 0) {
    bits = flags;
    if (m_formatDlg) m_formatDlg->SetChangeFlags(flags);
  }
  const bool kindChange = (bits & kChangeValueKind) && (format.GetFlags() & kCellInfoValueKind);
  // 2, 3.
  bool cellSelected = false;
  int lastCol = -1;
  bool wholeColumn = false;
  std::vector<int> wholeColumns;
  const int32_t lastRow = m_GI->m_numberRows - 1;
  int col = 0;
  int32_t row = 0;
  for (int r = EnumFirstSelected(&col, &row); r == UG_SUCCESS; r = EnumNextSelected(&col, &row)) {
    cellSelected = true;
    // Whether a column is selected to the last row is asked once per run of cells in it. The
    // search keeps a column met again in a later block from being listed twice.
    if (col != lastCol) {
      lastCol = col;
      wholeColumn = IsCellSelected(col, lastRow) != FALSE;
      if (wholeColumn && std::find(wholeColumns.begin(), wholeColumns.end(), col) == wholeColumns.end())
        wholeColumns.push_back(col);
    }
    if (col >= extent.cx || row >= extent.cy) continue;
    // In a whole column only stored cells are written, since its default cell is formatted below.
    // In a partly selected column, blank cells inside the data are formatted too.
    if (wholeColumn && !IsCellStored(m_currentSheet, col, row)) continue;
    if (PWWinCell* cell = GetGridCell(col, row)) ApplyChangedAttributes(cell, format, bits);
  }
  // 4. Cells typed later in a whole column take its default cell's format.
  for (int c : wholeColumns) {
    PWWinCell* def = nullptr;
    if (GetColumnDefaultCell(m_currentSheet, c, &def) == UG_SUCCESS && def)
      ApplyChangedAttributes(def, format, bits);
  }
  // 5.
  UpdateFormulaBar();
  // The former write flag is back in place before the data change is announced.
  SetGridWriteFlag(formerWrite);
  if (cellSelected) {
    NotifyDataChanged(GetSheetId(m_currentSheet), kindChange ? 1 : 0, -1, -1);
    RefreshGrid(FALSE);
  }
  return 1;
}

void PWGridCtl::DoEditCommand(int kind) {
  switch (kind) {
    case 0: OnGridCommand(kGridCmdCut); break;
    case 1: OnGridCommand(kGridCmdCopy); break;
    case 2: OnGridCommand(kGridCmdPaste); break;
    case 3:
      // The record must come before the clearing, because it copies the contents that are about to
      // go.
      RecordEdit(14, nullptr, 0, 0);
      ClearSelectedCells();
      break;
    default: break;
  }
}

void PWGridCtl::NotifyCurrentCellFormat() {
  // A sheet without its default font is not set up yet.
  if (!m_GI || !m_GI->m_defFont) return;
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  // Without a selection, or with an inverted rectangle, nobody is told anything.
  if (GetSelectionRect(&l, &t, &r, &b) != 0 || l > r || t > b) return;
  PWWinValueCell value;
  if (!GetSelectionFormat(&value)) return;
  // The cast to PWCellInfo comes before the change to a number, because the receiver gets a bare
  // address and the base part need not start where the whole object does. The address is good only
  // during the send.
  if (HWND owner = Owner())
    pwmessages::SendMessage(owner, PWM_DATA_SHOWCELLFORMAT, 0, LPARAM(static_cast<PWCellInfo*>(&value)));
  if (m_formatDlg && m_formatDlg->IsWindow() && !m_applyingFormat)
    m_formatDlg->SendMessage(kGridMsgGetSelectionFormat, WPARAM(&value), 0);
}
