// The image export of the File menu: the current drawing window runs the canvas's export dialog.
#include "app/command_locks.h"
#include "app/main_frame.h"
#include "platform/messages/window.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"

void CPWView::OnExportCanvasImage() {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) pwmessages::SendMessage(wnd->m_hWnd, WM_COMMAND, kCmdExportCanvasImage, 0);
}

void CPWView::OnUpdateExportCanvasImage(CCmdUI* cmdUI) {
  CMainFrame* main = GetMainFrameWindow();
  const uint32_t locks = GetDisabledUIFeatures();
  const bool locked = (locks & 0xFFu) && (locks & 0xFF0000u);
  cmdUI->Enable(GetCurrentCanvasWnd() && !locked && !(main && main->IsTextTargetDataWindow()));
}
