// How the grid names cells to the user (column letters, cell references, the hints), its
// right-button menu, and the sheet tabs other subsystems point at.
#include <QAction>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <map>

#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_multi_select.h"
#include "grid/kit_widgets.h"
#include "grid/pw_tab.h"
#include "platform/clipboard/clipboard.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

constexpr UINT kMenuGrayed = 0x0001;
constexpr UINT kMenuChecked = 0x0008;

// A string missing from the resources comes out as empty text, so callers get a blank label and
// need no error path.
std::u16string Text(int id) {
  return pwresources::LoadStringResource(id).value_or(QString()).toStdU16String();
}

// One tracker serves all grids in the process; it starts empty and is replaced through
// SetMenuTracker. Maker below works the same way.
PWGridCtl::MenuTracker& Tracker() {
  static PWGridCtl::MenuTracker tracker;
  return tracker;
}

PWGridCtl::CellMenuMaker& Maker() {
  static PWGridCtl::CellMenuMaker maker;
  return maker;
}

// The kit's items as a plain menu.
std::unique_ptr<QMenu> PlainMenu(const CUGMenu& items, QWidget* parent) {
  auto menu = std::make_unique<QMenu>(parent);
  std::map<std::u16string, QMenu*> popups;
  for (const CUGMenu::Item& item : items.m_items) {
    if (item.flags & kGridMenuSeparator) {
      menu->addSeparator();
      continue;
    }
    QMenu* into = menu.get();
    if (!item.popup.empty()) {
      // Items naming the same popup share one submenu, even when they are not adjacent. The
      // submenu stands where its first item was met. Separators are handled before this, so they
      // land in the top-level menu.
      QMenu*& sub = popups[item.popup];
      if (!sub) sub = menu->addMenu(QString::fromStdU16String(item.popup));
      into = sub;
    }
    QAction* action = into->addAction(QString::fromStdU16String(item.text));
    // ShowCellMenu reads the command id back from the action's data.
    action->setData(item.id);
    action->setEnabled(!(item.flags & kMenuGrayed));
    if (item.flags & kMenuChecked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
  return menu;
}

// Changes every item carrying the id and leaves its other flag bits alone. A null text keeps the
// wording the item already has.
void SetItem(CUGMenu* menu, UINT id, const std::u16string* text, bool grayed) {
  if (!menu) return;
  for (CUGMenu::Item& item : menu->m_items) {
    if (item.id != id) continue;
    if (text) item.text = *text;
    item.flags = grayed ? (item.flags | kMenuGrayed) : (item.flags & ~kMenuGrayed);
  }
}

void SetChecked(CUGMenu* menu, UINT id, bool checked) {
  if (!menu) return;
  for (CUGMenu::Item& item : menu->m_items)
    if (item.id == id) item.flags = checked ? (item.flags | kMenuChecked) : (item.flags & ~kMenuChecked);
}

}  // namespace

// Returns the buffer size passed in, not the length written. A label too long is cut to size - 1
// characters and still terminated: "AB" in a buffer of 2 becomes "A".
int PWGridCtl::GetColumnLabel(int col, char16_t* buffer, int size) {
  if (!buffer || size <= 0) return size;
  const std::u16string letters = col == 0 ? std::u16string(u"0") : GetColumnLabel(col);
  const size_t n = std::min<size_t>(letters.size(), size_t(size - 1));
  std::copy_n(letters.begin(), n, buffer);
  buffer[n] = u'\0';
  return size;
}

// Writes nothing to a buffer under 10 characters, so the caller's text stays as it was. Column
// letters C and row 12 give "C:12"; column 0 or row 0 shows the label text in its place.
void PWGridCtl::FormatCellReference(int col, int32_t row, char16_t* buffer, int size) {
  if (!buffer || size < 10) return;
  const std::u16string colText = col == 0 ? GetLabelText() : GetColumnLabel(col);
  const std::u16string rowText = row == 0 ? GetLabelText() : QString::number(row).toStdU16String();
  const std::u16string text = colText + u":" + rowText;
  const size_t n = std::min<size_t>(text.size(), size_t(size - 1));
  std::copy_n(text.begin(), n, buffer);
  buffer[n] = u'\0';
}

// Unlike FormatCellReference, this shows the column as a number: column 3, row 7 reads as the two
// captions followed by ":3" and ":7".
int PWGridCtl::OnHint(int col, int32_t row, int, std::u16string* string) {
  if (!string) return 1;
  const std::u16string colText = col == 0 ? GetLabelText() : QString::number(col).toStdU16String();
  const std::u16string rowText = row == 0 ? GetLabelText() : QString::number(row).toStdU16String();
  *string = Text(1292) + u":" + colText + u" " + Text(1296) + u":" + rowText;
  return 1;
}

int PWGridCtl::OnVScrollHint(int32_t row, std::u16string* string) {
  if (string) *string = Text(1296) + u": " + QString::number(row).toStdU16String();
  return 1;
}

int PWGridCtl::OnHScrollHint(int col, std::u16string* string) {
  char16_t letters[32] = {};
  GetColumnLabel(col, letters, 32);
  if (string) *string = Text(1292) + u": " + letters;
  return 1;
}

// Brings m_menu up to date in place before it is shown. The cell passed in is ignored: the row and
// column items depend on the current cell and the selection. The result 1 lets ShowCellMenu go on.
int PWGridCtl::OnMenuStart(int, int32_t, int) {
  // 1. Text on the clipboard, or data the data window can paste.
  const HWND owner = Owner();
  bool canPaste = false;
  if (pwclipboard::OpenClipboard(m_hWnd)) {
    canPaste = pwclipboard::IsClipboardFormatAvailable(CF_TEXT);
    pwclipboard::CloseClipboard();
  }
  // The owner is asked only when the clipboard offers no text, and after the clipboard has been
  // closed again.
  if (!canPaste && owner) canPaste = pwmessages::SendMessage(owner, kGridMsgCanPasteLink, 0, 0) != 0;
  const std::u16string pasteText = Text(1784);
  SetItem(m_menu, kGridCmdPaste, pasteText.empty() ? nullptr : &pasteText, !canPaste);
  // 2.
  SetChecked(m_menu, kGridCmdDataToolbar,
             owner && pwmessages::SendMessage(owner, kGridMsgIsEntryBarShown, 0, 0) != 0);
  // 3.
  POINT pos{};
  GetCurrentCell(&pos, -1);
  // The position is taken as one-based, so x = 4 means column 3, and 0 is the label column or row.
  const int col = int(pos.x) - 1;
  const int32_t row = int32_t(pos.y) - 1;
  bool wholeRow = false, wholeColumn = false;
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  for (int rc = EnumFirstBlock(&l, &t, &r, &b); rc == 0; rc = EnumNextBlock(&l, &t, &r, &b)) {
    // One block must span the full width by itself and contain the current row; two blocks that
    // only together cover the row do not count. With 256 columns, a block over columns 0 to 255
    // and rows 3 to 5 makes current row 4 whole.
    if (l == 0 && r >= m_GI->m_numberCols - 1 && row >= t && row <= b) wholeRow = true;
    if (t == 0 && b >= m_GI->m_numberRows - 1 && col >= l && col <= r) wholeColumn = true;
  }
  const std::u16string rowText = Text(2093), colText = Text(2100);
  // Row 0 and column 0 hold the labels, so they are never offered for inserting or deleting.
  const bool rowOff = row <= 0 || !wholeRow;
  const bool colOff = col <= 0 || !wholeColumn;
  SetItem(m_menu, kGridCmdDeleteRow, &rowText, rowOff);
  SetItem(m_menu, kGridCmdInsertRow, &rowText, rowOff);
  SetItem(m_menu, kGridCmdDeleteColumn, &colText, colOff);
  SetItem(m_menu, kGridCmdInsertColumn, &colText, colOff);
  return 1;
}

void PWGridCtl::OnMenuCommand(int, int32_t, int, int) {
  // The menu's commands reach the grid's message map.
}

// Hands back the previous maker so that the caller can restore it later. Setting an empty one
// brings back the plain menu.
PWGridCtl::CellMenuMaker PWGridCtl::SetCellMenuMaker(CellMenuMaker maker) {
  CellMenuMaker previous = std::move(Maker());
  Maker() = std::move(maker);
  return previous;
}

// A tracker takes the place of QMenu::exec: it gets the finished menu and the screen position and
// returns the chosen command id, or 0 for none.
PWGridCtl::MenuTracker PWGridCtl::SetMenuTracker(MenuTracker tracker) {
  MenuTracker previous = std::move(Tracker());
  Tracker() = std::move(tracker);
  return previous;
}

void PWGridCtl::ShowCellMenu(POINT point) {
  if (!m_menuEnabled || !m_menu || !m_GI || !m_CUGGrid) return;
  // The current cell is the starting value, in case GetCellFromPoint leaves either variable unset.
  int col = m_GI->m_currentCol;
  int32_t row = m_GI->m_currentRow;
  GetCellFromPoint(point.x, point.y, &col, &row);
  // This has to run before the menu is built, because the texts and flags it sets in m_menu are
  // copied into the QMenu.
  if (!OnMenuStart(col, row, 1)) return;
  QWidget* w = m_CUGGrid->GetWidget();
  std::unique_ptr<QMenu> menu = Maker() ? Maker()(*m_menu, w) : nullptr;
  // A maker may return null to decline, and the plain menu is then used.
  if (!menu) menu = PlainMenu(*m_menu, w);
  const QPoint screen = w ? w->mapToGlobal(QPoint(point.x, point.y)) : QPoint(point.x, point.y);
  const UINT command = Tracker() ? Tracker()(menu.get(), screen) : [&] {
    QAction* chosen = menu->exec(screen);
    return chosen && chosen->isEnabled() ? chosen->data().toUInt() : 0u;
  }();
  // The menu is a child of the grid's widget, which would delete it along with itself. Letting go
  // of it before the command runs keeps a command that closes the grid from causing a second
  // deletion.
  menu.reset();
  if (!command) return;
  OnMenuCommand(col, row, 1, int(command));
  // The window may be gone after OnMenuCommand, so it is checked before the command is sent.
  if (m_hWnd && pwmessages::IsWindow(m_hWnd))
    pwmessages::SendMessage(m_hWnd, WM_COMMAND, WPARAM(command), 0);
}

// Resets all tabs to the face colour first, so that no earlier highlight remains. With select set,
// it then switches to the tab if the index is valid; otherwise it only colours the tab and the
// current sheet stays.
void PWGridCtl::HighlightSheetTab(int index, BOOL select) {
  if (!m_tab) return;
  const COLORREF face = pwscreen::GetSysColor(COLOR_BTNFACE);
  for (int i = 0; i < m_tab->GetTabCount(); ++i) m_tab->SetTabBackColor(i, face);
  if (select) {
    if (index >= 0 && index < m_tab->GetTabCount()) {
      OnTabSelected(index);
    }
    return;
  }
  m_tab->SetTabBackColor(index, RGB(0xFF, 0xFF, 0x80));
  m_tab->Invalidate();
}
