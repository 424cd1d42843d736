/*
 * Runs the window in which a document's canvases are shown, scrolled and zoomed. An outer Qt
 * widget holds two scroll bars and a native client window, whose messages arrive in WindowProc;
 * menu commands go through a command map. The canvases are child windows kept in bags_, one of
 * them current, and a background window stands in for it while the frame is in background mode.
 * Layout, sizing and scrolling call one another, so laying_, settingBar_ and finishing_ hold back
 * re-entry. Canvases attached while a document is read start hidden, and OnFinishDocument later
 * applies their saved settings.
 */
#include "views/pw_view.h"

#include <algorithm>
#include <exception>
#include <cstring>
#include <unordered_map>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "core/pwmessages.h"
#include "model/shared_routines.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/bytes.h"
#include "objects/canvas_win.h"
#include "objects/canvas_window.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "model/doc_record.h"
#include "core/core_vars.h"
#include "document/pw_doc.h"
#include "grid/data_wind.h"
#include "model/canvas.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "model/dirty_units.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "views/drawing_wnd_item_host.h"
#include "views/print_strategies.h"
#include "ui/dialogs/printing_dialog.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/input/input.h"
#include "platform/win32/keys.h"
#include "ui/controls/chart_toolbar.h"
#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "platform/mfc/exceptions.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/mapmodes.h"
#include "platform/win32/muldiv.h"
#include "platform/win32/richedit.h"
#include "text/fonts/font_map.h"
#include "ui/controls/mdi_client.h"
#include "ui/controls/pw_ruler.h"
#include "ui/format/palette_bar.h"
#include "ui/format/tab_button.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/navigator_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "core/view_messages.h"
#include "ui/controls/scrolled_view.h"
#include "ui/controls/pw_preview_view.h"
#include <QPrinter>
#include "ui/gallery/chart_gallery.h"
#include "views/drawing_wnd_chart_menu.h"
#include "views/ole_properties.h"

IMPLEMENT_DYNAMIC(CPWView, CView)

namespace {

constexpr char kViewClass[] = "PWDocView";
constexpr UINT kViewRedrawCanvas = 35801;  // posted to the view: redraw the current canvas
constexpr WPARAM kRedrawIfWaiting = 1;      // its wParam: only when no redraw was done since
constexpr UINT kWindowActivate = WM_ACTIVATE;
constexpr WPARAM kClickActive = 2;
constexpr uint32_t kNeedsRedrawFlag = 0x1;
constexpr uint32_t kWindowStateFlag = 0x400000;
constexpr uint8_t kPrefsRulersShown = 0x01;
constexpr int16_t kBackgroundWindowKind = 1;
constexpr int32_t kPrefsReadPending = 284;  // the preferences' word cleared once a read document is shown
constexpr UINT kNavigatorCanvasItem = 35946;  // sent to the navigator bar: a canvas item id
constexpr LPARAM kNavigatorDocumentFinished = 8;  // with 35954: a read document is shown

// Create enters a view under its handle, and DestroyWindow or a failed Create takes it out again.
// Code that ends a window by another route has to remove the entry too, or the handle would lead
// to a view that is gone.
std::unordered_map<HWND, PWChartViewWindow*>& Views() { return ChartViews(); }

QString LoadText(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// The result points into a record that can move when zoom or units are set. Fetch it again after
// such calls, or copy what is needed, as OnFinishDocument does. Null comes back when the window,
// its canvas or the canvas's port is missing.
WindowRecord* RecordOfWindow(CDrawingWnd* wnd) {
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas || !canvas->GetPort()) return nullptr;
  return WindowRecordOf(GetPortWindowRecord(canvas->GetPort()));
}

// A new page of the document on the window's canvas: its object list, selection and page entry.
// Without a document record (a view on its own) the canvas keeps none.
bool MakeCanvasPage(CDrawingWnd* wnd, CPWDoc* doc) {
  Handle record = doc ? doc->GetDocRecord() : nullptr;
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  WindowRecord* w = RecordOfWindow(wnd);
  // Having nothing to do counts as success: without a document record, canvas or window record, or
  // with an object list already there, the answer is true. False is left for a list that could not
  // be made, so callers may treat it as a real failure.
  if (!record || !canvas || !w || w->objectList) return true;
  w->docRecord = pwbytes::ToSlot(record);
  return NewWindowObjectList(canvas->GetPort(), 0, -1) == kStatusOK;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// A context menu asked on the backdrop around the canvas (not on a window in it) reaches the view
// as WM_CONTEXTMENU at its screen point.
class ViewContextMenuFilter : public QObject {
 public:
  // The filter is a child of the widget it watches, so Qt deletes it together with that widget and
  // nobody else has to own it.
  ViewContextMenuFilter(QWidget* client, HWND view) : QObject(client), client_(client), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != client_ || event->type() != QEvent::ContextMenu) return false;
    auto* menu = static_cast<QContextMenuEvent*>(event);
    // A point over a child widget is left alone, so that a canvas or ruler gets its own context
    // menu event. Returning true further down ends the event here, which keeps it from being
    // handled a second time by the widget.
    if (client_->childAt(menu->pos())) return false;
    const QPoint at = menu->globalPos();
    // The screen point is packed into two 16-bit halves and read back with sign by GET_X_LPARAM
    // and GET_Y_LPARAM in WindowProc. An x of -5, on a screen left of the main one, travels as
    // 0xFFFB and comes out as -5 again.
    pwmessages::SendMessage(view_, WM_CONTEXTMENU, WPARAM(view_), MAKELPARAM(WORD(at.x()), WORD(at.y())));
    return true;
  }

 private:
  QWidget* client_;
  HWND view_;
};

// The outer widget: lays out the client area and the two scroll bars when it is resized.
class CPWViewWidget : public QWidget {
 public:
  CPWViewWidget(CPWView* view, QWidget* parent) : QWidget(parent), view_(view) {}
  // DestroyWindow hands the widget to deleteLater, so it can outlive the view for a while. With
  // the pointer cleared, a resize in that time no longer calls LayoutParts on a view that may be
  // gone.
  void Forget() { view_ = nullptr; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (view_) view_->LayoutParts();
  }

 private:
  CPWView* view_;
};

CPWView::CPWView()
    : vertRuler_(std::make_unique<CPWRuler>()),
      horzRuler_(std::make_unique<CPWRuler>()),
      cornerButton_(std::make_unique<CTabButton>()) {}

// The child windows go before the view's own window, and each is destroyed as a window before its
// object is deleted. The bags own their windows, so both are deleted here. background_ is set to
// null so that a later DestroyBackgroundWnd has nothing left to delete.
CPWView::~CPWView() {
  ClosePreview();
  for (tagPWCanvasBag* bag : bags_) {
    if (bag->window) {
      bag->window->DestroyWindow();
      delete bag->window;
    }
    delete bag;
  }
  bags_.clear();
  printingDialog_.reset();
  printStrategy_.reset();
  if (background_) {
    background_->DestroyWindow();
    delete background_;
    background_ = nullptr;
  }
  DestroyWindow();
}

CObject* CPWView::CreateObject() { return new CPWView; }

CPWView* CPWView::FromHandle(HWND hwnd) {
  // Only the views enter the table.
  return static_cast<CPWView*>(ChartViewFromHandle(hwnd));
}

// --- The window ---

BOOL CPWView::Create(HWND parent, const RECT& rect, UINT id) {
  (void)id;
  // A view has one window at a time: a second Create fails and leaves the first window as it is.
  // After DestroyWindow the view may be given a new one.
  if (IsWindow()) return FALSE;
  QWidget* parentWidget = pwmessages::WindowWidget(parent);
  if (!pwmessages::IsWindowClassRegistered(kViewClass))
    pwmessages::RegisterWindowClass(kViewClass, pwmessages::DefWindowProc);
  auto* outer = new CPWViewWidget(this, parentWidget);
  outer->setGeometry(rect.left, rect.top, std::max(0, Width(rect)), std::max(0, Height(rect)));
  widget_ = outer;
  for (int bar : {kScrollBarHorz, kScrollBarVert}) {
    auto* sb = new QScrollBar(bar == kScrollBarHorz ? Qt::Horizontal : Qt::Vertical, outer);
    sb->hide();
    const UINT message = bar == kScrollBarHorz ? WM_HSCROLL : WM_VSCROLL;
    // The bar's steps come to the view as the system's scroll codes; the view then sets the
    // bar where it scrolled to, in place of the bar's own step.
    QObject::connect(sb, &QScrollBar::actionTriggered, [this, sb, bar, message](int action) {
      // While settingBar_ is set the bar is being moved by the view itself, and its signals must
      // not come back as scroll requests.
      if (settingBar_ || !IsWindow() || !scrolledview::SendBarAction(m_hWnd, message, sb, action)) return;
      // Handling the message may have destroyed the view's window, which clears scrollBars_. The
      // bar is touched again only if it is still the one in use.
      if (scrollBars_[bar] == sb) sb->setSliderPosition(scrollPos_[bar]);
    });
    // A value set from outside the bar's own actions moves the page as its thumb would.
    QObject::connect(sb, &QScrollBar::valueChanged, [this, bar, message](int value) {
      // A value equal to scrollPos_ is the echo of a move already made, so nothing is sent for it.
      // Otherwise the value goes through the same message as a dragged thumb.
      if (settingBar_ || value == scrollPos_[bar] || !IsWindow()) return;
      pwmessages::SendMessage(m_hWnd, message, WPARAM(MAKELONG(WORD(SB_THUMBPOSITION), WORD(value))), 0);
      if (value == scrollPos_[bar] || !scrollBars_[bar]) return;
      // The view kept another place (a canvas that fits): the bar shows it.
      if (GetCurrentCanvasWnd()) {
        SetScrollPosition(bar, scrollPos_[bar], TRUE);
        return;
      }
      // Without a canvas the wanted value goes straight to the scroll manager, while the other
      // axis keeps its present position.
      POINT to{scrollPos_[kScrollBarHorz], scrollPos_[kScrollBarVert]};
      (bar == kScrollBarHorz ? to.x : to.y) = value;
      scrollManager_.ScrollToPoint(to.x, to.y, nullptr);
    });
    scrollBars_[bar] = sb;
  }
  pwmessages::WindowSpec spec;
  spec.className = kViewClass;
  spec.style = WS_CHILD | WS_VISIBLE;
  spec.parent = parent;
  spec.width = outer->width();
  spec.height = outer->height();
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_CREATE) {
      // The handle and the table entry are set before WM_CREATE is passed on, so whatever
      // WindowProc calls during creation can already use m_hWnd, for example as the parent of
      // child windows.
      m_hWnd = hwnd;
      Views()[hwnd] = this;
    }
    return WindowProc(message, wParam, lParam);
  };
  auto* client = new pwmessages::NativeWindowWidget(spec, outer);
  // A window that could not be made has no handle. The table entry goes first, then the outer
  // widget, which takes the bars and the client widget with it as its Qt children. Clearing the
  // pointers leaves the view as it was before the call, and Create can be tried again.
  if (!client->Hwnd()) {
    if (m_hWnd) Views().erase(m_hWnd);
    m_hWnd = 0;
    outer->Forget();
    delete outer;
    widget_ = nullptr;
    scrollBars_[0] = scrollBars_[1] = nullptr;
    return FALSE;
  }
  // client_ is set once the window exists. A layout that runs during creation therefore places the
  // bars but leaves the native window alone, and the LayoutParts call below does the complete job.
  client_ = client;
  client->installEventFilter(new ViewContextMenuFilter(client, m_hWnd));
  LayoutParts();
  outer->show();
  return TRUE;
}

BOOL CPWView::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd); }

void CPWView::DestroyWindow() {
  const HWND hwnd = m_hWnd;
  if (IsWindow()) pwmessages::DestroyWindow(hwnd);
  // The entry is removed even when the native window has already gone by itself, for example
  // together with its parent. The handle was saved at the top because m_hWnd is cleared here and
  // may be needed by handlers until then.
  if (hwnd) Views().erase(hwnd);
  m_hWnd = 0;
  client_ = nullptr;
  if (widget_) {
    auto* outer = static_cast<CPWViewWidget*>(widget_);
    outer->Forget();
    widget_ = nullptr;
    scrollBars_[0] = scrollBars_[1] = nullptr;
    // Deletion waits for the event loop because this can be reached from a handler of the widget
    // or of one of its children, and deleting the widget at once would pull it away beneath that
    // handler.
    outer->deleteLater();
  }
}

QWidget* CPWView::GetWidget() const { return widget_; }
// A client widget whose native window is gone counts as none, so callers such as the embedded item
// see null instead of a dead client area.
QWidget* CPWView::GetClientWidget() const { return IsWindow() ? client_ : nullptr; }
QScrollBar* CPWView::GetScrollBar(int bar) const {
  return bar == kScrollBarHorz || bar == kScrollBarVert ? scrollBars_[bar] : nullptr;
}

// An owner that was set explicitly wins as long as its window exists; after that the parent window
// takes the role. Zero means there is nobody to tell, and PostToOwner then drops its message.
HWND CPWView::GetOwnerHwnd() {
  if (owner_ && pwmessages::IsWindow(owner_)) return owner_;
  return IsWindow() ? pwmessages::GetParent(m_hWnd) : 0;
}

void CPWView::PostToOwner(UINT message, WPARAM wParam, LPARAM lParam) {
  if (HWND owner = GetOwnerHwnd()) pwmessages::PostMessage(owner, message, wParam, lParam);
}

LRESULT CPWView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The shared handler has the first word. A message it answers does not reach the switch, so a
  // case added below for such a message would not run.
  if (LRESULT answer = 0; scrolledview::AnswerCommonMessage(*this, message, wParam, lParam, &answer)) return answer;
  switch (message) {
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const UINT code = LOWORD(wParam);
      // Only a message from the view's own bar (no bar window) takes the bar's full place.
      const UINT pos = scrolledview::ThumbPosition(
          lParam ? nullptr : GetScrollBar(message == WM_VSCROLL ? kScrollBarVert : kScrollBarHorz), wParam);
      if (message == WM_VSCROLL)
        OnVScroll(code, pos, HWND(lParam));
      else
        OnHScroll(code, pos, HWND(lParam));
      return 0;
    }
    case WM_MOUSEWHEEL:
      // The upper word of wParam is a signed wheel distance. Without the cast to short, a turn of
      // -120 towards the user would arrive as 65416.
      return OnMouseWheel(LOWORD(wParam), short(HIWORD(wParam)),
                          POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETFOCUS:
      OnSetFocus(HWND(wParam));
      return 0;
    case PWM_VIEWMOVEWINDOWS:
      // The distances are signed 32-bit values inside wider parameters; narrowing them first
      // brings negative moves back with their sign.
      return OnMoveWindows(int(int32_t(wParam)), int(int32_t(lParam)));
    case PWM_VIEWRULERSSHOWN:
      return rulersShown_;
    case PWM_VIEWRULERSIZE: {
      auto* out = reinterpret_cast<int32_t*>(lParam);
      if (!out) return 0;
      out[0] = rulerInset_.cx;
      out[1] = rulerInset_.cy;
      return 1;
    }
    case PWM_FINISHDOCUMENT:
      return OnFinishDocument();
    case WM_CONTEXTMENU:
      OnContextMenu(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case PWM_LOADPALETTEFILE:
      return OnLoadPaletteFile(wParam);
    case PWM_SAVEPALETTEFILE:
      return OnSavePaletteFile(wParam);
    case WM_KEYDOWN:
      // A key the view does not use still gets the default handling. The low word of lParam is the
      // repeat count and the high word carries the key flags.
      if (OnKeyDown(UINT(wParam), UINT(lParam) & 0xFFFF, (UINT(lParam) >> 16) & 0xFFFF)) return 0;
      return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
    case WM_DISPLAYCHANGE:
      return OnDisplayChange(wParam, lParam);
    // Commands sent to the view itself (the navigator's, the tool letters') go through its map.
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case PWM_SELECTNAVOBJECT:
      return OnSelectNavigatorObject(wParam, lParam);
    case PWM_NAVIGATORNOTIFY:
      return OnNavigatorNotify(wParam, lParam);
    case PWM_GETCANVAS:
      return OnGetCurrentCanvas(wParam);
    case PWM_VIEWRULERSSCROLLED:
      return OnRulersScrolled(int(int32_t(wParam)), int(int32_t(lParam)));
    case kViewRedrawCanvas:
      // The view's own posts are one wish: a redraw done since answered it.
      if (wParam == kRedrawIfWaiting && !redrawWaiting_) return 1;
      redrawWaiting_ = false;
      if (CDrawingWnd* wnd = GetCurrentCanvasWnd(); wnd && wnd->IsWindow()) {
        pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
        pwmessages::UpdateWindow(wnd->m_hWnd);
      }
      return 1;
    default:
      if (LRESULT r = 0; OnPrivateMessage(message, wParam, lParam, &r)) return r;
      return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
  }
}

int CPWView::OnCreate() {
  // The scroll manager needs its view first, because setting the sizes below ends in LayoutParts,
  // which may scroll through the manager.
  scrollManager_.SetView(this);
  const SIZE none{0, 0};
  ApplyScrollSizes(MM_TEXT, 0, 0, &none, &none);
  CheckScrollBars();
  canvasCount_ = 0;
  currentCanvasIndex_ = 0;
  CScrollHint& hint = CScrollHint::Instance();
  // There is one scroll hint for all views, so the first view to get here creates its window and
  // later ones find it there.
  if (!hint.IsWindow()) hint.Create(m_hWnd, kScrollHintId);
  // Returning -1 from a creation handler makes the creation of the window fail, so a view without
  // its rulers or corner button does not come up half made.
  if (!vertRuler_->CreateRuler(this, kRulerVertical, kViewVertRulerId, rulerThickness_.cx)) return -1;
  if (!horzRuler_->CreateRuler(this, kRulerHorizontal, kViewHorzRulerId, rulerThickness_.cy)) return -1;
  const DWORD cornerStyle = WS_CHILD | (rulersShown_ ? WS_VISIBLE : 0);
  if (!cornerButton_->Create(m_hWnd, cornerStyle, RECT{0, 0, rulerThickness_.cx, rulerThickness_.cy}, 0))
    return -1;
  // The horizontal ruler is given a plain pointer to the corner button, which stays owned by the
  // view.
  horzRuler_->SetTabKindButton(cornerButton_.get());
  positionFormat2_ = LoadText(kStrPositionFormat2);
  positionFormat0_ = LoadText(kStrPositionFormat0);
  return 0;
}

SIZE CPWView::InitialViewPixels(int width100, int height100, int dpiX, int dpiY) {
  // The sizes are hundredths of an inch: a page 850 wide and 1100 high at 96 dpi gives 816 by 1056
  // pixels.
  return SIZE{MulDiv(width100, dpiX, 100), MulDiv(height100, dpiY, 100)};
}

void CPWView::OnInitialUpdate() {
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  if (doc) {
    const SIZE pixels = InitialViewPixels(doc->documentSize.width(), doc->documentSize.height(),
                                          GetScreenLogPixelsX(), GetScreenLogPixelsY());
    ApplyScrollSizes(MM_TEXT, pixels.cx, pixels.cy, nullptr, nullptr);
  }
  // The read flag is passed on as attaching: while a document is being read the canvas starts
  // hidden and without a page of its own, otherwise it gets a new page and is shown.
  AddCanvas(GetCanvasReadFlag());
  if (doc && !GetCanvasReadFlag())
    if (void* layoutDoc = doc->GetDocLayoutDoc()) RefreshLayoutViews(layoutDoc, 0);
  if (!GetBackgroundBitmap()) LoadBackgroundBitmap();
  // Setting up the first canvas must not count as an edit, so the flag is cleared after AddCanvas
  // and the loading of the background, not before.
  if (doc) doc->SetModifiedFlag(FALSE);
  if (!doc || doc->IsEmbedded()) return;
  // The captions are drawn active though neither frame takes the activation from here.
  const CPWApp* app = GetPWApp();
  auto* main = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
  auto* child = dynamic_cast<CChildFrame*>(parentFrame_);
  if (main && main->IsWindow()) {
    main->ActivateFrame(SW_SHOWNA);
    main->SetStayActive(TRUE);
    pwmessages::PostMessage(main->m_hWnd, WM_NCACTIVATE, TRUE, 0);
    pwmessages::PostMessage(main->m_hWnd, WM_NCPAINT, 1, 0);
  }
  // The parent frame can be the main frame itself, as a comparison through the common base shows.
  // It was handled just above and is not activated a second time.
  if (child && child->IsWindow() && static_cast<CFrameWnd*>(child) != main) {
    child->SetStayActive(TRUE);
    pwmessages::PostMessage(child->m_hWnd, WM_NCACTIVATE, TRUE, 0);
    pwmessages::PostMessage(child->m_hWnd, WM_NCPAINT, 1, 0);
  }
}

void CPWView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
  (void)sender;
  if (GetCanvasCount() > 0) {
    // The sizes depend on the current canvas, so they are worked out again on each update.
    // ApplyScrollSizes lays the parts out, which can call OnSize and through it this method again;
    // sizeDepth_ in LayoutParts limits how deep that goes.
    CalcScrollSizes(&totalSize_, &pageSize_, &lineSize_, TRUE);
    const SIZE page = pageSize_, line = lineSize_;
    ApplyScrollSizes(MM_TEXT, totalSize_.cx, totalSize_.cy, &page, &line);
  }
  CheckScrollBars();
  CDrawingWnd* wnd = GetCanvasCount() > 0 ? GetCurrentCanvasWnd() : nullptr;
  if (!wnd || !wnd->IsWindow()) return;
  if (hintObject) {
    // A document item: no container items exist yet, so its place is not known and the whole
    // window is redrawn.
    pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
    return;
  }
  // Any other hint is a rectangle of the window; 1 names an item that is not given.
  if (hint != 0 && hint != 1)
    pwmessages::InvalidateRect(wnd->m_hWnd, reinterpret_cast<const RECT*>(hint), true);
}

void CPWView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  (void)activated;
  (void)deactivated;
  if (!activate) {
    if (!dataPicker_) return;
    auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
    // For an embedded document that is edited in its container, the data picker stays open when
    // the view loses activation; it goes for the others.
    if (doc && doc->IsEmbedded() && !doc->IsOpenInOwnWindow()) return;
    CWnd* picker = dataPicker_;
    // The member is cleared before the window is destroyed, so a deactivation that arrives during
    // the destruction finds no picker and returns.
    dataPicker_ = nullptr;
    if (picker->m_hWnd && pwmessages::IsWindow(picker->m_hWnd)) pwmessages::DestroyWindow(picker->m_hWnd);
    return;
  }
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd(); wnd && wnd->IsWindow())
    pwmessages::PostMessage(wnd->m_hWnd, kWindowActivate, kClickActive,
                            LPARAM(pwmessages::MainFrameWindow()));
  // While canvases are still being read, the palettes are not matched to the view.
  if (GetCanvasReadFlag()) return;
  const CPWApp* app = GetPWApp();
  auto* frame = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
  if (CPaletteBar* bar = frame ? frame->GetPaletteBar() : nullptr; bar && bar->IsWindow())
    bar->SyncWithView(nullptr);
}

// ---- drawing tools ----

namespace {

constexpr UINT kCmdZoomTool = 32835;
constexpr UINT kCmdZoomToolButton = 2104;
constexpr UINT kCmdCancelZoomTool = 1765;
constexpr UINT kCmdEditDelete = 32890;
// 25 %, 33 %, 50 %, 66 %, 75 %, 100 %, 150 %, 200 %, 400 %, then the fit to the window.
constexpr UINT kCmdZoomPresetFirst = 32935, kCmdZoomPresetLast = 32944, kCmdZoomFit = 32944;
// Indexed by the command's distance from kCmdZoomPresetFirst, so the order must follow the command
// ids. Nine values serve the first nine commands; the tenth, kCmdZoomFit, has no entry and must
// not be looked up here.
constexpr double kZoomPresets[] = {0.25, 0.33, 0.5, 0.66, 0.75, 1.0, 1.5, 2.0, 4.0};
constexpr int kToolZoomTool = 2;
constexpr UINT kCmdRulersAndGrid = 2137, kCmdToggleGrid = 2133, kCmdToggleSnap = 2134;
constexpr UINT kCmdNewCanvas = 32870, kCmdDeleteCanvas = 32921, kCmdCanvasName = 32957, kCmdCanvasSize = 32958;
constexpr UINT kCmdToggleNavigator = 32923;
constexpr UINT kViewBarCommands[] = {32926, 33035, 32927, 32928, 32929, 33051, 32930, 59393};
constexpr UINT kCmdToggleBackground = 33060, kCmdTogglePlaceholders = 33059, kCmdInvertedData = 2341;
// The tool commands and their tools.
constexpr std::pair<UINT, int> kToolCommands[] = {{2082, 1},  {2105, 3},  {2106, 4},  {2111, 5},
                                                  {2112, 6},  {2116, 7},  {2117, 8},  {2120, 9},
                                                  {2121, 10}, {2125, 11}, {2126, 12}};

CMainFrame* MainFrameOfApp() {
  const CPWApp* app = GetPWApp();
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

}  // namespace

namespace {

// The Chart menu's commands and the axis commands with their one update.
void AddChartCommandEntries(CommandMap& m) {
  m.OnCommand(32838, &CPWView::OnUpdateChartData).OnUpdate(32838, &CPWView::OnUpdateUpdateChartData);
  m.OnCommand(kCmdChartOptions, &CPWView::OnChartOptions).OnUpdate(kCmdChartOptions, &CPWView::OnUpdateChartOptions);
  m.OnCommand(32867, &CPWView::OnUpdateAllCharts).OnUpdate(32867, &CPWView::OnUpdateUpdateAllCharts);
  m.OnCommand(32989, &CPWView::OnResetChart).OnUpdate(32989, &CPWView::OnUpdateResetChart);
  m.OnCommand(kCmdBaseChartOptions, &CPWView::OnChartOptions)
      .OnUpdate(kCmdBaseChartOptions, &CPWView::OnUpdateChartOptions);
  m.OnCommand(32991, &CPWView::OnOverlay).OnUpdate(32991, &CPWView::OnUpdateOverlay);
  m.OnCommand(32992, &CPWView::OnLegend).OnUpdate(32992, &CPWView::OnUpdateLegend);
  m.OnCommand(32993, &CPWView::OnShowValues).OnUpdate(32993, &CPWView::OnUpdateShowValues);
  m.OnCommand(kCmdOleItemProperties, &CPWView::OnOleItemProperties)
      .OnUpdate(kCmdOleItemProperties, &CPWView::OnUpdateOleItemProperties);
  m.OnCommand(32994, &CPWView::OnDepth).OnUpdate(32994, &CPWView::OnUpdateDepth);
  m.OnCommand(32995, &CPWView::OnErrorBars).OnUpdate(32995, &CPWView::OnUpdateErrorBars);
  m.OnCommand(32996, &CPWView::OnCurveFit).OnUpdate(32996, &CPWView::OnUpdateCurveFit);
  m.OnCommand(32997, &CPWView::On3DView).OnUpdate(32997, &CPWView::OnUpdate3DView);
  m.OnCommand(32998, &CPWView::OnAddDataTable).OnUpdate(32998, &CPWView::OnUpdateAddDataTable);
  m.OnCommand(33028, &CPWView::OnSymbols).OnUpdate(33028, &CPWView::OnUpdateSymbols);
  m.OnCommand(33057, &CPWView::OnPictograph).OnUpdate(33057, &CPWView::OnUpdatePictograph);
  m.OnCommand(kCmdOverlayChartOptions, &CPWView::OnOverlayChartOptions)
      .OnUpdate(kCmdOverlayChartOptions, &CPWView::OnUpdateChartOptions);
  m.OnCommand(kCmdValueAxis, &CPWView::OnValueAxis)
      .OnCommand(kCmdCategoryAxis, &CPWView::OnCategoryAxis)
      .OnCommand(kCmdXAxis, &CPWView::OnXAxis)
      .OnCommand(kCmdYAxis, &CPWView::OnYAxis)
      .OnCommand(kCmdZAxis, &CPWView::OnZAxis)
      .OnCommand(kCmdSeriesAxis, &CPWView::OnSeriesAxis)
      .OnCommand(kCmdRadiusAxis, &CPWView::OnRadiusAxis)
      .OnCommand(kCmdAngleAxis, &CPWView::OnAngleAxis)
      .OnCommand(kCmdSphereAxis, &CPWView::OnSphereAxis)
      .OnCommand(kCmdVectorAxis, &CPWView::OnVectorAxis)
      .OnCommand(kCmdRangeAxis, &CPWView::OnRangeAxis);
  // The loop relies on the axis command ids from kCmdValueAxis to kCmdRangeAxis being consecutive.
  // An axis command placed outside that span would need an update entry of its own.
  for (UINT id = kCmdValueAxis; id <= kCmdRangeAxis; ++id) m.OnUpdate(id, &CPWView::OnUpdateAxisMenu);
  m.OnCommandRange(kCmdRadarAxisFirst, kCmdRadarAxisLast, &CPWView::OnRadarAxis)
      .OnUpdateRange(kCmdRadarAxisFirst, kCmdRadarAxisLast, &CPWView::OnUpdateAxisMenu);
  m.OnUpdate(kCmdNoAxis, &CPWView::OnUpdateAxisMenu);
}

// The background submenu, the library commands and the style sets.
void AddBackgroundCommandEntries(CommandMap& m) {
  m.OnCommand(33011, &CPWView::OnCommonBackground).OnUpdate(33011, &CPWView::OnUpdateCommonBackground);
  m.OnCommand(33012, &CPWView::OnCanvasBackground).OnUpdate(33012, &CPWView::OnUpdateCanvasBackground);
  m.OnCommand(33048, &CPWView::OnOpenStyleSet).OnUpdate(33048, &CPWView::OnUpdateBackgroundCommand);
  m.OnCommand(33049, &CPWView::OnSaveStyleSet).OnUpdate(33049, &CPWView::OnUpdateBackgroundCommand);
  m.OnCommand(33054, &CPWView::OnApplyLibraryItem).OnUpdate(33054, &CPWView::OnUpdateApplyLibraryPicture);
  m.OnCommand(33055, &CPWView::OnApplyLibraryItem).OnUpdate(33055, &CPWView::OnUpdateApplyLibraryChart);
  m.OnCommand(33056, &CPWView::OnAddToLibrary).OnUpdate(33056, &CPWView::OnUpdateAddToLibrary);
  m.OnCommand(33058, &CPWView::OnNewBackground).OnUpdate(33058, &CPWView::OnUpdateBackgroundCommand);
  m.OnCommand(33066, &CPWView::OnApplyBackground).OnUpdate(33066, &CPWView::OnUpdateBackgroundCommand);
  m.OnCommand(33067, &CPWView::OnRelinkBackground).OnUpdate(33067, &CPWView::OnUpdateRelinkBackground);
  m.OnCommand(33068, &CPWView::OnEndBackgroundEdit).OnUpdate(33068, &CPWView::OnUpdateEndBackgroundEdit);
  // One pair of handlers serves the whole range of ids and tells the items apart by the id it is
  // given.
  m.OnCommandRange(34085, 34341, &CPWView::OnBackgroundItem).OnUpdateRange(34085, 34341, &CPWView::OnUpdateBackgroundItem);
}

}  // namespace

const CommandMap* CPWView::GetCommandMap() const {
  // The map is built on the first call and shared by all views after that, which works because the
  // entries name methods and hold no view. It starts from the base class's map, so commands not
  // listed here keep their inherited handlers.
  static const CommandMap map = [base = PWDocViewWindow::GetCommandMap()] {
    CommandMap m(base);
    m.OnCommand(kCmdZoomTool, &CPWView::OnZoomTool).OnCommand(kCmdZoomToolButton, &CPWView::OnZoomTool);
    // Registering a range of a single id is done for handlers that take the command id as an
    // argument; OnToolCommand needs it to find the tool.
    for (const auto& [id, tool] : kToolCommands) m.OnCommandRange(id, id, &CPWView::OnToolCommand);
    m.OnCommand(kCmdCancelZoomTool, &CPWView::OnCancelZoomTool);
    m.OnCommand(kCmdEditDelete, &CPWView::OnEditDelete).OnUpdate(kCmdEditDelete, &CPWView::OnUpdateEditDelete);
    m.OnCommandRange(kCmdZoomPresetFirst, kCmdZoomPresetLast, &CPWView::OnZoomPreset)
        .OnUpdateRange(kCmdZoomPresetFirst, kCmdZoomPresetLast, &CPWView::OnUpdateZoomPreset);
    m.OnCommand(kCmdRulersAndGrid, &CPWView::OnRulersAndGrid)
        .OnUpdate(kCmdRulersAndGrid, &CPWView::OnUpdateRulersAndGrid);
    m.OnCommand(kCmdToggleGrid, &CPWView::OnToggleGrid).OnUpdate(kCmdToggleGrid, &CPWView::OnUpdateToggleGrid);
    m.OnCommand(kCmdToggleSnap, &CPWView::OnToggleSnapToGrid)
        .OnUpdate(kCmdToggleSnap, &CPWView::OnUpdateToggleSnapToGrid);
    m.OnCommand(kCmdNewCanvas, &CPWView::OnNewCanvas).OnUpdate(kCmdNewCanvas, &CPWView::OnUpdateCanvasCommand);
    m.OnCommand(kCmdDeleteCanvas, &CPWView::OnDeleteCanvas)
        .OnUpdate(kCmdDeleteCanvas, &CPWView::OnUpdateDeleteCanvas);
    m.OnCommand(kCmdCanvasName, &CPWView::OnCanvasName).OnUpdate(kCmdCanvasName, &CPWView::OnUpdateCanvasCommand);
    m.OnCommand(kCmdCanvasSize, &CPWView::OnCanvasSize).OnUpdate(kCmdCanvasSize, &CPWView::OnUpdateCanvasCommand);
    m.OnCommand(kCmdToggleNavigator, &CPWView::OnToggleNavigator)
        .OnUpdate(kCmdToggleNavigator, &CPWView::OnUpdateToggleNavigator);
    for (UINT id : kViewBarCommands)
      m.OnCommandRange(id, id, &CPWView::OnToggleBar).OnUpdate(id, &CPWView::OnUpdateToggleBar);
    m.OnCommand(kCmdToggleBackground, &CPWView::OnToggleBackground)
        .OnCommand(kCmdTogglePlaceholders, &CPWView::OnTogglePlaceholders)
        .OnCommand(kCmdInvertedData, &CPWView::OnToggleInvertedData);
    for (UINT id : {kCmdToggleBackground, kCmdTogglePlaceholders, kCmdInvertedData})
      m.OnUpdate(id, &CPWView::OnUpdateDisplaySwitch);
    m.OnCommand(ID_FILE_PRINT, &CPWView::OnFilePrint).OnUpdate(ID_FILE_PRINT, &CPWView::OnUpdateFilePrintText);
    m.OnCommand(ID_FILE_PRINT_DIRECT, &CPWView::OnFilePrintDirect)
        .OnUpdate(ID_FILE_PRINT_DIRECT, &CPWView::OnUpdateFilePrint);
    m.OnCommand(ID_FILE_PAGE_SETUP, &CPWView::OnFilePageSetup)
        .OnUpdate(ID_FILE_PAGE_SETUP, &CPWView::OnUpdateFilePageSetup);
    m.OnCommand(ID_FILE_PRINT_PREVIEW, &CPWView::OnFilePrintPreview)
        .OnUpdate(ID_FILE_PRINT_PREVIEW, &CPWView::OnUpdateHeaderFooter);
    m.OnCommand(kPreviewClose, &CPWView::OnPreviewClose);
    m.OnCommand(kPreviewSettings, &CPWView::OnHeaderFooter).OnUpdate(kPreviewSettings, &CPWView::OnUpdateHeaderFooter);
    m.OnCommand(kCmdTogglePageBreaks, &CPWView::OnTogglePageBreaks)
        .OnUpdate(kCmdTogglePageBreaks, &CPWView::OnUpdateTogglePageBreaks);
    m.OnCommand(ID_PW_CHART_GALLERY, &CPWView::OnChartGallery)
        .OnUpdate(ID_PW_CHART_GALLERY, &CPWView::OnUpdateChartGallery);
    m.OnCommand(ID_EDIT_CUT, &CPWView::OnEditCut).OnUpdate(ID_EDIT_CUT, &CPWView::OnUpdateEditCutCopy);
    m.OnCommand(ID_EDIT_COPY, &CPWView::OnEditCopy).OnUpdate(ID_EDIT_COPY, &CPWView::OnUpdateEditCutCopy);
    m.OnCommand(ID_EDIT_PASTE, &CPWView::OnEditPaste).OnUpdate(ID_EDIT_PASTE, &CPWView::OnUpdateEditPaste);
    m.OnCommand(ID_EDIT_PASTE_SPECIAL, &CPWView::OnEditPasteSpecial)
        .OnUpdate(ID_EDIT_PASTE_SPECIAL, &CPWView::OnUpdateEditPasteSpecial);
    m.OnCommand(kCmdPasteAsPicture, &CPWView::OnPasteAsPicture)
        .OnUpdate(kCmdPasteAsPicture, &CPWView::OnUpdatePasteAsPicture);
    m.OnCommand(kCmdDuplicateItem, &CPWView::OnDuplicateItem).OnUpdate(kCmdDuplicateItem, &CPWView::OnUpdateDuplicateItem);
    m.OnCommand(kCmdChartNotes, &CPWView::OnChartNotes).OnUpdate(kCmdChartNotes, &CPWView::OnUpdateChartNotes);
    m.OnCommand(kCmdEditFind, &CPWView::OnEditFind);
    m.OnCommand(kCmdEditReplace, &CPWView::OnEditReplace).OnUpdate(kCmdEditReplace, &CPWView::OnUpdateEditReplace);
    // Tools, palettes, canvas stepping, rulers and import (pw_view_tools.cpp).
    for (UINT id : {2092u, 2097u, 2098u, 2099u}) m.OnCommandRange(id, id, &CPWView::OnPaletteCommand);
    for (UINT id : {2129u, 2088u, 2090u, 2091u}) m.OnCommandRange(id, id, &CPWView::OnSelectionToolCommand);
    // Ids such as 2082 and 2104 got their command entries further up; this loop adds the update
    // they share. A new tool has to be entered in both places, or its button would not follow the
    // state.
    for (UINT id : {2082u, 2092u, 2097u, 2098u, 2099u, 2103u, 2104u, 2105u, 2106u, 2111u, 2112u, 2116u, 2117u, 2120u,
                    2121u, 2125u, 2126u})
      m.OnUpdate(id, &CPWView::OnUpdateToolCommand);
    m.OnUpdate(kCmdZoomTool, &CPWView::OnUpdateZoomTool);
    m.OnCommand(32884, &CPWView::OnNextCanvas).OnUpdate(32884, &CPWView::OnUpdateNextCanvas);
    m.OnCommand(32885, &CPWView::OnPreviousCanvas).OnUpdate(32885, &CPWView::OnUpdatePreviousCanvas);
    m.OnCommand(2080, &CPWView::OnRulersCommand).OnUpdate(2080, &CPWView::OnUpdateRulersCommand);
    m.OnCommand(32866, &CPWView::OnImportData).OnUpdate(32866, &CPWView::OnUpdateImportData);
    // --- end of tools ---
    // Object and editing commands (pw_view_object_commands.cpp).
    m.OnCommand(kCmdSelectAll, &CPWView::OnSelectAll).OnUpdate(kCmdSelectAll, &CPWView::OnUpdateSelectAll);
    m.OnCommand(57643, &CPWView::OnUndo);
    for (UINT id : {32920u, 32964u, 32965u, 32966u, 32967u, 32975u, 32976u, 32968u, 32969u, 32970u, 32971u, 32972u,
                    32973u, 32974u, 33029u, 33030u})
      m.OnCommandRange(id, id, &CPWView::OnSelectionCommand).OnUpdate(id, &CPWView::OnUpdateSelectionCommand);
    // These four run through OnSelectionToolCommand, entered with the tools above, but are enabled
    // by the same rule as the other selection commands.
    for (UINT id : {2088u, 2090u, 2091u, 2129u}) m.OnUpdate(id, &CPWView::OnUpdateSelectionCommand);
    for (UINT id : {32961u, 32962u, 33031u, 33032u, 32977u})
      m.OnCommandRange(id, id, &CPWView::OnTransformCommand).OnUpdate(id, &CPWView::OnUpdateTransformCommand);
    m.OnCommand(32963, &CPWView::OnRotateByAngle).OnUpdate(32963, &CPWView::OnUpdateRotateByAngle);
    m.OnCommand(32953, &CPWView::OnInsertText).OnUpdate(32953, &CPWView::OnUpdateInsertCommand);
    for (UINT id : {33002u, 33004u})
      m.OnCommandRange(id, id, &CPWView::OnInsertCommand).OnUpdate(id, &CPWView::OnUpdateInsertCommand);
    m.OnCommand(32985, &CPWView::OnFormatObject).OnUpdate(32985, &CPWView::OnUpdateFormatObject);
    m.OnCommand(32955, &CPWView::OnFormatText).OnUpdate(32955, &CPWView::OnUpdateFormatText);
    m.OnCommand(33034, &CPWView::OnDefaultObjectProperties).OnUpdate(33034, &CPWView::OnUpdateDefaultObjectProperties);
    for (UINT id : {33069u, 33070u})
      m.OnCommandRange(id, id, &CPWView::OnPropertiesCommand).OnUpdate(id, &CPWView::OnUpdatePropertiesCommand);
    m.OnCommand(32898, &CPWView::OnColorPalette).OnUpdate(32898, &CPWView::OnUpdateColorPalette);
    // The link commands here have an update but no command entry of their own in this map.
    m.OnUpdate(33086, &CPWView::OnUpdatePasteLink).OnUpdate(33087, &CPWView::OnUpdateManageLinks);
    m.OnUpdate(33084, &CPWView::OnUpdateLinksPlaceholder);
    m.OnCommandRange(26000, 26256, &CPWView::OnLinkItem).OnCommandRange(27000, 27256, &CPWView::OnLinkItem);
    // --- end of object and editing commands ---
    AddChartCommandEntries(m);
    AddBackgroundCommandEntries(m);
    return m;
  }();
  return &map;
}

void CPWView::OnEditDelete() { DeleteSelection(GetCurrentCanvasWnd()); }

void CPWView::OnUpdateEditDelete(CCmdUI* cmdUI) { cmdUI->Enable(CanDeleteSelection(GetCurrentCanvasWnd())); }

void CPWView::OnZoomPreset(UINT id) {
  if (id < kCmdZoomPresetFirst || id > kCmdZoomPresetLast) return;
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  const double current = wnd ? wnd->GetZoom() : 1.0;
  // Command 32935 is index 0 and gives 0.25; 32940 is index 5 and gives 1.0. The fit is tested
  // first because its index, 9, lies past the end of the table.
  const double zoom = id == kCmdZoomFit ? FitToWindowZoom() : kZoomPresets[id - kCmdZoomPresetFirst];
  // The view does not zoom by itself: it sends its owner the wanted and the present zoom as whole
  // percentages. The cast drops fractions, so a fitted zoom of 0.876 goes out as 87.
  PostToOwner(PWM_ZOOMCHANGE, WPARAM(int(zoom * 100)), LPARAM(int(current * 100)));
}

double CPWView::FitToWindowZoom() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return 1.0;
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  int width = client.right - client.left - rulerThickness_.cx;
  int height = client.bottom - client.top - rulerThickness_.cy;
  // isHidden tells whether a bar was switched off on its own. A bar whose parent is not on screen
  // yet still counts as shown, which isVisible would deny.
  if (scrollBars_[kScrollBarVert] && !scrollBars_[kScrollBarVert]->isHidden())
    width -= pwscreen::GetSystemMetrics(SM_CXVSCROLL);
  if (scrollBars_[kScrollBarHorz] && !scrollBars_[kScrollBarHorz]->isHidden())
    height -= pwscreen::GetSystemMetrics(SM_CYHSCROLL);
  const SIZE page = wnd->GetPageSize();  // thousandths of an inch
  const int dpi = GetScreenLogPixelsX();
  // Thousandths of an inch become pixels at zoom 1: 8500 by 11000 at 96 dpi gives 816 by 1056.
  const int pageWidth = int(page.cx / 1000.0 * dpi), pageHeight = int(page.cy / 1000.0 * dpi);
  if (pageWidth <= 0 || pageHeight <= 0) return 1.0;
  // The tighter direction decides, so that the whole page fits: 612 by 528 free pixels for a page
  // of 816 by 1056 give 0.75 and 0.5, hence 0.5. A window smaller than its rulers gives a negative
  // value, which the clamp turns into 0.25.
  const double zoom = std::min(double(width) / pageWidth, double(height) / pageHeight);
  return std::clamp(zoom, 0.25, 4.0);
}

void CPWView::OnUpdateZoomPreset(CCmdUI* cmdUI) {
  CMainFrame* main = MainFrameOfApp();
  if (main && main->IsTextTargetDataWindow()) {
    cmdUI->Enable(FALSE);
    return;
  }
  cmdUI->Enable(!BackgroundCommandsLocked());
}

// Returns the tool that was selected before, or 1 when there is no main frame or palette to ask,
// so a caller can put the old tool back.
int CPWView::SelectTool(int tool) {
  CMainFrame* main = MainFrameOfApp();
  if (!main) return 1;
  CPaletteBar* palette = main->GetPaletteBar();
  const int previous = palette && palette->IsWindow() ? palette->SetCurrentTool(tool) : 1;
  // The zoom button and mode change only on entering or leaving the zoom tool. Going from tool 2
  // to 3 releases the button and ends the mode; going from 3 to 4 touches neither.
  if ((tool == kToolZoomTool) != (previous == kToolZoomTool)) {
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
      if (CChartToolBar* bar = frame->GetChartToolBarIfAny()) bar->SetZoomButtonPressed(tool == kToolZoomTool);
    if (tool != kToolZoomTool) SetZoomToolMode(kZoomToolOff);
  }
  return previous;
}

void CPWView::OnZoomTool() {
  int32_t mode = kZoomToolOff;
  // The command is a switch: with a zoom mode on, a second use ends it. Holding Ctrl while turning
  // it on chooses zooming out.
  if (GetZoomToolMode() == kZoomToolOff) mode = pwinput::GetAsyncKeyState(VK_CONTROL) ? kZoomToolOut : kZoomToolIn;
  // The mode is set before the tool, since SelectTool clears it by itself when the zoom tool is
  // left.
  SetZoomToolMode(mode);
  SelectTool(mode != kZoomToolOff ? kToolZoomTool : 1);
}

void CPWView::OnToolCommand(UINT id) {
  for (const auto& [command, tool] : kToolCommands)
    if (command == id) SelectTool(tool);
}

void CPWView::OnCancelZoomTool() {
  if (GetCurrentCanvasWnd()) SetZoomToolMode(kZoomToolOff);
  if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
    if (CChartToolBar* bar = frame->GetChartToolBarIfAny()) bar->SetZoomButtonPressed(FALSE);
  if (CMainFrame* main = MainFrameOfApp())
    if (CPaletteBar* palette = main->GetPaletteBar()) palette->SetCurrentTool(1);
}

void CPWView::OnSetFocus(HWND old) {
  (void)old;
  // The view takes no keys for itself while it has a canvas: focus is passed on at once, so typing
  // and shortcuts reach the drawing.
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd(); wnd && wnd->GetWidget()) wnd->GetWidget()->setFocus();
}

void CPWView::OnSize(UINT type, int cx, int cy) {
  (void)type;
  // A resize caused by LayoutParts moving the window is ignored here; LayoutParts calls this
  // method itself once the parts are in place and laying_ is off again.
  if (laying_ || !m_hWnd) return;
  // 1.
  if (rulersShown_) {
    if (vertRuler_->IsWindow()) vertRuler_->Reposition();
    if (horzRuler_->IsWindow()) horzRuler_->Reposition();
  }
  // 2.
  const bool canvases = GetCanvasCount() > 0;
  // How far the view is scrolled below the top of the current canvas. The update that follows may
  // change the sizes and the position, and this distance puts the same part of the page back:
  // scrolled to 150 with the top at 20, d is 130.
  const int d = canvases ? scrollPos_[kScrollBarVert] - GetCanvasTop(GetCurrentCanvasIndex()) : 0;
  // 3.
  OnUpdate(this, 0, nullptr);
  // 4. A maximised frame's view keeps its place and its canvas.
  if (IsBackgroundMode() || GetCanvasCount() <= 0 || GetFrameSizeType() == int(SIZE_MAXIMIZED)) return;
  const POINT to{scrollPos_[kScrollBarHorz], GetCanvasTop(GetCurrentCanvasIndex()) + d};
  ScrollToPoint(&to);
  POINT topLeft{0, 0};
  pwmessages::ClientToScreen(m_hWnd, &topLeft);
  const RECT rect{topLeft.x, topLeft.y, topLeft.x + cx, topLeft.y + cy};
  const RECT last = GetLastViewRect();
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (wnd && wnd->IsWindow()) {
    // The canvas is redrawn when the view has moved on the screen or has grown in either
    // direction. A view that only shrank uncovers nothing and is left as it is.
    if (rect.left != last.left || rect.top != last.top || Width(last) < cx || Height(last) < cy)
      wnd->InvalidateShown(nullptr);
    wnd->UpdateInPlaceRects(dynamic_cast<CPWDoc*>(GetDocument()));
  }
  // Stored at the end, since the comparison above needs the rectangle of the previous call. It is
  // in screen coordinates.
  SetLastViewRect(rect);
}

void CPWView::OnDestroy() {
  DestroyBackgroundWnd();
  // A document's item active in place goes with its view; no item is active in place on Linux.
}

BOOL CPWView::IsSelected(const CObject* item) {
  // The drawing windows get active items with the container items.
  (void)item;
  return FALSE;
}

namespace {
QAccessibleInterface* ViewAccessible(QWidget* widget) {
  return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}
}  // namespace

int CPWView::get_accChildCount() {
  QAccessibleInterface* self = ViewAccessible(widget_);
  return self ? self->childCount() : 0;
}

QAccessibleInterface* CPWView::get_accChild(int child) {
  QAccessibleInterface* self = ViewAccessible(widget_);
  if (!self) return nullptr;
  if (child == 0) return self;
  // Child numbers start at 1, with 0 for the view itself, while Qt counts from 0; number 3 is
  // therefore Qt's child 2. Numbers out of range give null, which the name and location queries
  // turn into an empty answer.
  return child > 0 && child <= self->childCount() ? self->child(child - 1) : nullptr;
}

QString CPWView::get_accName(int child) {
  QAccessibleInterface* item = get_accChild(child);
  return item ? item->text(QAccessible::Name) : QString();
}

BOOL CPWView::accLocation(int* left, int* top, int* width, int* height, int child) {
  QAccessibleInterface* item = get_accChild(child);
  if (!item || !left || !top || !width || !height) return FALSE;
  const QRect r = item->rect();
  *left = r.left();
  *top = r.top();
  *width = r.width();
  *height = r.height();
  return TRUE;
}

int CPWView::accHitTest(int x, int y) {
  QAccessibleInterface* self = ViewAccessible(widget_);
  if (!self || !self->rect().contains(x, y)) return -1;
  QAccessibleInterface* hit = self->childAt(x, y);
  // Adding 1 turns Qt's index back into a child number. A hit that is no direct child has index -1
  // and so becomes 0, the view itself; a point outside the view has already returned -1.
  return hit ? self->indexOfChild(hit) + 1 : 0;
}

void CPWView::SetPrintStrategy(std::unique_ptr<CPrintStrategy> strategy) { printStrategy_ = std::move(strategy); }

void CPWView::ShowBarsContextMenu(int x, int y) {
  const CPWApp* app = GetPWApp();
  auto* main = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
  if (CPWMDIClient* client = main ? main->GetMDIClient() : nullptr) client->ShowBarsContextMenu(QPoint(x, y));
}

void CPWView::PostRedraw() {
  // Several calls before the queue is read post several messages, but the first one handled clears
  // the flag and the others return without painting. The flag has to be set before the post so
  // that its own message finds it.
  redrawWaiting_ = true;
  pwmessages::PostMessage(m_hWnd, kViewRedrawCanvas, kRedrawIfWaiting, 0);
}

void CPWView::FinishOpenNow() {
  // The posted finish is run at once instead of waiting for the queue. Its message still arrives
  // later, but by then the read flag is cleared and OnFinishDocument returns straight away.
  if (finishPosted_ && GetDocReadFlag()) OnFinishDocument();
  // Not finished yet (the fonts are still loading): the page is drawn after the finish.
  if (GetDocReadFlag() || !redrawWaiting_) return;
  redrawWaiting_ = false;
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd(); wnd && wnd->IsWindow()) {
    pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(wnd->m_hWnd);
  }
}

void CPWView::OnPaint() {
  // The view draws nothing but its backdrop: a paint without erasing gets it all the same.
  const bool erasing = pwmessages::UpdateErasePending(m_hWnd);
  PAINTSTRUCT ps{};
  const HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  if (dc && !erasing) OnEraseBkgnd(dc);
  pwmessages::EndPaint(m_hWnd, &ps);
}

// A read document's canvases take the zoom and ruler settings their pages were saved with, and the
// current one is shown.
LRESULT CPWView::OnFinishDocument() {
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  // Every canvas made while reading posts a finish: only the first one after the pages are
  // attached acts.
  if (!GetDocReadFlag()) return 1;
  if (doc && doc->ArePagesPending()) {
    doc->DeferFinish();
    return 1;
  }
  const CWaitCursor wait;
  finishPosted_ = false;
  CPWApp* app = GetPWApp();
  const bool runEmbedded = app && app->IsRunEmbedded();
  // 1.
  if (doc) doc->MakeCurrent();
  // From here ScrollToPoint and CenterOnPoint move nothing, so the canvases stay put while their
  // zoom and units change. Each way out of the method has to clear the flag again, or the view
  // would stop scrolling.
  finishing_ = true;
  // 2.
  CDrawingWnd* current = GetCurrentCanvasWnd(TRUE);
  // Painting of the shown canvas is held back so that the half-applied settings are not seen. The
  // early return for deferred data and the normal path both switch it on again.
  if (current && current->GetWidget()) current->GetWidget()->setUpdatesEnabled(false);
  if (current && current->GetCanvas()) ::SetCurrentCanvas(current->GetCanvas());
  // A file without a page (the empty document template) gives the shown canvas its page first,
  // so that the slide comes before the common background the background window makes.
  // Its window was made while the file was read, so it kept the paper's printable size: it takes
  // the document's page, which its record took, as a page read from a file does.
  if (Handle record = doc ? doc->GetDocRecord() : nullptr; current && record && *record && DocRecordOf(record)->pageCount == 0)
    if (MakeCanvasPage(current, doc)) SizePageToDocument(current);
  CreateBackgroundWnd();
  // 3. Data an embedded document keeps from its load is read now; a document still waiting for
  // it is finished later.
  if (doc && (runEmbedded || doc->IsEmbedded())) {
    if (doc->HasDeferredData()) doc->LoadDeferredData();
  } else if (doc && doc->HasDeferredData()) {
    // This return leaves the read flag set, so a later call starts over and completes the finish.
    // Creating the background window again does no harm then, as CreateBackgroundWnd returns when
    // there is one.
    finishing_ = false;
    if (current && current->GetWidget()) current->GetWidget()->setUpdatesEnabled(true);
    return 1;
  }
  // 4.
  if (current && current->GetCanvas()) current->GetCanvas()->FinishDocumentRead();
  auto applySaved = [](CDrawingWnd* wnd, const WindowRecord& saved) {
    // Units go first because the grid spacing at the end is converted from the record's internal
    // measure into those units. The flag tests accept either bit of a pair: flags of 0x04 show the
    // grid and leave snapping off.
    wnd->SetUnits(saved.displayUnit, FALSE);
    const uint8_t flags = reinterpret_cast<const uint8_t*>(&saved)[kRulerFlagsOffset];
    wnd->SetGridShown((flags & 0x06) != 0, FALSE);
    wnd->SetSnapToGrid((flags & 0x18) != 0, FALSE);
    double spacing = 0;
    InternalToUnits(int16_t(saved.displayUnit), saved.gridStepHF, &spacing);
    wnd->SetGridSpacing(spacing, FALSE);
  };
  double lastZoom = 1.0;
  bool haveFirst = false;
  WindowRecord first{};
  CDrawingWnd* last = nullptr;
  for (tagPWCanvasBag* bag : bags_) {
    CDrawingWnd* wnd = bag->window;
    const WindowRecord* w = RecordOfWindow(wnd);
    if (!w) continue;
    // A copy: setting the zoom and units may move the record.
    const WindowRecord saved = *w;
    // A canvas whose record holds no usable zoom takes the one of the canvas before it, or 1.0 at
    // the start. A numerator of 1 over a denominator of 2 gives 0.5.
    if (saved.zoomNumerator > 0 && saved.zoomDenominator > 0)
      lastZoom = double(saved.zoomNumerator) / saved.zoomDenominator;
    wnd->SetZoom(lastZoom);
    applySaved(wnd, saved);
    if (!haveFirst) {
      first = saved;
      haveFirst = true;
    }
    last = wnd;
    if (wnd != current && wnd->IsWindow()) pwmessages::ShowWindow(wnd->m_hWnd, SW_HIDE);
  }
  // 5. The background window takes the last canvas's zoom and the first one's ruler settings.
  if (background_ && haveFirst) {
    background_->SetZoom(lastZoom);
    // The record is fetched after SetZoom, which may have moved it. The 48 bytes starting at
    // displayUnit are copied as one block from the saved copy of the first canvas, unless ruler
    // preferences have been marked as applied in the application.
    if (!(app && app->m_bRulerPrefs))
      if (WindowRecord* bw = RecordOfWindow(background_))
        std::memcpy(reinterpret_cast<uint8_t*>(bw) + offsetof(WindowRecord, displayUnit),
                    reinterpret_cast<const uint8_t*>(&first) + offsetof(WindowRecord, displayUnit), 48);
    applySaved(background_, first);
  }
  // 6. No page binds OLE objects yet.
  // 7.
  finishing_ = false;
  if (current && current->GetWidget()) current->GetWidget()->setUpdatesEnabled(true);
  // The current canvas is asked for again because the steps above may have changed it. If it did
  // change, the old window is hidden before the new one is shown.
  CDrawingWnd* now = GetCurrentCanvasWnd(TRUE);
  if (current && current != now && current->IsWindow()) pwmessages::ShowWindow(current->m_hWnd, SW_HIDE);
  if (now && now->GetCanvas()) ::SetCurrentCanvas(now->GetCanvas());
  if (now && now->IsWindow()) pwmessages::ShowWindow(now->m_hWnd, SW_SHOW);
  PostRedraw();
  ScrollToCanvasTop();
  // The document is read: later canvases are the user's, and a template being opened is done
  // with, so that the next file opened keeps its own title, read-only state and data window.
  SetDocReadFlag(0);
  SetCanvasReadFlag(0);
  DocApp().openingTemplate = 0;
  // A file without a page (the empty document template) left the shown canvas none to draw into:
  // it gets a new one, as a new document's canvas does.
  if (now && !MakeCanvasPage(now, doc)) {
    finishing_ = false;
    return 0;
  }
  // 8. Neither the document's own change flag nor the export module's exists yet: nothing was
  // changed by the reading.
  if (doc) doc->SetModifiedFlag(FALSE);
  if (app) app->m_bRulerPrefs = FALSE;
  // 9. The frame shows the zoom.
  if (now) PostToOwner(PWM_ZOOMCHANGE, WPARAM(int(now->GetZoom() * 100)), 100);
  // 10. The navigator hears of the finished document.
  if (!runEmbedded) {
    auto* main = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
    if (PWNavigatorBar* bar = main ? main->GetNavigatorBar() : nullptr; bar && bar->m_hWnd && pwmessages::IsWindow(bar->m_hWnd))
      pwmessages::SendMessage(bar->m_hWnd, PWM_NAVIGATORNOTIFY, reinterpret_cast<WPARAM>(this), kNavigatorDocumentFinished);
  }
  // 11.
  if (Handle prefs = GetPrefsHandle(); prefs && *prefs && pwml_GetHandleSize(prefs) >= kPrefsReadPending + 4)
    pwbytes::PutU32LE(*prefs + kPrefsReadPending, 0);
  if (CPWCanvas* canvas = last ? last->GetCanvas() : nullptr) {
    GrafPtr port = canvas->GetPort();
    const WindowRecord* w = RecordOfWindow(last);
    Handle docRecord = w ? pwbytes::FromSlot<char*>(w->docRecord) : nullptr;
    // The last canvas may not name a document record itself; the current one then serves to look
    // up its page. Without a page entry or an object list, nothing is deselected.
    if (!docRecord) docRecord = GetCurrentDocRecord();
    PageEntry* entry = nullptr;
    if (w && docRecord && *docRecord && FindPage(docRecord, w->pageId, &entry) && entry)
      if (Handle list = pwbytes::FromSlot<char*>(entry->objectList)) DeselectAllObjects(port, list);
  }
  return 1;
}

// --- Canvases ---

CDrawingWnd* CPWView::NewDrawingWnd() { return new CDrawingWnd; }
CBkDrawingWnd* CPWView::NewBackgroundWnd() { return new CBkDrawingWnd; }

namespace {
// Shared by all views. While it is set, it replaces the test on CChildFrame in
// GetFrameBackgroundFlag, and passing null to the setter brings that test back.
BOOL (*gFrameBackgroundQuery)(PWDocFrameWindow* frame) = nullptr;
}

void CPWView::SetFrameBackgroundQuery(BOOL (*query)(PWDocFrameWindow* frame)) {
  gFrameBackgroundQuery = query;
}

BOOL CPWView::GetFrameBackgroundFlag() {
  PWDocFrameWindow* frame = parentFrame_;
  if (!frame)
    if (auto* doc = dynamic_cast<CPWDoc*>(GetDocument())) frame = doc->GetInPlaceLink().childFrame;
  if (!frame) return FALSE;
  if (gFrameBackgroundQuery) return gFrameBackgroundQuery(frame);
  auto* child = dynamic_cast<CChildFrame*>(frame);
  return child && child->IsBackgroundMode();
}

BOOL CPWView::IsBackgroundMode() {
  // Both halves are needed: the frame may already be in background mode while there is no
  // background window yet. The methods that use background_ after this test rely on it being
  // there.
  return background_ && background_->IsWindow() && GetFrameBackgroundFlag();
}

BOOL CPWView::IsCurrentCanvasWndValid() { return IsBackgroundMode(); }

void CPWView::EndCurrentBackgroundEdit() {
  if (background_ && background_->IsEditing()) background_->EndBackgroundEdit();
}

void CPWView::EndTextEditing() {
  for (int i = 0; i < canvasCount_; ++i) {
    CDrawingWnd* wnd = GetCanvasWndAt(i);
    auto* canvas = wnd ? dynamic_cast<CPWCanvasWin*>(wnd->GetCanvas()) : nullptr;
    if (!canvas || !canvas->IsTextEditing() || !canvas->GetPort()) continue;
    // The edited text is selected: taking the selection away stores the editor's text in it.
    if (Handle list = GetPortObjectList(canvas->GetPort())) DeselectAllObjects(canvas->GetPort(), list);
  }
}

PWItemHostWindow* CPWView::GetCurrentItemHost() { return ItemHostOfDrawingWnd(GetCurrentCanvasWnd()); }

CDrawingWnd* CPWView::GetCurrentCanvasWnd(BOOL listOnly) {
  // In background mode the current window is the background, which is not in bags_. Callers that
  // need the slide underneath pass TRUE for listOnly.
  if (!listOnly && IsBackgroundMode()) return background_;
  if (currentCanvasIndex_ < 0 || currentCanvasIndex_ >= int(bags_.size())) return nullptr;
  return bags_[currentCanvasIndex_]->window;
}

CDrawingWnd* CPWView::GetCanvasWndAt(int index) {
  // canvasCount_ can run ahead of bags_ while AddCanvas is making a window, so both bounds are
  // tested.
  if (index < 0 || index >= canvasCount_ || index >= int(bags_.size())) return nullptr;
  return bags_[index]->window;
}

PWDrawingWindow* CPWView::GetCurrentDrawingWindow(BOOL listOnly) { return GetCurrentCanvasWnd(listOnly); }

PWDrawingWindow* CPWView::GetDrawingWindowAt(int index) { return GetCanvasWndAt(index); }

tagPWCanvasBag* CPWView::GetCanvasBag(int index) const {
  return index >= 0 && index < int(bags_.size()) ? bags_[index] : nullptr;
}

PWDrawingWindow* CPWView::GetListWindow(int index) const {
  tagPWCanvasBag* bag = GetCanvasBag(index);
  return bag ? bag->window : nullptr;
}

int CPWView::GetCanvasCount() {
  if (IsBackgroundMode()) return background_->GetBackgroundCount(kViewBackgroundExcludeFlag);
  // Taken from the list and not from canvasCount_, which already counts a canvas still being made.
  return int(bags_.size());
}

int CPWView::GetCurrentCanvasIndex() {
  if (IsBackgroundMode()) return background_->GetBackgroundIndex(kViewBackgroundExcludeFlag);
  return currentCanvasIndex_;
}

int CPWView::AddCanvas(BOOL attaching) {
  // 1. Start from the top with no extent.
  const bool hadCanvases = canvasCount_ > 0;
  // The count before the increment is the position the new bag will take at the end of bags_.
  const int newIndex = canvasCount_;
  const POINT origin{0, 0};
  // Scrolling back to the origin first puts the existing windows at their unscrolled places, so
  // the new one can be placed at canvasOrigin_ beside no leftover offset.
  ScrollToPoint(&origin);
  totalSize_ = SIZE{0, 0};
  if (!bags_.empty()) CalcScrollSizes(&totalSize_, &pageSize_, &lineSize_, TRUE);
  // 2. Counted before the window exists.
  ++canvasCount_;
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  CDrawingWnd* wnd = nullptr;
  tagPWCanvasBag* bag = nullptr;
  try {
    // 3. The bag and its window.
    bag = new tagPWCanvasBag;
    wnd = NewDrawingWnd();
    bag->window = wnd;
    const RECT none{-1, -1, -1, -1};
    if (!wnd->Create(m_hWnd, WS_CHILD, none, kViewCanvasWndId, doc)) {
      delete wnd;
      delete bag;
      pwui::MessageBox(m_hWnd, LoadText(kStrCanvasCreateError), QString(), MB_OK | MB_ICONERROR);
      return -1;
    }
    // A canvas the user gets, not one made for a page being read, shows a new page of its own:
    // without one it has nothing to draw into.
    if (!attaching && !MakeCanvasPage(wnd, doc)) {
      delete wnd;
      delete bag;
      pwui::MessageBox(m_hWnd, LoadText(kStrCanvasCreateError), QString(), MB_OK | MB_ICONERROR);
      return -1;
    }
    // 4. The page id of the new canvas.
    if (const WindowRecord* w = RecordOfWindow(wnd)) bag->pageId = w->pageId;
    // 5. A user's canvas takes the finest resolution of the pages there are.
    if (!attaching) {
      // The search starts at 72, so a document with no finer page gives 72, while pages of 72 and
      // 300 give 300. The new bag is not in the list yet and does not take part. Both directions
      // get the same value.
      int16_t resolution = 72;
      for (tagPWCanvasBag* other : bags_)
        if (const WindowRecord* w = RecordOfWindow(other->window))
          resolution = std::max<int16_t>(resolution, w->resolution);
      if (WindowRecord* w = RecordOfWindow(wnd)) {
        w->resolution = resolution;
        w->resolutionV = resolution;
      }
    }
    // 6.
    bags_.push_back(bag);
  } catch (const CException& e) {
    // Until the bag is in bags_ this method owns it and its window, and has to delete both. Once
    // it is in the list, they belong to the list and must not be deleted here.
    if (bag && (bags_.empty() || bags_.back() != bag)) {
      delete wnd;
      delete bag;
    }
    pwui::MessageBox(m_hWnd, QString::fromUtf8(e.what()), QString(), MB_OK | MB_ICONERROR);
    return -1;
  } catch (...) {
    pwui::MessageBox(m_hWnd, LoadText(kStrCanvasCreateError), QString(), MB_OK | MB_ICONERROR);
    throw;
  }
  // 8. A further canvas copies the current one's settings.
  CDrawingWnd* current = GetCurrentCanvasWnd();
  if (canvasCount_ > 1 && current && current != wnd) {
    if (!wnd->SetZoom(current->GetZoom())) pwui::MessageBeep(MB_OK);
    // SetUnits returns the units used before, so the current canvas is switched to inches just
    // long enough to read its page and then set back. The new canvas takes thousandths of an inch:
    // 8.5 inches become 8500.
    const int units = current->SetUnits(kUnitsInches, FALSE);
    const DrawingWndUnitsSize inches = current->GetPageSizeInUnits();
    current->SetUnits(units, FALSE);
    wnd->SetPageSize(int32_t(inches.width * 1000), int32_t(inches.height * 1000), TRUE);
    // Units are copied before the grid spacing, whose number is a count of those units.
    wnd->SetUnits(current->GetUnits(), TRUE);
    wnd->SetGridShown(current->IsGridShown(), TRUE);
    wnd->SetGridSpacing(current->GetGridSpacing(), TRUE);
    wnd->SetSnapToGrid(current->IsSnapToGrid(), TRUE);
  }
  // 9. The window state, its place, and shown unless attaching.
  if (WindowRecord* w = RecordOfWindow(wnd)) w->flags &= ~kWindowStateFlag;
  const RECT at = wnd->GetWindowRectInParent();
  pwmessages::MoveWindow(wnd->m_hWnd, canvasOrigin_.x, canvasOrigin_.y, Width(at), Height(at), false);
  if (attaching) {
    pwmessages::ShowWindow(wnd->m_hWnd, SW_HIDE);
  } else {
    if (WindowRecord* w = RecordOfWindow(wnd)) w->flags |= kNeedsRedrawFlag;
    pwmessages::ShowWindow(wnd->m_hWnd, SW_SHOW);
  }
  // The rulers stay above the canvases.
  for (QWidget* part : {vertRuler_->GetWidget(), horzRuler_->GetWidget(), cornerButton_->GetWidget()})
    if (part) part->raise();
  // 10. The navigator learns of the canvas.
  if (doc && !doc->IsEmbedded() && !doc->IsOpenInOwnWindow()) {
    char16_t name[256] = {};
    if (IsWindow()) pwmessages::SendMessage(m_hWnd, PWM_GETCANVASNAME, WPARAM(newIndex), reinterpret_cast<LPARAM>(name));
  }
  TellNavigatorOfCanvas(newIndex, bag);
  // 11.
  OnUpdate(this, 0, nullptr);
  // 12.
  if (!attaching) {
    // SetCurrentCanvas relies on the bag being in bags_ already, and the scroll to the top relies
    // on the new canvas being current, which fixes the order of these steps.
    SetCurrentCanvas(short(newIndex));
    ScrollToCanvasTop();
    if (hadCanvases) PlayCachedSound75();
    pwmessages::ShowWindow(wnd->m_hWnd, SW_SHOW);
  }
  // 13.
  if (rulersShown_) {
    if (vertRuler_->IsWindow()) pwmessages::InvalidateRect(vertRuler_->m_hWnd, nullptr, true);
    if (horzRuler_->IsWindow()) pwmessages::InvalidateRect(horzRuler_->m_hWnd, nullptr, true);
  }
  // 14. A new document's first canvas gets the background window.
  if (newIndex == 0 && !GetDocReadFlag()) {
    CreateBackgroundWnd();
    if (wnd->GetCanvas()) wnd->GetCanvas()->MakeCurrent(0);
    pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
  }
  // 15.
  if (!attaching) PostRedraw();
  // 16. A read document is finished once the fonts are there.
  const bool embedded = doc && doc->IsEmbedded();
  FontHolderMap* fonts = nullptr;
  if (!embedded && GetDocReadFlag() && GetFontMap(&fonts, false) && fonts && !fonts->empty()) {
    // The finish is posted, not called, so that the reading that led here can go on first.
    // finishPosted_ lets FinishOpenNow see that one is on its way.
    finishPosted_ = true;
    pwmessages::PostMessage(m_hWnd, PWM_FINISHDOCUMENT, 0, 0);
  }
  // 17.
  return int(bags_.size()) - 1;
}

void CPWView::TellNavigatorOfCanvas(int index, tagPWCanvasBag* bag) {
  CPWDoc* doc = dynamic_cast<CPWDoc*>(GetDocument());
  if (!doc || !bag || doc->IsEmbedded() || doc->IsOpenInOwnWindow()) return;
  const CPWApp* app = GetPWApp();
  auto* main = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
  if (!main || !main->IsWindow()) return;
  uint8_t record[kNavRecordSize] = {};
  // The index is stored in 16 bits, low byte first, inside a record that is otherwise zero;
  // GetNavItemId gets the item from it together with the document, view and bag.
  pwbytes::PutU16LE(record + kNavRecordIndexOffset, uint16_t(index));
  const int32_t item = GetNavItemId(kNavItemCanvas, doc, this, bag, record, 0);
  PWNavigatorBar* navigator = main->GetNavigatorBar();
  if (navigator && navigator->m_hWnd && pwmessages::IsWindow(navigator->m_hWnd))
    pwmessages::SendMessage(navigator->m_hWnd, kNavigatorCanvasItem, WPARAM(item), 0);
}

void CPWView::SetCurrentCanvas(short index) {
  // 1.
  // In background mode the index is a background's position.
  if (IsBackgroundMode()) {
    background_->SelectNthBackground(index);
    return;
  }
  // 2.
  const int old = currentCanvasIndex_;
  // The index is changed before the window is looked up because GetCurrentCanvasWnd reads it. An
  // index without a usable window is taken back, and the old canvas stays current and shown.
  currentCanvasIndex_ = index;
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd || !wnd->IsWindow()) {
    currentCanvasIndex_ = old;
    return;
  }
  // 3.
  if (CPWCanvas* canvas = wnd->GetCanvas()) {
    ::SetCurrentCanvas(canvas);
    canvas->MakeCurrent(1);
  }
  if (WindowRecord* w = RecordOfWindow(wnd)) w->flags |= kNeedsRedrawFlag;
  // 4. The old window goes without the view flickering.
  if (index != old && old < canvasCount_) {
    if (CDrawingWnd* previous = GetCanvasWndAt(old); previous && previous->IsWindow()) {
      if (client_) client_->setUpdatesEnabled(false);
      pwmessages::ShowWindow(previous->m_hWnd, SW_HIDE);
      if (client_) client_->setUpdatesEnabled(true);
    }
  }
  // 5.
  shownCanvasIndex_ = index;
  pwmessages::ShowWindow(wnd->m_hWnd, SW_SHOW);
  if (QWidget* w = wnd->GetWidget()) {
    w->setUpdatesEnabled(true);
    w->raise();
  }
  for (QWidget* part : {vertRuler_->GetWidget(), horzRuler_->GetWidget(), cornerButton_->GetWidget()})
    if (part) part->raise();
  // 6. Looking at another page changes nothing of the document; the navigator shows the page
  // that is shown.
  if (index != old)
    if (CPWCanvas* canvas = wnd->GetCanvas()) canvas->InvalidateCanvasRect(nullptr);
  if (index >= 0 && size_t(index) < bags_.size()) TellNavigatorOfCanvas(index, bags_[size_t(index)]);
  // 7. The frame shows the zoom and the units.
  static double shownZoom = 1.0;
  shownZoom = wnd->GetZoom();
  PostToOwner(PWM_ZOOMSHOWN, WPARAM(currentCanvasIndex_), reinterpret_cast<LPARAM>(&shownZoom));
  PostToOwner(PWM_SHOWUNITS, WPARAM(rulersShown_), LPARAM(wnd->GetUnits()));
  // 8.
  Invalidate(true);
  if (IsWindow()) pwmessages::UpdateWindow(m_hWnd);
}

BOOL CPWView::CreateBackgroundWnd() {
  // FALSE also means that the window was there already, so the result tells whether this call made
  // one and not whether there is one.
  if (background_) return FALSE;
  RECT rect{0, 0, 1, 1};
  if (CDrawingWnd* current = GetCurrentCanvasWnd(); current && current->IsWindow())
    rect = current->GetWindowRectInParent();
  CBkDrawingWnd* bk = nullptr;
  try {
    bk = NewBackgroundWnd();
    background_ = bk;
    // The kind applies to the next window made, so the former kind is put back directly after
    // Create; otherwise the next canvas would be made as a background too.
    const int16_t kind = SetNextWindowKind(kBackgroundWindowKind);
    const BOOL made = bk->Create(m_hWnd, WS_CHILD, rect, kViewBackgroundWndId,
                                 dynamic_cast<CPWDoc*>(GetDocument()));
    SetNextWindowKind(kind);
    if (!made) {
      // background_ was set before Create so that it can be found during the creation. On failure
      // it is cleared before the object is deleted.
      background_ = nullptr;
      delete bk;
      pwui::MessageBox(m_hWnd, LoadText(kStrBackgroundCreateError), QString(), MB_OK | MB_ICONERROR);
      return FALSE;
    }
    uint8_t prefs[48] = {};
    if (GetRulerPrefs(prefs) && !(prefs[1] & kPrefsRulersShown)) ToggleRulers();
  } catch (const CException& e) {
    pwui::MessageBox(m_hWnd, QString::fromUtf8(e.what()), QString(), MB_OK | MB_ICONERROR);
    return FALSE;
  } catch (...) {
    pwui::MessageBox(m_hWnd, LoadText(kStrBackgroundCreateError), QString(), MB_OK | MB_ICONERROR);
    throw;
  }
  CDrawingWnd* current = GetCurrentCanvasWnd(TRUE);
  if (GetCanvasCount() > 1 && current) {
    if (!bk->SetZoom(current->GetZoom())) pwui::MessageBeep(MB_OK);
    bk->SetUnits(current->GetUnits(), TRUE);
    bk->SetGridShown(current->IsGridShown(), TRUE);
    bk->SetGridSpacing(current->GetGridSpacing(), TRUE);
    bk->SetSnapToGrid(current->IsSnapToGrid(), TRUE);
  }
  // Its own page's size, which a slide window still being laid out does not give yet.
  const SIZE pixels = bk->GetPagePixelSize();
  // The window is larger than its page by the shadow on the right and at the bottom, and it stays
  // hidden until background mode shows it.
  pwmessages::MoveWindow(bk->m_hWnd, rect.left, rect.top, pixels.cx + kDrawingWndShadow, pixels.cy + kDrawingWndShadow,
                         false);
  pwmessages::ShowWindow(bk->m_hWnd, SW_HIDE);
  return TRUE;
}

void CPWView::DestroyBackgroundWnd() {
  if (!background_) return;
  try {
    background_->DestroyWindow();
    delete background_;
  } catch (const CException& e) {
    pwui::MessageBox(m_hWnd, QString::fromUtf8(e.what()), QString(), MB_OK | MB_ICONERROR);
    return;
  } catch (...) {
    pwui::MessageBox(m_hWnd, LoadText(kStrCanvasDeleteError), QString(), MB_OK | MB_ICONERROR);
    return;
  }
  background_ = nullptr;
}

CDrawingWnd* CPWView::FindCanvasByName(const QString& name, const tagPWCanvasBag* skip) {
  QString wanted = name;
  while (!wanted.isEmpty() && wanted.back().isSpace()) wanted.chop(1);
  // Only the wanted name loses its trailing spaces; the stored names are compared as they are,
  // with upper and lower case distinct. Asking for "Plan " finds "Plan" but not "plan". The bag
  // given as skip is passed over.
  for (tagPWCanvasBag* bag : bags_)
    if (bag != skip && bag->name == wanted) return bag->window;
  return nullptr;
}

void CPWView::ApplyRulerPrefs() {
  if (CPWApp* app = GetPWApp()) app->m_bRulerPrefs = TRUE;
}

void CPWView::ReleaseCanvases() {
  if (rulersShown_) ToggleRulers();
  // The bags and their windows stay in the list; only the canvases inside them are destroyed. Code
  // that runs afterwards has to expect a window whose GetCanvas gives null.
  for (tagPWCanvasBag* bag : bags_)
    if (bag->window) bag->window->DestroyCanvas();
  DestroyBackgroundWnd();
}

// --- Rulers ---

BOOL CPWView::ToggleRulers() {
  rulersShown_ = !rulersShown_;
  // rulerInset_ is the room the rulers take at present, zero when they are hidden, while
  // rulerThickness_ stays the same. Use the inset for what is on screen and the thickness for
  // sizes that should not change with the rulers.
  rulerInset_ = rulersShown_ ? rulerThickness_ : SIZE{0, 0};
  if (rulersShown_) {
    if (vertRuler_->IsWindow()) vertRuler_->Reposition();
    if (horzRuler_->IsWindow()) horzRuler_->Reposition();
  }
  const int show = rulersShown_ ? SW_SHOW : SW_HIDE;
  for (CWnd* part : {static_cast<CWnd*>(vertRuler_.get()), static_cast<CWnd*>(horzRuler_.get()),
                     static_cast<CWnd*>(cornerButton_.get())})
    if (part->m_hWnd && pwmessages::IsWindow(part->m_hWnd)) pwmessages::ShowWindow(part->m_hWnd, show);
  return rulersShown_;
}

int CPWView::RedrawRulers() {
  if (!rulersShown_) return 0;
  vertRuler_->Redraw(TRUE);
  horzRuler_->Redraw(TRUE);
  cornerButton_->Redraw();
  return 1;
}

// --- Scrolling ---

void CPWView::CalcScrollSizes(SIZE* total, SIZE* page, SIZE* line, BOOL single) {
  (void)single;
  *total = *page = *line = SIZE{0, 0};
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (wnd && wnd->IsWindow()) {
    // One ruler thickness is added on both sides of the canvas, shown rulers or not: a window 800
    // wide with a thickness of 20 gives a total of 840.
    const RECT r = wnd->GetWindowRectInParent();
    *total = SIZE{Width(r) + 2 * rulerThickness_.cx, Height(r) + 2 * rulerThickness_.cy};
  }
  RECT client{};
  if (IsWindow()) pwmessages::GetClientRect(m_hWnd, &client);
  *page = SIZE{client.right, client.bottom};
  // A line is the "Wg" of the stock variable-pitch font, twice its height.
  const HDC dc = IsWindow() ? pwmessages::GetDC(m_hWnd) : 0;
  // Without a device context the line size stays zero, and ApplyScrollSizes then derives one from
  // the page size.
  if (!dc) return;
  const HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  SIZE extent{0, 0};
  if (GetTextExtentPoint32W(dc, u"Wg", 2, &extent)) *line = SIZE{extent.cx, 2 * extent.cy};
  if (old) SelectObject(dc, old);
  pwmessages::ReleaseDC(m_hWnd, dc);
}

void CPWView::ApplyScrollSizes(int mapMode, int cx, int cy, const SIZE* page, const SIZE* line) {
  const int oldMapMode = mapMode_;
  mapMode_ = mapMode;
  SIZE total{cx, cy};
  SIZE pageSize = page ? *page : SIZE{0, 0};
  SIZE lineSize = line ? *line : SIZE{0, 0};
  // Device units, as a screen context with that mapping mode gives them.
  if (mapMode != MM_TEXT) {
    if (const HDC dc = pwmessages::GetDC(0)) {
      SetMapMode(dc, mapMode);
      for (SIZE* size : {&total, &pageSize, &lineSize}) {
        // Two points are converted and subtracted, which leaves the size alone and drops any shift
        // of origin the mapping would add.
        POINT points[2] = {{0, 0}, {size->cx, size->cy}};
        LPtoDP(dc, points, 2);
        *size = SIZE{points[1].x - points[0].x, points[1].y - points[0].y};
      }
      pwmessages::ReleaseDC(0, dc);
    }
  }
  // In the metric mapping modes y grows upwards, so converted heights come out negative; scrolling
  // needs them positive.
  totalSize_ = SIZE{total.cx, std::abs(total.cy)};
  pageSize_ = SIZE{pageSize.cx, std::abs(pageSize.cy)};
  lineSize_ = SIZE{lineSize.cx, std::abs(lineSize.cy)};
  // A missing page step becomes a tenth of the total and a missing line step a tenth of the page:
  // a total of 1000 gives 100 and then 10. The page has to be settled before the line.
  if (pageSize_.cx == 0) pageSize_.cx = totalSize_.cx / 10;
  if (pageSize_.cy == 0) pageSize_.cy = totalSize_.cy / 10;
  if (lineSize_.cx == 0) lineSize_.cx = pageSize_.cx / 10;
  if (lineSize_.cy == 0) lineSize_.cy = pageSize_.cy / 10;
  if (IsWindow()) {
    UpdateScrollBars();
    if (oldMapMode != mapMode) Invalidate(true);
  }
}

void CPWView::CheckScrollBars() { UpdateScrollBars(); }

void CPWView::LayoutParts() {
  // Moving the parts can raise resize events that lead back here. They are ignored, because this
  // run places everything for the size the widget has now.
  if (!widget_ || laying_) return;
  laying_ = true;
  const int extent = widget_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget_);
  const scrolledview::BarsShown bars = scrolledview::FitBars(totalSize_, widget_->width(), widget_->height(), extent);
  const bool horz = bars.horz, vert = bars.vert;
  const int clientWidth = bars.clientWidth, clientHeight = bars.clientHeight;
  RECT before{};
  if (client_) pwmessages::GetClientRect(m_hWnd, &before);
  QScrollBar* h = scrollBars_[kScrollBarHorz];
  QScrollBar* v = scrollBars_[kScrollBarVert];
  if (h) {
    h->setGeometry(0, clientHeight, clientWidth, extent);
    h->setVisible(horz);
  }
  if (v) {
    v->setGeometry(clientWidth, 0, extent, clientHeight);
    v->setVisible(vert);
  }
  if (client_) pwmessages::MoveWindow(m_hWnd, 0, 0, clientWidth, clientHeight, false);
  // Changing a bar's range can also change its value and raise its signal. The flag keeps the
  // handlers in Create from taking that for a scroll by the user.
  settingBar_ = true;
  if (h) scrolledview::SetBarSteps(h, horz, totalSize_.cx, clientWidth, lineSize_.cx);
  if (v) scrolledview::SetBarSteps(v, vert, totalSize_.cy, clientHeight, lineSize_.cy);
  settingBar_ = false;
  laying_ = false;
  // The size handler was kept out while the parts moved: it runs once they are in place.
  if (client_ && (before.right != clientWidth || before.bottom != clientHeight) && sizeDepth_ < 4) {
    ++sizeDepth_;
    OnSize(SIZE_RESTORED, clientWidth, clientHeight);
    --sizeDepth_;
  }
  // A position beyond the new limits comes back inside them, the windows with it.
  const int x = std::min(scrollPos_[kScrollBarHorz], GetScrollLimit(kScrollBarHorz));
  const int y = std::min(scrollPos_[kScrollBarVert], GetScrollLimit(kScrollBarVert));
  // With a position of 500 and a new limit of 300 the windows have to move as well, so the scroll
  // manager does it. If the position still fits, it is enough to write it to the bars again, whose
  // ranges were just set.
  if (x != scrollPos_[kScrollBarHorz] || y != scrollPos_[kScrollBarVert])
    scrollManager_.ScrollToDevicePosition(x, y, TRUE, nullptr);
  else
    SetScrollPosition(kScrollBarHorz, x, TRUE), SetScrollPosition(kScrollBarVert, y, TRUE);
}

void CPWView::UpdateScrollBars() { LayoutParts(); }

int CPWView::GetScrollPosition(int bar) const {
  return bar == kScrollBarHorz || bar == kScrollBarVert ? scrollPos_[bar] : 0;
}

void CPWView::SetScrollPosition(int bar, int position, BOOL redraw) {
  if (bar != kScrollBarHorz && bar != kScrollBarVert) return;
  // This records the position and moves the bar but no window; moving the windows is for the
  // scroll manager. The stored value is kept as given, even where the bar limits its own to its
  // range.
  scrollPos_[bar] = position;
  if (QScrollBar* sb = scrollBars_[bar]) {
    settingBar_ = true;
    sb->setValue(position);
    settingBar_ = false;
    if (redraw) sb->update();
  }
}

int CPWView::GetScrollLimit(int bar) const {
  QScrollBar* sb = GetScrollBar(bar);
  // A hidden bar means that the page fits in that direction, so the limit is zero and LayoutParts
  // brings the position back to the start.
  if (!sb || sb->isHidden()) return 0;
  return sb->maximum();
}

void CPWView::ScrollClientArea(int dx, int dy, const RECT& clip, RECT* outRect) {
  const QRect area = scrolledview::ScrollBackBuffer(IsWindow() ? m_hWnd : 0, dx, dy, clip, outRect);
  // The stored picture of the client area is shifted first and the widget then by the same
  // distance, so the two stay in step. An empty area means there is nothing to move.
  if (!area.isEmpty() && client_) client_->scroll(dx, dy, area);
}

LRESULT CPWView::OnMoveWindows(int dx, int dy) {
  auto move = [dx, dy](CDrawingWnd* wnd) {
    if (!wnd || !wnd->IsWindow()) return;
    const RECT r = wnd->GetWindowRectInParent();
    pwmessages::MoveWindow(wnd->m_hWnd, r.left + dx, r.top + dy, Width(r), Height(r), false);
  };
  if (IsBackgroundMode()) {
    move(background_);
    return 1;
  }
  // The hidden canvases move too, so that they all keep the same scroll offset and a change of
  // canvas does not show one at an old place. In background mode the background window alone
  // moves.
  for (tagPWCanvasBag* bag : bags_) move(bag->window);
  return 1;
}

int CPWView::ScrollToPoint(const POINT* point) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd || !wnd->IsWindow() || !point) return 0;
  // 2. Nothing scrolls while a read document is being finished.
  if (!finishing_) ScrollCanvasTo(wnd, *point, true);
  // 3.
  for (CWnd* part : {static_cast<CWnd*>(vertRuler_.get()), static_cast<CWnd*>(horzRuler_.get()),
                     static_cast<CWnd*>(cornerButton_.get())})
    if (part->m_hWnd && pwmessages::IsWindow(part->m_hWnd))
      pwmessages::InvalidateRect(part->m_hWnd, nullptr, true);
  // The result is 1 when the rulers were redrawn and 0 when they are hidden; it does not tell
  // whether anything scrolled.
  return RedrawRulers();
}

void CPWView::ScrollCanvasTo(CDrawingWnd* wnd, POINT to, bool storePending) {
  // The bars are brought up to date first, since a direction whose bar is hidden has nothing to
  // scroll and its target is set to 0.
  CheckScrollBars();
  if (!scrollBars_[kScrollBarHorz] || scrollBars_[kScrollBarHorz]->isHidden()) to.x = 0;
  if (!scrollBars_[kScrollBarVert] || scrollBars_[kScrollBarVert]->isHidden()) to.y = 0;
  RECT exposed{};
  {
    QWidget* canvasWidget = wnd->GetWidget();
    // Only a widget switched off on its own stays off (one off through its parent follows it).
    const bool wasEnabled = canvasWidget && !canvasWidget->testAttribute(Qt::WA_ForceUpdatesDisabled);
    if (wasEnabled) canvasWidget->setUpdatesEnabled(false);
    const POINT before = GetScrollPos();
    scrollManager_.ScrollToPoint(to.x, to.y, &exposed);
    const POINT after = GetScrollPos();
    // The scroll's clip keeps the rulers' edge, one pixel past them: the canvas's column (a scroll
    // across) and row (a scroll down) beside the rulers are neither moved nor uncovered by it, yet
    // show another part of the page.
    if (rulersShown_ && IsWindow() && (after.x != before.x || after.y != before.y)) {
      RECT client{};
      pwmessages::GetClientRect(m_hWnd, &client);
      bool none = exposed.right <= exposed.left || exposed.bottom <= exposed.top;
      const auto take = [&](const RECT& r) {
        exposed = none ? r
                       : RECT{std::min(exposed.left, r.left), std::min(exposed.top, r.top),
                              std::max(exposed.right, r.right), std::max(exposed.bottom, r.bottom)};
        none = false;
      };
      // With rulers 20 thick and a client 600 high, a scroll across adds the column from x 20 to
      // 21 and y 20 to 600. take widens the exposed area to hold it, or starts with it when the
      // scroll uncovered nothing.
      if (after.x != before.x) take(RECT{rulerInset_.cx, rulerInset_.cy, rulerInset_.cx + 1, client.bottom});
      if (after.y != before.y) take(RECT{rulerInset_.cx, rulerInset_.cy, client.right, rulerInset_.cy + 1});
    }
    // The scroll may have replaced or removed the canvas's widget, so the saved pointer is used
    // only if the window still has that same widget.
    if (wasEnabled && wnd->GetWidget() == canvasWidget) canvasWidget->setUpdatesEnabled(true);
  }
  if (!wnd->IsWindow() || exposed.right <= exposed.left || exposed.bottom <= exposed.top) return;
  const RECT at = wnd->GetWindowRectInParent();
  // The exposed area is in the view's coordinates and the canvas wants its own, so the window's
  // place in the view is taken off: x 120 with the window at 100 becomes 20.
  const RECT local{exposed.left - at.left, exposed.top - at.top, exposed.right - at.left,
                   exposed.bottom - at.top};
  // Nothing on the page changed: the uncovered area comes from the page's picture.
  wnd->InvalidateShown(&local);
  // ScrollToPoint asks for the uncovered part to be painted before it returns. CenterOnPoint does
  // not, and its area waits for the next paint.
  if (!storePending) return;
  wnd->SetPendingUpdateRect(local);
  pwmessages::UpdateWindow(wnd->m_hWnd);
}

void CPWView::CenterOnPoint(const POINT* point) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!point || !wnd || !wnd->IsWindow() || finishing_) return;
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  // The visible area as it would be with both bars.
  const bool vert = scrollBars_[kScrollBarVert] && !scrollBars_[kScrollBarVert]->isHidden();
  const bool horz = scrollBars_[kScrollBarHorz] && !scrollBars_[kScrollBarHorz]->isHidden();
  // The client area already lacks a bar that is shown, so only a hidden one is taken off. For a
  // client 800 wide, a hidden bar of 17 leaves 783, and centring on x 1000 scrolls to 1000 - 391 =
  // 609.
  const int width = client.right - (vert ? 0 : pwscreen::GetSystemMetrics(SM_CXVSCROLL));
  const int height = client.bottom - (horz ? 0 : pwscreen::GetSystemMetrics(SM_CYHSCROLL));
  ScrollCanvasTo(wnd, POINT{point->x - width / 2, point->y - height / 2}, false);
}

void CPWView::ScrollToCanvasTop() {
  const POINT top{0, GetCanvasTop(GetCurrentCanvasIndex())};
  ScrollToPoint(&top);
}

int CPWView::GetCanvasBottomScroll(int index) {
  if (index < 0 || index >= GetCanvasCount()) return 0;
  CDrawingWnd* wnd = IsBackgroundMode() ? background_ : GetCanvasWndAt(index);
  if (!wnd || !wnd->IsWindow()) return 0;
  const RECT r = wnd->GetWindowRectInParent();
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  if (Height(r) < client.bottom) return GetCanvasTop(index);
  // The canvas's bottom edge and the ruler margins are brought to the lower edge of the view: top
  // 0, thickness 20, height 1000 and a client 600 high give 440. A canvas lower than the client
  // has no such place, and its top is returned instead.
  return GetCanvasTop(index) + 2 * rulerThickness_.cy + Height(r) - client.bottom;
}

void CPWView::ScrollToCanvasBottom() {
  const int y = GetCanvasBottomScroll(GetCurrentCanvasIndex());
  // Already at the bottom, the view returns early and is spared the redraw of the rulers that
  // ScrollToPoint does each time.
  if (y == scrollPos_[kScrollBarVert]) return;
  const POINT to{scrollPos_[kScrollBarHorz], y};
  ScrollToPoint(&to);
}

POINT CPWView::GetScrollPos() const { return POINT{scrollPos_[kScrollBarHorz], scrollPos_[kScrollBarVert]}; }

double CPWView::GetCurrentZoom() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  // Zero means that there is no canvas, so a caller has to test the result before dividing by it.
  return wnd ? wnd->GetZoom() : 0;
}

// --- The document's view ---

LRESULT CPWView::SendViewMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message is handled before this returns. Without a window the answer is 0, which cannot be
  // told from a handler that returned 0.
  return IsWindow() ? pwmessages::SendMessage(m_hWnd, message, wParam, lParam) : 0;
}

void CPWView::Invalidate(bool erase) {
  if (IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, erase);
}
