/*
 * Draws a ruler along the top or left of a scroll view, in a child window of its own. Scroll
 * offset, units and zoom are asked from the view at each paint; ComputeScale turns them into tick
 * and label positions and DrawScale puts those on screen. In text mode the scale is confined to
 * the edit area, and a horizontal ruler adds indent markers and tab stops. The cursor and extent
 * lines are inverted pixels drawn outside this painting, so their drawn flags must match what is
 * on screen.
 */
#include "ui/controls/pw_ruler.h"

#include <algorithm>
#include <cmath>

#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/messages/window_style.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "ui/format/palette_window.h"
#include "ui/format/tab_button.h"
#include "core/view_messages.h"
#include "ui/controls/scroll_manager.h"

IMPLEMENT_DYNAMIC(CPWRuler, CWnd)

namespace {

constexpr char kRulerClass[] = "PWRulerWnd";
// Win32 values the platform headers do not carry.
constexpr DWORD kClipSiblings = 0x04000000;  // WS_CLIPSIBLINGS
constexpr DWORD kExTopmost = 0x00000008;     // WS_EX_TOPMOST
constexpr int kShowNoActivate = 8;           // kShowNoActivate
constexpr int kBarHorz = 0, kBarVert = 1;    // SB_HORZ, SB_VERT
constexpr COLORREF kRulerGrey = PALETTERGB(228, 228, 228);
constexpr COLORREF kScaleColour = PALETTERGB(64, 64, 64);
constexpr char16_t kRulerFontName[] = u"Courier New";

// Shared by every ruler for the run.
HPEN gScalePen = 0;
HFONT gLabelFont = 0;
HPEN gTrackPen = 0;

// How one major step is divided: a middle tick, second equal parts, third finer parts, and how
// much the label grows per step. With {true, 6, 0, 72} the labels run 0, 72, 144.
struct UnitRow {
  bool half;
  int second;
  int third;  // 0 none
  int labelStep;
};
constexpr UnitRow kUnits[5] = {{true, 4, 8, 1}, {false, 5, 0, 1}, {true, 6, 0, 72}, {true, 6, 0, 6}, {true, 6, 0, 6}};

// Length of one major step at zoom 1, in 1/256 pixel: 96 dpi gives 24576, or 96 pixels, by default
// and about 9676, or 37 pixels, for unit 1.
double MajorLength(int unit, int dpi) {
  switch (unit) {
    case 1: return dpi * 100.791667;
    case 4: return (dpi * 45.465278 + 0.5) * 6;
    default: return dpi * 256.0;
  }
}

int Along(const RECT& r, bool horizontal, bool end) {
  return horizontal ? (end ? r.right : r.left) : (end ? r.bottom : r.top);
}

bool PtIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

COLORREF Sys(int index) { return pwscreen::GetSysColor(index); }

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void Fill(HDC dc, const RECT& r, COLORREF c) { pwpalette::FillSolidRect(dc, r, c & 0xFFFFFF); }

}  // namespace

CPWRuler::CPWRuler() = default;

// The window goes first, since its procedure calls back into this object.
CPWRuler::~CPWRuler() {
  DestroyWindow();
  DeleteAllTabs();
}

// Makes the window hidden; Reposition gives it its place and shows it. A second call while the
// window lives returns FALSE.
BOOL CPWRuler::CreateRuler(CScrollTarget* view, int orientation, UINT id, int thickness) {
  (void)id;
  if (IsWindow() || !view || (orientation != kRulerVertical && orientation != kRulerHorizontal)) return FALSE;
  const HWND parent = view->GetScrollWindow();
  if (!pwmessages::IsWindow(parent) || !pwmessages::WindowWidget(parent)) return FALSE;
  if (!pwmessages::IsWindowClassRegistered(kRulerClass))
    pwmessages::RegisterWindowClass(kRulerClass, pwmessages::DefWindowProc);
  view_ = view;
  viewWindow_ = parent;
  orientation_ = orientation;
  thickness_ = thickness;
  RECT client{};
  pwmessages::GetClientRect(parent, &client);
  AdjustForScrollBars(&client);
  pwmessages::WindowSpec spec;
  spec.className = kRulerClass;
  spec.style = WS_CHILD | kClipSiblings;
  spec.parent = parent;
  spec.width = orientation == kRulerHorizontal ? int(client.right) : thickness;
  spec.height = orientation == kRulerHorizontal ? thickness : int(client.bottom);
  // Captures this, so the ruler must not be freed while the window exists.
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(hwnd, message, wParam, lParam);
  };
  auto* widget = new pwmessages::NativeWindowWidget(spec);
  if (!widget->Hwnd()) {
    delete widget;
    return FALSE;
  }
  widget->setFocusPolicy(Qt::NoFocus);
  widget_ = widget;
  m_hWnd = widget->Hwnd();
  pwmessages::SetWindowExStyle(m_hWnd, WS_EX_CLIENTEDGE | kExTopmost);
  // The alternate style sets every second pixel, which gives the track lines their dotted look.
  // Made once and shared.
  if (!gTrackPen) {
    LOGBRUSH brush{BS_SOLID, PALETTERGB(0, 0, 0), 0};
    gTrackPen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
  }
  return TRUE;
}

BOOL CPWRuler::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd); }

void CPWRuler::DestroyWindow() {
  if (IsWindow()) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  widget_ = nullptr;
}

QWidget* CPWRuler::GetWidget() const { return IsWindow() ? widget_ : nullptr; }

void CPWRuler::Redraw(BOOL now) {
  ++redrawCount;
  if (!IsWindow()) return;
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  if (now) pwmessages::UpdateWindow(m_hWnd);
}

void CPWRuler::Reposition() {
  if (!IsWindow() || !viewWindow_) return;
  RECT client{};
  pwmessages::GetClientRect(viewWindow_, &client);
  AdjustForScrollBars(&client);
  // Leaves the corner to a ruler on the other axis, less 2 pixels of overlap: thickness 20 in a
  // client 300 pixels high gives a vertical ruler starting at 18 and 282 high.
  const int start = thickness_ - 2;
  if (orientation_ == kRulerVertical)
    pwmessages::MoveWindow(m_hWnd, 0, start, thickness_, std::max(0, int(client.bottom) - start), true);
  else
    pwmessages::MoveWindow(m_hWnd, start, 0, std::max(0, int(client.right) - start), thickness_, true);
  pwmessages::ShowWindow(m_hWnd, kShowNoActivate);
}

// Takes off a visible bar only when the rectangle still spans the full client size, so one already
// shortened is not shortened twice.
void CPWRuler::AdjustForScrollBars(RECT* rect) {
  if (!rect || !scrollBarQuery_ || !viewWindow_) return;
  RECT client{};
  pwmessages::GetClientRect(viewWindow_, &client);
  const HWND horz = scrollBarQuery_(kBarHorz);
  if (horz && pwmessages::IsWindowVisible(horz) && rect->bottom - rect->top >= client.bottom - client.top)
    rect->bottom -= pwscreen::GetSystemMetrics(SM_CYHSCROLL);
  const HWND vert = scrollBarQuery_(kBarVert);
  if (vert && pwmessages::IsWindowVisible(vert) && rect->right - rect->left >= client.right - client.left)
    rect->right -= pwscreen::GetSystemMetrics(SM_CXVSCROLL);
}

// ---- the view's answers ----

POINT CPWRuler::ScrollPosition() const {
  if (!view_) return POINT{0, 0};
  POINT scroll{view_->GetScrollPosition(kScrollBarHorz), view_->GetScrollPosition(kScrollBarVert)};
  const LRESULT page = pwmessages::SendMessage(viewWindow_, PWM_VIEWCURRENTINDEX, 0, 0);
  // Makes y relative to the canvas top reported for the current index: scrolled to 500 with that
  // top at 400 gives 100.
  scroll.y -= int(pwmessages::SendMessage(viewWindow_, PWM_VIEWCANVASTOP, WPARAM(page), 0));
  return scroll;
}

int CPWRuler::ViewUnits() const {
  return viewWindow_ ? int(pwmessages::SendMessage(viewWindow_, PWM_VIEWUNITS, 0, 0)) : 0;
}

double CPWRuler::ViewZoom() const {
  double zoom = 1.0;
  if (viewWindow_) pwmessages::SendMessage(viewWindow_, PWM_VIEWZOOM, 0, LPARAM(&zoom));
  return zoom;
}

CPWCanvas* CPWRuler::Canvas() {
  if (canvas_) return canvas_;
  CPWCanvas* canvas = nullptr;
  if (viewWindow_ && pwmessages::SendMessage(viewWindow_, PWM_GETCANVAS, WPARAM(&canvas), 0) == 0) canvas = nullptr;
  // Cached in text mode alone; otherwise each call asks again and so follows a change of canvas.
  if (textMode_) canvas_ = canvas;
  return canvas;
}

int32_t CPWRuler::ToPage(int pixels) {
  CPWCanvas* canvas = Canvas();
  return PixToL(canvas ? canvas->GetPort() : nullptr, pixels);
}

int CPWRuler::ToPixels(int32_t value) {
  CPWCanvas* canvas = Canvas();
  return LToPix(canvas ? canvas->GetPort() : nullptr, value);
}

// ---- the scale ----

RulerScale CPWRuler::ComputeScale(int unit, double zoom, int dpi, const RECT& r, int scrollAlong, bool textMode,
                                  bool horizontal) {
  // Works from its arguments alone, without a window or device context. Tick positions run along
  // the ruler; from and to run across it.
  RulerScale s;
  const UnitRow& row = kUnits[std::clamp(unit, 0, 4)];
  const double major = MajorLength(unit, dpi);
  const int32_t majorInt = int32_t(major);
  // The fixed-point length times zoom, shifted down to whole pixels: 24576 * 0.5 >> 8 is 48.
  const int p = int16_t(int32_t(majorInt * zoom) >> 8);
  s.spacing = p;
  // At a tiny zoom the spacing reaches 0 and the divisions below would fail, so the scale stays
  // empty.
  if (p <= 0) return s;
  const int start = Along(r, horizontal, false), end = Along(r, horizontal, true);
  const int edge = horizontal ? r.bottom : r.right;
  const int n = (end - start) / p + 2;
  // Starts at the last major step at or before the scroll offset. Scrolled by 200 with spacing 96,
  // i is 2 and its position -8: that tick is dropped but its minor ticks in view are kept. In text
  // mode the rectangle has been shifted by the scroll already.
  const int i0 = textMode ? 0 : int(scrollAlong / p);
  // Minor ticks grow inward from the edge, or in text mode float around the middle. For edge 20
  // the half tick runs 20 to 10, or 6 to 16 in text mode.
  const auto across = [&](int normalTo, double textFrom, double textTo, int* from, int* to) {
    if (textMode) {
      *from = int(textFrom) + 1;
      *to = int(textTo) + 1;
    } else {
      *from = edge;
      *to = normalTo;
    }
  };
  for (int i = i0; i < i0 + n; ++i) {
    // Computed from the unrounded length, not from i * p, so rounding does not pile up: unit 1 at
    // 96 dpi has spacing 37, yet step 10 lands at 377, not 370.
    const int pos = (int32_t(int32_t(i * major) * zoom) >> 8) + start - (textMode ? 0 : scrollAlong);
    if (pos > end) break;
    if (pos >= start) s.ticks.push_back({pos, 0, edge, 0});
    const auto minor = [&](int offset, int level, int normalTo, double textFrom, double textTo) {
      const int at = pos + offset;
      if (at < start || at >= end) return false;
      int from = 0, to = 0;
      across(normalTo, textFrom, textTo, &from, &to);
      s.ticks.push_back({at, level, from, to});
      return true;
    };
    if (row.half) minor(p / 2, 1, edge / 2, edge / 4.0, edge * 3 / 4.0);
    if (zoom >= (unit == 1 ? 1.0 : 0.4))
      for (int k = 1; k < row.second; ++k) {
        // The half tick already stands here: part 2 of 4, or part 3 of 6.
        if (row.half && k == row.second / 2) continue;
        minor(k * p / row.second, 2, edge * 3 / 4, edge * 3 / 8.0, edge * 5 / 8.0);
      }
    // Odd parts only, as the even eighths fall on quarters: spacing 96 gives offsets 12, 36, 60
    // and 84. A tick before the start is skipped and the loop goes on; one past the end stops it.
    if (zoom >= 0.6 && row.third)
      for (int k = 1; k < row.third; k += 2)
        if (!minor(k * p / row.third, 3, edge * 5 / 6, edge * 5 / 12.0, edge * 7 / 12.0) && pos + k * p / row.third >= end)
          break;
    // Below zoom 1 every other major step goes unlabelled, which keeps the numbers apart.
    if ((zoom >= 1.0 || i % 2 == 0) && pos >= start) s.labels.push_back({pos, QString::number(i * row.labelStep)});
  }
  return s;
}

void CPWRuler::DrawScale(HDC dc, POINT scroll) {
  if (!gScalePen) gScalePen = CreatePen(PS_SOLID, 0, kScaleColour);
  if (!gLabelFont) {
    LOGFONTW lf{};
    lf.lfHeight = -9;
    lf.lfWeight = 400;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = 4;
    std::copy(std::begin(kRulerFontName), std::end(kRulerFontName), reinterpret_cast<char16_t*>(lf.lfFaceName));
    gLabelFont = pwfonts::CreateFontIndirectW(&lf);
  }
  if (!gScalePen || !gLabelFont || !dc) return;
  RECT r{};
  pwmessages::GetClientRect(m_hWnd, &r);
  const bool horizontal = orientation_ == kRulerHorizontal;
  if (textMode_) r = GetEditArea();
  const int saved = SaveDC(dc);
  SelectObject(dc, gScalePen);
  SelectObject(dc, gLabelFont);
  SetBkMode(dc, TRANSPARENT);
  const RulerScale s = ComputeScale(ViewUnits(), ViewZoom(), GetScreenDpiX(), r, horizontal ? scroll.x : scroll.y,
                                    textMode_, horizontal);
  for (const RulerScale::Tick& t : s.ticks) {
    if (horizontal)
      Line(dc, t.pos, t.from, t.pos, t.to);
    else
      Line(dc, t.from, t.pos, t.to, t.pos);
  }
  for (const RulerScale::Label& l : s.labels) {
    const std::u16string text = l.text.toStdU16String();
    const auto* w = reinterpret_cast<const WCHAR*>(text.c_str());
    if (horizontal)
      TextOutW(dc, l.pos + 2, 0, w, int(text.size()));
    else
      TextOutW(dc, 2, l.pos + 1, w, int(text.size()));
  }
  if (horizontal)
    Line(dc, r.left, r.bottom, r.right, r.bottom);
  else
    Line(dc, r.right, r.top, r.right, r.bottom);
  RestoreDC(dc, saved);
}

// ---- the inverted lines ----

void CPWRuler::DrawTrackLine(HDC dc, int pos) {
  // Expects the track pen and R2_NOT to be set by the caller; a second call at the same place then
  // removes the line.
  if (orientation_ == kRulerHorizontal)
    Line(dc, pos, 0, pos, thickness_);
  else
    Line(dc, 0, pos, thickness_, pos);
}

void CPWRuler::TrackCursor(int pos) {
  HDC dc = IsWindow() ? pwmessages::GetDC(m_hWnd) : 0;
  if (dc) {
    const int oldRop = SetROP2(dc, R2_NOT);
    const HGDIOBJ oldPen = SelectObject(dc, gTrackPen);
    // Inverting the old line again restores what was under it; doing so when it is not on screen
    // would draw it instead.
    if (cursorDrawn_) DrawTrackLine(dc, cursorPos_);
    DrawTrackLine(dc, pos);
    SelectObject(dc, oldPen);
    SetROP2(dc, oldRop);
    pwmessages::ReleaseDC(m_hWnd, dc);
  }
  cursorPos_ = pos;
  cursorDrawn_ = dc != 0;
}

void CPWRuler::SetExtentLines(const RECT* rect, BOOL erase) {
  HDC dc = IsWindow() ? pwmessages::GetDC(m_hWnd) : 0;
  const bool horizontal = orientation_ == kRulerHorizontal;
  const auto pair = [&] {
    DrawTrackLine(dc, horizontal ? extent_.left : extent_.top);
    DrawTrackLine(dc, horizontal ? extent_.right : extent_.bottom);
  };
  int oldRop = 0;
  HGDIOBJ oldPen = 0;
  if (dc) {
    oldRop = SetROP2(dc, R2_NOT);
    oldPen = SelectObject(dc, gTrackPen);
    // Erases the old pair while extent_ still holds it. The lambda reads extent_ at the time of
    // the call, so this must come before the assignment.
    if (extentDrawn_) pair();
  }
  if (rect) extent_ = *rect;
  if (erase) {
    extent_ = RECT{};
    extentDrawn_ = false;
  } else {
    if (dc) pair();
    extentDrawn_ = dc != 0;
  }
  if (dc) {
    SelectObject(dc, oldPen);
    SetROP2(dc, oldRop);
    pwmessages::ReleaseDC(m_hWnd, dc);
  }
}

// ---- painting ----

RECT CPWRuler::GetEditArea() const {
  if (!textMode_) return RECT{};
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  const POINT scroll = ScrollPosition();
  // The text rectangle moves with the scroll along the ruler; across it the client area is used,
  // one pixel short.
  RECT b{textRect_.left - scroll.x, textRect_.top - scroll.y, textRect_.right - scroll.x, textRect_.bottom - scroll.y};
  if (orientation_ == kRulerHorizontal) {
    b.top = client.top;
    b.bottom = client.bottom - 1;
  } else {
    b.left = client.left;
    b.right = client.right - 1;
  }
  return b;
}

void CPWRuler::OnEraseBkgnd(HDC dc) {
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  if (textMode_) {
    Fill(dc, client, Sys(COLOR_BTNFACE));
    Fill(dc, GetEditArea(), kRulerGrey);
  } else {
    Fill(dc, client, kRulerGrey);
  }
}

void CPWRuler::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  if (dc) {
    if (ps.fErase) OnEraseBkgnd(dc);
    const bool horizontal = orientation_ == kRulerHorizontal;
    const POINT cursorAt = horizontal ? POINT{cursorPos_, 1} : POINT{1, cursorPos_};
    const POINT extentAt = horizontal ? POINT{extent_.left, 1} : POINT{1, extent_.top};
    // The repaint covers the inverted line, so it counts as gone; otherwise the next TrackCursor
    // would invert fresh pixels there and leave a stray line.
    if (PtIn(ps.rcPaint, cursorAt)) cursorDrawn_ = false;
    if (PtIn(ps.rcPaint, extentAt)) extentDrawn_ = false;
    DrawScale(dc, ScrollPosition());
    if (textMode_) {
      DrawTextModeFrame(dc);
      if (horizontal) {
        DrawIndentSymbols(dc);
        DrawTabStops(dc);
      }
    }
  }
  pwmessages::EndPaint(m_hWnd, &ps);
}

void CPWRuler::DrawTextModeFrame(HDC dc) {
  pwpalette::Draw3dRect(dc, GetEditArea(), Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNSHADOW));
}

// Marker boxes in ruler pixels: 1 hangs from the top at the first indent, 2 stands at the bottom
// at the left indent, 3 at the bottom, measured back from the right edge. With b.left 50 and a
// first indent of 10, marker 1 spans 58 to 64.
RECT CPWRuler::SymbolRect(int symbol) const {
  const RECT b = GetEditArea();
  switch (symbol) {
    case 1: return RECT{b.left + firstIndent_ - 2, b.top, b.left + firstIndent_ + 4, b.top + 6};
    case 2: return RECT{b.left + leftIndent_ - 2, b.bottom - 6, b.left + leftIndent_ + 4, b.bottom + 2};
    case 3: return RECT{b.right - rightIndent_ - 3, b.bottom - 6, b.right - rightIndent_ + 3, b.bottom + 1};
    default: return RECT{};
  }
}

// Box for a tab at x, 2 pixels above the client bottom. For x = 100, kind 0 spans 101 to 107, kind
// 2 spans 94 to 100, and other kinds 97 to 104.
RECT CPWRuler::TabRect(int kind, int x, int clientBottom) {
  const int yb = clientBottom - 2;
  switch (kind) {
    case 0: return RECT{x + 1, yb - 6, x + 7, yb};
    case 2: return RECT{x - 6, yb - 6, x, yb};
    default: return RECT{x - 3, yb - 6, x + 4, yb};
  }
}

// Draws the three markers by hand. Black is the resting pen between steps; code that selects
// another must put it back for the outlines that follow.
void CPWRuler::DrawIndentSymbols(HDC dc) {
  const COLORREF face = Sys(COLOR_BTNFACE);
  const COLORREF lightColour = (face & 0xFFFFFF) == RGB(192, 192, 192) ? kRulerGrey : Sys(COLOR_BTNHIGHLIGHT);
  HPEN light = CreatePen(PS_SOLID, 1, lightColour);
  HBRUSH faceBrush = CreateSolidBrush(face);
  const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  const HGDIOBJ oldBrush = SelectObject(dc, faceBrush);
  const RECT b = GetEditArea();
  const RECT L = SymbolRect(2), R = SymbolRect(3), F = SymbolRect(1);
  const auto white = [&](int x1, int y1, int x2, int y2) {
    SelectObject(dc, GetStockObject(WHITE_PEN));
    Line(dc, x1, y1, x2, y2);
    SelectObject(dc, GetStockObject(BLACK_PEN));
  };
  // House.
  Rectangle(dc, L.left, L.bottom - 4, L.right + 1, L.bottom);
  const POINT roof[3] = {{L.left, L.bottom - 5}, {b.left + leftIndent_ + 1, L.top}, {L.right + 1, L.bottom - 4}};
  Polyline(dc, roof, 3);
  // Polyline leaves the inside unpainted, so each marker is filled with a small rectangle and
  // single pixels.
  Fill(dc, RECT{L.left + 2, L.top + 2, L.left + 5, L.top + 4}, face);
  SetPixel(dc, L.left + 5, L.top + 3, face & 0xFFFFFF);
  white(L.left + 1, L.top + 3, L.left + 4, L.top);
  SelectObject(dc, light);
  Line(dc, L.left + 1, L.bottom - 2, L.left + 1, L.bottom - 3);
  LineTo(dc, L.left + 3, L.bottom - 3);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  // Cabin.
  const POINT cabin[6] = {{R.left, R.bottom}, {R.left, R.bottom - 4}, {R.left + 3, R.top},
                          {R.right, R.bottom - 4}, {R.right, R.bottom}, {R.left, R.bottom}};
  Polyline(dc, cabin, 6);
  Fill(dc, RECT{R.left + 1, R.top + 3, R.left + 6, R.top + 7}, face);
  SetPixel(dc, R.left + 3, R.top + 2, face & 0xFFFFFF);
  SetPixel(dc, R.left + 4, R.top + 2, face & 0xFFFFFF);
  white(R.left + 1, R.top + 3, R.left + 4, R.top);
  SetPixel(dc, R.left + 1, R.top + 4, lightColour & 0xFFFFFF);
  SetPixel(dc, R.left + 1, R.top + 5, lightColour & 0xFFFFFF);
  // Icicle.
  const POINT icicle[6] = {{F.left, F.top}, {F.left, F.top + 3}, {F.left + 3, F.top + 6},
                           {F.right, F.top + 3}, {F.right, F.top}, {F.left, F.top}};
  Polyline(dc, icicle, 6);
  Fill(dc, RECT{F.left + 1, F.top + 1, F.right, F.top + 4}, face);
  for (const POINT p : {POINT{F.left + 4, F.top + 4}, POINT{F.left + 3, F.top + 4}, POINT{F.left + 3, F.top + 5}})
    SetPixel(dc, p.x, p.y, face & 0xFFFFFF);
  SelectObject(dc, light);
  const POINT shine[4] = {{F.right - 2, F.top + 1}, {F.left + 1, F.top + 1}, {F.left + 1, F.top + 3}, {F.left + 4, F.top + 6}};
  Polyline(dc, shine, 4);
  SetPixel(dc, F.left + 1, F.top + 1, PALETTERGB(255, 255, 255));
  // The old objects go back first, because a selected pen or brush must not be deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(faceBrush);
  DeleteObject(light);
}

// Each stop drawn gets a base line along the bottom of its box and a stem: at the left for kind 0,
// at the right for kind 2, near the middle for the rest.
void CPWRuler::DrawTabStops(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 2, PALETTERGB(0, 0, 0));
  const HGDIOBJ old = SelectObject(dc, pen);
  for (const auto& tab : tabStops_) {
    if (tab->flags & 1) continue;
    const RECT& r = tab->rect;
    Line(dc, r.left, r.bottom, r.right, r.bottom);
    switch (tab->kind) {
      case 0: Line(dc, r.left, r.bottom, r.left, r.top); break;
      case 2: Line(dc, r.right, r.bottom, r.right, r.top); break;
      default: {
        const int x = r.left + (r.right - r.left) / 2 + 1;
        Line(dc, x, r.bottom, x, r.top);
        // Kind 3 adds a dot beside the stem, a line one step long with the 2 pixel pen.
        if (tab->kind == 3) Line(dc, r.right, r.bottom - 3, r.right, r.bottom - 4);
      }
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Repaints the given part, background included, before returning.
void CPWRuler::RepaintNow(const RECT& rect) {
  if (!IsWindow()) return;
  pwmessages::InvalidateRect(m_hWnd, &rect, true);
  pwmessages::UpdateWindow(m_hWnd);
}
