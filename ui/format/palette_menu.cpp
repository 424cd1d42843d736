/*
 * Lays out a grid of cells, shows it as a pop-up that does not take activation, and tracks mouse
 * and keyboard until the user chooses or gives up. Layout must succeed before TrackPopup, since
 * Create refuses an empty grid. TrackPopup places and shows the window and blocks in RunModalLoop;
 * the input handlers move hover_ and selected_, set chosen_ for a real choice and call
 * EndTracking, after which TrackPopup reports the result and hides the window. The window is kept
 * between uses. Subclasses draw the contents through DrawCell, while DrawItem draws the frames.
 */
#include "ui/format/palette_menu.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QMainWindow>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <new>

#include "app/pw_app.h"
#include "core/pwmessages.h"
#include "model/current_graphics.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/input/input.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/win_app.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/fonts.h"
#include "platform/win32/keys.h"
#include "platform/win32/metrics.h"
#include "ui/format/popup_loop.h"

IMPLEMENT_DYNAMIC(CPaletteMenu, CWnd)

namespace {

using namespace pwpalette;

constexpr int32_t kCurrentSelectionTip = 4233;

bool PtIn(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT Deflated(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

POINT PointOf(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

}  // namespace

// The font made here serves the caption and is deleted with the object; the item font is borrowed
// from the owner and is not deleted.
CPaletteMenu::CPaletteMenu() {
  LOGFONTW lf{};
  GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  // A negative height is the character height without internal leading; a positive 10 would be
  // taken as the cell height.
  lf.lfHeight = -10;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  paletteFont_ = pwfonts::CreateFontIndirectW(&lf);
}

CPaletteMenu::~CPaletteMenu() {
  DestroyWindow();
  if (paletteFont_) DeleteObject(paletteFont_);
}

void CPaletteMenu::DestroyWindow() {
  window_.Destroy();
  m_hWnd = 0;
}

HWND CPaletteMenu::GetOwner() const {
  if (ownerWindow_) return ownerWindow_;
  return pwmessages::IsWindow(m_hWnd) ? pwmessages::GetParent(m_hWnd) : 0;
}

// Works out each cell's rectangle in client coordinates and the size of the window around them. A
// bad count leaves the previous grid untouched, while a failed allocation leaves none.
BOOL CPaletteMenu::Layout(const PaletteLayout& layout) {
  // 1.
  const int count = layout.count, columns = layout.columns;
  if (count < 1 || count > maxItemCount_ || columns < 1 || columns > count) return FALSE;
  // 2.
  items_.clear();
  itemCount_ = 0;
  try {
    items_.resize(size_t(count));
  } catch (const std::bad_alloc&) {
    items_.clear();
    return FALSE;
  }
  // 3.
  itemCount_ = count;
  columns_ = columns;
  // The low word of a boundary is the number of items up to the end of its group. A high word of 0
  // asks for a separator line with extra space, another value for a mere row break. The boundaries
  // must ascend, because the loop waits for one at a time.
  groups_ = layout.boundaries ? *layout.boundaries : std::vector<UINT>();
  // 4.
  const int w = layout.cellSize.cx, h = layout.cellSize.cy;
  // With 4 columns and cells 21 wide a row is 80 pixels, since each cell takes one pixel less than
  // its nominal width.
  const int rowWidth = columns * (w - 1);
  int cellWidth = w - 1;
  // 5.
  size_t next = 0;  // the current boundary's index; groups_.size() when none is left
  auto low = [](UINT b) { return int(b & 0xFFFF); };
  if (!groups_.empty()) {
    const int b = low(groups_[0]);
    // A first group of a single item gets one cell as wide as the row, 80 / 1 = 80 in that
    // example.
    if (b > 0 && b < columns) cellWidth = rowWidth / b;
  }
  // 6.
  int offset = vMargin_ / 2;
  int column = 0, row = 0;
  for (int j = 0; j < count; ++j) {
    PaletteItem& item = items_[size_t(j)];
    item.rect.left = column * cellWidth + hMargin_ + 1;
    item.rect.top = offset + row * (h - 1) + 1;
    item.rect.right = item.rect.left + cellWidth;
    item.rect.bottom = item.rect.top + (h - 1);
    const bool endsGroup = next < groups_.size() && j + 1 == low(groups_[next]);
    if (endsGroup) {
      cellWidth = w - 1;
      if (next + 1 < groups_.size()) {
        const int b = low(groups_[next]), n = low(groups_[next + 1]);
        if (n > b && n - b < columns) cellWidth = rowWidth / (n - b);
      }
    } else {
      cellWidth = w - 1;
    }
    // A group's end starts a new row even when the current one is not full.
    if (column == columns - 1 || endsGroup) {
      if (endsGroup) {
        // Room for the separator, which OnPaint draws in the middle of it.
        if ((groups_[next] >> 16) == 0) offset += 2 * vMargin_;
        ++next;
      }
      column = 0;
      ++row;
    } else {
      ++column;
    }
    // An id of 0 or a list shorter than the grid leaves the tip empty; OnToolTipText has a
    // fallback for the selected cell.
    if (layout.tipIds && size_t(j) < layout.tipIds->size() && (*layout.tipIds)[size_t(j)] != 0)
      item.tip = pwresources::LoadStringResource(int32_t((*layout.tipIds)[size_t(j)])).value_or(QString());
  }
  // 7.
  const int rows = row + (column > 0 ? 1 : 0);
  // 8.
  const int caption = hasCaption_ ? pwscreen::GetSystemMetrics(SM_CYSMCAPTION) : 0;
  // Ten ungrouped items in 4 columns end at row 2, column 2 and count as 3 rows; eight end at row
  // 2, column 0 and count as 2. The height includes offset, which holds the separator gaps, so a
  // line after the last item has its space too. TrackPopup fills in the position.
  windowRect_ = RECT{0, 0, rowWidth + 4 * hMargin_, rows * (h - 1) + caption + 2 * vMargin_ + offset};
  return TRUE;
}

void CPaletteMenu::SetItemFont(HFONT font, BOOL redraw) {
  itemFont_ = font;
  if (redraw && window_.Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

// Ends tracking without a choice. cancelled_ makes TrackPopup answer 0 instead of -1, so the
// return value alone does not tell this from a choice of cell 0.
void CPaletteMenu::Cancel() {
  cancelled_ = TRUE;
  selected_ = -1;
  EndTracking();
}

// Takes client coordinates. Margins and separator gaps give -1, just as points outside the window
// do.
int CPaletteMenu::HitTest(const POINT& client) const {
  for (int i = 0; i < int(items_.size()); ++i)
    if (PtIn(items_[size_t(i)].rect, client)) return i;
  return -1;
}

void CPaletteMenu::DrawOnClient(int previous, int index, int frameMode) {
  HDC dc = pwmessages::GetDC(m_hWnd);
  if (!dc) return;
  {
    CurrentGraphicsScope surface(dc);
    DrawItem(dc, previous, index, frameMode);
  }
  pwmessages::ReleaseDC(m_hWnd, dc);
}

// An index of -1 takes the selection away; one that is out of range or already selected changes
// nothing.
void CPaletteMenu::SelectItem(int index) {
  if (index < -1 || index >= itemCount_ || index == selected_) return;
  // Set ahead of selected_ so that DrawItem sees the two differ and paints the old cell without
  // its sunken frame. When HoverItem draws after a SelectItem they are equal, and a selected cell
  // keeps that frame as the pointer leaves it.
  pendingSelection_ = index;
  if (window_.Exists()) DrawOnClient(selected_, index, 1);
  selected_ = index;
}

void CPaletteMenu::HoverItem(int index) {
  if (index < -1 || index >= itemCount_ || index == hover_) return;
  // The tooltip control asks for its text again when the tip moves from cell to cell.
  const bool updateTip = QToolTip::isVisible() && index >= 0 && hover_ >= 0;
  if (window_.Exists()) DrawOnClient(hover_, index, 2);
  hover_ = index;
  if (updateTip && window_.Client()) {
    const QString text = TipAtCursor();
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(QCursor::pos(), text, window_.Client());
  }
}

void CPaletteMenu::DrawCell(HDC, int, const RECT&) {}

// Repaints the cell being left, then frames the new one; either may be -1 for none. Frame mode 1
// is sunken, 2 raised, 3 a raised frame inside a sunken one, and 0 draws the content alone.
void CPaletteMenu::DrawItem(HDC dc, int previous, int index, int frameMode) {
  using pwscreen::GetSysColor;
  // 1.
  if (index < -1 || index >= itemCount_) return;
  const COLORREF menu = GetSysColor(COLOR_MENU);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  // 2.
  if (previous >= 0 && previous < itemCount_) {
    const RECT& r = items_[size_t(previous)].rect;
    if (previous == selected_ && pendingSelection_ == selected_)
      Draw3dRect(dc, r, shadow, light);
    else
      FillSolidRect(dc, r, menu);
    DrawCell(dc, previous, Deflated(r, 1));
  }
  // 3.
  if (index >= 0) {
    const RECT& r = items_[size_t(index)].rect;
    switch (frameMode) {
      case 1: Draw3dRect(dc, r, shadow, light); break;
      case 2: Draw3dRect(dc, r, light, shadow); break;
      case 3:
        Draw3dRect(dc, r, shadow, light);
        Draw3dRect(dc, Deflated(r, 1), light, shadow);
        break;
      default: break;
    }
    DrawCell(dc, index, Deflated(r, 1));
  }
}

// Takes size and place from windowRect_ and ignores the title, style and rectangle passed in, so
// Layout has to come first.
BOOL CPaletteMenu::Create(const QString&, const QString&, DWORD, const RECT&, HWND parent, UINT id) {
  if (items_.empty() || windowRect_.right <= windowRect_.left || windowRect_.bottom <= windowRect_.top)
    return FALSE;
  if (!pwmessages::IsWindowClassRegistered(kClassName))
    pwmessages::RegisterWindowClass(kClassName, [](HWND hwnd, UINT m, WPARAM w, LPARAM l) {
      return pwmessages::DefWindowProc(hwnd, m, w, l);
    });
  DWORD exStyle = kWsExWindowEdge | (hasCaption_ ? kWsExToolWindow : 0);
  // The frame is settled here, from the caption flag, for the window's life.
  const DWORD style = kWsClipChildren | kWsDlgFrame | (hasCaption_ ? kWsBorder : 0);
  pwmessages::WindowSpec spec;
  spec.className = kClassName;
  spec.style = 0;
  spec.parent = parent;
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) m_hWnd = hwnd;  // WM_CREATE comes before Create has the handle
    return WindowProc(message, wParam, lParam);
  };
  m_hWnd = 0;
  // The main frame's window has no widget of its own; its main window stands for it.
  QWidget* parentWidget = parent ? pwmessages::WindowWidget(parent) : nullptr;
  if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); !parentWidget && frame && parent && frame->m_hWnd == parent)
    parentWidget = frame->GetMainWindow();
  // Inside a modal dialog the palette belongs to the dialog: a window outside it takes no input.
  if (QWidget* modal = QApplication::activeModalWidget()) parentWidget = modal;
  m_hWnd = window_.Create(spec, style, exStyle, windowRect_, true, parentWidget);
  if (!m_hWnd) return FALSE;
  QWidget* client = window_.Client();
  client->setAttribute(Qt::WA_AlwaysShowToolTips);  // the palette is never the active window
  client->installEventFilter(new TipFilter([this] { return TipAtCursor(); }, client));
  // TrackPopup passes 0, which keeps the id already set.
  if (id != 0) id_ = id;
  return TRUE;
}

// The whole window counts as one tool, identified by its handle, and its text is requested through
// the callback. The point passed in is ignored in favour of the cursor position.
intptr_t CPaletteMenu::OnToolHitTest(POINT, TOOLINFOW* info) const {
  if (info && info->cbSize >= kToolInfoLeastSize) {
    info->hwnd = m_hWnd;
    info->uId = uintptr_t(m_hWnd);
    info->uFlags |= TTF_IDISHWND | kToolNotAButton;
    info->lpszText = LPSTR_TEXTCALLBACKW;
  }
  POINT cursor = pwinput::GetCursorPos();
  pwmessages::ScreenToClient(m_hWnd, &cursor);
  return HitTest(cursor) >= 0 ? 1 : -1;
}

// Sends the palette the notification a tooltip control would send, so that the text comes from
// OnToolTipText by way of WindowProc.
QString CPaletteMenu::TipAtCursor() const {
  if (!window_.Exists()) return QString();
  TOOLINFOW info{};
  info.cbSize = sizeof(TOOLINFOW);
  if (OnToolHitTest(POINT{0, 0}, &info) < 0) return QString();
  NMTTDISPINFOW disp{};
  disp.hdr.hwndFrom = m_hWnd;
  disp.hdr.idFrom = info.uId;
  disp.hdr.code = TTN_NEEDTEXTW;
  disp.uFlags = info.uFlags;
  if (!pwmessages::SendMessage(m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&disp)) || !disp.lpszText)
    return QString();
  return QString::fromUtf16(disp.lpszText);
}

LRESULT CPaletteMenu::OnToolTipText(NMHDR* header) {
  auto* disp = reinterpret_cast<NMTTDISPINFOW*>(header);
  if (!(disp->uFlags & TTF_IDISHWND) || header->idFrom != uintptr_t(m_hWnd)) return 0;
  static std::u16string text;  // outlives the notification, as the control reads it later
  POINT cursor = pwinput::GetCursorPos();
  pwmessages::ScreenToClient(m_hWnd, &cursor);
  const int cell = HitTest(cursor);
  QString tip;
  if (cell >= 0) {
    tip = items_[size_t(cell)].tip;
    if (tip.isEmpty() && cell == selected_)
      tip = pwresources::LoadStringResource(kCurrentSelectionTip).value_or(QString());
    // A string made of prompt, line feed and tip loses its prompt here; one without a line feed is
    // shown whole.
    const qsizetype lf = tip.indexOf(u'\n');
    if (lf >= 0) tip = tip.mid(lf + 1);
  }
  text = tip.toStdU16String();
  disp->hinst = 0;
  disp->lpszText = text.c_str();
  return 1;
}

// Blocks until the palette closes. The selection goes in as the cell to mark and comes back as the
// choice or -1; when the window cannot be created it is left as it was.
int CPaletteMenu::TrackPopup(CWnd* owner, POINT* at, int* selection) {
  // 1.
  RECT r = windowRect_;
  const int width = r.right - r.left, height = r.bottom - r.top;
  r = RECT{at->x, at->y, at->x + width, at->y + height};
  const RECT& work = pwscreen::Screen().workArea;
  if (work.right > work.left && work.bottom > work.top) {
    if (r.right > work.right) {
      // Opens to the left of the point instead: at x 1000, with a width of 120 and a work area
      // ending at 1100, the palette spans 880 to 1000.
      r.left -= width;
      r.right -= width;
    }
    if (r.bottom > work.bottom) {
      r.top -= height;
      r.bottom -= height;
    }
  }
  windowRect_ = r;
  // 2.
  armed_ = (pwinput::GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (pwinput::GetAsyncKeyState(VK_RBUTTON) & 0x8000);
  // 3.
  ownerButton_ = owner;
  // 4.
  if (window_.Exists()) {
    window_.Move(windowRect_, false);
  } else {
    if (!Create(QString(), QString(), 0, windowRect_, pwmessages::MainFrameWindow(), 0)) return 0;
    // The owner's font is fetched when the window is made and kept for later openings.
    const HWND ownerHwnd = owner ? owner->m_hWnd : 0;
    SetItemFont(HFONT(pwmessages::SendMessage(ownerHwnd, kWmGetFont, 0, 0)), TRUE);
  }
  // 5.
  selected_ = pendingSelection_ = hover_ = *selection;
  // A press remembered from an earlier opening must not pair with a release in this one.
  pressedCell_ = -1;
  // 6.
  window_.Show(kSwShowNa);
  // Cleared before the loop, since the handlers set it for a choice and it would otherwise keep
  // the last result.
  chosen_ = FALSE;
  RunModalLoop();
  // 7.
  *selection = chosen_ ? selected_ : -1;
  window_.Show(SW_HIDE);
  QToolTip::hideText();
  // 8.
  const HWND to = GetOwner();
  if (selected_ >= 0 && pwmessages::IsWindow(to))
    pwmessages::PostMessage(to, WM_PALETTE_CHOICE, WPARAM(selected_), LPARAM(id_));
  // 9.
  return cancelled_ && *selection < 0 ? 0 : *selection;
}

// Takes the mouse capture so that clicks outside reach the palette and can close it, and gives it
// back at the end.
void CPaletteMenu::RunModalLoop() {
  savedCapture_ = GetCapture();
  SetCapture(m_hWnd);
  tracking_ = TRUE;
  pwpalette::PopupLoop::Setup setup;
  setup.popup = window_.Frame() ? window_.Frame() : window_.Client();
  setup.owner = ownerButton_ ? pwmessages::WindowWidget(ownerButton_->m_hWnd) : nullptr;
  if (auto* parent = dynamic_cast<CPaletteMenu*>(ownerButton_)) setup.parentPopup = parent->window_.Frame();
  setup.key = [this](UINT vk) { OnKeyDown(vk, 1, 0); };
  // A close that comes from the loop rather than from the handlers counts as no choice.
  setup.close = [this] {
    selected_ = -1;
    chosen_ = FALSE;
    tracking_ = FALSE;
  };
  {
    pwmessages::OwnLoopScope dispatching;
    if (tracking_) loop_.Run(setup);
  }
  tracking_ = FALSE;
  // The saved window can have been destroyed while the loop dispatched messages.
  if (savedCapture_ && pwmessages::IsWindow(savedCapture_))
    SetCapture(savedCapture_);
  else
    ReleaseCapture();
  savedCapture_ = 0;
}

// Stops the loop and nothing more; TrackPopup, which is waiting for it, hides the window and
// reports the result.
void CPaletteMenu::EndTracking() {
  tracking_ = FALSE;
  loop_.End();
}

LRESULT CPaletteMenu::NcHitTest(POINT screen) const {
  return PaletteHitTest(window_, screen, hasCaption_);
}

// Under capture, presses on the caption or outside the window arrive here as client messages, so
// the caption is tested by hand and a press outside closes the palette.
void CPaletteMenu::OnLButtonDown(POINT pt) {
  POINT screen = pt;
  pwmessages::ClientToScreen(m_hWnd, &screen);
  if (NcHitTest(screen) == kHtCaption) {
    OnNcLButtonDown(kHtCaption, screen);
    return;
  }
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  if (!PtIn(client, pt)) {
    EndTracking();
    return;
  }
  // Remembered for OnLButtonUp, which takes a press and release on the same cell as a choice.
  pressedCell_ = HitTest(pt);
  if (pressedCell_ >= 0) SelectItem(pressedCell_);
}

void CPaletteMenu::OnNcLButtonDown(LRESULT hit, POINT screen) {
  if (hit != kHtCaption) return;
  dragging_ = TRUE;
  dragPoint_ = screen;
}

void CPaletteMenu::OnMouseMove(POINT pt) {
  if (dragging_) {
    POINT screen = pt;
    pwmessages::ClientToScreen(m_hWnd, &screen);
    if (screen.x != dragPoint_.x || screen.y != dragPoint_.y) {
      // The step is measured in screen coordinates, because client ones shift as the window moves.
      // From 300,200 to 305,198 the window moves by 5,-2, and the new point becomes the base of
      // the next step.
      RECT r = window_.ScreenWindowRect();
      const int dx = screen.x - dragPoint_.x, dy = screen.y - dragPoint_.y;
      window_.Move(RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, false);
      window_.Show(kSwShowNa);
      dragPoint_ = screen;
    }
    return;
  }
  if (!pwmessages::IsWindowVisible(m_hWnd)) {
    if (GetCapture() == m_hWnd) ReleaseCapture();
    return;
  }
  const int cell = HitTest(pt);
  if (cell != hover_) HoverItem(cell);
  if (cell >= 0) {
    if (GetCapture() != m_hWnd) savedCapture_ = SetCapture(m_hWnd);
  } else if (auto* parent = dynamic_cast<CPaletteMenu*>(ownerButton_)) {
    // Off its cells, a nested palette lets its parent follow the pointer; one opened from a button
    // keeps the capture.
    SetCapture(parent->m_hWnd);
  }
}

void CPaletteMenu::OnLButtonUp(POINT pt) {
  if (dragging_) {
    dragging_ = FALSE;
    return;
  }
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  POINT screen = pt;
  pwmessages::ClientToScreen(m_hWnd, &screen);
  RECT ownerRect{};
  const bool onOwner =
      ownerButton_ && pwpalette::GetWindowRect(ownerButton_->m_hWnd, &ownerRect) && PtIn(ownerRect, screen);
  const bool inClient = PtIn(client, pt);
  // A release over the owner does not count as outside: it can be the end of the very click that
  // opened the palette, which would otherwise close at once.
  if (!inClient && !onOwner) {
    EndTracking();
    return;
  }
  if (int cell = HitTest(pt); cell >= 0) {
    SelectItem(cell);
    // A whole click on a cell chooses it as well: a palette that stays open under a click is a
    // trap, whatever the press that opened it did.
    const bool clicked = cell == pressedCell_;
    pressedCell_ = -1;
    // armed_ is set when a mouse button was down at opening, so press, drag and release chooses in
    // one movement. Unarmed, pressing cell 3 and releasing on cell 5 marks 5 and leaves the
    // palette open.
    if (armed_ || clicked) {
      chosen_ = TRUE;
      EndTracking();
    }
  } else if (!onOwner) {
    // A release between the cells uses up the opening press; from now on a complete click is
    // needed.
    armed_ = FALSE;
  }
}

// Gives the cell a key leads to, or -1 for no move, and changes no state itself.
int CPaletteMenu::KeyTarget(UINT key, int current) const {
  const int last = itemCount_ - 1;
  const bool valid = current >= 0 && current < itemCount_;
  const bool shift = (pwinput::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      // With no current cell an arrow key starts at the first one.
      if (!valid) return 0;
      const RECT& c = items_[size_t(current)].rect;
      // The neighbour by index counts when it lies beside the cell. At the start of a row the
      // previous item ends further right, so Left stops there instead of changing rows; Right
      // stops at a row's end in the same way.
      if (key == VK_LEFT)
        return current > 0 && items_[size_t(current - 1)].rect.right <= c.left ? current - 1 : -1;
      if (key == VK_RIGHT)
        return current < last && items_[size_t(current + 1)].rect.left >= c.right ? current + 1 : -1;
      // Up and Down look for the nearest item that covers a point just inside the left edge, which
      // also works between rows of different cell widths: from a cell spanning 3 to 83, x is 4 and
      // Down finds the one spanning 3 to 23.
      const int x = c.left + 1;
      auto spans = [&](int k) {
        const RECT& r = items_[size_t(k)].rect;
        return r.left < x && x < r.right;
      };
      if (key == VK_UP) {
        for (int k = current - 1; k >= 0; --k)
          if (spans(k)) return k;
      } else {
        for (int k = current + 1; k <= last; ++k)
          if (spans(k)) return k;
      }
      return -1;
    }
    case VK_HOME: return 0;
    case VK_END: return last;
    case VK_TAB:
      // Stepping wraps at both ends: with 10 items Tab goes from 9 to 0 and Shift+Tab from 0 to 9.
      if (shift) return current < 0 ? -1 : (current == 0 ? last : current - 1);
      return current >= last ? 0 : current + 1;
    case VK_PRIOR: return current < 0 ? -1 : (current == 0 ? last : current - 1);
    case VK_NEXT: return current >= last ? 0 : current + 1;
    default: return -1;
  }
}

// Movement keys change hover_ alone. Space marks the current cell and leaves the palette open,
// while Enter and Select choose it and close.
void CPaletteMenu::OnKeyDown(UINT key, UINT, UINT) {
  const int current = hover_ >= 0 ? hover_ : selected_;
  switch (key) {
    case VK_SPACE: SelectItem(current); return;
    case VK_RETURN:
    case kVkSelect:
      SelectItem(current);
      // With no current cell selected_ stays -1 although chosen_ is set, so chosen_ alone does not
      // prove that a cell was picked.
      chosen_ = TRUE;
      EndTracking();
      return;
    case VK_ESCAPE:
    case VK_CANCEL:
      // chosen_ is still FALSE from the start of tracking, so TrackPopup reports no choice.
      selected_ = -1;
      EndTracking();
      return;
    default: break;
  }
  const int target = KeyTarget(key, current);
  if (target >= 0 && target != current) HoverItem(target);
}

BOOL CPaletteMenu::OnEraseBkgnd(HDC dc) {
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  if (dc) FillSolidRect(dc, client, pwscreen::GetSysColor(COLOR_MENU));
  return TRUE;
}

void CPaletteMenu::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  if (dc) {
    {
      CurrentGraphicsScope surface(dc);
      for (int i = 0; i < itemCount_; ++i) DrawItem(dc, -1, i, i == selected_ ? 1 : 0);
    }
    for (UINT boundary : groups_) {
      const int c = int(boundary & 0xFFFF);
      // Row breaks without a line are passed over, as are counts outside 1 to itemCount_, which
      // would index past the cells.
      if ((boundary >> 16) != 0 || c == 0 || c > itemCount_) continue;
      // Puts the 2 pixel line in the middle of the gap from Layout. With vMargin_ 3, a cell ending
      // at 50 and the next starting at 56, y is 56 - 3 - 1 = 52, which leaves 2 pixels free on
      // either side. After the last item there is no next cell, so its bottom edge is the base.
      const int y = c < itemCount_ ? items_[size_t(c)].rect.top - vMargin_ - 1
                                   : items_[size_t(c - 1)].rect.bottom + vMargin_;
      const int left = items_[size_t(std::min(c, itemCount_ - 1))].rect.left + 2;
      RECT line{left, y, items_[size_t(c - 1)].rect.right - 2, y + 2};
      DrawEdge(dc, &line, kEdgeEtched, kBfTop);
    }
  }
  pwmessages::EndPaint(m_hWnd, &ps);
}

void CPaletteMenu::OnNcPaint() {
  window_.DefaultNcPaint();
  if (!hasCaption_) return;
  DrawPaletteCaption(window_, paletteFont_, title_, items_.empty() ? 0 : int(items_[0].rect.left));
}

void CPaletteMenu::OnActivate() {
  // Clicks never activate the palette; when it is activated anyway, the main window is.
  auto* app = dynamic_cast<CPWApp*>(AfxGetApp());
  // While embedded or automated, the application's main window is not brought forward.
  if (app && (app->m_bEmbedded || app->m_bRunAutomated)) return;
  if (QWidget* main = pwmessages::WindowWidget(pwmessages::MainFrameWindow())) main->window()->activateWindow();
}

LRESULT CPaletteMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: OnLButtonDown(PointOf(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(PointOf(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(PointOf(lParam)); return 0;
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(LRESULT(wParam), PointOf(lParam)); return 0;
    case WM_NCPAINT: OnNcPaint(); return 0;
    case kWmNcHitTest: return NcHitTest(PointOf(lParam));
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(HDC(wParam));
    // Keeps a click from activating the palette, so the window being worked in stays active.
    case kWmMouseActivate: return kMaNoActivate;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) OnActivate();
      return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
    case WM_SETFOCUS: OnActivate(); return 0;
    case WM_KEYDOWN: OnKeyDown(UINT(wParam), UINT(lParam) & 0xFFFF, (UINT(lParam) >> 16) & 0xFFFF); return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header && header->code == TTN_NEEDTEXTW) return OnToolTipText(header);
      return 0;
    }
    default: return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
}
