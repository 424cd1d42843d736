// The child frame's document view and its template: what the frame asks of the view.
#include <QWidget>

#include "app/child_frame.h"
#include "app/child_frame_template.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "platform/messages/window.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

CView* CChildFrame::CreateView(CDocument* doc) {
  if (!doc || !clientHwnd_) return nullptr;
  auto* view = new CPWView;
  doc->AddView(view);
  view->SetParentFrame(this);
  view->SetOwnerWindow(m_hWnd);
  RECT client{};
  pwmessages::GetClientRect(clientHwnd_, &client);
  if (!view->Create(clientHwnd_, client, 0xE900)) {
    doc->RemoveView(view);
    delete view;
    return nullptr;
  }
  view_ = view;
  return view;
}

QWidget* CChildFrame::ViewWidget(CView* view) {
  auto* pwview = dynamic_cast<CPWView*>(view);
  return pwview ? pwview->GetWidget() : nullptr;
}

void CChildFrame::DestroyView() {
  CView* view = view_;
  if (!view) return;
  view_ = nullptr;
  if (CFrameWnd::GetActiveView() == view) SetActiveView(nullptr);
  if (auto* pwview = dynamic_cast<CPWView*>(view)) pwview->DestroyWindow();
  if (CDocument* doc = view->GetDocument()) doc->RemoveView(view);
  delete view;
}

bool CChildFrame::ViewInBackgroundMode() {
  auto* view = dynamic_cast<CPWView*>(CFrameWnd::GetActiveView());
  return view && view->IsBackgroundMode();
}

void CChildFrame::ApplyViewZoomChange(PWDocViewWindow*, int, int) {
  // The view's zoom change comes with its zoom commands.
}

void CChildFrame::SetZoomToolOff() { SetZoomToolMode(kZoomToolOff); }

BOOL CChildFrame::IsZoomToolOn() { return GetZoomToolMode() != kZoomToolOff; }

void CChildFrame::ActivateView(BOOL activate) {
  auto* view = dynamic_cast<CPWView*>(CFrameWnd::GetActiveView());
  if (!view || !view->IsWindow()) return;
  view->OnActivateView(activate, view, view);
  // A new document's frame is activated by the person's first click, which may be a tool's; the
  // page's own activation is posted and arrives after that tool's command. The tools serve the
  // page from the frame's activation on, so that the tool chosen first works.
  CMainFrame* main = GetMainFrameWindow();
  if (activate && main && !main->IsTextTargetDataWindow())
    if (CPaletteBar* palette = main->GetPaletteBar(); palette && palette->IsWindow()) SetToolsEnabled(TRUE);
}

BOOL CChildFrame::ShowViewBarsMenu(int x, int y) {
  auto* view = dynamic_cast<CPWView*>(CFrameWnd::GetActiveView());
  if (!view) return FALSE;
  view->ShowBarsContextMenu(x, y);
  return TRUE;
}

void CChildFrame::HideViewToolPalette() {
  if (!dynamic_cast<CPWView*>(CFrameWnd::GetActiveView())) return;
  CMainFrame* main = GetMainFrameWindow();
  if (CPaletteBar* palette = main ? main->GetPaletteBar() : nullptr; palette && palette->IsWindow())
    palette->SyncFloatingState(0);
}

CChildFrame* CreateChildFrameFor(CDocument* doc) {
  CMainFrame* main = GetMainFrameWindow();
  if (!main || !main->IsWindow()) return nullptr;
  auto* frame = new CChildFrame(main);
  if (!frame->Create(doc)) {
    delete frame;
    return nullptr;
  }
  frame->m_bAutoDelete = TRUE;
  return frame;
}

void* CPWMainDocTemplate::CreateNewFrame(CDocument* doc, void*) { return CreateChildFrameFor(doc); }

void CPWMainDocTemplate::DestroyNewFrame(void* frame) {
  auto* child = static_cast<CChildFrame*>(frame);
  if (!child) return;
  child->m_bAutoDelete = FALSE;
  child->DestroyWindow();
  delete child;
}

void CPWMainDocTemplate::InitialUpdateFrame(void* frame, CDocument* doc, BOOL makeVisible) {
  auto* child = static_cast<CChildFrame*>(frame);
  if (!child) return;
  if (auto* view = dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView())) view->OnInitialUpdate();
  child->OnUpdateFrameTitle();
  if (makeVisible) child->ActivateFrame(SW_SHOWNORMAL);
  (void)doc;
}
