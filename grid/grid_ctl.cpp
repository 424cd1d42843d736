/*
 * Drives a multi-sheet grid control: window messages, sheets, rows and columns, cell lookup, used
 * extent, and shared fonts and pens. Window messages enter through PreTranslateMessage and
 * WindowProc, which sends them through one static message map to the object held in the window's
 * data word. Most operations act on m_GI, the current sheet's record in m_GIList, so code for
 * another sheet selects it first or swaps m_GI. News for the rest of the program goes as messages
 * to the owner window. OnSetup must make the fonts, cursors and part windows before it makes the
 * first sheet.
 */
#include "grid/grid_ctl.h"
#include "grid/pw_tab.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QString>
#include <QWidget>

#include "core/intl_data_mgr.h"
#include "core/pwmessages.h"
#include "grid/data_grid.h"
#include "grid/grid_ctl_data_grid.h"
#include "grid/grid_drop_target.h"
#include "grid/kit_multi_select.h"
#include "grid/palette_seam.h"
#include "grid/pw_cell_type.h"
#include "grid/kit_widgets.h"
#include "grid/pw_grid.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/clock/clock.h"
#include "platform/clipboard/clipboard.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/input/input.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "ui/dialogs/cell_props_dlg.h"
#include "platform/registry/registry.h"
#include "platform/resources/menu_resource.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/keys.h"
#include "platform/win32/metrics.h"

namespace {

constexpr UINT kWmSetRedraw = 0x000B;

// Set and read through SetGridWriteFlag and GetGridWriteFlag, and shared by all grids of the
// process.
int gGridWriteFlag = 0;
// Cached extent answers in a row, shared by every grid; the 22nd is recounted.
int gExtentCacheCount = 0;
constexpr int kExtentCacheLimit = 21;
// Zero means that drawing is on. LockRedraw takes one off for a lock and adds one for an unlock,
// so the depth is negative while locks are held. It is one count for all grids, not one for each.
int gRedrawLockDepth = 0;
// Pen ids run from 0 to 254, since AddGridPen marks the used ones in an array of this size.
constexpr int kMaxGridPens = 255;
constexpr uint32_t kFormatCopyMask = 0xFCFCBF84;

std::u16string& LabelText() {
  static std::u16string text;
  return text;
}

UINT gCellFormatClipboard = 0;

// The grid's accelerators: the edit commands of its message map.
const std::vector<GridAccelerator>& AcceleratorTable() {
  static const std::vector<GridAccelerator> table = {
      {'X', true, false, false, kGridCmdCut},
      {'C', true, false, false, kGridCmdCopy},
      {'V', true, false, false, kGridCmdPaste},
      {UINT(VK_ESCAPE), false, false, false, kGridCmdEscape},
  };
  return table;
}

// A cursor of ours: its resource number behind a registry id.
struct GridCursor {
  // The handle given out stands for this small heap object, so two loads of one resource give two
  // handles, and each needs its own DestroyGridCursor.
  int resource;
};

// The kit asks the current sheet; a call on another sheet stands it in for the call.
class SheetScope {
 public:
  // Puts gi in as the current sheet until the scope ends, on early returns too. Scopes have to
  // nest, because each puts back the sheet it found. Copying is deleted, since a copy would
  // restore the sheet a second time.
  SheetScope(CUGCtrl* ctrl, CUGGridInfo* gi) : ctrl_(ctrl), saved_(ctrl->m_GI) { ctrl->m_GI = gi; }
  ~SheetScope() { ctrl_->m_GI = saved_; }
  SheetScope(const SheetScope&) = delete;
  SheetScope& operator=(const SheetScope&) = delete;

 private:
  CUGCtrl* ctrl_;
  CUGGridInfo* saved_;
};

// A cell's format without its text and value (the property flags masked while copying); the
// border pens are taken as counted shares, never as the other cell's handles.
void CopyCellFormat(const PWWinCell& from, PWWinCell* to) {
  constexpr uint32_t kBorderFlags = UGCELL_BORDERSTYLE_SET | UGCELL_BORDER_SET;
  CUGCell format;
  from.CopyInfoTo(&format);
  // The border flags are masked out together with the text and value, so that TakeKitProperties
  // does not carry the other cell's pens over. The borders are then set one by one below, through
  // calls that count the share.
  format.SetPropertyFlags(format.GetPropertyFlags() & kFormatCopyMask & ~kBorderFlags);
  // The cell keeps the cell type its store gave it, which a format does not carry.
  const bool typed = to->IsPropertySet(UGCELL_CELLTYPE_SET);
  const int cellType = to->GetCellType();
  to->TakeKitProperties(format);
  if (typed && !to->IsPropertySet(UGCELL_CELLTYPE_SET)) to->SetCellType(cellType);
  if (!(from.GetPropertyFlags() & kBorderFlags)) return;
  const int32_t borders = from.GetBorders();
  to->SetBorders(borders);
  // Each word has one of its top four bits clear, which picks the side, and the border styles in
  // the low 28 bits. Borders of 0x00000005 give 0xE0000005 for the first side. GetBorderColor and
  // SetBorderColor get the same word, so a colour lands on the side it came from.
  for (uint32_t side : {0xE0000000u, 0xD0000000u, 0xB0000000u, 0x70000000u}) {
    const int32_t word = int32_t(side | (uint32_t(borders) & 0x0FFFFFFFu));
    CellColor color;
    from.GetBorderColor(color, word);
    to->SetBorderColor(color, word);
  }
}

// A string missing from the resources gives an empty text, so callers need no failure path.
std::u16string LoadText(int id) {
  return pwresources::LoadStringResource(id).value_or(QString()).toStdU16String();
}

}  // namespace

HCURSOR LoadGridCursor(int resource) {
  return HCURSOR(pwregistry::Register(pwregistry::Kind::Cursor, new GridCursor{resource}));
}

int GridCursorResource(HCURSOR cursor) {
  if (!cursor) return 0;
  const auto* c = pwregistry::LookupAs<GridCursor>(cursor, pwregistry::Kind::Cursor);
  return c ? c->resource : 0;
}

// The object is looked up before its handle is unregistered, since afterwards the handle no longer
// leads to it. The caller's variable is set to 0, so a second call on it does nothing.
void DestroyGridCursor(HCURSOR& cursor) {
  if (!cursor) return;
  auto* c = pwregistry::LookupAs<GridCursor>(cursor, pwregistry::Kind::Cursor);
  pwregistry::Unregister(cursor);
  delete c;
  cursor = 0;
}

int GetGridWriteFlag() { return gGridWriteFlag; }

// Returns the value it replaces, so that a caller can set the flag for a while and put the old one
// back.
int SetGridWriteFlag(int value) {
  const int previous = gGridWriteFlag;
  gGridWriteFlag = value;
  return previous;
}

const std::u16string& PWGridCtl::GetLabelText() { return LabelText(); }

// ---- construction and destruction

PWGridCtl::PWGridCtl(PWDataMgr* dataMgr) : m_dataMgr(dataMgr) {
  m_defaultTextColor.rest[3] = -1;
  m_cellType = std::make_unique<CPWCellType>(this);
  m_cellTypeIndex = AddCellType(m_cellType.get());
  if (m_cellTypeIndex < 0) m_cellTypeIndex = 0;
  m_accel = &AcceleratorTable();
  if (!gCellFormatClipboard)
    gCellFormatClipboard = pwclipboard::RegisterClipboardFormat(QStringLiteral("Plotwell Grid Cell Format"));
  m_dataGrid = std::make_unique<PWGridCtlDataGrid>(this);
  m_dropTarget = std::make_unique<CPWDropTarget>(this);
}

PWGridCtl::~PWGridCtl() {
  // The control owns the values left in m_moveValues and the format dialog, so both are freed
  // here. Deleting a null dialog does nothing.
  for (PWWinValueCell* v : m_moveValues) delete v;
  m_moveValues.clear();
  delete m_formatDlg;
  m_formatDlg = nullptr;
  // The part windows go before the control's own, while the control is whole.
  DestroyKitWindows();
  // These parts were destroyed with the kit windows just above. Their pointers are cleared before
  // DestroyWindow, because its destroy handling runs code of this object that tests them, such as
  // RegisterDropTarget.
  m_grid = nullptr;
  m_topHdg = nullptr;
  m_sideHdg = nullptr;
  m_cornerBtn = nullptr;
  m_tab = nullptr;
  m_edit = nullptr;
  // The window goes first, so that its destroy handling still finds the control whole.
  if (m_hWnd && pwmessages::IsWindow(m_hWnd)) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  for (PenEntry& e : m_gridPens) DeleteObject(e.pen);
  m_gridPens.clear();
  for (CUGGridInfo* gi : m_GIList) {
    // Column cells give their fonts back while their sheet is still listed.
    for (CUGColInfo& c : gi->m_colInfo) c.colDefault.reset();
  }
  // The sheets are deleted in a second pass, after every sheet's column cells have let go of their
  // fonts, and m_GI is cleared once nothing is left for it to point to.
  for (CUGGridInfo* gi : m_GIList) delete gi;
  m_GIList.clear();
  m_GI = nullptr;
  m_numberSheets = 0;
  DestroyGridCursor(m_cellCursor);
  DestroyGridCursor(m_colSizeCursor);
  DestroyGridCursor(m_rowSizeCursor);
  DestroyGridCursor(m_dragMoveCursor);
  DestroyGridCursor(m_dragCopyCursor);
  if (m_palette) DeleteObject(m_palette);
  if (m_font) pwfonts::DeleteFont(m_font);
}

// A control whose window was destroyed is a window no more; one that never had a window is the
// headless model, whose cells keep their shares counted.
BOOL PWGridCtl::IsGridWindow() { return m_windowDestroyed ? FALSE : TRUE; }

BOOL PWGridCtl::HasLiveWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd) ? TRUE : FALSE; }

PWDataGrid* PWGridCtl::GetDataGrid() { return m_dataGrid.get(); }

// The window that the grid's notices go to. It is 0 for a grid without a live window, so callers
// test it and then skip the notice or take their default answer.
HWND PWGridCtl::Owner() const {
  return m_hWnd && pwmessages::IsWindow(m_hWnd) ? pwmessages::GetParent(m_hWnd) : 0;
}

// ---- the window and its message map

BOOL PWGridCtl::CreateGridWindow(DWORD style, const RECT& rect, HWND parent, UINT id) {
  return CreateGrid(style, rect, parent, id);
}

const pwmessages::MessageMap& PWGridCtl::GetMessageMap() {
  // The handlers reach the control through the window's data word.
  static const pwmessages::MessageMap map = [] {
    // The map is built once and serves all grids, so its handlers cannot hold a particular
    // control. They find it by the window handle, and a window whose data word is still empty gets
    // the answer 0.
    pwmessages::MessageMap m;
    auto self = [](HWND hwnd) {
      return reinterpret_cast<PWGridCtl*>(pwmessages::GetWindowUserData(hwnd));
    };
    m.On(WM_DESTROY, [self](HWND h, UINT, WPARAM w, LPARAM l) -> LRESULT {
      PWGridCtl* grid = self(h);
      return grid ? grid->OnDestroyMessage(w, l) : 0;
    });
    m.On(kGridMsgEditChanged, [self](HWND h, UINT, WPARAM w, LPARAM l) -> LRESULT {
      PWGridCtl* grid = self(h);
      return grid ? grid->OnEditChangedMessage(w, l) : 0;
    });
    m.On(WM_SIZE, [self](HWND h, UINT, WPARAM w, LPARAM l) -> LRESULT {
      PWGridCtl* grid = self(h);
      // The width and height sit in the low and high 16 bits of lParam: 0x00C80140 means 320 wide
      // and 200 high.
      return grid ? grid->OnSizeMessage(UINT(w), int(int16_t(l & 0xFFFF)), int(int16_t((l >> 16) & 0xFFFF))) : 0;
    });
    m.On(WM_VSCROLL, [self](HWND h, UINT, WPARAM w, LPARAM) -> LRESULT {
      PWGridCtl* grid = self(h);
      return grid ? grid->OnVScroll(UINT(w & 0xFFFF)) : 0;
    });
    m.On(WM_HSCROLL, [self](HWND h, UINT, WPARAM w, LPARAM) -> LRESULT {
      PWGridCtl* grid = self(h);
      return grid ? grid->OnHScroll(UINT(w & 0xFFFF)) : 0;
    });
    m.On(kGridMsgMoveCurrentCell, [self](HWND h, UINT, WPARAM w, LPARAM l) -> LRESULT {
      PWGridCtl* grid = self(h);
      return grid ? grid->OnMoveCurrentCellMessage(w, l) : 0;
    });
    m.On(kGridMsgGetSelectionFormat, [self](HWND h, UINT, WPARAM w, LPARAM) -> LRESULT {
      PWGridCtl* grid = self(h);
      return grid ? grid->OnGetSelectionFormatMessage(w) : 0;
    });
    m.On(kGridMsgLinkWorkbookRange, [self](HWND h, UINT, WPARAM w, LPARAM l) -> LRESULT {
      PWGridCtl* grid = self(h);
      return grid ? grid->LinkWorkbookRange(reinterpret_cast<RECT*>(w), reinterpret_cast<LinkAreaRequest*>(l)) : 0;
    });
    m.On(kGridMsgApplyRichTextFormat, [self](HWND h, UINT, WPARAM w, LPARAM l) -> LRESULT {
      PWGridCtl* grid = self(h);
      return grid ? grid->ApplyRichTextFormat(w, l) : 0;
    });
    m.On(kGridMsgSetColumnTextColor, [self](HWND h, UINT, WPARAM w, LPARAM l) -> LRESULT {
      PWGridCtl* grid = self(h);
      return grid ? grid->SetColumnTextColor(w, l) : 0;
    });
    m.On(kGridMsgPalette, [self](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
      PWGridCtl* grid = self(h);
      return grid ? grid->OnPaletteMessage() : 0;
    });
    m.On(WM_COMMAND, [self](HWND h, UINT, WPARAM w, LPARAM) -> LRESULT {
      PWGridCtl* grid = self(h);
      if (grid) grid->OnGridCommand(UINT(w & 0xFFFF));
      return 0;
    });
    return m;
  }();
  return map;
}

// Messages pass three stages: composition goes to the open edit window, then the message map gets
// its turn, and what the map does not take goes to the kit's own procedure.
LRESULT PWGridCtl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Composition goes to the current edit window.
  if ((message == WM_IME_STARTCOMPOSITION || message == WM_IME_COMPOSITION) && m_editCtrl &&
      pwmessages::IsWindow(m_editCtrl)) {
    pwmessages::SendMessage(m_editCtrl, message, wParam, lParam);
    return 0;
  }
  // The data word is filled on the first message that finds it empty, and before Dispatch, because
  // the handlers of the map reach the control only through it.
  if (m_hWnd && pwmessages::GetWindowUserData(m_hWnd) == 0)
    pwmessages::SetWindowUserData(m_hWnd, reinterpret_cast<uintptr_t>(this));
  LRESULT result = 0;
  if (m_hWnd && GetMessageMap().Dispatch(m_hWnd, message, wParam, lParam, &result)) return result;
  return CUGCtrl::WindowProc(message, wParam, lParam);
}

// m_windowDestroyed is set first, so that IsGridWindow already answers FALSE during the rest of
// the teardown. The palette handle is zeroed after the delete, or the destructor would delete it
// again. The kit's procedure runs last, after the drop target is revoked.
LRESULT PWGridCtl::OnDestroyMessage(WPARAM wParam, LPARAM lParam) {
  m_windowDestroyed = true;
  if (m_palette) {
    DeleteObject(m_palette);
    m_palette = 0;
  }
  RegisterDropTarget(FALSE);
  return CUGCtrl::WindowProc(WM_DESTROY, wParam, lParam);
}

// Sees messages before they are dispatched, and TRUE means the message is used up. It turns
// accelerator keys into WM_COMMAND, passes the cell pane notice on to the owner, and takes over
// two kinds of left press in the cell area: one on the selection, and one on a label cell of a
// scrolled sheet.
BOOL PWGridCtl::PreTranslateMessage(MSG* msg) {
  if (!msg) return FALSE;
  // 2.
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
    if (msg->message != WM_KEYDOWN || !m_accel || !m_hWnd) return FALSE;
    // A key of the cell area also carries the modifiers of its own event.
    const UINT flags = m_grid && msg->hwnd == m_grid->GetSafeHwnd() ? m_grid->KeyFlags() : 0;
    const bool ctrl = (pwinput::GetAsyncKeyState(VK_CONTROL) & 0x8000) || (flags & MK_CONTROL);
    const bool shift = (pwinput::GetAsyncKeyState(VK_SHIFT) & 0x8000) || (flags & MK_SHIFT);
    const bool alt = pwinput::GetAsyncKeyState(VK_MENU) & 0x8000;
    for (const GridAccelerator& a : *m_accel) {
      // The modifiers must match exactly, not just include the wanted ones: Ctrl+C is the copy
      // command, but Ctrl+Shift+C matches no entry and goes on as a normal key.
      if (a.key != UINT(msg->wParam) || a.ctrl != ctrl || a.shift != shift || a.alt != alt)
        continue;
      pwmessages::SendMessage(m_hWnd, WM_COMMAND, WPARAM(a.command), 0);
      return TRUE;
    }
    return FALSE;
  }
  // 3.
  if (msg->message == kGridMsgUpdateCellPane) {
    if (HWND owner = Owner())
      pwmessages::PostMessage(owner, kGridMsgUpdateCellPane, msg->wParam, msg->lParam);
  }
  // 4.
  if (msg->message != WM_LBUTTONDOWN || !m_grid || msg->hwnd != m_grid->GetSafeHwnd() || !m_GI)
    return FALSE;
  // Both coordinates are signed 16-bit halves. Without the cast to int16_t, a point just left of
  // the window, 0xFFFF, would read as 65535 instead of -1.
  const int x = int16_t(msg->lParam & 0xFFFF), y = int16_t((msg->lParam >> 16) & 0xFFFF);
  int col = 0;
  int32_t row = 0;
  if (GetCellFromPoint(x, y, &col, &row) != UG_SUCCESS) return FALSE;
  // 5. A press on the selection may start a drag; the kit sees it only when it proves a click.
  if (row >= FirstDataRow && col >= FirstDataColumn && !m_editInProgress && IsSelected(col, row)) {
    // The press is copied because msg belongs to the caller, while the drag works on the control's
    // own m_dragPress. The copy gets the current tick count as its time.
    m_dragPress = *msg;
    m_dragPress.time = pwclock::TickCount();
    m_replayClick = 0;
    BeginCellDrag(&m_dragPress);
    return TRUE;
  }
  // 6.
  if (row >= FirstDataRow && col >= FirstDataColumn) return FALSE;
  // 7, 8.
  const bool labelColumn = col == 0 && m_GI->m_leftCol > m_GI->m_numLockCols;
  const bool labelRow = !labelColumn && col != 0 && row == 0 && m_GI->m_topRow > m_GI->m_numLockRows;
  if (!labelColumn && !labelRow) return FALSE;
  // GotoCell on a label cell can scroll the sheet back to its start, so the scroll position is
  // read first and set again afterwards. Redraw is locked in between to keep the jump off the
  // screen. The pending flag lets OnMouseMove scroll to the start later, if the press turns into a
  // drag into the cells.
  const int left = m_GI->m_leftCol;
  const int32_t top = m_GI->m_topRow;
  SetMultiSelectMode(0);
  LockRedraw(FALSE, FALSE);
  GotoCell(col, row);
  SetMultiSelectMode(1);
  if (labelColumn) SetLeftCol(left);
  else SetTopRow(top);
  LockRedraw(TRUE, FALSE);
  Moved();
  m_headingClickPending = 1;
  return TRUE;
}

// Starts from the stock GUI font. Width 0 lets the system choose the width that suits the height,
// and the character set is the one a device context really reports for the font. The old font goes
// back into the context before its release, since a context must not be released with a borrowed
// object selected.
LOGFONTW PWGridCtl::GuiLogFont() {
  LOGFONTW lf{};
  GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfWidth = 0;
  if (m_hWnd) {
    if (HDC dc = pwmessages::GetDC(m_hWnd)) {
      const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      TEXTMETRICW tm{};
      if (GetTextMetricsW(dc, &tm)) lf.lfCharSet = tm.tmCharSet;
      SelectObject(dc, old);
      pwmessages::ReleaseDC(m_hWnd, dc);
    }
  }
  return lf;
}

// The new font is made first, then every sheet that named the old one is pointed at it, and only
// then is the old one deleted. Deleting earlier would leave sheets naming a dead handle for a
// while. A sheet with a different default font keeps it.
void PWGridCtl::RemakeFont(const LOGFONTW& lf) {
  const HFONT old = m_font;
  m_fontLog = lf;
  m_font = pwfonts::CreateFontIndirectW(&m_fontLog);
  // The sheets name the control's font object, which stays the same object when remade.
  for (CUGGridInfo* gi : m_GIList)
    if (gi->m_defFont == old) gi->m_defFont = m_font;
  if (old) pwfonts::DeleteFont(old);
}

// The order matters: SetupSheets reads m_font and reaches the part windows, so the font, cursors,
// parts and menu come before it. The drop target comes after the parts, because it registers on
// the cell area's widget.
void PWGridCtl::OnSetup() {
  // 1.
  CUGCtrl::OnSetup();
  if (LabelText().empty()) LabelText() = LoadText(1732);
  // 2.
  RemakeFont(GuiLogFont());
  // 3.
  m_cellCursor = LoadGridCursor(kGridCursorCell);
  m_colSizeCursor = LoadGridCursor(kGridCursorColSize);
  m_rowSizeCursor = LoadGridCursor(kGridCursorRowSize);
  m_dragMoveCursor = LoadGridCursor(kGridCursorDragMove);
  m_dragCopyCursor = LoadGridCursor(kGridCursorDragCopy);
  // 4-6. A part that cannot be made leaves the kit's own in place and its field nil.
  if (m_hWnd) {
    // Makes one part window. The part gets its control and sheet before CreateWnd, so that
    // messages sent during creation already find them. On failure the part is deleted and null
    // comes back, so the matching SetNew call is skipped.
    auto make = [this](auto* part, UINT id, HWND parent) {
      part->m_ctrl = this;
      part->m_GI = m_GI;
      if (!part->CreateWnd(PartStyle(), RECT{0, 0, 0, 0}, parent, id)) {
        delete part;
        return decltype(part)(nullptr);
      }
      return part;
    };
    if ((m_grid = make(new PWGrid(this), 1, m_hWnd))) SetNewGridClass(m_grid);
    if ((m_topHdg = make(new CPWTopHdng, 2, m_hWnd))) SetNewTopHeadingClass(m_topHdg);
    if ((m_sideHdg = make(new CPWSideHdng, 3, m_hWnd))) SetNewSideHeadingClass(m_sideHdg);
    if ((m_cornerBtn = make(new CPWCBHdng, 4, m_hWnd))) SetNewCornerButtonClass(m_cornerBtn);
    if ((m_tab = make(new CPWTab(this), 5, m_hWnd))) SetNewTabClass(m_tab);
    // The editor lies in the cell area, over the cell it edits.
    if (m_CUGGrid && (m_edit = make(new PWCellEdit(this), 6, m_CUGGrid->GetSafeHwnd()))) {
      m_edit->Hide();
      SetNewEditClass(m_edit);
    }
  }
  // 7. The context menu as the kit's menu data: separators have no id, submenu items name their
  // submenu.
  delete m_menu;
  m_menu = new CUGMenu;
  if (const auto items = pwresources::LoadMenuResource(kGridMenuResource);
      items && !items->empty() && items->front().kind == pwresources::MenuResourceItem::Popup) {
    for (const auto& item : items->front().children) {
      if (item.kind == pwresources::MenuResourceItem::Popup) {
        for (const auto& sub : item.children) {
          // A submenu is flattened: each of its items is added to the one list, and the name of
          // its parent item is then written into the entry just added.
          m_menu->AddMenuItem(sub.id, sub.text.toStdU16String());
          m_menu->m_items.back().popup = item.text.toStdU16String();
        }
      } else if (item.kind == pwresources::MenuResourceItem::Separator) {
        m_menu->AddMenuItem(0, std::u16string(), kGridMenuSeparator);
      } else {
        m_menu->AddMenuItem(item.id, item.text.toStdU16String());
      }
    }
  }
  // 8.
  SetArrowCursor(m_cellCursor);
  SetWEResizeCursor(m_colSizeCursor);
  SetNSResizeCursor(m_rowSizeCursor);
  // The scroll bars, which take the font, are widgets still to come.
  // 9.
  SetupSheets();
  // 10.
  RegisterDropTarget(TRUE);
  SelectSheet(0, TRUE);
  ClearSelection();
  SetBallisticMode(1);
  SetBallisticDelay(100);
  // Posted, not sent, so the palette is asked for from the message queue after this setup has
  // returned.
  if (m_hWnd) pwmessages::PostMessage(m_hWnd, kGridMsgPalette, 0, 0);
  m_ready = 1;
}

void PWGridCtl::SetupSheets() {
  // The kit's setup may have left a single sheet of its own plain type. It is thrown away and the
  // counters go back to their empty state, so that NewSheet below makes sheet 0 with this
  // control's own sheet type.
  if (m_GIList.size() == 1 && !dynamic_cast<CPWGridInfo*>(m_GIList[0])) {
    delete m_GIList[0];
    m_GIList.clear();
    m_numberSheets = 0;
    m_currentSheet = -1;
    m_GI = nullptr;
    m_tabLabels.clear();
  }
  NewSheet();
  m_ready = 1;
}

// ---- focus, clicks, moves and the formula bar

void PWGridCtl::RedrawCurrentCellFrame(bool widen) {
  if (!m_GI || !m_hWnd) return;
  RECT r{};
  if (GetCellRect(m_GI->m_currentCol, m_GI->m_currentRow, &r) != UG_SUCCESS) return;
  // The rectangle is widened by one pixel a side to take in the frame, then moved from cell area
  // to window coordinates. With a side heading 40 wide, a cell from 100 to 168 is redrawn from 139
  // to 209.
  if (widen) r = RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
  // The kit's cell area lies right of the side heading and below the top heading.
  r.left += m_GI->m_sideHdgWidth;
  r.right += m_GI->m_sideHdgWidth;
  r.top += m_GI->m_topHdgHeight;
  r.bottom += m_GI->m_topHdgHeight;
  pwmessages::InvalidateRect(m_hWnd, &r, true);
}

void PWGridCtl::OnSetFocus(int section) {
  m_lostFocus = 0;
  NotifyCurrentCellFormat();
  CUGCtrl::OnSetFocus(section);
  RedrawCurrentCellFrame(true);
}

void PWGridCtl::OnKillFocus(int section) {
  // A tab's name edit ends, kept, when the focus goes elsewhere than into that edit.
  if (m_tab && m_tab->IsRenaming()) {
    // Focus moving into the rename edit itself must not end the rename, or a name could never be
    // typed. With no focus widget at all the rename ends too.
    QWidget* now = QApplication::focusWidget();
    if (!now || now != static_cast<QWidget*>(m_tab->GetRenameEdit())) m_tab->EndRename(TRUE);
  }
  CUGCtrl::OnKillFocus(section);
  m_lostFocus = 1;
  RedrawCurrentCellFrame(false);
}

void PWGridCtl::OnCellChange(int oldCol, int newCol, int32_t oldRow, int32_t newRow) {
  (void)oldCol, (void)oldRow;
  // 1.
  if (newCol < 0 || newRow < 0) return;
  UpdateFormulaBar();
}

// Shows the current cell's text to the owner, or an empty text when nothing is stored there.
// IsCellStored is asked first, because it only looks, while GetGridCell can enlarge the sheet.
void PWGridCtl::UpdateFormulaBar() {
  // 2.
  POINT pos{};
  GetCurrentCell(&pos, -1);
  // GetCurrentCell counts from 1, so that 0 can mean no cell. Here the position goes back to the
  // 0-based indexes of the cell calls.
  const int col = int(pos.x) - 1;
  const int32_t row = int32_t(pos.y) - 1;
  if (IsCellStored(m_currentSheet, col, row)) {
    ShowCellInFormulaBar(GetGridCell(col, row), nullptr);
  } else if (HWND owner = Owner()) {
    static const char16_t kEmpty[] = u"";
    pwmessages::SendMessage(owner, kGridMsgShowEntryText, WPARAM(kEmpty), 0);
  }
  // 4.
  NotifyCurrentCellFormat();
  GetCurrentCell(&pos, -1);
  if (HWND owner = Owner()) pwmessages::PostMessage(owner, kGridMsgUpdateCellPane, 0, 0);
}

// Formats with at least 12 decimals and then strips the zeros that carry nothing, so the bar shows
// the value itself and not the cell's rounding. With a point as separator, 12.500000000000 becomes
// 12.5.
std::u16string PWGridCtl::FormulaBarNumberText(double value, int decimals, int32_t locale) {
  InternationalDataMgr* intl = GetIntlDataMgr();
  const LocaleSettings* settings = intl->LoadLocaleSettings(false, locale);
  char16_t buffer[256] = {};
  intl->FormatNumber(value, 6, uint16_t(std::max(12, decimals)), buffer, 256);
  std::u16string text(buffer);
  const std::u16string separator =
      settings && settings->decimalSep[0] ? std::u16string(settings->decimalSep) : u".";
  // Only a text with a decimal separator has zeros that are decimals.
  if (text.find(separator) != std::u16string::npos) {
    while (!text.empty() && text.back() == u'0') text.pop_back();
    // When all decimals were zeros the separator is left at the end and goes too: 3.000 becomes 3.
    // and then 3. A text without a separator never gets here, so 100 keeps its zeros.
    if (text.size() >= separator.size() &&
        text.compare(text.size() - separator.size(), separator.size(), separator) == 0)
      text.resize(text.size() - separator.size());
  }
  return text;
}

// A text handed in is shown as it stands, which is how typing in the cell editor reaches the bar.
// With a null text the shown text comes from the cell's value.
void PWGridCtl::ShowCellInFormulaBar(PWWinCell* cell, const char16_t* text) {
  if (!cell) return;
  std::u16string shown;
  if (text) {
    shown = text;
  } else {
    switch (cell->CUGCell::GetDataType()) {
      case UGCELLDATA_STRING:
      case UGCELLDATA_TIME:
        shown = cell->CUGCell::GetText();
        break;
      case UGCELLDATA_NUMBER:
      case UGCELLDATA_BOOL:
      case UGCELLDATA_CURRENCY: {
        const int decimals =
            cell->IsPropertySet(UGCELL_NUMBERDEC_SET) ? cell->GetNumberDecimals() : 0;
        const int32_t locale = cell->IsPropertySet(kWinCellLocale)
                                   ? cell->GetLocale()
                                   : int32_t(pwlocale::GetUserDefaultLCID());
        shown = FormulaBarNumberText(cell->GetNumber(), decimals, locale);
        break;
      }
      default:
        // Cells of other data types send nothing, so the owner's bar is left as it was.
        return;
    }
  }
  // A cell without a font of its own is shown in the sheet's default font. If neither gives a
  // readable font, the owner gets 0 in place of the font record.
  HFONT font = cell->IsPropertySet(UGCELL_FONT_SET) ? cell->CUGCell::GetFont() : 0;
  if (!font && m_GI) font = m_GI->m_defFont;
  LOGFONTW lf{};
  const bool haveFont = font && pwfonts::GetFontLogFont(font, &lf);
  // Sent and not posted, because the text and the font record are locals that are gone once this
  // method returns.
  if (HWND owner = Owner())
    pwmessages::SendMessage(owner, kGridMsgShowEntryText, WPARAM(shown.c_str()),
                            haveFont ? LPARAM(&lf) : 0);
}

LRESULT PWGridCtl::OnEditChangedMessage(WPARAM wParam, LPARAM lParam) {
  const HWND edit = HWND(wParam);
  // The notice may have been posted by OnEditVerify, and the edit window can be gone by the time
  // it arrives, so the handle is checked before its text is read.
  if (!edit || !pwmessages::IsWindow(edit)) return 1;
  const std::u16string text = pwmessages::GetWindowText(edit).toStdU16String();
  // The position is packed as OnEditVerify and SendEditTextChanged pack it, column in the high 16
  // bits and row in the low: 0x00030005 is column 3, row 5.
  const int col = int(uint32_t(lParam) >> 16);
  const int32_t row = int32_t(uint16_t(lParam));
  ShowCellInFormulaBar(GetGridCell(col, row), text.c_str());
  return 1;
}

void PWGridCtl::OnLClicked(int, int32_t, int updn, RECT*, POINT*, int) {
  if (updn == 0) NotifyCurrentCellFormat();
}

// Over the selection the pointer becomes the plain arrow, a hint that a press there can drag the
// cells. The flag remembers the change, so that the cell cursor is put back once, on leaving the
// selection.
void PWGridCtl::OnMouseMove(int col, int32_t row, POINT* point, UINT flags, BOOL) {
  // 1.
  if (IsSelected(col, row)) {
    m_arrowOverSelection = 1;
    SetArrowCursor(0);
    return;
  }
  // 2.
  if (m_arrowOverSelection) {
    SetArrowCursor(m_cellCursor);
    m_arrowOverSelection = 0;
  }
  // 3.
  if (!(flags & MK_LBUTTON) || !point || !m_GI) return;
  int c = 0;
  int32_t r = 0;
  if (GetCellFromPoint(point->x, point->y, &c, &r) != UG_SUCCESS || c <= 0 || r <= 0) return;
  // 4.
  if (m_GI->m_currentCol != 0 && m_GI->m_currentRow != 0) return;
  int firstCol = 0;
  int32_t firstRow = 0;
  if (m_GI->m_multiSelect) m_GI->m_multiSelect->EnumFirstSelected(&firstCol, &firstRow);
  // Completes a press on a label cell that PreTranslateMessage took. When the drag reaches the
  // cells, a sheet scrolled down or right goes back to its first data row or column, so the
  // selection can be seen from its start. The flag is then cleared, so this happens once for each
  // press.
  if (!m_headingClickPending) return;
  if (m_GI->m_topRow > 1 && firstRow == 0)
    SetTopRow(1);
  else if (m_GI->m_leftCol > 1 && firstCol == 0)
    SetLeftCol(1);
  m_headingClickPending = 0;
}

int PWGridCtl::OnEditStart(int, int32_t, HWND* edit) {
  // Hands the kit this control's own cell editor. If that was never made, the kit's edit window
  // stays in use.
  if (edit && m_edit && m_edit->GetSafeHwnd()) *edit = m_edit->GetSafeHwnd();
  return 1;
}

void PWGridCtl::OnDClicked(int, int32_t, RECT*, POINT*, BOOL) { StartEdit(); }

// Runs for each key of the editor before the key has taken effect. The notice is therefore posted,
// so that the text is read after this call has returned. Tab, Return, Escape, Up and Down send no
// notice, as they end or leave the edit and do not type. A null vcKey counts as a typing key.
int PWGridCtl::OnEditVerify(int col, int32_t row, HWND edit, UINT* vcKey) {
  const UINT key = vcKey ? *vcKey : 0;
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE && key != VK_DOWN && key != VK_UP &&
      m_hWnd) {
    const LPARAM l = LPARAM((uint32_t(col) << 16) | uint16_t(row));
    pwmessages::PostMessage(m_hWnd, kGridMsgEditChanged, WPARAM(edit), l);
  }
  return 1;
}

int PWGridCtl::OnEditContinue(int, int32_t, int*, int32_t*) { return 1; }

// The immediate form of the notice in OnEditVerify, for a text that has already changed: when it
// returns, the formula bar has been updated.
int PWGridCtl::SendEditTextChanged(int col, int32_t row, HWND edit) {
  if (m_hWnd) {
    const LPARAM l = LPARAM((uint32_t(col) << 16) | uint16_t(row));
    pwmessages::SendMessage(m_hWnd, kGridMsgEditChanged, WPARAM(edit), l);
  }
  return 1;
}

// ---- operations of the control

void PWGridCtl::RefreshAllCells() {
  if (!m_dataMgr) return;
  // Each cell shows its value again, as the user's locale and the cell's format say.
  m_dataMgr->ForEachCell(
      [](PWCellInfo* cell, void*) {
        // Cells without a value and text cells are passed over, since a locale changes nothing in
        // how they read.
        if (cell && cell->GetValueKind() != kCellKindNone && cell->GetValueKind() != kCellKindText)
          cell->SetValue(cell->GetValue());
      },
      nullptr);
}

// Nested locks are counted, and drawing comes back with the last unlock: lock, lock, unlock,
// unlock takes the depth through -1, -2, -1 and 0, and only the 0 turns redraw on. With reset set
// the depth goes straight to 0 and drawing resumes, whatever unlock says.
void PWGridCtl::LockRedraw(BOOL unlock, BOOL reset) {
  if (reset) {
    gRedrawLockDepth = 0;
  } else if (unlock) {
    ++gRedrawLockDepth;
  } else {
    --gRedrawLockDepth;
    if (m_hWnd) pwmessages::SendMessage(m_hWnd, kWmSetRedraw, FALSE, 0);
  }
  if (gRedrawLockDepth == 0 && m_hWnd) pwmessages::SendMessage(m_hWnd, kWmSetRedraw, TRUE, 0);
}

int PWGridCtl::GetRedrawLockDepth() { return gRedrawLockDepth; }

// Drops all redraw locks, nested ones included, so it must not be called in the middle of a locked
// stretch that still needs its lock. With relayout the parts are sized again and the current cell
// is brought into view; in both cases the window and its existing parts are marked for repainting.
void PWGridCtl::RefreshGrid(BOOL relayout) {
  LockRedraw(TRUE, TRUE);
  if (relayout) {
    AdjustComponentSizes();
    Moved();
    RedrawAll();
    if (m_GI) GotoCell(m_GI->m_currentCol, m_GI->m_currentRow);
  }
  if (m_hWnd && pwmessages::IsWindow(m_hWnd)) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  for (CUGWnd* part : {static_cast<CUGWnd*>(m_CUGCnrBtn), static_cast<CUGWnd*>(m_CUGTopHdg),
                       static_cast<CUGWnd*>(m_CUGSideHdg), static_cast<CUGWnd*>(m_CUGGrid),
                       static_cast<CUGWnd*>(m_CUGTab), static_cast<CUGWnd*>(m_CUGVScroll),
                       static_cast<CUGWnd*>(m_CUGHScroll)})
    if (part) part->Invalidate();
}

void PWGridCtl::OnTabSelected(int id) {
  // Another tab ends a rename, keeping the name.
  if (m_tab && m_tab->IsRenaming()) m_tab->EndRename(TRUE);
  if (id == m_currentSheet || id < 0 || id >= int(m_GIList.size())) return;
  POINT before{};
  // The position is taken before and after the switch, because each sheet keeps its own current
  // cell. The change is then reported like any other move, which refreshes the formula bar and
  // cell pane.
  GetCurrentCell(&before, -1);
  SelectSheet(id, TRUE);
  POINT after{};
  GetCurrentCell(&after, -1);
  // Everything that follows the current cell follows it to the other sheet.
  OnCellChange(int(before.x) - 1, int(after.x) - 1, before.y - 1, after.y - 1);
}

void PWGridCtl::GetDefaultFont(HFONT* font) {
  if (font) *font = m_GI ? m_GI->m_defFont : 0;
}

int PWGridCtl::GetGridWindow(HWND* wnd) {
  if (!m_grid || !m_grid->GetSafeHwnd()) return 0;
  if (wnd) *wnd = m_grid->GetSafeHwnd();
  return 1;
}

void PWGridCtl::SetGridFocus() {
  if (m_grid) SetCellAreaFocus();
  else if (QWidget* w = m_hWnd ? pwmessages::WindowWidget(m_hWnd) : nullptr) w->setFocus();
}

int PWGridCtl::GetTabStripCount() { return int(m_tabLabels.size()); }

std::u16string PWGridCtl::GetTabStripLabel(int index) {
  return index >= 0 && index < int(m_tabLabels.size()) ? m_tabLabels[size_t(index)] : std::u16string();
}

int PWGridCtl::GetTabStripCurrent() { return m_currentTab; }

int PWGridCtl::RegisterDropTarget(BOOL on) {
  if (!m_dropTarget) return 0;
  // Revoking always answers 0. Registering answers 1 only when the drop target accepted the cell
  // area's widget, which is null when that part was not made.
  if (!on) {
    m_dropTarget->Revoke();
    return 0;
  }
  QWidget* cells = m_grid && m_grid->GetSafeHwnd() ? pwmessages::WindowWidget(m_grid->GetSafeHwnd()) : nullptr;
  return m_dropTarget->Register(cells) ? 1 : 0;
}

LRESULT PWGridCtl::OnPaletteMessage() {
  // The main window fills its own request record, whose pointers are native here: a record of
  // the 32 bytes the fields took with 32-bit pointers would be overrun.
  PaletteRequest request;
  const HWND main = pwmessages::MainFrameWindow();
  if (main && pwmessages::SendMessage(main, kGridMsgDocumentColors, 0, LPARAM(&request)) != 0) {
    // The old palette is replaced only when the main window has filled the request, so a refusal
    // leaves the palette in use as it was. The answer tells whether there is a palette now, not
    // whether it is new.
    if (m_palette) DeleteObject(m_palette);
    m_palette = CreatePaletteFromColors(reinterpret_cast<const uint8_t*>(&request));
  }
  return m_palette ? 1 : 0;
}

// ---- sheets

int PWGridCtl::SetSheetCount(int count) {
  // Answers 1 for a count out of range and 0 on success, the opposite sense of NewSheet and
  // SelectSheet.
  if (count < 1 || count > kMaxSheets) return 1;
  const int oldCount = int(m_GIList.size());
  // 1.
  for (int i = oldCount - 1; i >= count; --i) {
    // Released first, so that the data manager holds no source of a sheet that is gone.
    if (auto* gi = dynamic_cast<CPWGridInfo*>(m_GIList[size_t(i)])) {
      for (CUGColInfo& c : gi->m_colInfo) c.colDefault.reset();
      gi->ReleaseSheetData();
    }
    delete m_GIList[size_t(i)];
    // Sheets go from the end of the list, so the indexes of those that stay do not shift while the
    // loop runs.
    m_GIList.pop_back();
  }
  for (int i = 0; i < int(m_GIList.size()); ++i)
    if (auto* gi = dynamic_cast<CPWGridInfo*>(m_GIList[size_t(i)])) gi->SetSheetIndex(i);
  // 2.
  for (int i = oldCount; i < count; ++i) {
    auto* gi = new CPWGridInfo(i, m_dataMgr);
    gi->m_multiSelect->m_ctrl = this;
    gi->m_multiSelect->m_GI = gi;
    if (gi->m_CUGMem) gi->m_CUGMem->m_ctrl = this;
    m_GIList.push_back(gi);
    m_numberSheets = int(m_GIList.size());
    // OnSheetSetup and the defaults work on m_GI, so each new sheet is made current while it is
    // set up. The real current sheet is put back in step 3.
    m_GI = gi;
    PWWinValueCell defaults;
    if (HWND owner = Owner();
        owner && pwmessages::SendMessage(owner, kGridMsgGetCellDefaults, 0, LPARAM(&defaults))) {
      defaults.GetTextColor(m_defaultTextColor);
      gi->m_gridDefaults->SetTextColor(CellColorToColorRef(m_defaultTextColor));
    }
    OnSheetSetup(i);
  }
  // 3.
  m_numberSheets = count;
  // An index past the end falls to the last sheet: with five sheets, the last one current and a
  // new count of 3, sheet 2 becomes current. A grid that had no sheet yet starts at 0.
  const int current = m_currentSheet < 0 ? 0 : (m_currentSheet < count ? m_currentSheet : count - 1);
  m_GI = m_GIList[size_t(current)];
  if (m_currentSheet >= count || m_currentSheet < 0) {
    m_currentSheet = current;
    SelectSheet(current, TRUE);
  }
  if (int(m_tabLabels.size()) > count) m_tabLabels.resize(size_t(count));
  if (m_currentTab >= count) m_currentTab = count - 1;
  return 0;
}

// Gives a new sheet its sizes, name, fonts and modes. Many of these calls have no sheet argument
// and act on the current one, so the sheet must be selected beforehand, as NewSheet does. Updates
// are off meanwhile and return to their earlier state at the end.
void PWGridCtl::ApplyNewSheetSettings(int sheet, const std::u16string& name) {
  const BOOL update = m_enableUpdate;
  m_enableUpdate = FALSE;
  SetDefFont(m_font);
  SetDefRowHeight(18);
  SetDefColWidth(68);
  SetTH_Height(18);
  SetSH_Width(40);
  SetSheetRowCount(m_newSheetRows, FALSE, sheet);
  SetSheetColumnCount(m_newSheetCols, FALSE, sheet);
  GotoCell(FirstDataColumn, FirstDataRow);
  while (int(m_tabLabels.size()) <= sheet) m_tabLabels.emplace_back();
  m_tabLabels[size_t(sheet)] = name;
  SetTabWidth(200);
  m_currentTab = sheet;
  // The default font from the document's default cell format.
  LOGFONTW lf = GuiLogFont();
  PWWinValueCell defaults;
  if (HWND owner = Owner();
      owner && pwmessages::SendMessage(owner, kGridMsgGetCellDefaults, 0, LPARAM(&defaults))) {
    // The low four bits of the style are bold, italic, underline and strikeout, and bits 16 to 23
    // hold the character set. A style of 5 is bold and underlined: weight 700, lfUnderline 1.
    const int32_t style = defaults.GetFontStyle();
    lf.lfWeight = (style & 1) ? 700 : 400;
    lf.lfItalic = (style & 2) ? 1 : 0;
    lf.lfUnderline = (style & 4) ? 1 : 0;
    lf.lfStrikeOut = (style & 8) ? 1 : 0;
    lf.lfCharSet = BYTE((uint32_t(style) >> 16) & 0xFF);
    if (const char16_t* face = defaults.GetFontName()) {
      std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
      // Copies at most LF_FACESIZE - 1 characters. The name was zeroed just before, so it stays
      // terminated even when the face is longer.
      for (size_t i = 0; i + 1 < LF_FACESIZE && face[i]; ++i) lf.lfFaceName[i] = face[i];
    }
    lf.lfHeight = defaults.GetFontSize();
    defaults.GetTextColor(m_defaultTextColor);
  }
  RemakeFont(lf);
  CUGCell def;
  GetGridDefault(&def);
  def.SetCellType(m_cellTypeIndex);
  def.SetBorder(UG_BDR_RTHIN | UG_BDR_BTHIN);
  def.SetFont(m_font);
  def.SetHBackColor(0xFFFFFF);
  SetGridDefault(&def);
  SetNewMultiSelectClass(new CPWMultiSelect);
  SetMultiSelectMode(1);
  // Has to come after SetGridDefault above: it reads the grid default back and puts the locale's
  // data font in place of m_font, keeping the rest.
  ApplyLocaleDataFont();
  SetDoubleBufferMode(1);
  EnableMenu(TRUE);
  UseHints(FALSE);
  UseVScrollHints(TRUE);
  UseHScrollHints(TRUE);
  // Column 0 and row 0 hold the labels, so they are locked to stay in sight while the data
  // scrolls.
  LockColumns(1);
  LockRows(1);
  SetSH_NumberCols(1);
  m_enableUpdate = update;
}

// Adds a sheet at the end, names it and makes it current; answers 1 on success and 0 when the grid
// is full. m_ready is 0 while the sheet is half made.
int PWGridCtl::NewSheet() {
  const int oldCount = int(m_GIList.size());
  // 1.
  if (oldCount >= kMaxSheets) {
    const auto text = pwresources::LoadStringResource(4499);
    pwui::MessageBox(Owner(), text.value_or(QString()), QString(), MB_OK);
    return 0;
  }
  // 2.
  m_ready = 0;
  // A running number that RemoveSheet does not lower, so a name is not used twice: after three
  // sheets are made and one is removed, the next is number 4.
  ++m_sheetsMade;
  const std::u16string name =
      QStringLiteral("%1 %2").arg(QString::fromStdU16String(LoadText(1287))).arg(m_sheetsMade)
          .toStdU16String();
  // Read before the new sheet is selected, since each sheet has its own tab width and
  // ApplyNewSheetSettings sets 200. A width in use is carried over once the grid already has two
  // sheets or more.
  const int tabWidth = m_GI && m_currentSheet >= 0 ? m_GI->m_tabWidth : 0;
  const BOOL update = m_enableUpdate;
  m_enableUpdate = FALSE;
  // 3.
  SetSheetCount(oldCount + 1);
  SelectSheet(oldCount, FALSE);
  ApplyNewSheetSettings(oldCount, name);
  if (oldCount >= 2 && tabWidth != 0) {
    SetTabWidth(tabWidth);
    AdjustComponentSizes();
  }
  // 4.
  if (HWND owner = Owner())
    pwmessages::SendMessage(owner, kGridMsgSheetMade, 1, LPARAM(GetSheetId(oldCount)));
  m_ready = 1;
  m_enableUpdate = update;
  RefreshGrid(TRUE);
  return 1;
}

// Asks the user, refuses when a chart uses the data, and then takes the sheet out. The last
// remaining sheet is never removed, so m_GI has a sheet to point to.
void PWGridCtl::RemoveSheet(int sheet) {
  const int count = int(m_GIList.size());
  // 1.
  if (sheet < 0 || sheet >= count || count <= 1) return;
  // 2.
  const auto question = pwresources::LoadStringResource(2040);
  const auto title = pwresources::LoadStringResource(2046);
  if (!question || !title || count > kMaxSheets) return;
  std::u16string label;
  GetSheetName(sheet, &label);
  const QString text =
      QString(*question).replace(QStringLiteral("%s"), QString::fromStdU16String(label));
  if (pwui::MessageBox(Owner(), text, *title, MB_ICONQUESTION | MB_OKCANCEL) != IDOK) return;
  // 3.
  const int32_t rows = GetNumberRows();
  const int cols = GetNumberCols();
  if (IsRangeUsedByChart(0, 0, cols, rows)) {
    // The undo flush would go here; documents keep no undo history yet, so the answer stands.
    if (IsRangeUsedByChart(0, 0, cols, rows)) {
      const auto refusal = pwresources::LoadStringResource(2083);
      if (refusal)
        pwui::MessageBox(Owner(), *refusal, QString(), MB_ICONHAND | MB_OK);
      else
        pwui::MessageBeep(MB_OK);
      return;
    }
  }
  // 4.
  if (HWND owner = Owner())
    pwmessages::SendMessage(owner, kGridMsgSheetMade, 0, LPARAM(GetSheetId(sheet)));
  // The neighbour is selected before the deletion, so that nothing current refers to the sheet
  // that goes. It is the next sheet, or the previous one when the last is removed.
  const int neighbour = sheet == count - 1 ? sheet - 1 : sheet + 1;
  const int oldCol = m_GI ? m_GI->m_currentCol : -1;
  const int32_t oldRow = m_GI ? m_GI->m_currentRow : -1;
  SelectSheet(neighbour, TRUE);
  // 5.
  CUGGridInfo* removed = m_GIList[size_t(sheet)];
  for (CUGColInfo& c : removed->m_colInfo) c.colDefault.reset();
  if (auto* gi = dynamic_cast<CPWGridInfo*>(removed)) gi->ReleaseSheetData();
  m_GIList.erase(m_GIList.begin() + sheet);
  // Sheets after the gap have moved down by one and must learn their new index.
  for (int i = sheet; i < int(m_GIList.size()); ++i)
    if (auto* gi = dynamic_cast<CPWGridInfo*>(m_GIList[size_t(i)])) gi->SetSheetIndex(i);
  delete removed;
  m_numberSheets = int(m_GIList.size());
  // A neighbour that came after the gap has moved down too. Of three sheets, removing 1 picks
  // neighbour 2, which is then index 1; removing 2 picks neighbour 1, which stays 1.
  const int current = neighbour > sheet ? neighbour - 1 : neighbour;
  m_currentSheet = current;
  m_GI = m_GIList[size_t(current)];
  // 6.
  if (sheet < int(m_tabLabels.size())) m_tabLabels.erase(m_tabLabels.begin() + sheet);
  m_currentTab = current;
  if (m_tab) {
    m_tab->RenumberTabIds();
    m_tab->Invalidate();
  }
  OnTabSelected(current);
  OnCellChange(oldCol, m_GI->m_currentCol, oldRow, m_GI->m_currentRow);
}

// Answers 1 on success and 0 for a bad index or a refusal by the kit. With redraw it goes through
// RefreshGrid and so ends any redraw locks. The data manager is told the sheet's id, not its
// index, because indexes shift when sheets are removed.
int PWGridCtl::SelectSheet(int sheet, BOOL redraw) {
  if (sheet < 0 || sheet >= int(m_GIList.size())) return 0;
  if (m_currentTab != sheet && sheet < int(m_tabLabels.size())) m_currentTab = sheet;
  if (SetSheetNumber(sheet, redraw) != UG_SUCCESS) return 0;
  if (redraw) RefreshGrid(TRUE);
  if (m_dataMgr) m_dataMgr->SelectSheet(int16_t(GetSheetId(sheet)));
  return 1;
}

// Answers 0 on success and 1 when there is no such tab, in which case name is left untouched.
int PWGridCtl::GetSheetName(int sheet, std::u16string* name) {
  if (sheet < 0 || sheet >= int(m_tabLabels.size())) return 1;
  if (name) *name = m_tabLabels[size_t(sheet)];
  return 0;
}

int PWGridCtl::GetSheetId(int sheet) {
  if (sheet < 0 || sheet >= int(m_GIList.size())) return 0;
  const auto* gi = dynamic_cast<const CPWGridInfo*>(m_GIList[size_t(sheet)]);
  return gi ? int(gi->GetSheetNumber()) : 0;
}

// Compares the low 16 bits, as ids also travel in 16-bit message halves: 65535 finds the sheet
// numbered -1. Answers -1 when no sheet has the id.
int PWGridCtl::FindSheetById(int id) {
  for (size_t i = 0; i < m_GIList.size(); ++i) {
    const auto* gi = dynamic_cast<const CPWGridInfo*>(m_GIList[i]);
    if (gi && int16_t(gi->GetSheetNumber()) == int16_t(id)) return int(i);
  }
  return -1;
}

// An index out of range gives the current sheet, not null, so a caller cannot use the answer to
// test whether a sheet exists.
CUGGridInfo* PWGridCtl::GetSheetInfo(int sheet) {
  if (sheet >= 0 && sheet < int(m_GIList.size())) return m_GIList[size_t(sheet)];
  return m_GI;
}

int PWGridCtl::GetSheetIndexOfInfo(const CUGGridInfo* info) {
  for (size_t i = 0; i < m_GIList.size(); ++i)
    if (m_GIList[i] == info) return int(i);
  return -1;
}

// Gives a sheet a new id and, if name is not empty, a new tab name. The owner first hears that the
// old id is gone and then, with notify, that the new one is there. The id is kept in both the
// sheet and its data store, and the two have to agree.
int PWGridCtl::SetSheetData(int sheet, int16_t number, const char16_t* name, BOOL notify) {
  if (sheet < 0 || sheet >= int(m_GIList.size())) return 1;
  auto* gi = dynamic_cast<CPWGridInfo*>(m_GIList[size_t(sheet)]);
  CPWMem* mem = gi ? gi->GetMem() : nullptr;
  if (!mem) return 1;
  const HWND owner = Owner();
  if (owner) pwmessages::PostMessage(owner, kGridMsgSheetMade, 0, LPARAM(gi->GetSheetNumber()));
  gi->SetSheetNumber(number);
  mem->SetSheetNumber(number);
  if (name && *name) {
    while (int(m_tabLabels.size()) <= sheet) m_tabLabels.emplace_back();
    m_tabLabels[size_t(sheet)] = name;
  }
  if (notify && owner) pwmessages::PostMessage(owner, kGridMsgSheetMade, 1, LPARAM(number));
  return 0;
}

void PWGridCtl::NotifyDataChanged(int sheetId, int flag, int firstCol, int lastCol) {
  // A -1 for either column means the whole used width, which is counted afresh. An id that no
  // sheet has falls back to the current sheet for that count.
  if (firstCol == -1 || lastCol == -1) {
    const int sheet = FindSheetById(sheetId);
    SIZE s{0, 0};
    GetDataExtent(&s, TRUE, sheet < 0 ? m_currentSheet : sheet);
    firstCol = 0;
    lastCol = int(s.cx);
  }
  // The high word of lParam is the last column, which is how the data window reads it.
  const WPARAM w = (WPARAM(uint32_t(sheetId) << 16)) | WPARAM(uint16_t(flag));
  // Sheet 2 with flag 1 travels as 0x00020001, and columns 3 to 7 as 0x00070003.
  const LPARAM l = LPARAM((uint32_t(lastCol) << 16) | uint16_t(firstCol));
  if (HWND owner = Owner()) pwmessages::PostMessage(owner, kGridMsgDataChanged, w, l);
}

BOOL PWGridCtl::IsRangeUsedByChart(int firstCol, int32_t firstRow, int lastCol, int32_t lastRow) {
  HWND owner = Owner();
  // Without an owner there is no one to ask, so the range counts as unused. The question is sent,
  // not posted, because the coordinates are a local array and the answer is needed at once.
  if (!owner) return FALSE;
  int32_t coords[4] = {firstCol, firstRow, lastCol, lastRow};
  const LRESULT answer = pwmessages::SendMessage(owner, kGridMsgQueryChartUse,
                                                 WPARAM(GetSheetId(m_currentSheet)), LPARAM(coords));
  return answer > 0 ? TRUE : FALSE;
}

BOOL PWGridCtl::IsRectUsedByChart(const RECT& rect) {
  HWND owner = Owner();
  if (!owner) return FALSE;
  RECT r = rect;
  return pwmessages::SendMessage(owner, kGridMsgQueryChartUse, WPARAM(GetSheetId(m_currentSheet)),
                                 LPARAM(&r)) != 0
             ? TRUE
             : FALSE;
}

// ---- rows and columns

int32_t PWGridCtl::GetSheetRowCount(int sheet) {
  // SheetOrCurrent lets callers ask for the current sheet without knowing its index. An answer of
  // -1 means no such sheet, which differs from an empty sheet's 0.
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return -1;
  return m_GIList[size_t(sheet)]->m_numberRows;
}

int PWGridCtl::GetSheetColumnCount(int sheet) {
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return -1;
  return m_GIList[size_t(sheet)]->m_numberCols;
}

// Makes the cell that stands for a whole column, marked by row -1. The cell type is set again
// after the grid defaults are taken, because taking them can replace it.
std::unique_ptr<CUGCell> PWGridCtl::MakeColumnDefault(CUGGridInfo* gi, int col) {
  auto cell = std::make_unique<PWWinCell>(gi, col, -1, m_cellTypeIndex);
  cell->TakeKitProperties(*gi->m_gridDefaults);
  cell->SetCellType(m_cellTypeIndex);
  return cell;
}

int PWGridCtl::SetSheetColumnCount(int count, BOOL redraw, int sheet) {
  if (count < 0) return 1;
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return 1;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  count = std::min(count, m_maxCols);
  // Columns only grow here: a smaller count, or one cut down by m_maxCols to what is there, is
  // reported as success and changes nothing.
  if (gi->m_numberCols >= count) return 0;
  if (count > 0 && gi->m_numLockCols >= count) gi->m_numLockCols = count - 1;
  gi->m_colInfo.reserve(size_t(count));
  // Starts from the size of m_colInfo, not from the old column count, so that existing entries
  // keep their widths and default cells. A new entry reads the source column of its own number.
  for (int c = int(gi->m_colInfo.size()); c < count; ++c) {
    CUGColInfo info;
    info.width = gi->m_defColWidth;
    info.colDefault = MakeColumnDefault(gi, c);
    info.colTranslation = c;
    gi->m_colInfo.push_back(std::move(info));
  }
  gi->m_numberCols = count;
  CalcView(gi);
  if (gi->m_currentCol >= count) gi->m_currentCol = gi->m_dragCol = count - 1;
  if (gi->m_currentCol < 0 && count > 0) gi->m_currentCol = gi->m_dragCol = 0;
  if (redraw) RefreshGrid(TRUE);
  return 0;
}

// Unlike the column count, this can also shrink. It changes only the sheet's row count, heights
// and current position, and does not touch the cells in the data source.
int PWGridCtl::SetSheetRowCount(int32_t count, BOOL redraw, int sheet) {
  if (count < 0) return 1;
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return 1;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  if (count > 0 && gi->m_numLockRows >= count) gi->m_numLockRows = count - 1;
  // Past this many rows the sheet keeps one height for good.
  if (count > UG_MAX_ROW_HEIGHT_ROWS) gi->m_uniformRowHeightFlag = TRUE;
  // With one height for all rows the list is not needed, and the swap gives its memory back.
  // Otherwise existing heights stay and new rows get the default.
  if (gi->m_uniformRowHeightFlag)
    std::vector<int>().swap(gi->m_rowHeights);
  else
    gi->m_rowHeights.resize(size_t(count), gi->m_defRowHeight);
  gi->m_numberRows = count;
  const int32_t oldTop = gi->m_topRow;
  CalcView(gi);
  if (gi == m_GI && gi->m_topRow != oldTop) Moved();
  if (count > 0) {
    // A current row past the new end moves to the last row: with a count of 10, row 14 becomes 9.
    // With no rows left it becomes -1, and growing again later brings it back to 0.
    if (gi->m_currentRow >= count) gi->m_currentRow = gi->m_lastRow = gi->m_dragRow = count - 1;
    if (gi->m_dragRow >= count) gi->m_dragRow = count - 1;
  } else {
    gi->m_currentRow = gi->m_dragRow = -1;
  }
  CalcView(gi);
  if (gi->m_currentRow < 0 && count > 0) {
    if (gi == m_GI && gi->m_currentCol >= 0)
      GotoRow(0);
    else
      gi->m_currentRow = gi->m_dragRow = 0;
  }
  if (redraw && gi == m_GI) RedrawAll();
  return 0;
}

int PWGridCtl::InsertSheetColumn(int col, BOOL redraw, int sheet) {
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return UG_ERROR;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  const int oldCount = gi->m_numberCols;
  if (oldCount >= m_maxCols) return UG_ERROR;
  if (col < 0 || col > oldCount) return UG_ERROR;
  // The selection is cleared, because its ranges would name different cells after the columns
  // move.
  if (gi->m_multiSelect) gi->m_multiSelect->ClearAll();
  const BOOL update = m_enableUpdate;
  if (!redraw) m_enableUpdate = FALSE;
  CUGDataSource* src = col < oldCount ? gi->ColDataSource(col) : gi->m_defDataSource;
  if (!src) src = gi->m_defDataSource;
  const int rc = src ? src->InsertCol(col < oldCount ? gi->TranslateCol(col) : col) : UG_ERROR;
  // The data source goes first. If it refuses, the column list and count are still as they were,
  // and only the update flag needs putting back.
  if (rc != UG_SUCCESS) {
    m_enableUpdate = update;
    return rc;
  }
  SetSheetColumnCount(oldCount + 1, FALSE, sheet);
  // SetSheetColumnCount can only add at the end, so the new entry is taken from there and moved to
  // its place. In a sheet with columns A B C and an insert at 1, the list goes from A B C N to A N
  // B C.
  CUGColInfo made = std::move(gi->m_colInfo.back());
  gi->m_colInfo.pop_back();
  gi->m_colInfo.insert(gi->m_colInfo.begin() + col, std::move(made));
  // The source moved its columns along, so every moved entry reads its new number.
  for (int c = col; c < int(gi->m_colInfo.size()); ++c) gi->m_colInfo[size_t(c)].colTranslation = c;
  const int from = col > 0 ? col - 1 : int(gi->m_colInfo.size()) - 2;
  auto* before = dynamic_cast<PWWinCell*>(gi->m_colInfo[size_t(from)].colDefault.get());
  auto* mine = dynamic_cast<PWWinCell*>(gi->m_colInfo[size_t(col)].colDefault.get());
  if (before && mine) {
    *mine = *before;
    mine->SetColumn(col);
    // The copy clears the kit's properties; the cell type is the grid's, as every heading's.
    mine->SetCellType(m_cellTypeIndex);
  }
  // The new column takes over the format of the cells to its left, but not their values. Cells
  // there that are missing or hold no data are passed over, so no empty cells are made for them.
  if (col > FirstDataColumn && redraw) {
    auto* mem = dynamic_cast<CPWMem*>(gi->m_defDataSource);
    for (int32_t row = 0; mem && row < gi->m_numberRows; ++row) {
      const PWWinCell* left = mem->StoredCell(gi->TranslateCol(col - 1), row);
      if (!left || !left->IsPropertySet(UGCELL_DATATYPE_SET)) continue;
      PWWinCell* cell = mem->FindOrMakeCell(gi->TranslateCol(col), row);
      if (!cell) continue;
      CopyCellFormat(*left, cell);
      RedrawRange(col, row, col, row);
    }
  }
  m_enableUpdate = update;
  return UG_SUCCESS;
}

int PWGridCtl::AppendColumns(int count, BOOL redraw, int sheet) {
  if (count <= 0) return 0;
  const int start = GetSheetColumnCount(sheet) - 1;
  for (int col = start; col <= start + count; ++col) {
    const int rc = InsertSheetColumn(col, redraw, sheet);
    if (rc != UG_SUCCESS) return rc;
  }
  return 0;
}

// Same order as InsertSheetColumn: the source first, then heights and count, then the format of
// the row above for each cell that holds data there.
int PWGridCtl::InsertSheetRow(int32_t row, BOOL redraw, int sheet) {
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return UG_ERROR;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  if (gi->m_numberRows >= m_maxRows) return UG_ERROR;
  if (row < 0 || row > gi->m_numberRows) return UG_ERROR;
  if (gi->m_multiSelect) gi->m_multiSelect->ClearAll();
  const BOOL update = m_enableUpdate;
  if (!redraw) m_enableUpdate = FALSE;
  CUGDataSource* src = gi->m_defDataSource ? gi->m_defDataSource : m_GI->m_defDataSource;
  const int rc = src ? src->InsertRow(row) : UG_ERROR;
  if (rc != UG_SUCCESS) {
    m_enableUpdate = update;
    return rc;
  }
  // The height goes in at its place before the count is raised. SetSheetRowCount then finds the
  // list long enough already; if it did the growing, the new height would land at the end and the
  // rows below would take each other's heights.
  if (!gi->m_uniformRowHeightFlag && size_t(row) <= gi->m_rowHeights.size())
    gi->m_rowHeights.insert(gi->m_rowHeights.begin() + row, gi->m_defRowHeight);
  SetSheetRowCount(gi->m_numberRows + 1, FALSE, sheet);
  bool above = row > FirstDataRow;
  // While GetSheetGridCell adds many rows, the distinct sources are listed once. If none has
  // anything in the row above, the walk over all columns is skipped.
  if (above && m_growingSources)
    above = std::any_of(m_growingSources->begin(), m_growingSources->end(),
                        [row](const CPWMem* m) { return m->HasRowNode(row - 1); });
  if (above) {
    // Columns share their source: a source without the row above has nothing to copy, so a
    // sheet grown past its stored rows costs one look a source, not one a column.
    CUGDataSource* lastSource = nullptr;
    CPWMem* mem = nullptr;
    for (int col = 0; col + 1 < gi->m_numberCols; ++col) {
      CUGDataSource* source = gi->ColDataSource(col);
      if (source != lastSource || col == 0) {
        lastSource = source;
        mem = dynamic_cast<CPWMem*>(source);
        if (mem && !mem->HasRowNode(row - 1)) mem = nullptr;
      }
      if (!mem) continue;
      const int t = gi->TranslateCol(col);
      const PWWinCell* above = mem->StoredCell(t, row - 1);
      if (!above || !above->IsPropertySet(UGCELL_DATATYPE_SET)) continue;
      PWWinCell* cell = mem->FindOrMakeCell(t, row);
      if (!cell) continue;
      CopyCellFormat(*above, cell);
      if (gi == m_GI) RedrawRange(col, row, col, row);
    }
  }
  m_enableUpdate = update;
  return UG_SUCCESS;
}

int PWGridCtl::AppendRows(int count, BOOL redraw, int sheet) {
  if (count <= 0) return 0;
  const int32_t start = GetSheetRowCount(sheet) - 1;
  for (int32_t row = start; row <= start + count; ++row) {
    const int rc = InsertSheetRow(row, redraw, sheet);
    if (rc != UG_SUCCESS) return rc;
  }
  return 0;
}

// Adds one column through the source's own append call, so no entries need to move. The new
// default cell is a copy of its left neighbour's and then gets its own column number, as the copy
// carries the neighbour's.
int PWGridCtl::AppendSheetColumn(BOOL redraw, int sheet) {
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return UG_ERROR;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  const BOOL update = m_enableUpdate;
  if (!redraw) m_enableUpdate = FALSE;
  if (gi->m_multiSelect) gi->m_multiSelect->ClearAll();
  int rc = UG_ERROR;
  if (gi->m_numberCols < m_maxCols && gi->m_defDataSource) {
    rc = gi->m_defDataSource->AppendCol();
    if (rc == UG_SUCCESS) {
      const int last = gi->m_numberCols;
      SetSheetColumnCount(last + 1, FALSE, sheet);
      auto* prev = last > 0 ? dynamic_cast<PWWinCell*>(gi->m_colInfo[size_t(last - 1)].colDefault.get())
                            : nullptr;
      auto* mine = dynamic_cast<PWWinCell*>(gi->m_colInfo[size_t(last)].colDefault.get());
      if (prev && mine) {
        *mine = *prev;
        mine->SetColumn(last);
      }
    }
  }
  m_enableUpdate = update;
  return rc;
}

int PWGridCtl::AppendSheetRow(BOOL redraw, int sheet) {
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return UG_ERROR;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  const BOOL update = m_enableUpdate;
  if (!redraw) m_enableUpdate = FALSE;
  if (gi->m_multiSelect) gi->m_multiSelect->ClearAll();
  int rc = UG_ERROR;
  if (gi->m_numberRows < m_maxRows && gi->m_defDataSource) {
    rc = gi->m_defDataSource->AppendRow();
    if (rc == UG_SUCCESS) SetSheetRowCount(gi->m_numberRows + 1, FALSE, sheet);
  }
  m_enableUpdate = update;
  return rc;
}

// Acts on the current sheet. The selection goes first, since its rows would no longer fit, and the
// update flag is restored whatever DeleteRow answers.
int PWGridCtl::DeleteSheetRow(int32_t row, BOOL redraw) {
  ClearSelection();
  const BOOL update = m_enableUpdate;
  if (!redraw) m_enableUpdate = FALSE;
  const int rc = DeleteRow(row);
  m_enableUpdate = update;
  return rc;
}

int PWGridCtl::DeleteSheetColumn(int col, BOOL redraw) {
  ClearSelection();
  const BOOL update = m_enableUpdate;
  if (!redraw) m_enableUpdate = FALSE;
  const int rc = DeleteCol(col);
  m_enableUpdate = update;
  return rc;
}

// Finds a cell and answers 1, or 0 with a null cell. A position past the end in one direction
// makes the sheet grow to take it in, so this is not a pure lookup; past the end in both
// directions it fails. Negative positions reach the headings: with one side heading column, column
// -1 is inside.
int PWGridCtl::GetSheetGridCell(int sheet, int col, int32_t row, PWWinCell** cell) {
  if (cell) *cell = nullptr;
  if ((sheet & 0x8000) || sheet < 0 || sheet >= int(m_GIList.size())) return 0;
  // 1.
  if (row >= m_maxRows || col > m_maxCols) return 0;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  // 2.
  const bool inside = col >= -gi->m_numberSideHdgCols && col < gi->m_numberCols &&
                      row >= -gi->m_numberTopHdgRows && row < gi->m_numberRows;
  if (!inside) {
    if (row >= gi->m_numberRows && col >= 0 && col < gi->m_numberCols) {
      // The default source and each column's source are gathered without repeats for
      // InsertSheetRow. The list is a local, so m_growingSources points to it during the loop
      // only. Asking for row 120 of a sheet with 100 rows inserts 21 rows.
      std::vector<CPWMem*> sources;
      for (int c = -1; c < gi->m_numberCols; ++c) {
        auto* m = dynamic_cast<CPWMem*>(c < 0 ? gi->m_defDataSource : gi->ColDataSource(c));
        if (m && std::find(sources.begin(), sources.end(), m) == sources.end()) sources.push_back(m);
      }
      m_growingSources = &sources;
      while (row >= gi->m_numberRows)
        if (InsertSheetRow(gi->m_numberRows, FALSE, sheet) != UG_SUCCESS) break;
      m_growingSources = nullptr;
      if (gi == m_GI) Moved();
    } else if (col >= gi->m_numberCols && row >= 0 && row < gi->m_numberRows) {
      while (col >= gi->m_numberCols)
        if (InsertSheetColumn(gi->m_numberCols - 1, FALSE, sheet) != UG_SUCCESS) break;
      if (gi == m_GI) Moved();
    } else {
      return 0;
    }
    // An insert may have been refused on the way, so the position is checked again before it is
    // used as an index.
    if (col >= gi->m_numberCols || row >= gi->m_numberRows) return 0;
  }
  // 3.
  CUGDataSource* src = gi->ColDataSource(col);
  auto* mem = dynamic_cast<CPWMem*>(src ? src : gi->m_defDataSource);
  if (!mem) return 0;
  PWWinCell* found = nullptr;
  if (!mem->GetStoredCell(gi->TranslateCol(col), row, &found) || !found) return 0;
  if (cell) *cell = found;
  return 1;
}

// Null when there is no cell. As it goes through GetSheetGridCell, a position just past the sheet
// can enlarge it; use IsCellStored to look without that effect.
PWWinCell* PWGridCtl::GetGridCell(int col, int32_t row) {
  PWWinCell* cell = nullptr;
  GetSheetGridCell(m_currentSheet, col, row, &cell);
  return cell;
}

// Gives the position counted from 1. A sheet whose current cell is -1, -1 and a sheet that does
// not exist both give 0, 0.
void PWGridCtl::GetCurrentCell(POINT* pos, int sheet) {
  if (!pos) return;
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) {
    *pos = POINT{0, 0};
    return;
  }
  const CUGGridInfo* gi = m_GIList[size_t(sheet)];
  // The headings' selections come with the heading widgets; a sheet reads its current cell.
  *pos = POINT{gi->m_currentCol + 1, gi->m_currentRow + 1};
}

// The cell stays the property of its column. The pointer is good only until the column is removed
// or its default cell is replaced.
int PWGridCtl::GetColumnDefaultCell(int sheet, int col, PWWinCell** cell) {
  if (cell) *cell = nullptr;
  if ((sheet & 0x8000) || sheet < 0 || sheet >= int(m_GIList.size())) return UG_ERROR;
  const CUGGridInfo* gi = m_GIList[size_t(sheet)];
  if (col < 0 || col >= int(gi->m_colInfo.size())) return UG_ERROR;
  auto* found = dynamic_cast<PWWinCell*>(gi->m_colInfo[size_t(col)].colDefault.get());
  if (!found) return UG_ERROR;
  if (cell) *cell = found;
  return UG_SUCCESS;
}

// ---- used extent

int PWGridCtl::KindMaskOfType(int type) {
  // Turns each data type into one bit of its own, so that a search can accept several kinds with a
  // single test. An unknown type gives 0 and so matches no search.
  switch (type) {
    case 1: return 0x80;
    case 2: return 0x40;
    case 3: return 0x200;
    case 4: return 0x20;
    case 5: return 0x100;
    default: return 0;
  }
}

CPWMem* PWGridCtl::SheetMem(int sheet) {
  if (sheet < 0 || sheet >= int(m_GIList.size())) return nullptr;
  return dynamic_cast<CPWMem*>(m_GIList[size_t(sheet)]->m_CUGMem);
}

// Searches leftwards from *col for the last value of the wanted kinds and writes its column back.
// When nothing fits it answers 0 and leaves *col alone.
int PWGridCtl::FindLastValueInRow(CPWMem* source, int sheet, int32_t row, int kinds, int* col) {
  (void)sheet;
  if (!source || !col) return 0;
  // The data source looks strictly before the column it is given, for a cell with a text.
  int lastText = *col + 1;
  if (source->GetPrevNonBlankCol(&lastText, row, 0) != 0) lastText = 0;
  for (int c = source->LastColumnNode(row, *col); c >= 0; --c) {
    const PWWinCell* cell = source->StoredCell(c, row);
    if (!cell || !cell->IsPropertySet(UGCELL_DATATYPE_SET)) continue;
    // Right of the last text only a number the grid shows as nothing (an infinity or
    // not-a-number a formula gave), which is still a value of the sheet.
    const bool hidden =
        cell->CUGCell::GetDataType() == UGCELLDATA_NUMBER && !std::isfinite(cell->GetNumber());
    // With the last text in column 6 and an infinity in column 8, column 8 counts although it
    // shows nothing. An ordinary cell in column 7 is passed over.
    if (c > lastText && !hidden) continue;
    if (KindMaskOfType(cell->CUGCell::GetDataType()) & kinds) {
      *col = c;
      return 1;
    }
  }
  return 0;
}

// Shrinks rect to the values in it: right and bottom become the last used column and row, while
// left and top stay. Values at column 2, row 7 and column 5, row 3 in a 0 to 9 square give right 5
// and bottom 7. With no value the rect is all zeros and the answer 0.
int PWGridCtl::FindValueBounds(int sheet, int kinds, RECT* rect) {
  if (!rect) return 0;
  CPWMem* mem = SheetMem(sheet);
  const int32_t lastRow = mem ? mem->GetLastRowIndex(m_maxRows + 1) : -1;
  int32_t bottom = rect->bottom < lastRow ? rect->bottom : lastRow;
  int right = -1;
  int32_t foundRow = -1;
  for (int32_t row = bottom; mem && row >= rect->top && row >= 0; --row) {
    int col = rect->right;
    // The rows are walked from the bottom up, so the first hit is the bottom edge. The walk goes
    // on to the top all the same, since a higher row may reach further right.
    if (!FindLastValueInRow(mem, sheet, row, kinds, &col) || col < rect->left) continue;
    if (foundRow < 0) foundRow = row;
    if (col > right) right = col;
  }
  if (foundRow < 0) {
    *rect = RECT{0, 0, 0, 0};
    return 0;
  }
  rect->right = right;
  rect->bottom = foundRow;
  return 1;
}

// Gives the used size of a sheet, from the copy kept in its data store or by a new count. The
// counter of cached answers bounds how long an outdated size can live when nobody asks for a
// recount.
int PWGridCtl::ComputeDataExtent(SIZE* size, BOOL recount, BOOL full, int sheet) {
  if (sheet < 0) sheet = m_currentSheet;
  // 1.
  if (recount) {
    gExtentCacheCount = 0;
  } else if (gExtentCacheCount >= kExtentCacheLimit) {
    gExtentCacheCount = 0;
    recount = TRUE;
  } else {
    ++gExtentCacheCount;
  }
  // 2.
  CPWMem* mem = SheetMem(sheet);
  SIZE s{0, 0};
  if (!mem) {
    if (size) *size = s;
    return 0;
  }
  s = mem->m_extent;
  // 3.
  if (recount) {
    const int32_t lastRow = mem->GetLastRowIndex(m_maxRows + 1);
    const int startCol = m_GIList[size_t(sheet)]->m_numberCols - 1;
    if (lastRow < 0) {
      s = SIZE{0, 0};
      if (size) *size = s;
      return 0;
    }
    if (full) {
      // The widest text column over all rows sets the area that FindValueBounds then searches. It
      // finds last indexes, and one is added to turn them into counts: last column 5 and row 7
      // give a size of 6 by 8. Rows without any value give 1 by 1.
      int maxCol = 0;
      for (int32_t row = lastRow; row >= 0; --row) {
        int col = startCol + 1;
        if (mem->GetPrevNonBlankCol(&col, row, 0) == 0 && col > maxCol) maxCol = col;
      }
      RECT r{0, 0, maxCol + 1, lastRow + 1};
      if (FindValueBounds(sheet, kKindAll, &r))
        s = SIZE{r.right + 1, r.bottom + 1};
      else
        s = SIZE{1, 1};
    } else {
      int col = startCol;
      if (mem->GetPrevNonBlankCol(&col, lastRow, 0) != 0) col = startCol;
      s = SIZE{col, lastRow};
    }
    // 4.
    mem->m_extent = s;
  }
  if (size) *size = s;
  return 0;
}

CUGDataSource* PWGridCtl::GetSheetDataSource(int sheet, int index) {
  if (sheet < 0 || sheet >= int(m_GIList.size())) return nullptr;
  // The kit model keeps no added data sources, so only index 0 answers.
  if (index == 0) return m_GIList[size_t(sheet)]->m_CUGMem;
  return nullptr;
}

// A pure lookup that neither grows the sheet nor accepts heading positions. A column without its
// own source reads from the sheet's m_CUGMem.
int PWGridCtl::IsCellStored(int sheet, int col, int32_t row) {
  if (sheet < 0 || sheet >= int(m_GIList.size())) return 0;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  if (col < 0 || col >= gi->m_numberCols || row < 0 || row >= gi->m_numberRows) return 0;
  CUGDataSource* src = gi->m_colInfo[size_t(col)].dataSource;
  auto* mem = dynamic_cast<CPWMem*>(src ? src : gi->m_CUGMem);
  return mem && mem->StoredCell(gi->TranslateCol(col), row) ? 1 : 0;
}

int PWGridCtl::ClearCellRange(int sheet, const RECT& rect, BOOL quiet, BOOL ask) {
  // The question comes only when the caller wants it, quiet is off and a chart uses the area. On
  // No the focus returns to the grid and nothing is cleared.
  if (ask && !quiet && IsRectUsedByChart(rect)) {
    const auto question = pwresources::LoadStringResource(4506);
    if (pwui::MessageBox(Owner(), question.value_or(QString()), QString(),
                         MB_ICONQUESTION | MB_YESNO) == IDNO) {
      SetGridFocus();
      return 0;
    }
  }
  if (sheet < 0 || sheet >= int(m_GIList.size())) return 0;
  if (rect.right < rect.left || rect.bottom < rect.top || rect.left < 0 || rect.top < 0) return 0;
  bool freed = false;
  SheetScope scope(this, m_GIList[size_t(m_currentSheet)]);
  const int lastCol = std::min<int>(rect.right, m_GI->m_numberCols - 1);
  const int32_t lastRow = std::min<int32_t>(rect.bottom, m_GI->m_numberRows - 1);
  for (int32_t row = rect.top; row <= lastRow; ++row)
    for (int col = rect.left; col <= lastCol; ++col)
      if (IsCellStored(m_currentSheet, col, row) && DeleteCell(col, row) == UG_SUCCESS)
        freed = true;
  // The kept extent may count cells that are now gone, so it is recounted before the bar, the
  // display and the owner are brought up to date. The owner hears of it only if a cell was really
  // deleted.
  SIZE s{};
  GetDataExtent(&s, TRUE, -1);
  UpdateFormulaBar();
  RefreshGrid(FALSE);
  if (freed) NotifyDataChanged(GetSheetId(m_currentSheet), 1, rect.left, rect.right);
  return 1;
}

// ---- fonts

void PWGridCtl::ApplyLocaleDataFont() {
  LOGFONTW locale{};
  GetIntlDataMgr()->GetUIFontSpec(&locale, 2);
  // Only height, weight, character set and face are taken over and the other fields stay zero, so
  // that equal locale fonts compare equal in AddFontIndirect and share one entry.
  LOGFONTW lf{};
  lf.lfHeight = locale.lfHeight;
  lf.lfWeight = locale.lfWeight;
  lf.lfCharSet = locale.lfCharSet;
  std::memcpy(lf.lfFaceName, locale.lfFaceName, sizeof lf.lfFaceName);
  const int index = AddFontIndirect(lf);
  CUGCell def;
  GetGridDefault(&def);
  def.SetFont(GetFont(index));
  SetGridDefault(&def);
}

// Gives the index of a font with this description, sharing an existing entry where it can. Each
// call counts one use and needs one ReleaseFont. If no font can be added the answer is index 0,
// with no use counted.
int PWGridCtl::AddFontIndirect(const LOGFONTW& logFont) {
  LOGFONTW lf = logFont;
  // Heights are kept negative, so 12 and -12 find the same entry.
  lf.lfHeight = -std::abs(lf.lfHeight);
  size_t faceLength = 0;
  while (faceLength < LF_FACESIZE && lf.lfFaceName[faceLength]) ++faceLength;
  if (faceLength >= LF_FACESIZE) std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  constexpr size_t kCompared = offsetof(LOGFONTW, lfFaceName);
  for (size_t i = 0; i < m_fontList.size(); ++i) {
    CUGFontEntry& e = m_fontList[i];
    if (e.useCount <= 0 || !e.font) continue;
    if (std::memcmp(&e.logFont, &lf, kCompared) != 0) continue;
    // The whole name array is compared, bytes after the terminator included. Callers should zero
    // the rest of lfFaceName, or equal names may fail to match.
    if (std::memcmp(e.logFont.lfFaceName, lf.lfFaceName, sizeof lf.lfFaceName) != 0) continue;
    ++e.useCount;
    return int(i);
  }
  const int index = AddFont(lf);
  if (index < 0) return 0;
  m_fontList[size_t(index)].useCount = 1;
  return index;
}

// Answers 0 when a use was given back and 1 when there is no such font. After two adds of one font
// the first release leaves it in place and the second removes it.
int PWGridCtl::ReleaseFont(int font) {
  if (font < 0 || font >= int(m_fontList.size()) || !m_fontList[size_t(font)].font) return 1;
  if (--m_fontList[size_t(font)].useCount < 1) RemoveFont(font);
  return 0;
}

int PWGridCtl::GetFontUseCount(int font) {
  if (font < 0 || font >= int(m_fontList.size()) || !m_fontList[size_t(font)].font) return 0;
  return m_fontList[size_t(font)].useCount;
}

int PWGridCtl::AddGridPen(int penStyle, COLORREF color) {
  // The bit is added before the search as well as before the creation, because the stored pens
  // carry it and would not match without it.
  color |= 0x2000000;
  for (PenEntry& e : m_gridPens) {
    LOGPEN lp{};
    if (GetObject(e.pen, sizeof lp, &lp) && int(lp.lopnStyle) == penStyle && lp.lopnColor == color) {
      ++e.useCount;
      return e.id;
    }
  }
  // Takes the lowest free id, so released ones are used again: with 0, 1 and 2 given out and 1
  // released, the next new pen gets 1. When all are taken the user is told and the answer is -1.
  bool used[kMaxGridPens] = {};
  for (const PenEntry& e : m_gridPens) used[e.id] = true;
  int id = 0;
  while (id < kMaxGridPens && used[id]) ++id;
  if (id == kMaxGridPens) {
    const auto text = pwresources::LoadStringResource(2534);
    pwui::MessageBox(Owner(), text.value_or(QString()), QString(), MB_ICONHAND | MB_OK);
    return -1;
  }
  const HPEN pen = CreatePen(penStyle, 1, color);
  if (!pen) return -1;
  m_gridPens.push_back(PenEntry{pen, 1, id});
  return id;
}

// Searches by id, since an id is not a position in the list: removing a pen moves the later ones
// down, but their ids stay.
HPEN PWGridCtl::GetGridPen(int id) {
  for (const PenEntry& e : m_gridPens)
    if (e.id == id) return e.pen;
  return 0;
}

// The pen object is deleted with its last use. Answers 0 when the id was found and 1 when it was
// not.
int PWGridCtl::ReleaseGridPen(int id) {
  for (size_t i = 0; i < m_gridPens.size(); ++i) {
    PenEntry& e = m_gridPens[i];
    if (e.id != id || e.useCount <= 0) continue;
    if (--e.useCount <= 0) {
      DeleteObject(e.pen);
      m_gridPens.erase(m_gridPens.begin() + long(i));
    }
    return 0;
  }
  return 1;
}

void PWGridCtl::FitRowHeight(int32_t row, int fontHeight) {
  if (!m_GI) return;
  const int h = std::abs(fontHeight);
  // A third of the font height is added as room around the text, and the result is cut to whole
  // pixels: a height of -12 needs 15. Rows only grow here, and in a sheet with one height for all
  // rows the change applies to all of them.
  const int needed = int(h * 0.33 + h);
  if (m_GI->RowHeight(row) >= needed) return;
  if (m_GI->m_uniformRowHeightFlag)
    SetDefRowHeight(needed);
  else
    SetRowHeight(row, needed);
  if (m_hWnd && pwmessages::IsWindow(m_hWnd)) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

// ---- what the data manager asks of the grid

int PWGridCtl::AttachSheetDataSource(int sheet, CPWMem* source, BOOL replace) {
  // Makes source the sheet's default data source and takes over its sheet number and cells. The
  // sheet grows if the source holds more than it shows, within the grid's limits.
  if (sheet < 0 || sheet >= int(m_GIList.size()) || !source) return 0;
  auto* gi = dynamic_cast<CPWGridInfo*>(m_GIList[size_t(sheet)]);
  if (!gi) return 0;
  source->m_ctrl = this;
  if (replace && gi->m_defDataSource && gi->m_defDataSource != source) {
    CUGDataSource* old = gi->m_defDataSource;
    // The replaced source is taken out of the sheet's m_CUGMem and out of the data manager before
    // it is deleted, so that neither keeps a pointer to it.
    if (old == gi->m_CUGMem) gi->m_CUGMem = nullptr;
    if (m_dataMgr) m_dataMgr->RemoveDataSource(sheet, dynamic_cast<CPWMem*>(old));
    delete old;
  }
  gi->m_defDataSource = source;
  gi->m_dataSrcIndex = 0;
  gi->SetSheetNumber(int16_t(source->GetSheetNumber()));
  source->RebindCells(gi);
  const int32_t rows = std::min<int32_t>(source->GetNumRows(), m_maxRows);
  const int cols = std::min<int>(source->GetNumCols(), m_maxCols);
  // A column with a source of its own would go on reading that one, so all are cleared to fall
  // back on the new default.
  for (CUGColInfo& c : gi->m_colInfo) c.dataSource = nullptr;
  if (gi->m_numberCols < cols) AppendColumns(cols - gi->m_numberCols + 1, FALSE, sheet);
  if (gi->m_numberRows < rows) AppendRows(rows - gi->m_numberRows + 1, FALSE, sheet);
  return 1;
}

// A source that is not a CPWMem becomes null in the cast, and the sheet is then left unchanged.
void PWGridCtl::AttachDataSource(int sheet, PWDataSheetSource* source, bool replace) {
  AttachSheetDataSource(sheet, dynamic_cast<CPWMem*>(source), replace ? TRUE : FALSE);
}

// Recounts the extent on each call, so the numbers are current, but on a large sheet the call is
// not cheap.
void PWGridCtl::GetUsedCounts(int sheet, int32_t* rows, int32_t* columns) {
  SIZE size{};
  GetDataExtent(&size, TRUE, sheet);
  if (rows) *rows = int32_t(size.cy);
  if (columns) *columns = int32_t(size.cx);
}

PWCellInfo* PWGridCtl::GetColumnFormulaCell(int sheet, int col) {
  PWWinCell* cell = nullptr;
  return GetColumnDefaultCell(sheet, col, &cell) == 0 ? cell : nullptr;
}

void PWGridCtl::SetCellPosition(PWCellInfo* cell, int col, int32_t row) {
  if (!cell) return;
  cell->SetColumn(col);
  cell->SetRow(int(row));
}

void PWGridCtl::SerializeCell(CArchive& ar, PWCellInfo* cell) {
  // A cell of another type is passed over, and the archive is then neither read nor written.
  if (auto* winCell = dynamic_cast<PWWinCell*>(cell)) winCell->Serialize(ar);
}

// Reads a cell that nobody keeps, which moves a loading archive on to what follows it. The scratch
// cell is gone on return and is not put into the sheet.
void PWGridCtl::ReadScratchCell(CArchive& ar, int sheet) {
  PWWinCell scratch(GetSheetInfo(sheet), 0, -99, m_cellTypeIndex);
  scratch.Serialize(ar);
}
