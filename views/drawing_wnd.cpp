#include "views/drawing_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include <QPainter>

#include "core/dirty_units.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "model/canvas_win.h"
#include "model/document_bridge.h"
#include "model/window_record.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "platform/uisink/uisink.h"
#include "views/pw_view.h"

IMPLEMENT_DYNAMIC(CDrawingWnd, CWnd)

namespace {

// The ruler-and-grid block of the preferences: unit, flags, spacing as a double at +16.
constexpr int kRulerPrefsSize = 48;
constexpr uint8_t kPrefsGridBits = 0x06;
constexpr uint8_t kPrefsSnapBits = 0x18;
constexpr uint32_t kWindowStateFlag = 0x400000;
constexpr double kInternalPerInch = 18432.0;

WindowRecord* RecordOfCanvas(CPWCanvas* canvas) {
  if (!canvas || !canvas->GetPort()) return nullptr;
  return WindowRecordOf(GetPortWindowRecord(canvas->GetPort()));
}

}  // namespace

CDrawingWnd::CDrawingWnd() = default;

CDrawingWnd::~CDrawingWnd() {
  DestroyWindow();
  DestroyCanvas();
}

BOOL CDrawingWnd::Create(HWND parent, DWORD style, const RECT& rect, UINT id, CPWDoc* doc) {
  (void)id;
  if (IsWindow() || !pwmessages::IsWindow(parent) || !pwmessages::WindowWidget(parent)) return FALSE;
  document_ = doc;
  if (!pwmessages::IsWindowClassRegistered(kDrawingWndClass))
    pwmessages::RegisterWindowClass(kDrawingWndClass, pwmessages::DefWindowProc);
  pwmessages::WindowSpec spec;
  spec.className = kDrawingWndClass;
  spec.style = style;
  spec.parent = parent;
  spec.x = rect.left;
  spec.y = rect.top;
  spec.width = std::max<LONG>(0, rect.right - rect.left);
  spec.height = std::max<LONG>(0, rect.bottom - rect.top);
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_CREATE) m_hWnd = hwnd;
    return WindowProc(message, wParam, lParam);
  };
  auto* widget = new pwmessages::NativeWindowWidget(spec);
  if (!widget->Hwnd()) {
    delete widget;
    m_hWnd = 0;
    return FALSE;
  }
  widget_ = widget;
  m_hWnd = widget->Hwnd();
  return TRUE;
}

BOOL CDrawingWnd::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd); }

void CDrawingWnd::DestroyWindow() {
  if (IsWindow()) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  widget_ = nullptr;
}

QWidget* CDrawingWnd::GetWidget() const { return IsWindow() ? widget_ : nullptr; }

LRESULT CDrawingWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate();
    case WM_DESTROY:
      DestroyCanvas();
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 0;  // the paint covers the whole window
    default:
      return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
}

int CDrawingWnd::OnCreate() {
  if (!canvas_) {
    try {
      canvas_ = new CPWCanvasWin(m_hWnd);
      if (WindowRecord* w = RecordOfCanvas(canvas_)) w->flags |= kWindowStateFlag;
      canvas_->SetZoom(zoom_);
    } catch (const CException& e) {
      pwui::MessageBox(m_hWnd, QString::fromUtf8(e.what()), QString(), MB_OK | MB_ICONERROR);
      return -1;
    } catch (...) {
      pwui::MessageBox(m_hWnd, QStringLiteral("Unknown error allocating PWCanvas"), QString(), MB_OK);
      throw;
    }
  }
  ApplyRulerPrefs();
  // The paper of the document is not read here yet: the page keeps its default size.
  SetPageSize(pageSize_.cx, pageSize_.cy, !GetCanvasReadFlag());
  return 0;
}

void CDrawingWnd::DestroyCanvas() {
  if (!canvas_) return;
  CPWCanvas* canvas = canvas_;
  canvas_ = nullptr;
  try {
    delete canvas;
  } catch (...) {
  }
}

void CDrawingWnd::ApplyRulerPrefs() {
  uint8_t prefs[kRulerPrefsSize] = {};
  if (!GetRulerPrefs(prefs)) return;
  SetUnits(prefs[0], FALSE);
  double internal = 0;
  std::memcpy(&internal, prefs + 16, sizeof internal);
  double spacing = 0;
  InternalToUnits(int16_t(prefs[0]), internal, &spacing);
  SetGridSpacing(spacing, FALSE);
  SetGridShown((prefs[1] & kPrefsGridBits) != 0, FALSE);
  SetSnapToGrid((prefs[1] & kPrefsSnapBits) != 0, FALSE);
}

void CDrawingWnd::SetPageSize(int32_t width, int32_t height, BOOL fit) {
  pageSize_ = SIZE{width, height};
  SIZE grid = GetPageGrid();
  // Fitting the grid to the page's objects waits for the object engine's bounds here; the grid
  // is set as it stands.
  SetPageGrid(grid.cx, grid.cy);
  grid = GetPageGrid();
  const SIZE pixels = GetPagePixelSize();
  if (IsWindow()) {
    const RECT at = GetWindowRectInParent();
    pwmessages::MoveWindow(m_hWnd, at.left, at.top, grid.cx * pixels.cx + kDrawingWndShadow,
                           grid.cy * pixels.cy + kDrawingWndShadow, true);
  }
  if (fit && IsCanvasValid(canvas_)) {
    Point extent{};
    extent.v = int16_t(pixels.cy);
    extent.h = int16_t(pixels.cx);
    canvas_->SetPageSize(extent);
  }
}

DrawingWndUnitsSize CDrawingWnd::GetPageSizeInUnits() {
  DrawingWndUnitsSize out;
  InternalToUnits(int16_t(units_), pageSize_.cx * kInternalPerInch / 1000, &out.width);
  InternalToUnits(int16_t(units_), pageSize_.cy * kInternalPerInch / 1000, &out.height);
  return out;
}

SIZE CDrawingWnd::GetPagePixelSize() {
  int resolution = 72;
  if (const WindowRecord* w = RecordOfCanvas(canvas_))
    if (w->resolution > 0) resolution = w->resolution;
  const double scale = resolution * zoom_ / 1000.0;
  return SIZE{LONG(std::lround(pageSize_.cx * scale)), LONG(std::lround(pageSize_.cy * scale))};
}

SIZE CDrawingWnd::GetPageGrid() {
  if (!IsCanvasValid(canvas_)) return SIZE{std::max<LONG>(1, grid_.cx), std::max<LONG>(1, grid_.cy)};
  int16_t down = 1, across = 1;
  canvas_->GetPageGrid(&down, &across);
  return SIZE{std::max<LONG>(1, across), std::max<LONG>(1, down)};
}

SIZE CDrawingWnd::SetPageGrid(int columns, int rows) {
  const SIZE before = GetPageGrid();
  if (columns < 1 || columns > 10 || rows < 1 || rows > 10) return before;
  if (columns == before.cx && rows == before.cy) return before;
  if (!IsCanvasValid(canvas_)) return before;
  if (CPWView* view = CPWView::FromHandle(pwmessages::GetParent(m_hWnd))) view->ScrollToCanvasTop();
  const SIZE pixels = GetPagePixelSize();
  const RECT at = GetWindowRectInParent();
  pwmessages::MoveWindow(m_hWnd, at.left, at.top, columns * pixels.cx + kDrawingWndShadow,
                         rows * pixels.cy + kDrawingWndShadow, true);
  canvas_->SetPageGrid(int16_t(rows), int16_t(columns));
  grid_ = SIZE{columns, rows};
  if (document_) document_->UpdateAllViews(nullptr, 0, nullptr);
  return before;
}

int CDrawingWnd::SetZoom(double zoom) {
  zoom_ = std::clamp(zoom, kDrawingWndMinZoom, kDrawingWndMaxZoom);
  ApplyZoom(zoom_);
  return 1;
}

void CDrawingWnd::ApplyZoom(double zoom) {
  if (!canvas_) return;
  SetPageSize(pageSize_.cx, pageSize_.cy, FALSE);
  canvas_->SetZoom(zoom);
}

int CDrawingWnd::SetUnits(int units, BOOL redraw) {
  const int previous = units_;
  units_ = units;
  if (canvas_ && units >= kUnitsInches && units <= kUnitsCiceros)
    canvas_->SetDisplayUnits(int16_t(units), redraw ? 1 : 0);
  return previous;
}

BOOL CDrawingWnd::SetGridSpacing(double value, BOOL redraw) {
  if (!canvas_) return FALSE;
  return canvas_->SetGridSpacing(value, redraw ? 1 : 0) ? TRUE : FALSE;
}

double CDrawingWnd::GetGridSpacing() { return canvas_ ? canvas_->GetGridSpacing() : 1.0; }

BOOL CDrawingWnd::SetGridShown(BOOL on, BOOL redraw) {
  if (!canvas_) return FALSE;
  const BOOL old = canvas_->ShowGrid(on ? 1 : 0, redraw ? 1 : 0) != 0;
  if (IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return old;
}

BOOL CDrawingWnd::IsGridShown() { return canvas_ && canvas_->IsGridShown() ? TRUE : FALSE; }

BOOL CDrawingWnd::SetSnapToGrid(BOOL on, BOOL redraw) {
  if (!canvas_) return FALSE;
  const BOOL old = canvas_->SetSnapToGrid(on ? 1 : 0, redraw ? 1 : 0) != 0;
  if (IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return old;
}

BOOL CDrawingWnd::IsSnapToGrid() { return canvas_ && canvas_->IsSnapToGrid() ? TRUE : FALSE; }

RECT CDrawingWnd::GetWindowRectInParent() const {
  RECT out{};
  if (!IsWindow()) return out;
  POINT origin{0, 0};
  pwmessages::ClientToScreen(m_hWnd, &origin);
  if (HWND parent = pwmessages::GetParent(m_hWnd)) pwmessages::ScreenToClient(parent, &origin);
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

void CDrawingWnd::OnPaint() {
  QRegion region;
  bool erase = false;
  pwmessages::BeginPaintRegion(m_hWnd, &region, &erase);
  pendingUpdate_ = RECT{};
  QImage* image = pwmessages::WindowBackBuffer(m_hWnd);
  if (!image || image->isNull()) return;
  QPainter p(image);
  // The page white, its frame, and the shadow along the right and bottom.
  const QRect client = image->rect();
  const int right = client.right() - (kDrawingWndShadow - 1);
  const int bottom = client.bottom() - (kDrawingWndShadow - 1);
  p.fillRect(client, Qt::white);
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(QPoint(0, 0), QPoint(right - 1, bottom - 1)));
  for (int i = 0; i < kDrawingWndShadow; ++i) {
    p.drawLine(right + i, kDrawingWndShadow, right + i, bottom + i);
    p.drawLine(kDrawingWndShadow, bottom + i, right + i, bottom + i);
  }
}
