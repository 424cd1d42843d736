// The application's four tool bars and the services that move bars between frames.
#include <new>

#include "app/pw_app.h"
#include "core/image_list_loading.h"
#include "platform/messages/window.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/tool_bar.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/controls/chart_toolbar.h"
#include "views/pw_view.h"

namespace {

// The style the tool bars are made with: child, visible, top alignment, bottom border.
constexpr DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
static_assert(kToolBarStyle == 0x50002800);
constexpr int kImageWidth = 24;

// The normal and disabled image bitmaps of each slot.
constexpr UINT kNormalImages[kFrameToolBarSlots] = {98, 2915, 2879, 2915};
constexpr UINT kDisabledImages[kFrameToolBarSlots] = {2962, 2964, 2963, 2964};

constexpr int kStringUnknownError = 3498;

bool IsWnd(const CWnd* wnd) {
  if (!wnd) return false;
  if (auto* bar = dynamic_cast<const CControlBar*>(wnd)) return bar->IsWindow();
  if (auto* frame = dynamic_cast<const CFrameWnd*>(wnd)) return frame->IsWindow();
  return wnd->m_hWnd && pwmessages::IsWindow(wnd->m_hWnd);
}

// The class library's report of a memory exception.
void ReportMemoryException() {
  const QString text = pwresources::LoadStringResource(kStringUnknownError).value_or(QString());
  pwui::MessageBox(0, text, QString(), MB_OK | MB_ICONERROR);
}

}  // namespace

CFlatToolBar* CPWApp::CreateFrameToolBar(CFrameWnd* frame, int slot, CWnd* owner) {
  if (slot < 0 || slot >= kFrameToolBarSlots) return nullptr;
  FrameToolBarSlot& s = toolBarSlots_[slot];
  try {
    delete s.imageList;
    s.imageList = nullptr;
    s.imageList = new CImageList;
    delete s.toolbar;
    s.toolbar = nullptr;
    s.toolbar = new CFlatToolBar;
  } catch (const std::bad_alloc&) {
    ReportMemoryException();
    return nullptr;
  } catch (const CMemoryException&) {
    ReportMemoryException();
    return nullptr;
  }
  CFlatToolBar* bar = s.toolbar;
  // A bar whose window or buttons cannot be made is no bar: the slot stays empty.
  if (!bar->CreateEx(frame, TBSTYLE_FLAT, kToolBarStyle, RECT{}, s.toolbarResource) ||
      !bar->LoadToolBar(s.toolbarResource)) {
    DestroyFrameToolBar(slot);
    return nullptr;
  }
  bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC |
                   CBRS_GRIPPER);
  bar->SetSizes(QSize(31, 30), QSize(24, 23));
  if (IsWnd(owner)) bar->SetOwner(owner);

  if (s.imageBitmap != 0) {
    // A bitmap that cannot be loaded leaves that list as it was.
    auto normal = std::make_unique<CImageList>();
    if (LoadImageList(normal.get(), kImageWidth, kNormalImages[slot],
                      LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS))
      bar->SetImageList(std::move(normal));
    auto disabled = std::make_unique<CImageList>();
    if (LoadImageList(disabled.get(), kImageWidth, kDisabledImages[slot],
                      LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS))
      bar->SetDisabledImageList(std::move(disabled));
  }

  bar->EnableDocking(CBRS_ALIGN_ANY);
  if (frame) frame->EnableDocking(CBRS_ALIGN_ANY);

  RECT item{};
  bar->GetItemRect(0, &item);
  int height = item.bottom - item.top;
  if (bar->GetBarStyle() & CBRS_BORDER_TOP) height += 2;
  if (bar->GetBarStyle() & CBRS_BORDER_BOTTOM) height += 2;
  bar->SetHeight(height + 2);
  return bar;
}

void CPWApp::DestroyFrameToolBar(int slot) {
  if (slot < 0 || slot >= kFrameToolBarSlots) return;
  FrameToolBarSlot& s = toolBarSlots_[slot];
  try {
    delete s.imageList;
    s.imageList = nullptr;
    delete s.toolbar;
    s.toolbar = nullptr;
  } catch (const CMemoryException&) {
    ReportMemoryException();
    s.imageList = nullptr;
    s.toolbar = nullptr;
  }
}

CFlatToolBar* CPWApp::GetFloatingBar(int slot) const {
  return slot >= 0 && slot < kFrameToolBarSlots ? toolBarSlots_[slot].toolbar : nullptr;
}

void CPWApp::DestroyFrameToolBars() {
  for (FrameToolBarSlot& s : toolBarSlots_) {
    if (CFlatToolBar* bar = s.toolbar) {
      if (bar->m_pDockSite && bar->m_pDockSite->IsWindow()) bar->m_pDockSite->RemoveControlBar(bar);
      // The bar's destructor takes it off its frame's list, also of a frame whose window is gone.
      delete bar;
      s.toolbar = nullptr;
    }
    delete s.imageList;
    s.imageList = nullptr;
  }
}

BOOL CPWApp::AttachBarToFrame(CControlBar* bar, CFrameWnd* frame, CWnd* owner) {
  if (!bar) return FALSE;
  // A frame that is no window cannot take the bar, as the system refuses such a parent.
  CWnd* previous = IsWnd(frame) ? bar->SetParent(frame) : bar->GetParent();
  if (IsWnd(owner)) bar->SetOwner(owner);
  else if (IsWnd(frame)) bar->SetOwner(frame);

  if (CFrameWnd* oldSite = bar->m_pDockSite) oldSite->RemoveControlBar(bar);
  if (auto* oldFrame = dynamic_cast<CFrameWnd*>(previous); oldFrame && oldFrame != bar->m_pDockSite)
    oldFrame->RemoveControlBar(bar);
  bar->m_pDockSite = nullptr;

  if (!IsWnd(frame)) return FALSE;
  frame->AddControlBar(bar);
  bar->m_pDockSite = frame;
  return TRUE;
}

BOOL CPWApp::DockFrameToolBar(CControlBar* bar, CFrameWnd* frame, CWnd* owner,
                              CControlBar* besideBar) {
  if (!bar || !bar->IsWindow() || !AttachBarToFrame(bar, frame, owner)) return FALSE;
  RECT rect{};
  UINT dockBarId = 0;
  if (besideBar && besideBar->IsWindow()) {
    frame->RecalcLayout();
    besideBar->GetWindowRect(&rect);
    rect.left += 1;
    rect.right += 1;
    const DWORD style = besideBar->GetBarStyle();
    if (style & CBRS_ALIGN_TOP) dockBarId = AFX_IDW_DOCKBAR_TOP;
    else if (style & CBRS_ALIGN_BOTTOM) dockBarId = AFX_IDW_DOCKBAR_BOTTOM;
    else if (style & CBRS_ALIGN_LEFT) dockBarId = AFX_IDW_DOCKBAR_LEFT;
    else if (style & CBRS_ALIGN_RIGHT) dockBarId = AFX_IDW_DOCKBAR_RIGHT;
  }
  const bool empty = rect.right <= rect.left || rect.bottom <= rect.top;
  frame->DockControlBar(bar, dockBarId, empty ? nullptr : &rect);
  // The chart tool bar draws its own border below and none above.
  if (auto* chart = dynamic_cast<CChartToolBar*>(bar)) {
    chart->SetBarStyle(chart->GetBarStyle() | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM);
    if (const UINT dockBar = chart->GetDockBarId())
      frame->SetDockBarStyle(dockBar, frame->GetDockBarStyle(dockBar) & ~CBRS_BORDER_TOP);
    if (frame->HasDockBar(AFX_IDW_DOCKBAR_BOTTOM))
      frame->SetDockBarStyle(AFX_IDW_DOCKBAR_BOTTOM,
                             frame->GetDockBarStyle(AFX_IDW_DOCKBAR_BOTTOM) & ~CBRS_BORDER_BOTTOM);
  }
  return TRUE;
}

void CPWApp::ShowFrameBar(CFrameWnd* frame, CControlBar* bar, BOOL show, BOOL delay) {
  // 1. Where the document view is in its canvas: at the top, at the bottom, or between.
  auto* view = frame ? dynamic_cast<CPWView*>(frame->GetActiveView()) : nullptr;
  bool atTop = false, atBottom = false;
  int offset = 0, oldX = 0;
  if (view) {
    const int index = view->GetCurrentCanvasIndex();
    const POINT at = view->GetScrollPos();
    const int top = view->GetCanvasTop(index);
    atTop = at.y == top;
    atBottom = !atTop && at.y == view->GetCanvasBottomScroll(index);
    offset = at.y - top;
    oldX = at.x;
    if (show) view->Invalidate(true);
  }
  // 2.
  if (bar && bar->m_pDockSite) bar->m_pDockSite->ShowControlBar(bar, show, delay);
  // 3. The view keeps its place.
  if (!view || delay) return;
  if (atTop) {
    view->ScrollToCanvasTop();
  } else if (atBottom) {
    view->ScrollToCanvasBottom();
  } else {
    const POINT to{oldX, view->GetCanvasTop(view->GetCurrentCanvasIndex()) + offset};
    view->ScrollToPoint(&to);
  }
  view->Invalidate(true);
}

BOOL CPWApp::GetInnerClientRect(CFrameWnd* frame, RECT* out) {
  AFX_SIZEPARENTPARAMS layout;
  layout.hDWP = 0;
  if (frame) {
    frame->RecalcLayout();
    frame->GetClientRect(&layout.rect);
    // A copy: a bar's answer may not change the list, but nothing here relies on that.
    const std::vector<CControlBar*> bars = frame->GetControlBars();
    for (CControlBar* bar : bars)
      if (bar->GetParent() == frame && bar->m_hWnd)
        pwmessages::SendMessage(bar->m_hWnd, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  if (out) *out = layout.rect;
  return TRUE;
}
