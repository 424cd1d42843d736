/*
 * Turns the mouse, keyboard and cursor messages of a drawing window into calls on its canvas, its
 * parent view, the tool palette and the text bar. DrawingWndInputMessage picks the handler, and
 * the handlers reach the palette through GetToolPalette, which may give null. The zoom mode, the
 * chart waiting to be placed and the last click and hover are kept in one ProgramState for all
 * drawing windows, so a choice made through the setters acts in whichever window is clicked next.
 * A left click first serves a waiting chart, then the zoom tool, then the canvas.
 */
#include "views/drawing_wnd_input.h"

#include <algorithm>
#include <array>
#include <map>

#include <QCursor>
#include <QWidget>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/win_app.h"
#include "platform/resources/cursor_resource.h"
#include "platform/win32/keys.h"
#include "platform/win32/messages.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/controls/text_bar.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/canvas_hover.h"
#include "views/pw_view.h"
#include "views/show_values_fill.h"

namespace {

// The view's messages for the rulers and the position pane.
constexpr UINT kViewPointerPosition = 40255;
constexpr UINT kViewMarkRange = 40256;
// The hit-test code of the client area.
constexpr WORD kHitClient = 1;
constexpr int kHoverHandle = 4;
constexpr int kHoverChartPart = 5;
constexpr int16_t kLastChartType = 76;

struct ProgramState {
  int32_t zoomMode = kZoomToolOff;
  PendingChartPlacement placement;
  bool clicked = false;  // a left click was seen
  const CPWDoc* lastDoc = nullptr;
  const CPWCanvas* lastCanvas = nullptr;
  void* lastElement = nullptr;
};

ProgramState& State() {
  static ProgramState state;
  return state;
}

// Indexed by tool number less one, so the order of the entries is the numbering of the tools.
// ToolFromCode holds the reverse mapping and has to change with it; for example tool 5 has code 3.
constexpr std::array<int16_t, kToolLast> kToolCodes{0, 255, 77, 29, 3, 2, 6, 39, 5, 7, 9, 4, 44, 45, 46, 47};
constexpr std::array<int, kToolLast> kToolCursors{0, 0, 122, 126, 123, 247, 125, 127, 124, 128, 130, 129, 117, 120, 119, 131};
// Percentages in ascending order, which NextZoomStep needs: it takes the first match from either
// end.
constexpr std::array<int, 9> kZoomSteps{25, 33, 50, 66, 75, 100, 150, 200, 400};

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

// A document shown inside another program's window: the in-place frame's bars would serve it,
// and no in-place frame exists here.
bool ShownInPlace(CPWDoc* doc) { return doc && doc->IsEmbedded() && !doc->IsOpenInOwnWindow(); }

CPWView* ParentView(const CDrawingWnd* wnd) { return wnd ? wnd->GetParentView() : nullptr; }

CChildFrame* ParentChildFrame(const CDrawingWnd* wnd) {
  CPWView* view = ParentView(wnd);
  return view ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr;
}

HWND ParentFrameHwnd(const CDrawingWnd* wnd) { return wnd ? wnd->GetParentFrameHwnd() : 0; }

HWND ParentViewHwnd(const CDrawingWnd* wnd) { return wnd->m_hWnd ? pwmessages::GetParent(wnd->m_hWnd) : 0; }

// The signed casts matter for points left of or above the window: a low word of 0xFFFB becomes -5
// and not 65531.
POINT PointOf(LPARAM lParam) { return POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))}; }
// Point takes the vertical coordinate first, the reverse of POINT.
Point ToolboxPoint(const POINT& p) { return Point{int16_t(p.y), int16_t(p.x)}; }

bool CtrlDownNow() { return pwinput::GetAsyncKeyState(VK_CONTROL) != 0; }

void SetWindowCursor(CDrawingWnd* wnd, const QCursor& cursor) {
  if (QWidget* w = wnd->GetWidget()) w->setCursor(cursor);
}

int CurrentTool(CPaletteBar* palette) {
  const int tool = palette ? palette->GetCurrentTool() : kToolSelection;
  return tool >= 1 ? tool : kToolSelection;
}

// The view's zoom step: centred on the point before and after the frame changes the zoom.
void ZoomStep(CDrawingWnd* wnd, const POINT& at, bool zoomIn) {
  const int old = int(wnd->GetZoom() * 100);
  const int next = NextZoomStep(wnd->GetZoom(), zoomIn);
  if (next == 0 || old <= 0) return;
  CPWView* view = ParentView(wnd);
  QWidget* widget = wnd->GetWidget();
  if (widget) widget->setUpdatesEnabled(false);
  const int top = view ? view->GetCanvasTop(view->GetCurrentCanvasIndex()) : 0;
  POINT before{at.x, at.y + top};
  if (view) view->CenterOnPoint(&before);
  // Sent, not posted: the frame has to have changed the zoom before the second centring below.
  if (HWND frame = ParentFrameHwnd(wnd)) pwmessages::SendMessage(frame, PWM_ZOOMCHANGE, WPARAM(next), LPARAM(old));
  // The clicked spot scaled to the new zoom: x 300 going from 100 to 150 percent becomes 300 * 150
  // / 100 = 450. Multiplying before dividing keeps the integer result accurate, and the 64-bit
  // product leaves room for large coordinates.
  POINT after{LONG(int64_t(at.x) * next / old), LONG(int64_t(at.y) * next / old + top)};
  if (view) view->CenterOnPoint(&after);
  if (widget) widget->setUpdatesEnabled(true);
  // The page was repainted nowhere while the updates were off: a smaller page shows no new area.
  if (wnd->IsWindow()) pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
  if (view && view->IsWindow()) view->Invalidate(false);
}

LRESULT OnLButtonDown(CDrawingWnd* wnd, WPARAM flags, LPARAM lParam) {
  if (CMainFrame* main = MainFrame())
    if (CChildFrame* frame = ParentChildFrame(wnd)) main->SetTextTarget(frame);
  CPWCanvas* canvas = wnd->GetCanvas();
  if (!canvas) return 0;
  canvas->MakeCurrent(1);
  const POINT at = PointOf(lParam);
  const Point point = ToolboxPoint(at);
  ProgramState& s = State();
  if (s.placement.pending) {
    // Copied and cleared before the drag starts, so that input handled during the drag does not
    // find the chart still waiting.
    const PendingChartPlacement placement = s.placement;
    s.placement.pending = false;
    canvas->CreateChartByDragging(&point, placement.type, placement.value1, placement.value2);
    SetPaletteChartContext(0, 0, 0);
    return 0;
  }
  CPaletteBar* palette = GetToolPalette(wnd);
  const int tool = CurrentTool(palette);
  // The first left click of the run, or the first after the clicks move to another document or
  // canvas, does not start a bezier, freehand or polygon shape: the tool goes back to selection
  // and the click is dropped. Other tools go on and take the click normally.
  if (!s.clicked || s.lastDoc != wnd->GetDocument() || s.lastCanvas != canvas) {
    s.clicked = true;
    s.lastDoc = wnd->GetDocument();
    s.lastCanvas = canvas;
    if (tool == kToolBezier || tool == kToolFreehand || tool == kToolPolygon) {
      if (palette) palette->SetCurrentTool(kToolSelection);
      return 0;
    }
  }
  if (tool == kToolZoom) {
    // Ctrl reverses the zoom mode: zoom-in mode without Ctrl, or zoom-out mode with it, zooms in.
    // GetZoomCursorId chooses the cursor by the same rule, so the two have to change together.
    ZoomStep(wnd, at, (s.zoomMode == kZoomToolIn) != ((flags & MK_CONTROL) != 0));
  } else {
    UpdateCanvasVisibleRect(wnd);
    canvas->HandleMouseDown(point, ToolCode(tool), 0);
  }
  if (palette && palette->IsWindow() && !palette->IsToolKept(kToolUseClick)) {
    // The mode must go off with the tool: OnSetCursor asks for the mode first and would go on
    // showing the zoom cursor.
    if (palette->GetCurrentTool() == kToolZoom) {
      SetZoomToolMode(kZoomToolOff);
      if (CChildFrame* frame = ParentChildFrame(wnd); frame && !ShownInPlace(wnd->GetDocument()))
        if (CChartToolBar* bar = frame->GetChartToolBarIfAny()) bar->SetZoomButtonPressed(FALSE);
    }
    palette->SetCurrentTool(kToolSelection);
  }
  return 0;
}

LRESULT OnLButtonDblClk(CDrawingWnd* wnd, LPARAM lParam) {
  CPaletteBar* palette = GetToolPalette(wnd);
  CPWCanvas* canvas = wnd->GetCanvas();
  if (!palette || !canvas) return 0;
  // No container item of another program can be active here, so the canvas takes the click.
  const int tool = CurrentTool(palette);
  if (tool == kToolSelection || (tool >= 13 && tool <= kToolLast))
    canvas->HandleDoubleClick(ToolboxPoint(PointOf(lParam)), ToolCode(tool));
  if (tool == 13 && palette->GetCurrentTool() == 13 && palette->IsToolKept(kToolUseDoubleClick))
    palette->SetCurrentTool(14);
  return 0;
}

LRESULT OnRButtonDown(CDrawingWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CChildFrame* frame = ParentChildFrame(wnd)) frame->ActivateFrame(-1);
  if (GetZoomToolMode() == kZoomToolOff) ResetToolAfterEdit(wnd);
  if (CPWCanvas* canvas = wnd->GetCanvas()) {
    canvas->MakeCurrent(1);
    UpdateCanvasVisibleRect(wnd);
    canvas->HandleMouseDown(ToolboxPoint(PointOf(lParam)), 0, 1);
  }
  return pwmessages::DefWindowProc(wnd->m_hWnd, message, wParam, lParam);
}

// Creates the window on first use when make is true, else only reports what exists. A failed
// creation leaves showValuesWnd_ null, so the next hover tries again.
ShowValuesWindow* ShowValuesWindowOf(CDrawingWnd* wnd, bool make) {
  if (!wnd->showValuesWnd_ && make && wnd->GetWidget()) {
    auto* window = new ShowValuesWindow;
    if (!window->Create(wnd->GetWidget())) {
      delete window;
      return nullptr;
    }
    wnd->showValuesWnd_ = window;
  }
  return wnd->showValuesWnd_;
}

void HideShowValues(CDrawingWnd* wnd) {
  State().lastElement = nullptr;
  if (ShowValuesWindow* window = ShowValuesWindowOf(wnd, false)) window->Hide();
}

void ShowValuesOf(CDrawingWnd* wnd, void* element, const POINT& at) {
  ShowValuesWindow* window = ShowValuesWindowOf(wnd, true);
  if (!window) return;
  ProgramState& s = State();
  // The content is filled only when the pointer reaches another element; moves within the same one
  // just shift the window.
  if (element != s.lastElement) {
    ShowValuesRequest request;
    request.element = element;
    request.path = new pwgdiplus::GraphicsPath;
    if (CPWCanvas* canvas = wnd->GetCanvas()) {
      // The outline is made with a client context of the canvas's window in the port's record
      // for the call.
      const HDC dc = pwmessages::GetDC(wnd->m_hWnd);
      PushDrawingSurface(dc);
      GrafPtr port = canvas->GetPort();
      uint32_t savedDC = 0;
      if (WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr) {
        // The port's record holds the temporary context only for this call. The old value goes
        // back before the context is released, or the record would keep a handle that is no longer
        // valid.
        savedDC = w->currentDC;
        w->currentDC = uint32_t(dc);
      }
      FillShowValuesRequest(port, &request);
      if (WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr) w->currentDC = savedDC;
      PopDrawingSurface();
      pwmessages::ReleaseDC(wnd->m_hWnd, dc);
    }
    window->SetContent(request, true);
  }
  POINT screen = at;
  pwmessages::ClientToScreen(wnd->m_hWnd, &screen);
  window->MoveToPoint(screen.x, screen.y);
  window->ShowNoActivate();
  s.lastElement = element;
}

LRESULT OnMouseMove(CDrawingWnd* wnd, UINT message, WPARAM flags, LPARAM lParam) {
  const POINT at = PointOf(lParam);
  if (HWND view = ParentViewHwnd(wnd)) pwmessages::SendMessage(view, kViewPointerPosition, WPARAM(at.x), LPARAM(at.y));
  // The system asks for the cursor before every move.
  pwmessages::SendMessage(wnd->m_hWnd, WM_SETCURSOR, WPARAM(wnd->m_hWnd), MAKELPARAM(kHitClient, message));
  CPWCanvas* canvas = wnd->GetCanvas();
  // Hover is tested only with no mouse button, Ctrl or Shift down, as the flags of WM_MOUSEMOVE
  // include all of these. A drag therefore leaves overHandle_ and the values window as they were.
  if (flags == 0 && canvas) {
    wnd->overHandle_ = FALSE;
    void* element = nullptr;
    const int16_t code = CanvasHoverTest(canvas, ToolboxPoint(at), &element);
    if (code == kHoverHandle) {
      wnd->overHandle_ = TRUE;
      // WM_SETCURSOR was sent above with overHandle_ from the previous move, so the cursor is set
      // here directly for the move that first reaches a handle.
      SetWindowCursor(wnd, CursorOfResource(kCursorOverHandle));
      return 0;
    }
    if (code == kHoverChartPart && element) ShowValuesOf(wnd, element, at);
    else HideShowValues(wnd);
  }
  return pwmessages::DefWindowProc(wnd->m_hWnd, message, flags, lParam);
}

// The first matching state wins: zoom mode, waiting chart, a palette tool from kToolText on, a
// handle under the pointer, then the arrow. Outside the client area, or without a palette when
// neither zoom mode nor a chart applies, the default procedure decides.
LRESULT OnSetCursor(CDrawingWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(lParam) == kHitClient) {
    if (GetZoomToolMode() != kZoomToolOff) {
      SetWindowCursor(wnd, GetZoomCursor());
      return 1;
    }
    if (State().placement.pending) {
      SetWindowCursor(wnd, CursorOfResource(kCursorPlaceChart));
      return 1;
    }
    if (CPaletteBar* palette = GetToolPalette(wnd)) {
      const int tool = palette->GetCurrentTool();
      if (tool >= kToolText && tool <= kToolLast) {
        SetWindowCursor(wnd, GetToolCursor(tool));
        return 1;
      }
      if (wnd->overHandle_) {
        SetWindowCursor(wnd, CursorOfResource(kCursorOverHandle));
        return 1;
      }
      // The class cursor.
      SetWindowCursor(wnd, QCursor(Qt::ArrowCursor));
    }
  }
  return pwmessages::DefWindowProc(wnd->m_hWnd, message, wParam, lParam);
}

LRESULT OnKeyDown(CDrawingWnd* wnd, WPARAM key, LPARAM lParam) {
  CPWCanvas* canvas = wnd->GetCanvas();
  if (!canvas) return 0;
  switch (key) {
    case VK_BACK:
    case VK_DELETE:
      DeleteSelection(wnd);
      return 0;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      // (vertical, horizontal)
      static constexpr int16_t kSteps[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
      // The four arrow codes are consecutive from VK_LEFT, in the order of the table: VK_RIGHT is
      // VK_LEFT + 2 and gives {0, 1}, one step to the right.
      canvas->NudgeSelection(kSteps[key - VK_LEFT]);
      return 0;
    }
    case VK_CONTROL:
      if (GetZoomToolMode() != kZoomToolOff) {
        SetWindowCursor(wnd, GetZoomCursor());
        return 0;
      }
      break;
    default:
      break;
  }
  if (HWND view = ParentViewHwnd(wnd)) {
    const uint32_t flags = (uint32_t(lParam) >> 16) & 0xFFFF;
    const uint32_t repeat = uint32_t(lParam) & 0xFFFF;
    pwmessages::SendMessage(view, WM_KEYDOWN, key, LPARAM(int32_t((flags << 16) | repeat)));
  }
  return 0;
}

// The high word of lParam tells who takes the record in wParam: 0 the palette, 1 the text bar, as
// with 0x10000. Other values are accepted and ignored, and the answer is 1 even without a
// document.
LRESULT OnCanvasAttributes(CDrawingWnd* wnd, WPARAM wParam, LPARAM lParam) {
  // The open mode of the layout documents is never set here: a document takes the records.
  if (wnd->GetDocument()) {
    const void* record = reinterpret_cast<const void*>(wParam);
    if (uint32_t(lParam) < 0x10000) {
      if (CPaletteBar* palette = GetToolPalette(wnd)) palette->SyncWithView(record);
    } else if (HIWORD(lParam) == 1) {
      if (CTextBar* bar = GetTextBar(wnd)) bar->RefreshSelectionAttributes(record);
    }
  }
  return 1;
}

Qt::CursorShape StandardCursor(LPARAM kind) {
  switch (kind) {
    case 1: return Qt::SizeAllCursor;
    case 2: return Qt::UpArrowCursor;
    case 3: return Qt::WaitCursor;
    case 4: return Qt::IBeamCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

int16_t ToolCode(int tool) {
  if (tool < 1 || tool > kToolLast) return kNoToolCode;
  return kToolCodes[size_t(tool - 1)];
}

// Returns 0 for a code without a tool. That includes 255, the code of tool 2, so this tool does
// not survive a round trip through ToolCode.
int ToolFromCode(int code) {
  switch (code) {
    case 0: return 1;
    case 2: return 6;
    case 3: return 5;
    case 4: return 12;
    case 5: return 9;
    case 6: return 7;
    case 7: return 10;
    case 9: return 11;
    case 29: return 4;
    case 39: return 8;
    case 44: return 13;
    case 45: return 14;
    case 46: return 15;
    case 47: return 16;
    case 77: return 3;
    default: return 0;
  }
}

int32_t GetZoomToolMode() { return State().zoomMode; }
void SetZoomToolMode(int32_t mode) { State().zoomMode = mode; }

int GetZoomCursorId(bool ctrlDown) {
  const int32_t mode = GetZoomToolMode();
  if (mode == kZoomToolOff) return 0;
  if ((mode == kZoomToolIn && !ctrlDown) || (mode == kZoomToolOut && ctrlDown)) return kCursorZoomIn;
  return kCursorZoomOut;
}

QCursor GetZoomCursor() {
  const int id = GetZoomCursorId(CtrlDownNow());
  return id ? CursorOfResource(id) : QCursor(Qt::ArrowCursor);
}

int GetToolCursorId(int tool) {
  if (tool < 1 || tool > kToolLast) return 0;
  return kToolCursors[size_t(tool - 1)];
}

QCursor GetToolCursor(int tool) {
  const int id = GetToolCursorId(tool);
  return id ? CursorOfResource(id) : QCursor(Qt::ArrowCursor);
}

QCursor CursorOfResource(int id) {
  // Loaded once and kept for the run.
  static std::map<int, QCursor> cursors;
  auto it = cursors.find(id);
  if (it == cursors.end()) {
    // A resource that fails to load is stored as the arrow too, so it is not tried again.
    std::optional<QCursor> c = pwresources::LoadCursorResource(id);
    it = cursors.emplace(id, c ? *c : QCursor(Qt::ArrowCursor)).first;
  }
  return it->second;
}

// A type from 1 to 76 arms the next left click to place that chart; any other type cancels a
// waiting one. The palette goes to selection in both cases, so no drawing tool appears chosen
// while the chart waits.
void SetPaletteChartContext(int16_t type, int16_t value1, int16_t value2) {
  PendingChartPlacement& p = State().placement;
  if (type >= 1 && type <= kLastChartType) p = PendingChartPlacement{true, type, value1, value2};
  else p = PendingChartPlacement{};
  if (CMainFrame* main = MainFrame())
    if (CPaletteBar* palette = main->GetPaletteBar(); palette && palette->IsWindow())
      palette->SetCurrentTool(kToolSelection);
}

PendingChartPlacement GetPendingChartPlacement() { return State().placement; }

// Finds the next listed step strictly beyond the current percentage, which need not be listed
// itself: 0.8 goes to 100 when zooming in and to 75 when zooming out. Returns 0 at the ends, such
// as zooming in at 400 or out at 25.
int NextZoomStep(double zoom, bool zoomIn) {
  const int current = int(zoom * 100);
  if (zoomIn) {
    for (int step : kZoomSteps)
      if (step > current) return step;
    return 0;
  }
  for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
    if (*it < current) return *it;
  return 0;
}

// Null when the main window or its palette is missing, when the palette has no window, or when the
// document is shown in place; callers have to test for it.
CPaletteBar* GetToolPalette(const CDrawingWnd* wnd) {
  if (!wnd || ShownInPlace(wnd->GetDocument())) return nullptr;
  CMainFrame* main = MainFrame();
  CPaletteBar* palette = main ? main->GetPaletteBar() : nullptr;
  return palette && palette->IsWindow() ? palette : nullptr;
}

CTextBar* GetTextBar(const CDrawingWnd* wnd) {
  if (!wnd || ShownInPlace(wnd->GetDocument())) return nullptr;
  CMainFrame* main = MainFrame();
  return main && main->IsWindow() ? main->GetTextBar() : nullptr;
}

bool CanDeleteSelection(CDrawingWnd* wnd) {
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas || !canvas->GetPort()) return false;
  if (BackgroundCommandsLocked()) return false;
  return canvas->HasSelection();
}

bool DeleteSelection(CDrawingWnd* wnd) {
  // The key may not destroy what the menu says cannot be deleted.
  if (!CanDeleteSelection(wnd)) return false;
  wnd->GetCanvas()->DeleteSelection(0);
  ResetToolAfterEdit(wnd);
  return true;
}

void ResetToolAfterEdit(const CDrawingWnd* wnd) {
  if (CPaletteBar* palette = GetToolPalette(wnd); palette && palette->GetCurrentTool() != kToolZoom)
    palette->SetCurrentTool(kToolSelection);
}

// Gives the canvas the part of its window that shows through the parent frame. A window 1000 high
// scrolled up by 200 in a frame 600 high has the frame from 200 to 800 in its own coordinates, and
// that span goes on to ClipToPage and becomes the clip.
void UpdateCanvasVisibleRect(CDrawingWnd* wnd) {
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas || !wnd->IsWindow()) return;
  RECT client{};
  pwmessages::GetClientRect(wnd->m_hWnd, &client);
  RECT frame{0, 0, 65535, 65535};
  if (HWND f = ParentFrameHwnd(wnd); f && pwmessages::IsWindow(f)) {
    RECT fc{};
    pwmessages::GetClientRect(f, &fc);
    POINT tl{fc.left, fc.top}, br{fc.right, fc.bottom};
    pwmessages::ClientToScreen(f, &tl);
    pwmessages::ClientToScreen(f, &br);
    pwmessages::ScreenToClient(wnd->m_hWnd, &tl);
    pwmessages::ScreenToClient(wnd->m_hWnd, &br);
    frame = RECT{tl.x, tl.y, br.x, br.y};
  }
  RECT visible{std::max(client.left, frame.left), std::max(client.top, frame.top),
               std::min(client.right, frame.right), std::min(client.bottom, frame.bottom)};
  // Without an overlap the right edge would fall left of the left one; the rectangle is made empty
  // instead of inverted.
  if (visible.right < visible.left) visible.right = visible.left;
  if (visible.bottom < visible.top) visible.bottom = visible.top;
  Rect r{};
  wnd->ClipToPage(visible, r);
  // The port's update area: what a click draws at once (handles, feedback) is clipped to it.
  canvas->SetUpdateClip(&r);
}

// Returns true when the message was handled here, with the answer in result if the caller gave a
// place for it. False leaves result untouched, and the caller has to carry on with the message.
bool DrawingWndInputMessage(CDrawingWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT* result) {
  LRESULT r = 0;
  switch (message) {
    case WM_LBUTTONDOWN: r = OnLButtonDown(wnd, wParam, lParam); break;
    case WM_LBUTTONUP:
      if (HWND view = ParentViewHwnd(wnd)) pwmessages::SendMessage(view, WM_LBUTTONUP, wParam, lParam);
      break;
    case WM_LBUTTONDBLCLK: r = OnLButtonDblClk(wnd, lParam); break;
    case WM_RBUTTONDOWN: r = OnRButtonDown(wnd, message, wParam, lParam); break;
    case WM_MOUSEMOVE: r = OnMouseMove(wnd, message, wParam, lParam); break;
    case WM_SETCURSOR: r = OnSetCursor(wnd, message, wParam, lParam); break;
    case WM_KEYDOWN: r = OnKeyDown(wnd, wParam, lParam); break;
    case WM_KEYUP:
      if (wParam == VK_CONTROL && GetZoomToolMode() != kZoomToolOff) SetWindowCursor(wnd, GetZoomCursor());
      r = pwmessages::DefWindowProc(wnd->m_hWnd, message, wParam, lParam);
      break;
    case PWM_APPLYTEXTSTYLE: r = OnCanvasAttributes(wnd, wParam, lParam); break;
    case PWM_CENTERPOINT:
    case PWM_CENTERPAIR: {
      const HWND view = ParentViewHwnd(wnd);
      r = view ? pwmessages::SendMessage(view, message == PWM_CENTERPOINT ? kViewPointerPosition : kViewMarkRange,
                                         wParam, lParam)
               : 0;
      break;
    }
    case PWM_SETWINDOWKIND:
      SetWindowCursor(wnd, QCursor(StandardCursor(lParam)));
      r = 1;
      break;
    default:
      return false;
  }
  if (result) *result = r;
  return true;
}

// Every field of ProgramState is reset here, and a new one needs a line too. Clearing the pointers
// matters because a later document or canvas could be allocated at the same address and be taken
// for the one already clicked.
void ResetDrawingWndInputState() {
  ProgramState& s = State();
  s.zoomMode = kZoomToolOff;
  s.placement = PendingChartPlacement{};
  s.clicked = false;
  s.lastDoc = nullptr;
  s.lastCanvas = nullptr;
  s.lastElement = nullptr;
}
