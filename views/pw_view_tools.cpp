// The document view's palette and selection tool commands, canvas stepping, the rulers and
// import commands, and the keys the view takes: tool letters and page navigation.
#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/pwmessages.h"
#include "grid/data_wind.h"
#include "model/canvas.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/win32/keys.h"
#include "platform/win32/messages.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "core/view_messages.h"

namespace {

// Four tool letters in ToolLetterCommand give these same ids: E, K, N and D, in this order. A
// changed id has to change in both places.
constexpr UINT kCmdCopyProperties = 2129, kCmdApplyProperties = 2088, kCmdGradient = 2090, kCmdShadow = 2091;
constexpr UINT kCmdImportData = 32866;
constexpr int kToolDefault = 1, kToolZoom = 2;

// Null when there is no application object, no main window yet, or a main window of another class,
// so callers test the result.
CMainFrame* MainFrameOfApp() {
  const CPWApp* app = GetPWApp();
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

bool UiFeaturesDisabled() {
  return BackgroundCommandsLocked();
}

bool DataWindowIsTarget() {
  CMainFrame* main = MainFrameOfApp();
  return main && main->IsTextTargetDataWindow();
}

// The high bit tells whether the key is down at this moment; the other bits are masked off.
bool KeyDown(int vk) { return (pwinput::GetAsyncKeyState(vk) & 0x8000) != 0; }

// The letter shortcuts of the tools, by upper-case letter.
UINT ToolLetterCommand(UINT letter) {
  // Only upper-case codes match, so the caller folds the case first. 0 means that no tool has the
  // letter, as with G or Q, and the key goes on to the navigation keys.
  switch (letter) {
    case 'A': return 2106;
    case 'B': return 2112;
    case 'C': return 2116;
    case 'D': return 2091;
    case 'E': return 2129;
    case 'F': return 2117;
    case 'I': return 2126;
    case 'K': return 2088;
    case 'L': return 2111;
    case 'N': return 2090;
    case 'O': return 2121;
    case 'P': return 2125;
    case 'R': return 2120;
    case 'S': return 3627;
    case 'T': return 2105;
    case 'Z': return 2104;
    default: return 0;
  }
}

}  // namespace

CPaletteBar* CPWView::GetPaletteBar() {
  // While the canvas read flag is set the view acts as if it had no palette bar, so the palette
  // commands, Escape and Space below leave the palette alone.
  if (GetCanvasReadFlag()) return nullptr;
  // An in-place frame's palette bar is not there: the program is never embedded on Linux.
  CMainFrame* main = MainFrameOfApp();
  return main ? main->GetPaletteBar() : nullptr;
}

void CPWView::SyncPaletteFloatingState(int flag) {
  if (CPaletteBar* palette = GetPaletteBar(); palette && palette->IsWindow()) palette->SyncFloatingState(flag);
}

void CPWView::OnPaletteCommand(UINT id) {
  if (CPaletteBar* palette = GetPaletteBar(); palette && palette->IsWindow()) palette->ShowAttributePalette(id);
}

// Acts on the current canvas window. Without one, or with an id not listed here, the command does
// nothing.
void CPWView::OnSelectionToolCommand(UINT id) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  switch (id) {
    case kCmdCopyProperties: wnd->PropertiesCommand(TRUE); break;
    case kCmdApplyProperties: wnd->PropertiesCommand(FALSE); break;
    case kCmdGradient: wnd->GradientCommand(); break;
    case kCmdShadow: wnd->ShadowCommand(); break;
    default: break;
  }
}

void CPWView::OnUpdateToolCommand(CCmdUI* cmdUI) { cmdUI->Enable(AreToolsEnabled() && !UiFeaturesDisabled()); }

// Unlike the other tools, zoom does not ask AreToolsEnabled, so it can stay available while they
// are greyed.
void CPWView::OnUpdateZoomTool(CCmdUI* cmdUI) { cmdUI->Enable(!UiFeaturesDisabled()); }

// The view sends itself the selection message rather than switching directly. On the last canvas
// nothing is sent: with three canvases and index 2, next is 3, which is not below the count.
void CPWView::OnNextCanvas() {
  const int next = GetCurrentCanvasIndex() + 1;
  if (next < GetCanvasCount()) pwmessages::SendMessage(m_hWnd, PWM_SELECTCANVAS, WPARAM(next), 0);
}

void CPWView::OnPreviousCanvas() {
  const int index = GetCurrentCanvasIndex();
  if (index > 0) pwmessages::SendMessage(m_hWnd, PWM_SELECTCANVAS, WPARAM(index - 1), 0);
}

void CPWView::OnUpdateNextCanvas(CCmdUI* cmdUI) {
  if (UiFeaturesDisabled()) {
    cmdUI->Enable(FALSE);
    return;
  }
  // In background editing the index and count are the backgrounds'.
  const bool room = GetCurrentCanvasIndex() + 1 < GetCanvasCount();
  // Room to move is not enough while the data window is the text target: the current canvas window
  // must then be valid too.
  cmdUI->Enable(room && (IsCurrentCanvasWndValid() || !DataWindowIsTarget()));
}

void CPWView::OnUpdatePreviousCanvas(CCmdUI* cmdUI) {
  if (UiFeaturesDisabled()) {
    cmdUI->Enable(FALSE);
    return;
  }
  // The mirror of OnUpdateNextCanvas: the first canvas, index 0, has nothing before it.
  const bool room = GetCurrentCanvasIndex() > 0;
  cmdUI->Enable(room && (IsCurrentCanvasWndValid() || !DataWindowIsTarget()));
}

void CPWView::OnRulersCommand() {
  ToggleRulers();
  // Posted after the toggle, so that the message carries rulersShown_ as the toggle left it.
  PostToOwner(PWM_SHOWUNITS, WPARAM(rulersShown_), LPARAM(GetCurrentUnits()));
}

void CPWView::OnUpdateRulersCommand(CCmdUI* cmdUI) { cmdUI->Enable(!UiFeaturesDisabled()); }

// Passes the import command on to the data window of this view's own child frame. The main frame's
// text target only has to be a live window; nothing is sent to it.
void CPWView::OnImportData() {
  CMainFrame* main = MainFrameOfApp();
  CFrameWnd* target = main ? main->GetTextTarget() : nullptr;
  if (!target || !target->m_hWnd || !pwmessages::IsWindow(target->m_hWnd)) return;
  auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame());
  if (!frame || !frame->m_hWnd || !pwmessages::IsWindow(frame->m_hWnd)) return;
  // A frame without a data window, or one whose window is not created, drops the command.
  if (DataWind* data = frame->GetDataWindow(); data && data->m_hWnd)
    pwmessages::SendMessage(data->m_hWnd, WM_COMMAND, WPARAM(kCmdImportData), 0);
}

void CPWView::OnUpdateImportData(CCmdUI* cmdUI) { cmdUI->Enable(!DataSheetCommandsLocked()); }

// TRUE means that the key was used up here. Tool letters are tried first, and only without Ctrl
// and Alt, which leaves those combinations to the navigation keys and to the caller.
BOOL CPWView::OnKeyDown(UINT key, UINT, UINT) {
  const bool ctrl = KeyDown(VK_CONTROL);
  const bool alt = KeyDown(VK_MENU);
  // The span takes in the keypad and function keys whose codes fall in it, as it always has.
  if (!ctrl && !alt && key >= 0x41 && key <= 0x7A) {
    // Codes 0x61 to 0x7A are folded to upper case, and the keypad digits from 1 on are among them:
    // keypad 1 is 0x61, becomes 'A' and posts 2106.
    const UINT letter = (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
    if (const UINT command = ToolLetterCommand(letter)) {
      // Posted rather than sent, so the command runs after this handler has returned.
      pwmessages::PostMessage(m_hWnd, WM_COMMAND, WPARAM(command), 0);
      return TRUE;
    }
  }
  CPaletteBar* palette = GetPaletteBar();
  const bool paletteWindow = palette && palette->IsWindow();
  switch (key) {
    case VK_ESCAPE:
      if (paletteWindow) {
        // The current tool has to be checked before the next line replaces it, or the zoom tool
        // would never be cancelled. Escape returns FALSE even when it changed the tool, so the
        // caller still sees the key as not taken.
        if (palette->GetCurrentTool() == kToolZoom) OnCancelZoomTool();
        palette->SetCurrentTool(kToolDefault);
      }
      return FALSE;
    case VK_SPACE:
      // Space counts as taken even when there is no palette to swap the tool in.
      if (paletteWindow) palette->SwapAlternateTool();
      return TRUE;
    case VK_PRIOR:
      // The step message takes its direction in wParam: 0 goes back a canvas and, under VK_NEXT, 1
      // goes forward. Without Ctrl the same keys scroll by a page.
      if (ctrl) pwmessages::SendMessage(m_hWnd, PWM_VIEWSTEPCANVAS, 0, 0);
      else OnVScroll(SB_PAGEUP, 0, 0);
      return TRUE;
    case VK_NEXT:
      if (ctrl) pwmessages::SendMessage(m_hWnd, PWM_VIEWSTEPCANVAS, 1, 0);
      else OnVScroll(SB_PAGEDOWN, 0, 0);
      return TRUE;
    case VK_END:
      // Sent, not posted, so the selection has been handled by the time the view scrolls. Ctrl+End
      // therefore goes to the bottom of the last canvas, while Ctrl+Home below only selects the
      // first.
      if (ctrl) pwmessages::SendMessage(m_hWnd, PWM_SELECTCANVAS, WPARAM(GetCanvasCount() - 1), 0);
      ScrollToCanvasBottom();
      return TRUE;
    case VK_HOME:
      if (ctrl) pwmessages::SendMessage(m_hWnd, PWM_SELECTCANVAS, 0, 0);
      else ScrollToCanvasTop();
      return TRUE;
    case VK_LEFT: OnHScroll(SB_LINELEFT, 0, 0); return TRUE;
    case VK_RIGHT: OnHScroll(SB_LINERIGHT, 0, 0); return TRUE;
    case VK_UP: OnVScroll(SB_LINEUP, 0, 0); return TRUE;
    case VK_DOWN: OnVScroll(SB_LINEDOWN, 0, 0); return TRUE;
    default: return FALSE;
  }
}
