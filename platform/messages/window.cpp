/*
 * Keeps windows as heap records in one table keyed by handle and carries out creation, messages,
 * geometry, visibility and painting on them. Calls resolve the handle with Find, and because a
 * procedure may destroy its window, the record is checked again after a message before it is used.
 * Invalidation gathers areas in the update region; WM_PAINT has them drawn, and AfterPaint takes
 * off what was painted. A window with a widget gets its client size from it through
 * SyncWidgetGeometry, one without keeps its own numbers. The table's mutex is not held while a
 * message is sent, since procedures call back into these functions.
 */
#include "platform/messages/window.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/messages/creation_hook.h"
#include "platform/messages/internal.h"
#include "platform/messages/message_map.h"
#include "platform/registry/registry.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace pwmessages {
namespace detail {
namespace {

// The table holds plain pointers; DestroyWindow takes a record out and deletes it. nextOrder
// numbers windows by creation, which gives searches a fixed order that the unordered table lacks.
// A mainFrame of 0 means none is set.
struct Windows {
  std::mutex mutex;  // guards the table itself; a window's fields belong to its thread
  std::unordered_map<HWND, NativeWindow*> table;
  std::map<QString, WindowProc> classes;
  uint64_t nextOrder = 1;
  HWND mainFrame = 0;
};

Windows& W() {
  static Windows* windows = new Windows;  // outlives every static that might destroy a window
  return *windows;
}

QRegion ClientArea(const NativeWindow& w) { return QRegion(0, 0, w.width, w.height); }

void SizeBackBuffer(NativeWindow& w) {
  const QSize size(std::max(w.width, 0), std::max(w.height, 0));
  if (w.backBuffer.size() == size) return;
  QImage next(size, QImage::Format_RGB32);
  next.fill(Qt::white);
  // Keep what was drawn where the old and new areas meet; an image without width has no lines.
  if (!w.backBuffer.isNull() && !next.isNull()) {
    for (int y = 0; y < std::min(size.height(), w.backBuffer.height()); ++y)
      std::memcpy(next.scanLine(y), w.backBuffer.constScanLine(y),
                  size_t(std::min(size.width(), w.backBuffer.width())) * 4);
  }
  w.backBuffer = std::move(next);
}


// Gives the record its handle and order number and enters it in the table, all under the lock, so
// another thread finds it complete or not at all.
HWND Register(NativeWindow* w) {
  auto& ws = W();
  std::lock_guard lock(ws.mutex);
  w->hwnd = pwregistry::Register(pwregistry::Kind::Window, w);
  w->order = ws.nextOrder++;
  ws.table[w->hwnd] = w;
  return w->hwnd;
}

// Returns a copy, so the procedure can be called after the lock is released; an unknown class
// gives an empty one.
WindowProc ClassProc(const QString& name) {
  std::lock_guard lock(W().mutex);
  auto it = W().classes.find(name);
  return it == W().classes.end() ? WindowProc() : it->second;
}

}  // namespace

// The width of the edge on one side. The two styles add up: with metrics of 2 and 1, a window
// having both has an edge of 3.
int FrameEdge(const NativeWindow& w) {
  int edge = 0;
  if (w.exStyle & WS_EX_CLIENTEDGE) edge += pwscreen::GetSystemMetrics(SM_CXEDGE);
  if (w.exStyle & WS_EX_STATICEDGE) edge += pwscreen::GetSystemMetrics(SM_CXBORDER);
  return edge;
}

// Call this after the extended style has changed, with the edge width from before. The outer
// rectangle stays where it was and the client area gives or takes the difference.
void FrameChanged(HWND hwnd, int oldEdge) {
  NativeWindow* w = Find(hwnd);
  if (!w) return;
  const int oldWidth = w->width, oldHeight = w->height;
  if (w->widget) {
    SyncWidgetGeometry(hwnd);
  } else {
    // With an old edge of 0 and a new one of 2, a client area of 100x50 at (10, 10) becomes 96x46
    // at (12, 12).
    const int grow = FrameEdge(*w) - oldEdge;
    w->x += grow;
    w->y += grow;
    w->width = std::max(0, w->width + oldEdge * 2 - FrameEdge(*w) * 2);
    w->height = std::max(0, w->height + oldEdge * 2 - FrameEdge(*w) * 2);
    SizeBackBuffer(*w);
    w->update &= ClientArea(*w);
  }
  if (w->width != oldWidth || w->height != oldHeight)
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width, w->height));
  // The WM_SIZE handler may have destroyed the window, so the old pointer can't be used further.
  if (!(w = Find(hwnd))) return;
  InvalidateRect(hwnd, nullptr, true);
  if (w->widget) w->widget->update();
}

// Lists direct children, oldest first. The pointers hold only as long as no message is sent,
// because a handler may destroy any of these windows.
std::vector<NativeWindow*> ChildrenOf(HWND parent) {
  std::vector<NativeWindow*> out;
  std::lock_guard lock(W().mutex);
  for (auto& [h, w] : W().table)
    if (w->parent == parent) out.push_back(w);
  std::sort(out.begin(), out.end(),
            [](const NativeWindow* a, const NativeWindow* b) { return a->order < b->order; });
  return out;
}

// The lock covers the lookup alone. The record returned stays valid until its window is destroyed,
// so don't keep it across a SendMessage.
NativeWindow* Find(HWND hwnd) {
  if (hwnd == 0) return nullptr;
  auto& ws = W();
  std::lock_guard lock(ws.mutex);
  auto it = ws.table.find(hwnd);
  return it == ws.table.end() ? nullptr : it->second;
}

// Picks the oldest visible window of the thread that has something to paint, so that the choice
// doesn't depend on the table's order. A filter of 0 accepts each window; the result is 0 when
// none qualifies.
HWND WindowNeedingPaint(std::thread::id thread, HWND filter) {
  auto& ws = W();
  std::lock_guard lock(ws.mutex);
  const NativeWindow* best = nullptr;
  for (auto& [h, w] : ws.table) {
    // A window in the middle of painting is not handed a nested paint.
    if (w->thread != thread || w->destroying || !w->visible || w->update.isEmpty() || w->painting)
      continue;
    if (filter != 0 && filter != h) continue;
    if (!best || w->order < best->order) best = w;
  }
  return best ? best->hwnd : 0;
}

// Takes the painted area off the update region even if the procedure didn't validate it; otherwise
// the same WM_PAINT would come up again and again.
void AfterPaint(HWND hwnd, const QRegion& painted) {
  NativeWindow* w = Find(hwnd);
  if (!w) return;
  w->update -= painted;
  if (w->update.isEmpty()) w->erase = false;
  // Inside the widget's paint event the counter is still raised and that event draws the back
  // buffer itself. After UpdateWindow it is down again, and the widget must be asked to show the
  // new picture.
  if (w->widget && !w->painting) w->widget->update(painted.translated(FrameEdge(*w), FrameEdge(*w)));
}

// Makes the record for a widget that already exists. WM_CREATE is left to the caller, which needs
// the handle first. With neither a procedure nor a known class, the messages go to DefWindowProc.
HWND RegisterWidgetWindow(QWidget* widget, const WindowSpec& spec) {
  auto* w = new NativeWindow;
  w->className = spec.className;
  w->title = spec.title;
  w->style = spec.style;
  w->parent = spec.parent;
  w->thread = std::this_thread::get_id();
  w->proc = spec.proc ? spec.proc : ClassProc(spec.className);
  w->widget = widget;
  w->ownsWidget = true;
  w->width = widget->width();  // no edge yet: the extended style is set after creation
  w->height = widget->height();
  w->visible = widget->isVisible();
  SizeBackBuffer(*w);
  return Register(w);
}

// For a widget that is being deleted or whose creation was refused: DestroyWindow then no longer
// reaches it and doesn't schedule its deletion.
void DetachWidget(HWND hwnd) {
  if (NativeWindow* w = Find(hwnd)) {
    w->widget = nullptr;
    w->ownsWidget = false;
  }
}

// Collects widgets and regions under the lock and updates them after it is released, so Qt code
// never runs with the mutex held. A QPointer turns null if its widget is deleted in between.
void RepaintPendingWidgets(std::thread::id thread) {
  std::vector<std::pair<QPointer<QWidget>, QRegion>> pending;
  {
    std::lock_guard lock(W().mutex);
    for (auto& [h, w] : W().table)
      if (w->thread == thread && w->widget && !w->update.isEmpty())
        pending.emplace_back(w->widget, w->update.translated(FrameEdge(*w), FrameEdge(*w)));
  }
  for (auto& [widget, region] : pending)
    if (widget) widget->update(region);
}

// The widget decides the size: 200 pixels of width with an edge of 2 leave a client width of 196.
// The buffer and the update region follow, so neither reaches beyond the new client area. A widget
// smaller than its edges gives 0.
void SyncWidgetGeometry(HWND hwnd) {
  NativeWindow* w = Find(hwnd);
  if (!w || !w->widget) return;
  const int edge = FrameEdge(*w);
  w->width = std::max(0, w->widget->width() - 2 * edge);
  w->height = std::max(0, w->widget->height() - 2 * edge);
  w->visible = w->widget->isVisible();
  SizeBackBuffer(*w);
  w->update &= ClientArea(*w);
}

}  // namespace detail

using detail::Find;
using detail::NativeWindow;
using detail::W;

// A name that is already taken keeps its first procedure and the answer is false.
bool RegisterWindowClass(const QString& name, WindowProc proc) {
  if (name.isEmpty() || !proc) return false;
  std::lock_guard lock(W().mutex);
  return W().classes.emplace(name, std::move(proc)).second;
}

bool RegisterWindowClass(const QString& name, const MessageMap* map) {
  if (!map) return false;
  return RegisterWindowClass(name, ProcFromMap(map));
}

// Windows of the class live on, since each holds its own copy of the procedure; only later
// creations by this name are affected.
bool UnregisterWindowClass(const QString& name) {
  std::lock_guard lock(W().mutex);
  return W().classes.erase(name) != 0;
}

bool IsWindowClassRegistered(const QString& name) {
  std::lock_guard lock(W().mutex);
  return W().classes.count(name) != 0;
}

namespace {
std::mutex gCreationHookMutex;
WindowCreationHook gCreationHook;
}  // namespace

// Swaps the hooks and returns the previous one, so a caller can put it back later.
WindowCreationHook SetWindowCreationHook(WindowCreationHook hook) {
  std::lock_guard lock(gCreationHookMutex);
  std::swap(gCreationHook, hook);
  return hook;
}

// Returns 0 for a negative size, a dead parent, a refusal by the hook or a missing procedure, all
// before a record exists. A procedure in the description takes precedence over that of the class.
HWND CreateNativeWindow(const WindowSpec& spec) {
  if (spec.width < 0 || spec.height < 0) return 0;
  if (spec.parent != 0 && !IsWindow(spec.parent)) return 0;
  WindowCreationHook hook;
  {
    std::lock_guard lock(gCreationHookMutex);
    // The hook runs from a copy with the mutex released, so it may call SetWindowCreationHook
    // without a deadlock.
    hook = gCreationHook;
  }
  if (hook && !hook(spec)) return 0;
  WindowProc proc = spec.proc ? spec.proc : detail::ClassProc(spec.className);
  if (!proc) return 0;
  auto* w = new NativeWindow;
  w->className = spec.className;
  w->title = spec.title;
  w->style = spec.style;
  w->parent = spec.parent;
  w->thread = std::this_thread::get_id();
  w->x = spec.x;
  w->y = spec.y;
  w->width = spec.width;
  w->height = spec.height;
  w->visible = (spec.style & WS_VISIBLE) != 0;
  w->proc = std::move(proc);
  detail::SizeBackBuffer(*w);
  const HWND hwnd = detail::Register(w);
  // The window is already in the table here, so the handler can use its handle. An answer of -1
  // refuses the creation.
  if (SendMessage(hwnd, WM_CREATE, 0, spec.createParam) == -1) {
    DestroyWindow(hwnd);
    return 0;
  }
  // The handler may have destroyed the window without answering -1. IsWindow comes first so that
  // the freed record isn't read.
  if (IsWindow(hwnd) && w->visible) InvalidateRect(hwnd, nullptr, true);
  return IsWindow(hwnd) ? hwnd : 0;
}

// Takes the window down in a fixed order: WM_DESTROY while the children still exist, then the
// children, the timers, WM_NCDESTROY as the last message, and at the end the record. False for a
// dead window or one already on its way out.
bool DestroyWindow(HWND hwnd) {
  NativeWindow* w = Find(hwnd);
  if (!w || w->destroying) return false;
  // Stops a second DestroyWindow, for instance from the WM_DESTROY handler, from running the
  // sequence again and deleting the record twice.
  w->destroying = true;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  // A child's destruction may take a sibling with it: go by handle, never by the records.
  std::vector<HWND> children;
  for (NativeWindow* child : detail::ChildrenOf(hwnd)) children.push_back(child->hwnd);
  for (HWND child : children) DestroyWindow(child);
  detail::KillWindowTimers(hwnd);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  {
    auto& ws = W();
    std::lock_guard lock(ws.mutex);
    // From here on Find no longer knows the handle, so the record can be deleted below.
    ws.table.erase(hwnd);
    if (ws.mainFrame == hwnd) ws.mainFrame = 0;
  }
  pwregistry::Unregister(hwnd);
  // The deletion must wait for the event loop, since this may run inside one of the widget's own
  // events, such as the close event that sends WM_CLOSE.
  if (w->widget && w->ownsWidget) w->widget->deleteLater();
  delete w;
  return true;
}

bool IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

// Reads the field under the lock, so other threads can ask. An unknown handle gives the default
// id, which matches no running thread.
std::thread::id WindowThread(HWND hwnd) {
  auto& ws = W();
  std::lock_guard lock(ws.mutex);
  auto it = ws.table.find(hwnd);
  return it == ws.table.end() ? std::thread::id() : it->second->thread;
}

// Calls the procedure directly on the calling thread, past the queue. A dead window answers 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  NativeWindow* w = Find(hwnd);
  if (!w) return 0;
  // A copy, so a procedure that replaces itself or destroys its window is not cut from under it.
  WindowProc proc = w->proc;
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // An unhandled paint still has to empty the update region, or the window would keep asking for
    // it.
    case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
    // The wheel goes up to the parent, as the system passes it on.
    case WM_MOUSEWHEEL:
      if (HWND parent = GetParent(hwnd)) return SendMessage(parent, message, wParam, lParam);
      return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_ERASEBKGND:
      // The window background is white: the area being painted is cleared in the back buffer.
      if (NativeWindow* w = Find(hwnd)) {
        // paintRegion is what BeginPaintRegion last took over. The window may have shrunk since
        // then, so the loops stop at the buffer's present size.
        for (const QRect& r : w->paintRegion)
          for (int y = r.top(); y <= r.bottom() && y < w->backBuffer.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(w->backBuffer.scanLine(y));
            for (int x = std::max(r.left(), 0); x <= r.right() && x < w->backBuffer.width(); ++x)
              line[x] = qRgb(255, 255, 255);
          }
      }
      // Tells the sender that the background has been erased.
      return 1;
    default: return 0;
  }
}

// Returns the previous procedure, which the new one can call for messages it doesn't handle; empty
// for a dead window.
WindowProc SetWindowProc(HWND hwnd, WindowProc proc) {
  NativeWindow* w = Find(hwnd);
  if (!w) return WindowProc();
  std::swap(w->proc, proc);
  return proc;
}

void SetMainFrameWindow(HWND hwnd) {
  std::lock_guard lock(W().mutex);
  W().mainFrame = hwnd;
}

HWND MainFrameWindow() {
  std::lock_guard lock(W().mutex);
  // The handle is checked against the table, as SetMainFrameWindow stores it unchecked.
  return W().table.count(W().mainFrame) ? W().mainFrame : 0;
}

// The rectangle starts at (0, 0), so right and bottom are the client width and height. The size is
// first brought up to date with the widget.
bool GetClientRect(HWND hwnd, RECT* rect) {
  NativeWindow* w = Find(hwnd);
  if (!w || !rect) return false;
  if (w->widget) detail::SyncWidgetGeometry(hwnd);
  *rect = RECT{0, 0, w->width, w->height};
  return true;
}

namespace {

// The screen position of the client area's top-left corner.
bool ClientOrigin(HWND hwnd, QPoint* origin) {
  NativeWindow* w = Find(hwnd);
  if (!w) return false;
  if (w->widget) {
    *origin = w->widget->mapToGlobal(QPoint(detail::FrameEdge(*w), detail::FrameEdge(*w)));
    return true;
  }
  // Without a widget the position is added up along the chain of child windows: a child at (10, 5)
  // in a parent at (100, 50) starts at (110, 55). A window without WS_CHILD already has screen
  // coordinates.
  QPoint p(w->x, w->y);
  QPoint parent(0, 0);
  if (w->parent && (w->style & WS_CHILD) && ClientOrigin(w->parent, &parent)) p += parent;
  *origin = p;
  return true;
}

}  // namespace

// On failure the point is left unchanged; ScreenToClient does the same.
bool ClientToScreen(HWND hwnd, POINT* pt) {
  QPoint o;
  if (!pt || !ClientOrigin(hwnd, &o)) return false;
  pt->x += o.x();
  pt->y += o.y();
  return true;
}

bool ScreenToClient(HWND hwnd, POINT* pt) {
  QPoint o;
  if (!pt || !ClientOrigin(hwnd, &o)) return false;
  pt->x -= o.x();
  pt->y -= o.y();
  return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
  NativeWindow* w = Find(hwnd);
  if (!w || width < 0 || height < 0) return false;
  if (w->widget) {
    w->widget->setGeometry(x, y, width, height);
    detail::SyncWidgetGeometry(hwnd);
    if (repaint) InvalidateRect(hwnd, nullptr, true);
    return true;  // the widget's own events send WM_MOVE and WM_SIZE
  }
  // The rectangle given is the window's; the client area lies inside its edge.
  const int e = detail::FrameEdge(*w);
  // With an edge of 2, x = 10 and width = 100 become a client area at 12 that is 96 wide.
  x += e;
  y += e;
  width = std::max(0, width - 2 * e);
  height = std::max(0, height - 2 * e);
  // Compared before the fields are overwritten, so that WM_MOVE and WM_SIZE go out only for a real
  // change.
  const bool moved = w->x != x || w->y != y;
  const bool sized = w->width != width || w->height != height;
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  detail::SizeBackBuffer(*w);
  w->update &= detail::ClientArea(*w);
  if (moved) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
  // The WM_MOVE handler may have destroyed the window. From the first message on only the handle
  // and local values are used, not the record.
  if (sized && IsWindow(hwnd)) SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
  if (repaint && IsWindow(hwnd)) InvalidateRect(hwnd, nullptr, true);
  return true;
}

// Every command but SW_HIDE shows the window. Returns whether it was visible before, so false can
// also mean a dead window.
bool ShowWindow(HWND hwnd, int command) {
  NativeWindow* w = Find(hwnd);
  if (!w) return false;
  const bool was = w->visible;
  const bool show = command != SW_HIDE;
  // Hiding the window that has the keyboard focus, or one of its ancestors, gives the focus to
  // its parent, as the system does: keys would otherwise go on to a window no one sees.
  QWidget* focus = QApplication::focusWidget();
  // Worked out before the widget is hidden, because Qt may move the focus while hiding it.
  const bool hidesFocus = !show && w->widget && focus && (focus == w->widget || w->widget->isAncestorOf(focus));
  if (w->widget) w->widget->setVisible(show);
  // Steps in only if the focus is still where it was; a new place chosen by Qt or a handler is
  // respected.
  if (hidesFocus && QApplication::focusWidget() == focus) {
    if (QWidget* parent = WindowWidget(w->parent); parent && parent->isVisible()) parent->setFocus(Qt::OtherFocusReason);
  }
  // Showing or hiding the widget sends messages from its events, and a handler may have destroyed
  // the window.
  w = Find(hwnd);
  if (!w) return was;
  w->visible = show;
  if (show) w->style |= WS_VISIBLE;
  else w->style &= ~WS_VISIBLE;
  if (was != show) SendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
  return was;
}

bool IsWindowVisible(HWND hwnd) {
  NativeWindow* w = Find(hwnd);
  if (!w) return false;
  if (w->widget) return w->widget->isVisible();
  // Without a widget, one hidden ancestor is enough to make the window invisible. The walk ends
  // where the parent is 0 or dead.
  for (NativeWindow* p = w; p; p = Find(p->parent))
    if (!p->visible) return false;
  return true;
}

HWND GetParent(HWND hwnd) {
  NativeWindow* w = Find(hwnd);
  return w && IsWindow(w->parent) ? w->parent : 0;
}

// Returns the previous parent. A 0 can mean failure or that there was no living parent before. A
// window can't be its own parent.
HWND SetParent(HWND hwnd, HWND parent) {
  NativeWindow* w = Find(hwnd);
  if (!w || (parent && (!IsWindow(parent) || parent == hwnd))) return 0;
  const HWND old = IsWindow(w->parent) ? w->parent : 0;
  w->parent = parent;
  if (w->widget) {
    // A widget given a new parent is hidden by Qt: it keeps the window's state.
    const bool shown = !w->widget->isHidden();
    w->widget->setParent(WindowWidget(parent));
    // The state comes from isHidden, not isVisible: a widget that is merely waiting for its parent
    // to appear doesn't count as hidden and is shown along with it.
    w->widget->setVisible(shown);
    detail::SyncWidgetGeometry(hwnd);
  }
  return old;
}

bool SetWindowText(HWND hwnd, const QString& text) {
  NativeWindow* w = Find(hwnd);
  if (!w) return false;
  w->title = text;
  // A widget inside another has no title bar, so its text is kept in the record alone.
  if (w->widget && w->widget->isWindow()) w->widget->setWindowTitle(text);
  return true;
}

QString GetWindowText(HWND hwnd) {
  NativeWindow* w = Find(hwnd);
  return w ? w->title : QString();
}

QString GetClassName(HWND hwnd) {
  NativeWindow* w = Find(hwnd);
  return w ? w->className : QString();
}

uintptr_t GetWindowUserData(HWND hwnd) {
  NativeWindow* w = Find(hwnd);
  return w ? w->userData : 0;
}

// Returns the previous value; 0 also stands for a dead window.
uintptr_t SetWindowUserData(HWND hwnd, uintptr_t data) {
  NativeWindow* w = Find(hwnd);
  if (!w) return 0;
  std::swap(w->userData, data);
  return data;
}

// The class name must match exactly, while a null title accepts any title. Of several matches the
// oldest window wins, and windows being destroyed are passed over.
HWND FindWindow(const QString& className, const QString& title) {
  auto& ws = W();
  std::lock_guard lock(ws.mutex);
  const NativeWindow* best = nullptr;
  for (auto& [h, w] : ws.table) {
    if (w->destroying || w->className != className) continue;
    if (!title.isNull() && w->title != title) continue;
    if (!best || w->order < best->order) best = w;
  }
  return best ? best->hwnd : 0;
}

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
  NativeWindow* w = Find(hwnd);
  if (!w) return false;
  if (!rect) return InvalidateRegion(hwnd, detail::ClientArea(*w), erase);
  // An empty or inverted rectangle invalidates nothing but counts as success. Right and bottom are
  // exclusive: 10 to 30 covers 20 pixels.
  if (rect->right <= rect->left || rect->bottom <= rect->top) return true;
  return InvalidateRegion(
      hwnd, QRegion(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
      erase);
}

// Clips the region to the client area, tells the observer, then adds it to the update region and
// asks the widget for a repaint.
bool InvalidateRegion(HWND hwnd, const QRegion& region, bool erase) {
  NativeWindow* w = Find(hwnd);
  if (!w) return false;
  const QRegion add = region & detail::ClientArea(*w);
  if (add.isEmpty()) return true;
  if (w->invalidated) {
    const InvalidateObserver observer = w->invalidated;  // the call may replace it
    // The observer hears of the area before it joins the update region, and may destroy the
    // window, hence the new lookup.
    observer(add);
    if (!(w = Find(hwnd))) return true;
  }
  w->update |= add;
  // An erase request stays until the region is painted or validated; a later call with false
  // doesn't take it back.
  if (erase) w->erase = true;
  if (w->widget) {
    // The widget counts from its outer corner and the region from the client area's, so it is
    // shifted by the edge.
    const QRegion shown = add.translated(detail::FrameEdge(*w), detail::FrameEdge(*w));
    if (!w->painting) {
      w->widget->update(shown);
    } else {
      // Invalidated while painting: the next paint event picks it up.
      QPointer<QWidget> widget = w->widget;
      QMetaObject::invokeMethod(
          widget, [widget, shown] { if (widget) widget->update(shown); }, Qt::QueuedConnection);
    }
  }
  return true;
}

void SetInvalidateObserver(HWND hwnd, InvalidateObserver observer) {
  if (NativeWindow* w = Find(hwnd)) w->invalidated = std::move(observer);
}

bool ValidateRect(HWND hwnd, const RECT* rect) {
  NativeWindow* w = Find(hwnd);
  if (!w) return false;
  if (!rect) {
    w->update = QRegion();
    w->erase = false;
    return true;
  }
  if (rect->right <= rect->left || rect->bottom <= rect->top) return true;
  return ValidateRegion(
      hwnd, QRegion(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
}

bool ValidateRegion(HWND hwnd, const QRegion& region) {
  NativeWindow* w = Find(hwnd);
  if (!w) return false;
  w->update -= region;
  // A pending erase is kept as long as any part of the region still waits.
  if (w->update.isEmpty()) w->erase = false;
  return true;
}

bool GetUpdateRect(HWND hwnd, RECT* rect) {
  NativeWindow* w = Find(hwnd);
  RECT r{0, 0, 0, 0};
  const bool any = w && !w->update.isEmpty();
  if (any) {
    const QRect b = w->update.boundingRect();
    // QRect::right() is the last pixel inside, while RECT wants the one after it: left 10 and
    // width 20 must give 30, not 29.
    r = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  }
  if (rect) *rect = r;
  return any;
}

QRegion UpdateRegion(HWND hwnd) {
  NativeWindow* w = Find(hwnd);
  return w ? w->update : QRegion();
}

bool UpdateErasePending(HWND hwnd) {
  NativeWindow* w = Find(hwnd);
  return w && w->erase;
}

// Paints at once instead of waiting for the queue. A hidden window, an empty update region or a
// paint in progress makes it do nothing, yet the answer is true.
bool UpdateWindow(HWND hwnd) {
  NativeWindow* w = Find(hwnd);
  if (!w) return false;
  if (!w->update.isEmpty() && w->visible && !w->painting) {
    const QRegion painted = w->update;
    // While the counter is raised, WindowNeedingPaint passes over this window and InvalidateRegion
    // puts off its widget updates.
    ++w->painting;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    if ((w = Find(hwnd))) --w->painting;
    detail::AfterPaint(hwnd, painted);
  }
  return true;
}

// Hands the update region over to the paint: the caller gets region and erase flag as they stood,
// and paintRegion keeps the area for WM_ERASEBKGND. Either output may be null.
bool BeginPaintRegion(HWND hwnd, QRegion* region, bool* erase) {
  NativeWindow* w = Find(hwnd);
  if (!w) return false;
  if (region) *region = w->update;
  if (erase) *erase = w->erase;
  w->paintRegion = w->update;
  w->update = QRegion();
  w->erase = false;
  return true;
}

// The image belongs to the record, so the pointer ends with the window. A later resize replaces
// the content behind it; fetch size and scan lines anew after one.
QImage* WindowBackBuffer(HWND hwnd) {
  NativeWindow* w = Find(hwnd);
  if (!w) return nullptr;
  if (w->widget) detail::SyncWidgetGeometry(hwnd);
  return &w->backBuffer;
}

QWidget* WindowWidget(HWND hwnd) {
  NativeWindow* w = Find(hwnd);
  return w ? w->widget.data() : nullptr;
}

// Searches the whole table and skips a window being destroyed, whose widget may outlive it for a
// while.
HWND WindowOfWidget(const QWidget* widget) {
  if (!widget) return 0;
  auto& ws = W();
  std::lock_guard lock(ws.mutex);
  for (auto& [h, w] : ws.table)
    if (w->widget == widget && !w->destroying) return h;
  return 0;
}

}  // namespace pwmessages
