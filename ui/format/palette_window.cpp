/*
 * Emulates a Win32 window with a non-client frame by nesting two Qt widgets: an outer one covering
 * the whole window rectangle and an inner native one, at the frame insets, that owns the HWND.
 * Frame drawing goes into a transparent image in window coordinates, which both widgets paint over
 * their own content. Showing the frame, or a redraw that asks for it, clears that image and sends
 * WM_NCPAINT, whose handler draws between GetWindowDC and ReleaseWindowDC. A map from HWND to
 * frame object lets the window-rectangle code tell framed windows from plain ones. Edge, capture,
 * hit-test, caption and tool-tip helpers build on this.
 */
#include "ui/format/palette_window.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <unordered_map>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace pwpalette {
namespace {

// Allocated once and not deleted, so a client widget destroyed during static shutdown can still
// erase its entry.
std::unordered_map<HWND, FramedWindow*>& Framed() {
  static auto* map = new std::unordered_map<HWND, FramedWindow*>;
  return *map;
}

// Puts the corners in order, so a rectangle given right to left or bottom to top covers the same
// pixels.
RECT Normalized(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// The system's edge colours by the four border bits: outer and inner, top-left and bottom-right.
constexpr int kNone = -1;
// The index is the low four bits of the edge value. Raised, 5 (outer bit 1, inner bit 4), takes
// light and dark shadow for the outer ring, highlight and shadow for the inner. The inner tables
// have colours at 5, 6, 9 and 10, the pairs of one outer and one inner bit; an inner bit alone (4
// or 8) finds its single ring in the outer tables.
constexpr int kLtOuter[16] = {kNone, COLOR_3DLIGHT, COLOR_BTNSHADOW, kNone, COLOR_BTNHIGHLIGHT,
                              COLOR_3DLIGHT, COLOR_BTNSHADOW, kNone, COLOR_3DDKSHADOW, COLOR_3DLIGHT,
                              COLOR_BTNSHADOW, kNone, kNone, COLOR_3DLIGHT, COLOR_BTNSHADOW, kNone};
constexpr int kLtInner[16] = {kNone, kNone, kNone, kNone, kNone, COLOR_BTNHIGHLIGHT,
                              COLOR_BTNHIGHLIGHT, kNone, kNone, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW,
                              kNone, kNone, kNone, kNone, kNone};
constexpr int kRbOuter[16] = {kNone, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, kNone, COLOR_BTNSHADOW,
                              COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, kNone, COLOR_3DLIGHT,
                              COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, kNone, kNone, COLOR_3DDKSHADOW,
                              COLOR_BTNHIGHLIGHT, kNone};
constexpr int kRbInner[16] = {kNone, kNone, kNone, kNone, kNone, COLOR_BTNSHADOW, COLOR_BTNSHADOW,
                              kNone, kNone, COLOR_3DLIGHT, COLOR_3DLIGHT, kNone, kNone, kNone,
                              kNone, kNone};

// One ring of an edge on the sides of flags; the rectangle shrinks by one on those sides.
void EdgeRing(HDC dc, RECT* r, int lt, int rb, UINT flags) {
  const int w = r->right - r->left, h = r->bottom - r->top;
  // An empty rectangle is neither drawn nor shrunk, so the sides do not cross.
  if (w <= 0 || h <= 0) return;
  if (lt != kNone) {
    const COLORREF c = pwscreen::GetSysColor(lt);
    if (flags & kBfTop) FillSolidRect(dc, RECT{r->left, r->top, r->right, r->top + 1}, c);
    if (flags & kBfLeft) FillSolidRect(dc, RECT{r->left, r->top, r->left + 1, r->bottom}, c);
  }
  // Drawn after the top and left sides, so the top-right and bottom-left corner pixels take the
  // bottom-right colour.
  if (rb != kNone) {
    const COLORREF c = pwscreen::GetSysColor(rb);
    if (flags & kBfBottom) FillSolidRect(dc, RECT{r->left, r->bottom - 1, r->right, r->bottom}, c);
    if (flags & kBfRight) FillSolidRect(dc, RECT{r->right - 1, r->top, r->right, r->bottom}, c);
  }
  // Shrinks even where a colour is kNone; the next ring, or the caller's content, starts inside
  // this one.
  if (flags & kBfTop) ++r->top;
  if (flags & kBfLeft) ++r->left;
  if (flags & kBfBottom) --r->bottom;
  if (flags & kBfRight) --r->right;
}

// Right and bottom are exclusive: a 10 wide rectangle at 0 holds x from 0 to 9.
bool Holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// The outer widget: the window's whole rectangle, showing the frame layer.
class FrameWidget : public QWidget {
 public:
  FrameWidget(FramedWindow* owner, QWidget* parent, Qt::WindowFlags flags)
      : QWidget(parent, flags), owner_(owner) {
    // Qt does not clear the background with this attribute, so paintEvent has to fill the whole
    // exposed area before it draws the partly transparent layer.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  ~FrameWidget() override {
    // Covers deletion by the Qt parent: the owner's pointer is cleared before the base destructor
    // deletes the client widget, which then finds no frame to touch.
    if (owner_) owner_->frame_ = nullptr;
  }
  // Cuts the link to the owner, so later events and the destructor leave it alone.
  void Forget() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.fillRect(event->rect(), QColor::fromRgb(0xC0C0C0));
    if (owner_) p.drawImage(QPoint(0, 0), owner_->layer_);
  }
  // A new size means a new, empty layer: the frame drawn so far is gone until the next PaintFrame.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (!owner_) return;
    owner_->layer_ = QImage(size(), QImage::Format_ARGB32);
    owner_->layer_.fill(Qt::transparent);
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (owner_) owner_->PaintFrame();
  }

 private:
  FramedWindow* owner_;
};

// The client area's native window, with the part of the frame layer that lies over it.
class ClientWidget : public pwmessages::NativeWindowWidget {
 public:
  ClientWidget(FramedWindow* owner, const pwmessages::WindowSpec& spec, QWidget* parent)
      : NativeWindowWidget(spec, parent), owner_(owner) {}
  // Runs both when the frame takes its child down and when the window is destroyed by itself. The
  // map entry goes first, while hwnd_ still holds its key; then the owner's pointers are cleared,
  // so Exists answers false.
  ~ClientWidget() override {
    if (!owner_) return;
    Framed().erase(owner_->hwnd_);
    if (owner_->frame_) {
      // The frame outlives this call until the event loop deletes it, so it must not reach the
      // owner in the meantime.
      owner_->frame_->Forget();
      // Destroying the window alone leaves its frame; the frame goes with it.
      if (parentWidget() == owner_->frame_) owner_->frame_->deleteLater();
    }
    owner_->client_ = nullptr;
    owner_->frame_ = nullptr;
    owner_->hwnd_ = 0;
  }
  void Forget() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    NativeWindowWidget::paintEvent(event);
    if (!owner_ || owner_->layer_.isNull()) return;
    QPainter p(this);
    p.setClipRegion(event->region());
    // The layer is in window coordinates and the client starts at the insets, so the offset is
    // negative. The base class has painted first, which leaves frame drawing that reaches into the
    // client on top.
    p.drawImage(QPoint(-owner_->insets_.left, -owner_->insets_.top), owner_->layer_);
  }

 private:
  FramedWindow* owner_;
};

// Border widths per side, with the caption added to the top only. With a dialog frame of 3 and a
// caption of 16, the top is 19 and the other sides are 3.
FrameInsets NonClientInsets(DWORD style, DWORD exStyle) {
  using pwscreen::GetSystemMetrics;
  FrameInsets in;
  int border = 0;
  if ((style & kWsDlgFrame) || (exStyle & kWsExDlgModalFrame))
    border = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & kWsBorder)
    border = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & kWsExClientEdge) border += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & kWsExStaticEdge) border += GetSystemMetrics(SM_CXBORDER);
  in.left = in.top = in.right = in.bottom = border;
  // WS_CAPTION is made of the border and dialog-frame bits, so the whole mask must match; one of
  // the bits alone means a border without a caption.
  if ((style & kWsCaption) == kWsCaption)
    in.top += GetSystemMetrics((exStyle & kWsExToolWindow) ? SM_CYSMCAPTION : SM_CYCAPTION);
  return in;
}

// Accepts corners in any order, which Draw3dRect relies on for its right and bottom sides.
void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour) {
  const RECT r = Normalized(rect.left, rect.top, rect.right, rect.bottom);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A one pixel ring inside r. For {0,0,10,10} the top covers x 0 to 8 and the left y 0 to 8; the
// right side is passed as {10,0,9,10} and normalized to column 9, the bottom likewise to row 9.
// The bottom-right colour therefore owns the top-right and bottom-left corners.
void Draw3dRect(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  const int x = r.left, y = r.top, cx = r.right - r.left, cy = r.bottom - r.top;
  FillSolidRect(dc, RECT{x, y, x + cx - 1, y + 1}, topLeft);
  FillSolidRect(dc, RECT{x, y, x + 1, y + cy - 1}, topLeft);
  FillSolidRect(dc, RECT{x + cx, y, x + cx - 1, y + cy}, bottomRight);
  FillSolidRect(dc, RECT{x, y + cy, x + cx, y + cy - 1}, bottomRight);
}

// The states are tested in order: disabled wins over dropped, dropped over hover, and the frame
// style decides the rest. penWidth matters only for a dropped button of style 4.
void DrawButtonFrame(HDC dc, const RECT& frame, bool enabled, bool dropped, bool hover, int frameStyle, int penWidth) {
  using pwscreen::GetSysColor;
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW), face = GetSysColor(COLOR_BTNFACE);
  RECT r = frame;
  const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (!enabled) {
    Draw3dRect(dc, r, light, shadow);
    Draw3dRect(dc, inner, face, face);
  } else if (dropped) {
    if (frameStyle == 4) {
      // Draws the ring as one continuous line. LineTo leaves out its end point, so after the pen
      // change the second colour starts at the top-right corner, and the last line stops short of
      // the bottom-left pixel where the first began.
      auto path = [&](RECT p, COLORREF top, COLORREF bottom) {
        const int right = p.right - 1, bottomY = p.bottom - 1;
        HPEN topPen = CreatePen(PS_SOLID, penWidth, top), bottomPen = CreatePen(PS_SOLID, penWidth, bottom);
        const HGDIOBJ old = SelectObject(dc, topPen);
        MoveToEx(dc, p.left, bottomY, nullptr);
        LineTo(dc, p.left, p.top);
        LineTo(dc, right, p.top);
        SelectObject(dc, bottomPen);
        LineTo(dc, right, bottomY);
        LineTo(dc, p.left, bottomY);
        // The old pen goes back first, because a pen still selected into a DC cannot be deleted.
        SelectObject(dc, old);
        DeleteObject(topPen);
        DeleteObject(bottomPen);
      };
      path(r, light, shadow);
      path(inner, face, face);
    } else {
      Draw3dRect(dc, r, dark, light);
      Draw3dRect(dc, inner, shadow, face);
    }
  } else if (hover) {
    if (frameStyle == 4) {
      Draw3dRect(dc, r, light, dark);
      Draw3dRect(dc, inner, face, shadow);
    } else {
      Draw3dRect(dc, r, light, shadow);
    }
  } else if (frameStyle == 4) {
    Draw3dRect(dc, r, light, shadow);
    Draw3dRect(dc, inner, light, shadow);
  } else {
    static constexpr UINT kEdges[4] = {kEdgeEtched, kEdgeBump, kEdgeRaised, kEdgeSunken};
    // Styles 0 to 3 pick from the table; any other value, negative ones included, falls back to
    // etched.
    const UINT edge = frameStyle >= 0 && frameStyle < 4 ? kEdges[frameStyle] : kEdgeEtched;
    // Shrinks r, which is a local copy, so the caller's frame keeps its size.
    DrawEdge(dc, &r, edge, kBfRect);
  }
}

// Leaves *rect as the area inside the edge, so calls can be chained: raised takes two pixels off
// each flagged side, a single-ring edge one.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  if (!rect) return FALSE;
  const UINT e = edge & 0xF;
  EdgeRing(dc, rect, kLtOuter[e], kRbOuter[e], flags);
  if (kLtInner[e] != kNone || kRbInner[e] != kNone) EdgeRing(dc, rect, kLtInner[e], kRbInner[e], flags);
  return TRUE;
}

// Capture is Qt's mouse grabber. Answers the window that held it before, which can be hwnd itself,
// or 0 when there was none or hwnd has no widget.
HWND SetCapture(HWND hwnd) {
  QWidget* widget = pwmessages::IsWindow(hwnd) ? pwmessages::WindowWidget(hwnd) : nullptr;
  if (!widget) return 0;
  const HWND previous = GetCapture();
  if (QWidget::mouseGrabber() != widget) widget->grabMouse();
  return previous;
}

HWND GetCapture() {
  QWidget* grabber = QWidget::mouseGrabber();
  return grabber ? pwmessages::WindowOfWidget(grabber) : 0;
}

bool ReleaseCapture() {
  // Releases whichever widget holds the grab, not just one belonging to the caller.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  return true;
}

bool GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return false;
  // The HWND of a framed window is its client widget, so measuring that would miss the border and
  // caption.
  if (FramedWindow* w = FramedWindow::OfWindow(hwnd)) {
    *rect = w->ScreenWindowRect();
    return true;
  }
  RECT client{};
  if (!pwmessages::GetClientRect(hwnd, &client)) return false;
  POINT origin{0, 0};
  pwmessages::ClientToScreen(hwnd, &origin);
  *rect = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  return true;
}

// Takes the widgets down with the object, since they point back to it.
FramedWindow::~FramedWindow() { Destroy(); }

// The IsWindow test keeps an entry whose window is already gone from being answered.
FramedWindow* FramedWindow::OfWindow(HWND hwnd) {
  auto it = Framed().find(hwnd);
  return it == Framed().end() || !pwmessages::IsWindow(hwnd) ? nullptr : it->second;
}

// Builds frame, layer and client in that order and answers the client's HWND, or 0 with both
// widgets removed. Any window already held is destroyed first. A 100 by 80 window with insets of 3
// and a top of 19 gets a 94 by 58 client at (3, 19).
HWND FramedWindow::Create(const pwmessages::WindowSpec& spec, DWORD style, DWORD exStyle,
                          const RECT& windowRect, bool toolWindow, QWidget* parentWidget) {
  Destroy();
  style_ = style;
  exStyle_ = exStyle;
  insets_ = NonClientInsets(style, exStyle);
  topLevel_ = toolWindow;
  QWidget* parent = parentWidget ? parentWidget : pwmessages::WindowWidget(spec.parent);
  Qt::WindowFlags flags;
  if (toolWindow)
    flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
  // A tool window hangs on the parent's top-level window; a child frame sits directly in the
  // parent.
  frame_ = new FrameWidget(this, toolWindow && parent ? parent->window() : parent, flags);
  if (toolWindow) {
    frame_->setAttribute(Qt::WA_ShowWithoutActivating);
    frame_->setFocusPolicy(Qt::NoFocus);
  }
  const int w = std::max(int(windowRect.right - windowRect.left), 0);
  const int h = std::max(int(windowRect.bottom - windowRect.top), 0);
  frame_->setGeometry(windowRect.left, windowRect.top, w, h);
  layer_ = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32);
  layer_.fill(Qt::transparent);
  pwmessages::WindowSpec client = spec;
  // The client is shown explicitly below, and its visibility on screen then follows the frame's.
  client.style &= ~WS_VISIBLE;
  client.x = insets_.left;
  client.y = insets_.top;
  client.width = std::max(w - insets_.left - insets_.right, 0);
  client.height = std::max(h - insets_.top - insets_.bottom, 0);
  client_ = new ClientWidget(this, client, frame_);
  hwnd_ = client_->Hwnd();
  if (!hwnd_) {
    // Both widgets forget the owner before deletion, so their destructors do not write to it;
    // deleting the frame deletes the client too.
    client_->Forget();
    frame_->Forget();
    delete frame_;
    frame_ = nullptr;
    client_ = nullptr;
    return 0;
  }
  if (toolWindow) client_->setFocusPolicy(Qt::NoFocus);
  if (style & kWsDisabled) {
    frame_->setEnabled(false);
  }
  // Registered before anything is shown, because showing the frame sends WM_NCPAINT and its
  // handler may look the window up.
  Framed()[hwnd_] = this;
  client_->show();
  if (spec.style & WS_VISIBLE) frame_->show();
  return hwnd_;
}

// frame_ is cleared before the delete so the client's destructor skips the frame being deleted,
// while hwnd_ must stay until then as the key that destructor erases.
void FramedWindow::Destroy() {
  if (!frame_) return;
  FrameWidget* frame = frame_;
  frame->Forget();
  frame_ = nullptr;
  delete frame;  // its client widget destroys the window
  client_ = nullptr;
  hwnd_ = 0;
}

bool FramedWindow::Exists() const { return client_ && pwmessages::IsWindow(hwnd_); }
QWidget* FramedWindow::Frame() const { return frame_; }
QWidget* FramedWindow::Client() const { return client_; }

// In the coordinates Move takes: relative to the parent for a child frame, screen for a tool
// window. ScreenWindowRect answers screen coordinates for both.
RECT FramedWindow::WindowRect() const {
  if (!frame_) return RECT{};
  const QRect g = frame_->geometry();
  return RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

RECT FramedWindow::ScreenWindowRect() const {
  if (!frame_) return RECT{};
  const QPoint o = frame_->mapToGlobal(QPoint(0, 0));
  return RECT{o.x(), o.y(), o.x() + frame_->width(), o.y() + frame_->height()};
}

// Negative sizes count as zero. A resize empties the layer, so with repaint false the frame stays
// blank until a later Redraw with kRdwFrame or a new show.
void FramedWindow::Move(const RECT& r, bool repaint) {
  if (!frame_) return;
  const int w = std::max(int(r.right - r.left), 0), h = std::max(int(r.bottom - r.top), 0);
  frame_->setGeometry(r.left, r.top, w, h);
  if (client_)
    client_->setGeometry(insets_.left, insets_.top, std::max(w - insets_.left - insets_.right, 0),
                         std::max(h - insets_.top - insets_.bottom, 0));
  if (repaint) Redraw(kRdwInvalidate | kRdwErase | kRdwFrame);
}

void FramedWindow::Show(int command) {
  if (!frame_) return;
  frame_->setVisible(command != SW_HIDE);
}

// Answers whether the window was disabled before the call, as EnableWindow does. The old state is
// read before style_ changes, and WM_ENABLE is sent only on a real change.
bool FramedWindow::Enable(bool enable) {
  const bool was = IsEnabled();
  if (enable) style_ &= ~kWsDisabled;
  else style_ |= kWsDisabled;
  if (frame_) frame_->setEnabled(enable);
  if (was != enable && Exists()) pwmessages::SendMessage(hwnd_, WM_ENABLE, enable ? 1 : 0, 0);
  return !was;
}

// A DC on the layer, with its origin at the window's top-left corner. It must go back through
// ReleaseWindowDC, which also schedules the repaint.
HDC FramedWindow::GetWindowDC() {
  if (layer_.isNull()) return 0;
  return pwgdi::CreateImageDC(&layer_);
}

void FramedWindow::ReleaseWindowDC(HDC dc) {
  if (dc) DeleteDC(dc);
  if (frame_) frame_->update();
  // The layer spans both widgets, so both repaint.
  if (client_) client_->update();
}

void FramedWindow::PaintFrame() {
  if (!Exists()) return;
  // Old frame drawing is wiped first, since a handler need not cover every pixel.
  layer_.fill(Qt::transparent);
  pwmessages::SendMessage(hwnd_, WM_NCPAINT, 1, 0);
  // The pointers are tested again because the WM_NCPAINT handler may have destroyed the window.
  if (frame_) frame_->update();
  if (client_) client_->update();
}

// Draws from the outside in, with r shrinking to what is left after each part.
void FramedWindow::DefaultNcPaint() {
  HDC dc = GetWindowDC();
  if (!dc) return;
  RECT r{0, 0, layer_.width(), layer_.height()};
  using pwscreen::GetSysColor;
  if ((style_ & kWsDlgFrame) || (exStyle_ & kWsExDlgModalFrame)) {
    DrawEdge(dc, &r, kEdgeRaised, kBfRect);
    // The raised edge has taken two pixels a side; this face-coloured ring is the third.
    Draw3dRect(dc, r, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  } else if (style_ & kWsBorder) {
    Draw3dRect(dc, r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if ((style_ & kWsCaption) == kWsCaption) {
    // The top inset is border plus caption and the bottom one border alone, so the difference is
    // the caption height: 19 - 3 = 16, of which the last row is drawn in the face colour.
    const int caption = insets_.top - insets_.bottom;
    FillSolidRect(dc, RECT{r.left, r.top, r.right, r.top + caption - 1},
                  GetSysColor(COLOR_INACTIVECAPTION));
    FillSolidRect(dc, RECT{r.left, r.top + caption - 1, r.right, r.top + caption},
                  GetSysColor(COLOR_BTNFACE));
    r.top += caption;
  }
  if (exStyle_ & kWsExClientEdge) DrawEdge(dc, &r, kEdgeSunken, kBfRect);
  if (exStyle_ & kWsExStaticEdge) DrawEdge(dc, &r, kBdrSunkenOuter, kBfRect);
  ReleaseWindowDC(dc);
}

void FramedWindow::Redraw(UINT flags) {
  if (!Exists()) return;
  if (flags & kRdwFrame) PaintFrame();
  // PaintFrame sends a message whose handler may destroy the window, so existence is checked
  // again.
  if (!Exists()) return;
  if (flags & kRdwInvalidate) pwmessages::InvalidateRect(hwnd_, nullptr, (flags & kRdwErase) != 0);
  if (flags & (kRdwUpdateNow | kRdwEraseNow)) pwmessages::UpdateWindow(hwnd_);
}

// Composes the window in the order the screen shows it: grey ground, client back buffer at the
// insets, frame layer on top.
QImage FramedWindow::WindowImage() const {
  QImage out(layer_.size(), QImage::Format_ARGB32);
  out.fill(QColor::fromRgb(0xC0C0C0));
  QPainter p(&out);
  if (QImage* back = pwmessages::WindowBackBuffer(hwnd_)) p.drawImage(QPoint(insets_.left, insets_.top), *back);
  p.drawImage(QPoint(0, 0), layer_);
  return out;
}

void DrawListImage(HDC dc, const CImageList& list, int index, POINT at) {
  const QImage image = list.GetImage(index);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Fully transparent pixels are skipped; partly transparent ones are drawn at full strength,
      // without blending.
      if (qAlpha(p) != 0) SetPixelV(dc, at.x + x, at.y + y, RGB(qRed(p), qGreen(p), qBlue(p)));
    }
}

// Turns a Qt leave into a mouse move at (-1, -1), a point outside the client area, by which the
// window can drop its hover state. The event itself is passed on.
bool ButtonLeaveFilter::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::Leave) return false;
  const HWND hwnd = hwnd_;
  // Deferred to the event loop, so capture and cursor are judged after the leave is handled. The
  // handle is copied, and the timer dies with the filter's parent.
  QTimer::singleShot(0, parent(), [hwnd] {
    const POINT cursor = pwinput::PeekCursorPos();
    RECT r{};
    // No move is posted while the window holds the capture or the cursor is still within its whole
    // rectangle, frame included.
    if (GetCapture() == hwnd || (GetWindowRect(hwnd, &r) && Holds(r, cursor))) return;
    pwmessages::PostInputMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1), cursor);
  });
  return false;
}

bool TipFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip) return false;
  auto* help = static_cast<QHelpEvent*>(event);
  // Asked for at each tool-tip event, so the text fits the cell now under the cursor; an empty one
  // hides a tip still showing.
  const QString text = tip_();
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), text, static_cast<QWidget*>(watched));
  return true;
}

// Border points answer kHtNowhere, so they neither drag nor resize. For a window at
// {100,100,200,180} with insets of 3 and a top of 19, (150,150) is client, (150,110) caption and
// (150,101) nowhere.
LRESULT PaletteHitTest(const FramedWindow& window, POINT screen, bool captioned) {
  const RECT w = window.ScreenWindowRect();
  if (!Holds(w, screen)) return kHtNowhere;
  const FrameInsets insets = window.Insets();
  const RECT client{w.left + insets.left, w.top + insets.top, w.right - insets.right, w.bottom - insets.bottom};
  if (Holds(client, screen)) return kHtClient;
  // The bottom inset stands for the border above the caption, as the top one includes the caption.
  if (captioned && screen.y >= w.top + insets.bottom && screen.y < client.top && screen.x >= client.left &&
      screen.x < client.right)
    return kHtCaption;
  return kHtNowhere;
}

// Draws into the frame layer, in the active caption colour whatever the activation state; textLeft
// counts from the bar's left edge.
void DrawPaletteCaption(FramedWindow& window, HFONT font, const QString& title, int textLeft) {
  using pwscreen::GetSystemMetrics;
  HDC dc = window.GetWindowDC();
  if (!dc) return;
  // Only the width is used, as the layer has its own origin at the window's corner.
  const RECT w = window.WindowRect();
  const int inset = GetSystemMetrics(SM_CYEDGE) + 1;
  const RECT bar{inset, GetSystemMetrics(SM_CXEDGE) + 1, (w.right - w.left) - inset,
                 GetSystemMetrics(SM_CYSMCAPTION) + GetSystemMetrics(SM_CXEDGE) + 1};
  FillSolidRect(dc, bar, pwscreen::GetSysColor(COLOR_ACTIVECAPTION));
  const HGDIOBJ oldFont = SelectObject(dc, font);
  const COLORREF oldText = SetTextColor(dc, pwscreen::GetSysColor(COLOR_CAPTIONTEXT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
  const std::u16string text = title.toStdU16String();
  TextOutW(dc, inset + textLeft, 4, text.c_str(), int(text.size()));
  // The DC gets its old state back before release, the font above all, since it belongs to the
  // caller.
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  SelectObject(dc, oldFont);
  window.ReleaseWindowDC(dc);
}

}  // namespace pwpalette
