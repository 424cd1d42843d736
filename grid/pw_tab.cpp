/*
 * Draws the strip of sheet tabs, follows the mouse on it and carries out renaming, adding,
 * deleting and resizing. WindowProc hands mouse, command and size messages to handlers that turn a
 * point into a tab and pass the choice to the grid control, whose label list gives the number and
 * widths of the tabs. Painting, hit testing and tab rectangles start from the same origin, the
 * scroll button width less m_scrollOffset, so they have to change together. BeginRename opens a
 * rename and EndRename closes it, with m_renaming deciding which of several closing events counts.
 */
#include "grid/pw_tab.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "core/intl_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/resources/menu_resource.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"
#include "ui/controls/tab_edit.h"

namespace {

// Escape in the rename field drops the new name, as the grid ends a rename on Escape.
class RenameEscape : public QObject {
 public:
  RenameEscape(QObject* parent, CPWTab* tabs) : QObject(parent), tabs_(tabs) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Escape is taken here only while a rename is open; returning true keeps the key from the edit
    // field.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        tabs_->IsRenaming()) {
      tabs_->EndRename(FALSE);
      return true;
    }
    return false;
  }

 private:
  CPWTab* tabs_;
};

// Built on first use and shared by all strips, so a tracker put in through SetMenuTracker holds
// for each of them.
CPWTab::MenuTracker& Tracker() {
  static CPWTab::MenuTracker tracker;
  return tracker;
}

POINT PointOf(LPARAM lParam) {
  // The high word goes through int16_t so that a position above the window stays negative: 0xFFFF
  // gives -1, not 65535.
  return POINT{GET_X_LPARAM(lParam), int(int16_t(HIWORD(uintptr_t(lParam))))};
}

// The menu's entries as plain actions carrying their commands: the tabs take the command
// themselves, so no command route decides whether it is enabled.
void BuildTabMenu(QMenu* menu, const std::vector<pwresources::MenuResourceItem>& items) {
  for (const auto& item : items) {
    if (item.kind == pwresources::MenuResourceItem::Separator) {
      menu->addSeparator();
    } else if (item.kind == pwresources::MenuResourceItem::Popup) {
      BuildTabMenu(menu->addMenu(item.text), item.children);
    } else {
      QAction* action = menu->addAction(item.text);
      // DefaultTrack reads the command back from this data. An action without data, such as a
      // submenu's own, yields 0 there.
      action->setData(item.id);
    }
  }
}

UINT DefaultTrack(QMenu* menu, QPoint screen) {
  // Blocks until the menu closes. A menu left without a choice gives a null action and so command
  // 0, which OnRButtonDown ignores.
  QAction* chosen = menu->exec(screen);
  return chosen ? chosen->data().toUInt() : 0;
}

}  // namespace

// Gives back the tracker that was in place, so a caller can restore it. An empty one brings
// DefaultTrack back.
CPWTab::MenuTracker CPWTab::SetMenuTracker(MenuTracker tracker) {
  MenuTracker previous = std::move(Tracker());
  Tracker() = std::move(tracker);
  return previous;
}

CPWTab::CPWTab(PWGridCtl* grid) : m_grid(grid) {
  // All 64 entries are filled, however few tabs there are now, since the arrays have no initial
  // values and later tabs read theirs without a check.
  for (int i = 0; i < kMaxTabs; ++i) {
    m_tabIds[i] = i;
    m_textColors[i] = pwscreen::GetSysColor(COLOR_WINDOWTEXT);
    m_backColors[i] = pwscreen::GetSysColor(COLOR_BTNFACE);
  }
  // The locale's data sheet font in place of the kit's 14-pixel one.
  uint32_t font = 0;
  if (InternationalDataMgr* intl = GetIntlDataMgr()) intl->CreateUIFont(&font, 2);
  m_font = HFONT(font);
}

CPWTab::~CPWTab() {
  // Cleared before the field is deleted: if the deletion moves the focus, EndRename finds no
  // rename open and leaves the grid alone.
  m_renaming = 0;
  delete m_renameEdit.data();
  // The strip's bar lives on with the widget a while; it reaches this object no more.
  if (m_scroll) QObject::disconnect(m_scroll, nullptr, nullptr, nullptr);
  if (m_font) DeleteObject(m_font);
}

BOOL CPWTab::CreateWnd(DWORD style, const RECT& rect, HWND parent, UINT id) {
  // The base comes first because the scroll bar and the rename field are children of the widget it
  // makes. Without a widget the call still succeeds, and for that reason the other methods test
  // m_scroll and m_renameEdit before use.
  if (!CUGTab::CreateWnd(style, rect, parent, id)) return FALSE;
  QWidget* w = GetWidget();
  if (!w) return TRUE;
  // The kit's scroll buttons at the left end of the strip.
  m_scroll = new QScrollBar(Qt::Horizontal, w);
  m_scroll->setFocusPolicy(Qt::NoFocus);
  m_scroll->setRange(0, 0);
  m_scroll->setSingleStep(5);
  // SetScrollOffset stores the offset before it moves the bar, so the comparison saves a second
  // repaint then. When a shorter range makes the bar move its own value, this is where
  // m_scrollOffset follows.
  QObject::connect(m_scroll, &QScrollBar::valueChanged, m_scroll, [this](int value) {
    if (value != m_scrollOffset) {
      m_scrollOffset = value;
      InvalidateTabs();
    }
  });
  m_scroll->show();
  // The rename field, hidden until a rename opens.
  auto* edit = new CPWTabEdit(w, this);
  edit->setObjectName(QStringLiteral("TabRenameEdit%1").arg(kTabRenameEditId));
  edit->Create(RECT{0, 0, 2, 2}, kTabRenameEditId);
  if (const QFont* font = m_font ? pwfonts::QFontOf(m_font) : nullptr) edit->setFont(*font);
  edit->setMaxLength(kTabLabelLimit);
  edit->hide();
  m_renameEdit = edit;
  // The filter is a child of the field and is deleted with it.
  edit->installEventFilter(new RenameEscape(edit, this));
  // Losing the focus keeps the new name.
  QObject::connect(qApp, &QApplication::focusChanged, edit, [this, edit](QWidget* old, QWidget*) {
    // EndRename hides the field, which can move the focus and lead back here; m_renaming is
    // already 0 by then, so the name is taken once.
    if (old == edit && m_renaming) EndRename(TRUE);
  });
  AdjustScrollBars();
  return TRUE;
}

int CPWTab::GetTabCount() const {
  // The cap at kMaxTabs keeps every index below this count valid for the id and colour arrays.
  return m_grid ? std::min<int>(kMaxTabs, int(m_grid->TabLabels().size())) : 0;
}

int CPWTab::GetCurrentTab() const { return m_grid ? m_grid->GetCurrentTab() : -1; }

int CPWTab::GetScrollButtonWidth() const { return 2 * pwscreen::GetSystemMetrics(SM_CXHSCROLL); }

int CPWTab::GetTabWidth(int index) const {
  if (index < 0 || index >= GetTabCount()) return 0;
  const QString text = QString::fromStdU16String(m_grid->TabLabels()[size_t(index)]);
  const QFont* font = m_font ? pwfonts::QFontOf(m_font) : nullptr;
  // Without a font a character counts as 7 pixels: a label of 4 characters gives 7 * 4 + 10 = 38.
  // The 10 is also the inset at which OnPaint starts the text.
  const int width = font ? QFontMetrics(*font).horizontalAdvance(text) : 7 * int(text.size());
  return width + 10;
}

void CPWTab::SetScrollOffset(int offset) {
  // Only the lower bound is applied here; the upper one is the bar's range.
  m_scrollOffset = std::max(0, offset);
  if (m_scroll) m_scroll->setValue(m_scrollOffset);
  InvalidateTabs();
}

// Stores the colour without a repaint, so it shows when the strip is next drawn. An index outside
// 0..63 is ignored.
void CPWTab::SetTabTextColor(int index, COLORREF color) {
  if (index >= 0 && index < kMaxTabs) m_textColors[index] = color;
}

void CPWTab::SetTabBackColor(int index, COLORREF color) {
  if (index >= 0 && index < kMaxTabs) m_backColors[index] = color;
}

void CPWTab::InvalidateTabs() { Invalidate(); }

// Works out how far the tabs can scroll. With tabs of 300 pixels in all, a client width of 250 and
// buttons of 34, the room is 216 and the range 0..94. The extra 10 leaves space for the last tab's
// slanted side, which is drawn up to 9 pixels past its right.
void CPWTab::AdjustScrollBars() {
  int total = 0;
  for (int i = 0; i < GetTabCount(); ++i) total += GetTabWidth(i);
  RECT client{};
  if (m_hWnd) pwmessages::GetClientRect(m_hWnd, &client);
  const int room = std::max(0, int(client.right) - GetScrollButtonWidth());
  if (m_scroll) {
    m_scroll->setGeometry(0, 0, GetScrollButtonWidth(), std::max<int>(1, client.bottom));
    m_scroll->setRange(0, std::max(0, total + 10 - room));
  }
}

// An index from the tab count up to 63 answers 1 with an empty label, so 1 does not mean that the
// tab exists.
int CPWTab::GetTabLabel(int index, std::u16string* label) const {
  if (label) label->clear();
  if (index < 0 || index >= kMaxTabs) return 0;
  if (label && index < GetTabCount()) *label = m_grid->TabLabels()[size_t(index)];
  return 1;
}

int CPWTab::SetTabLabel(int index, const std::u16string& label) {
  if (index < 0 || index >= kMaxTabs || !m_grid) return 0;
  auto& labels = m_grid->TabLabels();
  // An index past the end lengthens the list with empty labels: setting 5 in a list of 3 makes 6
  // entries, with 3 and 4 empty.
  if (index >= int(labels.size())) labels.resize(size_t(index) + 1);
  labels[size_t(index)] = label;
  // The new label can change the tab's width, and with it the scroll range.
  AdjustScrollBars();
  InvalidateTabs();
  return 1;
}

int CPWTab::GetTabRect(int index, RECT* rect) const {
  if (index < 0 || index >= kMaxTabs || !rect) return 0;
  RECT client{};
  if (m_hWnd) pwmessages::GetClientRect(m_hWnd, &client);
  *rect = RECT{client.left, client.top + 1, client.right, client.bottom - 1};
  // Walks the widths up to the tab. With buttons of 34, no scrolling and widths 50 and 60, tab 0
  // covers 44..84 and tab 1 covers 94..144: the left side is the start of the text, 10 pixels
  // inside the tab.
  int x = GetScrollButtonWidth() - m_scrollOffset;
  for (int i = 0; i <= index; ++i) {
    rect->left = x + 10;
    x += GetTabWidth(i);
    rect->right = x;
  }
  return 1;
}

int CPWTab::TabFromPoint(int x) const {
  int left = GetScrollButtonWidth() - m_scrollOffset;
  // A tab scrolled under the buttons is not hit there. The slanted sides are ignored: each tab
  // counts as the straight span from its left up to, but not including, its right.
  if (x < GetScrollButtonWidth()) return -1;
  for (int i = 0; i < GetTabCount(); ++i) {
    const int right = left + GetTabWidth(i);
    if (x >= left && x < right) return i;
    left = right;
  }
  return -1;
}

void CPWTab::RenumberTabIds() {
  const int count = m_grid ? std::min(kMaxTabs, m_grid->GetSheetCount()) : 0;
  // Entries beyond the sheet count keep the ids they had.
  for (int i = 0; i < count; ++i) m_tabIds[i] = i;
}

int CPWTab::SetTabsLocked(BOOL lock) {
  const int previous = m_locked;
  // Only the flag changes here. WindowProc and OnRButtonDown drop the presses while it is set, and
  // OnPaint greys the labels of all tabs but the current one.
  m_locked = lock ? 1 : 0;
  InvalidateTabs();
  return previous;
}

void CPWTab::CutFromRename() {
  if (m_renameEdit) m_renameEdit->cut();
}

void CPWTab::CopyFromRename() {
  if (m_renameEdit) m_renameEdit->copy();
}

void CPWTab::PasteIntoRename() {
  if (m_renameEdit) m_renameEdit->paste();
}

int CPWTab::BeginRename() {
  const int index = GetCurrentTab();
  if (index < 0 || index >= kMaxTabs) return 0;
  // Taking the focus to the strip first lets a rename that is still open end through the focus
  // handler while m_renameIndex still names its tab.
  if (QWidget* w = GetWidget()) w->setFocus(Qt::OtherFocusReason);
  m_renameIndex = index;
  m_renaming = 1;
  std::u16string label;
  GetTabLabel(index, &label);
  RECT r{};
  GetTabRect(index, &r);
  r = RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
  RECT client{};
  if (m_hWnd) pwmessages::GetClientRect(m_hWnd, &client);
  // A label wider than the whole strip gets a field that starts at the left end and is twice as
  // high.
  if (r.right - r.left > client.right - client.left) {
    const int height = r.bottom - r.top;
    r.left = 0;
    r.bottom += height;
  }
  if (CPWTabEdit* edit = m_renameEdit.data()) {
    edit->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    edit->setText(QString::fromStdU16String(label));
    edit->show();
    edit->raise();
    edit->setFocus(Qt::OtherFocusReason);
    // Selected last, after the text is in, so that typing replaces the old name.
    edit->selectAll();
  }
  return 1;
}

void CPWTab::EndRename(BOOL keep) {
  // 1.
  if (!m_renaming) return;
  // Cleared before the field is hidden, since hiding it can move the focus and call this method
  // again.
  m_renaming = 0;
  QString text;
  if (CPWTabEdit* edit = m_renameEdit.data()) {
    text = edit->text();
    edit->hide();
  }
  // 2.
  if (!keep || text.isEmpty() || !m_grid) return;
  // 3.
  for (int i = 0; i < kMaxTabs; ++i) {
    // The tab's own label is passed over, so a change of case alone, such as "north" to "North",
    // is no duplicate.
    if (i == m_renameIndex) continue;
    std::u16string other;
    GetTabLabel(i, &other);
    if (i < GetTabCount() && QString::fromStdU16String(other).compare(text, Qt::CaseInsensitive) == 0) {
      const QString message = pwresources::LoadStringResource(kDuplicateSheetNameMessage).value_or(QString());
      pwui::MessageBox(m_grid->GetOwnerWindow(), message, QString(), MB_OK);
      // The old label stays. The field is hidden by now, so what was typed is gone.
      return;
    }
  }
  // 4.
  SetTabLabel(m_renameIndex, text.toStdU16String());
  InvalidateTabs();
  if (QWidget* w = GetWidget()) w->repaint();
  // The notices carry the id of the current sheet. The posted one is handled after this call has
  // returned, the direct one before.
  const int sheetId = m_grid->GetSheetId(m_grid->GetCurrentSheetIndex());
  m_grid->NotifyDataChanged(sheetId, 0, 0, 0);
  if (HWND owner = m_grid->GetOwnerWindow())
    pwmessages::PostMessage(owner, kGridMsgSheetListChanged, 2, LPARAM(sheetId));
}

// A handled message returns 0 and goes no further. WM_SIZE also goes on to the base, which is
// called as CUGWnd and not as the direct base CUGTab.
LRESULT CPWTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point = PointOf(lParam);
  switch (message) {
    case WM_MOUSEMOVE: OnMouseMove(UINT(wParam), point); return 0;
    case WM_LBUTTONDBLCLK:
      if (!m_locked) BeginRename();
      return 0;
    case WM_LBUTTONDOWN:
      if (!m_locked) OnLButtonDown(UINT(wParam), point);
      return 0;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wParam), point); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(UINT(wParam), point); return 0;
    case WM_COMMAND:
      // The field's notifications come under its own id and are sorted out before the menu
      // commands. Its EN_KILLFOCUS may reach EndRename besides the focus handler; the second call
      // finds m_renaming at 0.
      if (LOWORD(wParam) == kTabRenameEditId) {
        if (HIWORD(wParam) == EN_KILLFOCUS) EndRename(TRUE);
        return 0;
      }
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_SIZE: AdjustScrollBars(); break;
    default: break;
  }
  return CUGWnd::WindowProc(message, wParam, lParam);
}

void CPWTab::OnLButtonDown(UINT, POINT point) {
  // m_overEdge comes from the last mouse move. A press on the edge starts sizing and selects no
  // tab.
  if (m_overEdge) {
    m_sizing = true;
    return;
  }
  const int tab = TabFromPoint(point.x);
  if (tab < 0 || !m_grid) return;
  // Into view when it lies partly off the strip.
  RECT r{};
  GetTabRect(tab, &r);
  RECT client{};
  if (m_hWnd) pwmessages::GetClientRect(m_hWnd, &client);
  // r.left - 10 is where the tab itself starts. With buttons of 34 and a tab starting at 20, the
  // offset drops by 14 and the tab then starts right beside the buttons.
  if (r.left - 10 < GetScrollButtonWidth()) SetScrollOffset(m_scrollOffset - (GetScrollButtonWidth() - (r.left - 10)));
  else if (r.right > client.right) SetScrollOffset(m_scrollOffset + (r.right - client.right));
  m_grid->OnTabSelected(GetTabId(tab));
  InvalidateTabs();
}

void CPWTab::OnMouseMove(UINT, POINT point) {
  RECT client{};
  if (m_hWnd) pwmessages::GetClientRect(m_hWnd, &client);
  if (!m_sizing) {
    // The last pixels at the right are the sizing edge: in a client 200 wide, x from 194 on. While
    // a drag runs this is not worked out again.
    m_overEdge = point.x > client.right - 7;
    if (QWidget* w = GetWidget()) w->setCursor(m_overEdge ? Qt::SplitHCursor : Qt::ArrowCursor);
    return;
  }
  if (!m_grid || !m_grid->m_GI) return;
  // The limits apply in order and the last one wins. With a grid 400 wide and a first tab of 60, x
  // = 2 becomes 5 and then 60, and x = 500 becomes 385.
  int x = std::max<int>(point.x, 5);
  RECT parent{};
  if (m_grid->GetSafeHwnd()) pwmessages::GetClientRect(m_grid->GetSafeHwnd(), &parent);
  x = std::min<int>(x, parent.right - 15);
  if (GetTabCount() > 0) x = std::max(x, GetTabWidth(0));
  m_grid->m_GI->m_tabWidth = x;
  // The flag is up just for this layout, so the grid's code can tell it from a layout with another
  // cause.
  m_grid->m_isSizing = TRUE;
  m_grid->AdjustComponentSizes();
  m_grid->m_isSizing = FALSE;
  AdjustScrollBars();
}

void CPWTab::OnLButtonUp(UINT, POINT) { m_sizing = false; }

void CPWTab::OnRButtonDown(UINT flags, POINT point) {
  if (m_locked) return;
  // The right press first acts as a left press, so that the menu's commands, which work on the
  // current sheet, meet the tab under the pointer.
  OnLButtonDown(flags, point);
  // On the edge that press has started sizing, which must not go on behind the menu.
  m_sizing = m_overEdge = false;
  QWidget* w = GetWidget();
  if (w) w->setCursor(Qt::ArrowCursor);
  const auto items = pwresources::LoadMenuResource(kTabMenuResource);
  // The resource's first item has to be a popup, whose children are the menu's entries. A resource
  // that is missing, empty or built otherwise shows no menu.
  if (!items || items->empty() || items->front().kind != pwresources::MenuResourceItem::Popup) return;
  auto menu = std::make_unique<QMenu>(w);
  BuildTabMenu(menu.get(), items->front().children);
  // Deleting is greyed when only one sheet is left.
  for (QAction* action : menu->actions())
    if (action->data().toUInt() == kTabCmdDeleteSheet)
      action->setEnabled(m_grid && m_grid->GetSheetCount() > 1);
  const QPoint screen = w ? w->mapToGlobal(QPoint(point.x, point.y)) : QPoint(point.x, point.y);
  const UINT command = Tracker() ? Tracker()(menu.get(), screen) : DefaultTrack(menu.get(), screen);
  // The menu is destroyed before its command runs, as the command may set the focus to the rename
  // field.
  menu.reset();
  if (command && m_hWnd) pwmessages::SendMessage(m_hWnd, WM_COMMAND, WPARAM(command), 0);
}

void CPWTab::OnCommand(UINT id) {
  switch (id) {
    case kTabCmdRename: BeginRename(); break;
    case kTabCmdAddSheet: AddSheet(); break;
    case kTabCmdDeleteSheet:
      if (m_grid && m_grid->GetSafeHwnd() && pwmessages::IsWindow(m_grid->GetSafeHwnd()))
        m_grid->RemoveSheet(m_grid->GetCurrentSheetIndex());
      break;
    default: break;
  }
}

void CPWTab::AddSheet() {
  if (!m_grid) return;
  // FALSE suspends drawing while the sheet is made and TRUE releases it, so the full redraw comes
  // after the release.
  m_grid->LockRedraw(FALSE, FALSE);
  m_grid->NewSheet();
  m_grid->LockRedraw(TRUE, FALSE);
  // The new sheet's refresh ends every suspension, so the release above counts one too many.
  if (PWGridCtl::GetRedrawLockDepth() > 0) m_grid->LockRedraw(TRUE, TRUE);
  m_grid->RedrawAll();
  // The current index is read after NewSheet, so the notice carries the sheet that is current by
  // then.
  m_grid->NotifyDataChanged(m_grid->GetSheetId(m_grid->GetCurrentSheetIndex()), 0, -1, 0);
  AdjustScrollBars();
}

void CPWTab::OnPaint(HDC dc, const RECT&) {
  RECT client{};
  if (!m_hWnd || !pwmessages::GetClientRect(m_hWnd, &client)) return;
  // Sheets come and go without a label being set here: the scroll range follows the tabs drawn.
  if (m_scroll) {
    int total = 0;
    for (int i = 0; i < GetTabCount(); ++i) total += GetTabWidth(i);
    const int room = std::max(0, int(client.right) - GetScrollButtonWidth());
    // A shorter range can move the bar and, through its signal, m_scrollOffset. This therefore has
    // to come before the first tab's position is taken from the offset.
    m_scroll->setRange(0, std::max(0, total + 10 - room));
  }
  const int saved = SaveDC(dc);
  // 1.
  if (m_font) SelectObject(dc, m_font);
  const COLORREF face = pwscreen::GetSysColor(COLOR_BTNFACE);
  const COLORREF shadow = pwscreen::GetSysColor(COLOR_BTNSHADOW);
  SetBkColor(dc, face);
  // With ETO_OPAQUE and no text this just fills the client area with the background colour.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
  const HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  const HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  const HPEN facePen = CreatePen(PS_SOLID, 1, face);
  const HPEN shadowPen = CreatePen(PS_SOLID, 1, shadow);
  const HBRUSH whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, black);
  // 2.
  RECT r{GetScrollButtonWidth() - m_scrollOffset, client.top, 0, client.bottom - 1};
  const int current = GetCurrentTab();
  RECT currentRect{};
  bool haveCurrent = false;
  auto label = [&](int i, const RECT& tab, COLORREF color) {
    const std::u16string& text = m_grid->TabLabels()[size_t(i)];
    SetTextColor(dc, color);
    ExtTextOutW(dc, tab.left + 10, tab.top + 1, 0, nullptr, reinterpret_cast<const WCHAR*>(text.c_str()),
                UINT(text.size()), nullptr);
  };
  // A tab is widest at the top, where it meets the cells. Spanning 34..84 it has its corners at 34
  // and 93 on top and at 41 and 86 below, so it reaches 9 pixels into its right neighbour.
  auto polygon = [&](const RECT& tab) {
    const POINT points[4] = {{tab.left, tab.top}, {tab.left + 7, tab.bottom}, {tab.right + 2, tab.bottom},
                             {tab.right + 9, tab.top}};
    Polygon(dc, points, 4);
  };
  // 3.
  for (int i = 0; i < GetTabCount(); ++i) {
    r.right = r.left + GetTabWidth(i);
    if (i == current) {
      currentRect = r;
      // Set only when the loop met the current index, so the drawing below does not index the
      // labels or colours with -1.
      haveCurrent = true;
    } else {
      const HBRUSH brush = CreateSolidBrush(m_backColors[i]);
      const HGDIOBJ old = SelectObject(dc, brush);
      polygon(r);
      label(i, r, m_locked ? pwscreen::GetSysColor(COLOR_GRAYTEXT) : m_textColors[i]);
      // The old brush goes back first, because GDI does not delete a brush that is selected.
      SelectObject(dc, old);
      DeleteObject(brush);
    }
    r.left = r.right;
  }
  // 4.
  if (haveCurrent) {
    const HGDIOBJ old = SelectObject(dc, whiteBrush);
    polygon(currentRect);
    // A white line over the black top edge opens the tab towards the cells. LineTo leaves out its
    // end point, so the corner pixels at both ends stay black.
    SelectObject(dc, white);
    MoveToEx(dc, currentRect.left + 1, currentRect.top, nullptr);
    LineTo(dc, currentRect.right + 9, currentRect.top);
    SelectObject(dc, black);
    label(current, currentRect, m_textColors[current]);
    SelectObject(dc, old);
  }
  // 5. From the outside in.
  const HPEN edge[6] = {black, shadowPen, facePen, facePen, white, facePen};
  // Draws the frame of the sizing edge, one column at a time: in a client 200 wide, black at 199,
  // shadow at 198, face at 197 and 196, white at 195 and face at 194.
  for (int i = 0; i < 6; ++i) {
    SelectObject(dc, edge[i]);
    MoveToEx(dc, client.right - 1 - i, client.top, nullptr);
    LineTo(dc, client.right - 1 - i, client.bottom);
  }
  // 6.
  SelectObject(dc, black);
  MoveToEx(dc, 0, client.top, nullptr);
  LineTo(dc, GetScrollButtonWidth() + 1, client.top);
  // Restoring takes the pens and brush out of the device context, which GDI needs before they can
  // be deleted.
  RestoreDC(dc, saved);
  DeleteObject(white);
  DeleteObject(black);
  DeleteObject(facePen);
  DeleteObject(shadowPen);
  DeleteObject(whiteBrush);
  // 7.
  if (m_scroll) m_scroll->update();
}
