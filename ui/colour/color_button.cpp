/*
 * Runs a push button that shows one colour and lets the user change it in a drop-down palette.
 * WindowProc routes the window's messages: a press or key goes to DropDown, which tracks the
 * palette, keeps the result and posts it to the owner. The look is split between OnNcPaint for the
 * frame, OnEraseBkgnd for the arrow column and OnPaint for the outline, swatch and arrow. They
 * share hover_, dropped_ and ownFrame_, so a state change is followed by RedrawAll, which
 * invalidates the frame as well as the client area.
 */
#include "ui/colour/color_button.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "core/pwmessages.h"
#include "platform/gdi/gdi.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/screen/screen.h"
#include "platform/win32/keys.h"
#include "platform/win32/metrics.h"
#include "ui/colour/color_tables.h"
#include "ui/format/palette_button.h"

IMPLEMENT_DYNAMIC(CColorButton, CWnd)

namespace {

using namespace pwpalette;

constexpr UINT kIlcColor4 = 0x4;
constexpr DWORD kOwnFrameStyleBits = 0xB0EE;
constexpr DWORD kOwnFrameExcluded = kWsExDlgModalFrame | kWsExWindowEdge | kWsExClientEdge | kWsExStaticEdge;
constexpr UINT kFullRedraw = kRdwInvalidate | kRdwErase | kRdwFrame | kRdwNoChildren;

bool PtIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
RECT Deflated(RECT r, int l, int t, int rr, int b) { return RECT{r.left + l, r.top + t, r.right - rr, r.bottom - b}; }
POINT PointOf(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

CImageList* gColorArrows = nullptr;  // made by the first button, kept for the run

void MakeArrowImages() {
  if (gColorArrows) return;
  gColorArrows = new CImageList;
  gColorArrows->Create(8, 4, kIlcColor4 | ILC_MASK, 3, 2);
  gColorArrows->Add(pwresources::LoadBitmapResource(int32_t(kPaletteArrowBitmap)), qRgb(192, 192, 192));
}

}  // namespace

const CImageList& CColorButton::ArrowImages() {
  MakeArrowImages();
  return *gColorArrows;
}

CColorButton::CColorButton() {
  // 1.
  MakeArrowImages();
  // 2.
  ColorSetInfo set;
  std::vector<UINT> separators;
  std::vector<QString> titles;
  // The separators and titles are asked for but not used here. If there is no colour set to be
  // had, screenPalette_ stays 0 and OnPaint draws without selecting a palette.
  if (AskMainWindowColorSet(&set, &separators, &titles)) {
    palette_.SetColorSet(&set);
    screenPalette_ = CreatePaletteFromColors(set.count, set.colors);
  }
}

CColorButton::~CColorButton() {
  DestroyWindow();
  if (screenPalette_) DeleteObject(screenPalette_);
}

void CColorButton::DestroyWindow() {
  palette_.DestroyWindow();
  window_.Destroy();
  m_hWnd = 0;
}

BOOL CColorButton::Create(DWORD style, DWORD exStyle, const RECT& rect, HWND parent, UINT id, QWidget* parentWidget) {
  id_ = id;
  pwmessages::WindowSpec spec;
  spec.className = QStringLiteral("PWColorButton");
  spec.style = style;
  spec.parent = parent;
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages arrive while the window is still being created, before Create has returned the
    // handle. Taking it from the first message lets the handlers use m_hWnd from the start; it is
    // zeroed before creation so that no old handle is kept.
    if (!m_hWnd) m_hWnd = hwnd;
    return WindowProc(message, wParam, lParam);
  };
  m_hWnd = 0;
  m_hWnd = window_.Create(spec, style | WS_CHILD, exStyle, rect, false, parentWidget);
  if (!m_hWnd) return FALSE;
  window_.Client()->installEventFilter(new ButtonLeaveFilter(m_hWnd, window_.Client()));
  return TRUE;
}

HWND CColorButton::GetOwner() const {
  if (owner_) return owner_;
  return pwmessages::IsWindow(m_hWnd) ? pwmessages::GetParent(m_hWnd) : 0;
}

BOOL CColorButton::EnableWindow(BOOL enable) {
  const BOOL was = window_.Enable(enable != FALSE);
  // The system's push button repaints itself when its state changes.
  if (window_.Exists()) RedrawAll();
  return was;
}

void CColorButton::SetColorIndex(int index) {
  if (index < 0) index = 0;
  colorIndex_ = index;
  color_ = palette_.GetCellColor(index);
  if (window_.Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

void CColorButton::SetColor(COLORREF color) {
  color_ = color;
  colorIndex_ = palette_.FindColor(&color_);
  if (window_.Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

// Leaves room on the right for the arrow. With an own frame and a client area of 60 by 20 the
// content is 4, 4 to 46, 16 and the swatch, one pixel smaller on each side, 5, 5 to 45, 15.
RECT CColorButton::ContentRect() const {
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  RECT r;
  if (ownFrame_ != 0)
    r = Deflated(client, 4, 4, 14, 4);
  else if (window_.ExStyle() & kWsExDlgModalFrame)
    r = Deflated(client, 2, 2, 10, 2);
  else
    r = Deflated(client, 2, 2, 12, 2);
  // In a very low button the vertical margins shrink to 2, so a client area 10 high gives 6 rows
  // instead of 2.
  if (r.bottom - r.top < 4) r = RECT{client.left + 2, client.top + 2, r.right, client.bottom - 2};
  return r;
}

RECT CColorButton::SwatchRect() const { return Deflated(ContentRect(), 1, 1, 1, 1); }

// The arrow image is 4 high, so 2 is taken off the middle: a swatch of 5, 5 to 45, 15 puts it at
// 48, 8, inside the column that OnEraseBkgnd clears.
POINT CColorButton::ArrowPoint() const {
  const RECT s = SwatchRect();
  return POINT{s.right + 3, s.top + (s.bottom - s.top) / 2 - 2};
}

void CColorButton::RedrawAll(UINT extra) { window_.Redraw(kFullRedraw | extra); }

void CColorButton::DropDown(int) {
  // 1.
  if (QWidget* client = window_.Client()) client->setFocus(Qt::MouseFocusReason);
  const RECT window = window_.ScreenWindowRect();
  hover_ = FALSE;
  dropped_ = 1;
  RedrawAll();
  // 2. The palette's size is that of the set it will show.
  palette_.RefreshColorSet();
  POINT at{window.left + 10, window.bottom};
  const RECT& size = palette_.GetWindowRectangle();
  const int height = size.bottom - size.top;
  // A palette that would pass the bottom of the work area opens above the button: with the button
  // on 500 to 520, a palette 150 high and a limit of 600, y goes from 520 to 350, so the palette
  // ends where the button begins.
  if (at.y + height > pwscreen::Screen().workArea.bottom) at.y -= (window.bottom - window.top) + height;
  // 3.
  const int result = palette_.TrackPopup(this, &at, colorIndex_, &color_);
  // 4.
  if (result >= 0) colorIndex_ = result;
  dropped_ = 0;
  const HWND owner = GetOwner();
  // The message is posted and carries the address of color_, so the button must still exist when
  // the owner handles it, and the owner reads the colour as it is at that time.
  if (result >= 0 && pwmessages::IsWindow(owner))
    pwmessages::PostMessage(owner, WM_COLOR_CHOICE, reinterpret_cast<WPARAM>(&color_), LPARAM(id_));
  // 5.
  if (window_.Exists()) {
    hover_ = PtIn(window_.ScreenWindowRect(), pwinput::GetCursorPos());
    RedrawAll();
  }
}

void CColorButton::OnFocus(bool focused) {
  focused_ = focused;
  if (window_.Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, false);
}

// Hover works by capture, as moves outside the frame would not be seen otherwise. savedCapture_ is
// kNoSavedCapture while nothing is held, 0 if no window had the capture before, or else the
// earlier holder, which gets it back on leaving if it still exists.
void CColorButton::OnMouseMove(POINT pt) {
  if (!IsWindowEnabled() || ownFrame_ == 0 || frameStyle_ == 2) return;
  bool redraw = false;
  if (PtIn(frameRect_, pt)) {
    redraw = !hover_;
    hover_ = TRUE;
    const HWND capture = GetCapture();
    const bool noneSaved = savedCapture_ == 0 || savedCapture_ == kNoSavedCapture;
    if (capture != m_hWnd && (noneSaved || capture != savedCapture_)) savedCapture_ = SetCapture(m_hWnd);
  } else {
    hover_ = FALSE;
    if (savedCapture_ != kNoSavedCapture) {
      if (savedCapture_ == 0 || savedCapture_ == m_hWnd || !pwmessages::IsWindow(savedCapture_))
        ReleaseCapture();
      else
        SetCapture(savedCapture_);
      savedCapture_ = kNoSavedCapture;
    }
    redraw = true;
  }
  if (redraw) RedrawAll(kRdwUpdateNow);
}

void CColorButton::OnPaint() {
  using pwscreen::GetSysColor;
  PAINTSTRUCT ps{};
  HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  if (dc) {
    // 1.
    const RECT content = ContentRect();
    HPEN pen = CreatePen(PS_SOLID, 1, focused_ ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNSHADOW));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, content.left, content.top, content.right, content.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    // 2.
    const RECT swatch = SwatchRect();
    // A disabled button without a swatch is filled with the face colour, which wipes out the
    // colour painted before.
    if (!IsWindowEnabled() && !swatchWhenDisabled_) {
      FillSolidRect(dc, swatch, GetSysColor(COLOR_BTNFACE));
    } else {
      HPALETTE oldPalette = 0;
      if (screenPalette_) {
        oldPalette = SelectPalette(dc, screenPalette_, TRUE);
        RealizePalette(dc);
      }
      // The high byte 2 marks a palette-relative RGB value, which GDI matches against the selected
      // palette.
      FillSolidRect(dc, swatch, 0x02000000u | (color_ & 0xFFFFFF));
      const COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      if (IsWindowEnabled()) DrawListImage(dc, ArrowImages(), dropped_, ArrowPoint());
      SetBkColor(dc, oldBk);
      if (screenPalette_) SelectPalette(dc, oldPalette, TRUE);
    }
  }
  pwmessages::EndPaint(m_hWnd, &ps);
}

// Clears just the column of the arrow, since OnPaint fills the swatch and draws the arrow without
// clearing behind it. A disabled button draws no arrow, so this is what removes the old one.
BOOL CColorButton::OnEraseBkgnd(HDC dc) {
  if (!dc) return TRUE;
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  RECT column;
  if (ownFrame_ != 0)
    column = RECT{client.right - 12, client.top + 2, client.right - 4, client.bottom - 2};
  else
    column = RECT{client.right - 10, client.top + 2,
                  client.right - 2 + ((window_.ExStyle() & kWsExDlgModalFrame) ? 1 : 0), client.bottom - 2};
  FillSolidRect(dc, column, pwscreen::GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CColorButton::OnNcPaint() {
  const FrameInsets in = window_.Insets();
  const RECT w = window_.WindowRect();
  const int width = w.right - w.left, height = w.bottom - w.top;
  // Decided once, on the first frame paint, and then kept. frameRect_ is in client coordinates so
  // that OnMouseMove can test points against it: insets of 2 and a window of 60 by 20 give -2, -2
  // to 58, 18. Adding the insets below turns it back into window coordinates.
  if (ownFrame_ == -1) {
    const bool plain = !(window_.Style() & kOwnFrameStyleBits) && !(window_.ExStyle() & kOwnFrameExcluded);
    ownFrame_ = plain ? 1 : 0;
    frameRect_ = RECT{-in.left, -in.top, width - in.left, height - in.top};
  }
  if (ownFrame_ == 0) {
    window_.DefaultNcPaint();
    return;
  }
  HDC dc = window_.GetWindowDC();
  if (!dc) return;
  const RECT r{frameRect_.left + in.left, frameRect_.top + in.top, frameRect_.right + in.left,
               frameRect_.bottom + in.top};
  DrawButtonFrame(dc, r, IsWindowEnabled(), dropped_, hover_, frameStyle_, 0);
  window_.ReleaseWindowDC(dc);
}

void CColorButton::OnKeyDown(UINT key) {
  if (key == VK_SPACE || key == UINT(kVkSelect)) DropDown(0);
}

LRESULT CColorButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS: OnFocus(true); return 0;
    case WM_KILLFOCUS: OnFocus(false); return 0;
    case WM_LBUTTONDOWN: DropDown(0); return 0;
    case WM_RBUTTONDOWN: DropDown(1); return 0;
    // The first press of a double click has already opened the palette, so the second is
    // swallowed.
    case WM_LBUTTONDBLCLK: return 0;
    case WM_MOUSEMOVE: OnMouseMove(PointOf(lParam)); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(HDC(wParam));
    case WM_NCPAINT: OnNcPaint(); return 0;
    case WM_KEYDOWN: OnKeyDown(UINT(wParam)); return 0;
    default: return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
}
