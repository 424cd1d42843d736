/*
 * Runs a drop-down button as a child window: it paints its frame, face and arrow, follows hover
 * and focus, and opens a palette that a subclass supplies. Messages reach WindowProc, which hands
 * them to the handlers; a press, Space or the Select key ends in DropDown, which blocks in the
 * palette's TrackPopup and then posts the choice to the owner. The palette's items must be built
 * before their count or the face is used, so SetSelection and OnPaint go through
 * EnsurePaletteBuilt. The frame kind, settled at the first non-client paint, helps decide the
 * client geometry and whether hover is tracked.
 */
#include "ui/format/palette_button.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "core/pwmessages.h"
#include "model/current_graphics.h"
#include "platform/gdi/gdi.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/screen/screen.h"
#include "platform/win32/keys.h"
#include "platform/win32/metrics.h"
#include "ui/format/palette_menu.h"

IMPLEMENT_DYNAMIC(CPaletteButton, CWnd)

namespace {

using namespace pwpalette;

constexpr UINT kIlcColor4 = 0x4;
// One of these extended styles is enough to leave the frame to the window's default painting;
// OnNcPaint draws the button's own frame when none is set.
constexpr DWORD kOwnFrameExcluded = kWsExDlgModalFrame | kWsExWindowEdge | kWsExClientEdge | kWsExStaticEdge;
// kRdwUpdateNow paints before the redraw call returns, which OnFocus relies on for its erase flag.
constexpr UINT kFullRedraw = kRdwInvalidate | kRdwErase | kRdwNoChildren | kRdwUpdateNow | kRdwFrame;

bool PtIn(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT Deflated(RECT r, int l, int t, int rr, int b) { return RECT{r.left + l, r.top + t, r.right - rr, r.bottom - b}; }

POINT PointOf(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

CImageList* gArrows = nullptr;  // made by the first button, kept for the run

void MakeArrowImages() {
  if (gArrows) return;
  gArrows = new CImageList;
  gArrows->Create(8, 4, kIlcColor4 | ILC_MASK, 3, 2);
  gArrows->Add(pwresources::LoadBitmapResource(int32_t(kPaletteArrowBitmap)), qRgb(255, 255, 255));
}

}  // namespace

const CImageList& CPaletteButton::ArrowImages() {
  MakeArrowImages();
  return *gArrows;
}

CPaletteButton::CPaletteButton() { MakeArrowImages(); }

CPaletteButton::~CPaletteButton() {
  // The subclass's palette is gone already, its window with it.
  palette_ = nullptr;
  // OnDestroy works from palette_ rather than GetPalette, which is pure virtual here and must not
  // be called once the subclass part is destroyed.
  DestroyWindow();
}

void CPaletteButton::DestroyWindow() {
  window_.Destroy();
  m_hWnd = 0;
}

BOOL CPaletteButton::Create(DWORD style, DWORD exStyle, const RECT& rect, HWND parent, UINT id,
                            QWidget* parentWidget) {
  id_ = id;
  pwmessages::WindowSpec spec;
  spec.className = QStringLiteral("PWPaletteButton");
  spec.style = style;
  spec.parent = parent;
  // The handler captures this, so the object has to stay at its address while the window lives.
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) m_hWnd = hwnd;  // WM_CREATE comes before Create has the handle
    return WindowProc(message, wParam, lParam);
  };
  // Cleared first so that the handler takes the new handle from its first message even when the
  // button is created a second time.
  m_hWnd = 0;
  m_hWnd = window_.Create(spec, style | WS_CHILD, exStyle, rect, false, parentWidget);
  if (!m_hWnd) return FALSE;
  window_.Client()->installEventFilter(new ButtonLeaveFilter(m_hWnd, window_.Client()));
  return TRUE;
}

HWND CPaletteButton::GetOwner() const {
  if (owner_) return owner_;
  return pwmessages::IsWindow(m_hWnd) ? pwmessages::GetParent(m_hWnd) : 0;
}

BOOL CPaletteButton::EnableWindow(BOOL enable) { return window_.Enable(enable != FALSE); }

// The flag is set after a palette has been found, so a subclass that still returns null is asked
// again at the next call.
void CPaletteButton::EnsurePaletteBuilt() {
  if (paletteBuilt_) return;
  palette_ = GetPalette();
  if (!palette_) return;
  palette_->BuildItems(0);
  paletteBuilt_ = TRUE;
}

// With 5 items, 5 and -3 both store 0, while 4 is kept. Without a palette there is no upper limit
// to check, and a non-negative index is stored as it is.
int CPaletteButton::SetSelection(int index) {
  const int previous = selection_;
  selection_ = index < 0 ? 0 : index;
  EnsurePaletteBuilt();
  if (CPaletteMenu* palette = GetPalette(); palette && selection_ >= palette->GetItemCount()) selection_ = 0;
  if (window_.Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return previous;
}

// ownFrame_ is still -1 before the first non-client paint and counts as an own frame here. A 40 by
// 22 client then gives content 4,4 to 26,18; the wider right margin leaves room for the arrow.
RECT CPaletteButton::ContentRect() const {
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  if (ownFrame_ != 0) return Deflated(client, 4, 4, 14, 4);
  if (window_.ExStyle() & kWsExDlgModalFrame) return Deflated(client, 2, 2, 10, 2);
  return Deflated(client, 2, 2, 12, 2);
}

RECT CPaletteButton::FaceRect() const { return Deflated(ContentRect(), 2, 2, 2, 2); }

// Centres the 4 pixel high arrow on the face, 3 pixels to its right. For the 40 by 22 client the
// face is 6,6 to 24,16, so the arrow goes to 27,9.
POINT CPaletteButton::ArrowPoint() const {
  const RECT face = FaceRect();
  return POINT{face.right + 3, face.top + (face.bottom - face.top) / 2 - 2};
}

void CPaletteButton::RedrawAll(UINT extra) { window_.Redraw(kFullRedraw | extra); }

// Does not return until the palette is closed. Both mouse buttons act alike, as the argument is
// not used.
BOOL CPaletteButton::DropDown(int) {
  // 1.
  if (QWidget* client = window_.Client()) client->setFocus(Qt::MouseFocusReason);
  const RECT window = window_.ScreenWindowRect();
  hover_ = FALSE;
  dropped_ = 1;
  RedrawAll();
  // 2.
  palette_ = GetPalette();
  int result = -1;
  bool chosen = false;
  if (palette_) {
    // 3.
    POINT at{window.left + dropIndent_, window.bottom};
    const RECT& size = palette_->GetPaletteRect();
    const int height = size.bottom - size.top;
    // With a button from 700 to 722, a palette 100 high and a work area ending at 768, 822 is too
    // low, so the top becomes 722 - 122 = 600 and the palette ends at the button's top.
    if (at.y + height > pwscreen::Screen().workArea.bottom) at.y -= (window.bottom - window.top) + height;
    // 4.
    int choice = selection_;
    // The palette writes into a copy, because it sets -1 when nothing was chosen and selection_
    // must survive that.
    result = palette_->TrackPopup(this, &at, &choice);
    dropped_ = 0;
    // 5. Only a choice counts: a palette that could not open or was cancelled answers 0 too.
    chosen = palette_->IsChosen() && result >= 0;
    const HWND owner = GetOwner();
    if (chosen && pwmessages::IsWindow(owner)) {
      selection_ = choice;
      pwmessages::PostMessage(owner, WM_PALETTE_CHOICE, WPARAM(selection_), LPARAM(id_));
    }
    // 6.
    if (window_.Exists()) hover_ = PtIn(window_.ScreenWindowRect(), pwinput::GetCursorPos());
  }
  // Needed again for the case of no palette, where the arrow was drawn open above.
  dropped_ = 0;
  RedrawAll();
  // 7.
  return chosen ? TRUE : FALSE;
}

void CPaletteButton::OnCreate() {
  palette_ = GetPalette();
  if (palette_) {
    palette_->BuildItems(0);
    paletteBuilt_ = TRUE;
  }
}

void CPaletteButton::OnDestroy() {
  if (palette_ && palette_->IsWindow()) palette_->DestroyWindow();
}

void CPaletteButton::OnEnable() { RedrawAll(); }

// The redraw runs OnPaint at once, so the erase flag is up for just this paint; it is lowered
// afterwards in case no paint took place.
void CPaletteButton::OnFocus(bool focused) {
  focused_ = focused;
  eraseOnPaint_ = TRUE;
  RedrawAll(kRdwEraseNow);
  eraseOnPaint_ = FALSE;
}

// Takes the mouse capture while the pointer is over the frame, since a window without it gets no
// moves from outside and would not notice the pointer leaving.
void CPaletteButton::OnMouseMove(POINT pt) {
  if (!IsWindowEnabled() || ownFrame_ == 0 || frameStyle_ == 2) return;
  bool redraw = false;
  if (PtIn(frameRect_, pt)) {
    redraw = !hover_;
    hover_ = TRUE;
    const HWND capture = GetCapture();
    // A holder that took the capture back after the button saved it is left alone; retaking it on
    // each move would have the two compete.
    if (capture != m_hWnd && (savedCapture_ == kNoSavedCapture || capture != savedCapture_))
      savedCapture_ = SetCapture(m_hWnd);
  } else {
    hover_ = FALSE;
    // kNoSavedCapture means nothing was taken, whereas 0 means that the capture was free when the
    // button took it, so it is released rather than handed back.
    if (savedCapture_ == kNoSavedCapture) {
      if (GetCapture() == m_hWnd) ReleaseCapture();
    } else if (savedCapture_ == m_hWnd || savedCapture_ == 0 || !pwmessages::IsWindow(savedCapture_)) {
      ReleaseCapture();
    } else {
      SetCapture(savedCapture_);
    }
    savedCapture_ = kNoSavedCapture;
    redraw = true;
  }
  if (redraw) RedrawAll();
}

void CPaletteButton::OnPaint() {
  using pwscreen::GetSysColor;
  PAINTSTRUCT ps{};
  HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  if (dc) {
    // 1.
    if (eraseOnPaint_) {
      eraseOnPaint_ = FALSE;
      RECT client{};
      pwmessages::GetClientRect(m_hWnd, &client);
      FillSolidRect(dc, Deflated(client, 2, 2, 2, 2), GetSysColor(COLOR_BTNFACE));
    }
    // 2.
    EnsurePaletteBuilt();
    // 3.
    const RECT content = ContentRect();
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HPEN pen = CreatePen(PS_SOLID, 1, focused_ ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNSHADOW));
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    Rectangle(dc, content.left, content.top, content.right, content.bottom);
    // Both objects are selected out first, as GDI does not delete a pen or brush still selected
    // into a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    // 4.
    const COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // 5.
    if (IsWindowEnabled()) {
      {
        CurrentGraphicsScope surface(dc);
        DrawFace(dc, FaceRect());
      }
      // dropped_ doubles as the image index: 0 is the closed arrow, 1 the open one.
      DrawListImage(dc, ArrowImages(), dropped_, ArrowPoint());
    }
    // 6.
    SetBkColor(dc, oldBk);
  }
  pwmessages::EndPaint(m_hWnd, &ps);
}

BOOL CPaletteButton::OnEraseBkgnd(HDC dc) {
  if (!dc) return TRUE;
  const int saved = SaveDC(dc);
  const RECT content = ContentRect();
  // OnPaint fills the content rectangle itself; leaving it out here avoids a flash of plain face
  // colour on a redraw.
  ExcludeClipRect(dc, content.left, content.top, content.right, content.bottom);
  RECT box{};
  GetClipBox(dc, &box);
  FillSolidRect(dc, box, pwscreen::GetSysColor(COLOR_BTNFACE));
  RestoreDC(dc, saved);
  return TRUE;
}

void CPaletteButton::OnNcPaint() {
  const FrameInsets in = window_.Insets();
  const RECT w = window_.WindowRect();
  const int width = w.right - w.left, height = w.bottom - w.top;
  // 1.
  if (ownFrame_ == -1) {
    ownFrame_ = (window_.ExStyle() & kOwnFrameExcluded) ? 0 : 1;
    // Client coordinates, so that OnMouseMove can test against it. A 40 by 22 window with insets
    // of 2 gives -2,-2 to 38,20; the insets are added back below for the window's device context,
    // whose origin is the window corner.
    frameRect_ = RECT{-in.left, -in.top, width - in.left, height - in.top};
  }
  // 2.
  if (ownFrame_ == 0) {
    window_.DefaultNcPaint();
    return;
  }
  // 3.
  HDC dc = window_.GetWindowDC();
  if (!dc) return;
  const RECT r{frameRect_.left + in.left, frameRect_.top + in.top, frameRect_.right + in.left,
               frameRect_.bottom + in.top};
  DrawButtonFrame(dc, r, IsWindowEnabled(), dropped_, hover_, frameStyle_, 1);
  window_.ReleaseWindowDC(dc);
}

void CPaletteButton::OnKeyDown(UINT key) {
  if (key == VK_SPACE || key == UINT(kVkSelect)) DropDown(0);
}

LRESULT CPaletteButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_ENABLE: OnEnable(); return 0;
    case WM_SETFOCUS: OnFocus(true); return 0;
    case WM_KILLFOCUS: OnFocus(false); return 0;
    case WM_LBUTTONDOWN: DropDown(0); return 0;
    case WM_RBUTTONDOWN: DropDown(1); return 0;
    // The first press of a double click has already gone to DropDown, so the second is swallowed.
    case WM_LBUTTONDBLCLK: return 0;
    case WM_MOUSEMOVE: OnMouseMove(PointOf(lParam)); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(HDC(wParam));
    case WM_NCPAINT: OnNcPaint(); return 0;
    case WM_KEYDOWN: OnKeyDown(UINT(wParam)); return 0;
    case kWmSetFont: font_ = HFONT(wParam); return 0;
    // The palette asks for this font in TrackPopup when it creates its window and uses it for its
    // items.
    case kWmGetFont: return LRESULT(font_);
    default: return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
}
