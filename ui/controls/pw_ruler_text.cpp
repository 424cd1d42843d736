// The ruler's text mode: the paragraph's indents and tab stops, edited with the mouse and sent
// to the view's current canvas at once.
#include <algorithm>

#include "model/canvas.h"
#include "platform/messages/window.h"
#include "platform/win32/richedit.h"
#include "platform/messages/window_style.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/controls/pw_ruler.h"
#include "ui/format/palette_window.h"
#include "ui/format/tab_button.h"

namespace {

// While a text is edited the ruler wears the static edge, otherwise the client edge; SetTextMode
// swaps the two.
constexpr DWORD kExStaticEdge = 0x00020000;  // kExStaticEdge
constexpr COLORREF kRulerGrey = PALETTERGB(228, 228, 228);
constexpr int kTabAdd = 0, kTabDelete = 1, kTabMove = 2, kTabChangeKind = 3;
// These numbers serve twice: they pick the symbol in SymbolRect() and are passed to the canvas's
// SetIndent() as the indent to change.
constexpr int kIndentFirst = 1, kIndentLeft = 2, kIndentRight = 3;
// The right indent keeps this far from the others.
constexpr int kIndentGap = 32;
constexpr UINT kRulerMenu = 286;
constexpr UINT kRulerMenuImages = 2955;
// A command's place in this array is its tab kind, so 2305 at index 1 stands for kind 1, centre.
// Reordering the entries would change which kind a menu item sets.
constexpr UINT kTabCommands[4] = {2304, 2305, 2308, 2309};
constexpr UINT kTrackVertical = 0x0040;  // TPM_VERTICAL

// The right and bottom edges do not belong to the rectangle: with left 10 and right 20, x 19 is
// inside and x 20 is not. OnMouseMove's clamp can put a tab stop exactly on that excluded edge.
bool PtIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
RECT Grown(const RECT& r, int dx, int dy) { return RECT{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }
RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
RECT Offset(const RECT& r, int dx) { return RECT{r.left + dx, r.top, r.right + dx, r.bottom}; }

}  // namespace

// Modes 0 and 1 switch the window edge, the tab kind button and the canvas; mode 2 passes both
// branches and only refreshes textRect_. An info given while text mode is off is ignored.
void CPWRuler::SetTextMode(int mode, const RulerParagraphInfo* info) {
  const auto setEdge = [this](DWORD from, DWORD to) {
    if (!IsWindow()) return;
    pwmessages::SetWindowExStyle(m_hWnd, (pwmessages::GetWindowExStyle(m_hWnd) & ~from) | to);
  };
  if (mode == 0) {
    textMode_ = false;
    canvas_ = nullptr;
    setEdge(kExStaticEdge, WS_EX_CLIENTEDGE);
    if (tabKindButton_) tabKindButton_->ShowInactive();
    DeleteAllTabs();
  } else if (mode == 1) {
    // Has to be set before LoadTabStops() below: the stops are placed in the edit area, which is
    // empty outside text mode, and AddTab() refuses a point outside it.
    textMode_ = true;
    canvas_ = nullptr;
    Canvas();
    setEdge(WS_EX_CLIENTEDGE, kExStaticEdge);
    if (tabKindButton_) tabKindButton_->ShowActive(kRulerGrey);
  }
  if (textMode_ && info) {
    textRect_ = info->rect;
    textRect_.bottom += 10;
    if (mode == 1 && orientation_ == kRulerHorizontal) {
      // The first-line offset is reported relative to the left indent, but firstIndent_ counts
      // from the text's left edge. A left indent of 40 with an offset of -15, a hanging indent,
      // gives 25.
      firstIndent_ = info->leftIndent + info->firstLineOffset;
      leftIndent_ = info->leftIndent;
      rightIndent_ = info->rightIndent;
      pageLeft_ = info->pageLeft;
      tabsLocked_ = (info->flags & kRulerTabsLocked) != 0;
      LoadTabStops(*info);
      // ShowActive() has already run for mode 1, so a paragraph with locked tab stops has to turn
      // the button back here.
      if (tabsLocked_ && tabKindButton_) tabKindButton_->ShowInactive();
    }
  }
  Redraw(FALSE);
}

// ---- tab stops ----

void CPWRuler::DeleteAllTabs() {
  tabStops_.clear();
  // Ids start again at 1 with the next stop, which leaves 0 free to mean "no tab stop" in TabAt,
  // dragTabId_ and menuTabId_.
  lastTabId_ = 0;
}

void CPWRuler::LoadTabStops(const RulerParagraphInfo& info) {
  // The old stops go before the checks, so a paragraph that is locked or has none leaves the list
  // empty instead of showing the previous paragraph's.
  DeleteAllTabs();
  if (info.tabCount <= 0 || (info.flags & kRulerTabsLocked) || !info.tabs || !Canvas()) return;
  const RECT b = GetEditArea();
  for (int i = 0; i < info.tabCount; ++i) {
    const RulerTabEntry& e = info.tabs[i];
    if (e.kind > 3) continue;
    // An entry 50 pixels into the text, with the edit area starting at 30, lands at x 80. The y is
    // one pixel inside the area to pass AddTab's test, and nothing is sent because these stops
    // come from the paragraph itself.
    AddTab(e.kind, POINT{ToPixels(e.position) + b.left, b.top + 1}, false);
  }
}

int CPWRuler::IndexOfTab(int id) const {
  for (size_t i = 0; i < tabStops_.size(); ++i)
    if (tabStops_[i]->id == id) return int(i);
  return -1;
}

// The list keeps ownership. The pointer survives insertions and moves within the list, since the
// entries are held by unique_ptr, but not the removal of that stop.
tagPWTabBag* CPWRuler::FindTab(int id) const {
  const int i = IndexOfTab(id);
  return i < 0 ? nullptr : tabStops_[size_t(i)].get();
}

int CPWRuler::TabAt(POINT point) const {
  // A stop flagged as outside the edit area cannot be hit. Where two symbols overlap, the one
  // further left wins, as the list is sorted by x.
  for (const auto& tab : tabStops_)
    if (!(tab->flags & 1) && PtIn(tab->rect, point)) return tab->id;
  return 0;
}

void CPWRuler::InsertSorted(std::unique_ptr<tagPWTabBag> tab) {
  // Keeps the list ascending in x, which gives the indexes sent to the canvas their meaning. A
  // stop at an equal x goes before the existing one: 50 put into 20, 50, 80 takes index 1.
  const auto at = std::find_if(tabStops_.begin(), tabStops_.end(), [&](const auto& t) { return t->x >= tab->x; });
  tabStops_.insert(at, std::move(tab));
}

void CPWRuler::SendEditTab(int index, int kind, int operation, int32_t value) {
  CPWCanvas* canvas = Canvas();
  // Without a canvas the change is not sent, yet the callers still update the ruler's own list.
  if (!canvas) return;
  canvas->EditTab(0, int16_t(index), uint8_t(kind), int16_t(operation), value);
}

int CPWRuler::AddTab(int kind, POINT point, bool notify) {
  const RECT b = GetEditArea();
  // A result of 0 means that no stop was made; OnLButtonDown relies on it to refuse the press.
  if (kind == kTabKindNone || !PtIn(b, point)) return 0;
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  auto tab = std::make_unique<tagPWTabBag>();
  tab->id = ++lastTabId_;
  tab->kind = kind;
  tab->x = point.x;
  tab->rect = TabRect(kind, point.x, client.bottom);
  const int id = tab->id;
  // Inserted before the notification, because the index sent is the stop's place in the sorted
  // list. The id was copied first since the move empties the pointer.
  InsertSorted(std::move(tab));
  // The canvas takes page positions: a stop at x 80 in an area starting at 30 is sent as pageLeft_
  // plus 50 pixels converted to page units.
  if (notify) SendEditTab(IndexOfTab(id), kind, kTabAdd, pageLeft_ + ToPage(point.x - b.left));
  Redraw(FALSE);
  return id;
}

void CPWRuler::MoveTab(int id, POINT point, bool commit) {
  const int index = IndexOfTab(id);
  if (index < 0) return;
  // Taken out and inserted again so that the list stays sorted when the stop passes a neighbour.
  // The index sent on commit is therefore the one after the move.
  std::unique_ptr<tagPWTabBag> tab = std::move(tabStops_[size_t(index)]);
  tabStops_.erase(tabStops_.begin() + index);
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  const RECT old = tab->rect;
  const RECT b = GetEditArea();
  tab->x = point.x;
  tab->rect = TabRect(tab->kind, point.x, client.bottom);
  // The flags are built afresh on each move: a drag step outside the area gives 3 (outside and
  // uncommitted), and a commit inside gives 0. OnLButtonUp reads bit 1 to tell a drag from a plain
  // click.
  tab->flags = PtIn(b, point) ? 0 : 1;
  if (!commit) tab->flags |= 2;
  const RECT now = tab->rect;
  const int kind = tab->kind;
  InsertSorted(std::move(tab));
  if (commit) SendEditTab(IndexOfTab(id), kind, kTabMove, pageLeft_ + ToPage(point.x - b.left));
  // One repaint covers the old and the new place, with a small margin round both, so no trace of
  // the symbol stays behind.
  RepaintNow(Union(Grown(old, 2, 1), Grown(now, 2, 1)));
}

void CPWRuler::DeleteTab(int id) {
  const int index = IndexOfTab(id);
  if (index < 0) return;
  // Sent before the erase, while the index and the kind can still be read from the list.
  SendEditTab(index, tabStops_[size_t(index)]->kind, kTabDelete, 0);
  tabStops_.erase(tabStops_.begin() + index);
  Redraw(FALSE);
}

void CPWRuler::ChangeTabKind(int kind) {
  // With no remembered stop, a new one is made at lastX_, which the context menu or the press has
  // set; AddTab drops it if that lies outside the edit area.
  if (menuTabId_ == 0) {
    AddTab(kind, POINT{lastX_, 1}, true);
    return;
  }
  const int id = menuTabId_;
  // Used up at once, so the next call without a new choice adds a stop instead of changing this
  // one again.
  menuTabId_ = 0;
  tagPWTabBag* tab = FindTab(id);
  if (!tab) return;
  // Choosing the kind the stop already has sends nothing to the canvas; the symbol is only laid
  // out and drawn again.
  if (tab->kind != kind) {
    const RECT b = GetEditArea();
    SendEditTab(IndexOfTab(id), kind, kTabChangeKind, pageLeft_ + ToPage(tab->x - b.left));
  }
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  tab->kind = kind;
  tab->rect = TabRect(kind, tab->x, client.bottom);
  Redraw(FALSE);
}

// ---- the mouse ----

bool CPWRuler::OnLButtonDown(POINT point) {
  int hit = 0;
  dragBoth_ = false;
  // Existing tab stops are tried first, then the left, right and first-line symbols, and only a
  // press that hits none of them may create a stop. Locked stops are neither hit nor created, but
  // the indents can still be dragged.
  if (!tabsLocked_) hit = TabAt(point);
  if (hit) {
    dragTabId_ = hit;
  } else if (const RECT house = SymbolRect(kIndentLeft); PtIn(house, point)) {
    dragSymbol_ = kIndentLeft;
    // The lowest strip of the left symbol drags the first-line indent along: with bottom at 20, a
    // press at y 16 to 19 moves both, one at y 15 only the left indent.
    dragBoth_ = point.y > house.bottom - 5;
  } else if (PtIn(SymbolRect(kIndentRight), point)) {
    dragSymbol_ = kIndentRight;
  } else if (PtIn(SymbolRect(kIndentFirst), point)) {
    dragSymbol_ = kIndentFirst;
  } else if (!tabsLocked_ && tabKindButton_ && tabKindButton_->GetTabKind() != kTabKindNone) {
    // The new stop goes to the canvas on the press and is then dragged like an existing one, so
    // the same gesture can place and adjust it.
    dragTabId_ = AddTab(tabKindButton_->GetTabKind(), point, true);
    if (!dragTabId_) return false;
  } else {
    return false;
  }
  // With the capture, the moves and the release still arrive when the pointer leaves the narrow
  // strip.
  pwpalette::SetCapture(m_hWnd);
  lastX_ = point.x;
  Redraw(FALSE);
  return true;
}

void CPWRuler::OnMouseMove(POINT point) {
  if (point.x == lastX_ || (!dragSymbol_ && !dragTabId_)) return;
  const RECT b = GetEditArea();
  int x = point.x;
  if (dragSymbol_) {
    // Limits for the pointer in client pixels. With an edit area from 30 to 430 and a right indent
    // of 20, the left symbols stop at 430 - 20 - 32 = 378.
    int lo = b.left, hi = b.right - rightIndent_ - kIndentGap;
    if (dragSymbol_ == kIndentRight) {
      lo = b.left + std::max(firstIndent_, leftIndent_) + kIndentGap;
      hi = b.right;
    } else if (dragSymbol_ == kIndentLeft && dragBoth_) {
      // When both move, the smaller indent must not pass the text's edge: with the area at 30, a
      // left indent of 40 and a first indent of 10, the lowest x is 60, where they become 30 and
      // 0.
      lo = b.left + std::max(0, leftIndent_ - firstIndent_);
      hi = b.right - rightIndent_ - kIndentGap - std::max(0, firstIndent_ - leftIndent_);
    }
    // In a narrow text hi can fall below lo, which std::clamp does not allow; raising it to lo
    // pins the symbol there.
    x = std::clamp(x, lo, std::max(lo, hi));
    const int shift = x - lastX_;
    const auto move = [&](int symbol, int* indent) {
      const RECT old = SymbolRect(symbol);
      // The right indent is measured from the right edge, so it shrinks as the pointer moves
      // right: a shift of 5 turns 20 into 15.
      if (symbol == kIndentRight)
        *indent = std::clamp(*indent - shift, 0, std::max(0, int(b.right) - lo));
      else
        *indent = std::clamp(*indent + shift, 0, std::max(0, hi - int(b.left)));
      const RECT grown{old.left - 1, old.top - 1, old.right, old.bottom};
      RepaintNow(Union(grown, Offset(grown, shift)));
    };
    move(dragSymbol_, dragSymbol_ == kIndentFirst ? &firstIndent_ : dragSymbol_ == kIndentLeft ? &leftIndent_ : &rightIndent_);
    if (dragBoth_) move(kIndentFirst, &firstIndent_);
    // The limited x is kept, not the pointer's, so travel beyond a limit does not add up and the
    // next shift starts from where the symbol stopped.
    lastX_ = x;
  } else if (dragTabId_ && !tabsLocked_) {
    // The clamp admits b.right itself, which PtIn excludes, so a stop dragged to that edge is
    // flagged as outside.
    x = std::clamp(x, int(b.left), int(b.right));
    lastX_ = x;
    MoveTab(dragTabId_, POINT{x, point.y}, false);
  }
  // The guide takes the limited x in screen coordinates, so it stops where the dragged symbol
  // does.
  POINT screen{x, 0};
  pwmessages::ClientToScreen(m_hWnd, &screen);
  if (CPWCanvas* canvas = Canvas()) canvas->ShowGuide(screen.x, false);
}

void CPWRuler::OnLButtonUp(POINT point) {
  pwpalette::ReleaseCapture();
  if (dragSymbol_) {
    const int symbol = dragSymbol_;
    const bool both = dragBoth_;
    dragSymbol_ = 0;
    dragBoth_ = false;
    if (CPWCanvas* canvas = Canvas()) {
      // For a joint drag the first-line indent is sent before the left one. Both are distances
      // from the text's left edge, not from each other.
      if (both && symbol == kIndentLeft) canvas->SetIndent(kIndentFirst, ToPage(firstIndent_));
      const int indent = symbol == kIndentFirst ? firstIndent_ : symbol == kIndentLeft ? leftIndent_ : rightIndent_;
      canvas->SetIndent(symbol, ToPage(indent));
      if (tabsLocked_ && symbol == kIndentFirst) canvas->SetIndent(kIndentLeft, ToPage(leftIndent_));
    }
  } else if (dragTabId_) {
    tagPWTabBag* tab = FindTab(dragTabId_);
    if (PtIn(GetEditArea(), point)) {
      const int kind = tabKindButton_ ? tabKindButton_->GetTabKind() : kTabKindNone;
      // A stop that was dragged is committed at its last limited x. An unmoved one counts as
      // clicked: it is deleted if the button shows no kind, otherwise it takes the button's kind.
      // For a stop the press has just added, that kind is already set and nothing more is sent.
      if (!tabKindButton_ || !tab || (tab->flags & 2)) {
        MoveTab(dragTabId_, POINT{lastX_, point.y}, true);
      } else if (kind == kTabKindNone) {
        DeleteTab(dragTabId_);
      } else {
        menuTabId_ = dragTabId_;
        ChangeTabKind(kind);
      }
    } else {
      // Letting go outside the edit area removes the stop from the paragraph, whether it was new
      // or old.
      DeleteTab(dragTabId_);
    }
  }
  dragTabId_ = 0;
  lastX_ = 0;
  if (CPWCanvas* canvas = Canvas()) canvas->ShowGuide(0, true);
}

BOOL CPWRuler::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  for (int i = 0; i < 4; ++i)
    if (nID == kTabCommands[i]) {
      if (nCode != CN_COMMAND) return FALSE;
      // A non-null pHandlerInfo is MFC's question whether a handler exists, so the command is
      // reported as handled without being carried out.
      if (!pHandlerInfo) ChangeTabKind(i);
      return TRUE;
    }
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CPWRuler::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The macros keep the sign, which matters under capture, when x or y can be negative. For
  // WM_CONTEXTMENU the point is in screen coordinates and is converted below.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND:
      if (HDC dc = HDC(wParam)) OnEraseBkgnd(dc);
      return 1;
    case WM_PALETTECHANGED: pwmessages::InvalidateRect(hwnd, nullptr, true); return 0;
    case WM_LBUTTONDOWN:
      if (textMode_) OnLButtonDown(point);
      break;
    case WM_MOUSEMOVE:
      if (textMode_) OnMouseMove(point);
      break;
    case WM_LBUTTONUP:
      if (textMode_) OnLButtonUp(point);
      break;
    case WM_RBUTTONUP: {
      // As the system's default handling does: the menu of the click, in screen coordinates.
      POINT screen = point;
      pwmessages::ClientToScreen(hwnd, &screen);
      pwmessages::SendMessage(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), MAKELPARAM(screen.x, screen.y));
      return 0;
    }
    case WM_CONTEXTMENU: {
      if (!textMode_ || tabsLocked_ || orientation_ != kRulerHorizontal) break;
      PWContextMenu menu;
      if (!menu.LoadPopup(0, this, kRulerMenu, kRulerMenuImages)) break;
      for (int i = 0; i < 4; ++i) menu.ModifyItemByStringId(MF_BYCOMMAND, kTabCommands[i], kTabCommands[i], 0, i);
      POINT client = point;
      pwmessages::ScreenToClient(hwnd, &client);
      // Both have to be set before the menu opens, because its commands end in ChangeTabKind(): a
      // click on a stop changes that stop, a click elsewhere adds one at this x.
      lastX_ = client.x;
      menuTabId_ = TabAt(client);
      menu.TrackPopupMenu(kTrackVertical, point.x, point.y, this, nullptr);
      return 0;
    }
    case WM_COMMAND:
      for (int i = 0; i < 4; ++i)
        if (LOWORD(wParam) == kTabCommands[i]) {
          ChangeTabKind(i);
          return 0;
        }
      break;
    default: break;
  }
  return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
}
