/*
 * Runs a column of text entries, each able to own a child palette that opens beside it when the
 * mouse reaches it. HoverItem posts a message to its own window, and OnOpenChild then tracks the
 * child with this window as its owner. A cell chosen there comes back as WM_PALETTE_CHOICE;
 * OnChildChoice stores it in the hovered entry and posts that entry's address to the palette's
 * owner. With CMultiButton as the owner, the button remembers the entry and passes the message on
 * to its own owner. The addresses point into the array made by SetCount, so they hold only until
 * the entries are freed.
 */
#include "ui/format/multi_palette.h"

#include <QImage>

#include <new>
#include <utility>
#include <vector>

#include "core/pwmessages.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/screen/screen.h"
#include "platform/win32/keys.h"
#include "platform/win32/metrics.h"
#include "ui/controls/tab_ctl.h"

namespace {

using namespace pwpalette;

constexpr int kArrowArea = 12;

// The right and bottom edges are outside, so a point on the border of two touching rectangles
// belongs to just one of them.
bool PtIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
RECT Deflated(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }
POINT PointOf(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// FLOODFILLSURFACE from the seed: every pixel of the seed's colour reached through its four
// neighbours takes the new colour.
void FloodFill(QImage& image, QPoint seed, QRgb colour) {
  if (!image.rect().contains(seed)) return;
  const QRgb surface = image.pixel(seed);
  // Without this return the loop would not end: repainted pixels would still match the surface
  // colour and push their neighbours again.
  if (surface == colour) return;
  std::vector<QPoint> stack{seed};
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    // A pixel can be on the stack several times; after its first visit it no longer has the
    // surface colour and is skipped.
    if (!image.rect().contains(p) || image.pixel(p) != surface) continue;
    image.setPixel(p, colour);
    stack.insert(stack.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
  }
}

// A bitmap compatible with the screen holding the image's pixels.
HBITMAP MakeBitmap(const QImage& image) {
  if (image.isNull()) return 0;
  const HBITMAP bitmap = CreateCompatibleBitmap(pwgdi::ScreenDC(), image.width(), image.height());
  const HDC dc = bitmap ? CreateCompatibleDC(pwgdi::ScreenDC()) : 0;
  if (!dc) return bitmap;
  const HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      SetPixelV(dc, x, y, RGB(qRed(p), qGreen(p), qBlue(p)));
    }
  // A bitmap can be selected into only one device context at a time, so it has to leave this one
  // before DrawCell can select it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

SIZE BitmapSize(HBITMAP bitmap) {
  const QImage image = pwgdi::BitmapToImage(bitmap);
  return SIZE{image.width(), image.height()};
}

}  // namespace

// ---- the palette ----

CMultiPalette::CMultiPalette() {
  // The conversion matters for FloodFill: on an indexed image setPixel would take a palette index,
  // not a colour. A null image passes through harmlessly, since no seed lies inside it and
  // MakeBitmap answers 0, which makes DrawCell leave the arrow out.
  QImage plain = pwresources::LoadBitmapResource(int32_t(kMultiPaletteArrowBitmap)).convertToFormat(QImage::Format_RGB32);
  arrow_ = MakeBitmap(plain);
  // Recoloured once: system colour changes later are not followed.
  QImage lit = plain;
  FloodFill(lit, QPoint(0, 0), Rgb(pwscreen::GetSysColor(COLOR_HIGHLIGHT)));
  FloodFill(lit, QPoint(5, 0), Rgb(pwscreen::GetSysColor(COLOR_HIGHLIGHT)));
  FloodFill(lit, QPoint(3, 3), Rgb(pwscreen::GetSysColor(COLOR_HIGHLIGHTTEXT)));
  arrowHighlight_ = MakeBitmap(lit);
}

// Freeing the entries first sets count_ to 0, so the index checks turn away messages that still
// arrive while the window is being destroyed.
CMultiPalette::~CMultiPalette() {
  FreeEntries();
  DestroyWindow();
  if (arrow_) DeleteObject(arrow_);
  if (arrowHighlight_) DeleteObject(arrowHighlight_);
}

// Existing entries and their children are deleted even when n is the same as before. count_ is set
// only once the allocation has succeeded, so it never exceeds the array; zero, a negative n or a
// failed allocation leaves the palette empty.
void CMultiPalette::SetCount(int n) {
  FreeEntries();
  SetHasCaption(FALSE);
  if (n <= 0) return;
  try {
    entries_.reset(new MultiPaletteEntry[size_t(n)]);
    count_ = n;
  } catch (const std::bad_alloc& e) {
    pwtabs::ReportClassLibraryError(e, 0);
    entries_.reset();
    count_ = 0;
  }
}

// On TRUE the palette owns child and later deletes it, so it must come from new and must not be
// the pointer this entry already holds. On FALSE it stays with the caller.
BOOL CMultiPalette::SetEntry(int index, CPaletteMenu* child, const QString& text, void* data) {
  if (index < 0 || index >= GetCount()) return FALSE;
  MultiPaletteEntry& e = entries_[size_t(index)];
  if (e.child) {
    e.child->DestroyWindow();
    delete e.child;
  }
  e.child = child;
  e.text = text;
  e.data = data;
  return TRUE;
}

void CMultiPalette::CloseChildren() {
  for (int i = 0; i < count_; ++i)
    if (CPaletteMenu* child = entries_[size_t(i)].child; child && child->IsTracking()) child->Cancel();
}

void CMultiPalette::FreeEntries() {
  for (int i = 0; i < count_; ++i) {
    MultiPaletteEntry& e = entries_[size_t(i)];
    if (!e.child) continue;
    if (e.child->IsWindow()) e.child->DestroyWindow();
    delete e.child;
    e.child = nullptr;
  }
  entries_.reset();
  count_ = 0;
}

void CMultiPalette::BuildItems(int) {
  if (count_ == 0) return;
  SetBuildMode(0);
  PaletteLayout layout;
  layout.count = count_;
  layout.columns = 1;
  layout.cellSize = SIZE{entryWidth_ != 0 ? entryWidth_ : kMultiPaletteDefaultWidth,
                         pwscreen::GetSystemMetrics(SM_CYMENU)};
  if (Layout(layout) && !HasCaption()) {
    // No caption: room for the frame's own margins below the entries.
    RECT r = GetPaletteRect();
    r.bottom += 8;
    SetPaletteRect(r);
  }
}

int CMultiPalette::TrackPopup(CWnd* owner, POINT* at, int* selection) {
  const int r = CPaletteMenu::TrackPopup(owner, at, selection);
  CloseChildren();
  return r;
}

void CMultiPalette::EndLoop() {
  // As a close without choice: the loop ends and nothing is chosen.
  OnKeyDown(VK_ESCAPE, 0, 0);
}

// An entry is never itself the selection, because the choice is made in its child; a valid index
// therefore just clears selected_.
void CMultiPalette::SelectItem(int index) {
  if (index >= -1 && index < GetItemCount()) selected_ = -1;
}

void CMultiPalette::HoverItem(int index) {
  if (index < -1 || index >= count_ || index == hover_) return;
  if (index < 0) return;  // over the child: the entry stays highlighted
  const int old = hover_;
  if (IsWindow()) {
    if (old >= 0 && old < GetItemCount()) pwmessages::InvalidateRect(m_hWnd, &Items()[size_t(old)].rect, false);
    pwmessages::InvalidateRect(m_hWnd, &Items()[size_t(index)].rect, false);
  }
  hover_ = index;
  // The previous entry's child is cancelled before the new one is asked for, so two entries'
  // children are not open side by side.
  if (old >= 0 && old < count_)
    if (CPaletteMenu* child = entries_[size_t(old)].child; child && child->IsWindow()) child->Cancel();
  // Posted, not called: OnOpenChild stays inside the child's TrackPopup until that child closes,
  // which would hold up this hover change.
  if (entries_[size_t(index)].child && IsWindow())
    pwmessages::PostMessage(m_hWnd, WM_MULTIPALETTE_OPENCHILD, WPARAM(index), 0);
}

// Repaints previous without highlight or frame, then index with its frame; an index of -1 does
// only the first part. Frame mode 1 looks sunken, 2 raised, and 3 is a sunken edge with a raised
// one inside it.
void CMultiPalette::DrawItem(HDC dc, int previous, int index, int frameMode) {
  using pwscreen::GetSysColor;
  if (index < -1 || index >= GetItemCount() || !dc) return;
  if (previous >= 0 && previous < GetItemCount()) {
    const RECT& r = Items()[size_t(previous)].rect;
    FillSolidRect(dc, r, GetSysColor(COLOR_MENU));
    DrawCell(dc, previous, r);
  }
  if (index < 0) return;
  const RECT& r = Items()[size_t(index)].rect;
  FillSolidRect(dc, r, GetSysColor(index == hover_ ? COLOR_HIGHLIGHT : COLOR_MENU));
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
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

void CMultiPalette::DrawCell(HDC dc, int index, const RECT& inner) {
  using pwscreen::GetSysColor;
  if (!dc || index < 0 || index >= count_) return;
  const bool lit = index == hover_;
  // 1.
  RECT text = inner;
  text.right -= kArrowArea;
  // 2.
  const COLORREF oldText = SetTextColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  const COLORREF oldBack = SetBkColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHT : COLOR_MENU));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // 3.
  HFONT font = GetItemFont();
  // The entry font is looked for in order: the palette's own item font, the one the owner window
  // reports, then the general palette font.
  if (!font) {
    const HWND owner = GetOwner();
    font = pwmessages::IsWindow(owner) ? HFONT(pwmessages::SendMessage(owner, kWmGetFont, 0, 0)) : 0;
  }
  if (!font) font = GetPaletteFont();
  const HGDIOBJ oldFont = SelectObject(dc, font);
  std::u16string label = entries_[size_t(index)].text.toStdU16String();
  // Text with a backslash is treated as a path and shortened in the middle, which keeps the file
  // name readable; other text loses its end.
  const UINT ellipsis = entries_[size_t(index)].text.contains(u'\\') ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS;
  DrawTextExW(dc, reinterpret_cast<WCHAR*>(label.data()), int(label.size()), &text,
              DT_SINGLELINE | DT_VCENTER | ellipsis, nullptr);
  SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  // 4.
  const HBITMAP arrow = lit ? arrowHighlight_ : arrow_;
  if (!arrow) return;
  const SIZE size = BitmapSize(arrow);
  const HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  const HGDIOBJ old = SelectObject(memory, arrow);
  BitBlt(dc, inner.right - size.cx - 2, inner.top + (inner.bottom - inner.top - size.cy) / 2, size.cx, size.cy, memory, 0,
         0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

LRESULT CMultiPalette::OnOpenChild(int index) {
  if (index < 0 || index >= count_ || index >= GetItemCount()) return FALSE;
  CPaletteMenu* child = entries_[size_t(index)].child;
  // An entry without a child has nothing to open, but the message still counts as handled.
  if (!child) return TRUE;
  // 1.
  const RECT& cell = Items()[size_t(index)].rect;
  POINT at{cell.right, cell.top};
  pwmessages::ClientToScreen(m_hWnd, &at);
  const RECT& size = child->GetPaletteRect();
  const int width = size.right - size.left;
  const RECT& work = pwscreen::Screen().workArea;
  // A child that would pass the right edge of the work area opens to the left instead. With an
  // entry from x 800 to 950, a child 200 wide and a work area ending at 1100, 950 + 200 is too
  // far, so the child starts at 800 - 200 = 600.
  if (work.right > work.left && at.x + width > work.right) {
    at = POINT{cell.left, cell.top};
    pwmessages::ClientToScreen(m_hWnd, &at);
    at.x -= width;
  }
  // 2.
  child->SetOwner(m_hWnd);
  int selection = -1;
  // Messages are handled while this call runs, so hover_ may name another entry by the time it
  // returns.
  const int r = child->TrackPopup(this, &at, &selection);
  // 3. A child closed by Cancel (the mouse went to another entry) leaves the palette open.
  if (r < 0 || r == selection) {
    CloseChildren();
    EndLoop();
  }
  return TRUE;
}

LRESULT CMultiPalette::OnChildChoice(WPARAM cell) {
  chosen_ = TRUE;
  CloseChildren();
  // The hovered entry is the one whose child was open, since HoverItem ignores -1 and keeps hover_
  // while the mouse is over the child. With hover_ at 2 and cell 5, entry 2 gets value 5 and the
  // owner receives 5 with that entry's address.
  const int entry = hover_;
  if (entry < 0 || entry >= count_) return FALSE;
  MultiPaletteEntry& e = entries_[size_t(entry)];
  if (e.child && e.child->IsTracking()) e.child->Cancel();
  const HWND owner = GetOwner();
  if (pwmessages::IsWindow(owner)) {
    e.value = int(cell);
    pwmessages::PostMessage(owner, WM_MULTIPALETTE_CHOICE, cell, LPARAM(reinterpret_cast<uintptr_t>(&e)));
  }
  selected_ = -1;
  return TRUE;
}

// A move that hits no entry but lies over the open child is passed to the child in its own client
// coordinates, so cells there can follow the mouse. Other moves take the base class's path.
void CMultiPalette::OnMultiMouseMove(WPARAM keys, POINT pt) {
  if (HitTest(pt) < 0 && hover_ >= 0 && hover_ < count_) {
    CPaletteMenu* child = entries_[size_t(hover_)].child;
    if (child && child->IsTracking() && child->IsWindow()) {
      POINT screen = pt;
      pwmessages::ClientToScreen(m_hWnd, &screen);
      RECT window{};
      if (pwpalette::GetWindowRect(child->m_hWnd, &window) && PtIn(window, screen)) {
        POINT client = screen;
        pwmessages::ScreenToClient(child->m_hWnd, &client);
        pwmessages::SendMessage(child->m_hWnd, WM_MOUSEMOVE, keys, MAKELPARAM(client.x, client.y));
        return;
      }
    }
  }
  CPaletteMenu::WindowProc(WM_MOUSEMOVE, keys, MAKELPARAM(pt.x, pt.y));
}

// A release outside both this window and the owner button closes everything without a choice. One
// on the owner button, or during a drag, is left to the base class.
void CMultiPalette::OnMultiLButtonUp(POINT pt) {
  if (!IsDragging()) {
    RECT client{};
    pwmessages::GetClientRect(m_hWnd, &client);
    POINT screen = pt;
    pwmessages::ClientToScreen(m_hWnd, &screen);
    CWnd* owner = GetOwnerButton();
    RECT ownerRect{};
    const bool onOwner = owner && pwpalette::GetWindowRect(owner->m_hWnd, &ownerRect) && PtIn(ownerRect, screen);
    if (!PtIn(client, pt) && !onOwner) {
      CloseChildren();
      EndLoop();
      return;
    }
  }
  CPaletteMenu::WindowProc(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

LRESULT CMultiPalette::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONUP: OnMultiLButtonUp(PointOf(lParam)); return 0;
    case WM_MOUSEMOVE: OnMultiMouseMove(wParam, PointOf(lParam)); return 0;
    // Answering with the item font lets a nested CMultiPalette without one of its own take it
    // over, because DrawCell asks the owner window.
    case kWmGetFont: return LRESULT(GetItemFont());
    case WM_PALETTE_CHOICE: return OnChildChoice(wParam);
    case WM_MULTIPALETTE_OPENCHILD: return OnOpenChild(int(wParam));
    default: return CPaletteMenu::WindowProc(message, wParam, lParam);
  }
}

// ---- the button ----

CMultiButton::CMultiButton() { dropIndent_ = 0; }

CMultiButton::~CMultiButton() {
  // The base class's destructor runs after the multiPalette_ member is gone, so no pointer to it
  // may stay in palette_.
  palette_ = nullptr;
  DestroyWindow();
}

// The owner is set here because the button's window handle exists only after creation; without it
// OnChildChoice would have no window to post the choice to.
CPaletteMenu* CMultiButton::GetPalette() {
  if (multiPalette_.GetOwner() != m_hWnd && m_hWnd) multiPalette_.SetOwner(m_hWnd);
  return &multiPalette_;
}

BOOL CMultiButton::DropDown(int mouseButton) { return CPaletteButton::DropDown(mouseButton); }

// Only the button's memory of the choice goes; the value stored in the entry stays.
void CMultiButton::ClearChoice() {
  current_ = nullptr;
  if (Window().Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

// Both parameters go on unchanged, so the button's owner also gets the cell and the entry's
// address. The repaint lets the face follow the new choice.
LRESULT CMultiButton::OnMultiChoice(WPARAM wParam, LPARAM lParam) {
  current_ = reinterpret_cast<MultiPaletteEntry*>(uintptr_t(lParam));
  const HWND owner = GetOwner();
  if (pwmessages::IsWindow(owner)) pwmessages::PostMessage(owner, WM_MULTIPALETTE_CHOICE, wParam, lParam);
  if (Window().Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return TRUE;
}

LRESULT CMultiButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MULTIPALETTE_CHOICE) return OnMultiChoice(wParam, lParam);
  return CPaletteButton::WindowProc(message, wParam, lParam);
}
